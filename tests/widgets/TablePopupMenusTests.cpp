/*
 * Checks how the rows of a constant table become a juce::PopupMenu, and how a command's key is
 * found in a table of shortcuts. The helper build makes the menu and flattens it into entries, and
 * describe writes these as indented lines, so that a test can state a whole menu as one string.
 * Without a command manager a row's own values set the enabled and ticked state; with one, the
 * registered command target does.
 */
#include "support/ScriptedMenuRunner.h"
#include "widgets/TablePopupMenus.h"

#include <gtest/gtest.h>

namespace
{
using Entry = ScriptedMenuRunner::Entry;

// A table is passed as a bare pointer without a length, so this row is what stops the walk.
constexpr MenuTableEntry endRow { menuTableEndId, "", "", "", 0, 0 };
constexpr MenuTableEntry separatorRow { menuSeparatorId, "", "", "", 0, 0 };
// Closes the innermost open submenu; with none open it ends the walk.
constexpr MenuTableEntry submenuEndRow { menuSubmenuEndId, "", "", "", 0, 0 };

// The default null manager gives plain items, whose state comes from the row.
std::vector<Entry> build (const MenuTableEntry* table, juce::ApplicationCommandManager* manager = nullptr)
{
    juce::PopupMenu menu;
    buildPopupMenuFromTable (menu, table, manager);
    return ScriptedMenuRunner::flatten (menu);
}

/** id, text, depth and (for items) enabled and ticked of each entry, one line each. */
juce::String describe (const std::vector<Entry>& entries)
{
    juce::StringArray lines;

    // Two spaces for each depth: an item 2 named "Two" inside two submenus becomes "    2 Two".
    // Only a disabled or a ticked state is written, so a line without a suffix means enabled and
    // not ticked.
    for (auto& entry : entries)
        lines.add (juce::String::repeatedString ("  ", entry.depth)
                   + (entry.separator ? juce::String ("---")
                                      : juce::String (entry.id) + " " + entry.text + (entry.enabled ? "" : " (disabled)")
                                            + (entry.ticked ? " (ticked)" : "")));

    return lines.joinIntoString ("\n");
}
} // namespace

TEST (TablePopupMenus, ATableOfOnlyTheEndRowGivesAnEmptyMenu)
{
    const MenuTableEntry table[] = { endRow };
    EXPECT_TRUE (build (table).empty());

    juce::PopupMenu menu;
    // A null table leaves a given menu empty, while the creating function returns null and not an
    // empty menu.
    buildPopupMenuFromTable (menu, nullptr, nullptr);
    EXPECT_EQ (menu.getNumItems(), 0);
    EXPECT_EQ (createPopupMenuFromTable (nullptr, nullptr), nullptr);
}

TEST (TablePopupMenus, SubmenusNestUnderTheirTitles)
{
    const MenuTableEntry oneLevel[] = {
        { menuSubmenuStartId, "Edit", "", "", 0, 0 }, { 1200, "Cut", "", "Block", 1, 0 }, { 1201, "Copy", "", "Block", 1, 0 }, submenuEndRow, endRow,
    };
    // A submenu's title appears with id 0 and not with the id that marks its row in the table.
    EXPECT_EQ (describe (build (oneLevel)), "0 Edit\n  1200 Cut\n  1201 Copy");

    // Each end row closes one level: "Three" returns to the depth of "One", and "Four" to the top.
    const MenuTableEntry twoLevels[] = {
        { 1105, "Revert", "", "Preset", 1, 0 },
        separatorRow,
        { menuSubmenuStartId, "Outer", "", "", 0, 0 },
        { 1, "One", "", "", 1, 0 },
        { menuSubmenuStartId, "Inner", "", "", 0, 0 },
        { 2, "Two", "", "", 1, 0 },
        submenuEndRow,
        { 3, "Three", "", "", 1, 0 },
        submenuEndRow,
        { 4, "Four", "", "", 1, 0 },
        endRow,
    };
    EXPECT_EQ (describe (build (twoLevels)),
               "1105 Revert\n---\n0 Outer\n  1 One\n  0 Inner\n    2 Two\n  3 Three\n4 Four");

    auto created = createPopupMenuFromTable (twoLevels, nullptr);
    ASSERT_NE (created, nullptr);
    EXPECT_EQ (describe (ScriptedMenuRunner::flatten (*created)), describe (build (twoLevels)));
}

TEST (TablePopupMenus, ATableThatBeginsWithASubmenuHasOnlySubmenusAtTheTop)
{
    // The shape of the performance-control menu.
    const MenuTableEntry table[] = {
        { menuSubmenuStartId, "Add Performance Controls: Per-Preset", "", "", 0, 0 }, { 2516, "Top A", "", "Perform", 1, 0 }, separatorRow, { 2521, "Bottom A", "", "Perform", 1, 0 },
        submenuEndRow,  { menuSubmenuStartId, "Add Performance Controls: Global", "", "", 0, 0 }, { 2526, "Top A", "", "Perform", 1, 0 }, submenuEndRow, endRow,
    };

    juce::PopupMenu menu;
    buildPopupMenuFromTable (menu, table, nullptr);
    int topLevel = 0, submenus = 0;

    // The iterator does not go into submenus by default, unlike flatten, so this counts the two
    // titles and none of their items.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        ++topLevel;
        submenus += it.getItem().subMenu != nullptr ? 1 : 0;
    }

    EXPECT_EQ (topLevel, 2);
    EXPECT_EQ (submenus, 2);
}

TEST (TablePopupMenus, PlainItemsTakeTheRowsEnabledAndTickedBytes)
{
    // The last two values of a row are enabled and ticked, in this order.
    const MenuTableEntry table[] = {
        { 1118, "Save Preset", "", "Preset", 1, 0 },
        { 1119, "Save a Copy...", "", "Preset", 0, 0 },
        { 1401, "Full Screen", "", "Settings", 1, 1 },
        endRow,
    };
    EXPECT_EQ (describe (build (table)), "1118 Save Preset\n1119 Save a Copy... (disabled)\n1401 Full Screen (ticked)");
}

namespace
{
/** A command target whose commands are enabled and ticked as the test says. */
class FixedStateTarget : public juce::ApplicationCommandTarget
{
public:
    // Null ends the chain of targets, so no other target can answer for these commands.
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }

    void getAllCommands (juce::Array<juce::CommandID>& commands) override { commands.addArray ({ 1118, 1119, 1109 }); }

    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        // setInfo writes all the flags anew, here with 0, so it must come before the two calls
        // that change single flags. The names "Command 1118" and "Command 1119" differ from those
        // in the table, which shows that a name in the row wins.
        info.setInfo (id == 1109 ? "Scene 1" : "Command " + juce::String (id), {}, "Test", 0);
        // Only 1119 is active and only 1118 is ticked; 1109 is neither.
        info.setActive (id == 1119);
        info.setTicked (id == 1118);
    }

    bool perform (const InvocationInfo&) override { return false; }
};
} // namespace

TEST (TablePopupMenus, WithACommandManagerTheTargetDecidesEnabledAndTicked)
{
    // Declared before the manager, which keeps a pointer to it, and so destroyed after it.
    FixedStateTarget target;
    juce::ApplicationCommandManager manager;
    manager.registerAllCommandsForTarget (&target);
    // Names the target outright; otherwise the manager would look for one through the focused
    // components.
    manager.setFirstCommandTarget (&target);

    const MenuTableEntry table[] = {
        { 1118, "Save Preset", "", "Preset", 1, 0 }, // enabled in the row, inactive in the target
        { 1119, "Save a Copy...", "", "Preset", 0, 1 }, // disabled and ticked in the row only
        { 1109, "", "", "Scene", 1, 0 },              // no name: the command's own
        endRow,
    };

    EXPECT_EQ (describe (build (table, &manager)),
               "1118 Save Preset (disabled) (ticked)\n1119 Save a Copy...\n1109 Scene 1 (disabled)");
}

TEST (TablePopupMenus, AnUnbalancedTableStopsAtItsEndRow)
{
    // Two submenus open, one closed: the walk must not read past the end row.
    const MenuTableEntry table[] = {
        { menuSubmenuStartId, "Outer", "", "", 0, 0 }, { 1, "One", "", "", 1, 0 }, { menuSubmenuStartId, "Inner", "", "", 0, 0 }, { 2, "Two", "", "", 1, 0 }, endRow,
        { 99, "Past the end", "", "", 1, 0 },       submenuEndRow,
        submenuEndRow,  endRow,
    };
    // The two submenus still open at the end row are nevertheless added to their parents, with the
    // items read so far.
    EXPECT_EQ (describe (build (table)), "0 Outer\n  1 One\n  0 Inner\n    2 Two");

    const MenuTableEntry strayEnd[] = { { 1, "One", "", "", 1, 0 }, submenuEndRow, { 99, "After", "", "", 1, 0 }, endRow };
    EXPECT_EQ (describe (build (strayEnd)), "1 One") << "a submenu end at the outer level ends the walk";
}

TEST (TablePopupMenus, FindsTheFirstShortcutOfACommand)
{
    // 1118 has two rows and the first one counts. The row of zeros ends the search, so 1401 behind
    // it is not found.
    const ShortcutEntry table[] = {
        { 1118, 'S', shortcutCtrl },
        { 1000, 'S', shortcutCtrl | shortcutShift | shortcutAlt },
        { 1118, 'X', 0 },
        { 0, 0, 0 },
        { 1401, 'W', 0 },
    };

    juce::KeyPress key;
    ASSERT_TRUE (findShortcutKey (table, 1118, key));
    // The table's Ctrl becomes JUCE's command modifier, which is Ctrl on Windows and Linux and Cmd
    // on macOS.
    EXPECT_EQ (key, juce::KeyPress ('S', juce::ModifierKeys::commandModifier, 0));

    ASSERT_TRUE (findShortcutKey (table, 1000, key));
    EXPECT_EQ (key.getModifiers(), juce::ModifierKeys (juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier
                                                       | juce::ModifierKeys::altModifier));
    // In JUCE a text character of 0 matches any other, so the key is compared by its code and
    // modifiers alone.
    EXPECT_EQ (key.getTextCharacter(), 0);

    const juce::KeyPress untouched ('Q');
    for (auto missing : { 1234, 1401 })
    {
        // Set again for each id, to show that a failed search leaves the caller's key as it was.
        // 1234 is in no row, and 1401 stands behind the end row.
        key = untouched;
        EXPECT_FALSE (findShortcutKey (table, missing, key)) << missing;
        EXPECT_EQ (key, untouched);
    }

    EXPECT_FALSE (findShortcutKey (nullptr, 1118, key));
}
