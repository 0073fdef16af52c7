/*
 * Runs the preset commands of the connected program against a simulated device and checks both
 * ends: what the editor shows and asks, and what the simulated memory holds afterwards. The
 * fixture's helpers change presets or the edit buffer from the device side, then tick the program
 * until its own copy of the status agrees. Answers to questions are queued before the command that
 * asks, because the prompt is answered while the command runs. A command that needs preset names
 * first starts a name refresh if they are not cached, so tests wait for the list or for idle
 * before the next step.
 */
#include "app/MainContentCommands.h"
#include "app/MainContentPanels.h"
#include "SimulatedWindowTest.h"
#include "commands/Ded3CommandTarget.h"
#include "commands/FileCommandTarget.h"
#include "commands/KR5MenuBarModel.h"
#include "commands/PresetCommandTarget.h"
#include "menus/CommandTables.h"
#include "editor/ControlUnitContent.h"
#include "editor/ControlUnitDisplay.h"
#include "editor/ControlUnitMenus.h"
#include "manager/ZibManageDialog.h"
#include "protocol/MidiProcessing.h"
#include "settings/KR5GlobalConfiguration.h"
#include "simulator/SimulatedMemory.h"
#include "simulator/SimulatedParameters.h"
#include "support/PeerInput.h"
#include "tools/PickerWindow.h"
#include "tools/TunerContent.h"
#include "widgets/ZibFxReadout.h"

#include <algorithm>

namespace
{
namespace Event = DeviceEvent;
namespace Ids = CommandTables;

constexpr int amp1 = 58;
constexpr int emptyPreset = 7;
// A marker that can be looked up after a save: finding this word at editedWordIndex in a stored
// preset shows that the edit buffer's contents arrived there.
constexpr juce::uint16 editedWord = 0xBEEF;
constexpr size_t editedWordIndex = 300;

/** The device manager's events, in the order its listeners heard them. */
struct EventRecorder final : public juce::ChangeListener
{
    // Listens for exactly as long as it lives, so the manager must outlive the recorder, and a
    // recorder created in the middle of a test counts only what happens from then on.
    explicit EventRecorder (Ded3DeviceManager& managerToWatch) : manager (managerToWatch) { manager.addChangeListener (this); }
    ~EventRecorder() override { manager.removeChangeListener (this); }

    // A change callback carries no data, so the event code has to be read from the manager while
    // the callback runs; read later, it could belong to another event.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { events.add (manager.getEvents().getEventCode()); }

    int count (int code) const { return (int) std::count (events.begin(), events.end(), code); }

    Ded3DeviceManager& manager;
    juce::Array<int> events;
};

/** The program against the simulated KR5, connected, initialised and idle, with preset 7 empty. */
struct PresetCommandsTest : public SimulatedWindowTest
{
    Ded3CommandTarget* target = nullptr;
    KR5GlobalConfiguration* settings = nullptr;

    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function. Without this check
        // the setup would go on and use app after a failed start.
        ASSERT_FALSE (HasFatalFailure());
        target = app->getCommandTarget();
        settings = app->getConfiguration();
        ASSERT_NE (target, nullptr);
        // Done before the program has settled, so that whatever it reads from then on finds preset
        // 7 empty already.
        device->changeMemory ([] (SimulatedMemory& memory) { memory.getPreset (emptyPreset) = SimulatedPreset(); });
        ASSERT_TRUE (settleAfterConnecting());
        ASSERT_TRUE (waitUntilIdle());
    }


    PickerWindow& picker() { return *content->getPanels().getPickerWindow(); }
    ZibManageDialog& manager() { return *content->getPanels().getManageDialog(); }

    // These two ask the simulated device and not the editor's copy, so a test that uses them shows
    // that a command really reached the device.
    int currentOnDevice() const { return readDevice ([] (const SimulatedParameters& p) { return p.getCurrentPreset(); }); }
    bool editedOnDevice() const { return readDevice ([] (const SimulatedParameters& p) { return p.isEdited(); }); }

    // Returns a copy taken inside readMemory, so a test can hold it as a "before" state and
    // compare it after the device has moved on.
    std::vector<juce::uint16> storedWords (int preset) const
    {
        return device->readMemory ([preset] (const SimulatedMemory& m) { return m.getPreset (preset).words; });
    }

    std::vector<juce::uint16> editBufferWords() const
    {
        return device->readMemory ([] (const SimulatedMemory& m) { return m.getEditBuffer().words; });
    }

    /** Edits the edit buffer on the simulated KR5 as the front panel would, and waits until the
        editor knows the preset is edited. */
    void editThePreset()
    {
        // The marker is written ahead of the front panel edit, so once the editor reports the
        // preset as edited, both changes are in the edit buffer.
        device->changeMemory ([] (SimulatedMemory& m) { m.getEditBuffer().words[editedWordIndex] = editedWord; });
        ASSERT_TRUE (device->frontPanelEditValue (amp1, 1, 0, 0.5f));
        // The edited flag is asked only when getPresetStatus succeeded, so a default status cannot
        // end the wait.
        ASSERT_TRUE (tickUntil ([this] { PresetStatus s; return devices->getRecords().getPresetStatus (s) && s.isEdited(); }, 3000));
    }

    /** Waits until the editor's copy of the preset status shows the preset, not edited. */
    bool waitForStatusOf (int preset)
    {
        return tickUntil ([this, preset]
                          {
                              PresetStatus s;
                              // The number alone is not enough: if the editor is already on the
                              // preset with edits in it, the number matches at once, while the
                              // reload that drops the edits is still to come.
                              return devices->getRecords().getPresetStatus (s) && s.getPresetNumber() == preset && ! s.isEdited();
                          },
                          3000);
    }

    void goToPreset (int preset)
    {
        // Uses the front panel and not a command, so the command target and its questions stay out
        // of the preparation. The status is awaited before idle, because the program may still be
        // idle when it has not yet noticed the change.
        ASSERT_TRUE (device->frontPanelChangePreset (preset));
        ASSERT_TRUE (waitForStatusOf (preset));
        ASSERT_TRUE (waitUntilIdle());
    }

    bool isActive (int id) const
    {
        // The flags start at zero, so a command that getCommandInfo leaves untouched counts as
        // active.
        juce::ApplicationCommandInfo info (id);
        target->getCommandInfo (id, info);
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    }

    bool isShown (const juce::String& widgetName)
    {
        // Looks at the widget's own visibility flag, which says nothing about whether the picker
        // around it is showing. An unknown name counts as not shown.
        auto* widget = picker().findWidget (widgetName);
        return widget != nullptr && widget->isVisible();
    }

    /** Shows the list with every name cached, as "Show Preset List" or "Save a Copy..." does. */
    void showList (int command)
    {
        target->invokeCommand (command);
        // The list can be visible before the target takes commands again, so both are awaited.
        ASSERT_TRUE (tickUntil ([this] { return picker().isVisible() && target->isReady(); }, 5000));
        // Moves the test's clock one millisecond past the picker's guard time, so that the clicks
        // that follow fall outside it.
        clock.advance (PickerWindow::choiceGuardMs + 1);
    }

    /** Left clicks (one, or two for a double click) on the list's cell of the preset, sent
        through the window's peer as the display would. */
    void clickPreset (int preset, int clicks = 1)
    {
        auto* list = picker().getList();
        ScrollableListCell* cell = nullptr;

        // The cell is found by the preset number in its slot and not by its position, since
        // sorting by name moves presets to other rows and a cell can be empty.
        for (int i = 0; i < list->getNumCells() && cell == nullptr; ++i)
            if (list->getCell (i)->getSlot().isNonEmpty() && list->getCell (i)->getSlot().getValue() == preset)
                cell = list->getCell (i);

        ASSERT_NE (cell, nullptr) << preset;
        // Has to come before the position is worked out: scrolling moves the cell, and a point
        // taken earlier would hit another row or none.
        list->scrollToCell (cell);

        auto& peer = *window->getPeer();
        // The cell's centre goes from cell to screen coordinates and from there to those of the
        // peer, which is the space its mouse events are given in.
        const auto position = peer.globalToLocal (cell->localPointToGlobal (cell->getLocalBounds().getCentre()).toFloat());
        // Every click sequence well after the last one, so that it does not count on from it.
        auto time = lastClickTime = juce::jmax (juce::Time::currentTimeMillis(), lastClickTime + 5000);

        // Each event is handled before the next, as the display's events are.
        const auto send = [&peer] (juce::Point<float> at, juce::ModifierKeys modifiers, juce::int64 when)
        {
            peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, modifiers,
                                   juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, when);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        };

        // Presses are 20 ms apart in event time, each released after 1 ms. A double click starting
        // at t is therefore pressed at t and t + 20 and released at t + 1 and t + 21, close enough
        // together to count as one double click.
        for (int i = 0; i < clicks; ++i, time += 20)
        {
            send (position, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), time);
            send (position, juce::ModifierKeys(), time + 1);
        }

        // Moves the pointer 400 pixels up with no button held, a second later, so that the next
        // sequence does not start with the pointer resting on this cell.
        send (position.translated (0.0f, -400.0f), juce::ModifierKeys(), time + 1000);
    }

    // Event time in milliseconds of the latest sequence's first click. It can run ahead of the
    // real clock: calls made at T and T + 100 get the event times T and T + 5000.
    juce::int64 lastClickTime = 0;

    // The index is a position among the picker's items, which must already be filled; it is not
    // looked up as a preset number.
    juce::String itemNumber (int index) { return picker().getItemCopies()[index]->numberText; }

    // The cast is dereferenced unchecked, so the bar's model has to be a KR5MenuBarModel.
    KR5MenuBarModel& menuBar() { return *dynamic_cast<KR5MenuBarModel*> (content->getControlBar()->getMenus().getMenuBarModel()); }
};

//==============================================================================
TEST_F (PresetCommandsTest, EachPresetCommandChangesTheSimulatedKR5)
{
    // One round of the loop below: prepare sets the starting state, the answers are queued, the
    // command runs, changed is polled until it holds, and the number of prompts is compared with
    // questions.
    struct Case
    {
        const char* what;
        std::function<void()> prepare;
        int command;
        std::vector<int> answers;
        std::function<bool()> changed; ///< waited for after the command
        int questions;
    };

    // Block 0 stands for an empty cell; the first cell holding anything else settles the answer.
    const auto gridIsEmpty = [this]
    {
        return readDevice ([] (const SimulatedParameters& p)
                           {
                               for (int cell = 0; cell < SimulatedParameters::gridCells; ++cell)
                                   if (p.getBlockAt (cell) != 0)
                                       return false;

                               return true;
                           });
    };

    // The cases share one connected program, so each starts from what the one before left behind.
    // That is why promptEdited is switched on only in the last case: the earlier ones expect no
    // question about edits.
    const std::vector<Case> cases{
        { "Save Preset stores the edit buffer into the current preset",
          [this]
          {
              // The preset is changed before it is edited, as loading a preset replaces the edit
              // buffer and would drop the marker word.
              goToPreset (3);
              editThePreset();
          },
          Ids::savePreset,
          {},
          [this] {
              // Equal contents and a cleared edited flag would also be the result of a revert.
              // Only the marker word in the stored preset tells a save from that.
              return storedWords (3) == editBufferWords() && storedWords (3)[editedWordIndex] == editedWord
                     && !editedOnDevice();
          },
          0 },
        { "Revert Preset brings the stored preset back",
          [this] { editThePreset(); },
          Ids::revertPreset,
          {},
          [this] { return editBufferWords() == storedWords (currentOnDevice()) && !editedOnDevice(); },
          0 },
        { "Clear Preset with OK empties the grid", [] {}, Ids::clearPreset, { 0 }, gridIsEmpty, 1 },
        { "Next Preset on 511 goes to 0",
          [this] { goToPreset (511); },
          Ids::nextPreset,
          {},
          [this] { return currentOnDevice() == 0; },
          0 },
        { "Previous Preset on 0 goes to 511",
          [this] { goToPreset (0); },
          Ids::previousPreset,
          {},
          [this] { return currentOnDevice() == 511; },
          0 },
        { "Next Preset on an edited preset asks first",
          [this]
          {
              // With this setting on, leaving the edited preset 20 raises one question. Answer 0
              // accepts it, and the device must end on 21 with the edits gone.
              settings->set (Setting::promptEdited, true);
              goToPreset (20);
              editThePreset();
          },
          Ids::nextPreset,
          { 0 },
          [this] { return currentOnDevice() == 21 && !editedOnDevice(); },
          1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.prepare();
        // An ASSERT inside prepare leaves only the helper it stands in, so the failure has to be
        // picked up here before the command runs on a wrong starting state.
        ASSERT_FALSE (HasFatalFailure());
        // Cleared after prepare and before the command, so the count below covers this command's
        // prompts alone.
        prompts.shown.clear();

        for (auto answer : c.answers)
            prompts.queueAnswer (answer);

        EXPECT_TRUE (target->invokeCommand (c.command));
        EXPECT_TRUE (tickUntil (c.changed, 3000));
        EXPECT_EQ ((int) prompts.shown.size(), c.questions) << prompts.texts().joinIntoString ("\n");
        // The change can be visible on the device while the program is still reading back, so the
        // next case waits for that to end.
        EXPECT_TRUE (waitUntilIdle());
    }

    // The list is cleared only ahead of each command, so it still holds the prompt of the last
    // case, the one about leaving an edited preset.
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.text, PresetStarters::changePresetQuestion);
}

TEST_F (PresetCommandsTest, ClearPresetAsksAndCancelSendsNothing)
{
    // Requests add up over the whole test, so the check at the end compares with this count and
    // not with zero.
    const auto deletesBefore = requestsOfKind (paramKindDeleteBlock).size();
    // Answers are button positions: in the array checked below, 0 is OK and 1 is Cancel.
    prompts.queueAnswer (1);
    target->invokeCommand (Ids::clearPreset);

    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
    EXPECT_EQ (prompts.shown[0].prompt.text, "Are you sure you want to clear the current preset?");
    EXPECT_EQ (prompts.shown[0].prompt.buttons, juce::StringArray ({ "OK", "Cancel" }));
    EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);
    EXPECT_FALSE (devices->getOperations().clearPreset.isRunning());
    // Gives the program a round in which a request would go out. Without it the unchanged count
    // would only show that nothing had been sent yet.
    tick();
    EXPECT_EQ (requestsOfKind (paramKindDeleteBlock).size(), deletesBefore);
    EXPECT_NE (readDevice ([] (const SimulatedParameters& p) { return p.getBlockAt (2 + 6); }), 0);
}

TEST_F (PresetCommandsTest, TheExportsStartTheirDumpOfTheEditBufferOnce)
{
    // The operation is a pointer into the device manager's own set, so the loop watches the very
    // object that the press starts.
    struct Case
    {
        const char* what;
        std::function<void()> press;
        PresetStateMachine* operation;
        int startEvent;
    };

    auto& operations = devices->getOperations();
    // Wraps a command id in a function without arguments, so that the menu commands and the
    // snapshot, which is started directly on the file target, can share one kind of press.
    const auto command = [this] (int id) { return [this, id] { target->invokeCommand (id); }; };

    for (const auto& c : { Case { "Export Preset...", command (Ids::exportPreset), &operations.exportToSysEx, Event::exportToSysExStarted },
                           Case { "Save as Template...", command (Ids::saveAsTemplate), &operations.exportToTemplates,
                                  Event::exportToTemplatesStarted },
                           Case { "the snapshot", [this] { target->getFiles().startPresetFileOperation (PresetStarters::dumpToSnapshot); },
                                  &operations.fileSnapshot, Event::fileSnapshotStarted },
                           Case { "Export Preset+Cab Bundle...", command (Ids::exportPresetBundle), &operations.exportPresetBundle,
                                  Event::exportPresetBundleStarted } })
    {
        SCOPED_TRACE (c.what);
        // A new recorder for each case starts at zero, so start events of the exports before it
        // are not counted.
        EventRecorder recorder (*devices);
        c.press();
        // Checked with no tick in between: the press itself must have started the operation.
        ASSERT_TRUE (c.operation->isRunning());
        EXPECT_EQ (c.operation->location, (std::array<juce::uint16, 2> { 0x7F, 0x7F }));

        // Lets the dump get under way, so the second press meets an operation in progress. One
        // running operation shows that no other was started beside it; the event count at the end
        // shows that the same one was not started again.
        tick();
        c.press();
        EXPECT_EQ (devices->getRunningOperations().size(), 1) << "the second press starts nothing";

        ASSERT_TRUE (tickUntil ([&] { return ! c.operation->isRunning(); }, 3000));
        // Waiting for idle before counting lets late events arrive and leaves nothing running that
        // could block the next export.
        ASSERT_TRUE (waitUntilIdle());
        EXPECT_EQ (recorder.count (c.startEvent), 1);
    }

    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");
}

TEST_F (PresetCommandsTest, TheInlineEditorCommandsOpenTheBarsReadoutsOnlyWithoutAToolPanel)
{
    // The control bar's own entries, found by the names the commands look for.
    std::vector<ZibFxReadout*> readouts;

    // The order has to match the command ids in the loop further down, which pairs them by index:
    // 0 is the preset name with renamePreset, 3 the scene number with changeScene.
    for (auto* name : { "editPresetName", "editPresetNumber", "editSceneName", "editSceneNumber" })
    {
        readouts.push_back (content->getCommands().getPanelContent().findControlBarReadout (name));
        ASSERT_NE (readouts.back(), nullptr) << name;
    }

    content->getPanels().getTunerPanel()->setVisible (true);
    target->invokeCommand (Ids::renamePreset);
    EXPECT_FALSE (readouts[0]->isEditing()) << "the tuner is shown";
    // Closes the tuner again; while it is shown, the commands below would open no entry.
    content->getCommands().getPanelContent().closePanels (true, true);

    int index = 0;
    // Taken before any entry is closed, since closing them is what causes the load awaited after
    // the loop.
    const auto loadsBefore = requestsOfKind (paramKindChangePreset).size();

    for (auto id : { Ids::renamePreset, Ids::changePreset, Ids::renameScene, Ids::changeScene })
    {
        target->invokeCommand (id);
        EXPECT_TRUE (readouts[(size_t) index]->isEditing()) << id;
        readouts[(size_t) index++]->hideTextEditor();
    }

    // Closing an entry commits its unchanged text again, announced through the message loop: the
    // preset is loaded anew. That ends before the preset is edited, so the load cannot drop the edit.
    ASSERT_TRUE (tickUntil ([&] { return requestsOfKind (paramKindChangePreset).size() > loadsBefore && isIdle(); }, 3000));

    // Save Preset waits while the name is being typed.
    editThePreset();
    const auto savesBefore = requestsOfKind (paramKindSavePreset).size();
    target->invokeCommand (Ids::renamePreset);
    ASSERT_TRUE (readouts[0]->isEditing());
    target->invokeCommand (Ids::savePreset);
    EXPECT_FALSE (devices->getOperations().savePreset.isRunning());
    // The refused save gets one round to show up as a request before the count is compared.
    tick();
    EXPECT_EQ (requestsOfKind (paramKindSavePreset).size(), savesBefore);

    readouts[0]->hideTextEditor();
    target->invokeCommand (Ids::savePreset);
    EXPECT_TRUE (tickUntil ([this] { return ! editedOnDevice(); }, 3000));
    // Exactly one more request: had the save refused during typing been kept for later, there
    // would be two by now.
    EXPECT_EQ (requestsOfKind (paramKindSavePreset).size(), savesBefore + 1);
}

TEST_F (PresetCommandsTest, ManagePresetsAsksAboutAnEditedPresetAndRevertsFirst)
{
    editThePreset();

    // Answer 1 declines, so the manager must stay closed and the edit must survive. The same
    // command is then repeated with answer 0, which shows that declining left nothing behind.
    prompts.queueAnswer (1);
    target->invokeCommand (Ids::managePresets);
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "Manage Presets");
    EXPECT_EQ (prompts.shown[0].prompt.text,
               "Warning: if you launch Manage Presets your unsaved changes will be discarded.\n\nDo you wish to continue?");
    EXPECT_FALSE (manager().isVisible());
    tick();
    EXPECT_TRUE (editedOnDevice());

    prompts.queueAnswer (0);
    target->invokeCommand (Ids::managePresets);
    EXPECT_TRUE (manager().isVisible());
    EXPECT_EQ (manager().getTab(), 0);
    // The manager reports back to the preset target, which is how the target learns further down
    // that the manager was closed.
    EXPECT_EQ (manager().getListener(), static_cast<ManagerListener*> (&target->getPresets()));
    // The manager is already open while the revert is still travelling to the device, so this
    // waits where the checks above did not.
    EXPECT_TRUE (tickUntil ([this] { return ! editedOnDevice(); }, 3000)) << "reverted";

    prompts.shown.clear();

    // The preset is no longer edited, so neither command may ask. The manager is still open from
    // before, and each command has to switch it to its own tab.
    for (auto [command, tab] : { std::pair<int, int> { Ids::manageCabs, 1 }, { Ids::managePlenexCabs, 2 } })
    {
        target->invokeCommand (command);
        EXPECT_TRUE (manager().isVisible());
        EXPECT_EQ (manager().getTab(), tab);
    }

    EXPECT_TRUE (prompts.shown.empty());

    // The manager's request for cab names opens the cab tab when they have been read.
    manager().tryClose();
    EXPECT_EQ (target->getPresets().getManagerRequest(), 0) << "closing tells the target";
    // The name request below needs the link free, so whatever closing the manager or the revert
    // set off has to end first.
    ASSERT_TRUE (waitUntilIdle());
    target->getPresets().reloadDeviceData (1);
    // The request is stored as the tab plus one, so that 0 can mean none: tab 1 gives 2 here, and
    // opening the manager sets it back to 0.
    EXPECT_EQ (target->getPresets().getManagerRequest(), 2);
    ASSERT_TRUE (tickUntil ([this] { return manager().isVisible(); }, 20000));
    EXPECT_EQ (manager().getTab(), 1);
    EXPECT_EQ (target->getPresets().getManagerRequest(), 0);
}

TEST_F (PresetCommandsTest, ThePresetListWaitsForTheNamesAndMarksTheCurrentAndEmptyPresets)
{
    // Preset 12 is current and preset 7 is empty, so the two kinds of mark fall on different items
    // and can be told apart.
    goToPreset (12);
    settings->set (Setting::presetPickerSort, false);
    // Without cached names the command has to read them first, which is the waiting state this
    // test looks at.
    devices->getNames().clearPresetNames();

    target->invokeCommand (Ids::showPresetList);
    EXPECT_FALSE (picker().isVisible());
    EXPECT_EQ (target->getPresets().getPickerMode(), PresetCommandTarget::pickerWaitForLoadList);
    EXPECT_TRUE (devices->getOperations().refreshPresetNames.isRunning());

    // The command has only started the refresh; the target stops being ready on a later tick, so
    // the command states are asked only after that.
    ASSERT_TRUE (tickUntil ([this] { return ! target->isReady(); }));
    for (auto id : { Ids::showPresetList, Ids::savePreset, Ids::managePresets, Ids::nextPreset })
        EXPECT_FALSE (isActive (id)) << id;
    EXPECT_TRUE (isActive (Ids::pauseCommunications));

    ASSERT_TRUE (tickUntil ([this] { return picker().isVisible(); }, 5000));
    EXPECT_EQ (target->getPresets().getPickerMode(), PresetCommandTarget::pickerLoadList);

    const auto& items = picker().getItemCopies();
    ASSERT_EQ (items.size(), 512);
    EXPECT_EQ (picker().getList()->getNumNonEmptyCells(), 512);
    EXPECT_EQ (itemNumber (0), "  000  ");
    EXPECT_EQ (itemNumber (511), "  511  ");

    // The marks exclude each other here: 12 has a highlight and an icon, 7 a highlight alone, and
    // the other 510 items have neither.
    for (auto* item : items)
    {
        if (item->value == 12)
        {
            EXPECT_TRUE (item->highlightSet && item->hasIcon);
            // The colour is given as alpha, red, green and blue, so this is opaque red. The
            // 0x99000000 of the empty preset is black at 153 / 255, or 60 percent opacity.
            EXPECT_EQ (item->highlightColour, juce::Colour (0xffff0000));
        }
        else if (item->value == emptyPreset)
        {
            EXPECT_EQ (item->nameText, "<EMPTY>");
            EXPECT_TRUE (item->highlightSet && ! item->hasIcon);
            EXPECT_EQ (item->highlightColour, juce::Colour (0x99000000));
        }
        else
        {
            EXPECT_FALSE (item->highlightSet || item->hasIcon) << item->value;
        }
    }

    // The selection is reported as the preset number, not as a row.
    EXPECT_EQ (picker().getSelectedValue(), 12);
    EXPECT_TRUE (isShown ("btnManage"));
    EXPECT_FALSE (isShown ("btnSave") || isShown ("btnCancel"));
    EXPECT_TRUE (isShown ("btnSortAlpha"));
    EXPECT_FALSE (picker().isSortAlphabetical());
    EXPECT_EQ (picker().getMarkMode(), 1);

    // Sort A-Z is stored back with the result.
    pressOn (*picker().findWidget ("btnSortAlpha"));
    ASSERT_TRUE (picker().isSortAlphabetical());
    pressOn (*picker().findWidget ("btnClose"));
    EXPECT_FALSE (picker().isVisible());
    EXPECT_EQ (target->getPresets().getPickerMode(), PresetCommandTarget::pickerIdle);
    // The setting was switched off at the start of the test, so finding it on shows that closing
    // the list wrote it.
    EXPECT_TRUE (settings->get (Setting::presetPickerSort));

    // With the names cached the list shows at once, numbered from the offset, sorted as stored.
    settings->setPresetNumberOffset (1);
    target->invokeCommand (Ids::showPresetList);
    // Checked straight after the command with no tick, so the list cannot have waited for a
    // refresh.
    ASSERT_TRUE (picker().isVisible());
    EXPECT_FALSE (devices->getOperations().refreshPresetNames.isRunning());
    EXPECT_TRUE (picker().isSortAlphabetical());
    // The offset changes only the number shown: preset 0 reads 001 and preset 511 reads 512.
    // Although the list is now sorted by name, the item copies keep the order of the presets, so
    // index 0 is still preset 0.
    EXPECT_EQ (itemNumber (0), "  001  ");
    EXPECT_EQ (itemNumber (511), "  512  ");
}

TEST_F (PresetCommandsTest, AClickLoadsThePresetAndTheListsButtonsAct)
{
    showList (Ids::showPresetList);
    clickPreset (4);
    EXPECT_TRUE (tickUntil ([this] { return currentOnDevice() == 4; }, 3000));
    // The device changes first and the editor hears of it afterwards, so the device and the
    // editor's copy are awaited separately.
    EXPECT_TRUE (waitForStatusOf (4));
    EXPECT_FALSE (picker().isVisible());
    EXPECT_EQ (target->getPresets().getPickerMode(), PresetCommandTarget::pickerIdle);
    ASSERT_TRUE (waitUntilIdle());

    // Pinned, the list stays for another choice.
    showList (Ids::showPresetList);
    pressOn (*picker().findWidget ("btnPushpin"));
    ASSERT_TRUE (picker().isPinned());
    clickPreset (9);
    EXPECT_TRUE (tickUntil ([this] { return currentOnDevice() == 9; }, 3000));
    EXPECT_TRUE (waitForStatusOf (9));
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_TRUE (picker().isVisible());
    clickPreset (10);
    EXPECT_TRUE (tickUntil ([this] { return currentOnDevice() == 10; }, 3000));
    EXPECT_TRUE (waitForStatusOf (10));
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_TRUE (picker().isVisible());

    // Refresh reads the names again, holding the list's controls meanwhile, and shows it again.
    EventRecorder recorder (*devices);
    pressOn (*picker().findWidget ("btnRefresh"));
    EXPECT_TRUE (devices->getOperations().refreshPresetNames.isRunning());
    // The controls are held from a later tick on, not from the press itself, so this waits for
    // them to be disabled before it waits for the end of the refresh.
    ASSERT_TRUE (tickUntil ([this] { return ! picker().getList()->isEnabled(); }));
    ASSERT_TRUE (tickUntil ([&] { return recorder.count (Event::refreshPresetNamesEnded) == 1; }, 5000));
    EXPECT_TRUE (picker().isVisible());
    EXPECT_TRUE (picker().getList()->isEnabled());
    EXPECT_EQ (target->getPresets().getPickerMode(), PresetCommandTarget::pickerLoadList);
    ASSERT_TRUE (waitUntilIdle());

    // Manage closes the list and opens the manager on its preset tab.
    clock.advance (PickerWindow::choiceGuardMs + 1);
    pressOn (*picker().findWidget ("btnManage"));
    EXPECT_FALSE (picker().isVisible());
    EXPECT_TRUE (manager().isVisible());
    EXPECT_EQ (manager().getTab(), 0);

    // Its first opening introduces the manager; nothing else is shown.
    ASSERT_EQ (prompts.shown.size(), 1u) << prompts.texts().joinIntoString ("\n");
    EXPECT_TRUE (prompts.texts()[0].startsWith ("This tool allows you"));
}

TEST_F (PresetCommandsTest, SaveACopyAsksBeforeReplacingThePresetItWasDoubleClickedOn)
{
    // The trailing space is deliberate: the question below must show the name trimmed, as "Clean".
    devices->getNames().setPresetNameAt (5, "Clean ");
    editThePreset();
    PresetStatus status;
    ASSERT_TRUE (devices->getRecords().getPresetStatus (status));
    const auto currentName = status.getPresetName().trim();
    const auto before = storedWords (5);

    showList (Ids::saveACopy);
    EXPECT_EQ (target->getPresets().getPickerMode(), PresetCommandTarget::pickerSaveCopyList);
    EXPECT_FALSE (isShown ("btnManage"));
    EXPECT_TRUE (isShown ("btnSave") && isShown ("btnCancel"));

    // In this mode a single click must not act, unlike in the plain list, where it loads the
    // preset at once.
    clickPreset (5);
    EXPECT_TRUE (prompts.shown.empty()) << "a single click only selects";

    // Answer 1 is No, the second button. The list must stay open in the same mode, so the double
    // click can be repeated with Yes.
    prompts.queueAnswer (1);
    clickPreset (5, 2);
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "Confirm Save To");
    EXPECT_EQ (prompts.shown[0].prompt.text, "Are you sure you want to replace preset (005) \"Clean\" with \"" + currentName + "\"?");
    EXPECT_EQ (prompts.shown[0].prompt.buttons, juce::StringArray ({ "Yes", "No" }));
    tick();
    EXPECT_EQ (storedWords (5), before) << "No stores nothing";
    EXPECT_TRUE (picker().isVisible());
    EXPECT_EQ (target->getPresets().getPickerMode(), PresetCommandTarget::pickerSaveCopyList);

    prompts.queueAnswer (0);
    clickPreset (5, 2);
    EXPECT_FALSE (picker().isVisible());
    EXPECT_EQ (target->getPresets().getPickerMode(), PresetCommandTarget::pickerIdle);
    ASSERT_TRUE (tickUntil ([this] { return storedWords (5) == editBufferWords(); }, 3000));
    // Equal contents alone could also come from a changed edit buffer; the marker shows that the
    // edited version was stored.
    EXPECT_EQ (storedWords (5)[editedWordIndex], editedWord);
}

TEST_F (PresetCommandsTest, EscapeClosesTheSaveACopyListWithNothingSaved)
{
    // The edit gives Escape something to lose: without it, an unwanted save or revert of the
    // current preset could go unnoticed.
    editThePreset();
    const auto everyPreset = [this]
    {
        // All presets are copied within one readMemory call, so the snapshot shows the memory at a
        // single moment.
        return device->readMemory ([] (const SimulatedMemory& m)
                                   {
                                       std::vector<std::vector<juce::uint16>> words;

                                       for (int preset = 0; preset < SimulatedMemory::presetCount; ++preset)
                                           words.push_back (m.getPreset (preset).words);

                                       return words;
                                   });
    };
    const auto before = everyPreset();

    // Preset > Save a Copy... from the menu bar, the names not yet read (the list waits for them);
    // a click selects the empty preset to save into.
    devices->getNames().clearPresetNames();
    juce::ApplicationCommandTarget::InvocationInfo chosen (Ids::saveACopy);
    chosen.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;
    // The second argument asks for a direct call, so the command has run by the time invoke
    // returns.
    ASSERT_TRUE (app->getCommandManager().invoke (chosen, false));
    ASSERT_TRUE (tickUntil ([this] { return picker().isVisible() && target->isReady(); }, 5000));
    clock.advance (PickerWindow::choiceGuardMs + 1);
    ASSERT_EQ (target->getPresets().getPickerMode(), PresetCommandTarget::pickerSaveCopyList);
    clickPreset (emptyPreset);

    pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (tickUntil ([this] { return ! picker().isVisible(); }, 30)) << "Escape closes the list";
    EXPECT_EQ (target->getPresets().getPickerMode(), PresetCommandTarget::pickerIdle);
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_TRUE (everyPreset() == before) << "no preset was written";
    EXPECT_TRUE (editedOnDevice()) << "the edit buffer stays as it was";
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");
}

TEST_F (PresetCommandsTest, EscapeClosesTheSaveACopyListChosenInTheMenuBarsOwnMenu)
{
    auto& peer = *window->getPeer();

    // Preset in the menu bar, pressed through the window's peer, opens the menu's own window,
    // which takes the display's focus from the main window.
    auto* bar = content->getControlBar()->getMenus().getMenuBar();
    ASSERT_NE (bar, nullptr);
    // Twelve pixels from the left edge and halfway down lands on the first title, which is Preset.
    PeerInput::pressAt (peer, *bar, { 12, bar->getHeight() / 2 });

    juce::Component* menu = nullptr;
    ASSERT_TRUE (tickUntil ([this, &menu]
                            {
                                auto& desktop = juce::Desktop::getInstance();

                                // A visible desktop component other than the main window is taken
                                // to be the menu. The loop does not stop at a match, so with
                                // several it would keep the one with the lowest index.
                                for (int i = desktop.getNumComponents(); --i >= 0;)
                                    if (auto* c = desktop.getComponent (i); c != window && c->isVisible())
                                        menu = c;

                                return menu != nullptr;
                            },
                            30));
    // No real display moves the focus here, so the main window has to be told by hand that it lost
    // it to the menu.
    peer.handleFocusLoss();

    // "Save a Copy..." chosen in it, as the menu's accessibility handler chooses an item; the
    // display gives the main window its focus back once the menu's window has gone.
    juce::AccessibilityHandler* saveACopy = nullptr;

    // The row is found by its accessible title, so the test does not depend on its position in the
    // menu.
    for (auto* item : menu->getChildren())
        if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == "Save a Copy...")
            saveACopy = handler;

    ASSERT_NE (saveACopy, nullptr);
    // Choosing the item dismisses the menu, so neither menu nor saveACopy may be used after this
    // line.
    ASSERT_TRUE (saveACopy->getActions().invoke (juce::AccessibilityActionType::press));
    ASSERT_TRUE (tickUntil ([this] { return picker().isVisible() && target->isReady(); }, 300));
    ASSERT_EQ (target->getPresets().getPickerMode(), PresetCommandTarget::pickerSaveCopyList);
    // The focus comes back only after the list has opened, the order in which the window could
    // hand it to a component outside the list. Escape would then miss the list.
    peer.handleFocusGain();
    ASSERT_TRUE (picker().isParentOf (juce::Component::getCurrentlyFocusedComponent())) << "the list keeps the focus";

    // Escape at once, with no click into the list.
    clock.advance (PickerWindow::choiceGuardMs + 1);
    pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (tickUntil ([this] { return ! picker().isVisible(); }, 30)) << "Escape closes the list";
    EXPECT_EQ (target->getPresets().getPickerMode(), PresetCommandTarget::pickerIdle);
}

TEST_F (PresetCommandsTest, ConfirmSaveToShowsUnnamedForABlankName)
{
    // Three spaces are a name that is blank but not empty, so the placeholder has to depend on the
    // trimmed text.
    devices->getNames().setPresetNameAt (300, "   ");
    prompts.queueAnswer (1);
    // Asked directly on the target without opening the list; the queued No must come back as
    // false.
    EXPECT_FALSE (target->getPresets().confirmSaveTo (300));
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_TRUE (prompts.shown[0].prompt.text.startsWith ("Are you sure you want to replace preset (300) \"[unnamed]\" with \""));
    EXPECT_FALSE (devices->getOperations().savePreset.isRunning());
}

TEST_F (PresetCommandsTest, ALinkDropWhileTheListWaitsForNamesForgetsTheList)
{
    // Puts the list into its waiting mode, the state in which the link has to drop for this test.
    devices->getNames().clearPresetNames();
    target->invokeCommand (Ids::showPresetList);
    ASSERT_EQ (target->getPresets().getPickerMode(), PresetCommandTarget::pickerWaitForLoadList);

    device->unplug();
    ASSERT_TRUE (tickUntil ([this] { return ! window->getLinkSupervisor().isConnected(); }));
    EXPECT_EQ (target->getPresets().getPickerMode(), PresetCommandTarget::pickerIdle);

    // Without the link the list starts nothing and stays idle.
    target->invokeCommand (Ids::showPresetList);
    EXPECT_EQ (target->getPresets().getPickerMode(), PresetCommandTarget::pickerIdle);

    device->replug();
    ASSERT_TRUE (tickUntil ([this] { return window->getLinkSupervisor().isConnected(); }));
    ASSERT_TRUE (settleAfterConnecting());
    ASSERT_TRUE (waitUntilIdle());

    // The manager's own name refresh opens the manager, not the list.
    target->getPresets().reloadDeviceData (0);
    ASSERT_EQ (target->getPresets().getManagerRequest(), 1);
    ASSERT_TRUE (tickUntil ([this] { return manager().isVisible(); }, 5000));
    EXPECT_EQ (manager().getTab(), 0);
    EXPECT_FALSE (picker().isVisible());
}

TEST_F (PresetCommandsTest, KeysAndTheMenuReachTheCommandsAndTheBarFollows)
{
    pressKey (juce::KeyPress ('p', 0, 'p'));
    ASSERT_TRUE (tickUntil ([this] { return picker().isVisible(); }));
    EXPECT_EQ (target->getPresets().getPickerMode(), PresetCommandTarget::pickerLoadList);
    // Escape is pressed here without moving the clock on first, so it has to close a list that has
    // only just opened.
    pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (tickUntil ([this] { return ! picker().isVisible(); }));
    EXPECT_EQ (target->getPresets().getPickerMode(), PresetCommandTarget::pickerIdle);

    pressKey (juce::KeyPress ('S', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0));
    ASSERT_TRUE (tickUntil ([this] { return picker().isVisible(); }));
    EXPECT_EQ (target->getPresets().getPickerMode(), PresetCommandTarget::pickerSaveCopyList);
    clock.advance (PickerWindow::choiceGuardMs + 1);
    pressOn (*picker().findWidget ("btnCancel"));
    EXPECT_FALSE (picker().isVisible());
    EXPECT_EQ (target->getPresets().getPickerMode(), PresetCommandTarget::pickerIdle);

    // Next Preset has its key (the Preset menu has no row for it); the bar follows.
    goToPreset (40);
    pressKey (juce::KeyPress (juce::KeyPress::pageUpKey, juce::ModifierKeys::commandModifier, 0));
    EXPECT_TRUE (tickUntil ([this] { return currentOnDevice() == 41; }, 3000));
    // The bar follows from the editor's copy, which is later than the device, so it gets a wait of
    // its own. Looking for "41" within the text leaves the padding of the number open.
    EXPECT_TRUE (tickUntil ([this] { return content->getControlBar()->getDisplay().getPresetNumberText().contains ("41"); }, 3000))
        << content->getControlBar()->getDisplay().getPresetNumberText();
    ASSERT_TRUE (waitUntilIdle());

    // Preset > Revert Preset from the menu bar.
    editThePreset();
    // Points into presetMenu's own items, so that menu has to stay alive for as long as revert is
    // used.
    const juce::PopupMenu::Item* revert = nullptr;
    const auto presetMenu = menuBar().getMenuForIndex (0, "Preset");

    for (juce::PopupMenu::MenuItemIterator it (presetMenu); it.next();)
        if (it.getItem().text == "Revert Preset")
            revert = &it.getItem();

    ASSERT_NE (revert, nullptr);
    ASSERT_EQ (revert->itemID, Ids::revertPreset);
    ASSERT_EQ (revert->commandManager, &app->getCommandManager()) << "the menu invokes the command through the manager";
    juce::ApplicationCommandTarget::InvocationInfo chosen (revert->itemID);
    chosen.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;
    ASSERT_TRUE (app->getCommandManager().invoke (chosen, false));
    EXPECT_TRUE (tickUntil ([this] { return ! editedOnDevice(); }, 3000));
    // The bar's edited mark goes out after the device has reverted, so it is awaited as well; a
    // revert must do all this without a question.
    EXPECT_TRUE (tickUntil ([this] { return ! content->getControlBar()->getDisplay().isEditedShown(); }, 3000));
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");
}
} // namespace
