/*
 * Builds the menu tables and default key tables as flat rows that end in a marker row. Each make
 * function for a menu appends its rows through TableBuilder, and the accessor it is paired with
 * near the end of the file runs it on the first call, then hands out the same pointer. Nesting
 * exists only as start and end rows, so a submenu() needs its endSubmenu() in the same table. Some
 * ids stand in several tables under different labels, so the id, not the text, ties a row to its
 * command. The last functions undo the id arithmetic of the loops, so both must change together.
 */
#include "CommandTables.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>
#include <vector>

namespace CommandTables
{
namespace
{
// Zeroing the whole field first pads a short text with zero bytes, and jmin cuts a long one at the
// field's size, so the copy stays inside the row. The array reference lets the compiler supply
// each field's size.
template <size_t size>
void copyField (char (&field)[size], const char* text)
{
    // A text that fills the field keeps no terminator.
    std::memset (field, 0, size);
    std::memcpy (field, text, juce::jmin (std::strlen (text), size));
}

// The braces zero the row before it is filled. The texts are copied into it, so the caller's
// strings need to live only for the call, which is why the builder can pass toRawUTF8() of
// temporary strings.
MenuTableEntry makeRow (juce::int32 id, const char* name, const char* description, const char* category,
                        bool enabled)
{
    MenuTableEntry row {};
    row.commandId = id;
    copyField (row.name, name);
    copyField (row.description, description);
    copyField (row.category, category);
    row.enabled = enabled ? 1 : 0;
    row.ticked = 0;
    return row;
}

/** Writes a table row by row; submenu titles carry the category in force. */
class TableBuilder
{
public:
    explicit TableBuilder (const char* categoryToUse) : category (categoryToUse) {}

    // The row takes the category in force at this call. Returning the builder lets rows be chained
    // in the order they appear in the menu.
    TableBuilder& item (int id, const juce::String& name, const char* description = "", bool enabled = true)
    {
        rows.push_back (makeRow (id, name.toRawUTF8(), description, category.toRawUTF8(), enabled));
        return *this;
    }

    // Separator and end rows carry no texts, not even a category; their special id alone marks
    // them.
    TableBuilder& separator()
    {
        rows.push_back (makeRow (menuSeparatorId, "", "", "", false));
        return *this;
    }

    // Opens a level that lasts until the matching endSubmenu(). No depth is written into the rows,
    // so their order is all that shows the nesting.
    TableBuilder& submenu (const juce::String& title)
    {
        rows.push_back (makeRow (menuSubmenuStartId, title.toRawUTF8(), "", category.toRawUTF8(), false));
        return *this;
    }

    TableBuilder& endSubmenu()
    {
        rows.push_back (makeRow (menuSubmenuEndId, "", "", "", false));
        return *this;
    }

    // Applies from the next row on; rows already written hold their own copy of the old category.
    TableBuilder& withCategory (const char* newCategory)
    {
        category = newCategory;
        return *this;
    }

    // Call it once, as the last step: it appends the end marker and moves the rows out of the
    // builder. The std::move is needed because rows is a member, which a plain return would copy.
    std::vector<MenuTableEntry> finish()
    {
        rows.push_back (makeRow (menuTableEndId, "", "", "", false));
        return std::move (rows);
    }

private:
    std::vector<MenuTableEntry> rows;
    juce::String category;
};

// Indexed by channel number 0-5, the same numbering that the id arithmetic for selecting and
// copying channels uses.
const char* const channelNames[] = { "Channel A", "Channel B", "Channel C", "Channel D", "Channel E", "Channel F" };
// A copy's id is 2414 + 6 * source + position, where position counts the other five channels in
// order. Positions run 0-4, so the sixth id of each source's run stays unused.
constexpr int firstChannelCopyId = 2414, channelCopyStride = 6;

/** The "Move" submenu of the Block menu and the grid's block menu. */
void addMoveSubmenu (TableBuilder& table)
{
    table.submenu ("Move")
        .item (1210, "Move Entire Row Up")
        .item (1211, "Move Entire Row Down")
        .separator()
        .item (1212, "Move Entire Column Left")
        .item (1213, "Move Entire Column Right")
        .endSubmenu();
}

// The ids run with the channel index: Channel D, index 3, gets 2411.
void addChannelSubmenu (TableBuilder& table)
{
    table.submenu ("Channel");

    for (int channel = 0; channel < 6; ++channel)
        table.item (2408 + channel, channelNames[channel]);

    table.separator().item (1207, "Next Channel").endSubmenu();
}

/** The "All Scenes" submenu with the channels A to the given last one. */
void addAllScenesSubmenu (TableBuilder& table, int channelCount)
{
    table.submenu ("All Scenes").item (1214, "Bypass").item (1215, "Engage").separator();

    // Letter and id advance together: index 2 gives "Set to C" with id 2492.
    for (int channel = 0; channel < channelCount; ++channel)
        table.item (2490 + channel, juce::String ("Set to ") + juce::String::charToString ((juce::juce_wchar) ('A' + channel)));

    table.endSubmenu();
}

/** The "Copy Channel X to" submenus of the first channelCount sources, each listing the other
    channels among them. */
void addChannelCopySubmenus (TableBuilder& table, int channelCount)
{
    for (int source = 0; source < channelCount; ++source)
    {
        table.submenu (juce::String ("Copy ") + channelNames[source] + " to");
        int position = 0;

        for (int destination = 0; destination < 6; ++destination)
        {
            // The source is skipped before position advances, so it uses up no id. Every
            // destination after it therefore sits one position lower than its channel number.
            if (destination == source)
                continue;

            // C to E: A and B take positions 0 and 1, C is skipped, D takes 2 and E takes 3, so
            // the id is 2414 + 12 + 3 = 2429. With four channels E and F are left out; they come
            // last, so the ids of the listed copies are the same as in the six-channel table.
            if (destination < channelCount)
                table.item (firstChannelCopyId + channelCopyStride * source + position, channelNames[destination]);

            ++position;
        }

        table.endSubmenu();
    }
}

// Rows common to the preset and cab browser tables, which differ here only in the bank submenu's
// title. The table is left unfinished and without a closing separator, so a caller can append more
// rows.
void addBrowserRows (TableBuilder& table, const char* bankTitle)
{
    table.item (2200, "Show / Hide")
        .separator()
        .item (2201, "Open Directory...")
        .submenu (bankTitle)
        .item (2202, "Open...")
        .item (2203, "Save As...")
        .endSubmenu()
        .item (2224, "Show in folder")
        .separator()
        .item (2211, "Show only Favorites")
        .submenu ("Favorites")
        .item (2207, "Mark selected as Favorite(s)")
        .item (2208, "Unmark selected as Favorite(s)")
        .item (2209, "Toggle Mark/Unmark Favorites")
        .item (2210, "Clear Favorites")
        .endSubmenu()
        .separator()
        .submenu ("Select")
        .item (2204, "All")
        .item (2205, "None")
        .item (2206, "Inverse")
        .endSubmenu()
        .item (2216, "Clear all entries")
        .item (2215, "Clear selected entries")
        .separator()
        .item (2221, "Sort alphabetically")
        .item (2222, "Sort in order added")
        .item (2230, "Sort by date")
        .item (2231, "Sort by file name")
        .separator()
        .item (2212, "Auto-Audition");
}

// Stops right after Export, with no separator, because the two callers go on differently: one adds
// another item to the same group, the other starts a new group.
void addManagerRowsUpToExport (TableBuilder& table)
{
    table.item (2105, "Cut")
        .item (2103, "Copy")
        .item (2104, "Paste")
        .separator()
        .item (2102, "Clear")
        .item (2101, "Rename")
        .item (2541, "Alphabetize selected")
        .separator()
        .item (2107, "Import...")
        .item (2108, "Export...");
}

void addPerformSubmenu (TableBuilder& table, const char* title, int firstId)
{
    table.submenu (title);

    for (int slot = 0; slot < 10; ++slot)
    {
        // The separator falls between the five "Top" and the five "Bottom" slots and takes no id,
        // so the ids stay consecutive across it.
        if (slot == 5)
            table.separator();

        // The letter restarts at A after five slots: slot 7 gives "Bottom C", with id 2523 when
        // firstId is 2516.
        const auto letter = juce::String::charToString ((juce::juce_wchar) ('A' + slot % 5));
        table.item (firstId + slot, (slot < 5 ? "Top " : "Bottom ") + letter);
    }

    table.endSubmenu();
}

//==============================================================================
std::vector<MenuTableEntry> makePresetCommands()
{
    TableBuilder table ("Preset");
    // The order of the calls is the order of the menu, and the ids need not follow it. Moving a
    // row changes the menu only; changing its id makes it another command.
    table.item (1105, "Revert Preset")
        .item (1100, "Clear Preset")
        .separator()
        .item (1118, "Save Preset")
        .item (1119, "Save a Copy...", "", false)
        .item (1000, "Save Snapshot", "Exports the current preset to the Snapshots folder set in the Workspace Preferences")
        .item (1102, "Save All Blocks to Library")
        .separator()
        .item (1001, "Import Preset...", "Import Preset")
        .item (1002, "Export Preset...", "Export Preset")
        .item (1005, "Export Preset+Cab Bundle...")
        .separator()
        .item (1003, "New from Template...")
        .item (1004, "Save as Template...");
    return table.finish();
}

std::vector<MenuTableEntry> makeBlockCommands()
{
    TableBuilder table ("Block");
    table.item (2542, "Undo")
        .item (2543, "Redo")
        .separator()
        .item (1200, "Cut")
        .item (1201, "Copy")
        .item (1202, "Paste")
        .separator()
        .item (1203, "Delete")
        .item (1208, "Reset Current Channel")
        .item (1205, "Disconnect All");
    // The submenu helpers close what they open, so the rows after them are back at the top level.
    addMoveSubmenu (table);
    table.separator().item (1206, "Bypass/Engage");
    addChannelSubmenu (table);
    table.separator();
    addAllScenesSubmenu (table, 6);
    return table.finish();
}

std::vector<MenuTableEntry> makeToolsCommands()
{
    TableBuilder table ("Tools");
    // The endSubmenu() after the cab lists must stay ahead of the last separator, or the Sysex
    // item would fall inside "Export As Text".
    table.item (1300, "Vandrel-Bot...")
        .separator()
        .item (1302, "Manage Presets")
        .item (1303, "Manage Cabs")
        .separator()
        .item (1301, "Tuner", "Show Tuner")
        .item (2515, "Preset Leveling", "Show Leveling Panel")
        .separator()
        .item (2403, "Setup")
        .item (2404, "Controllers")
        .item (2405, "Quick Build", "Use Quick Build to drag and drop available blocks to create presets.")
        .item (2407, "Scene Manager")
        .item (2512, "Block Information", "Shows the channel and instance number for each block in the preset.")
        .item (2514, "Performance Controls")
        .item (2406, "KW Edit")
        .item (2513, "KW Per-Preset")
        .item (2547, "KW Sets/Songs")
        .separator()
        .item (1310, "Zib-Change")
        .separator()
        .item (1312, "Show Available Devices...")
        .separator()
        .submenu ("Export As Text")
        .item (1304, "Preset List...")
        .item (1314, "Preset and Scenes List...")
        .item (1306, "Factory Cabs List...")
        .item (1305, "User Cabs List...")
        .endSubmenu()
        .separator()
        .item (1316, "Get Sysex File Information...");
    return table.finish();
}

std::vector<MenuTableEntry> makeSettingsCommands()
{
    TableBuilder table ("Settings");
    table.item (1400, "Preferences...")
        .item (1404, "Pause Communications")
        .separator()
        .item (1405, "Refresh After New Firmware")
        .separator()
        .submenu ("View")
        .item (1401, "Full Screen")
        .item (1402, "Normal Size")
        .endSubmenu();
    return table.finish();
}

std::vector<MenuTableEntry> makeHelpCommands()
{
    TableBuilder table ("Help");
    table.item (2300, "Check for Editor Updates...")
        .separator()
        .item (2303, "Check for Firmware Updates...")
        .separator()
        .item (2302, "View Release Notes...")
        .item (2301, "About...", "About")
        .separator()
        .submenu ("View Log")
        .item (2548, "Block Library Log...")
        .item (2549, "Preset Translation Log...")
        .endSubmenu();
    return table.finish();
}

std::vector<MenuTableEntry> makeSceneCommands()
{
    TableBuilder table ("Scene");

    // The scene loops count from 0 while the labels count from 1: scene 3 is 1112 here, "Copy
    // current scene to Scene 4" is 2483 and "Swap current scene with Scene 4" is 1606.
    for (int scene = 0; scene < 8; ++scene)
        table.item (1109 + scene, {});

    table.separator().item (1611, "Bypass All Blocks").separator().submenu ("Copy");

    for (int scene = 0; scene < 8; ++scene)
        table.item (2480 + scene, "Copy current scene to Scene " + juce::String (scene + 1));

    table.separator().item (2488, "Copy current scene to ALL").item (2489, "Copy current scene to END").endSubmenu();
    table.submenu ("Swap");

    for (int scene = 0; scene < 8; ++scene)
        table.item (1603 + scene, "Swap current scene with Scene " + juce::String (scene + 1));

    table.endSubmenu();
    return table.finish();
}

std::vector<MenuTableEntry> makeChannelCommands()
{
    TableBuilder table ("Channel");
    table.item (2509, "Copy Current Channel to Clipboard")
        .item (2510, "Paste Clipboard to Current Channel")
        .separator();
    addChannelCopySubmenus (table, 6);
    table.separator().item (2511, "Copy Current Channel to All Channels").separator();
    // The rows from here on also stand in the Block table, so they get that table's category; the
    // copy rows above keep "Channel".
    table.withCategory ("Block");
    addAllScenesSubmenu (table, 6);
    table.item (1208, "Reset Current Channel");
    return table.finish();
}

std::vector<MenuTableEntry> makeBlocksLibraryCommands()
{
    TableBuilder table ("Blocks Library");
    table.item (1700, "Save")
        .item (1701, "Save As...")
        .item (1702, "Rename")
        .item (1703, "Delete")
        .separator()
        .item (1705, "Refresh Library")
        .separator()
        .item (1704, "Show Folder");
    return table.finish();
}

std::vector<MenuTableEntry> makeSnapshotsCommands()
{
    TableBuilder table ("Snapshots");
    table.item (1900, "Show Folder").separator().item (1901, "Clear Snapshot List");
    return table.finish();
}

std::vector<MenuTableEntry> makePresetBrowserCommands()
{
    TableBuilder table ("Browser");
    addBrowserRows (table, "Bank");
    return table.finish();
}

std::vector<MenuTableEntry> makeCabBrowserCommands()
{
    TableBuilder table ("Browser");
    addBrowserRows (table, "Cab Bank");
    table.submenu ("Audition to");

    // The sixteen pads use two runs of ids, because 2221 already belongs to "Sort alphabetically".
    // Pads 0-3 give 2217-2220; pad 4 starts again at 2497 and pad 15 ends at 2508. scratchpadOf()
    // reverses this.
    for (int pad = 0; pad < 16; ++pad)
        table.item (pad < 4 ? 2217 + pad : 2497 + pad - 4, "Scratchpad " + juce::String (pad + 1));

    table.endSubmenu()
        .separator()
        .submenu ("IR Processing Mode")
        .item (2225, "None")
        .item (2226, "Auto Trim")
        .item (2227, "Min Phase")
        .endSubmenu()
        .submenu ("IR Output Format")
        .item (2228, "Normal")
        .item (2229, "Finedex")
        .endSubmenu()
        .submenu ("WAV Import Format")
        .item (2232, "Left Only")
        .item (2233, "Right Only")
        .item (2234, "Both Left and Right")
        .endSubmenu();
    return table.finish();
}

std::vector<MenuTableEntry> makePerformCommands()
{
    TableBuilder table ("Perform");
    // The two runs of ten meet without a gap, 2516-2525 and 2526-2535, so an eleventh slot in the
    // first would take an id of the second.
    addPerformSubmenu (table, "Add Performance Controls: Per-Preset", 2516);
    addPerformSubmenu (table, "Add Performance Controls: Global", 2526);
    return table.finish();
}

std::vector<MenuTableEntry> makeControlBarSaveMenu()
{
    TableBuilder table ("Preset");
    // Both ids are also in the Preset table; 1119 has another label here, but it is the same
    // command.
    table.item (1119, "Save to New Preset Number...", "", false).item (1102, "Save All Blocks to Library");
    return table.finish();
}

std::vector<MenuTableEntry> makeEditorChannelMenu()
{
    TableBuilder table ("Channel");

    // Only channels A to D are offered here, in the copy submenus and in "All Scenes" too, with
    // the same ids as in the six-channel tables.
    for (int channel = 0; channel < 4; ++channel)
        table.item (2408 + channel, {});

    table.separator()
        .item (2509, "Copy Current Channel to Clipboard")
        .item (2510, "Paste Clipboard to Current Channel")
        .separator();
    addChannelCopySubmenus (table, 4);
    table.separator().item (2511, "Copy Current Channel to All Channels").separator();
    addAllScenesSubmenu (table, 4);
    table.item (1208, "Reset Current Channel");
    return table.finish();
}

std::vector<MenuTableEntry> makeGridBlockMenu()
{
    TableBuilder table ("Settings");
    // These are the Block menu's ids with labels such as "Cut Block", so an item here stands for
    // the same command as its row there.
    table.submenu ("Edit")
        .item (1200, "Cut Block")
        .item (1201, "Copy Block")
        .item (1202, "Paste Block")
        .separator()
        .item (1203, "Delete Block")
        .item (1208, "Reset Current Channel")
        .separator()
        .item (1205, "Disconnect All")
        .endSubmenu();
    addMoveSubmenu (table);
    table.separator().item (1206, "Bypass/Engage");
    addChannelSubmenu (table);
    return table.finish();
}

std::vector<MenuTableEntry> makeLibraryMenu()
{
    TableBuilder table ("Block");
    table.item (1700, "Save...")
        .item (1701, "Save As...")
        .separator()
        .item (1702, "Rename")
        .item (1703, "Delete")
        .separator()
        .item (1705, "Refresh Library")
        .separator();
    return table.finish();
}

std::vector<MenuTableEntry> makeBrowserContextMenu()
{
    TableBuilder table ("Browser");
    table.item (2207, "Mark selected as Favorite(s)")
        .item (2208, "Unmark selected as Favorite(s)")
        .item (2209, "Toggle Mark/Unmark Favorites")
        .separator()
        .item (2213, "Audition")
        .separator()
        .item (2215, "Clear selected entries")
        .separator()
        .item (2224, "Show in folder");
    return table.finish();
}

std::vector<MenuTableEntry> makePresetManagerMenu()
{
    TableBuilder table ("Zib-Manage");
    addManagerRowsUpToExport (table);
    table.item (2538, "Audition to Scratchpad")
        .separator()
        .item (2100, "Select All")
        .separator()
        .item (2109, "Revert Selected to Saved", "", false);
    return table.finish();
}

std::vector<MenuTableEntry> makeCabManagerMenu()
{
    TableBuilder table ("Zib-Manage");
    addManagerRowsUpToExport (table);
    // The separator ends the Import and Export group, which the shared rows leave open.
    table.separator()
        .item (2106, "Load")
        .separator()
        .item (2540, "Save All Blocks to Library")
        .separator()
        .item (2100, "Select All")
        .separator()
        .item (2109, "Revert Selected to Saved", "", false)
        .separator()
        .item (2539, "Reset Amp Blocks", "", false);
    return table.finish();
}

//==============================================================================
constexpr int shift = shortcutShift, ctrl = shortcutCtrl, alt = shortcutAlt;

std::vector<ShortcutEntry> makePrimaryShortcuts()
{
    // Each row is command id, key code and modifiers, with 0 for a plain key. This first part has
    // no end row, because more rows follow below.
    std::vector<ShortcutEntry> keys {
        { 1000, 'S', ctrl | shift | alt },
        { 1001, 'I', ctrl | shift | alt },
        { 1006, 'A', ctrl | shift | alt },
        { 1002, 'X', ctrl | shift | alt },
        { 1003, 'N', ctrl },
        { 1004, 'T', ctrl | shift },
        { 1100, juce::KeyPress::deleteKey, ctrl | shift },
        { 1101, 'I', ctrl | shift },
        { 1104, juce::KeyPress::F5Key, 0 },
        { 1105, juce::KeyPress::F12Key, ctrl | shift },
        { 1108, juce::KeyPress::F2Key, 0 },
        { 1118, 'S', ctrl },
        { 1119, 'S', ctrl | shift },
    };

    // The digit keys follow the scene index: scene 3 gives Ctrl+4 for command 1112.
    for (int scene = 0; scene < 8; ++scene)
        keys.push_back ({ 1109 + scene, '1' + scene, ctrl });

    // This part closes with the row of id 0, so new rows must go above it; a reader that stops
    // there would miss later ones. A key may serve two commands: the plain space bar is on 1206
    // and 2209, Ctrl+B on 1700 and 2200.
    keys.insert (keys.end(), {
        { 1117, 'P', 0 },
        { 1122, 'G', ctrl },
        { 1123, juce::KeyPress::pageUpKey, ctrl },
        { 1124, juce::KeyPress::pageDownKey, ctrl },
        { 1218, juce::KeyPress::pageDownKey, 0 },
        { 1219, juce::KeyPress::pageUpKey, 0 },
        { 1200, 'X', ctrl },
        { 1201, 'C', ctrl },
        { 1202, 'V', ctrl },
        { 1203, juce::KeyPress::deleteKey, 0 },
        { 1208, 'I', ctrl },
        { 1205, 'D', ctrl },
        { 1206, juce::KeyPress::spaceKey, 0 },
        { 1215, juce::KeyPress::spaceKey, shift },
        { 1214, juce::KeyPress::spaceKey, ctrl | shift },
        { 1207, 'X', 0 },
        { 1700, 'B', ctrl },
        { 1301, 'T', ctrl },
        { 1302, 'M', ctrl },
        { 1312, 'K', ctrl },
        { 1400, 'P', ctrl },
        { 1402, 'W', shift },
        { 1401, 'W', ctrl | shift },
        { 1404, juce::KeyPress::F8Key, 0 },
        { 1500, 'G', ctrl | shift },
        { 2209, juce::KeyPress::spaceKey, 0 },
        { 2207, 'F', 0 },
        { 2208, 'U', 0 },
        { 2200, 'B', ctrl },
        { 0, 0, 0 },
    });

    return keys;
}

std::vector<ShortcutEntry> makeSecondaryShortcuts()
{
    // No command here also has a row in the primary table, so at present the order of the two
    // tables decides no command's key. A row added to both would take the primary one.
    return {
        { 2408, 'A', 0 },
        { 2409, 'B', 0 },
        { 2410, 'C', 0 },
        { 2411, 'D', 0 },
        { 2412, 'E', 0 },
        { 2413, 'F', 0 },
        { 1209, 'U', ctrl },
        { 2515, 'L', ctrl },
        { 1303, 'M', ctrl | shift },
        { 2405, 'Q', 0 },
        { 2542, 'Z', ctrl },
        { 2543, 'Y', ctrl },
        { 2512, juce::KeyPress::F1Key, 0 },
        { 2401, juce::KeyPress::F2Key, ctrl },
        { 1300, juce::KeyPress::F10Key, 0 },
        { 0, 0, 0 },
    };
}

} // namespace

// Each table is built on first use and kept for the rest of the run.
#define KR5_COMMAND_TABLE(Type, name, maker) \
    const Type* name()                       \
    {                                        \
        static const auto rows = maker();    \
        return rows.data();                  \
    }

// The accessors return a pointer into a const static vector, which is never resized, so the
// pointer stays valid and is the same at every call. C++ makes the first initialisation of such a
// static thread-safe.
KR5_COMMAND_TABLE (MenuTableEntry, presetCommands, makePresetCommands)
KR5_COMMAND_TABLE (MenuTableEntry, blockCommands, makeBlockCommands)
KR5_COMMAND_TABLE (MenuTableEntry, toolsCommands, makeToolsCommands)
KR5_COMMAND_TABLE (MenuTableEntry, settingsCommands, makeSettingsCommands)
KR5_COMMAND_TABLE (MenuTableEntry, helpCommands, makeHelpCommands)
KR5_COMMAND_TABLE (MenuTableEntry, sceneCommands, makeSceneCommands)
KR5_COMMAND_TABLE (MenuTableEntry, channelCommands, makeChannelCommands)
KR5_COMMAND_TABLE (MenuTableEntry, blocksLibraryCommands, makeBlocksLibraryCommands)
KR5_COMMAND_TABLE (MenuTableEntry, snapshotsCommands, makeSnapshotsCommands)
KR5_COMMAND_TABLE (MenuTableEntry, presetBrowserCommands, makePresetBrowserCommands)
KR5_COMMAND_TABLE (MenuTableEntry, cabBrowserCommands, makeCabBrowserCommands)
KR5_COMMAND_TABLE (MenuTableEntry, performCommands, makePerformCommands)
KR5_COMMAND_TABLE (MenuTableEntry, controlBarSaveMenu, makeControlBarSaveMenu)
KR5_COMMAND_TABLE (MenuTableEntry, editorChannelMenu, makeEditorChannelMenu)
KR5_COMMAND_TABLE (MenuTableEntry, gridBlockMenu, makeGridBlockMenu)
KR5_COMMAND_TABLE (MenuTableEntry, libraryMenu, makeLibraryMenu)
KR5_COMMAND_TABLE (MenuTableEntry, browserContextMenu, makeBrowserContextMenu)
KR5_COMMAND_TABLE (MenuTableEntry, presetManagerMenu, makePresetManagerMenu)
KR5_COMMAND_TABLE (MenuTableEntry, cabManagerMenu, makeCabManagerMenu)
KR5_COMMAND_TABLE (ShortcutEntry, primaryShortcuts, makePrimaryShortcuts)
KR5_COMMAND_TABLE (ShortcutEntry, secondaryShortcuts, makeSecondaryShortcuts)

#undef KR5_COMMAND_TABLE

const MenuBarName menuBarNames[6] = { { 0, "Preset" }, { 1, "Block" }, { 2, "Tools" },
                                      { 3, "Settings" }, { 4, "Help" }, { -1, "" } };

// The first call builds whichever of the twelve tables do not exist yet.
juce::Array<const MenuTableEntry*> getRegisteredTables()
{
    return { presetCommands(),     blockCommands(),         toolsCommands(),      settingsCommands(),
             helpCommands(),       sceneCommands(),         channelCommands(),    blocksLibraryCommands(),
             snapshotsCommands(),  presetBrowserCommands(), cabBrowserCommands(), performCommands() };
}

// Apart from 1109-1116, which the scene table lists as well, these ids have no row in the
// registered tables. A command without such a row has to be added here to be registered.
juce::Array<int> getSingleCommandIds()
{
    return { 2000, 2001, 2004, 2002, 2003, 1315, 1108, 2401, 2402, 1122, 1123, 1124, 1218, 1219, 1117,
             1500, 1109, 1110, 1111, 1112, 1113, 1114, 1115, 1116, 1209, 1406, 1407, 1408, 2537, 2550 };
}

// The reverse of the numbering in addChannelCopySubmenus(). When it returns false, source and
// destination are left untouched, so the caller must check the result before using them.
bool getChannelCopyChannels (int commandId, int& source, int& destination) noexcept
{
    if (commandId < firstChannelCopyId || commandId > lastChannelCopy)
        return false;

    const auto offset = commandId - firstChannelCopyId;
    const auto position = offset % channelCopyStride;

    // Position 5 is the unused id at the end of a source's run: 2419 has offset 5 and is refused.
    if (position > 4)
        return false;

    source = offset / channelCopyStride;
    // Puts back the step lost by skipping the source. For 2429 the offset is 15, so source is 2
    // and position 3; 3 is not below 2, so the destination is 4, copying C to E.
    destination = position < source ? position : position + 1;
    return true;
}

int scratchpadOf (int commandId) noexcept
{
    if (commandId >= firstScratchpad && commandId <= lastLowScratchpad)
        return commandId - firstScratchpad;

    // The second run continues the count of the first: 2497 gives 0 + 2220 - 2217 + 1 = 4, and
    // 2508 gives 15.
    if (commandId >= firstHighScratchpad && commandId <= lastHighScratchpad)
        return commandId - firstHighScratchpad + lastLowScratchpad - firstScratchpad + 1;

    return -1;
}

// Ids outside the copy run return true whatever the channel count, so this can be asked about any
// command.
bool channelCopyAllowed (int commandId, int channelCount) noexcept
{
    if (commandId < firstChannelCopyId || commandId > lastChannelCopy)
        return true;

    const auto offset = commandId - firstChannelCopyId;
    const auto source = offset / channelCopyStride;
    const auto position = offset % channelCopyStride;
    const auto destination = position < source ? position : position + 1;
    // Indices start at 0, so a channel needs a count of at least its index plus one. With four
    // channels 2429, C to E, is refused because E needs five. An unused id such as 2419 works out
    // to destination 6 and is refused for up to six channels.
    return channelCount >= source + 1 && channelCount >= destination + 1;
}
} // namespace CommandTables
