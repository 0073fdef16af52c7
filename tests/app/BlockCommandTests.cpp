/*
 * Runs the editing commands by id or by key press and compares what they leave on both sides: the
 * simulated device's memory, parameters and request log, and the application's records, clipboards
 * and prompts. A typical test puts the device in a known state, waits until the application's
 * records show it, clears the request log, performs the command and then compares.
 * BlockCommandTest holds the helpers for this, and BlockPasteCommandTest adds a prepared clipboard
 * and one check shared by its paste cases. Commands whose start or refusal matters are invoked
 * without ticking, so that the running operation can still be seen.
 */
#include "CommandTargetTest.h"
#include "app/MainContentCommands.h"
#include "app/MainContentComponent.h"
#include "app/MainContentPanels.h"
#include "commands/PreferencesDialog.h"
#include "controls/Z3BlockComponent.h"
#include "device/BlockStarters.h"
#include "device/PresetStarters.h"
#include "effects/EffectCatalogue.h"
#include "editor/EffectEditorContent.h"
#include "editor/GridUnitKeys.h"
#include "protocol/BlockTypes.h"
#include "simulator/SimulatedMemory.h"
#include "simulator/SimulatedParameters.h"
#include "tools/PerformCtrlsPanel.h"

namespace
{
// Further instances of a block type have the ids that follow, so drive1 + 1, which is 119, is the
// second Drive.
constexpr int cab1 = 62, reverb1 = 66, delay1 = 70, chorus1 = 78, drive1 = 118, shunt1 = 1024;
constexpr int shuntColumn = 4;

/** The block, channel, scene and grid commands against the simulated KR5's factory preset 0:
    Input 1, Amp 1, Cab 1, Delay 1, Shunt 1 and Output 1 in row 2, Chorus 1 beside Delay 1. */
struct BlockCommandTest : public CommandTargetTest
{
    /** Ticks until no operation runs. */
    bool settle()
    {
        // This waits for operations alone. The records and the grid selection may follow later, so
        // tests that depend on them wait for those separately.
        return tickUntil ([this] { return devices->getRunningOperations().isEmpty(); }, 3000);
    }

    /** Performs the command, then ticks until it has done what it started. */
    void perform (int commandId)
    {
        // A failed assertion leaves only this helper and the calling test goes on, so the message
        // carries the command id to tell the calls apart.
        target->invokeCommand (commandId);
        ASSERT_TRUE (settle()) << commandId;
    }

    /** Selects the cell, which may be empty. */
    void selectCell (int row, int column)
    {
        // The selection is read back at once because the commands act on it. The variables start
        // at -1, which is no cell, so a grid without a selection cannot pass by chance.
        content->getGridPanel()->selectCell (row, column);
        int r = -1, c = -1;
        ASSERT_TRUE (content->getGridPanel()->getSelectedCell (r, c));
        ASSERT_EQ (std::pair (r, c), std::pair (row, column));
    }

    // Reads the device's edit buffer, not the application's copy of the grid; an empty cell gives
    // 0.
    int deviceBlockAt (int row, int column) const
    {
        return device->readMemory ([cell = cellOf (row, column)] (const SimulatedMemory& memory)
                                   { return (int) memory.getEditBuffer().grid[(size_t) cell].blockId; });
    }

    // The result is a copy, so it can be kept and compared after the device's data has changed.
    std::vector<juce::uint16> blockData (int blockId) const
    {
        return device->readMemory ([blockId] (const SimulatedMemory& memory) { return memory.getBlockData (blockId); });
    }

    // Stores the values directly in the simulated memory without performing a command, so a test
    // decides exactly what a later copy reads or a paste overwrites.
    void setBlockData (int blockId, std::vector<juce::uint16> values)
    {
        device->changeMemory ([&] (SimulatedMemory& memory) { memory.storeBlockData (blockId, values); });
    }

    /** Distinct data of the block's size, starting at first. */
    std::vector<juce::uint16> countingData (int blockId, int first) const
    {
        // The device's current data only supplies the length, and nothing is written back. With
        // first at 100 the values are 100, 101, 102 and so on; a block without data gives an empty
        // vector, which would make later comparisons meaningless.
        auto values = blockData (blockId);

        for (size_t i = 0; i < values.size(); ++i)
            values[i] = (juce::uint16) (first + (int) i);

        return values;
    }

    // Hands any reader to the device and returns what it returns, by value, so one helper serves
    // channels, scenes, names and bypass states.
    template <typename Reader>
    auto parameters (Reader&& reader) const
    {
        return device->readParameters (std::forward<Reader> (reader));
    }

    float valueOf (int block, int channel, int parameter) const
    {
        return parameters ([=] (const SimulatedParameters& p) { return p.getValue (block, channel, parameter); });
    }

    // Looks at the application's records rather than the device. Each attempt reads into a fresh
    // record, and a block that the records do not hold yet counts as not there, so the wait goes
    // on.
    bool recordShows (int blockId, std::function<bool (const GridBlockRecord&)> condition)
    {
        return tickUntil ([&] { GridBlockRecord r; return devices->getRecords().getGridBlock (blockId, r) && condition (r); });
    }

    juce::StringArray promptTexts() const { return prompts.texts(); }
};
} // namespace

//==============================================================================
namespace
{
/** A paste, and where it should land: the block at the cell afterwards holds the copied data. */
struct PasteCase
{
    // Used only to name the case in failure messages.
    const char* selection;
    int row, column;
    // The id the paste should end up in: the copied block itself when pasting in place, or the
    // next free instance when a block is inserted.
    int expectedBlock;
    bool inserts;
};
} // namespace

/** Copies Drive 1 (at row 0, column 6, beside a Reverb at row 1) and pastes it at each case's cell. */
class BlockPasteCommandTest : public BlockCommandTest
{
protected:
    // Leaves the clipboard holding known data, which every paste case relies on, so it has to run
    // before pasteAndCheck().
    void copyTheDrive()
    {
        place (0, 6, drive1);
        copied = countingData (drive1, 100);
        ASSERT_FALSE (copied.empty());
        // The known values go in before the copy, so the clipboard must have read them from the
        // device.
        setBlockData (drive1, copied);
        select (0, 6);
        perform (CommandTables::copy);
        ASSERT_EQ (devices->getClipboards().getBlockClipboardType(), BlockType::drive);
        // The Reverb arrives only after the copy and gives a later case a cell occupied by another
        // type.
        place (1, 6, reverb1);
    }

    void pasteAndCheck (const PasteCase& c)
    {
        SCOPED_TRACE (c.selection);
        // The source block gets other values, from 7000 up, after the copy. Finding the values
        // from 100 up afterwards therefore proves that they came from the clipboard, and a paste
        // in place that did nothing would fail.
        setBlockData (drive1, countingData (drive1, 7000));
        selectCell (c.row, c.column);
        // Clears what earlier cases sent, so the insert count below belongs to this paste alone.
        device->clearRequestLog();
        perform (CommandTables::paste);

        EXPECT_EQ (deviceBlockAt (c.row, c.column), c.expectedBlock);
        EXPECT_EQ (blockData (c.expectedBlock), copied);
        EXPECT_EQ (requestsOfKind (paramKindInsertBlock).size(), c.inserts ? 1u : 0u);
        // The selection may change some ticks after the operation has ended, so it is awaited
        // rather than read once.
        ASSERT_TRUE (tickUntil ([&] { return content->getGridPanel()->getSelectedBlockId() == c.expectedBlock; }))
            << "the grid selects the pasted block's cell";
        int row = -1, column = -1;
        content->getGridPanel()->getSelectedCell (row, column);
        EXPECT_EQ (std::pair (row, column), std::pair (c.row, c.column));
        EXPECT_TRUE (prompts.shown.empty()) << promptTexts().joinIntoString ("\n");
    }

    // The values the clipboard was filled with, starting at 100.
    std::vector<juce::uint16> copied;
};

TEST_F (BlockPasteCommandTest, PasteGoesInPlaceIntoABlockOfTheSameType)
{
    copyTheDrive();
    pasteAndCheck ({ "the Drive itself", 0, 6, drive1, false });
}

TEST_F (BlockPasteCommandTest, PasteElsewhereInsertsAFreeInstanceAtTheCell)
{
    copyTheDrive();
    // The order matters: the first paste takes drive1 + 1 and the block stays in the grid, so the
    // second finds that instance in use and gets drive1 + 2.
    pasteAndCheck ({ "a Reverb", 1, 6, drive1 + 1, true });
    pasteAndCheck ({ "an empty cell", 2, 7, drive1 + 2, true });
}

TEST_F (BlockPasteCommandTest, PasteWithEveryInstanceInUseSaysSoAndInsertsNothing)
{
    copyTheDrive();

    // The other three Drives go in at once, and the grid is awaited once for all of them.
    for (int instance = 1; instance < 4; ++instance)
        ASSERT_TRUE (device->frontPanelInsertBlock (cellOf (1 + instance, 7), drive1 + instance));

    // The application has to know of all three new Drives before the paste, since they were
    // inserted on the device's front panel and not by its own commands.
    ASSERT_TRUE (tickUntil ([this] { return gridHolds (cellOf (2, 7), drive1 + 1) && gridHolds (cellOf (3, 7), drive1 + 2)
                                            && gridHolds (cellOf (4, 7), drive1 + 3); }));

    // An empty cell, so nothing at the target stands in the way and the refusal can only come from
    // the lack of a free instance. The cell must still read 0 at the end.
    selectCell (5, 7);
    device->clearRequestLog();
    perform (CommandTables::paste);
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "Block Paste");
    EXPECT_EQ (prompts.shown[0].prompt.text, "Unable to complete Block Paste.\nAll available Drive blocks are in use.");
    EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);
    EXPECT_TRUE (requestsOfKind (paramKindInsertBlock).empty());
    EXPECT_FALSE (devices->getOperations().blockPaste.isRunning());
    EXPECT_EQ (deviceBlockAt (5, 7), 0);
}

TEST_F (BlockCommandTest, PasteWithTheEditorOnTheControllersPastesIntoThem)
{
    constexpr int controllers = 2;
    // Without a selected cell, the block shown in the editor is what copy and paste act on.
    content->getGridPanel()->deselectBlocks();
    content->getEditorPanel()->showBlock (controllers, false);
    const auto copied = countingData (controllers, 300);
    setBlockData (controllers, copied);
    perform (CommandTables::copy);
    ASSERT_EQ (devices->getClipboards().getBlockClipboardType(), getEffectType (controllers));

    // Different values, from 9000 up, make sure that the paste has to restore the copied ones,
    // which start at 300.
    setBlockData (controllers, countingData (controllers, 9000));
    device->clearRequestLog();
    perform (CommandTables::paste);
    EXPECT_EQ (blockData (controllers), copied);
    EXPECT_TRUE (requestsOfKind (paramKindInsertBlock).empty());
}

TEST_F (BlockCommandTest, CutCopiesThenDeletesButNotWhileACopyRuns)
{
    place (0, 6, drive1);
    select (0, 6);
    perform (CommandTables::cut);
    // The clipboard must hold the Drive although its cell is already empty, so the copy has to be
    // complete before the delete.
    EXPECT_EQ (devices->getClipboards().getBlockClipboardType(), BlockType::drive);
    EXPECT_EQ (devices->getClipboards().getBlockClipboard().getEffectId(), drive1);
    EXPECT_EQ (deviceBlockAt (0, 6), 0);

    // A copy of another block held running: the cut would delete Cab 1 uncopied, so it does nothing.
    device->clearRequestLog();
    // The slow replies keep the copy running while the next lines execute. The commands are
    // invoked directly because perform() would wait for the copy to finish and the conflict would
    // never arise.
    device->setReplyLatencyMs (300);
    select (chainRow, ampColumn);
    target->invokeCommand (CommandTables::copy);
    ASSERT_TRUE (devices->getOperations().blockCopy.isRunning());
    select (chainRow, ampColumn + 1);
    target->invokeCommand (CommandTables::cut);
    // Read before any further tick, so a delete that had been started would still show as running.
    EXPECT_FALSE (devices->getOperations().deleteBlock.isRunning());
    device->setReplyLatencyMs (0);
    ASSERT_TRUE (settle());
    // Once the copy has finished, Cab 1 must still be in its cell: the cut was dropped and not
    // merely postponed.
    EXPECT_EQ (deviceBlockAt (chainRow, ampColumn + 1), cab1);
    EXPECT_EQ (devices->getClipboards().getBlockClipboard().getEffectId(), amp1) << "the copy that ran";
    EXPECT_TRUE (requestsOfKind (paramKindDeleteBlock).empty());
}

//==============================================================================
TEST_F (BlockCommandTest, ChannelCopiesNextChannelAndTheChannelClipboard)
{
    constexpr int bass = 21, channelA = 0, channelC = 2, channelD = 3, channelF = 5;
    select (chainRow, ampColumn);

    // "Copy Channel C to" > "Channel A".
    ASSERT_TRUE (device->frontPanelEditValue (amp1, bass, channelC, 6.5f));
    // Waits until the application has noticed the edit made on the front panel.
    ASSERT_TRUE (tickUntil ([this] { PresetStatus s; return devices->getRecords().getPresetStatus (s) && s.isEdited(); }));
    device->clearRequestLog();
    perform (2426);
    EXPECT_EQ (valueOf (amp1, channelA, bass), 6.5f);
    const auto copies = requestsOfKind (paramKindChannelCopy);
    ASSERT_EQ (copies.size(), 1u);
    EXPECT_EQ (copies[0].a, amp1);
    // The target channel comes first and the source second, so copying C to A sends 0 and then 2.
    EXPECT_EQ (std::pair ((int) copies[0].data[0], (int) copies[0].data[1]), std::pair (channelA, channelC));

    // "Copy Channel A to" > "Channel F" only once the block has six channels.
    ASSERT_TRUE (device->frontPanelEditValue (amp1, bass, channelA, -2.5f));
    perform (2418);
    // The same command is sent twice: here channel F must not take the value, and after the change
    // to six channels it must.
    EXPECT_NE (valueOf (amp1, channelF, bass), -2.5f) << "a four-channel block has no F";
    device->setBlockChannelCount (amp1, 6);
    ASSERT_TRUE (recordShows (amp1, [] (const GridBlockRecord& r) { return r.getChannelCount() == 6; }));
    perform (2418);
    EXPECT_EQ (valueOf (amp1, channelF, bass), -2.5f);
    // Back to four channels before the wrap from D to A is tested.
    device->setBlockChannelCount (amp1, 4);
    ASSERT_TRUE (recordShows (amp1, [] (const GridBlockRecord& r) { return r.getChannelCount() == 4; }));

    // Next Channel wraps from D to A.
    ASSERT_TRUE (device->frontPanelSelectChannel (amp1, channelD));
    // The command steps on from the channel the application knows, so the record must show D,
    // index 3, first.
    ASSERT_TRUE (recordShows (amp1, [] (const GridBlockRecord& r) { return r.getChannel() == 3; }));
    perform (CommandTables::nextChannel);
    EXPECT_EQ (parameters ([] (const SimulatedParameters& p) { return p.getBlockChannel (amp1); }), channelA);

    // The channel clipboard: empty, then of another type.
    perform (CommandTables::pasteChannelClipboard);
    select (chainRow, ampColumn + 1);
    perform (CommandTables::copyChannelToClipboard);
    ASSERT_EQ (devices->getClipboards().getChannelClipboardType(), getEffectType (cab1));
    select (chainRow, ampColumn);
    perform (CommandTables::pasteChannelClipboard);

    // The prompts add up over the whole test, so exactly two also means that the channel copies
    // and Next Channel above asked nothing.
    ASSERT_EQ (prompts.shown.size(), 2u);

    for (const auto& shown : prompts.shown)
    {
        EXPECT_EQ (shown.prompt.title, "KR5-Edit");
        EXPECT_EQ (shown.prompt.text, "Unable to complete Paste the channel clipboard.\n"
                                      "The clipboard does not match the selected block type.");
    }

    EXPECT_FALSE (devices->getOperations().channelPaste.isRunning());
}

TEST_F (BlockCommandTest, CopyChannelToAllLeavesEveryChannelEqualToTheCurrentOne)
{
    constexpr int channelB = 1;
    select (chainRow, ampColumn);

    // Gives the channels the values -3, -2, -1 and 0, so no two are equal before the copy and
    // channel B holds -2.
    for (int channel = 0; channel < 4; ++channel)
        ASSERT_TRUE (device->frontPanelEditValue (amp1, 21, channel, (float) channel - 3.0f));

    ASSERT_TRUE (device->frontPanelSelectChannel (amp1, channelB));
    ASSERT_TRUE (recordShows (amp1, [] (const GridBlockRecord& r) { return r.getChannel() == 1; }));
    perform (CommandTables::copyChannelToAll);

    // The data holds the channels one after another in equal parts. Channel B is the second part,
    // from perChannel up to 2 * perChannel, and each part must be longer than 21 values to contain
    // the edited parameter.
    const auto data = blockData (amp1);
    const auto perChannel = data.size() / 4;
    ASSERT_GT (perChannel, 21u);
    const std::vector<juce::uint16> current (data.begin() + (long) perChannel, data.begin() + 2 * (long) perChannel);

    // Compares the whole of each channel, so parameters other than the edited one must match as
    // well.
    for (size_t channel = 0; channel < 4; ++channel)
        EXPECT_EQ (std::vector<juce::uint16> (data.begin() + (long) (channel * perChannel), data.begin() + (long) ((channel + 1) * perChannel)),
                   current)
            << channel;
}

//==============================================================================
TEST_F (BlockCommandTest, BypassActsOnlyOnABypassableBlockAndInAllScenesWhenAsked)
{
    const auto bypassedIn = [this] (int scene)
    { return parameters ([scene] (const SimulatedParameters& p) { return p.getBlockBypassed (amp1, scene); }); };

    // A Shunt, and a cell outside the preset's chain in row 2: neither offers a block that can be
    // bypassed.
    for (const auto& [row, column] : { std::pair (chainRow, shuntColumn), std::pair (0, 9) })
    {
        selectCell (row, column);
        device->clearRequestLog();

        for (auto id : { CommandTables::bypassEngage, CommandTables::bypassAllScenes, CommandTables::engageAllScenes })
            target->invokeCommand (id);

        // The commands were invoked without ticking, so an operation that one of them had started
        // would still be listed here.
        EXPECT_TRUE (devices->getRunningOperations().isEmpty()) << row << ", " << column;
        EXPECT_TRUE (requestsOfKind (paramKindBypass).empty());
        EXPECT_TRUE (requestsOfKind (paramKindToggleBypass).empty());
    }

    // Confirms that the first cell really held the Shunt; otherwise the checks above would have
    // tested something else.
    ASSERT_EQ (deviceBlockAt (chainRow, shuntColumn), shunt1);
    select (chainRow, ampColumn);
    perform (CommandTables::bypassAllScenes);

    for (int scene = 0; scene < 8; ++scene)
        EXPECT_EQ (bypassedIn (scene), 1) << scene;

    perform (CommandTables::engageAllScenes);

    for (int scene = 0; scene < 8; ++scene)
        EXPECT_EQ (bypassedIn (scene), 0) << scene;

    // "Bypass All Blocks" bypasses every bypassable block of the current scene only.
    perform (CommandTables::bypassAllBlocks);

    // Scene 0 is the current one and must show every block bypassed. Scene 1 must still show them
    // engaged, which for Amp 1 follows from the command just performed.
    for (auto block : { amp1, cab1, delay1, chorus1 })
    {
        EXPECT_EQ (parameters ([block] (const SimulatedParameters& p) { return p.getBlockBypassed (block, 0); }), 1) << block;
        EXPECT_EQ (parameters ([block] (const SimulatedParameters& p) { return p.getBlockBypassed (block, 1); }), 0) << block;
    }
}

//==============================================================================
TEST_F (BlockCommandTest, CtrlDigitsChangeTheSceneAndTheCopiesReachTheirScenes)
{
    auto* keys = app->getCommandManager().getKeyMappings();
    const auto scene = [this] { return parameters ([] (const SimulatedParameters& p) { return p.getCurrentScene(); }); };

    // Each entry differs from the one before it, so every key press has to change the scene. The
    // last entry, 2, leaves the device in scene 3, where the copy to END begins.
    for (int i : { 1, 2, 3, 4, 5, 6, 7, 0, 2 })
    {
        // The key's digit is one higher than the scene's index: 0 gives the key 1, and 7 gives the
        // key 8.
        keys->keyPressed (juce::KeyPress ('1' + i, juce::ModifierKeys::commandModifier, 0), nullptr);
        ASSERT_TRUE (settle());
        EXPECT_EQ (scene(), i) << "Ctrl+" << i + 1;
        ASSERT_TRUE (tickUntil ([&] { PresetStatus s; return devices->getRecords().getPresetStatus (s) && s.getScene() == i; }));
    }

    // Copy to END from scene 3: scenes 4-8 take its channel, 1 and 2 keep theirs.
    select (chainRow, ampColumn);
    // Selects channel C, index 2, in the current scene only; the other scenes stay on channel A,
    // index 0, so the copy can be recognised.
    perform (CommandTables::firstChannelSelect + 2);
    device->clearRequestLog();
    perform (CommandTables::copySceneToEnd);
    const auto channelIn = [this] (int s) { return parameters ([s] (const SimulatedParameters& p) { return p.getBlockChannel (amp1, s); }); };

    for (int s = 0; s < 8; ++s)
        EXPECT_EQ (channelIn (s), s >= 2 ? 2 : 0) << s;

    // One request for each target scene: indices 3 to 7 make five.
    EXPECT_EQ (requestsOfKind (paramKindCopyScene).size(), 5u);

    // From scene 8 the mask is empty: the operation runs and copies nothing.
    device->frontPanelChangeScene (7);
    ASSERT_TRUE (tickUntil ([&] { PresetStatus s; return devices->getRecords().getPresetStatus (s) && s.getScene() == 7; }));
    device->clearRequestLog();
    // Invoked directly, because perform() would tick the operation to its end before it could be
    // seen running.
    target->invokeCommand (CommandTables::copySceneToEnd);
    EXPECT_TRUE (devices->getOperations().copyScene.isRunning());
    ASSERT_TRUE (settle());
    EXPECT_TRUE (requestsOfKind (paramKindCopyScene).empty());

    // Copy to ALL: every scene, with mask 255.
    perform (CommandTables::firstChannelSelect + 3);
    device->clearRequestLog();
    perform (CommandTables::copySceneToAll);
    // Eight requests for eight scenes, so the current scene is among the targets too.
    EXPECT_EQ (requestsOfKind (paramKindCopyScene).size(), 8u);

    for (int s = 0; s < 8; ++s)
        EXPECT_EQ (channelIn (s), 3) << s;
}

TEST_F (BlockCommandTest, ASwapTradesTwoScenesOnTheKr5AndOlderModelsNeedTheirFirmware)
{
    device->changeMemory ([] (SimulatedMemory& memory)
    {
        memory.getEditBuffer().setSceneName (0, "Rhythm");
        memory.getEditBuffer().setSceneName (4, "Lead");
    });
    select (chainRow, ampColumn);
    // Puts Amp 1 on channel B in scene 0 and leaves scene 4 on channel A. After the swap the two
    // values must have changed places, which shows that the scenes' contents moved along with
    // their names.
    perform (CommandTables::firstChannelSelect + 1);

    perform (CommandTables::firstSceneSwap + 4);
    EXPECT_TRUE (prompts.shown.empty());
    EXPECT_EQ (parameters ([] (const SimulatedParameters& p) { return p.getSceneName (0).trim(); }), "Lead");
    EXPECT_EQ (parameters ([] (const SimulatedParameters& p) { return p.getSceneName (4).trim(); }), "Rhythm");
    EXPECT_EQ (parameters ([] (const SimulatedParameters& p) { return p.getBlockChannel (amp1, 0); }), 0);
    EXPECT_EQ (parameters ([] (const SimulatedParameters& p) { return p.getBlockChannel (amp1, 4); }), 1);

    // The older models, by their firmware.
    DeviceVersionInfo kr5Version;
    ASSERT_TRUE (devices->getIdentity().getVersionInfo (kr5Version, false));

    struct Case
    {
        int model, major, minor;
        const char* refusal; ///< empty: the swap starts
    };

    // The cases lie on both sides of each limit: 1.06 is refused, and 7.99 is refused while 8.00
    // starts. The beta flag sits in the major number and must not disturb the comparison, so a
    // beta 1.07 starts as well. Model 5 has an empty refusal but does not start either, which the
    // check on started allows for.
    const Case cases[] = {
        { 17, 1, 6, "Scene swapping is available in firmware 1.07 or greater." },
        { 17, 1 | firmwareBetaFlag, 7, "" },
        { 16, 7, 99, "Scene swapping is available in firmware 8.00 or greater." },
        { 16, 8, 0, "" },
        { 5, 20, 0, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.model) + " at " + juce::String (c.major) + "." + juce::String (c.minor));
        // Every case begins from the KR5's real version data and replaces only the model and the
        // two version numbers.
        auto version = kr5Version;
        version.model = (juce::uint8) c.model;
        version.major = c.major;
        version.minor = c.minor;
        devices->getIdentity().setDeviceVersion (version);
        devices->getIdentity().setDetectedModel (true, (juce::uint8) c.model);
        prompts.shown.clear();

        target->invokeCommand (CommandTables::firstSceneSwap + 2);
        // Has to be read before settle(), which lets the swap finish and would leave nothing
        // running to see.
        const auto started = devices->getOperations().swapScenes.isRunning();

        // The real identity returns before any tick, so a swap that has started runs to its end as
        // on the KR5.
        devices->getIdentity().setDeviceVersion (kr5Version);
        devices->getIdentity().setDetectedModel (true, SimulatedKR5::model);
        // A swap left running would make the next case look as if it had started one.
        ASSERT_TRUE (settle());

        if (juce::String (c.refusal).isEmpty())
        {
            EXPECT_TRUE (prompts.shown.empty());
            EXPECT_EQ (started, c.model != 5) << "a model that never swaps is refused without a word";
        }
        else
        {
            EXPECT_FALSE (started);
            ASSERT_EQ (prompts.shown.size(), 1u);
            EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
            EXPECT_EQ (prompts.shown[0].prompt.text, c.refusal);
            EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::none);
        }
    }
}

//==============================================================================
TEST_F (BlockCommandTest, AColumnMovesOnlyWithASelectedCellAndAfterOk)
{
    // Lists the block ids of all cells in grid order, so an index from cellOf() can be used on the
    // result.
    const auto grid = [this]
    {
        return device->readMemory ([] (const SimulatedMemory& memory)
        {
            std::vector<int> ids;

            for (const auto& cell : memory.getEditBuffer().grid)
                ids.push_back (cell.blockId);

            return ids;
        });
    };

    const auto before = grid();
    content->getGridPanel()->deselectBlocks();
    device->clearRequestLog();
    perform (CommandTables::moveColumnLeft);
    EXPECT_TRUE (prompts.shown.empty()) << "nothing selected: nothing asked";

    select (chainRow, ampColumn + 1);
    // The answer is queued before the command because the prompt takes it when it appears; 1
    // declines and 0 accepts.
    prompts.queueAnswer (1); // Cancel
    perform (CommandTables::moveColumnLeft);
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
    EXPECT_TRUE (prompts.shown[0].prompt.text.startsWith ("Moving Rows or columns moves blocks but does not preserve cables"));
    EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);
    EXPECT_TRUE (requestsOfKind (paramKindMoveBlock).empty());
    // Compares every cell, so a refused move may not have changed even one of them.
    EXPECT_EQ (grid(), before);

    prompts.queueAnswer (0);
    perform (CommandTables::moveColumnLeft);
    auto expected = before;

    // The selected column trades places with its left neighbour in all six rows, empty cells
    // included, so the expected grid is the old one with these pairs swapped.
    for (int row = 0; row < 6; ++row)
        std::swap (expected[(size_t) cellOf (row, ampColumn)], expected[(size_t) cellOf (row, ampColumn + 1)]);

    EXPECT_EQ (grid(), expected);
}

//==============================================================================
TEST_F (BlockCommandTest, SoftResetUnlinkAllAndTheEditorAndGridCommands)
{
    // Soft reset of Amp 1's channel.
    select (chainRow, ampColumn);
    device->clearRequestLog();
    target->invokeCommand (CommandTables::softResetAmpChannel);
    // Waits for the request itself to reach the log, rather than for an operation to end, and then
    // checks that it was sent just once.
    ASSERT_TRUE (tickUntil ([this] { return ! requestsOfKind (paramKindBlockQueryGated).empty(); }));
    const auto resets = requestsOfKind (paramKindBlockQueryGated);
    ASSERT_EQ (resets.size(), 1u);
    EXPECT_EQ (resets[0].a, amp1);
    EXPECT_EQ (resets[0].b, 16301);
    EXPECT_EQ (resets[0].value, 0u);

    // Unlink all global blocks: Amp 1 starts linked to global block 5.
    const auto globalOfAmp = [this] { return parameters ([] (const SimulatedParameters& p) { return p.getGlobalNumber (amp1); }); };
    ASSERT_EQ (globalOfAmp(), 5);
    // First the answer is no, and then neither a request nor a change of the link may follow. Only
    // the second run, answered with 0, removes the link.
    prompts.queueAnswer (1);
    device->clearRequestLog();
    perform (CommandTables::unlinkAllGlobalBlocks);
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.text, "Are you sure you want to unlink all blocks in the current preset?");
    EXPECT_TRUE (requestsOfKind (paramKindBlockCommand).empty());
    EXPECT_EQ (globalOfAmp(), 5);
    prompts.queueAnswer (0);
    perform (CommandTables::unlinkAllGlobalBlocks);
    EXPECT_EQ (globalOfAmp(), 0);

    // Select Effect with the performance block toggles the performance controls.
    prompts.shown.clear();
    auto& performPanel = *content->getPanels().getPerformCtrlsPanel();
    // The packed id carries the block number together with the command. The same id is sent twice,
    // once to show the panel and once to hide it.
    target->invokeCommand (packCommandId (CommandTables::selectEffect, 201));
    EXPECT_TRUE (performPanel.isVisible());
    target->invokeCommand (packCommandId (CommandTables::selectEffect, 201));
    EXPECT_FALSE (performPanel.isVisible());
    EXPECT_TRUE (prompts.shown.empty());

    // Select Effect with Controllers: the grid lets go and the editor shows block 2.
    target->invokeCommand (CommandTables::selectControllers);
    EXPECT_EQ (content->getCommands().getGridContent().getEditorBlockId(), 2);
    int row = -1, column = -1;
    EXPECT_FALSE (content->getGridPanel()->getSelectedCell (row, column));
    // Selecting a block that is in the grid gives the grid its selection back.
    target->invokeCommand (packCommandId (CommandTables::selectEffect, cab1));
    EXPECT_EQ (content->getGridPanel()->getSelectedBlockId(), cab1);

    // Move focus to Grid, not while a tool panel shows.
    auto& grid = *content->getGridPanel();
    // The dialog is opened first so that the focus command has to be ignored. After the panels are
    // closed the same command must work, which shows that only the open panel held it back.
    target->invokeCommand (CommandTables::preferences);
    target->invokeCommand (CommandTables::focusGrid);
    EXPECT_FALSE (grid.getKeys().isKeyboardNavigation());
    content->getCommands().getPanelContent().closePanels (true, true);
    target->invokeCommand (CommandTables::focusGrid);
    EXPECT_TRUE (grid.getKeys().isKeyboardNavigation());

    // Block Information flips the display mode.
    target->invokeCommand (CommandTables::blockInformation);
    // The mode goes from 0 to 2 and back; Amp 1's cell is read as the example.
    EXPECT_EQ (grid.getBlock (chainRow, ampColumn)->getDisplayMode(), 2);
    target->invokeCommand (CommandTables::blockInformation);
    EXPECT_EQ (grid.getBlock (chainRow, ampColumn)->getDisplayMode(), 0);
}

//==============================================================================
TEST_F (BlockCommandTest, ANewUserCopiesABlockWithCtrlCAndPastesItIntoAnEmptyCellWithCtrlV)
{
    // Uses mouse presses and key strokes instead of command ids, so the way from the keyboard to
    // the command is tested too.
    auto& grid = *content->getGridPanel();
    const auto ctrl = juce::ModifierKeys::commandModifier;

    pressOn (*grid.getBlock (chainRow, ampColumn));
    ASSERT_EQ (grid.getSelectedBlockId(), amp1);
    pressKey (juce::KeyPress ('c', ctrl, 0));
    ASSERT_TRUE (settle());
    ASSERT_EQ (devices->getClipboards().getBlockClipboardType(), BlockType::amplifier);

    pressOn (*grid.getBlock (0, 8));
    pressKey (juce::KeyPress ('v', ctrl, 0));
    ASSERT_TRUE (settle());
    // Amp 1 is still in its cell, so the paste must insert the second Amp, amp1 + 1. The
    // application's grid is awaited first, and then the device and the selection are compared with
    // it.
    ASSERT_TRUE (tickUntil ([&] { return grid.getBlockIdAt (0, 8) == amp1 + 1; }));
    EXPECT_EQ (deviceBlockAt (0, 8), amp1 + 1);
    EXPECT_EQ (grid.getSelectedBlockId(), amp1 + 1);
    EXPECT_TRUE (prompts.shown.empty()) << promptTexts().joinIntoString ("\n");
}
