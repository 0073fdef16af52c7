/*
 * Builds raw block and preset status data byte by byte and checks what the records read from it,
 * then hands such records to a KR5DeviceManager that has no engine or device. The preset status
 * comes first in the grid tests, since its routing entries decide where a block is found, which
 * cells are linked and where a block record is stored. The remaining tests cover the pool of
 * available blocks, which depends on the firmware version, and the state of newly made objects.
 */
#include "device/KR5DeviceManager.h"

#include <gtest/gtest.h>

namespace
{
// Cells not listed keep the entry of a new PresetStatus. An entry is the block id followed by the
// input mask.
PresetStatus statusWith (std::initializer_list<std::pair<int, GridRoutingEntry>> cells)
{
    PresetStatus status;

    for (const auto& [cell, entry] : cells)
        status.setRoutingEntry (cell, entry);

    return status;
}

// Makes the 80 bytes of one block record, with zeros wherever nothing is set. Numbers are stored
// low byte first: id 0x0102 becomes 0x02, 0x01, and the parameter count 0x2c, 0x01 is 44 + 256 =
// 300. The name is copied without a terminator, and the zero after its fifth letter ends it.
std::array<juce::uint8, 80> blockBytes (juce::uint16 blockId)
{
    std::array<juce::uint8, 80> bytes {};
    bytes[0] = (juce::uint8) (blockId & 0xff);
    bytes[1] = (juce::uint8) (blockId >> 8);
    bytes[8] = 1;       // second instance
    bytes[16] = 2;      // channel C
    bytes[20] = 1;      // bypassed
    bytes[24] = 4;      // four channels
    bytes[28] = 0x2c;   // 300 parameters
    bytes[29] = 0x01;
    bytes[32] = 1;      // information flag
    std::memcpy (bytes.data() + 64, "Drive", 5);
    bytes[72] = 3;      // global block 3
    bytes[5] = 0x5a;    // device data, kept as received
    return bytes;
}

DeviceVersionInfo firmware (int major, int minor)
{
    DeviceVersionInfo version;
    version.major = major;
    version.minor = minor;
    version.model = DeviceModel::kr5;
    return version;
}
} // namespace

TEST (GridBlockRecord, ReadsTheFieldsAtTheirOffsets)
{
    // The two bytes of this id differ, so reading them in the wrong order would give 0x0201 and
    // fail.
    const auto bytes = blockBytes (0x0102);
    const auto record = GridBlockRecord::fromData (bytes.data(), bytes.size());

    EXPECT_EQ (record.getBlockId(), 0x0102);
    EXPECT_EQ (record.getInstanceIndex(), 1);
    EXPECT_EQ (record.getInformationFlag(), 1);
    EXPECT_EQ (record.getShortName(), "Drive");
    EXPECT_EQ (record.getChannel(), 2);
    EXPECT_TRUE (record.isBypassed());
    EXPECT_EQ (record.getChannelCount(), 4);
    EXPECT_EQ (record.getParameterCount(), 300);
    EXPECT_EQ (record.getGlobalNumber(), 3);
    // Comparing the whole array also covers bytes that no getter above returns, such as the 0x5a
    // at offset 5.
    EXPECT_EQ (record.getBytes(), bytes);
}

TEST (GridBlockRecord, TheShortNameStopsAtEightBytesWithoutTouchingTheGlobalNumber)
{
    GridBlockRecord record;
    // The global number starts at byte 72, right behind the eight name bytes at 64 to 71. The
    // ninth letter of "Multiband", or a terminator after the eighth, would land in it and change
    // the 0x7f pattern.
    record.setGlobalNumber (0x7f7f7f7f);
    record.setShortName ("Multiband");

    EXPECT_EQ (record.getShortName(), "Multiban");
    EXPECT_EQ (record.getGlobalNumber(), 0x7f7f7f7f);

    // A shorter name must not leave the old letters readable, or this would give "Amptiban".
    record.setShortName ("Amp");
    EXPECT_EQ (record.getShortName(), "Amp");
}

TEST (GridBlockRecord, DataOfAnyOtherLengthGivesAnAbsentRecord)
{
    // The buffer covers the longest length tried, and its bytes are not zero: a record wrongly
    // filled from it would show the id 0x0707 instead of 0.
    std::vector<juce::uint8> data (81, 7);

    for (size_t length : { (size_t) 0, (size_t) 79, (size_t) 81 })
    {
        const auto record = GridBlockRecord::fromData (data.data(), length);
        EXPECT_TRUE (record.isEmpty()) << length;
        EXPECT_EQ (record.getBlockId(), 0) << length;
    }

    // The length is right here, so the null pointer has to be caught by itself.
    EXPECT_TRUE (GridBlockRecord::fromData (nullptr, 80).isEmpty());
}

TEST (GridBlockRecord, RecordsAreEqualOnlyWhenEveryByteIs)
{
    auto bytes = blockBytes (40);
    const auto a = GridBlockRecord::fromData (bytes.data(), bytes.size());
    // Changes the buffer after a was made. The records can differ only if a holds its own copy,
    // and only if equality reaches a byte that blockBytes gives no meaning.
    bytes[77] ^= 1;
    const auto b = GridBlockRecord::fromData (bytes.data(), bytes.size());

    EXPECT_NE (a, b);
    EXPECT_EQ (a, GridBlockRecord::fromData (blockBytes (40).data(), 80));
}

TEST (PresetStatus, ReadsItsFieldsAndNames)
{
    // The preset name starts at 16, eight scene names of 32 bytes follow from 48, and the routing
    // entries of 4 bytes start at 48 + 8 * 32 = 304. With 84 cells this ends at 304 + 336 = 640.
    std::array<juce::uint8, PresetStatus::size> bytes {};
    bytes[0] = 0x2a;
    bytes[4] = 1;
    bytes[8] = 5;
    std::memcpy (bytes.data() + 16, "Clean Rhythm", 12);
    std::memcpy (bytes.data() + 48 + 7 * 32, "Solo", 4);
    std::memset (bytes.data() + 48 + 2 * 32, 'x', 32); // a name filling its field ends at the field
    bytes[304 + 4 * 13] = 0x25;                         // cell 13: block 37, input mask 0b11
    bytes[304 + 4 * 13 + 2] = 3;

    PresetStatus status;
    ASSERT_TRUE (status.setFromData (bytes.data(), bytes.size()));

    EXPECT_EQ (status.getPresetNumber(), 42);
    EXPECT_TRUE (status.isEdited());
    EXPECT_EQ (status.getScene(), 5);
    EXPECT_EQ (status.getPresetName(), "Clean Rhythm");
    EXPECT_EQ (status.getSceneName (7), "Solo");
    EXPECT_EQ (status.getSceneName (2), juce::String::repeatedString ("x", 32));
    // Scene 8 is one past the last and would start at 304, inside the routing entries, so it must
    // give an empty name. Cell 84 below is the same kind of limit for the grid.
    EXPECT_EQ (status.getSceneName (8), "");
    EXPECT_EQ (status.getRoutingEntry (13).blockId, 37);
    EXPECT_EQ (status.getRoutingEntry (13).inputMask, 3);
    EXPECT_EQ (status.getRoutingEntry (84).blockId, 0);

    // One byte too few is refused, and the earlier contents must survive the refusal.
    EXPECT_FALSE (status.setFromData (bytes.data(), 639));
    EXPECT_EQ (status.getPresetNumber(), 42);
}

TEST (PresetStatus, OnlyARoutingChangeCountsAsAGridChange)
{
    const auto a = statusWith ({ { 3, { 37, 0 } } });
    auto b = a;
    // Patches only the scene number at offset 8: the two statuses are then unequal, yet their
    // routing is the same. In the last check the block stays in its cell and the mask alone makes
    // the difference.
    std::array<juce::uint8, PresetStatus::size> bytes = b.getBytes();
    bytes[8] = 1;
    b.setFromData (bytes.data(), bytes.size());

    EXPECT_NE (a, b);
    EXPECT_FALSE (a.routingDiffers (b));
    EXPECT_TRUE (a.routingDiffers (statusWith ({ { 3, { 37, 1 } } })));
}

TEST (DeviceManagerGrid, FindsBlocksOnlyWithAValidStatus)
{
    KR5DeviceManager devices;
    EXPECT_EQ (devices.getRecords().findBlockCell (37), -1);

    // Block 37 stands in two cells, and the lower one, 9, must be found although 20 is listed
    // first. 1030 is 0x0406, which would be lost if only one byte of the id were compared.
    devices.getRecords().setPresetStatus (statusWith ({ { 20, { 37, 0 } }, { 9, { 37, 0 } }, { 50, { 1030, 0 } } }));

    EXPECT_EQ (devices.getRecords().findBlockCell (37), 9);
    EXPECT_EQ (devices.getRecords().findBlockCell (1030), 50);
    EXPECT_EQ (devices.getRecords().findBlockCell (38), -1);
    EXPECT_EQ (devices.getRecords().findBlockCell (37 + 0x10000), 9) << "ids compare as 16-bit values";
}

TEST (DeviceManagerGrid, CellLinksFollowTheInputMasks)
{
    KR5DeviceManager devices;
    juce::Array<int> inputs, outputs;
    EXPECT_FALSE (devices.getRecords().getCellLinks (20, inputs, outputs));

    // Cells count down the columns, six to each: cell = column * 6 + row, so 20 is 3 * 6 + 2. Bit
    // n of a mask means row n of the column before. Mask 0b000101 of cell 20 thus names 12 + 0 and
    // 12 + 2, while its outputs are the cells of column 4 whose mask has bit 2.
    devices.getRecords().setPresetStatus (statusWith ({
        { 0, { 5, 0x3f } },        // column 0: its mask is never read
        { 20, { 6, 0b000101 } },   // column 3, row 2: fed by cells 12 and 14
        { 27, { 7, 0b000100 } },   // column 4, row 3: fed by row 2
        { 29, { 8, 0b000100 } },   // column 4, row 5: fed by row 2
        { 83, { 9, 0x3f } },       // last cell
    }));

    inputs.clear(); outputs.clear();
    EXPECT_TRUE (devices.getRecords().getCellLinks (20, inputs, outputs));
    EXPECT_EQ (inputs, juce::Array<int> ({ 12, 14 }));
    EXPECT_EQ (outputs, juce::Array<int> ({ 27, 29 }));

    // There is no column before column 0, so the full mask yields no inputs, and column 1 is
    // empty, so there are no outputs either.
    inputs.clear(); outputs.clear();
    EXPECT_FALSE (devices.getRecords().getCellLinks (0, inputs, outputs));
    EXPECT_TRUE (inputs.isEmpty());

    // Cell 83 is column 13, row 5. Its full mask names all six rows of column 12, 72 to 77, and no
    // column follows to take an output.
    inputs.clear(); outputs.clear();
    EXPECT_TRUE (devices.getRecords().getCellLinks (83, inputs, outputs));
    EXPECT_EQ (inputs, juce::Array<int> ({ 72, 73, 74, 75, 76, 77 }));
    EXPECT_TRUE (outputs.isEmpty());

    EXPECT_FALSE (devices.getRecords().getCellLinks (84, inputs, outputs));
    EXPECT_FALSE (devices.getRecords().getCellLinks (-1, inputs, outputs));
}

TEST (DeviceManagerGrid, BlockRecordsGoToTheirCellOrFixedRecord)
{
    KR5DeviceManager devices;
    // The routing has to be set first, because a record is matched to a cell by its block id. Id
    // 37 goes to cell 30, 199 has a fixed record outside the grid, and 40 has neither and is
    // refused.
    devices.getRecords().setPresetStatus (statusWith ({ { 30, { 37, 0 } } }));

    const auto placed = blockBytes (37);
    EXPECT_TRUE (devices.getRecords().placeBlockRecord (GridBlockRecord::fromData (placed.data(), 80)));
    EXPECT_EQ (devices.getRecords().getGridRecord (30).getBlockId(), 37);

    const auto fixed = blockBytes (199);
    EXPECT_TRUE (devices.getRecords().placeBlockRecord (GridBlockRecord::fromData (fixed.data(), 80)));
    EXPECT_EQ (devices.getRecords().getFixedBlockRecord (199).getBlockId(), 199);
    EXPECT_TRUE (devices.getRecords().getFixedBlockRecord (2).isEmpty());

    const auto stray = blockBytes (40);
    EXPECT_FALSE (devices.getRecords().placeBlockRecord (GridBlockRecord::fromData (stray.data(), 80)));

    devices.getRecords().clearGrid();
    EXPECT_TRUE (devices.getRecords().getGridRecord (30).isEmpty());
    EXPECT_TRUE (devices.getRecords().getFixedBlockRecord (199).isEmpty());
}

// No override is -1, not 0, so a record filled with zeros would not equal a new one. The layout
// check shows that its switches start the same way.
TEST (KwSwitchRecord, ANewRecordIsEmptyWithNoOverride)
{
    const KwSwitchRecord record;
    EXPECT_EQ (record.perPresetOverride, -1);
    EXPECT_EQ (record.tap, KwSwitchAction());
    EXPECT_EQ (record.hold, KwSwitchAction());
    EXPECT_EQ (record.tap.valid, 0);
    EXPECT_TRUE (record.hold.displayCustom.isEmpty());
    EXPECT_EQ (record.tap.params, (std::array<juce::int32, 6> {}));

    const KwLayout layout;
    EXPECT_EQ (layout.valid, 0);
    EXPECT_TRUE (layout.name.isEmpty());
    EXPECT_EQ (layout.switches[11].perPresetOverride, -1);
}

TEST (EffectsPool, HoldsTheStandardBlocksAndTheGatedOnes)
{
    struct Case
    {
        int major, minor;
        bool extra;
        bool has75, has202;
    };

    // Block 75 needs 8.02 or later. A beta carries 0x40 in the major number, so 0x48 has to count
    // as 8: taken as 72, the fourth row would wrongly offer block 75.
    const Case cases[] = {
        { 8, 1, false, false, false },
        { 8, 2, false, true, false },
        { 0x48, 2, false, true, false }, // a beta 8.02
        { 0x48, 1, false, false, false },
        { 9, 0, true, true, true },
    };

    for (const auto& c : cases)
    {
        EffectsPool pool;
        pool.addStandardBlocks ({ c.major, c.minor }, c.extra);

        EXPECT_EQ (pool.isAvailable (75), c.has75) << c.major << "." << c.minor;
        EXPECT_EQ (pool.isAvailable (202), c.has202);
        EXPECT_EQ (pool.isAvailable (203), c.has202);

        for (int id : { 0, 40, 42, 44, 46, 47, 74, 110, 166, 178, 192 })
            EXPECT_TRUE (pool.isAvailable (id)) << id;

        for (int id : { 41, 45, 48, 60, 76, 121, 167, 193, 201, 204, 205, 206, -1 })
            EXPECT_FALSE (pool.isAvailable (id)) << id;
    }
}

TEST (DeviceManagerPool, RebuildClearsAndUsesTheReportedFirmware)
{
    KR5DeviceManager devices;
    devices.getRecords().setBlockAvailable (41, true);

    // The pool is built from the version known at the time of the call, so the version is set
    // first. The rebuild must also drop block 41, which was added by hand.
    devices.getIdentity().setDeviceVersion (firmware (8, 3));
    devices.getRecords().rebuildEffectsPool();

    EXPECT_FALSE (devices.getRecords().isBlockAvailable (41));
    EXPECT_TRUE (devices.getRecords().isBlockAvailable (75));
    EXPECT_FALSE (devices.getRecords().isBlockAvailable (202));
}

TEST (DeviceManagerState, StartsWithNothingKnownAndEmptyClipboards)
{
    KR5DeviceManager devices;

    EXPECT_FALSE (devices.getRecords().isStatusValid());
    EXPECT_FALSE (devices.getIdentity().isFirmwareValid());
    EXPECT_FALSE (devices.getWorkers().isEditorRefreshPending());
    EXPECT_FALSE (devices.getWorkers().isModelSyncEnabled());
    EXPECT_EQ (devices.getClipboards().getSwitchClipboard(), KwSwitchRecord());
    EXPECT_EQ (devices.getClipboards().getSwitchClipboard().perPresetOverride, -1);
    EXPECT_TRUE (devices.getClipboards().getLayoutClipboard().isEmpty());
    // Block 40 is a standard block in each case of the pool test, so its absence shows that the
    // pool stays empty until it is built.
    EXPECT_FALSE (devices.getRecords().isBlockAvailable (40));
    EXPECT_TRUE (devices.getRecords().getGridRecord (0).isEmpty());

    devices.getIdentity().setDeviceVersion (firmware (8, 2));
    EXPECT_TRUE (devices.getIdentity().isFirmwareValid());
}
