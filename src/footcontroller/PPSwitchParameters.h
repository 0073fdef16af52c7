#pragma once

#include "devicelink/Z3ComponentComm.h"

/**
    Where the per-preset object (200) keeps the 24 per-preset switch definitions and the overrides
    of the foot controller's 108 switches, and the writes of its values and labels.
*/
namespace PPSwitchParameters
{
/** The per-preset object and its number of definitions. */
constexpr int object = 200, numDefinitions = 24;

/** The first parameter of each group of a half: tap or hold category n, function n, mini-display
    label n and values 1-6 of definition n from the half's base. */
constexpr int tapBase = 0, holdBase = 216;
constexpr int functionOffset = 24, displayOffset = 48, valuesOffset = 72, valuesPerSwitch = 6;

/** The custom labels: eleven characters, one a parameter, from each half's first. */
constexpr int tapLabelBase = 432, holdLabelBase = 696, labelLength = 11;

/** The override of each of the 108 layout switches (a definition 0-23, or noOverride), and the
    ring colour of each definition. */
constexpr int firstOverride = 960, firstColour = 1069, noOverride = -1;

/** The parameter of definition n that the function drop-down in slot (SwitchEditorSupport's
    slot order) of the tap or hold half is bound to. */
int parameterOf (bool tap, int slot, int n);

/** True for a character of a custom label. */
bool isLabelParameter (int parameterId) noexcept;

/** The 16-bit signed value the device reports as raw integer bits. */
int signed16 (juce::int32 raw) noexcept;

/** Writes a value of the per-preset object. */
void writeValue (Z3ComponentComm& comm, int parameterId, float value, bool coalesce);

/** Writes a custom label from its first character's parameter: the text trimmed and cut to the
    label's length, the rest of the characters 0. */
void writeLabel (Z3ComponentComm& comm, int firstParameterId, const juce::String& text);
} // namespace PPSwitchParameters
