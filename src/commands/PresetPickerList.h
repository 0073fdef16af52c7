#pragma once

#include "widgets/picker/ListPicker.h"

/**
    The device's presets as the shared picker lists them for "Show Preset List" and "Save a
    Copy...": the items and how the picker is set up for them.
*/
namespace PresetPickerList
{
/** The name colour of the current preset, which also gets the list's marker. */
constexpr juce::uint32 currentPresetColour = 0xffff0000;

/** The name colour of a location that holds no preset. */
constexpr juce::uint32 emptyPresetColour = 0x99000000;

/** The name the device's name list gives a location without a preset. */
constexpr const char* emptyPresetName = "<EMPTY>";

/** The name group of the preset names in the colour marks. */
constexpr int nameGroup = 0;

/** Replaces the items by one per name: the number (from firstNumber, zero-padded, two blanks on
    either side) centred, the trimmed name, the index as value; the current preset (-1: none)
    named in red with the marker, an empty location dark. */
void buildItems (const juce::StringArray& names, int firstNumber, int currentPreset, juce::OwnedArray<PickerItem>& items);

/** Shows the items to the owner with the current preset selected. A list to save a copy into
    offers Save and Cancel and takes a double click or Return as the choice; a list to load from
    offers Manage and takes a single click. Sort A-Z shows in the given state, and the names
    carry their colour marks. */
void show (ListPicker& picker, juce::ChangeListener* owner, const juce::OwnedArray<PickerItem>& items,
           int currentPreset, bool forSaving, bool sortAlphabetically);

//==============================================================================
/** Replaces the items by one per block of a bank file that reads as a preset of the model: the
    block's place in the file counted from 1 (zero-padded, two blanks after it), the preset's
    trimmed name, the block's index as value. Blocks that do not read are left out; the others
    keep their numbers. */
void buildFileItems (const juce::OwnedArray<juce::MemoryBlock>& blocks, juce::uint8 model,
                     juce::OwnedArray<PickerItem>& items);

/** Shows a bank file's presets to the owner under the title, the first one selected: a single
    click chooses; Manage, Save, Cancel, Refresh, Sort A-Z and the jump buttons are hidden and
    the items keep their own marks. */
void showFileList (ListPicker& picker, juce::ChangeListener* owner, const juce::OwnedArray<PickerItem>& items,
                   const juce::String& title);
} // namespace PresetPickerList
