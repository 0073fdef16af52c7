/*
 * Checks how colours are tied to names in separate lists, and how that store survives being
 * written to a binary block and read back. The tests build their own stores and feed the reader a
 * block made by hand, one written by another store, or a damaged copy of a shared example. Damage
 * alone trips the check bytes, so a test that wants to reach the parsing behind them must
 * recompute them after its edit, the inner one before the outer.
 */
#include "settings/ColourAssignments.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock bytes (std::initializer_list<int> values)
{
    juce::MemoryBlock block;

    for (auto v : values)
    {
        // append() copies from an address, so the narrowed value needs a variable of its own;
        // passing the int would depend on the machine's byte order.
        const auto byte = (juce::uint8) v;
        block.append (&byte, 1);
    }

    return block;
}

juce::MemoryBlock written (const ColourAssignments& store)
{
    juce::MemoryBlock block;
    store.writeData (block);
    return block;
}

// Little-endian layout, 35 bytes: version 1 in two bytes, one list, list length 0x18 = 24, then
// the list block with kind 0, one group, colour 2, one name, name length 3 and "abc". The block
// ends in its own check byte 0x61, and 0x18 closes the file.
const auto exampleFile =
    bytes ({ 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
             0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63, 0x61, 0x18 });

/** Sets the file's final check byte to match the bytes before it. */
void fixCheckByte (juce::MemoryBlock& block)
{
    // The block must hold at least one byte, since size - 1 would wrap round on an empty one. The
    // last byte is left out of its own sum.
    const auto size = block.getSize();
    block[size - 1] = (char) ColourAssignments::checkByte (block.getData(), size - 1);
}
} // namespace

TEST (ColourAssignments, AssignsFindsAndRemovesColours)
{
    ColourAssignments store;
    store.assign (0, "abc", 2);
    EXPECT_EQ (store.find (0, "abc"), 2u);
    EXPECT_EQ (store.find (0, "ABC"), 0u);
    EXPECT_EQ (store.find (11, "abc"), 0u);

    // Colour 0 means no colour: assigning it takes the name out, and find() gives the same 0 for a
    // name it doesn't know.
    store.assign (0, "abc", 0);
    EXPECT_EQ (store.find (0, "abc"), 0u);

    ASSERT_EQ (store.getLists().size(), 1);
    ASSERT_EQ (store.getLists()[0]->groups.size(), 1);
    EXPECT_TRUE (store.getLists()[0]->groups[0]->names.isEmpty());

    // the empty group is still written, with no names
    const auto block = written (store);
    // Version 2, list count 4, list length 4, list block 17 and file check 1 make 28 bytes. The 17
    // are kind, group count, colour and name count at 4 bytes each, plus the block's check byte.
    EXPECT_EQ (block.getSize(), 2u + 4u + 4u + 17u + 1u);
}

TEST (ColourAssignments, IgnoresEmptyNamesAndEmptyCabSlots)
{
    ColourAssignments store;
    store.assign (11, "EMPTY", 5);
    store.assign (3, "", 5);
    EXPECT_TRUE (store.getLists().isEmpty());

    // The same word is an ordinary name in list 0; it is only refused in list 11.
    store.assign (0, "EMPTY", 5);
    EXPECT_EQ (store.find (0, "EMPTY"), 5u);
}

TEST (ColourAssignments, MovesANameToItsNewColour)
{
    ColourAssignments store;
    store.assign (0, "abc", 2);
    store.assign (0, "def", 5);
    store.assign (0, "abc", 5);

    EXPECT_EQ (store.find (0, "abc"), 5u);
    auto& groups = store.getLists()[0]->groups;
    ASSERT_EQ (groups.size(), 2);
    // The group for colour 2 keeps its place after losing its only name, and "abc" joins the end
    // of the colour 5 group.
    EXPECT_TRUE (groups[0]->names.isEmpty());
    EXPECT_EQ (groups[1]->names, juce::StringArray ({ "def", "abc" }));
}

TEST (ColourAssignments, WritesAndReadsTheExampleFile)
{
    ColourAssignments store;
    store.assign (0, "abc", 2);
    EXPECT_EQ (written (store), exampleFile);

    ColourAssignments read;
    // An entry that isn't in the file shows that a read replaces the old contents instead of
    // merging with them.
    read.assign (7, "stale", 9);
    ASSERT_TRUE (read.readData (exampleFile));
    EXPECT_EQ (read.getVersion(), 1);
    EXPECT_EQ (read.find (0, "abc"), 2u);
    EXPECT_EQ (read.find (7, "stale"), 0u);
    EXPECT_EQ (written (read), exampleFile);
}

TEST (ColourAssignments, RoundTripsSeveralLists)
{
    ColourAssignments store;
    store.assign (0, "Clean", 0xff00ff00);
    store.assign (0, "Lead", 0xffff0000);
    // Shares its colour with "Clean" although "Lead" came between, so one group has to carry two
    // names through the round trip.
    store.assign (0, "Crunch", 0xff00ff00);
    store.assign (11, "4x12 Recto", 0x80123456);

    ColourAssignments read;
    ASSERT_TRUE (read.readData (written (store)));
    EXPECT_EQ (read.find (0, "Crunch"), 0xff00ff00);
    EXPECT_EQ (read.find (0, "Lead"), 0xffff0000);
    EXPECT_EQ (read.find (11, "4x12 Recto"), 0x80123456);
    EXPECT_EQ (written (read), written (store));
}

TEST (ColourAssignments, AOneByteZeroFileIsAValidEmptyStore)
{
    ColourAssignments store;
    EXPECT_TRUE (store.readData (bytes ({ 0x00 })));
    EXPECT_TRUE (store.getLists().isEmpty());
    // The single byte holds no version field, yet the store still reports version 1.
    EXPECT_EQ (store.getVersion(), 1);

    EXPECT_FALSE (store.readData (juce::MemoryBlock()));
    EXPECT_FALSE (store.readData (bytes ({ 0x05 })));
}

TEST (ColourAssignments, AnyChangedByteFailsTheReadAndLeavesTheStoreEmpty)
{
    for (size_t i = 0; i < exampleFile.getSize(); ++i)
    {
        // Each flip changes a single bit, and the loop covers the check bytes themselves as well
        // as the data.
        for (int flip : { 0x01, 0x40 })
        {
            auto damaged = exampleFile;
            damaged[i] = (char) (damaged[i] ^ flip);

            ColourAssignments store;
            EXPECT_FALSE (store.readData (damaged)) << "byte " << i;
            EXPECT_TRUE (store.getLists().isEmpty()) << "byte " << i;
        }
    }
}

TEST (ColourAssignments, ADamagedListBlockKeepsTheListsBeforeIt)
{
    ColourAssignments store;
    store.assign (0, "abc", 2);
    store.assign (11, "def", 3);
    auto file = written (store);

    // damage the last name's byte in the second list block, then mend the file's own check
    file[file.getSize() - 3] = 'x';
    // The name's last byte sits before the block check and the file check, hence size - 3. With
    // only the file check mended, the reader gets as far as the second block and fails on that
    // block's own check.
    fixCheckByte (file);

    ColourAssignments read;
    EXPECT_FALSE (read.readData (file));
    ASSERT_EQ (read.getLists().size(), 2);
    EXPECT_EQ (read.find (0, "abc"), 2u);
    // The damaged list still takes up a slot, but with kind 0 and no groups instead of kind 11 and
    // "def".
    EXPECT_EQ (read.getLists()[1]->kind, 0);
    EXPECT_TRUE (read.getLists()[1]->groups.isEmpty());
}

TEST (ColourAssignments, CountsAndLengthsPastTheDataStopTheReader)
{
    struct Case
    {
        const char* what;
        size_t offset; // into the example file
        juce::uint32 value;
        // Bad values in the file header fail the read, while bad counts inside a list block with
        // matching check bytes still let it succeed.
        bool ok;
    };

    // The example file: list count at 2, list length at 6, then the list block from 10 to 33:
    // group count at 14, name count at 22, name length at 26, its check byte at 33.
    const Case cases[] = {
        { "list count too large", 2, 5, false },        { "list count huge", 2, 0x7fffffff, false },
        { "list length past the end", 6, 200, false },  { "negative list length", 6, 0xffffffff, false },
        { "group count too large", 14, 1000, true },    { "name count huge", 22, 0x7fffffff, true },
        { "name length past the block", 26, 50, true }, { "negative name length", 26, 0x80000000, true },
    };

    for (auto& c : cases)
    {
        auto file = exampleFile;
        // Stores the value lowest byte first, so 1000 (0x3e8) becomes e8 03 00 00.
        for (size_t k = 0; k < 4; ++k)
            file[c.offset + k] = (char) (c.value >> (8 * k));

        // Offsets from 10 up lie in the list block, whose check covers the 23 bytes from 10 to 32.
        // It must be set before the file check, which also covers byte 33.
        if (c.offset >= 10)
            file[33] = (char) ColourAssignments::checkByte (file.begin() + 10, 23);

        fixCheckByte (file);

        ColourAssignments store;
        EXPECT_EQ (store.readData (file), c.ok) << c.what;
        EXPECT_LE (store.getLists().size(), 1) << c.what;
    }
}
