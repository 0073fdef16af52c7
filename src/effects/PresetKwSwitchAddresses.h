#pragma once

#include "effects/KwSwitchAddresses.h"

/**
    The per-preset foot-controller switches are parameters of the per-preset object (effect id 200):
    24 switch definitions with a tap and a hold half, and an override per switch of each foot-controller
    layout. Decoders give false for an id outside the block they decode.
*/

constexpr int presetKwEffectId = 200;
constexpr int numPresetKwSwitches = 24;

/**
    Link slot 1-4 of a per-preset switch half: the block and parameter it is written to (block 200).
    Any other slot gives the switch number as parameter and false.
*/
bool getPresetKwSwitchFunctionParamId (KwSwitchHalf half, int presetSwitch, int slot, int& blockId, int& paramId);

/** View slot 1-4 of a per-preset switch half, in the same way. */
bool getPresetKwSwitchParamId (KwSwitchHalf half, int presetSwitch, int slot, int& blockId, int& paramId);

/** The category of a per-preset switch half. */
int getPresetKwCategoryParamId (KwSwitchHalf half, int presetSwitch);
bool decodePresetKwCategoryParamId (KwSwitchHalf half, int paramId, int& presetSwitch);

/** The function of a per-preset switch half. */
int getPresetKwFunctionParamId (KwSwitchHalf half, int presetSwitch);
bool decodePresetKwFunctionParamId (KwSwitchHalf half, int paramId, int& presetSwitch);

/** The mini-display function of a per-preset switch half. */
int getPresetKwDisplayFunctionParamId (KwSwitchHalf half, int presetSwitch);

/** The first of the eleven character parameters of a per-preset switch half's custom label. */
int getPresetKwCustomLabelParamId (KwSwitchHalf half, int presetSwitch);

/** Value 0-5 of a per-preset switch half's function. */
int getPresetKwSwitchValueParamId (KwSwitchHalf half, int presetSwitch, int valueIndex);

/** The ring colour of a per-preset switch. */
int getPresetKwRingColourParamId (int presetSwitch);

/** The per-preset override of switch w of foot-controller layout L (-1 none, else a per-preset switch). */
int getPresetKwOverrideParamId (int layout, int switchIndex);
bool decodePresetKwOverrideParamId (int paramId, int& layout, int& switchIndex);
