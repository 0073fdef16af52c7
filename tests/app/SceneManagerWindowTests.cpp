/*
 * Drives the scene manager panel with simulated clicks, keys and menu answers, then compares both
 * ends: the state and request log of the simulated device, and what the rows show. Requests and
 * replies travel while the fixture ticks, so a test acts and then ticks until a condition holds.
 * Tests that inspect requests clear the log just before the action, so that the panel's earlier
 * traffic is not counted. Scenes, rows and channels count from 0 in the code, while the comments
 * and the texts on screen count scenes from 1 and name channels by letter.
 */
#include "SimulatedWindowTest.h"
#include "commands/Ded3CommandTarget.h"
#include "editor/GridUnitContent.h"
#include "effects/EffectCatalogue.h"
#include "protocol/MidiProcessing.h"
#include "simulator/SimulatedParameters.h"
#include "support/ScriptedMenuRunner.h"
#include "tools/ModifierDialog.h"
#include "tools/SceneManagerPanel.h"
#include "app/MainContentPanels.h"

namespace
{
// Block ids, used alike to address the device, to filter its request log and to compare with the
// block a column shows.
constexpr int amp1 = 58, cab1 = 62, delay1 = 70, chorus1 = 78;

/** The scene manager of the whole program against the simulated KR5, which starts in preset 0:
    Input 1, Amp 1, Cab 1 and Delay 1 along row 2, Chorus 1 beside Delay 1, a shunt after them. */
struct SceneManagerWindowTest : public SimulatedWindowTest
{
    // The answer must be set before the press that opens a menu, because the runner gives it as
    // the chosen item id.
    ScriptedMenuRunner menus;

    SceneManagerPanel& panel() const { return *content->getPanels().getSceneManagerPanel(); }
    SceneControl& row (int index) const { return *panel().getRow (index); }

    // Does not create the target, so the program must already have done so.
    static Ded3CommandTarget& commands() { return *Ded3CommandTarget::getInstanceWithoutCreating(); }

    /** Connects, opens the panel with its command and waits until every row has read Amp 1's
        channel list and state. */
    bool openPanel()
    {
        // Without a settled connection there would be no answers for the rows to wait for.
        if (! settleAfterConnecting())
            return false;

        commands().invokeCommand (CommandTables::sceneManager);

        return panel().isVisible()
               && tickUntil (
                   [this]
                   {
                       // An empty drop-down means the channel list has not arrived; a reply count
                       // of 0 means the bypass state has not been answered yet. One such row is
                       // enough to keep waiting.
                       for (int i = 0; i < SceneManagerPanel::numRows; ++i)
                           if (row (i).getChannelDropDown (0)->getItemCount() == 0 || row (i).getColumnRequests (0).bypass.replyCount == 0)
                               return false;

                       // The tests address Amp 1 through column 0, so the panel is ready only when
                       // that column shows it.
                       return panel().getColumnBlock (0) == amp1;
                   });
    }

    int channelOnDevice (int block, int scene) const
    {
        // Reads the simulator itself, not the panel, so a row that merely displays a new channel
        // cannot satisfy a test. Channel A is 0 and channel C is 2.
        return readDevice ([=] (const SimulatedParameters& p) { return p.getBlockChannel (block, scene); });
    }

    int bypassOnDevice (int block, int scene) const
    {
        // The flag comes back as an int: 1 is bypassed, 0 is not.
        return readDevice ([=] (const SimulatedParameters& p) { return p.getBlockBypassed (block, scene); });
    }

    std::vector<int> channelsOnDevice (int block) const
    {
        // The index in the result is the scene, so a whole column can be compared with one list.
        std::vector<int> channels;

        for (int scene = 0; scene < SceneControl::numScenes; ++scene)
            channels.push_back (channelOnDevice (block, scene));

        return channels;
    }

    juce::String sceneNameOnDevice (int scene) const
    {
        // Names are padded with spaces on the device. Trimming makes them comparable with plain
        // text and turns a blanked name into an empty string.
        return readDevice ([=] (const SimulatedParameters& p) { return p.getSceneName (scene); }).trimEnd();
    }

    /** The requests of a kind for a block that the simulated KR5 received. */
    std::vector<ParamMessage> requestsFor (int kind, int block) const
    {
        std::vector<ParamMessage> found;

        // The field a of these messages carries the block id. The order of arrival is kept, so
        // front() is the earliest match.
        for (auto& message : requestsOfKind (kind))
            if (message.a == block)
                found.push_back (message);

        return found;
    }

    /** Two presses in quick succession in the middle of a component, through the peer. */
    void doubleClickOn (juce::Component& component)
    {
        auto& peer = *window->getPeer();
        // The peer expects positions relative to itself, so the centre goes from the component to
        // the screen and from there to the peer.
        const auto position = peer.globalToLocal (component.localPointToGlobal (component.getLocalBounds().getCentre()).toFloat());
        const auto now = juce::Time::currentTimeMillis();

        for (int i = 0; i < 2; ++i)
            for (auto [modifiers, time] : { std::pair<int, juce::int64> { juce::ModifierKeys::leftButtonModifier, now + 2 * i },
                                            std::pair<int, juce::int64> { 0, now + 2 * i + 1 } })
                peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, juce::ModifierKeys (modifiers),
                                       juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                       time);

        // Runs the message loop briefly so that messages posted by the clicks are handled before
        // the caller checks the result.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    void type (const juce::String& text)
    {
        for (auto character : text)
            pressKey (juce::KeyPress ((int) character, {}, character));
    }
};
} // namespace

TEST_F (SceneManagerWindowTest, ChangesGoToTheCurrentSceneOrToTheRowsSceneAndOnlyThere)
{
    ASSERT_TRUE (openPanel());
    ASSERT_TRUE (row (0).isCurrent());

    // Row 0 is the current scene and row 4 is not. The same click must therefore send a plain
    // block message in the first case and one that names its scene in the second.
    const struct
    {
        int rowIndex;
        bool channel;
        int kind;
    } cases[] { { 0, true, paramKindSetBlockChannel },
                { 4, true, paramKindSetSceneChannel },
                { 0, false, paramKindBypass },
                { 4, false, paramKindSetSceneBypass } };

    for (const auto& c : cases)
    {
        const auto scene = c.rowIndex;
        // The scene that must stay untouched: scene index 4 when row 0 is clicked, index 0 when
        // row 4 is.
        const auto otherChannel = channelOnDevice (amp1, scene == 0 ? 4 : 0);
        const auto otherBypass = bypassOnDevice (amp1, scene == 0 ? 4 : 0);
        // Cleared in each round, so that the request found below comes from this press.
        device->clearRequestLog();

        if (c.channel)
        {
            menus.answer = 3; // channel C
            pressOn (*row (c.rowIndex).getChannelDropDown (0));
        }
        else
            pressOn (*row (c.rowIndex).getBypassButton (0));

        ASSERT_TRUE (tickUntil ([&] { return ! requestsFor (c.kind, amp1).empty(); })) << c.kind;
        const auto sent = requestsFor (c.kind, amp1).front();
        // Menu item 3 is channel C, sent as 2 since channels count from 0. For a bypass, 1
        // switches it on.
        EXPECT_EQ (sent.value, c.channel ? 2u : 1u) << c.kind;

        // A message for the current scene has no data; one for another scene carries a single
        // value, the scene index, here 4.
        if (c.rowIndex == 0)
            EXPECT_EQ (sent.length, 0) << c.kind;
        else
        {
            ASSERT_EQ (sent.length, 1) << c.kind;
            EXPECT_EQ (sent.data[0], 4) << c.kind;
        }

        // The device's scene changed, the other scene did not; the row shows what it reads back.
        if (c.channel)
        {
            EXPECT_TRUE (tickUntil ([&] { return channelOnDevice (amp1, scene) == 2; })) << c.kind;
            EXPECT_EQ (channelOnDevice (amp1, scene == 0 ? 4 : 0), otherChannel) << c.kind;
            // The current item id equals the device's channel number, 2 for channel C, although
            // the menu was answered with 3.
            EXPECT_TRUE (tickUntil ([&] { return row (c.rowIndex).getChannelDropDown (0)->getCurrentItemId() == 2; }));
        }
        else
        {
            EXPECT_TRUE (tickUntil ([&] { return bypassOnDevice (amp1, scene) == 1; })) << c.kind;
            EXPECT_EQ (bypassOnDevice (amp1, scene == 0 ? 4 : 0), otherBypass) << c.kind;
            EXPECT_TRUE (tickUntil ([&] { return row (c.rowIndex).getBypassButton (0)->getToggleState(); }));
        }
    }
}

TEST_F (SceneManagerWindowTest, AColumnMenuSetsItsBlocksChannelInEveryScene)
{
    ASSERT_TRUE (openPanel());

    // The lists run from scene 0 to 7: alternating gives scene % 4, paired gives scene / 2, and
    // the item one past the first channel item puts channel 1, which is B, everywhere.
    const struct
    {
        int item;
        std::vector<int> channels;
    } cases[] { { SceneManagerPanel::alternatingChannelsItem, { 0, 1, 2, 3, 0, 1, 2, 3 } },
                { SceneManagerPanel::pairedChannelsItem, { 0, 0, 1, 1, 2, 2, 3, 3 } },
                { SceneManagerPanel::firstChannelAllScenesItem + 1, { 1, 1, 1, 1, 1, 1, 1, 1 } } };

    for (const auto& c : cases)
    {
        menus.answer = c.item;
        pressOn (*panel().getColumnArrow (0));
        // Compares all eight scenes at once, so a half-finished change keeps the loop ticking.
        EXPECT_TRUE (tickUntil ([&] { return channelsOnDevice (amp1) == c.channels; })) << c.item;
    }

    EXPECT_EQ (menus.targets.back(), panel().getColumnArrow (0));

    // Bypass in all scenes: every scene of the device, the current one by kind 18.
    device->clearRequestLog();
    menus.answer = SceneManagerPanel::bypassAllScenesItem;
    pressOn (*panel().getColumnArrow (0));
    EXPECT_TRUE (tickUntil (
        [&]
        {
            for (int scene = 0; scene < SceneControl::numScenes; ++scene)
                if (bypassOnDevice (amp1, scene) != 1)
                    return false;

            return true;
        }));
    // One message for the current scene and seven for the others make the eight scenes, with none
    // sent twice.
    EXPECT_EQ (requestsFor (paramKindBypass, amp1).size(), 1u);
    EXPECT_EQ (requestsFor (paramKindSetSceneBypass, amp1).size(), 7u);
}

TEST_F (SceneManagerWindowTest, TheSceneMenuCopiesToASceneAndToTheEndAndSetsEveryBlocksChannelItCan)
{
    // Both oddities are set before the panel opens: a block with two channels, and a record whose
    // last word is not 0. The menu actions further down must leave these blocks out.
    device->setBlockChannelCount (delay1, 2);
    device->changeParameters ([] (SimulatedParameters& p) { p.setRecordTrailingWord (cab1, 7); });
    ASSERT_TRUE (openPanel());

    // "Copy to END" is there for scene 7, not for scene 8.
    menus.answer = 0;
    pressOn (*row (7).getSceneArrow());
    const auto findEntry = [this] (int id)
    {
        for (auto& entry : menus.lastMenu())
            if (entry.id == id)
                return entry;

        // An id that is not in the menu gives a default entry, so the text check below tells a
        // missing item from a disabled one.
        return ScriptedMenuRunner::Entry();
    };
    EXPECT_EQ (findEntry (SceneControl::copyToEndItem).text, "Copy to END");
    EXPECT_FALSE (findEntry (SceneControl::copyToEndItem).enabled);
    // The copy items are numbered by target scene, so + 7 on row 7 is the scene itself.
    EXPECT_FALSE (findEntry (SceneControl::firstCopyItem + 7).enabled) << "not onto itself";
    EXPECT_TRUE (findEntry (SceneControl::firstSwapItem).enabled);

    // Scene 1 to scene 3: its name and its block states.
    device->changeParameters ([] (SimulatedParameters& p) { p.setSceneChannel (amp1, 0, 1); });
    device->changeMemory ([] (SimulatedMemory& m) { m.getEditBuffer().setSceneName (0, "Verse"); });
    // The item for scene index 2 is the first copy item + 2.
    menus.answer = SceneControl::firstCopyItem + 2;
    pressOn (*row (0).getSceneArrow());
    EXPECT_TRUE (tickUntil ([&] { return channelOnDevice (amp1, 2) == 1 && sceneNameOnDevice (2) == "Verse"; }));
    // The device has the name first; the row follows once it has read it back.
    EXPECT_TRUE (tickUntil ([&] { return row (2).getNameLabel()->getText() == "Verse"; }));

    // Scene 7 to the end: scene 8 only.
    device->changeParameters ([] (SimulatedParameters& p) { p.setSceneChannel (amp1, 6, 3); });
    menus.answer = SceneControl::copyToEndItem;
    pressOn (*row (6).getSceneArrow());
    EXPECT_TRUE (tickUntil ([&] { return channelOnDevice (amp1, 7) == 3; }));
    // The copy runs as an operation over several ticks. It has to end before the full list is
    // compared and the next menu is used.
    EXPECT_TRUE (tickUntil ([&] { return ! devices->isOperationActive(); }));
    // Index 0 was set by hand and copied to index 2, index 6 was set and copied to index 7. The
    // zeros show that no other scene was touched.
    EXPECT_EQ (channelsOnDevice (amp1), (std::vector<int> { 1, 0, 1, 0, 0, 0, 3, 3 }));

    // "Set to Ch. C" skips a block of two channels.
    ASSERT_TRUE (tickUntil (
        [&]
        {
            // Waits for the program's own copy of the record, since the device's new channel count
            // is of no use to the menu action until it has been read.
            GridBlockRecord record;
            return devices->getRecords().getGridBlock (delay1, record) && record.getChannelCount() == 2;
        }));
    device->clearRequestLog();
    // The item + 2 stands for channel index 2, which a block of two channels, 0 and 1, does not
    // have.
    menus.answer = SceneControl::firstAllChannelItem + 2;
    pressOn (*row (3).getSceneArrow());
    EXPECT_TRUE (tickUntil ([&] { return channelOnDevice (amp1, 3) == 2 && channelOnDevice (cab1, 3) == 2 && channelOnDevice (chorus1, 3) == 2; }));
    EXPECT_EQ (channelOnDevice (delay1, 3), 0);
    // The channel alone would also be 0 if the device had refused a request, so the log shows that
    // none was sent.
    EXPECT_TRUE (requestsFor (paramKindSetSceneChannel, delay1).empty());

    // "Bypass" of all blocks leaves out a block whose record's last word is not 0.
    ASSERT_TRUE (tickUntil (
        [&]
        {
            // As above, the changed record must have reached the program before the menu is used.
            GridBlockRecord record;
            return devices->getRecords().getGridBlock (cab1, record) && record.getTrailingWord() == 7;
        }));
    menus.answer = SceneControl::bypassAllItem;
    pressOn (*row (5).getSceneArrow());
    EXPECT_TRUE (tickUntil ([&] { return bypassOnDevice (amp1, 5) == 1 && bypassOnDevice (delay1, 5) == 1 && bypassOnDevice (chorus1, 5) == 1; }));
    // Checked once the three other blocks are bypassed, so the action has had its effect on them
    // by then.
    EXPECT_EQ (bypassOnDevice (cab1, 5), 0);
    EXPECT_EQ (bypassOnDevice (amp1, 0), 0) << "scene 6 only";
}

TEST_F (SceneManagerWindowTest, ClearAllNamesBlanksTheEightNamesOnTheDeviceWithoutAQuestion)
{
    ASSERT_TRUE (openPanel());
    // The names must be on show first, or the empty labels checked at the end could simply be
    // unread ones.
    EXPECT_TRUE (tickUntil ([&] { return row (1).getNameLabel()->getText() == "Scene 2"; }));
    device->clearRequestLog();
    // Remembered so that the last check can tell whether clearing the names opened a prompt.
    const auto promptsBefore = prompts.shown.size();

    menus.answer = SceneManagerPanel::clearAllNamesItem;
    pressOn (*panel().getNameArrow());
    ASSERT_EQ (menus.lastMenu().size(), 1u);
    EXPECT_EQ (menus.lastMenu()[0].text, "Clear All Names");

    // Waits for exactly eight messages, one for each scene, before looking at them by index.
    ASSERT_TRUE (tickUntil ([&] { return requestsOfKind (paramKindIndexedName).size() == 8; }));
    const auto sent = requestsOfKind (paramKindIndexedName);

    for (int scene = 0; scene < 8; ++scene)
    {
        // The field b is the scene index, and the messages go out in ascending order.
        EXPECT_EQ (sent[(size_t) scene].b, scene);
        ASSERT_EQ (sent[(size_t) scene].length, 32);
        // A cleared name is sent as 32 spaces, the full length of the field, not as an empty text.
        EXPECT_EQ (std::count (sent[(size_t) scene].data, sent[(size_t) scene].data + 32, ' '), 32);
        EXPECT_TRUE (sceneNameOnDevice (scene).isEmpty()) << scene;
    }

    EXPECT_TRUE (tickUntil (
        [&]
        {
            for (int i = 0; i < SceneManagerPanel::numRows; ++i)
                if (row (i).getNameLabel()->getText().isNotEmpty())
                    return false;

            return true;
        }));
    // The label itself is empty; the words are only a placeholder and never reach the device as a
    // name.
    EXPECT_EQ (row (0).getNameLabel()->getEmptyText(), "(No Scene Name)");
    EXPECT_EQ (prompts.shown.size(), promptsBefore);
}

TEST_F (SceneManagerWindowTest, ABypassDrivenByAModifierIsRefusedWithTheWarningAndItsButtonOpensTheModifierEditor)
{
    ASSERT_TRUE (openPanel());
    const auto bypassParameter = getQuickParamId (amp1);
    // A negative id would mean there is no such parameter, and the modifier below would have
    // nothing to attach to.
    ASSERT_GE (bypassParameter, 0);
    // A result of 0 would mean that no modifier was attached, and the rest of the test would prove
    // nothing.
    device->changeParameters ([&] (SimulatedParameters& p) { EXPECT_NE (p.attachModifier (amp1, bypassParameter), 0); });

    auto& button = *row (2).getBypassButton (0);
    // The button has to know of the modifier before it is pressed; until then a press would be an
    // ordinary toggle.
    ASSERT_TRUE (tickUntil ([&] { return button.isModifierActive(); }));
    EXPECT_TRUE (button.isModifierAssignable());
    device->clearRequestLog();

    pressOn (button);
    ASSERT_FALSE (prompts.shown.empty());
    EXPECT_EQ (prompts.shown.back().prompt.title, "Scene Manager");
    EXPECT_EQ (prompts.shown.back().prompt.text,
               "This block's Bypass parameter is currently controlled by a modifier. Scene bypass states will have no "
               "effect until this modifier is removed.");

    // Gives a request sent by mistake the time to reach the device, so that the empty log means
    // something.
    for (int i = 0; i < 5; ++i)
        tick();

    EXPECT_TRUE (requestsFor (paramKindSetSceneBypass, amp1).empty());
    EXPECT_TRUE (requestsFor (paramKindBypass, amp1).empty());
    EXPECT_EQ (bypassOnDevice (amp1, 2), 0);

    // The secondary click opens the modifier editor on the bypass parameter.
    EXPECT_TRUE (row (2).getModifierTitle (0).startsWith ("Edit Modifier: Amp 1")) << row (2).getModifierTitle (0);
    // The refused press has already left one warning, so the secondary click is judged by the
    // count, not by an empty list.
    const auto shownBefore = prompts.shown.size();
    rightClickOn (button);
    tick();
    EXPECT_EQ (bypassOnDevice (amp1, 2), 0) << "a secondary click does not toggle";
    EXPECT_TRUE (requestsFor (paramKindSetSceneBypass, amp1).empty());
    EXPECT_EQ (prompts.shown.size(), shownBefore) << "no bypass warning";

    auto* dialog = content->getPanels().getModifierDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isVisible());
    // Block and parameter are compared separately, since a dialog on the right block could still
    // edit another parameter.
    EXPECT_EQ (dialog->getTargetEffectId(), amp1);
    EXPECT_EQ ((int) dialog->getTargetParameterId(), bypassParameter);
    EXPECT_EQ (dialog->getTitleLabel()->getText(), row (2).getModifierTitle (0));
}

TEST_F (SceneManagerWindowTest, TrackingMovesColumnOneToTheGridsSelectedBlockButNotToAShuntOrAnEmptyCell)
{
    ASSERT_TRUE (openPanel());
    ASSERT_TRUE (panel().isTracking());
    auto& grid = *content->getGridPanel();

    const auto selectAndTick = [&] (int gridRow, int gridColumn)
    {
        // Clears first, so that the new cell is the only one selected; the ticks then let the
        // panel notice it.
        grid.clearSelection();
        grid.selectCell (gridRow, gridColumn);

        for (int i = 0; i < 3; ++i)
            tick();
    };

    // Row and column count from 0: Input 1 is in column 0, Amp 1 in 1, Cab 1 in 2, Delay 1 in 3
    // and the shunt in 4.
    selectAndTick (2, 2); // Cab 1
    EXPECT_EQ (panel().getColumnBlock (0), cab1);
    EXPECT_EQ (row (5).getColumnKey (0).blockId, cab1) << "the rows follow";

    selectAndTick (2, 4); // the shunt
    // Proves that the grid's selection did move to the shunt, so the unchanged column is the
    // panel's decision.
    EXPECT_EQ (grid.getSelectedBlockId(), grid.getBlockIdAt (2, 4));
    EXPECT_EQ (panel().getColumnBlock (0), cab1);

    selectAndTick (0, 0); // an empty cell
    EXPECT_EQ (panel().getColumnBlock (0), cab1);

    // With tracking off even a real block must not move the column, so Cab 1 stays although Chorus
    // 1 is selected.
    pressOn (*panel().getTrackingButton());
    EXPECT_FALSE (panel().isTracking());
    selectAndTick (3, 3); // Chorus 1
    EXPECT_EQ (panel().getColumnBlock (0), cab1);
}

TEST_F (SceneManagerWindowTest, RowsAskAgainOnlyAfterTheIntervalNeverWhileAnAnswerIsAwaitedNorWithTwentyQueued)
{
    ASSERT_TRUE (openPanel());
    auto& scene4 = row (3);
    auto& channel = scene4.getColumnRequests (0).channel;
    // Starts with no answer outstanding, so that the next request is the one this test causes.
    ASSERT_TRUE (tickUntil ([&] { return ! channel.pending; }));

    // Nothing is asked before the interval has passed, nor while the answer is awaited.
    clock.advance (150);
    scene4.pollValues();
    ASSERT_TRUE (channel.pending);
    // The request time changes with each new request, so an equal value later means that nothing
    // was asked in between.
    const auto askedAt = channel.requestTime;
    const auto outstanding = scene4.getOutstandingRequests().size();
    scene4.pollValues();
    EXPECT_EQ (scene4.getOutstandingRequests().size(), outstanding) << "before the interval";
    // Again enough time for a new request, but the answer is still pending, and that alone must
    // hold the row back.
    clock.advance (150);
    scene4.pollValues();
    EXPECT_EQ (channel.requestTime, askedAt) << "while awaited";

    // Unanswered, it is asked again once its time-out has passed.
    device->dropRepliesToParameter (paramKindSceneChannel, amp1, 0, 0);
    clock.advance (TrackedValue::defaultTimeoutMs);
    scene4.pollValues();
    EXPECT_NE (channel.requestTime, askedAt) << "after the time-out";
    device->clearFaults();

    // With 20 messages waiting to go out the rows ask nothing; their answers are still taken.
    auto* midi = app->getMidiProcessing();
    // A second client on the same MIDI queue. Its requests fill the queue without being requests
    // of the rows.
    Z3ComponentComm other ({ midi, nullptr, nullptr, devices });
    other.setModel (SimulatedKR5::model);
    // Replies come ten time-outs late, which keeps the queue from emptying while the rows are
    // polled.
    device->setExtraDelayMs (10 * TrackedValue::defaultTimeoutMs);

    for (int i = 0; i < SceneManagerPanel::queueThreshold + 2; ++i)
        other.requestParamState (amp1, 1);

    // Two more than the threshold were requested; this makes sure that enough of them are still
    // waiting.
    ASSERT_GE (midi->getNumQueuedTransactions(), SceneManagerPanel::queueThreshold);
    std::vector<juce::uint32> times;

    for (int i = 0; i < SceneManagerPanel::numRows; ++i)
        times.push_back (row (i).getColumnRequests (1).bypass.requestTime);

    // Goes past the time-out, so pending requests would be due again as well. Unchanged times can
    // then only come from the full queue.
    clock.advance (TrackedValue::defaultTimeoutMs + 200);
    panel().poll();

    for (int i = 0; i < SceneManagerPanel::numRows; ++i)
        EXPECT_EQ (row (i).getColumnRequests (1).bypass.requestTime, times[(size_t) i]) << i;

    // Withdraws the extra requests and the delay before the client goes out of scope and the
    // fixture is taken down.
    other.cancelOutstandingRequests();
    device->clearFaults();
}

TEST_F (SceneManagerWindowTest, ToolsSceneManagerRenameAChannelAndCloseAsAUserWould)
{
    ASSERT_TRUE (settleAfterConnecting());
    // Passing false runs the command at once instead of posting it, so the panel can be checked on
    // the next line.
    ASSERT_TRUE (app->getCommandManager().invokeDirectly (CommandTables::sceneManager, false));
    ASSERT_TRUE (panel().isVisible());
    EXPECT_TRUE (editor->getBounds().contains (panel().getBounds())) << "in place of the block editor";
    // Waits for what the following steps click on: the name of scene 2 and the four channels in
    // row 2.
    ASSERT_TRUE (tickUntil ([&] { return row (1).getNameLabel()->getText() == "Scene 2"
                                         && row (2).getChannelDropDown (0)->getItemCount() == 4; }));

    // Rename scene 2.
    doubleClickOn (*row (1).getNameLabel());
    ASSERT_TRUE (row (1).getNameLabel()->isBeingEdited());
    // Ctrl+A selects the whole old name, so the typed text replaces it.
    pressKey (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 0));
    type ("Chorus Lead");
    // Return ends the editing, and the new name is then expected on the device and, read back, in
    // the row.
    pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (tickUntil ([&] { return sceneNameOnDevice (1) == "Chorus Lead"; }));
    EXPECT_TRUE (tickUntil ([&] { return row (1).getNameLabel()->getText() == "Chorus Lead"; }));

    // Channel B of Amp 1 in scene 3.
    menus.answer = 2;
    pressOn (*row (2).getChannelDropDown (0));
    EXPECT_TRUE (tickUntil ([&] { return channelOnDevice (amp1, 2) == 1; }));
    EXPECT_EQ (channelOnDevice (amp1, 0), 0);

    // Closed with its button; the command brings the block editor back.
    pressOn (*panel().getCloseButton());
    EXPECT_FALSE (panel().isVisible());

    // Hidden, it asks nothing more.
    for (int i = 0; i < 3; ++i)
        tick();

    device->clearRequestLog();

    // Ten ticks give a hidden panel that still polled ample occasion to ask.
    for (int i = 0; i < 10; ++i)
        tick();

    EXPECT_TRUE (requestsOfKind (paramKindSceneChannel).empty());
}
