/*
 * Checks the search, the collection and the ID packing for menu tables on a small table in memory.
 * The table functions get a bare row pointer without a length, so the end row is what stops their
 * scan, and a null pointer has to give false. Packing is tested as a round trip: packCommandId
 * joins a command and an argument in one int, and unpackCommandId splits it again.
 */
#include "menus/MenuTableEntry.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Command 1000 stands here twice so that a search shows which row it takes, and 2000 stands behind
// the end row, where neither a search nor a collection may reach it.
const MenuTableEntry presetTable[] = {
    { 1105, "Revert Preset", "", "Preset", 1, 0 },
    { menuSeparatorId, "", "", "", 0, 0 },
    { 1000, "Save Snapshot", "Exports the current preset", "Preset", 1, 0 },
    { menuSubmenuStartId, "View", "", "Preset", 0, 0 },
    { 1401, "Full Screen", "", "Settings", 1, 0 },
    { 1000, "Second row of 1000", "", "Other", 1, 0 },
    { menuSubmenuEndId, "", "", "", 0, 0 },
    { menuTableEndId, "", "", "", 0, 0 },
    { 2000, "Past the end", "", "Preset", 1, 0 },
};
} // namespace

TEST (MenuTableEntry, FindsTheFirstRowOfACommandBeforeTheEnd)
{
    juce::String name = "n", description = "d", category = "c";

    EXPECT_TRUE (findMenuTableEntry (presetTable, 1000, name, description, category));
    EXPECT_EQ (name, "Save Snapshot");
    EXPECT_EQ (description, "Exports the current preset");
    EXPECT_EQ (category, "Preset");

    EXPECT_TRUE (findMenuTableEntry (presetTable, 1401, name, description, category)) << "inside a submenu";
    EXPECT_EQ (name, "Full Screen");
    EXPECT_EQ (description, "") << "an empty text is copied too";

    // 1234 is in no row, while 2000 has a row behind the end; both must fail alike.
    for (auto missing : { 1234, 2000 })
    {
        name = "n", description = "d", category = "c";
        EXPECT_FALSE (findMenuTableEntry (presetTable, missing, name, description, category)) << missing;
        EXPECT_EQ (name + description + category, "ndc") << "the outputs stay untouched";
    }

    EXPECT_FALSE (findMenuTableEntry (nullptr, 1000, name, description, category));
}

TEST (MenuTableEntry, CollectsOnlyOrdinaryCommandsInTableOrder)
{
    juce::Array<int> ids { 7 };
    EXPECT_TRUE (collectMenuTableCommands (presetTable, ids));
    EXPECT_EQ (ids, juce::Array<int> ({ 7, 1105, 1000, 1401, 1000 })) << "appended; nothing past the end row";

    const MenuTableEntry onlyTheEnd[] = { { menuTableEndId, "", "", "", 0, 0 } };
    juce::Array<int> none;
    EXPECT_TRUE (collectMenuTableCommands (onlyTheEnd, none));
    EXPECT_TRUE (none.isEmpty());

    EXPECT_FALSE (collectMenuTableCommands (nullptr, none));
}

TEST (MenuTableEntry, StructureIdsAreNeverCommands)
{
    for (auto id : { menuSeparatorId, menuTableEndId, menuSubmenuStartId, menuSubmenuEndId })
        EXPECT_TRUE (isMenuStructureId (id)) << id;

    for (auto id : { 0, 1000, 2550, 0x7FFFFFFB })
        EXPECT_FALSE (isMenuStructureId (id)) << id;
}

TEST (MenuTableEntry, TextsThatFillTheirFieldsEndAtTheFieldsEnd)
{
    // Filling the whole field leaves no terminating zero, so the getters have to stop at the
    // field's size. One that looked for a zero would read on into the bytes behind it.
    MenuTableEntry row {};
    std::memset (row.name, 'A', sizeof (row.name));
    std::memset (row.description, 'B', sizeof (row.description));
    std::memset (row.category, 'C', sizeof (row.category));

    EXPECT_EQ (row.getName(), juce::String::repeatedString ("A", 64));
    EXPECT_EQ (row.getDescription(), juce::String::repeatedString ("B", 256));
    EXPECT_EQ (row.getCategory(), juce::String::repeatedString ("C", 64));
}

TEST (MenuTableEntry, PacksAnArgumentIntoTheHighHalf)
{
    struct Case
    {
        int commandId, argument, packed;
    };

    // 2000 with argument 3 is 3 * 65536 + 2000 = 198608. The ID 0x12345 loses its upper bits, and
    // argument 1 puts the same value back. Argument 0xFFFF makes the packed int negative, yet it
    // must unpack as 65535 and not as -1.
    for (auto [commandId, argument, packed] : { Case { 2000, 3, 198608 }, Case { 2545, 0, 2545 },
                                                Case { 0x12345, 1, 0x12345 }, Case { 2002, 0xFFFF, (int) 0xFFFF07D2u } })
    {
        EXPECT_EQ (packCommandId (commandId, argument), packed) << commandId << ", " << argument;

        int unpackedId = -1, unpackedArgument = -1;
        unpackCommandId (packed, unpackedId, unpackedArgument);
        // The low 16 bits of the ID are all that survive packing: 0x12345 comes back as 0x2345.
        EXPECT_EQ (unpackedId, commandId & 0xFFFF);
        EXPECT_EQ (unpackedArgument, argument);
    }
}
