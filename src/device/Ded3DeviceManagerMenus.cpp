/*
 * Builds the recent presets part of a popup menu: it gathers the number offset, preset count and a
 * name lookup into a device description and lets RecentPresetMenu add the items.
 */
#include "Ded3DeviceManager.h"

#include "commands/RecentPresetMenu.h"
#include "shell/Ded3GlobalConfiguration.h"

int Ded3DeviceManager::addRecentPresetsToMenu (juce::PopupMenu& menu) const
{
    RecentPresetMenu::Device device;
    device.presetNumberOffset = settings != nullptr ? settings->getPresetNumberOffset() : 0;

    DeviceVersionInfo version;
    DeviceSystemInfo system;
    const auto systemValid = getSystemInfo (system);

    // A negative count becomes 0; without version info the default count stays.
    if (getVersionInfo (version, false))
        device.presetCount = juce::jmax (0, (int) getPresetCountForModel (version, systemValid ? &system : nullptr));

    device.getPresetName = [this] (int preset)
    {
        juce::String name;
        getPresetNameAt (preset, name);
        return name;
    };

    return RecentPresetMenu::addItems (menu, recentPresets, &device);
}
