#pragma once

/**
    The foot-controller layouts are parameters of the foot-controller object (effect id 199): nine
    layouts of twelve switches, each switch with a tap half and a hold half. Decoders give false for
    an id outside the block they decode.
*/

constexpr int footControllerEffectId = 199;
constexpr int numKwLayouts = 9;
constexpr int numKwSwitches = 12;
constexpr int numKwSwitchValues = 6;
constexpr int numKwLinkSlots = 4;

/** The two halves of a switch. */
enum class KwSwitchHalf
{
    hold = 0,
    tap = 1
};

/**
    Link slot 1-4 of a switch half: the block and parameter it is written to (block 199). Any other
    slot gives parameter 12 * layout + switch and false.
*/
bool getKwSwitchFunctionParamId (KwSwitchHalf half, int layout, int switchIndex, int slot, int& blockId,
                                 int& paramId);

/** View slot 1-4 of a switch half, in the same way as getKwSwitchFunctionParamId. */
bool getKwSwitchParamId (KwSwitchHalf half, int layout, int switchIndex, int slot, int& blockId, int& paramId);

/** The category of a switch half. */
int getKwCategoryParamId (KwSwitchHalf half, int layout, int switchIndex);
bool decodeKwCategoryParamId (KwSwitchHalf half, int paramId, int& layout, int& switchIndex);

/** The function of a switch half. */
int getKwFunctionParamId (KwSwitchHalf half, int layout, int switchIndex);
bool decodeKwFunctionParamId (KwSwitchHalf half, int paramId, int& layout, int& switchIndex);

/** The mini-display function of a switch half. */
int getKwDisplayFunctionParamId (KwSwitchHalf half, int layout, int switchIndex);

/** The first of the eleven character parameters of a switch half's custom label. */
int getKwCustomLabelParamId (KwSwitchHalf half, int layout, int switchIndex);

/** Value 0-5 of a switch half's function. */
int getKwSwitchValueParamId (KwSwitchHalf half, int layout, int switchIndex, int valueIndex);
bool decodeKwSwitchValueParamId (KwSwitchHalf half, int paramId, int& layout, int& switchIndex, int& valueIndex);

/** The ring colour of a switch. */
int getKwRingColourParamId (int layout, int switchIndex);

/** The mini-display texts (tap and hold) of a switch of the layout selected for them. */
int getKwSwitchTextsParamId (int switchIndex);

/** The first of the 32 character parameters of a layout's name. */
int getKwLayoutNameParamId (int layout);
bool decodeKwLayoutNameParamId (int paramId, int& layout);
