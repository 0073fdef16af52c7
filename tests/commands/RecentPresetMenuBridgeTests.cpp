/*
 * Builds the recent presets menu from a device manager of the simulated device, so that names,
 * number offset and order come from the manager and not from the test. An empty history gives the
 * single item "<Empty>".
 */
#include "commands/RecentPresetMenu.h"
#include "device/DeviceTestFixture.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using RecentPresetBridgeTest = SimulatedDeviceTest;

juce::StringArray itemTexts (const juce::PopupMenu& menu)
{
    juce::StringArray texts;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            texts.add (it.getItem().text);

    return texts;
}
} // namespace

TEST_F (RecentPresetBridgeTest, TheMenuShowsTheManagersRecentPresetsWithTheirNamesAndNumbers)
{
    juce::PopupMenu before;
    EXPECT_EQ (RecentPresetMenu::addItems (before, &devices), 1);
    EXPECT_EQ (itemTexts (before), juce::StringArray ("<Empty>"));

    identify();
    settings.setPresetNumberOffset (1);

    for (const auto* name : { "Clean", "Crunch", "Lead" })
        ASSERT_TRUE (effects.addParamValueName (1, 0xFFFF, name));

    // The order of the text is kept. With offset 1, preset 2 becomes "003" and preset 0 "001"; the
    // result 3 counts "Clear" as well.
    devices.getNames().loadRecentPresets ("2,0,");
    juce::PopupMenu menu;
    EXPECT_EQ (RecentPresetMenu::addItems (menu, &devices), 3);
    EXPECT_EQ (itemTexts (menu), juce::StringArray ({ "003: Lead", "001: Clean", "Clear" }));
}
