#pragma once

#include "effects/ParameterNameTables.h"

#include <juce_core/juce_core.h>

/**
    The device's parameter vocabulary: per block type, the symbolic names that the layout files use
    (such as "FILTER_TYPE") with the 16-bit parameter id each stands for. Ids from 65280 (0xFF00) up
    name editor-side items (pickers, name fields, set-all actions) that layouts bind like parameters.
*/

/** What getParameterIdForName gives for block types whose layouts name parameters the catalogue does
    not list: the inputs and outputs 44, 45, 48, 49, and every type outside 1-58. */
constexpr int unlistedBlockTypeParameterId = 666;

/** The table that names the parameters of a block type, or nullptr when the type has none. */
const ParameterNameTable* findParameterNameTable (int blockType);

/**
    The parameter id that a name stands for within a block type: the id of the first entry whose name
    equals the text exactly (case matters). -1 when no entry does and for the types without
    parameters (4 Tuner, 6 Shunt, 27 EffectsLoop); unlistedBlockTypeParameterId for the types named there.
*/
int getParameterIdForName (int blockType, const juce::String& name);
