#pragma once

#include "ManageList.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Ded3DeviceManager;
class Ded3GlobalConfiguration;

/**
    Builds a manager tab's slot entries from the names the device manager holds, keeps the tab's
    items in step with them, and works out the search and navigation of the slot list. The
    manager window calls it; it knows nothing of widgets.
*/
namespace ManageSlotLists
{
/** The name colour of a slot shown as "<EMPTY>". */
constexpr juce::uint32 emptyNameColour = 0x99000000;

/** The colour-assignment kinds of preset names and of cab names. */
constexpr int presetColourKind = 0, cabColourKind = 11;

/** The longest slot name and the characters a name may hold (0x20 to 0x7E). */
constexpr int maxNameLength = 31;
juce::String getAllowedNameCharacters();

/** What a fill asks of its caller. */
struct PresetFill
{
    int currentPreset = -1;      ///< the preset the tab selects, -1 for none
    bool countDiffers = false;   ///< the device's name count is not the model's preset count
};

/**
    The presets tab: one entry per preset name of the device manager (id = preset index, number
    text from the settings' display offset followed by a blank, the trimmed name, the colour of
    the name's colour assignment); the jump entries emptied. countDiffers is set when the number
    of names is not presetCount. Any service may be absent.
*/
PresetFill fillPresetEntries (Ded3DeviceManager* devices, Ded3GlobalConfiguration* settings, int presetCount, ManagePane& pane);

/**
    A cab tab (plenex false: the standard banks): for each bank of the kind, one entry per slot
    (id = bank * 1024 + slot, number "U%d." or "UPL."/"UPL%d." with the slot from 1 and two blanks,
    the trimmed name, the marker when the device marks cabs, the name is not "<EMPTY>" and its
    value is 0); the standard tab gets the fixed jump entries, the Plenex tab none.
*/
void fillCabEntries (Ded3DeviceManager* devices, Ded3GlobalConfiguration* settings, bool plenex, ManagePane& pane);

/** Resets the pane's items to one per entry with the list kind and gives each the entry's trimmed
    name and colour. */
void syncItemsFromEntries (ManagePane& pane, int kind);

/** Resets one slot's item to its entry's name and colour; false for a slot without entry. */
bool revertSlot (ManagePane& pane, int slot);

/** Whether a slot matches a search text: the number (when searchNumbers is set) or else the name
    contains it, ignoring case. An empty text matches nothing. */
bool matchesSearch (const juce::String& number, const juce::String& name, const juce::String& text, bool searchNumbers);

/** The text of a search's count: "%d matching item" for one, "%d matching items" otherwise. */
juce::String describeMatchCount (int count);

/** The text of the selection count: "%d item selected", "%d items selected", empty for none. */
juce::String describeSelection (int count);

/** The match that Next (forward) or Previous goes to from the selected slot (-1 none): the next
    or previous match, the first or last without a selection, no wrap-around; -1 for none. */
int findSearchTarget (const juce::Array<int>& matches, int selectedSlot, bool forward);

/** Clears every entry's stripe; when on, stripes the entries in alternate groups of bankSize,
    the first group striped. A bank size of 0 stripes nothing. */
void applyBankStripes (std::vector<PickerItem>& entries, int bankSize, bool on, juce::Colour stripeColour);

/** The cells per column of the striped layout: the cells that fit the height, rounded down to a
    multiple of the bank size, at least 1 (1 for a bank size of 0). */
int stripedColumnCells (int visibleHeight, int cellHeight, int bankSize);
} // namespace ManageSlotLists
