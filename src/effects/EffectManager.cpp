#include "EffectManager.h"

#include "EffectCatalogue.h"

namespace
{
constexpr int shuntType = 6;
}

ParamDefinition* EffectManager::getParamDefinition (int effectId, int parameterId)
{
    const auto type = getEffectType ((juce::uint16) effectId);

    if (effectId == 0 || type == 0 || type == shuntType)
        return nullptr;

    const juce::ScopedLock sl (definitionsLock);
    auto& definition = definitions[{ type, parameterId }];

    if (definition == nullptr)
        definition = std::make_unique<ParamDefinition>();

    return definition.get();
}

bool EffectManager::addParamValueName (int effectId, int parameterId, const juce::String& name)
{
    auto* definition = getParamDefinition (effectId, parameterId);

    if (definition == nullptr)
        return false;

    definition->addValueName (name);
    return true;
}

void EffectManager::clearDefinitions()
{
    const juce::ScopedLock sl (definitionsLock);
    definitions.clear();
}
