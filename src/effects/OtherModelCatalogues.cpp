/*
 * Picks a model's catalogue by the id stored in each of five global tables, and answers questions
 * for four fixed models by forwarding to the matching table, with no state of its own.
 */
#include "effects/OtherModelCatalogues.h"

#include "effects/EffectCatalogue.h"

const ModelCatalogue* findModelCatalogue (int model)
{
    // The list holds addresses, so the result points at the global catalogue itself and the caller
    // must not delete it.
    for (auto* catalogue : { &kr5ModelCatalogue, &model16Catalogue, &model17Catalogue, &model20Catalogue,
                             &model21Catalogue })
        if (catalogue->modelId == model)
            return catalogue;

    return nullptr;
}

int getEffectTypeForModel16 (juce::uint16 effectId)
{
    return model16Catalogue.getEffectType (effectId);
}

int getEffectTypeForModel17 (juce::uint16 effectId)
{
    return model17Catalogue.getEffectType (effectId);
}

int getEffectTypeForModel20 (juce::uint16 effectId)
{
    return model20Catalogue.getEffectType (effectId);
}

int getEffectTypeForModel21 (juce::uint16 effectId)
{
    return model21Catalogue.getEffectType (effectId);
}

bool getEffectNameForModel16 (juce::uint16 effectId, juce::String& name)
{
    return model16Catalogue.getEffectName (effectId, name);
}
