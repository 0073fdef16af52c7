#include "EffectManager.h"

#include "EffectCatalogue.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int shuntType = 6;
constexpr int modifierType = 3, modifierChannelParam = 17;
constexpr float modifierChannelMaximum = 4.0f;

juce::int32 readInt (const juce::uint8* bytes, int offset)
{
    return (juce::int32) juce::ByteOrder::littleEndianInt (bytes + offset);
}

float readFloat (const juce::uint8* bytes, int offset)
{
    const auto bits = juce::ByteOrder::littleEndianInt (bytes + offset);
    float value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

/** The byte offsets of the fields in the two layouts the device sends. */
struct DefinitionLayout
{
    size_t size;
    int info, minimum, maximum, further1, further2, namedValues, flags;
};

constexpr DefinitionLayout definitionLayouts[] = { { 32, 4, 8, 12, 16, 20, 24, 28 },
                                                   { 36, 4, 8, 12, 20, 24, 28, 32 } };
} // namespace

bool EffectManager::storeParamDefinition (int effectId, int parameterId, const juce::MemoryBlock& data)
{
    const auto* layout = std::find_if (std::begin (definitionLayouts), std::end (definitionLayouts),
                                       [&] (const DefinitionLayout& l) { return l.size == data.getSize(); });

    if (layout == std::end (definitionLayouts))
        return false;

    auto* definition = getParamDefinition (effectId, parameterId);

    if (definition == nullptr)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    ParamDefinition::Properties properties;
    properties.info = readInt (bytes, layout->info);
    properties.minimum = readFloat (bytes, layout->minimum);
    properties.maximum = readFloat (bytes, layout->maximum);
    properties.further1 = readInt (bytes, layout->further1);
    properties.further2 = readInt (bytes, layout->further2);
    properties.flags = juce::ByteOrder::littleEndianShort (bytes + layout->flags);

    if (readInt (bytes, layout->namedValues) != 0)
        properties.flags |= ParamDefinition::namedValuesFlag;

    if (getEffectType ((juce::uint16) effectId) == modifierType && parameterId == modifierChannelParam)
        properties.maximum = modifierChannelMaximum;

    definition->setProperties (properties);
    return true;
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
