#pragma once

#include "effects/ModelCatalogue.h"
#include "effects/OtherModelCatalogueTables.h"

/**
    The block catalogues of the other device models of the same generation (model ids 16, 17, 20 and
    21), used to translate their presets, block-library files and foot-controller layouts. Each has
    the row layout of the connected model's catalogue; per-model lookups (instances, channels,
    parameter counts, first id of a type, instance availability) are the ModelCatalogue operations.
    Models 16 and 17 count every id from 1024 on as a shunt, models 20 and 21 every id from 210 on.
*/


/** The catalogue of a model (16, 17, 18, 20 or 21), or nullptr for any other model. */
const ModelCatalogue* findModelCatalogue (int model);

/** The block type of an effect id in each model's catalogue; 0 for an id the catalogue does not know. */
int getEffectTypeForModel16 (juce::uint16 effectId);
int getEffectTypeForModel17 (juce::uint16 effectId);
int getEffectTypeForModel20 (juce::uint16 effectId);
int getEffectTypeForModel21 (juce::uint16 effectId);

/** The name of an effect id in the model-16 catalogue ("Shunt" for 1024-1087); false, with an empty
    name, when the id has none. */
bool getEffectNameForModel16 (juce::uint16 effectId, juce::String& name);
