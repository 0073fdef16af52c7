#pragma once

#include "settings/MostRecentPresetList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class Ded3DeviceManager;

/**
    The "Recent Presets" menu items, built from the device's list of recent presets. The menu's
    owner handles a chosen item: a recent preset changes to that preset, "Clear" empties the list.
*/
class RecentPresetMenu
{
public:
    /** What the menu shows of the device: its preset names and numbering. */
    struct Device
    {
        int presetNumberOffset = 0;
        int presetCount = 0;
        std::function<juce::String (int preset)> getPresetName;
    };

    /** Appends the items of the list's presets, each named as it was when it was loaded (else by
        the device's name list), then a separator and "Clear"; an empty list (or no device) gives
        one disabled "<Empty>" item. Returns the number of preset items plus 1. */
    static int addItems (juce::PopupMenu& menu, const MostRecentPresetList& list, const Device* device);

    /** Appends the items of the device manager's recent presets, with the names it caches, the
        preset-number offset of its settings and its model's preset count; one disabled "<Empty>"
        item without a device manager. */
    static int addItems (juce::PopupMenu& menu, const Ded3DeviceManager* devices);
};
