/*
 * Checks that editor messages and front panel actions change a simulated device's edit state as
 * expected, and that refused ones leave it alone. The fixture sends requests through exchange,
 * reads the preset status back, and follows the block ids in its routing to the block records.
 * Grid cells run down the columns, so cell = row + 6 * column, and bit r of a cell's input mask
 * stands for row r of the previous column. Insert, delete and move messages carry no cell: they
 * act on the one last selected by a grid position message. The last two tests build their own
 * device and check its presets.
 */
#include "SimulatedKR5Fixture.h"
#include "device/GridBlockRecord.h"
#include "device/PresetStatus.h"
#include "effects/EffectCatalogue.h"

#include <atomic>
#include <cstring>
#include <set>
#include <thread>

namespace
{
// Byte position of the processor load in the status; the load is a four-byte float there.
constexpr size_t cpuLoadOffset = 12;

float cpuLoadOf (const PresetStatus& status)
{
    // Copied bytewise because the status is a plain byte array, which promises no float alignment.
    // The bytes are taken in the host's order.
    float load = 0.0f;
    std::memcpy (&load, status.getBytes().data() + cpuLoadOffset, sizeof (load));
    return load;
}

/** The status with its processor load zeroed, for comparing everything else. */
std::array<juce::uint8, PresetStatus::size> withoutCpuLoad (const PresetStatus& status)
{
    // This is a copy, so the status passed in keeps its load. Two statuses read one after the
    // other differ in these four bytes, and tests that expect no change must compare without them.
    auto bytes = status.getBytes();
    std::fill_n (bytes.begin() + cpuLoadOffset, 4, (juce::uint8) 0);
    return bytes;
}

// The bit pattern of a float, for comparing with replies that carry a float in an integer field.
// The match is exact, with no rounding tolerance.
juce::uint32 floatBits (float value)
{
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

/** The device and what the editor reads of it: the preset status and the block records. */
struct SimulatedEditStateTest : SimulatedKR5Test
{
    // Each call is a fresh exchange, so the result is a snapshot that later edits do not update. A
    // status that fails to parse is reported with EXPECT, since ASSERT cannot be used in a
    // function that returns a value.
    PresetStatus readStatus()
    {
        const auto reply = exchange ({ paramKindPresetStatus });
        PresetStatus status;
        EXPECT_TRUE (status.setFromData (reply->data, (size_t) reply->length));
        return status;
    }

    /** A block's record; all zero when the device has none. */
    GridBlockRecord readRecord (int blockId)
    {
        // A refusal is an expected answer here, not a test failure: it gives a default record,
        // which callers can test with isEmpty.
        const auto reply = exchange ({ paramKindBlockRecord, blockId });
        return reply->status == 0 ? GridBlockRecord::fromData (reply->data, (size_t) reply->length) : GridBlockRecord();
    }

    /** The ids of the records a grid read brings in: one per occupied cell, then the fixed blocks. */
    std::vector<int> readGridRecordIds (const PresetStatus& status)
    {
        // The ids are taken from the records and not from the grid, so an occupied cell whose
        // record is missing or belongs to another block shows up as a wrong id in the list.
        std::vector<int> ids;

        // Ascending cell order means down each column, then on to the next. The expected lists in
        // the tests depend on this order.
        for (int cell = 0; cell < 84; ++cell)
            if (const auto id = status.getRoutingEntry (cell).blockId; id != 0)
                ids.push_back (readRecord (id).getBlockId());

        // These three are read whether or not the grid holds them, and come last in this order.
        for (auto fixed : { 2, 199, 201 })
            ids.push_back (readRecord (fixed).getBlockId());

        return ids;
    }

    int readScene() { return readStatus().getScene(); }
};
} // namespace

//==============================================================================
TEST_F (SimulatedEditStateTest, NameAndGridMessagesChangeWhatTheStatusReports)
{
    ASSERT_EQ (exchange ({ paramKindIndexedName, 0, 2, 0, textBytes ("Verse") })->status, 0);
    // Selects cell 6, which is row 0 of column 1. The insert below has no cell of its own and
    // lands here.
    ASSERT_EQ (exchange ({ paramKindGridPosition, 0, 0, 6 })->status, 0);
    ASSERT_EQ (exchange ({ paramKindInsertBlock, 51 })->status, 0);
    // The payload names the source cell and then the destination cell, so this joins cell 0 to
    // cell 6 without using the selection.
    ASSERT_EQ (exchange ({ paramKindConnectCells, 0, 0, SimulatedParameters::connect, { 0, 6 } })->status, 0);

    auto status = readStatus();
    EXPECT_EQ (status.getSceneName (2), "Verse");
    // Indexes count from 0 but the default names count from 1, so the untouched scene at index 1
    // is called "Scene 2".
    EXPECT_EQ (status.getSceneName (1), "Scene 2");
    EXPECT_EQ (status.getRoutingEntry (6).blockId, 51);
    EXPECT_EQ (status.getRoutingEntry (6).inputMask, 1) << "row 0 of column 0 feeds it";
    EXPECT_TRUE (status.isEdited());
    // Blocks 3, 10 and 42 were in the first cells of column 0 already, so they come before 51 in
    // cell 6.
    EXPECT_EQ (readGridRecordIds (status), (std::vector<int> { 3, 10, 42, 51, 2, 199, 201 }));

    // Cell 6 is still selected, as neither the insert nor the connection moved the selection.
    ASSERT_EQ (exchange ({ paramKindDeleteBlock })->status, 0);
    EXPECT_EQ (readStatus().getRoutingEntry (6).blockId, 0);
    EXPECT_TRUE (readRecord (51).isEmpty()) << "a block taken off the grid has no record";

    // Scene indexes run from 0 to 7, so 8 is the first one refused.
    EXPECT_NE (exchange ({ paramKindIndexedName, 0, 8, 0, textBytes ("Nowhere") })->status, 0);
}

TEST_F (SimulatedEditStateTest, SaveStoresTheEditBufferWhereAPresetChangeFindsItAgain)
{
    ASSERT_EQ (exchange ({ paramKindPresetName, 0, 0, 0, textBytes ("Crunch") })->status, 0);
    ASSERT_EQ (exchange ({ paramKindIndexedName, 0, 7, 0, textBytes ("Solo") })->status, 0);
    ASSERT_TRUE (device.frontPanelInsertBlock (30, 77));

    // Saving to another number also makes that preset the current one and clears the edited flag.
    ASSERT_EQ (exchange ({ paramKindSavePreset, 0, 0, 9 })->status, 0);
    auto status = readStatus();
    EXPECT_EQ (status.getPresetNumber(), 9);
    EXPECT_FALSE (status.isEdited());
    EXPECT_EQ (device.readMemory ([] (const SimulatedMemory& m) { return m.getPreset (9).getName(); }), "Crunch");
    EXPECT_EQ (device.readMemory ([] (const SimulatedMemory& m) { return m.getPreset (0).getName(); }), "Preset 0")
        << "the preset the edits started from is left alone";

    // Loading another preset first replaces the edit buffer. Without this step the checks on
    // preset 9 could pass on what was still in the buffer.
    ASSERT_EQ (exchange ({ paramKindChangePreset, 0, 0, 1 })->status, 0);
    EXPECT_EQ (readStatus().getRoutingEntry (30).blockId, 0);
    ASSERT_EQ (exchange ({ paramKindChangePreset, 0, 0, 9 })->status, 0);
    status = readStatus();
    EXPECT_EQ (status.getPresetName(), "Crunch");
    EXPECT_EQ (status.getSceneName (7), "Solo");
    EXPECT_EQ (status.getRoutingEntry (30).blockId, 77);

    // presetCount is the first number past the end. Comparing the last preset before and after
    // shows that the refused save was not clamped onto it.
    const auto before = device.getPreset (SimulatedKR5::presetCount - 1);
    EXPECT_NE (exchange ({ paramKindSavePreset, 0, 0, SimulatedKR5::presetCount })->status, 0);
    EXPECT_EQ (device.getPreset (SimulatedKR5::presetCount - 1), before);
    EXPECT_EQ (readStatus().getPresetNumber(), 9);
}

//==============================================================================
TEST_F (SimulatedEditStateTest, FrontPanelChangesShowInTheNextStatusAndBlockRecords)
{
    // This writes to the stored preset 5, not to the edit buffer, so it does not show in the
    // status until the preset is selected.
    device.changeMemory ([] (SimulatedMemory& m)
    {
        auto& preset = m.getPreset (5);
        preset.setName ("Stage");
        preset.grid[4] = { 77, 1 };
    });

    ASSERT_TRUE (device.frontPanelChangePreset (5));
    auto status = readStatus();
    EXPECT_EQ (status.getPresetNumber(), 5);
    EXPECT_EQ (status.getPresetName(), "Stage");
    EXPECT_FALSE (status.isEdited());
    // Block 77 sits in cell 4, after the three blocks in cells 0 to 2.
    EXPECT_EQ (readGridRecordIds (status), (std::vector<int> { 3, 10, 42, 77, 2, 199, 201 }));

    ASSERT_TRUE (device.frontPanelChangeScene (3));
    status = readStatus();
    EXPECT_EQ (status.getScene(), 3);
    EXPECT_FALSE (status.isEdited()) << "a scene change is no edit";

    ASSERT_TRUE (device.frontPanelInsertBlock (20, 60));
    status = readStatus();
    EXPECT_TRUE (status.isEdited());
    EXPECT_EQ (status.getRoutingEntry (20).blockId, 60);
    // A newly inserted block gets a record at once, starting in channel 0 and not bypassed.
    const auto inserted = readRecord (60);
    EXPECT_EQ (inserted.getBlockId(), 60);
    EXPECT_EQ (inserted.getChannel(), 0);
    EXPECT_FALSE (inserted.isBypassed());

    // The argument is a cell, not a block id: cell 1 holds block 10, which is the id missing from
    // the list below.
    ASSERT_TRUE (device.frontPanelRemoveBlock (1));
    status = readStatus();
    EXPECT_EQ (status.getRoutingEntry (1).blockId, 0);
    EXPECT_EQ (readGridRecordIds (status), (std::vector<int> { 3, 42, 77, 60, 2, 199, 201 }));

    // A preset change throws the edits away.
    ASSERT_TRUE (device.frontPanelChangePreset (5));
    // The stored preset 5 was never saved over, so block 10 is back in cell 1 and cell 20 is empty
    // again.
    status = readStatus();
    EXPECT_FALSE (status.isEdited());
    EXPECT_EQ (status.getRoutingEntry (20).blockId, 0);
    EXPECT_EQ (status.getRoutingEntry (1).blockId, 10);
}

TEST_F (SimulatedEditStateTest, FrontPanelValueEditMarksThePresetEditedAndReadsBackInItsChannel)
{
    // The arguments are block, parameter, channel and value. The edit goes to channel 2 while
    // channel 0 stays current, so reading the parameter now still gives 0.
    ASSERT_TRUE (device.frontPanelEditValue (42, 15, 2, 0.75f));
    EXPECT_TRUE (readStatus().isEdited());
    EXPECT_EQ (exchange ({ paramKindValueWithText, 42, 15 })->value, 0u) << "channel A is current";

    // A value read has no channel of its own and follows the block's current one, so the channel
    // must be switched before the edit can be seen.
    ASSERT_EQ (exchange ({ paramKindSetBlockChannel, 42, 0, 2 })->status, 0);
    EXPECT_EQ (readRecord (42).getChannel(), 2);
    const auto value = exchange ({ paramKindValueWithText, 42, 15 });
    // The reply holds the normalised value as float bits, 0.75 / 10 = 0.075, while its text gives
    // the value in the parameter's own units.
    EXPECT_EQ (value->value, floatBits (0.075f)) << "the place of 0.75 in the range 0 to 10";
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) value->data, value->length), "0.75");

    EXPECT_TRUE (device.frontPanelEditValue (199, 1, 0, 1.0f)) << "a fixed block";
}

TEST_F (SimulatedEditStateTest, BlockRecordsCarryTheInstanceChannelsValuesInformationShortNameAndLink)
{
    struct Case
    {
        int id, instance, channels, valuesPerChannel;
        const char* shortName;
    };

    // The instance is an index from 0, so 59, the second amp, has 1. For a shunt it is the
    // distance from the first shunt id: 1030 - 1024 = 6. A shunt has no channels but still reports
    // a parameter count.
    const Case cases[] = {
        { 59, 1, 4, 148, "AMP" },   { 167, 1, 1, 25, "LOOP" }, { 139, 1, 2, 36, "MGT" },
        { 38, 0, 4, 11, "IN 2" },   { 1030, 6, 0, SimulatedDefinitions::parametersPerBlock, "SHUNT" },
    };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.id);
        // The blocks go into cells 20 to 24, which must be empty in the starting preset because
        // the front panel refuses an occupied cell.
        ASSERT_TRUE (device.frontPanelInsertBlock (20 + (int) i, c.id));
        const auto record = readRecord (c.id);
        EXPECT_EQ (record.getBlockId(), c.id);
        EXPECT_EQ (record.getInstanceIndex(), c.instance);
        EXPECT_EQ (record.getChannelCount(), c.channels);
        EXPECT_EQ (record.getParameterCount(), c.valuesPerChannel);
        EXPECT_NE (record.getInformationFlag(), 0);
        EXPECT_EQ (record.getShortName(), c.shortName);
        EXPECT_EQ (record.getGlobalNumber(), 0);
    }

    // Channel indexes start at 0, so 1 is the last one of this block. The block is on the grid
    // because the loop above put it there.
    EXPECT_TRUE (device.frontPanelSelectChannel (139, 1));
    EXPECT_FALSE (device.frontPanelSelectChannel (139, 2)) << "the Megatap has two channels";

    ASSERT_TRUE (device.frontPanelLinkGlobalBlock (59, 7));
    EXPECT_EQ (readRecord (59).getGlobalNumber(), 7);
    // Number 0 removes the link, and the record then reads as it did before linking.
    ASSERT_TRUE (device.frontPanelLinkGlobalBlock (59, 0));
    EXPECT_EQ (readRecord (59).getGlobalNumber(), 0);
    EXPECT_FALSE (device.frontPanelLinkGlobalBlock (59, 9));
    EXPECT_FALSE (device.frontPanelLinkGlobalBlock (61, 2)) << "not on the grid";
}

TEST_F (SimulatedEditStateTest, FrontPanelConnectionsShowInTheRoutingAndTheNextInsertCanBeRefused)
{
    constexpr int source = 1, destination = 1 + 6 * 1; // row 1 of columns 0 and 1

    // Rows 1 and 2 of column 0 both feed the cell, which sets bits 1 and 2: 0b010 | 0b100 = 0b110.
    // Removing row 1 then clears its own bit and leaves 0b100.
    ASSERT_TRUE (device.frontPanelConnect (source, destination, true));
    ASSERT_TRUE (device.frontPanelConnect (2, destination, true));
    EXPECT_EQ (readStatus().getRoutingEntry (destination).inputMask, 0b110);
    EXPECT_TRUE (readStatus().isEdited());
    ASSERT_TRUE (device.frontPanelConnect (source, destination, false));
    EXPECT_EQ (readStatus().getRoutingEntry (destination).inputMask, 0b100);

    const auto before = withoutCpuLoad (readStatus());

    // A cable must run from one column to the very next. The pairs try the same column, a skipped
    // column, a destination past the last cell 83, a negative source, and a cable running
    // backwards.
    for (auto [from, to] : { std::pair { 0, 1 }, { 0, 12 }, { 0, 84 }, { -1, 6 }, { 7, 1 } })
    {
        EXPECT_FALSE (device.frontPanelConnect (from, to, true)) << from << " to " << to;
        EXPECT_EQ (withoutCpuLoad (readStatus()), before);
    }

    // The next insert is refused for lack of processor time, the one after it is not.
    device.refuseNextInsert();
    // One selection serves both inserts. The refusal leaves the cursor on cell 30, so repeating
    // the same message fills that cell.
    ASSERT_EQ (exchange ({ paramKindGridPosition, 0, 0, 30 })->status, 0);
    EXPECT_EQ (exchange ({ paramKindInsertBlock, 74 })->status, SimulatedKR5::insufficientCpuStatus);
    EXPECT_EQ (readStatus().getRoutingEntry (30).blockId, 0);
    EXPECT_EQ (exchange ({ paramKindInsertBlock, 74 })->status, 0);
    EXPECT_EQ (readStatus().getRoutingEntry (30).blockId, 74);
}

TEST_F (SimulatedEditStateTest, AllSixtyFourShuntsCanBePlacedWhereCellsAreFree)
{
    // One shunt is placed by hand first, to show that placing the rest works around it and does
    // not move or repeat it.
    ASSERT_TRUE (device.frontPanelInsertBlock (40, 1027));
    ASSERT_TRUE (device.frontPanelPlaceAllShunts());

    const auto status = readStatus();
    // A set drops repeats. Shunt ids run from 1024 to 1087, which is 64 values, so a size of 64
    // means that each id is on the grid.
    std::set<int> shunts;

    for (int cell = 0; cell < 84; ++cell)
        if (const auto id = status.getRoutingEntry (cell).blockId; id >= 1024 && id <= 1087)
            shunts.insert (id);

    EXPECT_EQ (shunts.size(), 64u);
    EXPECT_EQ (status.getRoutingEntry (40).blockId, 1027) << "a shunt already placed stays";
    EXPECT_EQ (status.getRoutingEntry (3).blockId, 1024) << "the first free cell";
    EXPECT_TRUE (device.frontPanelPlaceAllShunts()) << "nothing left to place";

    // Too few free cells: nothing is placed.
    device.changeMemory ([] (SimulatedMemory& memory)
    {
        auto& grid = memory.getEditBuffer().grid;
        // Filling the grid also wipes out the shunts placed above, so 64 are wanted again while
        // cell 83 is the one free cell. A partial placement would show there.
        grid.fill ({ 60, 0 });
        grid[83] = {};
    });

    const auto before = withoutCpuLoad (readStatus());
    EXPECT_FALSE (device.frontPanelPlaceAllShunts());
    EXPECT_EQ (withoutCpuLoad (readStatus()), before);
}

TEST_F (SimulatedEditStateTest, RefusedFrontPanelActionsChangeNothing)
{
    const auto before = readStatus();

    // The actions are stored as functions so that the loop can run them one at a time and check
    // the status after each. They rely on the starting grid: cell 0 is occupied, cell 20 is empty,
    // block 42 is placed and block 77 is not.
    const std::vector<std::pair<const char*, std::function<bool()>>> refused {
        { "preset past the last", [this] { return device.frontPanelChangePreset (SimulatedKR5::presetCount); } },
        { "negative preset", [this] { return device.frontPanelChangePreset (-1); } },
        { "scene 8", [this] { return device.frontPanelChangeScene (8); } },
        { "value of a block off the grid", [this] { return device.frontPanelEditValue (77, 1, 0, 0.5f); } },
        { "value in channel 4", [this] { return device.frontPanelEditValue (10, 1, 4, 0.5f); } },
        { "insert into an occupied cell", [this] { return device.frontPanelInsertBlock (0, 60); } },
        { "insert a block already placed", [this] { return device.frontPanelInsertBlock (20, 42); } },
        { "insert block 0", [this] { return device.frontPanelInsertBlock (20, 0); } },
        { "insert past the grid", [this] { return device.frontPanelInsertBlock (84, 60); } },
        { "remove from an empty cell", [this] { return device.frontPanelRemoveBlock (20); } },
        { "remove past the grid", [this] { return device.frontPanelRemoveBlock (-1); } },
    };

    for (const auto& [what, action] : refused)
    {
        EXPECT_FALSE (action()) << what;
        EXPECT_EQ (withoutCpuLoad (readStatus()), withoutCpuLoad (before)) << what;
    }
}

TEST_F (SimulatedEditStateTest, ASwapFlagZeroSwapsTwoBlocksAndFlagOneMovesABlock)
{
    // The factory chain's first three blocks, wherever they sit, and a cell that is empty.
    const auto before = readStatus();
    // The cells are looked up instead of written in, so the test does not depend on where the
    // starting preset puts its blocks.
    std::vector<int> occupied;
    int empty = -1;

    for (int cell = 0; cell < 84; ++cell)
    {
        if (before.getRoutingEntry (cell).blockId != 0)
            occupied.push_back (cell);
        else if (empty < 0)
            empty = cell;
    }

    ASSERT_GE (occupied.size(), 3u);
    ASSERT_GE (empty, 0);
    const auto a = occupied[0], b = occupied[1], c = occupied[2];
    const auto idA = before.getRoutingEntry (a).blockId, idB = before.getRoutingEntry (b).blockId,
               idC = before.getRoutingEntry (c).blockId;
    const auto maskOfB = before.getRoutingEntry (b).inputMask;

    // The payload is the source cell, the destination cell and the flag. Both cells are named, so
    // the selected cell is not set here.
    const auto swap = [this] (int from, int to, juce::uint8 flag)
    {
        return exchange ({ paramKindSwapBlocks, 3, 0, 0, { (juce::uint8) from, (juce::uint8) to, flag } })->status;
    };

    EXPECT_NE (swap (a, empty, 0), 0) << "flag 0 needs a block in both cells";
    EXPECT_NE (swap (a, 84, 1), 0) << "past the grid";
    EXPECT_NE (swap (a, a, 1), 0) << "onto itself";
    EXPECT_EQ (withoutCpuLoad (readStatus()), withoutCpuLoad (before));

    ASSERT_EQ (swap (a, b, 0), 0);
    auto status = readStatus();
    EXPECT_EQ (status.getRoutingEntry (a).blockId, idB);
    EXPECT_EQ (status.getRoutingEntry (b).blockId, idA);
    // A swap exchanges the block ids and leaves the cables where they are. Compare a single-block
    // move into an empty cell, where the mask travels with the block.
    EXPECT_EQ (status.getRoutingEntry (b).inputMask, maskOfB) << "the masks stay with their cells";
    EXPECT_TRUE (status.isEdited());

    ASSERT_EQ (swap (c, empty, 1), 0);
    status = readStatus();
    EXPECT_EQ (status.getRoutingEntry (c).blockId, 0);
    EXPECT_EQ (status.getRoutingEntry (empty).blockId, idC);

    // The formerly empty cell now holds idC and cell a holds idB. Flag 1 onto an occupied cell
    // must not lose idB, so it ends up where idC came from.
    ASSERT_EQ (swap (empty, a, 1), 0) << "a move onto a block swaps";
    status = readStatus();
    EXPECT_EQ (status.getRoutingEntry (a).blockId, idC);
    EXPECT_EQ (status.getRoutingEntry (empty).blockId, idB);
}

TEST_F (SimulatedEditStateTest, GridEditsThatCannotBeCarriedOutAreRefusedAndChangeNothing)
{
    const auto before = readStatus();
    // Starting from an unedited preset lets the comparisons below also catch a refused edit that
    // sets the edited flag.
    ASSERT_FALSE (before.isEdited());

    struct Case
    {
        const char* what;
        int selectedCell;
        ParamRequest request;
    };

    // Codes 0 and 3 move one block left and down, 4 and 5 move a column left and right, and 6 and
    // 7 move a row up and down. The edge cases pick cells on the border: 5 is row 5 of column 0,
    // and 83 is row 5 of column 13.
    const Case refused[] {
        { "move a block left of column 0", 0, { paramKindMoveBlock, 0, 0, 0 } },
        { "move row 0 up", 0, { paramKindMoveBlock, 0, 0, 6 } },
        { "move row 5 down", 5, { paramKindMoveBlock, 0, 0, 7 } },
        { "move column 13 right", 83, { paramKindMoveBlock, 0, 0, 5 } },
        { "move column 0 left", 3, { paramKindMoveBlock, 0, 0, 4 } },
        { "move an empty cell", 20, { paramKindMoveBlock, 0, 0, 3 } },
        { "an unknown move code", 0, { paramKindMoveBlock, 0, 0, 8 } },
        { "swap two empty cells", 0, { paramKindSwapBlocks, 3, 0, 0, { 22, 23, 0 } } },
        { "move from an empty cell", 0, { paramKindSwapBlocks, 3, 0, 0, { 23, 12, 1 } } },
        { "delete from an empty cell", 20, { paramKindDeleteBlock } },
    };

    for (const auto& c : refused)
    {
        SCOPED_TRACE (c.what);
        // Selecting a cell must not alter the status either, since the comparison below covers
        // this message as well as the refused one.
        ASSERT_EQ (exchange ({ paramKindGridPosition, 0, 0, (juce::uint32) c.selectedCell })->status, 0);
        EXPECT_NE (exchange (c.request)->status, 0);
        EXPECT_EQ (withoutCpuLoad (readStatus()), withoutCpuLoad (before));
    }
}

TEST_F (SimulatedEditStateTest, MovesTradeABlockRowOrColumnWithItsNeighbourAndTheCursorFollows)
{
    // Row 1: A (58) in column 0 feeding B (62) in column 1; C (70) below B, fed by row 0.
    device.changeMemory ([] (SimulatedMemory& memory)
    {
        auto& grid = memory.getEditBuffer().grid;
        grid.fill ({});
        grid[1] = { 58, 0 };
        grid[7] = { 62, 0b10 };
        // A mask bit names a row, not a block: row 0 of column 0 is empty here and the bit is
        // still kept.
        grid[8] = { 70, 0b01 };
    });

    // Selects the cell and then sends the code, in that order, because the move acts on the
    // selection.
    const auto move = [this] (int cell, juce::uint32 code)
    {
        EXPECT_EQ (exchange ({ paramKindGridPosition, 0, 0, (juce::uint32) cell })->status, 0);
        return exchange ({ paramKindMoveBlock, 0, 0, code })->status;
    };

    const auto entry = [this] (int cell)
    {
        const auto e = readStatus().getRoutingEntry (cell);
        return std::pair<int, int> (e.blockId, e.inputMask);
    };

    // Row 1 down: rows 1 and 2 trade places and their mask bits, so A still feeds B.
    ASSERT_EQ (move (1, 7), 0);
    // Block 58 goes from cell 1 to 2 and block 62 from 7 to 8, where its mask turns from 0b010
    // into 0b100. Block 70 goes from 8 to 7 and keeps bit 0, as row 0 took no part.
    EXPECT_EQ (entry (2), std::pair (58, 0));
    EXPECT_EQ (entry (8), std::pair (62, 0b100));
    EXPECT_EQ (entry (7), std::pair (70, 0b01));
    EXPECT_EQ (entry (1), std::pair (0, 0));
    EXPECT_EQ (device.readParameters ([] (const SimulatedParameters& p) { return p.getSelectedCell(); }), 2) << "the cursor follows the row";
    EXPECT_TRUE (readStatus().isEdited());

    // Column 1 left: the columns trade places; column 0 hears nothing.
    ASSERT_EQ (move (8, 4), 0);
    // Block 62 goes from cell 8 to 2 and block 70 from 7 to 1, both losing their masks, since no
    // column comes before column 0. Block 58 goes from 2 to 8, and the cursor follows the column
    // from 8 to 2.
    EXPECT_EQ (entry (2), std::pair (62, 0));
    EXPECT_EQ (entry (1), std::pair (70, 0));
    EXPECT_EQ (entry (8), std::pair (58, 0));
    EXPECT_EQ (device.readParameters ([] (const SimulatedParameters& p) { return p.getSelectedCell(); }), 2);

    // One block down into an empty cell: its mask goes with it.
    ASSERT_EQ (exchange ({ paramKindConnectCells, 0, 0, SimulatedParameters::connect, { 1, 8 } })->status, 0);
    ASSERT_EQ (move (8, 3), 0);
    // Block 58 was fed by row 1, so its mask 0b10 goes from cell 8 to cell 9 unchanged: the
    // sources did not move.
    EXPECT_EQ (entry (9), std::pair (58, 0b10));
    EXPECT_EQ (entry (8), std::pair (0, 0));
    EXPECT_EQ (device.readParameters ([] (const SimulatedParameters& p) { return p.getSelectedCell(); }), 9);
    ASSERT_EQ (move (9, 0), 0);
    EXPECT_EQ (entry (3), std::pair (58, 0)) << "into column 0, which hears nothing";
}

TEST_F (SimulatedEditStateTest, ShuntsArePlacedOnceAndADeletedCellNoLongerFeedsTheNextColumn)
{
    device.changeMemory ([] (SimulatedMemory& memory)
    {
        auto& grid = memory.getEditBuffer().grid;
        grid.fill ({});
        grid[13] = { 58, 0 };          // row 1, column 2
        grid[18] = { 62, 0b011 };      // row 0, column 3: rows 0 and 1
        grid[23] = { 70, 0b010 };      // row 5, column 3: row 1
    });

    ASSERT_EQ (exchange ({ paramKindGridPosition, 0, 0, 40 })->status, 0);
    EXPECT_EQ (exchange ({ paramKindInsertBlock, 1030 })->status, 0);
    ASSERT_EQ (exchange ({ paramKindGridPosition, 0, 0, 41 })->status, 0);
    // Cell 41 is empty, so the refusal comes from shunt 1030 already being in cell 40. Shunt 1087
    // then goes into the same cell.
    EXPECT_NE (exchange ({ paramKindInsertBlock, 1030 })->status, 0) << "a shunt is placed once";
    EXPECT_EQ (exchange ({ paramKindInsertBlock, 1087 })->status, 0);

    auto status = readStatus();
    EXPECT_EQ (status.getRoutingEntry (40).blockId, 1030);
    EXPECT_EQ (status.getRoutingEntry (41).blockId, 1087);

    // Cell 13 is row 1 of column 2, so deleting its block clears bit 1 in each fed cell of column
    // 3: 0b011 becomes 0b001, and 0b010 becomes 0.
    ASSERT_EQ (exchange ({ paramKindGridPosition, 0, 0, 13 })->status, 0);
    ASSERT_EQ (exchange ({ paramKindDeleteBlock })->status, 0);
    status = readStatus();
    EXPECT_EQ (status.getRoutingEntry (13).blockId, 0);
    EXPECT_EQ (status.getRoutingEntry (18).inputMask, 0b001) << "row 0 still feeds it";
    EXPECT_EQ (status.getRoutingEntry (23).inputMask, 0);
}

TEST_F (SimulatedEditStateTest, AnInsertIntoAnOccupiedCellReplacesItsBlockAndKeepsItsCables)
{
    constexpr int reverb1 = 66, drive1 = 118, amp1 = 58;

    device.changeMemory ([] (SimulatedMemory& memory)
    {
        auto& grid = memory.getEditBuffer().grid;
        grid.fill ({});
        grid[13] = { 58, 0 };         // row 1, column 2
        grid[18] = { 66, 0b010 };     // row 0, column 3: fed by row 1
    });

    ASSERT_EQ (exchange ({ paramKindGridPosition, 0, 0, 18 })->status, 0);
    // Block 58 is in cell 13, and the refusal must leave cell 18 as it was. The next insert goes
    // to the same selected cell and takes the place of block 66.
    EXPECT_NE (exchange ({ paramKindInsertBlock, amp1 })->status, 0) << "a block already on the grid";
    EXPECT_EQ (exchange ({ paramKindInsertBlock, drive1 })->status, 0);

    const auto status = readStatus();
    EXPECT_EQ (status.getRoutingEntry (18).blockId, drive1);
    EXPECT_EQ (status.getRoutingEntry (18).inputMask, 0b010);
    EXPECT_EQ (status.getRoutingEntry (13).blockId, amp1);
    // The replaced block must be gone from the parameters as well as from the grid.
    EXPECT_EQ (device.readParameters ([] (const SimulatedParameters& p) { return p.hasBlock (reverb1); }), false);
}

//==============================================================================
TEST_F (SimulatedEditStateTest, CpuLoadDriftsFromStatusToStatusWhileNothingElseChanges)
{
    std::vector<PresetStatus> statuses;

    for (int i = 0; i < 20; ++i)
        statuses.push_back (readStatus());

    for (size_t i = 1; i < statuses.size(); ++i)
    {
        // Neighbours are compared for change and the first status for sameness. Since everything
        // but the load must match the first, a slow drift in another field would be caught too.
        EXPECT_NE (statuses[i], statuses[i - 1]) << i;
        EXPECT_NE (cpuLoadOf (statuses[i]), cpuLoadOf (statuses[i - 1])) << i;
        EXPECT_EQ (withoutCpuLoad (statuses[i]), withoutCpuLoad (statuses[0])) << i;
        EXPECT_GT (cpuLoadOf (statuses[i]), 0.0f);
        EXPECT_LT (cpuLoadOf (statuses[i]), 100.0f);
    }

    // Reading the load directly does not move it on: it is still the value sent with the last
    // status.
    EXPECT_EQ (device.readParameters ([] (const SimulatedParameters& p) { return p.getCpuLoad(); }), cpuLoadOf (statuses.back()));
}

TEST_F (SimulatedEditStateTest, FrontPanelIsSafeToUseWhileTheEditorReads)
{
    // Atomic because the main thread writes it while the player thread reads it.
    std::atomic<bool> done { false };
    std::thread player ([&]
    {
        for (int i = 0; ! done; ++i)
        {
            // The remainder keeps the scene in 0 to 7 however long the loop runs. Each pass also
            // empties cell 40 again, so the next insert finds it free.
            device.frontPanelChangeScene (i % 8);
            device.frontPanelInsertBlock (40, 90);
            device.frontPanelRemoveBlock (40);
        }
    });

    for (int i = 0; i < 50; ++i)
    {
        const auto scene = readScene();
        // The scene at this moment depends on timing, so the check is on its range. EXPECT lets
        // the test go on to the join below, whereas an early return would destroy a running thread
        // object and end the program.
        EXPECT_TRUE (juce::isPositiveAndBelow (scene, 8));
    }

    // The flag must be set before the join, or the player would loop on and the join would never
    // return. The join must come before the end of the test, because the thread uses locals by
    // reference.
    done = true;
    player.join();
}

//==============================================================================
TEST (SimulatedFactoryPresets, EachHoldsASignalChainFromTwoInputsToTwoOutputsJoinedByCables)
{
    constexpr int rows = 6, chainRow = SimulatedPreset::factoryChainRow;
    constexpr int amplifierType = 10, cabinetType = 11;
    const SimulatedKR5 device;
    std::set<std::vector<int>> chains;

    for (int number : { 0, 1, 2, 3, 4, 511 })
    {
        SCOPED_TRACE (number);
        // The lambda returns the grid by value, so the checks below work on a copy and not inside
        // the device's memory.
        const auto grid = device.readMemory ([number] (const SimulatedMemory& m) { return m.getPreset (number).grid; });
        const auto at = [&grid] (int row, int column) { return grid[(size_t) (row + column * rows)]; };
        std::vector<int> chain;
        int shunts = 0, lastColumn = 0;

        for (int cell = 0; cell < (int) grid.size(); ++cell)
        {
            const auto& entry = grid[(size_t) cell];
            const auto row = cell % rows, column = cell / rows;

            if (entry.blockId == 0)
            {
                EXPECT_EQ (entry.routing, 0) << "an empty cell is fed by nothing";
                continue;
            }

            lastColumn = std::max (lastColumn, column);
            juce::String name;
            EXPECT_TRUE (getEffectName (entry.blockId, name));
            EXPECT_TRUE (isEffectInstanceAvailable (entry.blockId)) << name;

            // Every input bit names a block of the previous column; column 0 is fed by nothing.
            EXPECT_EQ (entry.routing == 0, column == 0) << name;

            // The loop goes past the six rows on purpose: a set bit from 6 to 15 names no row and
            // fails. Testing bit < rows first keeps the lookup from using such a row.
            for (int bit = 0; bit < 16; ++bit)
            {
                if ((entry.routing & (1 << bit)) != 0)
                {
                    EXPECT_TRUE (bit < rows && at (bit, column - 1).blockId != 0) << name << " bit " << bit;
                }
            }

            // Shunts are counted in whatever row they sit and kept out of the chain. Other blocks
            // outside the chain row, such as Input 2, are left out of it too.
            if (isShuntId (entry.blockId))
                ++shunts;
            else if (row == chainRow)
                chain.push_back (entry.blockId);
        }

        EXPECT_EQ (shunts, 1);
        EXPECT_EQ (at (4, 0).blockId, 38) << "Input 2";
        EXPECT_EQ (at (2, 1).routing, (1 << 2) | (1 << 4)) << "both inputs feed the first effect";
        EXPECT_EQ (at (3, lastColumn).blockId, 43) << "Output 2 beside Output 1";

        // Every block but the outputs feeds a block of the next column.
        for (int cell = 0; cell < (int) grid.size(); ++cell)
        {
            const auto row = cell % rows, column = cell / rows;

            // The last column has no next one to feed. Skipping it and the empty cells also keeps
            // column + 1 within the occupied part of the grid.
            if (grid[(size_t) cell].blockId == 0 || column == lastColumn)
                continue;

            bool feeds = false;

            for (int next = 0; next < rows; ++next)
                feeds = feeds || (at (next, column + 1).routing & (1 << row)) != 0;

            EXPECT_TRUE (feeds) << "cell " << cell;
        }

        // This stops the test before front and back are called, which need a chain that is not
        // empty.
        ASSERT_GE (chain.size(), 5u);
        juce::String first, last;
        getEffectName ((juce::uint16) chain.front(), first);
        getEffectName ((juce::uint16) chain.back(), last);
        EXPECT_EQ (first, "Input 1");
        EXPECT_EQ (last, "Output 1");

        // Gives the position of the first block of a type, or the chain's size when there is none.
        const auto typeAt = [&chain] (int type)
        {
            return std::find_if (chain.begin(), chain.end(), [type] (int id) { return getEffectType ((juce::uint16) id) == type; })
                   - chain.begin();
        };

        EXPECT_LT (typeAt (amplifierType), typeAt (cabinetType)) << "an amp, then its cab";
        // Needed beside the check above: a missing cab gives the chain's size, and an amp at
        // position 3 of 8 would still count as being before it.
        EXPECT_LT (typeAt (cabinetType), (long) chain.size());
        chains.insert (chain);
    }

    EXPECT_GE (chains.size(), 3u) << "presets hold different chains";
    // A new device starts with preset 0 in its edit buffer.
    EXPECT_EQ (device.readMemory ([] (const SimulatedMemory& m) { return m.getEditBuffer().grid == m.getPreset (0).grid; }), true);
}

TEST (SimulatedFactoryPresets, EveryFourthPresetRunsASecondAmpAndTheOthersLeaveItOut)
{
    constexpr juce::uint16 amp1 = 58, amp2 = 59;
    const SimulatedKR5 device;

    for (int number : { 0, 1, 2, 3, 4, 7, 511 })
    {
        SCOPED_TRACE (number);
        const auto grid = device.readMemory ([number] (const SimulatedMemory& m) { return m.getPreset (number).grid; });
        const auto holds = [&grid] (juce::uint16 id)
        { return std::any_of (grid.begin(), grid.end(), [id] (const auto& cell) { return cell.blockId == id; }); };

        EXPECT_TRUE (holds (amp1));
        // Numbers 3, 7 and 511 leave 3 when divided by 4 (511 = 4 * 127 + 3) and must hold the
        // second amp. Numbers 0, 1, 2 and 4 must not.
        EXPECT_EQ (holds (amp2), number % 4 == 3);
    }
}
