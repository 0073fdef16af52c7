#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The device presets the user went to last, most recent first, without duplicates. It survives
    restarts as the PRESET_MRU setting: each number followed by ",".
*/
class MostRecentPresetList
{
public:
    /** The command of a recent-preset menu item; the item id carries the preset in its high 16 bits. */
    static constexpr int recentPresetCommand = 2545;

    /** The command that clears the list. */
    static constexpr int clearCommand = 2546;

    MostRecentPresetList() = default;
    virtual ~MostRecentPresetList() = default;

    /** Sets how many presets the list keeps (at least 1), dropping the oldest beyond that. */
    void setCapacity (int newCapacity);
    int getCapacity() const noexcept { return capacity; }

    /** Moves the preset to the front, adding it when it is not in the list. */
    void addPreset (int preset);

    /** Removes the preset from the list. */
    void removePreset (int preset);

    /** Removes every preset; the capacity stays. */
    void clear();

    /** The presets, most recent first. */
    const juce::Array<int>& getPresets() const noexcept { return entries; }

    /** The stored form: "12,3,250," for the list 12, 3, 250; empty for an empty list. */
    juce::String toString() const;

    /** Replaces the list with the numbers of a stored form, ignoring empty pieces and repeats. */
    void fromString (const juce::String& text);

    /** What the menu shows of the device: its preset names and numbering. */
    struct MenuSource
    {
        int presetNumberOffset = 0;
        int presetCount = 0;
        std::function<juce::String (int preset)> getPresetName;
    };

    /** Appends the recent-preset items, then a separator and "Clear"; an empty list (or no
        device) gives one disabled "<Empty>" item. Returns the number of preset items plus 1. */
    int addItemsToMenu (juce::PopupMenu& menu, const MenuSource* device) const;

private:
    void applyCapacity();

    juce::Array<int> entries;
    int capacity = 10;
};
