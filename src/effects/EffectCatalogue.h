#pragma once

#include "effects/EffectCatalogueTables.h"
#include "effects/ModelCatalogue.h"
#include "protocol/BlockTypes.h"
#include "protocol/DeviceInfo.h"
#include "protocol/ShuntIds.h"

#include <optional>

/**
    The effect and block-type catalogue of the connected device model (model id 18).

    Every block and every virtual object that carries parameters is addressed by a 16-bit effect id:
    0 none, 1 Global, 2 Controllers, 3-34 modifiers, 35 Tuner, 36 IR capture, 37-45 inputs and outputs,
    46-198 effect blocks, 199 foot controller, 200 per-preset foot controller, 201 Performance and the
    shunts 1024-1087. Each id belongs to one of the 59 block types, whose row fixes the instance count,
    channels, parameter count and special parameters. Lookups take the id as an unsigned 16-bit number.
*/

//==============================================================================
// Lookups by effect id

/** The block type 0-58: 6 for every id from 1024 on, 0 for an id the catalogue does not know. */
int getEffectType (juce::uint16 effectId);

/** "Shunt" for 1024-1087, else the name-table text; false, with an empty name, when the id has none. */
bool getEffectName (juce::uint16 effectId, juce::String& name);

/** The parameter count of the id's block type. */
int getParamCount (juce::uint16 effectId);

/** The special parameters of the id's block type; -1 for id 0, shunts and types without one. */
int getTypeParamId (juce::uint16 effectId);
int getBypassParamId (juce::uint16 effectId);
int getMixParamId (juce::uint16 effectId);
int getGlobalMixParamId (juce::uint16 effectId);

/** The parameter a quick (one-click) bypass toggles: the block type's bypass parameter, -1 for none. */
int getQuickParamId (juce::uint16 effectId);

/** True when the parameter is the mix / bypass parameter of the id's block type. */
bool isMixParam (juce::uint16 effectId, int paramId);
bool isBypassParam (juce::uint16 effectId, int paramId);

/** Parameter classes of the id's block type: high cut; bipolar (spread, pan or signed gain); tempo. */
bool isHighCutParam (juce::uint16 effectId, int paramId);
bool isBipolarParam (juce::uint16 effectId, int paramId);
bool isTempoParam (juce::uint16 effectId, int paramId);

/** Whether the block can be bypassed. Only model 18 has bypassable blocks; id 0, shunts, Control,
    Mixer, Realtime Analyzer, Feedback Send and MIDI Block cannot be. */
bool isBypassable (juce::uint16 effectId, int model);

/** Whether the block has channels (model 18 only). */
bool hasChannels (juce::uint16 effectId, int model);

/**
    Whether the device offers this instance of its block type: the instance number must be below the
    type's instance count. When a firmware version is given, the Multi Delay has a single instance
    before firmware 8.02.
*/
bool isEffectInstanceAvailable (juce::uint16 effectId, std::optional<FirmwareVersion> version = {});

//==============================================================================
// Lookups by block type

/** The display name of a block type; false for a type outside the table or without a name. */
bool getBlockTypeName (int type, juce::String& name);

/** The instance count of a block type, with the Multi Delay's firmware rule when a version is given;
    0 for a type outside the table. */
int getMaxInstances (int type, std::optional<FirmwareVersion> version = {});

/** The channel count of a block type; 0 outside 0-58. */
int getChannelCount (int type);

/** The first effect id of a block type, -1 when it has none (type 2 gives 2, the shunt type 1024). */
int getFirstEffectIdOfType (int type);

/** Appends every effect id of a block type to the array, in table order. */
void getEffectIdsOfType (int type, juce::Array<juce::uint16>& ids);
