/*
 * Checks the slot list behind the manager window: how names are ordered, which flags an operation
 * leaves on a slot, how bad indexes are refused, and how cab data is recognised. The tests build
 * small lists with fill or init, apply an operation and read back names, flags and data. Cab data
 * comes from imageWithTag, whose images differ in the tag byte alone, so a different result can
 * come from nothing else.
 */
#include "manager/ManageList.h"
#include "files/cabs/CabSysEx.h"
#include "protocol/DeviceInfo.h"
#include "protocol/DeviceModels.h"
#include "protocol/PresetTransfer.h"

#include <gtest/gtest.h>

namespace
{
ManageListItem named (const juce::String& name, juce::int32 flags = 0)
{
    ManageListItem item;
    item.name = name;
    item.flags = flags;
    return item;
}

/** A list of items with these names, flags 0. */
void fill (ManageList& list, const juce::StringArray& names)
{
    // The slots must exist before they are named, since setName refuses an index outside the list.
    // Passing false keeps the naming from raising a flag.
    list.init (0, names.size());

    for (int i = 0; i < names.size(); ++i)
        list.setName (i, names[i], false);
}

juce::StringArray namesOf (const ManageList& list)
{
    juce::StringArray names;

    for (int i = 0; i < list.getNumSlots(); ++i)
        names.add (list.getItem (i)->name);

    return names;
}

// Gives the bytes of a standard-size cab image named "Cab" that carries this tag. The memory block
// copies the words, so the result outlives the local image.
juce::MemoryBlock imageWithTag (juce::uint8 tag)
{
    CabImage image;
    image.words.assign (CabImage::standardWords, 0x12345678u);
    packCabName (image, "Cab");
    image.setByte (CabImage::tagByte, tag);
    return { image.words.data(), image.words.size() * 4 };
}
} // namespace

// Both "EMPTY" and "<EMPTY>" count as blank: they compare equal and come after a real name. The
// blank check minds the case, so "Empty" is an ordinary name that sorts after "Amp" but before
// "<EMPTY>".
TEST (ManageListTest, NamesCompareWithBlanksLastAndNumbersByValue)
{
    struct Case
    {
        const char *a, *b;
        int sign;
    };

    // Letter case is ignored and digits compare as a number: "clean 9" comes before "Clean 10"
    // because 9 is less than 10, although the character 1 comes before 9.
    const Case cases[] { { "EMPTY", "<EMPTY>", 0 },   { "<EMPTY>", "Amp", 1 },    { "Amp", "EMPTY", -1 },
                         { "Empty", "Amp", 1 },       { "Empty", "<EMPTY>", -1 }, { "clean 9", "Clean 10", -1 },
                         { "Clean 10", "clean 9", 1 }, { "lead", "LEAD", 0 } };

    for (const auto& c : cases)
    {
        const auto result = compareManageItemNames (named (c.a), named (c.b));
        // Reduces the result to 1, 0 or -1, so that the sign is checked and not the size: a result
        // of 5 gives 1 - 0 = 1.
        EXPECT_EQ ((result > 0) - (result < 0), c.sign) << c.a << " / " << c.b;
    }
}

TEST (ManageListTest, AlphabetizingMovesBlanksLastAndFlagsTheItemsThatMoved)
{
    ManageList list;
    fill (list, { "Clean 10", "clean 9", "<EMPTY>", "Amp" });
    // Slot 1 is flagged beforehand because "clean 9" is already in its sorted place, which lets
    // the test see that sorting leaves such a slot's flags alone.
    list.queue (1);

    ASSERT_TRUE (list.sortRangeByName (0, 4));
    EXPECT_EQ (namesOf (list), juce::StringArray ({ "Amp", "clean 9", "Clean 10", "<EMPTY>" }));

    // Amp goes from slot 3 to 0, "Clean 10" from 0 to 2 and the blank from 2 to 3, so these three
    // slots carry both flags.
    const auto movedFlags = ManageListItem::modified | ManageListItem::nameChanged;
    EXPECT_EQ (list.getFlags (0), movedFlags);
    EXPECT_EQ (list.getFlags (1), ManageListItem::queued) << "the item that stayed keeps its flags";
    EXPECT_EQ (list.getFlags (2), movedFlags);
    EXPECT_EQ (list.getFlags (3), movedFlags);

    // The last slot is 3, so a range that starts at 4 holds nothing to sort and is refused.
    EXPECT_FALSE (list.sortRangeByName (4, 1));
    EXPECT_TRUE (list.sortRangeByName (2, 100)) << "a range past the end is cut";
}

TEST (ManageListTest, InitKeepsTheItemsOfTheSameCountAndResetsThem)
{
    ManageList list;
    fill (list, { "A", "B" });
    // Gives slot 0 data and a flag, so that the checks below can tell a reset item from an
    // untouched one.
    list.setData (0, imageWithTag (0x80), true);
    const auto* first = list.getItem (0);

    list.init (1, 2);
    // Compares addresses: with the count still 2 the item object is reused, though the kind
    // changes from 0 to 1 and its contents are emptied.
    EXPECT_EQ (list.getItem (0), first);
    EXPECT_EQ (list.getKind(), 1);
    EXPECT_EQ (list.getItem (0)->name, "");
    EXPECT_EQ (list.getItem (0)->data.getSize(), 0u);
    EXPECT_EQ (list.getFirstFlaggedIndex(), -1);

    list.init (1, 3);
    EXPECT_EQ (list.getNumSlots(), 3);
}

TEST (ManageListTest, FlagRulesOfTheSlotOperations)
{
    using F = ManageListItem;

    struct Case
    {
        const char* operation;
        // Runs on a fresh list of two unflagged slots. Steps are chained with &&, so a refused
        // step makes the whole case fail.
        std::function<bool (ManageList&)> apply;
        juce::int32 flags0, flags1;
    };

    // Flagged data replaces the cleared flag with modified instead of adding to it. An assigned
    // item keeps the flags it brings and gains modified, unless it is cleared, in which case it
    // stays just cleared. In the swap, the cleared flag of slot 1 travels to slot 0 with its item,
    // while the unflagged item that arrives in slot 1 becomes modified.
    const Case cases[] {
        { "clear", [] (ManageList& l) { return l.clearSlot (0); }, F::cleared, 0 },
        { "set data flagged", [] (ManageList& l) { return l.clearSlot (0) && l.setData (0, imageWithTag (0x80), true); }, F::modified, 0 },
        { "set data unflagged", [] (ManageList& l) { return l.setData (0, imageWithTag (0x80), false); }, 0, 0 },
        { "rename", [] (ManageList& l) { return l.setName (0, "New", true); }, F::nameChanged, 0 },
        { "assign", [] (ManageList& l) { return l.assign (0, named ("X", F::nameChanged)); }, F::nameChanged | F::modified, 0 },
        { "assign cleared", [] (ManageList& l) { return l.assign (0, named ("X", F::cleared)); }, F::cleared, 0 },
        { "swap", [] (ManageList& l) { return l.clearSlot (1) && l.swap (0, 1); }, F::cleared, F::modified },
        { "queue", [] (ManageList& l) { return l.queue (1); }, 0, F::queued },
        { "flags to zero", [] (ManageList& l) { return l.queue (1) && l.setFlagsToZero (1); }, 0, 0 },
    };

    for (const auto& c : cases)
    {
        ManageList list;
        fill (list, { "A", "B" });
        ASSERT_TRUE (c.apply (list)) << c.operation;
        EXPECT_EQ (list.getFlags (0), c.flags0) << c.operation;
        EXPECT_EQ (list.getFlags (1), c.flags1) << c.operation;
    }

    // A queued slot and a cleared slot both count as flagged. Slot 2 is flagged first, yet the
    // indexes come back in slot order, 1 then 2.
    ManageList list;
    fill (list, { "A", "B", "C" });
    list.queue (2);
    list.clearSlot (1);
    juce::Array<int> flagged;
    list.getFlaggedIndexes (flagged);
    EXPECT_EQ (flagged, juce::Array<int> ({ 1, 2 }));
    EXPECT_EQ (list.getFirstFlaggedIndex(), 1);
}

TEST (ManageListTest, IndexesOutsideTheListAreRefused)
{
    ManageList list;
    fill (list, { "A", "B" });

    // One below the first slot, the first index past the end, and one far beyond it.
    for (int index : { -1, 2, 100 })
    {
        EXPECT_FALSE (list.clearSlot (index));
        EXPECT_FALSE (list.setData (index, imageWithTag (0x80), true));
        EXPECT_FALSE (list.setName (index, "X", true));
        EXPECT_FALSE (list.assign (index, named ("X")));
        // One valid index is not enough: slot 0 exists, but the swap is refused.
        EXPECT_FALSE (list.swap (0, index));
        EXPECT_FALSE (list.queue (index));
        EXPECT_FALSE (list.setFlagsToZero (index));
        EXPECT_FALSE (list.setColour (index, true, 3));
        EXPECT_FALSE (list.clearItemData (index));
        EXPECT_FALSE (list.isFinedexCab (index));
        // An index outside the list reads as 0, the same value as an unflagged slot.
        EXPECT_EQ (list.getFlags (index), 0);
    }

    // The refused calls must leave no partial change behind, slot 0 of the failed swaps included.
    EXPECT_EQ (namesOf (list), juce::StringArray ({ "A", "B" }));
    EXPECT_EQ (list.getFirstFlaggedIndex(), -1);
}

TEST (ManageListTest, OnlyACabTaggedFinedexIsAFinedexCab)
{
    juce::MemoryBlock preset;
    juce::MidiMessage header;
    buildPresetHeader (header, DeviceModel::kr5, { 0, 1, 16 });
    preset.append (header.getRawData(), (size_t) header.getRawDataSize());

    // The same Finedex image is used twice, as raw bytes and as the SysEx messages built from it,
    // because a slot may hold either form.
    CabImage finedex;
    ASSERT_TRUE (readCabImage (imageWithTag (CabImage::finedexTag), finedex));
    DeviceVersionInfo kr5;
    kr5.model = DeviceModel::kr5;
    juce::MemoryBlock finedexSysEx;
    ASSERT_TRUE (buildCabMessages (finedex, 2, 0, kr5, nullptr, finedexSysEx));

    const std::pair<const char*, juce::MemoryBlock> cases[] { { "preset", preset },
                                                              { "standard", imageWithTag (CabImage::standardTag) },
                                                              { "Plenex", imageWithTag (CabImage::plenexTag) },
                                                              { "Finedex image", imageWithTag (CabImage::finedexTag) },
                                                              { "Finedex SysEx", finedexSysEx },
                                                              { "no data", {} } };
    // Results in the order of the cases above; a case added there needs its entry here at the same
    // position.
    const bool expected[] { false, false, false, true, true, false };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        ManageList list;
        list.init (1, 1);
        list.setData (0, cases[i].second, false);
        EXPECT_EQ (list.isFinedexCab (0), expected[i]) << cases[i].first;
    }
}

// The sizes are in bytes and a word takes 4: 8192 bytes are 2048 words, and 262144 bytes are 65536
// words. Apart from the name the bits are all ones, which is why the tag byte reads 0xFF.
TEST (ManageListTest, TheEmptyCabTemplateIsAllOnesWithTheEmptyName)
{
    const auto block = makeEmptyCabTemplate (CabImage::standardWords);
    ASSERT_EQ (block.getSize(), 8192u);

    CabImage image;
    ASSERT_TRUE (readCabImage (block, image));
    juce::String name;
    ASSERT_TRUE (unpackCabName (image, name));
    EXPECT_EQ (name, "<EMPTY>");
    EXPECT_EQ (image.getResolutionTag(), 0xFF);
    EXPECT_EQ (image.words.back(), 0xFFFFFFFFu);
    EXPECT_EQ (makeEmptyCabTemplate (CabImage::plenexWords).getSize(), 262144u);
}
