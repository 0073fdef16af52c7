/*
 * Tests the editor's commands from key press, menu or packed id through to their effect on the
 * simulated KR5. A large part asks the target for each command's state after the device, the
 * selection or a dialog has changed. The others invoke commands and watch the operations, the
 * prompts and the device's parameters. The fixture's clock moves only through ticks, so results
 * that travel over the simulated connection are awaited with tickUntil. RecordingTarget stands in
 * where only the packed ids matter, and nothing is then carried out.
 */
#include "CommandTargetTest.h"
#include "app/MainAppWindow.h"
#include "app/MainContentCommands.h"
#include "app/MainContentComponent.h"
#include "app/MainContentPanels.h"
#include "menus/CommandTables.h"
#include "commands/Ded3CommandTarget.h"
#include "commands/KR5MenuBarModel.h"
#include "commands/PreferencesDialog.h"
#include "controls/Z3BlockComponent.h"
#include "device/KR5DeviceManager.h"
#include "editor/ControlUnitContent.h"
#include "effects/KR5EffectManager.h"
#include "editor/ControlUnitDisplay.h"
#include "editor/ControlUnitMenus.h"
#include "editor/BlockLibrarySaveDlg.h"
#include "editor/EffectEditorContent.h"
#include "editor/EffectEditorLibrary.h"
#include "editor/GridUnitConnections.h"
#include "editor/GridUnitContent.h"
#include "editor/GridUnitMoves.h"
#include "manager/ZibManageDialog.h"
#include "platform/MillisecondClock.h"
#include "protocol/MidiProcessing.h"
#include "settings/KR5GlobalConfiguration.h"
#include "simulator/SimulatedKR5.h"
#include "simulator/SimulatedMemory.h"
#include "simulator/SimulatedParameters.h"

namespace
{
namespace Event = DeviceEvent;

/** A command target that records the ids it is asked to perform, as the window would reach it. */
struct RecordingTarget final : public Ded3CommandTarget
{
    juce::Array<int> performed;

    // Accepts every id and carries out nothing, so a false from a helper such as insertBlock comes
    // from that helper's own checks, and performed stays empty in that case.
    bool perform (const InvocationInfo& info) override
    {
        performed.add (info.commandID);
        return true;
    }
};

/** Menus of an application that offers neither an Insert nor a Library menu. */
struct NoExtraMenus final : public ApplicationMenus
{
    std::unique_ptr<juce::PopupMenu> buildInsertBlockMenu() override { return nullptr; }
    std::unique_ptr<juce::PopupMenu> buildLibraryMenu() override { return nullptr; }
    juce::Rectangle<int> getMenuBarBounds() const override { return {}; }
};

// A flat copy of a menu item. subMenu is borrowed from the menu it was read from, so that
// PopupMenu must outlive the item; the tests keep their menus in variables for this reason.
struct Item
{
    juce::String text;
    int id = 0;
    bool enabled = false, separator = false;
    const juce::PopupMenu* subMenu = nullptr;
};

std::vector<Item> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<Item> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back ({ item.text, item.itemID, item.isEnabled, item.isSeparator, item.subMenu.get() });
    }

    return items;
}

// Returns a pointer into the given vector, or null when no item has exactly this text. The pointer
// goes stale when the vector is reassigned.
const Item* findItem (const std::vector<Item>& items, const juce::String& text)
{
    for (const auto& item : items)
        if (item.text == text)
            return &item;

    return nullptr;
}

} // namespace

//==============================================================================
TEST_F (CommandTargetTest, RegistersEveryCommandWithItsDefaultKey)
{
    auto& commands = app->getCommandManager();
    EXPECT_EQ (commands.getNumCommands(), 225);

    const auto* save = commands.getCommandForID (1700);
    ASSERT_NE (save, nullptr);
    EXPECT_EQ (save->shortName, "Save");
    EXPECT_EQ (save->categoryName, "Blocks Library");

    struct Case
    {
        int id;
        juce::String key; // empty: none
    };

    auto* keys = commands.getKeyMappings();
    const auto ctrl = juce::ModifierKeys::commandModifier;

    // Expected keys are built with the same JUCE calls that describe the assigned ones, so the
    // texts match whether the command modifier is Ctrl or Cmd on the platform.
    for (const auto& c : { Case { 1118, juce::KeyPress ('S', ctrl, 0).getTextDescription() },
                           Case { 1109, juce::KeyPress ('1', ctrl, 0).getTextDescription() },
                           Case { 1203, juce::KeyPress (juce::KeyPress::deleteKey).getTextDescription() },
                           Case { 2408, juce::KeyPress ('A').getTextDescription() },
                           Case { 2542, juce::KeyPress ('Z', ctrl, 0).getTextDescription() },
                           Case { 1300, juce::KeyPress (juce::KeyPress::F10Key).getTextDescription() },
                           Case { 1404, juce::KeyPress (juce::KeyPress::F8Key).getTextDescription() },
                           Case { 1219, juce::KeyPress (juce::KeyPress::pageUpKey).getTextDescription() } })
    {
        const auto assigned = keys->getKeyPressesAssignedToCommand (c.id);
        ASSERT_EQ (assigned.size(), 1) << c.id;
        EXPECT_EQ (assigned[0].getTextDescription(), c.key) << c.id;
    }

    EXPECT_EQ (buildCommandTooltip (*target, 1301), "Show Tuner [" + juce::KeyPress ('T', ctrl, 0).getTextDescription() + "]");
    EXPECT_EQ (buildCommandTooltip (*target, 1405), "Refresh After New Firmware") << "no description, no key";
}

TEST_F (CommandTargetTest, SharedKeysInvokeTheFirstActiveCommand)
{
    auto* keys = app->getCommandManager().getKeyMappings();
    const auto press = [&] (const juce::KeyPress& key)
    {
        // Prompts are cleared first so that shown holds only what this key caused. The dispatch
        // loop then runs for 20 ms, to let messages posted by the command arrive before the caller
        // looks.
        prompts.shown.clear();
        const auto handled = keys->keyPressed (key, nullptr);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        return handled;
    };
    const auto ctrlB = juce::KeyPress ('B', juce::ModifierKeys::commandModifier, 0);
    const auto space = juce::KeyPress (juce::KeyPress::spaceKey);

    // Nothing selected: neither the library save nor the manager's browser.
    EXPECT_FALSE (press (ctrlB));
    EXPECT_FALSE (press (space));

    select (chainRow, ampColumn);
    // The library save works on the editor's current block, which follows the grid selection only
    // after some ticks.
    ASSERT_TRUE (tickUntil ([this] { return editor->getCurrentBlock() == amp1; }));
    ASSERT_TRUE (press (ctrlB));
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");
    EXPECT_TRUE (devices->getOperations().libraryCopyBlock.isRunning()) << "the library save reads the block";
    ASSERT_TRUE (tickUntil ([this] { return content->getPanels().getBlockLibrarySaveDlg()->isVisible(); }));
    // Ends the pending save, so that its dialog does not stand in the way of the next key.
    editor->getLibrary().libraryDialogCancelled();

    ASSERT_TRUE (press (space)) << "Bypass/Engage";
    EXPECT_TRUE (prompts.shown.empty()) << "built: no longer coming soon";
    ASSERT_TRUE (tickUntil ([this] { return device->readParameters ([] (const SimulatedParameters& p) { return p.getBlockBypassed (amp1); }) == 1; }));
    // The bypass has reached the device, but its operation may still be running; the next part
    // needs a ready target with nothing in progress.
    ASSERT_TRUE (tickUntil ([this] { return target->isReady() && devices->getRunningOperations().isEmpty(); }));

    auto* manager = content->getPanels().getManageDialog();
    manager->setVisible (true);
    // The pane may start out shown or hidden, so the test compares with the state before the key
    // instead of expecting a fixed one.
    const auto browserWasShown = manager->getBrowserPane().isBrowserShown();
    ASSERT_TRUE (press (ctrlB)) << "with the manager shown the library save is gated off";
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");
    EXPECT_NE (manager->getBrowserPane().isBrowserShown(), browserWasShown) << "the browser's Show / Hide acts";
    EXPECT_FALSE (press (space)) << "the browser has no selected entries to toggle";
}

TEST_F (CommandTargetTest, ANameRefreshLeavesOnlyPauseActiveUntilItEnds)
{
    const auto before = activeCommands();
    // Makes sure that the list compared at the end is a full one; two empty lists would be equal
    // as well.
    ASSERT_GT (before.size(), 100);

    // Slow replies stretch the refresh, so that the state in the middle of it can be observed. The
    // latency goes down to 1 ms below to let the refresh finish within its limit.
    device->setReplyLatencyMs (200);
    ASSERT_TRUE (devices->getNames().startRefreshPresetNames());
    ASSERT_TRUE (tickUntil ([this] { return ! target->isReady(); }));
    EXPECT_EQ (activeCommands(), juce::Array<int> ({ CommandTables::pauseCommunications }));

    device->setReplyLatencyMs (1);
    ASSERT_TRUE (tickUntil ([this] { return target->isReady(); }, 5000));
    // The arrays are compared in order, so the same commands must be active again, neither more
    // nor fewer.
    EXPECT_EQ (activeCommands(), before);
}

TEST_F (CommandTargetTest, StartEventsClearTheReadyFlagAndTheirEndsSetIt)
{
    const std::pair<int, int> operations[] = {
        { Event::queryDeviceVersionStarted, Event::queryDeviceVersionEnded },
        { Event::initializationStarted, Event::initializationEnded },
        { Event::libraryLoadStarted, Event::libraryLoadEnded },
        { Event::queryAllParamDefinitionsStarted, Event::queryAllParamDefinitionsEnded },
        { Event::refreshPresetNamesStarted, Event::refreshPresetNamesEnded },
        { Event::refreshCabinetNamesStarted, Event::refreshCabinetNamesEnded },
        { Event::clearPresetStarted, Event::clearPresetEnded },
        { Event::fileSnapshotStarted, Event::fileSnapshotEnded },
        { Event::exportToSysExStarted, Event::exportToSysExEnded },
        { Event::getPresetDataStarted, Event::getPresetDataEnded },
        { Event::exportToTemplatesStarted, Event::exportToTemplatesEnded },
        { Event::pastePresetStarted, Event::pastePresetEnded },
        { Event::changeSceneStarted, Event::changeSceneEnded },
        { Event::importUserCabStarted, Event::importUserCabEnded },
        { Event::downloadStarted, Event::downloadEnded },
        { Event::batchSetParameterStarted, Event::batchSetParameterEnded },
        { Event::listPresetSceneNamesStarted, Event::listPresetSceneNamesEnded },
    };

    ASSERT_EQ (std::size (operations), 17u);

    // Each pair runs through the same course: the start clears the flag, an unrelated event leaves
    // it cleared, and the end sets it. The second start is needed so that the failure event has a
    // cleared flag to set again.
    for (const auto& [start, end] : operations)
    {
        EXPECT_FALSE (dispatchEvent (start)) << start;
        EXPECT_FALSE (dispatchEvent (Event::changePresetStarted)) << "another event leaves it, after " << start;
        EXPECT_TRUE (dispatchEvent (end)) << end;
        EXPECT_FALSE (dispatchEvent (start)) << start;
        EXPECT_TRUE (dispatchEvent (Event::operationFailed)) << "a failure ends " << start;
    }

    // Codes outside the table must leave the flag alone in both states: 9999 arrives while it is
    // set, and -5 while it is cleared.
    EXPECT_TRUE (dispatchEvent (9999)) << "an event outside the table";
    EXPECT_FALSE (dispatchEvent (Event::libraryLoadStarted));
    EXPECT_FALSE (dispatchEvent (-5));
    EXPECT_TRUE (dispatchEvent (Event::libraryLoadEnded));
}

TEST_F (CommandTargetTest, TheEndOfTheDefinitionReadStoresTheEditorVersionAndIdentityIsCopied)
{
    DeviceVersionInfo identity;
    ASSERT_TRUE (target->getDeviceIdentity (identity)) << "copied when the device was identified";
    EXPECT_EQ (identity.major, 12);

    auto* settings = app->getConfiguration();
    // Set to 0 first, so that the value found below can only have been written by the event. The
    // event that triggers the write here is the end of the cabinet name refresh.
    settings->set (Setting::editorVersion, 0);
    dispatchEvent (Event::refreshCabinetNamesEnded);
    EXPECT_EQ (settings->get (Setting::editorVersion), 0x10315);
}

TEST_F (CommandTargetTest, UnpluggedPausedAndWithPreferencesShown)
{
    // Preferences shown: the tool commands stay, the preset commands go, undo keeps its state.
    const auto undoBefore = stateOf (2542).active;
    // Whether undo is active at this point does not matter; the state noted above only has to be
    // the same while the dialog is shown.
    target->invokeCommand (CommandTables::preferences);
    ASSERT_TRUE (content->getPanels().getPreferencesDialog()->isVisible());
    EXPECT_TRUE (stateOf (1301).active);
    EXPECT_TRUE (stateOf (1302).active);
    EXPECT_FALSE (stateOf (1118).active);
    EXPECT_EQ (stateOf (2542).active, undoBefore);
    // Closing the panels must bring the preset commands back, which also leaves the next part with
    // a normal starting state.
    content->getCommands().getPanelContent().closePanels (true, true);
    EXPECT_TRUE (stateOf (1118).active);

    // Paused: only the window sizes and the pause itself, which is ticked.
    EXPECT_FALSE (stateOf (1404).ticked);
    target->invokeCommand (CommandTables::pauseCommunications);
    ASSERT_TRUE (tickUntil ([this] { return app->getMidiProcessing()->isCommPaused(); }));
    EXPECT_EQ (activeCommands(), juce::Array<int> ({ 1404, 1401, 1402 })) << "in registration order";
    EXPECT_TRUE (stateOf (1404).ticked);

    // Junk in the high bits: the low 16 bits decide.
    target->invokeCommand (packCommandId (CommandTables::pauseCommunications, 0x1234));
    // The command toggles: the first invocation paused the communication, so this one, with 0x1234
    // in the upper half of the id, must end the pause.
    ASSERT_TRUE (tickUntil ([this] { return ! app->getMidiProcessing()->isCommPaused(); }));

    // Unplugged, not paused.
    device->unplug();
    ASSERT_TRUE (tickUntil ([this] { return ! app->getMidiProcessing()->isConnected(); }, 3000));
    // Rules out the other two causes of inactive commands, a pause and a cleared ready flag, so
    // that the states below come from the missing connection alone.
    ASSERT_FALSE (app->getMidiProcessing()->isCommPaused());
    ASSERT_TRUE (target->isReady());

    for (auto id : { 1400, 1316, 1900, 2300, 2301, 2302, 2303, 2548, 2549 })
        EXPECT_TRUE (stateOf (id).active) << id;

    for (auto id : { 1118, 1404, 1201, 1109 })
        EXPECT_FALSE (stateOf (id).active) << id;
}

TEST_F (CommandTargetTest, AHeldSnapshotDescribesTheStateAtItsStartUntilItEnds)
{
    ASSERT_FALSE (stateOf (1404).ticked);

    {
        // Taken while 1404 is unticked. The pause that follows really happens, as the wait shows,
        // yet the states asked for inside the scope must still be those from before it.
        Ded3CommandTarget::ScopedStateSnapshot outer (*target);
        target->invokeCommand (CommandTables::pauseCommunications);
        ASSERT_TRUE (tickUntil ([this] { return app->getMidiProcessing()->isCommPaused(); }));

        {
            Ded3CommandTarget::ScopedStateSnapshot inner (*target);
            EXPECT_FALSE (stateOf (1404).ticked) << "a nested one shares the outer snapshot";
        }

        EXPECT_FALSE (stateOf (1404).ticked) << "the inner one's end keeps the outer snapshot";
        EXPECT_TRUE (stateOf (1118).active);
    }

    // With the outer scope gone, the states are worked out afresh and show the pause: 1404 is
    // ticked and 1118 is inactive.
    EXPECT_TRUE (stateOf (1404).ticked);
    EXPECT_FALSE (stateOf (1118).active);
}

TEST_F (CommandTargetTest, TheChannelCommandsAddTheChannelsTypesWhileTheEditorShowsTheBlock)
{
    const auto selector = getTypeParamId (amp1);
    // Gives channel B (index 1) the type with value 2, so that the expected names contain an entry
    // the test itself has chosen.
    ASSERT_TRUE (device->frontPanelEditValue (amp1, selector, 1, 2.0f));
    select (chainRow, ampColumn);
    content->getEditorPanel()->showBlock (amp1, true);

    const auto definition = app->getEffectManager()->getParamDefinition (amp1, selector);
    ASSERT_NE (definition, nullptr);
    const auto types = definition->getValueNames();
    juce::StringArray expected;

    for (int channel = 0; channel < 4; ++channel)
    {
        // The expected names are built from the values in the device, not from those in the
        // editor, so an editor with outdated types cannot agree with itself.
        const auto type = device->readParameters ([=] (const SimulatedParameters& p) { return p.getValue (amp1, channel, selector); });
        expected.add ("Channel " + juce::String::charToString ((juce::juce_wchar) ('A' + channel)) + ": " + types[(int) type]);
    }

    // Checks the expectation itself: the front panel edit must have reached the device before the
    // names are compared.
    EXPECT_EQ (expected[1], "Channel B: " + types[2]);
    const auto names = [this]
    {
        juce::StringArray shown;

        for (int channel = 0; channel < 4; ++channel)
            shown.add (stateOf (CommandTables::firstChannelSelect + channel).name);

        return shown;
    };

    // The editor learns the types of the four channels only over several ticks, so the names are
    // polled until all four fit.
    ASSERT_TRUE (tickUntil ([&] { return names() == expected; }, 3000)) << names().joinIntoString (" | ");

    // Another block in the editor: the channels keep their short names.
    content->getEditorPanel()->showBlock (2, true);
    EXPECT_EQ (stateOf (CommandTables::firstChannelSelect).name, "Channel A");
}

TEST_F (CommandTargetTest, BlockCommandsFollowTheSelectedBlock)
{
    // 1025 lies in the shunt range, 1024 to 1087. Shunts have no parameters to edit, so commands
    // about the block's contents must be off while deleting stays on.
    place (3, 4, 1025);
    select (3, 4);

    for (auto id : { 1200, 1201, 1208, 1206, 1214, 2414, 2420, 2511 })
        EXPECT_FALSE (stateOf (id).active) << id << " on a shunt";

    EXPECT_TRUE (stateOf (1203).active) << "a shunt can be deleted";

    // With no cell selected, the block shown in the editor decides. Block 2 has no place on the
    // grid here, so 1203, which a shunt allowed, must be off.
    content->getGridPanel()->deselectBlocks();
    content->getEditorPanel()->showBlock (2, false);

    for (auto id : { 1201, 1208, 1700 })
        EXPECT_TRUE (stateOf (id).active) << id << " on the Controllers block";

    for (auto id : { 1200, 1203 })
        EXPECT_FALSE (stateOf (id).active) << id << " on the Controllers block";

    // Showing block 0 takes the Controllers block out of the editor; from here on the grid's
    // selection decides again.
    content->getEditorPanel()->showBlock (0, false);
    device->frontPanelSelectChannel (amp1, 2);
    // The commands go by the grid record, so the test waits until the new channel has arrived
    // there before it selects the block.
    ASSERT_TRUE (tickUntil ([this] { GridBlockRecord r; return devices->getRecords().getGridCell (ampCell(), r) && r.getChannel() == 2; }));
    select (chainRow, ampColumn);

    for (auto id : { 2408, 2409, 2411, 2416, 2414, 1206 })
        EXPECT_TRUE (stateOf (id).active) << id << " on a 4-channel block";

    for (auto id : { 2412, 2413, 2417, 2494 })
        EXPECT_FALSE (stateOf (id).active) << id << " on a 4-channel block";

    // The channel ids follow one another from 2408, so channel index 2 is 2408 + 2 = 2410, named
    // "Channel C".
    EXPECT_TRUE (stateOf (2410).ticked) << "its current channel";
    EXPECT_FALSE (stateOf (2408).ticked);
    EXPECT_EQ (stateOf (2410).name, "Channel C");

    // Two more channels make 2412 and 2413 valid, which are the indices 4 and 5; on four channels
    // they were inactive above.
    device->setBlockChannelCount (amp1, 6);
    ASSERT_TRUE (tickUntil ([this] { GridBlockRecord r; return devices->getRecords().getGridCell (ampCell(), r) && r.getChannelCount() == 6; }, 3000));

    for (auto id : { 2412, 2413, 2417, 2448 })
        EXPECT_TRUE (stateOf (id).active) << id << " on a 6-channel block";

    // Moves need a neighbour row or column.
    EXPECT_TRUE (stateOf (1210).active);
    // At row 0 only the move to a lower row number is impossible, so 1210 is off and its
    // counterpart 1211 stays on.
    place (0, 5, compressor1);
    select (0, 5);
    EXPECT_FALSE (stateOf (1210).active) << "row 0";
    EXPECT_TRUE (stateOf (1211).active);

    place (4, 13, 1026);
    select (4, 13);
    // Column 13 is the far edge for 1213, while 1212 in the other direction stays on.
    EXPECT_FALSE (stateOf (1213).active) << "column 13";
    EXPECT_TRUE (stateOf (1212).active);

    // Nothing to paste while the clipboards are empty.
    select (chainRow, ampColumn);
    EXPECT_FALSE (stateOf (1202).active);
    EXPECT_FALSE (stateOf (2510).active);
}

TEST_F (CommandTargetTest, TheChannelCommandsSetTheChannelOfTheBlockInFocus)
{
    constexpr int cab1 = 62, otherScene = 3;
    // Reads the channel from the simulated device for a given scene, so the test sees what was
    // really set and not what the editor shows.
    const auto channelOf = [this] (int block, int scene)
    { return device->readParameters ([=] (const SimulatedParameters& p) { return p.getBlockChannel (block, scene); }); };
    // Run between commands, so that one channel operation has ended before the next is started.
    const auto idle = [this] { return tickUntil ([this] { return devices->getRunningOperations().isEmpty(); }); };

    // The selected block, in the current scene only.
    select (chainRow, ampColumn);
    ASSERT_EQ (channelOf (amp1, 0), 0);
    target->invokeCommand (CommandTables::firstChannelSelect + 1);
    EXPECT_TRUE (tickUntil ([&] { return channelOf (amp1, 0) == 1; })) << "Channel B";
    // The plain channel command touches the current scene only, so scene index 3 must still have
    // channel 0.
    EXPECT_EQ (channelOf (amp1, otherScene), 0);
    ASSERT_TRUE (idle());

    // "Set to C" in every scene.
    target->invokeCommand (CommandTables::firstAllScenesChannel + 2);
    EXPECT_TRUE (tickUntil ([&] { return channelOf (amp1, 0) == 2 && channelOf (amp1, otherScene) == 2; }));
    ASSERT_TRUE (idle());

    // The block editor's block comes before the grid's selection.
    content->getEditorPanel()->showBlock (cab1, false);
    target->invokeCommand (CommandTables::firstChannelSelect + 1);
    EXPECT_TRUE (tickUntil ([&] { return channelOf (cab1, 0) == 1; }));
    // The Amp is still the selected block on the grid, so its channel 2 from the step before shows
    // that the command went to the Cabinet alone.
    EXPECT_EQ (channelOf (amp1, 0), 2);
    ASSERT_TRUE (idle());

    // A shunt has no channels: nothing starts.
    content->getEditorPanel()->showBlock (1024, false);
    target->invokeCommand (CommandTables::firstChannelSelect);
    EXPECT_FALSE (devices->getOperations().setChannel.isRunning());
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");
}

TEST_F (CommandTargetTest, SceneCommandsFollowTheCurrentScene)
{
    // The blanks around the name are there on purpose: the command's caption further down must
    // show it trimmed.
    device->changeMemory ([] (SimulatedMemory& memory) { memory.getEditBuffer().setSceneName (2, "  Lead Solo  "); });
    ASSERT_TRUE (device->frontPanelChangeScene (2));
    ASSERT_TRUE (tickUntil ([this]
    {
        PresetStatus status;
        // Waits for the scene number and the name together, since the states and captions below
        // need both.
        return devices->getRecords().getPresetStatus (status) && status.getScene() == 2 && status.getSceneName (2).contains ("Lead");
    }, 3000));

    EXPECT_FALSE (stateOf (1605).active);
    EXPECT_FALSE (stateOf (2482).active);
    EXPECT_TRUE (stateOf (1604).active);
    EXPECT_TRUE (stateOf (2489).active);
    EXPECT_TRUE (stateOf (1111).ticked);
    EXPECT_FALSE (stateOf (1110).ticked);
    // Scene numbers in captions count from one. Scene index 2 belongs to id 1109 + 2 = 1111 and
    // reads "Scene 3".
    EXPECT_EQ (stateOf (1111).name, "Scene 3: Lead Solo");
    EXPECT_EQ (stateOf (1109).name, "Scene 1: Scene 1");

    // Index 7 is the last scene, which belongs to 1109 + 7 = 1116; 2489, active in scene index 2,
    // must now be off.
    ASSERT_TRUE (device->frontPanelChangeScene (7));
    ASSERT_TRUE (tickUntil ([this] { PresetStatus s; return devices->getRecords().getPresetStatus (s) && s.getScene() == 7; }, 3000));
    EXPECT_FALSE (stateOf (2489).active);
    EXPECT_TRUE (stateOf (1116).ticked);
}

TEST_F (CommandTargetTest, PackedInvocationsBuildTheirIds)
{
    RecordingTarget recorder;
    // The recorder shares the fixture's window, since insertBlock and the other helpers need one
    // to find the grid's current contents.
    recorder.setMainWindow (window);

    // A shunt number asks for any shunt: 1030 is requested, but the first one not on the grid,
    // 1025, is inserted. Other blocks keep the id they are asked for.
    EXPECT_TRUE (recorder.insertBlock (1030));
    EXPECT_TRUE (recorder.insertBlock (amp1));
    EXPECT_FALSE (recorder.insertBlock (36));
    EXPECT_FALSE (recorder.insertBlock (206));
    // 1088 is one past the last shunt, 1087. Refused ids must leave no trace in performed, which
    // the comparison below confirms.
    EXPECT_FALSE (recorder.insertBlock (1088));
    EXPECT_FALSE (recorder.insertBlock (-1));
    // The block id goes into the upper 16 bits and the command into the lower ones: for the Amp,
    // 58 * 65536 + 2000 = 3803088.
    EXPECT_EQ (recorder.performed, juce::Array<int> ({ (1025 << 16) | 2000, (amp1 << 16) | 2000 }))
        << "the starting preset holds shunt 1024";

    // Takes 1025 as well, so that with 1024 already on the grid the next free shunt is 1026, even
    // though 1024 is asked for.
    place (0, 3, 1025);
    recorder.performed.clear();
    EXPECT_TRUE (recorder.insertBlock (1024));
    EXPECT_EQ (recorder.performed, juce::Array<int> ({ (1026 << 16) | 2000 })) << "the first free shunt";

    recorder.performed.clear();
    EXPECT_TRUE (recorder.requestSelectEffect (1));
    EXPECT_TRUE (recorder.requestSelectEffect (2));
    // Refused while the Compressor is not on the grid and accepted once it has been placed; the
    // ids 1 and 2 pass without the test placing anything.
    EXPECT_FALSE (recorder.requestSelectEffect (compressor1));
    place (0, 6, compressor1);
    EXPECT_TRUE (recorder.requestSelectEffect (compressor1));
    EXPECT_EQ (recorder.performed, juce::Array<int> ({ (1 << 16) + 2004, (2 << 16) + 2004, (compressor1 << 16) + 2004 }));

    recorder.performed.clear();
    EXPECT_TRUE (recorder.moveBlock (5, 6, 1));
    EXPECT_TRUE (recorder.loadSnapshot (3));
    EXPECT_TRUE (recorder.insertLibraryBlock (7));
    // A move packs three numbers above the command 2001: the first from bit 16, the third from bit
    // 24 and the second from bit 28. With 5, 6 and 1 that is 6 << 28, 1 << 24 and 5 << 16, which
    // still fits a positive int.
    EXPECT_EQ (recorder.performed, juce::Array<int> ({ (6 << 28) | (1 << 24) | ((5 << 16) + 2001), (3 << 16) + 2003,
                                                       (7 << 16) + 2002 }));

    recorder.setMainWindow (nullptr);
    EXPECT_FALSE (recorder.insertBlock (amp1)) << "nothing without a main window";
}

TEST_F (CommandTargetTest, InsertingAShuntFailsWithAllSixtyFourOnTheGrid)
{
    RecordingTarget recorder;
    recorder.setMainWindow (window);

    ASSERT_TRUE (device->frontPanelPlaceAllShunts());

    ASSERT_TRUE (tickUntil ([this]
    {
        juce::Array<GridRoutingEntry> routing;
        devices->getRecords().getGridRouting (routing);
        int shunts = 0;

        // Counts the ids from 1024 to 1087, both included, which makes 64. The test goes on only
        // when the editor's routing has all of them, as the search for a free shunt would
        // otherwise still find one.
        for (const auto& entry : routing)
            shunts += entry.blockId >= 1024 && entry.blockId <= 1087 ? 1 : 0;

        return shunts == 64;
    }, 3000));
    EXPECT_FALSE (recorder.insertBlock (1024));
    EXPECT_TRUE (recorder.performed.isEmpty());
}

TEST_F (CommandTargetTest, CommandsOnceComingSoonNowAct)
{
    EXPECT_TRUE (target->invokeCommand (2200)) << "the browser's Show / Hide: the manager is hidden, nothing happens";
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");

    // The library has no entry 7, so the command must get as far as the lookup and report the
    // failure in exactly one prompt.
    EXPECT_TRUE (target->invokeCommand (packCommandId (2002, 7)));
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown.back().prompt.text, "Unable to complete Library Insert.\nLibrary object not found.")
        << "the packed library insertion, of an entry the library does not have";

    // Empties the list, so that the checks for no prompt further down do not find the one just
    // expected.
    prompts.shown.clear();
    EXPECT_TRUE (target->invokeCommand (packCommandId (2000, amp1)));
    EXPECT_TRUE (prompts.shown.empty()) << "the insertion is built: without a selected cell it starts nothing";
    EXPECT_FALSE (devices->getOperations().insertBlock.isRunning());

    target->invokeCommand (CommandTables::refreshAfterNewFirmware);
    EXPECT_TRUE (devices->getOperations().queryAllParamDefinitions.isRunning());
    EXPECT_TRUE (prompts.shown.empty());

    app->getConfiguration()->set (Setting::showTooltips, false);
    // The command applies the setting as it stands instead of toggling it, so the setting is
    // changed before each call; the tooltip window goes away and then comes back.
    target->invokeCommand (CommandTables::tooltipStatus);
    EXPECT_EQ (app->getTooltipWindow(), nullptr);
    app->getConfiguration()->set (Setting::showTooltips, true);
    target->invokeCommand (CommandTables::tooltipStatus);
    EXPECT_NE (app->getTooltipWindow(), nullptr);
    EXPECT_TRUE (prompts.shown.empty());
}

//==============================================================================
TEST_F (CommandTargetTest, TheMenuBarShowsFiveMenusAtTheSkinsRectangle)
{
    auto* bar = content->getControlBar()->getMenus().getMenuBar();
    ASSERT_NE (bar, nullptr);
    EXPECT_EQ (bar->getBounds(), juce::Rectangle<int> (0, 0, 1280, 24));
    EXPECT_TRUE (bar->isVisible());

    auto& model = menuBar();
    EXPECT_EQ (model.getMenuBarNames(), juce::StringArray ({ "Preset", "Block", "Tools", "Settings", "Help" }));
    // The index and the name must both fit: an index past the last menu, a missing name and a
    // negative index each give an empty menu.
    EXPECT_EQ (model.getMenuForIndex (5, "More").getNumItems(), 0);
    EXPECT_EQ (model.getMenuForIndex (0, {}).getNumItems(), 0);
    EXPECT_EQ (model.getMenuForIndex (-1, "Preset").getNumItems(), 0);

    // Kept in a variable because the items' subMenu pointers lead into this menu and are used
    // below.
    const auto settingsMenu = model.getMenuForIndex (3, "Settings");
    const auto settings = itemsOf (settingsMenu);
    const auto* view = findItem (settings, "View");
    ASSERT_NE (view, nullptr);
    ASSERT_NE (view->subMenu, nullptr);
    EXPECT_EQ (itemsOf (*view->subMenu).size(), 2u);
}

TEST_F (CommandTargetTest, ThePresetMenuHasTheRecentPresets)
{
    auto& model = menuBar();
    // Starts from an empty list, for which the menu shows a single disabled placeholder in place
    // of presets.
    devices->getNames().clearRecentPresets();

    auto menu = model.getMenuForIndex (0, "Preset");
    auto items = itemsOf (menu);
    const auto* recent = findItem (items, "Recent Presets");
    ASSERT_NE (recent, nullptr);
    auto recentItems = itemsOf (*recent->subMenu);
    ASSERT_EQ (recentItems.size(), 1u);
    EXPECT_EQ (recentItems[0].text, "<Empty>");
    EXPECT_FALSE (recentItems[0].enabled);

    // With the command manager the states are the target's: "Save a Copy..." is active while connected.
    EXPECT_TRUE (findItem (items, "Save a Copy...")->enabled);

    // Without the command manager the items fall back to the flags of the menu's own table. The
    // menu and its items are built again, since the earlier ones carry the old states, and the
    // manager is put back at the end.
    target->setCommandManager (nullptr);
    menu = model.getMenuForIndex (0, "Preset");
    items = itemsOf (menu);
    EXPECT_FALSE (findItem (items, "Save a Copy...")->enabled) << "the row's own flag without the command manager";
    EXPECT_TRUE (findItem (items, "Save Preset")->enabled);
    target->setCommandManager (&app->getCommandManager());
}

TEST_F (CommandTargetTest, ARecentPresetAsksAboutTheEditedPresetThenChangesIt)
{
    app->getConfiguration()->set (Setting::promptEdited, true);
    // The question is asked only about an edited preset, so a value is changed on the device and
    // the edited status awaited before the menu is used.
    ASSERT_TRUE (device->frontPanelEditValue (amp1, 1, 0, 0.5f));
    ASSERT_TRUE (tickUntil ([this] { PresetStatus s; return devices->getRecords().getPresetStatus (s) && s.isEdited(); }, 3000));

    // The stored form is a list of numbers with commas; "3," holds one entry, which the menu shows
    // with three digits as "003: ".
    devices->getNames().loadRecentPresets ("3,");
    const auto presetMenu = menuBar().getMenuForIndex (0, "Preset");
    const auto presetItems = itemsOf (presetMenu);
    const auto items = itemsOf (*findItem (presetItems, "Recent Presets")->subMenu);
    ASSERT_TRUE (items[0].text.startsWith ("003: ")) << items[0].text;

    // Answers are queued before the item is chosen, because the prompt takes them at once. Button
    // 1 must leave the preset alone, and button 0, queued below, lets the change go on.
    prompts.queueAnswer (1); // Cancel
    menuBar().menuItemSelected (items[0].id, 0);
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.text, PresetStarters::changePresetQuestion);
    EXPECT_FALSE (devices->getOperations().changePreset.isRunning());

    prompts.queueAnswer (0);
    menuBar().menuItemSelected (items[0].id, 0);
    // The device changes first and the display follows when the new status has been read, hence
    // two separate waits.
    ASSERT_TRUE (tickUntil ([this] { return device->readParameters ([] (const SimulatedParameters& p) { return p.getCurrentPreset(); }) == 3; }, 3000));
    ASSERT_TRUE (tickUntil ([this] { return content->getControlBar()->getDisplay().getPresetNumberText().contains ("3"); }, 3000));

    // Plain items of other menus, or unknown menus, do nothing.
    prompts.shown.clear();
    menuBar().menuItemSelected (packCommandId (2000, amp1), 0);
    menuBar().menuItemSelected (packCommandId (2545, 5), 7);
    menuBar().menuItemSelected (packCommandId (2545, 5), 1);
    // The condition never holds, so this only lets time pass; a preset change started by mistake
    // would have the chance to show itself before the checks.
    for (int i = 0; i < 30; ++i)
        tickUntil ([] { return false; }, 1);
    EXPECT_TRUE (prompts.shown.empty());
    EXPECT_FALSE (devices->getOperations().changePreset.isRunning());
    EXPECT_EQ (device->readParameters ([] (const SimulatedParameters& p) { return p.getCurrentPreset(); }), 3);

    menuBar().menuItemSelected (packCommandId (2002, 0), 1);
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.text, "Unable to complete Library Insert.\nLibrary object not found.")
        << "the Block menu's library insert reaches the command";
}

TEST_F (CommandTargetTest, TheBlockMenuAddsInsertAndLibraryOnlyWhenTheApplicationHasThem)
{
    const auto blockMenu = menuBar().getMenuForIndex (1, "Block");
    const auto withExtras = itemsOf (blockMenu);
    EXPECT_NE (findItem (withExtras, "Insert"), nullptr);
    EXPECT_NE (findItem (withExtras, "Library"), nullptr);

    NoExtraMenus noExtras;
    // Built directly on the menus that return null, so that the difference in the Block menu comes
    // from the application's answers alone. noExtras is declared first and therefore outlives the
    // model that points to it.
    KR5MenuBarModel model (&noExtras);
    const auto plainBlockMenu = model.getMenuForIndex (1, "Block");
    const auto items = itemsOf (plainBlockMenu);
    EXPECT_EQ (findItem (items, "Insert"), nullptr);
    EXPECT_EQ (findItem (items, "Library"), nullptr);
    ASSERT_FALSE (items.empty());
    EXPECT_EQ (items.back().text, "All Scenes") << "no separator after the table's last submenu";
}

TEST_F (CommandTargetTest, ARowDraggedOnTheGridMovesOnTheDeviceAndTheSelectedBlockFollows)
{
    auto& grid = *content->getGridPanel();
    select (chainRow, ampColumn);

    auto& handle = *grid.getRowSelector()->getHandle (chainRow);
    // Plays a drag by hand in its real order: start, new index, move, end. The index must change
    // before sliderDragMoved, as that is where the grid learns of the new row.
    grid.getMoves().sliderDragStarted (handle);
    handle.setCurrentIndex (chainRow + 2);
    grid.getMoves().sliderDragMoved (handle);
    grid.getMoves().sliderDragEnded (handle);
    // Puts the handle back at its own row, since the test moved it without the mouse.
    handle.setCurrentIndex (chainRow);
    EXPECT_TRUE (prompts.shown.empty()) << "the move command is built";

    // The preview could show the Amp in the new row before the device has moved it, so the wait
    // also asks for the preview to be gone.
    ASSERT_TRUE (tickUntil ([&] { return grid.getBlockIdAt (chainRow + 2, ampColumn) == amp1 && ! grid.getMoves().isPreviewShown(); }));
    // Row 4, column 1 is cell 4 + 1 * 6 = 10. Reading the edit buffer there proves that the move
    // reached the device and not only the panel.
    EXPECT_EQ (device->readMemory ([] (const SimulatedMemory& memory)
                                   { return (int) memory.getEditBuffer().grid[(size_t) cellOf (chainRow + 2, ampColumn)].blockId; }),
               amp1);
    // The selection follows by block id and may arrive later than the move, so it has a wait of
    // its own before the cell is compared.
    ASSERT_TRUE (tickUntil ([&] { return grid.getSelectedBlockId() == amp1; }));
    int row = -1, column = -1;
    ASSERT_TRUE (grid.getSelectedCell (row, column));
    EXPECT_EQ (std::pair (row, column), std::pair (chainRow + 2, ampColumn));
    EXPECT_GT (grid.getConnections().getNumCables(), 0) << "the chain's cables moved with it";
}
