/*
 * Pins down the static command tables: which ids they register and in what order, how their rows
 * nest into submenus, how runs of generated ids map to names, and which keys belong to them. Small
 * helpers walk a table up to its end row or look up one id, and the tests compare the results with
 * fixed numbers. Adding, removing or moving a row therefore means updating the counts and
 * positions here. Registration is read from a Ded3CommandTarget without services, the rest
 * straight from the tables.
 */
#include "commands/Ded3CommandTarget.h"
#include "menus/CommandTables.h"
#include "widgets/TablePopupMenus.h"

#include <gtest/gtest.h>

namespace
{
namespace Tables = CommandTables;

// The end row is part of the count, so a table with two rows before its end gives 3. The row
// counts expected in the tests include it as well. A table without an end row would be read past
// its last element.
int countRows (const MenuTableEntry* table)
{
    int rows = 1; // the end row

    for (auto* row = table; row->commandId != menuTableEndId; ++row)
        ++rows;

    return rows;
}

/** The submenu depth never drops below zero and is zero at the end row. */
bool isBalanced (const MenuTableEntry* table)
{
    int depth = 0;

    for (auto* row = table; row->commandId != menuTableEndId; ++row)
    {
        // An end without a start fails at once. Looking only at the final depth would let an end
        // followed by a start pass, since -1 + 1 is 0 again.
        if (row->commandId == menuSubmenuStartId)
            ++depth;
        else if (row->commandId == menuSubmenuEndId && --depth < 0)
            return false;
    }

    return depth == 0;
}

// Returns the ids in registration order, which the tests compare by index. Each call builds a new
// target.
juce::Array<int> registeredIds()
{
    Ded3CommandTarget target;
    juce::Array<juce::CommandID> ids;
    target.getAllCommands (ids);
    return ids;
}

// The lookup's own result is ignored: the name starts out empty, and the tests take an empty name
// to mean that the table has no such row.
juce::String rowName (const MenuTableEntry* table, int id)
{
    juce::String name, description, category;
    findMenuTableEntry (table, id, name, description, category);
    return name;
}

// The secondary table is searched only if the primary one has no key for the command, so a primary
// key wins where both have one.
juce::String keyOf (int commandId)
{
    juce::KeyPress key;

    if (! findShortcutKey (Tables::primaryShortcuts(), commandId, key)
        && ! findShortcutKey (Tables::secondaryShortcuts(), commandId, key))
        return "none";

    return key.getTextDescription();
}
} // namespace

// The 225 ids are 203 distinct ones from the tables followed by 22 singles, so indexes 0 to 202
// belong to the tables and index 203 is the first single.
TEST (CommandTables, RegistersTheTablesThenTheSinglesEachOnce)
{
    const auto ids = registeredIds();
    EXPECT_EQ (ids.size(), 225);

    juce::Array<int> tableIds;

    for (auto* table : Tables::getRegisteredTables())
        collectMenuTableCommands (table, tableIds);

    // An id may stand in more than one table. Keeping only its first appearance gives the order
    // that registration has to follow.
    juce::Array<int> distinctTableIds;

    for (auto id : tableIds)
        distinctTableIds.addIfNotAlreadyThere (id);

    EXPECT_EQ (distinctTableIds.size(), 203);

    // ASSERT ends the test at the first difference, because one extra or missing id would shift
    // all those behind it and repeat the same failure.
    for (int i = 0; i < distinctTableIds.size(); ++i)
        ASSERT_EQ (ids[i], distinctTableIds[i]) << "table ids come first, in table order";

    EXPECT_EQ (ids[203], 2000) << "then the singles";
    EXPECT_EQ (ids.getLast(), 2550);

    for (int scene = 1109; scene <= 1116; ++scene)
        EXPECT_EQ (std::count (ids.begin(), ids.end(), scene), 1) << scene;

    // The ids 2419 to 2443 in steps of 6 are gaps in the channel copies: 2414 + 6 x source + 5 for
    // sources 0 to 4, while a source has only the positions 0 to 4.
    for (auto missing : { 2544, 2419, 2425, 2431, 2437, 2443, 2213, 2214, 2536 })
        EXPECT_FALSE (ids.contains (missing)) << missing;
}

TEST (CommandTables, RowCountsAndBalancedSubmenus)
{
    struct Case
    {
        const char* name;
        const MenuTableEntry* table;
        int rows;
    };

    for (const auto& c : { Case { "sceneCommands", Tables::sceneCommands(), 35 },
                           Case { "channelCommands", Tables::channelCommands(), 61 },
                           Case { "presetBrowserCommands", Tables::presetBrowserCommands(), 32 },
                           Case { "cabBrowserCommands", Tables::cabBrowserCommands(), 65 } })
        EXPECT_EQ (countRows (c.table), c.rows) << c.name;

    // The balance check also takes in menus added by hand here. They follow the registered tables,
    // so a failing index at or above the registered count means one of these.
    auto tables = Tables::getRegisteredTables();
    tables.addArray ({ Tables::controlBarSaveMenu(), Tables::editorChannelMenu(), Tables::gridBlockMenu(),
                       Tables::libraryMenu(), Tables::browserContextMenu(), Tables::presetManagerMenu(),
                       Tables::cabManagerMenu() });

    for (int i = 0; i < tables.size(); ++i)
        EXPECT_TRUE (isBalanced (tables[i])) << "table " << i;
}

TEST (CommandTables, GeneratedRunsFollowTheIdRules)
{
    // Channel copies: 2414 + 6 x source + position among the other five.
    EXPECT_EQ (rowName (Tables::channelCommands(), 2414), "Channel B");
    // Source 0 is A and its other five channels are B to F, so 2418 = 2414 + 0 + 4 is the last of
    // them, F.
    EXPECT_EQ (rowName (Tables::channelCommands(), 2418), "Channel F");
    EXPECT_EQ (rowName (Tables::channelCommands(), 2420), "Channel A");
    // The source itself is skipped in the count: for B the others are A, C, D, E, F, so 2421 =
    // 2414 + 6 + 1 is C and not B.
    EXPECT_EQ (rowName (Tables::channelCommands(), 2421), "Channel C");
    // 2448 = 2414 + 6 x 5 + 4: the source is F and position 4 among A to E is E.
    EXPECT_EQ (rowName (Tables::channelCommands(), 2448), "Channel E");
    EXPECT_EQ (rowName (Tables::editorChannelMenu(), 2416), "Channel D");
    EXPECT_EQ (rowName (Tables::editorChannelMenu(), 2417), "") << "A to D only in the editor's menu";

    EXPECT_EQ (rowName (Tables::sceneCommands(), 2482), "Copy current scene to Scene 3");
    EXPECT_EQ (rowName (Tables::sceneCommands(), 1610), "Swap current scene with Scene 8");
    EXPECT_EQ (rowName (Tables::cabBrowserCommands(), 2220), "Scratchpad 4");
    // The scratchpad ids are not one run: number 4 is 2220, but number 5 starts again at 2497,
    // which puts number 16 at 2497 + 11 = 2508.
    EXPECT_EQ (rowName (Tables::cabBrowserCommands(), 2497), "Scratchpad 5");
    EXPECT_EQ (rowName (Tables::cabBrowserCommands(), 2508), "Scratchpad 16");
    EXPECT_EQ (rowName (Tables::performCommands(), 2530), "Top E");
    EXPECT_EQ (rowName (Tables::performCommands(), 2531), "Bottom A");
    EXPECT_EQ (rowName (Tables::blockCommands(), 2495), "Set to F");

    juce::String name, description, category;
    ASSERT_TRUE (findMenuTableEntry (Tables::channelCommands(), 1208, name, description, category));
    EXPECT_EQ (category, "Block") << "the rows after the All Scenes submenu are the Block menu's";
}

// A copy is allowed only if source and destination both lie within the block's channel count. For
// 2438 = 2414 + 6 x 4 + 0, E to A, four channels are too few and five are enough. An id that is no
// channel copy, such as 1208, is allowed even with 0 channels.
TEST (CommandTables, ChannelCopyAllowedNeedsBothChannels)
{
    struct Case
    {
        int id, channels;
        bool allowed;
    };

    for (const auto& c : { Case { 2414, 2, true },  // A to B
                           Case { 2416, 4, true },  // A to D
                           Case { 2417, 4, false }, // A to E
                           Case { 2438, 4, false }, // E to A
                           Case { 2438, 5, true },
                           Case { 2448, 6, true },  // F to E
                           Case { 2448, 5, false },
                           Case { 2420, 1, false }, // B to A
                           Case { 1208, 0, true } })
        EXPECT_EQ (Tables::channelCopyAllowed (c.id, c.channels), c.allowed) << c.id << " " << c.channels;
}

TEST (CommandTables, DefaultKeysComeFromTheFirstRowOfEitherTable)
{
    struct Case
    {
        int id;
        juce::KeyPress key;
    };

    // JUCE's commandModifier is Ctrl on Windows and Linux and Cmd on macOS, so the expected keys
    // follow the platform.
    const auto ctrl = juce::ModifierKeys::commandModifier;

    // Keys are compared by their text description, which also lets a command without a key show up
    // as "none" in the failure message.
    for (const auto& c : { Case { 1118, juce::KeyPress ('S', ctrl, 0) },
                           Case { 1109, juce::KeyPress ('1', ctrl, 0) },
                           Case { 1203, juce::KeyPress (juce::KeyPress::deleteKey) },
                           Case { 2408, juce::KeyPress ('A') },
                           Case { 2542, juce::KeyPress ('Z', ctrl, 0) },
                           Case { 1300, juce::KeyPress (juce::KeyPress::F10Key) },
                           Case { 1123, juce::KeyPress (juce::KeyPress::pageUpKey, ctrl, 0) },
                           Case { 1000, juce::KeyPress ('S', juce::ModifierKeys (ctrl | juce::ModifierKeys::shiftModifier
                                                                                 | juce::ModifierKeys::altModifier), 0) } })
        EXPECT_EQ (keyOf (c.id), c.key.getTextDescription()) << c.id;

    for (auto unregistered : { 1006, 1101, 1104 })
        EXPECT_FALSE (registeredIds().contains (unregistered)) << unregistered << " names no command";
}
