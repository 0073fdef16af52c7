/*
 * Drives the block library commands from the command target to the simulated device and back.
 * Tests build entries in the program's library or blocks in the device, invoke a command, and
 * judge it by the device's memory and request log, the prompts shown, the files written and the
 * library's links. The commands start operations that finish over later ticks, so a test may check
 * the running state straight after the call but must settle before it checks the outcome. The
 * insert test is driven by a table that varies the entry and where the editor points.
 */
#include "CommandTargetTest.h"
#include "app/MainContentCommands.h"
#include "app/MainContentPanels.h"
#include "editor/BlockLibrarySaveDlg.h"
#include "device/BlockStarters.h"
#include "editor/EffectEditorLibrary.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "protocol/BlockDataTransfer.h"
#include "protocol/BlockTypes.h"
#include "protocol/SysExFrame.h"
#include "settings/KR5GlobalConfiguration.h"
#include "simulator/SimulatedMemory.h"
#include "support/TestFolder.h"

namespace
{
constexpr int controllersBlock = 2, performBlock = 201, shunt1 = 1024;
constexpr int channelA = 0, channelB = 1, channelC = 2;
constexpr int emptyRow = 0, emptyColumn = 6, shuntColumn = 4;
// Far above the handful of entries a test adds, so a lookup of this index finds nothing.
constexpr int missingEntry = 999;
constexpr juce::uint8 blockDataHeaderFunction = 0x74;

/** The block library commands against the simulated KR5's factory preset 0 (Input 1, Amp 1, Cab 1,
    Delay 1, Shunt 1 and Output 1 in row 2), with the program's library on a folder of the test's
    own. */
struct LibraryCommandTest : public CommandTargetTest
{
    void SetUp() override
    {
        CommandTargetTest::SetUp();
        ASSERT_FALSE (HasFatalFailure());
        // Points the library at the test's own folder before a test saves or loads, so that block
        // files are written and read there.
        KR5GlobalConfiguration::getInstance()->set (Setting::blocksFolder, folder["blocks"]);
        library = app->getBlockLibraryManager();
        ASSERT_NE (library, nullptr);
        ASSERT_TRUE (settle());
    }

    // Gives the program up to 3000 ticks to become idle and returns false if it is still busy, so
    // callers assert the result.
    bool settle() { return tickUntil ([this] { return isIdle(); }, 3000); }

    std::vector<juce::uint16> blockData (int blockId) const
    {
        // Read from the simulator's memory, not from the program's records, so a comparison shows
        // what the device really holds.
        return device->readMemory ([blockId] (const SimulatedMemory& memory) { return memory.getBlockData (blockId); });
    }

    /** Distinct values as long as the block's data, starting at first. */
    juce::Array<juce::int32> countingValues (int blockId, int first) const
    {
        juce::Array<juce::int32> values;

        // The length comes from the device's present data, so the values fill the block exactly.
        // Since they rise by one, no two channels hold the same values: with first 100, index 0
        // holds 100 and index 5 holds 105. A paste into the wrong channel therefore shows up.
        for (size_t i = 0; i < blockData (blockId).size(); ++i)
            values.add (first + (int) i);

        return values;
    }

    /** Adds an entry of the block's type holding the values (one channel of them, or all). */
    juce::uint16 addEntry (int blockId, const juce::Array<juce::int32>& values, int channel = -1)
    {
        auto entry = std::make_unique<BlockLibraryEntry> (getEffectType ((juce::uint16) blockId));
        entry->setName ("Entry " + juce::String (library->getNumEntries() + 1));
        // For a whole block the channel is -1; the flag is then false and jmax passes 0 instead of
        // a negative channel.
        entry->setChannel (channel >= 0, juce::jmax (0, channel));
        juce::MemoryBlock stream;
        // The stream carries the values of all channels even when the entry stands for one of
        // them; the channel set above says which part counts.
        buildBlockDataStream (SimulatedKR5::model, (juce::uint16) blockId, values, stream);
        entry->setDataBlock (stream, true);
        return library->insertEntry (std::move (entry), false, true);
    }

    void selectCell (int row, int column)
    {
        content->getGridPanel()->selectCell (row, column);
        int r = -1, c = -1;
        // Reads the selection back, so that a cell the grid did not accept fails here and not
        // later as a puzzling insert result. A failure returns only from this helper; the caller
        // has to check HasFatalFailure to stop.
        ASSERT_TRUE (content->getGridPanel()->getSelectedCell (r, c));
        ASSERT_EQ (std::pair (r, c), std::pair (row, column));
    }

    /** Places instances of the type on empty cells of row 0 until the device has none left. */
    void useEveryInstance (int type)
    {
        int freeId = 0;

        // The search in the condition fills freeId, so a turn places the id just found. Columns 6
        // to 13 give room for eight blocks; the assertion after the loop fails if that was not
        // enough.
        for (int column = 6; column < 14 && devices->getRecords().findFreeBlockId (type, freeId); ++column)
            place (emptyRow, column, freeId);

        ASSERT_FALSE (devices->getRecords().findFreeBlockId (type, freeId));
    }

    /** The place in the request log of the first message with the function, or of the first
        parameter message of the kind; -1 when there is none. */
    int firstRequest (std::function<bool (const juce::MidiMessage&)> matches) const
    {
        // The result is an index into the log, so two results can be compared for order as long as
        // the log is not cleared between the calls.
        const auto log = device->getRequestLog();

        for (int i = 0; i < log.size(); ++i)
            if (matches (log.getReference (i)))
                return i;

        return -1;
    }

    int firstInsertRequest() const
    {
        return firstRequest ([] (const juce::MidiMessage& m)
                             { ParamMessage p; return parseParamMessage (m, p) && p.kind == paramKindInsertBlock; });
    }

    int firstBlockDataSent() const
    {
        return firstRequest ([] (const juce::MidiMessage& m) { return getSysExFunction (m) == blockDataHeaderFunction; });
    }

    /** The values of one channel of a block's data of four channels. */
    static std::vector<juce::uint16> channelOf (const std::vector<juce::uint16>& data, int channel)
    {
        // The data holds the channels one after the other in equal parts. With 400 words and four
        // channels the length is 100, and channel 2 is words 200 to 299.
        const auto length = (long) data.size() / SimulatedMemory::channelsPerBlock;
        return { data.begin() + channel * length, data.begin() + (channel + 1) * length };
    }

    static std::vector<juce::uint16> wordsOf (const juce::Array<juce::int32>& values)
    {
        // Narrows the library's 32-bit values to the device's 16-bit words so that the two can be
        // compared directly. Test values must stay within 0 to 65535.
        std::vector<juce::uint16> words;

        for (auto value : values)
            words.push_back ((juce::uint16) value);

        return words;
    }

    TestFolder folder;
    // Belongs to the program; SetUp fetches it once the program is running.
    KR5BlockLibraryManager* library = nullptr;
};

//==============================================================================
/** Where the test points the editor before the insert. */
enum class Selection
{
    amp,            ///< Amp 1 selected
    ampOnChannelC,  ///< Amp 1 selected, on channel C
    emptyCell,      ///< an empty cell, an Amplifier instance free
    emptyCellAllAmpsUsed,
    controllers,    ///< the editor on the Controllers block, no cell
    noCell          ///< no cell, the editor on Amp 1
};

/** One insert: the entry, where the editor points, and what should come of it. */
struct InsertCase
{
    const char* name;
    int entryBlock;   ///< the entry is of this block's type and data
    int entryChannel; ///< -1: the whole block
    Selection selection;
    int target;       ///< the block that takes the data; 0 none, -1 a new Amplifier
    // The receiver's channel that the link is kept for, -1 for the whole block. Rows with target 0
    // return before it is used.
    int linkChannel;
    // Empty when no prompt may appear. An insert can do nothing and still stay silent, as in
    // AmpWithoutACell.
    const char* message;
};

class LibraryInsertTest : public LibraryCommandTest, public ::testing::WithParamInterface<InsertCase>
{
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in a
// failure instead of its raw bytes.
void PrintTo (const InsertCase& insert, std::ostream* out)
{
    *out << insert.name;
}

// In AmpChannelBOntoAnAmpOnChannelC, channel 1 of the entry must land in channel 2 of Amp 1,
// because that is the channel the block is on, and the other three must stay as they were. An
// entryBlock of 0 means that no entry is added and missingEntry is used instead.
const InsertCase insertCases[] {
    { "WholeAmpOntoAnAmp", amp1, -1, Selection::amp, amp1, -1, "" },
    { "AmpChannelBOntoAnAmpOnChannelC", amp1, channelB, Selection::ampOnChannelC, amp1, channelC, "" },
    { "AmpChannelIntoAnEmptyCell", amp1, channelB, Selection::emptyCell, -1, channelA, "" },
    { "AmpWithEveryInstanceUsed", amp1, -1, Selection::emptyCellAllAmpsUsed, 0, 0,
      "Unable to complete Library Insert.\nAll available Amplifier blocks are in use." },
    { "PerformanceWhateverIsSelected", performBlock, -1, Selection::amp, performBlock, -1, "" },
    { "ControllersOntoTheShownControllers", controllersBlock, -1, Selection::controllers, controllersBlock, -1, "" },
    { "AmpWithoutACell", amp1, -1, Selection::noCell, 0, 0, "" },
    { "AnEntryNoLongerThere", 0, -1, Selection::amp, 0, 0, "Unable to complete Library Insert.\nLibrary object not found." },
};
} // namespace

// Sets up the selection, works out which block should receive the data, runs the insert and
// compares the device before and after. Rows without a receiver end early, once it is clear that
// nothing was sent or linked.
TEST_P (LibraryInsertTest, PutsTheEntryWhereTheSelectionSays)
{
    const auto& row = GetParam();
    auto* grid = content->getGridPanel();

    switch (row.selection)
    {
        case Selection::amp: select (chainRow, ampColumn); break;
        case Selection::ampOnChannelC:
            ASSERT_TRUE (device->frontPanelSelectChannel (amp1, channelC));
            // The channel is changed at the device, so the program's records must catch up before
            // the insert; otherwise it could still aim at the old channel.
            ASSERT_TRUE (tickUntil ([this] { int c = -1; return devices->getRecords().getBlockChannel (amp1, c) && c == channelC; }));
            select (chainRow, ampColumn);
            break;
        case Selection::emptyCell: selectCell (emptyRow, emptyColumn); break;
        case Selection::emptyCellAllAmpsUsed:
            useEveryInstance (BlockType::amplifier);
            // useEveryInstance fills cells of row 0 starting at this column, so the empty cell is
            // taken from the row below.
            selectCell (emptyRow + 1, emptyColumn);
            break;
        case Selection::controllers:
            ASSERT_TRUE (content->getCommands().getGridContent().showFixedBlock (controllersBlock));
            ASSERT_TRUE (tickUntil ([this] { return editor->getCurrentBlock() == controllersBlock; }));
            break;
        case Selection::noCell:
            select (chainRow, ampColumn);
            // Waits until the editor really shows Amp 1 before the selection is cleared. The row
            // is about an amp in the editor without a selected cell, not about an editor still
            // loading.
            ASSERT_TRUE (tickUntil ([this] { return editor->getCurrentBlock() == amp1; }));
            grid->clearSelection();
            break;
    }

    // The selection helpers assert inside their own bodies, which does not stop this test by
    // itself.
    ASSERT_FALSE (HasFatalFailure());
    ASSERT_TRUE (settle());

    // Asked before the insert, which uses this id up. It matters only to the row that expects a
    // new Amplifier.
    int newBlock = 0;
    devices->getRecords().findFreeBlockId (BlockType::amplifier, newBlock);
    const auto receiver = row.target == -1 ? newBlock : row.target;
    const auto values = row.entryBlock != 0 ? countingValues (row.entryBlock, 100) : juce::Array<juce::int32>();
    const auto entry = row.entryBlock != 0 ? addEntry (row.entryBlock, values, row.entryChannel) : (juce::uint16) missingEntry;
    // Kept to show later that a single-channel paste left the receiver's other channels alone.
    const auto before = receiver > 0 ? blockData (receiver) : std::vector<juce::uint16>();
    // Setting up the selection may already have inserted blocks, as useEveryInstance does. Those
    // requests must not be mistaken for the command's own.
    device->clearRequestLog();

    // True is expected in the rows that insert nothing as well, so the result does not tell
    // whether a block was changed.
    EXPECT_TRUE (target->insertLibraryBlock (entry));

    // The grid learns what to select once the device has the block.
    EXPECT_EQ (grid->isReselectIdPending(), receiver > 0 && row.target != -1);
    // Read before settling, while the insert is still under way. An existing receiver is
    // remembered by its id, a new block by its cell, and a refused insert sets neither.
    EXPECT_EQ (grid->isReselectCellPending(), row.target == -1);
    ASSERT_TRUE (settle());

    if (juce::String (row.message).isEmpty())
        EXPECT_TRUE (prompts.shown.empty());
    else
    {
        ASSERT_EQ (prompts.shown.size(), 1u);
        EXPECT_EQ (prompts.shown[0].prompt.title, "Block Libary Insert");
        EXPECT_EQ (prompts.shown[0].prompt.text, row.message);
        EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);
    }

    if (receiver <= 0)
    {
        // Both the insert request and the block data must be absent, and Amp 1 must have no
        // whole-block link.
        EXPECT_EQ (firstInsertRequest(), -1);
        EXPECT_EQ (firstBlockDataSent(), -1) << "nothing pasted";
        EXPECT_EQ (library->findLinkedEntry (amp1, -1), -1);
        return;
    }

    // The device's data of the block.
    const auto after = blockData (receiver);

    if (row.entryChannel < 0)
        EXPECT_EQ (after, wordsOf (values));
    else
    {
        const auto entryWords = wordsOf (values);
        // Source and destination channels can differ: channel B of the entry may sit in channel C
        // or A of the receiver.
        EXPECT_EQ (channelOf (after, row.linkChannel), channelOf (entryWords, row.entryChannel));

        // The condition on the target skips this check for a new block, which had no contents on
        // the grid to preserve.
        for (int channel = 0; channel < SimulatedMemory::channelsPerBlock && row.target != -1; ++channel)
            if (channel != row.linkChannel)
            {
                EXPECT_EQ (channelOf (after, channel), channelOf (before, channel)) << "channel " << channel;
            }
    }

    // A new block is inserted first, then pasted; a block of the entry's type is pasted in place.
    if (row.target == -1)
    {
        // The device stores the grid column by column with six rows each, so row 0, column 6 is
        // index 0 + 6 * 6 = 36.
        EXPECT_EQ (device->readMemory ([] (const SimulatedMemory& m)
                                       { return (int) m.getEditBuffer().grid[(size_t) (emptyRow + emptyColumn * 6)].blockId; }),
                   newBlock);
        ASSERT_NE (firstInsertRequest(), -1);
        // Both positions come from the same log, cleared just before the command, so the smaller
        // one was sent first.
        EXPECT_LT (firstInsertRequest(), firstBlockDataSent());
        EXPECT_TRUE (tickUntil ([&] { return grid->getSelectedBlockId() == newBlock; }))
            << "the new block's cell is selected again";
    }
    else
    {
        EXPECT_EQ (firstInsertRequest(), -1);

        // Amp 1 is the one existing receiver in the table that was itself selected by its cell.
        if (receiver == amp1)
        {
            EXPECT_EQ (grid->getSelectedBlockId(), amp1);
        }
    }

    // The link must be found under the same channel the data went to: -1 for a whole block,
    // otherwise the receiving channel.
    EXPECT_EQ (library->findLinkedEntry ((juce::uint16) receiver, row.linkChannel), entry);
    EXPECT_TRUE (library->isLinkInSync (entry));
}

// The rows' names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P (Entries, LibraryInsertTest, ::testing::ValuesIn (insertCases),
                          [] (const ::testing::TestParamInfo<InsertCase>& info) { return std::string (info.param.name); });

//==============================================================================
TEST_F (LibraryCommandTest, APasteOrInsertTheDeviceRefusesLeavesNoLink)
{
    struct Row
    {
        const char* name;
        bool intoEmptyCell;
        // Prepares the simulator to turn down the next step. It is called right before the insert
        // so that no earlier request uses the refusal up.
        std::function<void (SimulatedKR5&)> refuse;
    };

    const Row rows[] { { "paste", false, [] (SimulatedKR5& d) { d.setNextResultCode (1); } },
                       { "insert", true, [] (SimulatedKR5& d) { d.refuseNextInsert(); } } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);

        if (row.intoEmptyCell)
            selectCell (emptyRow, emptyColumn);
        else
            select (chainRow, ampColumn);

        int freeId = 0;
        ASSERT_TRUE (devices->getRecords().findFreeBlockId (BlockType::amplifier, freeId));
        // For the empty cell, the free id found above is the one the new block would get, so the
        // link is expected under it.
        const auto receiver = row.intoEmptyCell ? freeId : amp1;
        const auto entry = addEntry (amp1, countingValues (amp1, 300));
        row.refuse (*device);

        EXPECT_TRUE (target->insertLibraryBlock (entry));
        // The link is made as soon as the command starts, before the device has answered. The
        // check after settling shows that a refusal takes it away again.
        ASSERT_EQ (library->findLinkedEntry ((juce::uint16) receiver, -1), entry) << "linked while the paste runs";
        ASSERT_TRUE (settle());

        EXPECT_EQ (library->findLinkedEntry ((juce::uint16) receiver, -1), -1);
        EXPECT_NE (blockData (amp1), wordsOf (countingValues (amp1, 300)));
        // Both rows run on the same device and program, so a leftover fault or prompt would spill
        // into the next one.
        device->clearFaults();
        prompts.shown.clear();
    }
}

TEST_F (LibraryCommandTest, SaveAllBlocksNeedsAPresetNameAndThenStoresEveryBlockInItsFile)
{
    const auto nameThePreset = [this] (const juce::String& name)
    {
        // Changes the name in the device's edit buffer only. The wait below lets the program's
        // records take it over, which the command needs to see the new name.
        device->changeMemory ([name] (SimulatedMemory& memory) { memory.getEditBuffer().setName (name); });
        ASSERT_TRUE (tickUntil ([&] { juce::String shown; return devices->getRecords().getPresetName (shown) && shown == name; }));
    };

    // A name of nothing but spaces must count as no name.
    nameThePreset ("  ");
    target->invokeCommand (CommandTables::saveAllBlocksToLibrary);

    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "Library");
    EXPECT_EQ (prompts.shown[0].prompt.text, "You must enter a valid preset name to run this command.");
    EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);
    // The name is checked before the copy starts, so neither a running operation nor an entry is
    // left behind.
    EXPECT_FALSE (devices->getOperations().libraryCopyAllBlocks.isRunning());
    EXPECT_EQ (library->getNumEntries(), 0);

    nameThePreset ("Lead");
    target->invokeCommand (CommandTables::saveAllBlocksToLibrary);
    EXPECT_TRUE (devices->getOperations().libraryCopyAllBlocks.isRunning());
    ASSERT_TRUE (settle());

    // One file per block of the grid, in its type's folder, named after the preset.
    for (auto block : { amp1, 62, 70 })
    {
        juce::String blockName, typeName;
        // Folder and entry name are derived from the block id through the program's own name
        // tables.
        getEffectName ((juce::uint16) block, blockName);
        getBlockTypeName (getEffectType ((juce::uint16) block), typeName);
        SCOPED_TRACE (blockName);
        int found = 0;

        for (const auto& file : folder["blocks"].getChildFile (typeName).findChildFiles (juce::File::findFiles, false, "*.blk"))
        {
            BlockLibraryEntry fromFile;
            ASSERT_EQ (fromFile.readFile (file.getFullPathName()), 0);

            // Matches the name stored inside the file rather than the file's own name, and passes
            // over other blocks of the same type.
            if (fromFile.getName() != "Lead-" + blockName)
                continue;

            ++found;
            EXPECT_EQ (fromFile.getSecondText(), "Lead");
            juce::MemoryBlock stream;
            BlockData data;
            ASSERT_TRUE (fromFile.getFirstDataBlock (stream) && parseBlockDataMessages (stream, data));
            // Parses the messages stored in the file back into values, so the comparison covers
            // writing and reading as well as the copy.
            EXPECT_EQ (wordsOf (data.values), blockData (block));
        }

        // Counting the matches catches a block stored twice as well as one left out.
        EXPECT_EQ (found, 1);
    }
}

TEST_F (LibraryCommandTest, SaveStartsTheBlocksCopyWithItsModeAndNothingForAShunt)
{
    ASSERT_TRUE (clickGridBlock (chainRow, shuntColumn, shunt1));
    target->invokeCommand (CommandTables::librarySave);
    // A shunt must start no copy and leave no save action behind that a later copy could pick up.
    EXPECT_FALSE (devices->getOperations().libraryCopyBlock.isRunning());
    EXPECT_EQ (editor->getLibrary().getSaveAction(), EffectEditorLibrary::noAction);

    ASSERT_TRUE (clickGridBlock (chainRow, ampColumn, amp1));

    // The casts give both pairs the same type, which the braced list needs for its type to be
    // deduced.
    for (auto [command, action] : { std::pair ((int) CommandTables::librarySave, (int) EffectEditorLibrary::saveAction),
                                    std::pair ((int) CommandTables::librarySaveAs, (int) EffectEditorLibrary::saveAsAction) })
    {
        SCOPED_TRACE (command);
        target->invokeCommand (command);
        EXPECT_TRUE (devices->getOperations().libraryCopyBlock.isRunning());
        // Action and block id are set when the command starts and are checked before any tick,
        // while the copy is still running.
        EXPECT_EQ (editor->getLibrary().getSaveAction(), action);
        EXPECT_EQ (editor->getLibrary().getSaveBlockId(), amp1);
        ASSERT_TRUE (tickUntil ([this] { return content->getPanels().getBlockLibrarySaveDlg()->isVisible(); }))
            << "no link: the name is asked for";
        // Ends this turn's save, so that the next command does not start with one still waiting
        // for a name.
        editor->getLibrary().libraryDialogCancelled();
    }
}

TEST_F (LibraryCommandTest, RefreshReadsTheFolderAgainUnlessItIsBeingRead)
{
    const auto entry = addEntry (amp1, countingValues (amp1, 10));
    // The new name exists only in this entry, so finding it again at the end proves that the entry
    // came from the file.
    library->findEntryByIndex (entry)->setName ("On disk");
    ASSERT_TRUE (library->saveModifiedEntries());
    // Empties the library in memory; the saved file stays, and the reads below bring the entry
    // back from it.
    library->resetLibrary();
    ASSERT_EQ (library->getNumEntries(), 0);

    auto& load = devices->getOperations().libraryLoad;
    ASSERT_TRUE (devices->getBlocks().startLibraryLoad());
    const auto startedAt = load.getCurrentStep();
    target->invokeCommand (CommandTables::libraryRefresh);
    EXPECT_EQ (load.getCurrentStep(), startedAt) << "the running read goes on, not started again";
    ASSERT_TRUE (settle());
    ASSERT_EQ (library->getNumEntries(), 1);

    library->resetLibrary();
    // No read is running this time, so the same command has to start one itself.
    target->invokeCommand (CommandTables::libraryRefresh);
    EXPECT_TRUE (load.isRunning());
    ASSERT_TRUE (settle());
    ASSERT_EQ (library->getNumEntries(), 1);
    EXPECT_NE (library->findEntryByName (BlockType::amplifier, "On disk"), nullptr);
}
