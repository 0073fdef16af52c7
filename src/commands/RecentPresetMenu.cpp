/*
 * Fills a popup menu with the recently loaded presets. The overload taking a device manager
 * gathers numbering, preset count and a name lookup into a Device, then passes it with the recent
 * list to the other overload, which adds the items. Without a manager it passes an empty list and
 * no device, which leads to the disabled item.
 */
#include "RecentPresetMenu.h"

#include "menus/CommandTables.h"
#include "device/Ded3DeviceManager.h"
#include "settings/Ded3GlobalConfiguration.h"

int RecentPresetMenu::addItems (juce::PopupMenu& menu, const MostRecentPresetList& list, const Device* device)
{
    const auto& presets = list.getPresets();

    if (device == nullptr || presets.isEmpty())
    {
        menu.addItem (CommandTables::clearRecentPresets, "<Empty>", false);
        return 1;
    }

    // A count of 0, used when the version is unknown, also gives three digits. With offset 1,
    // preset 7 shows as "008", or as "0008" on a device with 1024 presets.
    const auto digits = device->presetCount >= 1000 ? 4 : 3;

    for (auto preset : presets)
    {
        auto name = list.getName (preset);

        if (name.isEmpty() && device->getPresetName != nullptr)
            name = device->getPresetName (preset);

        name = name.trimEnd();
        const auto number = juce::String (device->presetNumberOffset + preset).paddedLeft ('0', digits);
        // Shifting by 16 bits puts the ids 65536 apart, so the preset index can be recovered from
        // the chosen id.
        menu.addItem ((preset << 16) + CommandTables::recentPreset, number + ": " + name);
    }

    menu.addSeparator();
    menu.addItem (CommandTables::clearRecentPresets, "Clear");
    // The 1 stands for "Clear"; the separator is not counted, so three presets return 4.
    return presets.size() + 1;
}

int RecentPresetMenu::addItems (juce::PopupMenu& menu, const Ded3DeviceManager* devices)
{
    if (devices == nullptr)
        return addItems (menu, MostRecentPresetList(), nullptr);

    Device device;
    auto* settings = devices->getSettings();
    device.presetNumberOffset = settings != nullptr ? settings->getPresetNumberOffset() : 0;

    DeviceVersionInfo version;
    DeviceSystemInfo system;
    const auto systemValid = devices->getIdentity().getSystemInfo (system);

    if (devices->getIdentity().getVersionInfo (version, false))
        device.presetCount = juce::jmax (0, (int) getPresetCountForModel (version, systemValid ? &system : nullptr));

    device.getPresetName = [devices] (int preset)
    {
        juce::String name;
        devices->getNames().getPresetNameAt (preset, name);
        return name;
    };

    return addItems (menu, devices->getNames().getRecentPresets(), &device);
}
