/*
 * Builds the recent presets menu from a list and a hand-made device description, and reads back
 * the item texts and IDs. The menu runs from the newest preset to the oldest and ends with
 * "Clear", which addItems counts in its result.
 */
#include "commands/Ded3CommandTarget.h"
#include "commands/RecentPresetMenu.h"

#include <gtest/gtest.h>

TEST (RecentPresetMenu, NumbersPresetsForTheDevice)
{
    MostRecentPresetList list;
    juce::PopupMenu emptyMenu;
    EXPECT_EQ (RecentPresetMenu::addItems (emptyMenu, list, nullptr), 1);

    list.fromString ("0,12,");
    // Offset 1 turns presets 0 and 12 into 001 and 013, and the spaces that pad "Clean" are cut
    // off.
    RecentPresetMenu::Device device { 1, 512, [] (int preset) { return preset == 0 ? "Clean  " : "Lead"; } };
    juce::PopupMenu menu;
    EXPECT_EQ (RecentPresetMenu::addItems (menu, list, &device), 3);

    juce::StringArray texts;
    juce::Array<int> ids;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        if (it.getItem().isSeparator)
            continue;

        texts.add (it.getItem().text);
        ids.add (it.getItem().itemID);
    }

    EXPECT_EQ (texts.joinIntoString ("|"), "001: Clean|013: Lead|Clear");
    // The preset number travels in the high half of the item ID, above the command: preset 12 adds
    // 12 * 65536 = 786432.
    EXPECT_EQ (ids[1], (12 << 16) + Ded3CommandTarget::recentPreset);
    EXPECT_EQ (ids[2], Ded3CommandTarget::clearRecentPresets);

    // With 1024 presets the numbers take four digits instead of three.
    device.presetCount = 1024;
    juce::PopupMenu wide;
    RecentPresetMenu::addItems (wide, list, &device);
    juce::PopupMenu::MenuItemIterator first (wide);
    ASSERT_TRUE (first.next());
    EXPECT_EQ (first.getItem().text, "0001: Clean");
}

TEST (RecentPresetMenu, ShowsTheNameAPresetHadWhenItWasLoadedBeforeTheDevicesNameList)
{
    MostRecentPresetList list;
    // Loading 3, 0, 5 and 5 again leaves three entries, newest first: 5, 0, 3. Preset 3 was added
    // without a name, so its name has to come from the device.
    list.addPreset (3);
    list.addPreset (0, "Clean Amp   ");
    list.addPreset (5, "Old Name");
    list.addPreset (5); // loaded again without a name: the one it had stays

    // The device's name list is not read yet: it names nothing.
    RecentPresetMenu::Device device { 0, 512, [] (int preset) { return preset == 3 ? juce::String ("From The List") : juce::String(); } };
    juce::PopupMenu menu;
    ASSERT_EQ (RecentPresetMenu::addItems (menu, list, &device), 4);

    juce::StringArray texts;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            texts.add (it.getItem().text);

    EXPECT_EQ (texts.joinIntoString ("|"), "005: Old Name|000: Clean Amp|003: From The List|Clear");
}
