/*
 * Turns preset names, or the SysEx blocks of a bank file, into picker rows and sets up the shared
 * picker to show them. Both kinds of list work in two steps: a build function fills an array that
 * the caller owns, then a show function hands pointers to those rows to the picker and sets its
 * buttons. A row's value is its index in the source list, so a choice still leads back to the
 * right preset when unreadable blocks were skipped.
 */
#include "PresetPickerList.h"

#include "files/presets/PresetTranslator.h"
#include "settings/TextHelpers.h"

namespace PresetPickerList
{
void buildItems (const juce::StringArray& names, int firstNumber, int currentPreset, juce::OwnedArray<PickerItem>& items)
{
    juce::StringArray numbers;
    makeNumberedNames (firstNumber, names.size(), "  ", "  ", numbers);

    items.clearQuick (true);
    items.ensureStorageAllocated (names.size());

    for (int i = 0; i < names.size(); ++i)
    {
        auto* item = items.add (new PickerItem());
        item->numberText = numbers[i];
        item->numberJustification = juce::Justification::centred;
        item->nameText = names[i].trim();
        item->value = i;

        // The current preset is tested first, so when its location is also empty it stays red with
        // the icon instead of going dark.
        if (i == currentPreset)
        {
            item->highlightSet = true;
            item->highlightColour = juce::Colour (currentPresetColour);
            item->hasIcon = true;
        }
        else if (item->nameText == emptyPresetName)
        {
            item->highlightSet = true;
            item->highlightColour = juce::Colour (emptyPresetColour);
        }
    }
}

namespace
{
void showItems (ListPicker& picker, juce::ChangeListener* owner, const juce::OwnedArray<PickerItem>& items, int selected)
{
    // These are plain pointers: the rows still belong to the caller's array, and the next build
    // call on that array deletes them.
    juce::Array<PickerItem*> pointers;
    pointers.addArray (items.begin(), items.size());
    picker.showPicker (owner, pointers, nullptr, selected, true, {});
}
} // namespace

void show (ListPicker& picker, juce::ChangeListener* owner, const juce::OwnedArray<PickerItem>& items,
           int currentPreset, bool forSaving, bool sortAlphabetically)
{
    // With no current preset, -1 becomes 0 and the first row is selected, though no row is red.
    showItems (picker, owner, items, juce::jmax (0, currentPreset));
    picker.setManageVisible (! forSaving);
    picker.setSaveCancelVisible (forSaving);
    picker.setSortButtonVisible (true, sortAlphabetically);
    picker.setMarkMode (1, nameGroup);
}

//==============================================================================
void buildFileItems (const juce::OwnedArray<juce::MemoryBlock>& blocks, juce::uint8 model,
                     juce::OwnedArray<PickerItem>& items)
{
    juce::StringArray numbers;
    makeNumberedNames (1, blocks.size(), {}, "  ", numbers);

    items.clearQuick (true);
    PresetTranslator reader;

    for (int i = 0; i < blocks.size(); ++i)
    {
        // Numbers were made for all blocks beforehand, so a skipped one leaves a gap: if the
        // second of three fails, the rows are numbered 1 and 3 with values 0 and 2.
        if (! reader.readPresetSysEx (*blocks[i], model))
            continue;

        auto* item = items.add (new PickerItem());
        item->numberText = numbers[i];
        item->numberJustification = juce::Justification::centred;
        item->nameText = reader.getPresetName().trim();
        item->value = i;
    }
}

void showFileList (ListPicker& picker, juce::ChangeListener* owner, const juce::OwnedArray<PickerItem>& items,
                   const juce::String& title)
{
    showItems (picker, owner, items, 0);
    picker.setManageVisible (false);
    picker.setSaveCancelVisible (false);
    picker.setRefreshVisible (false);
    picker.setSortButtonVisible (false, false);
    picker.setMarkMode (0, nameGroup);
    picker.setTitle (true, title);
    picker.setJumpButtonsVisible (false);
}
} // namespace PresetPickerList
