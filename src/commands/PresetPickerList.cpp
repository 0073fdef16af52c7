#include "PresetPickerList.h"

#include "shell/TextHelpers.h"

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

void show (ListPicker& picker, juce::ChangeListener* owner, const juce::OwnedArray<PickerItem>& items,
           int currentPreset, bool forSaving, bool sortAlphabetically)
{
    juce::Array<PickerItem*> pointers;
    pointers.addArray (items.begin(), items.size());

    picker.showPicker (owner, pointers, nullptr, juce::jmax (0, currentPreset), true, {});
    picker.setManageVisible (! forSaving);
    picker.setSaveCancelVisible (forSaving);
    picker.setSortButtonVisible (true, sortAlphabetically);
    picker.setMarkMode (1, nameGroup);
}
} // namespace PresetPickerList
