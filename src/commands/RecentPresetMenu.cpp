#include "RecentPresetMenu.h"

#include "Ded3CommandTarget.h"

int RecentPresetMenu::addItems (juce::PopupMenu& menu, const MostRecentPresetList& list, const Device* device)
{
    const auto& presets = list.getPresets();

    if (device == nullptr || presets.isEmpty())
    {
        menu.addItem (Ded3CommandTarget::clearRecentPresets, "<Empty>", false);
        return 1;
    }

    const auto digits = device->presetCount >= 1000 ? 4 : 3;

    for (auto preset : presets)
    {
        const auto name = device->getPresetName != nullptr ? device->getPresetName (preset).trimEnd() : juce::String();
        const auto number = juce::String (device->presetNumberOffset + preset).paddedLeft ('0', digits);
        menu.addItem ((preset << 16) + Ded3CommandTarget::recentPreset, number + ": " + name);
    }

    menu.addSeparator();
    menu.addItem (Ded3CommandTarget::clearRecentPresets, "Clear");
    return presets.size() + 1;
}
