#pragma once

#include <juce_core/juce_core.h>

#include <map>

/**
    The device presets the user went to last, most recent first, without duplicates. It survives
    restarts as the PRESET_MRU setting: each number followed by ",". The menus that show it are
    built on the user-interface side (RecentPresetMenu).
*/
class MostRecentPresetList
{
public:
    MostRecentPresetList() = default;
    virtual ~MostRecentPresetList() = default;

    /** Sets how many presets the list keeps (at least 1), dropping the oldest beyond that. */
    void setCapacity (int newCapacity);
    int getCapacity() const noexcept { return capacity; }

    /** Moves the preset to the front, adding it when it is not in the list. A name that is not
        empty is kept as the name the preset had when it was loaded. */
    void addPreset (int preset, const juce::String& nameWhenLoaded = {});

    /** The name the preset had when it was last added with one; empty when none is known (the
        stored form keeps numbers only). */
    juce::String getName (int preset) const;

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

private:
    void applyCapacity();

    juce::Array<int> entries;
    std::map<int, juce::String> names;
    int capacity = 10;
};
