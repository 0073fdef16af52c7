/*
 * Runs the whole editor against a simulated KR5 and checks what the link between them does:
 * connecting, identifying, polling, pausing, dropping and coming back, and what the windows show
 * meanwhile. Each test starts with the application up but no tick run, so it can put faults or
 * delays on the device before the link exists. Control then moves by ticks: a tick advances the
 * manual clock, lets the device answer and runs the window's work, while a recorder notes the
 * event codes the device manager dispatches. Tests act on the device's front panel, on the widgets
 * or on the operations, then tick until the other side shows the effect. Where the firmware
 * utility runs modally, timers inside the test take over the ticking. Later steps lean on earlier
 * waits, as many checks only mean something once connecting has settled.
 */
#include "AppTestFixture.h"
#include "WindowTick.h"
#include "app/MainAppWindow.h"
#include "app/FirmwareUtilityRunner.h"
#include "app/MainContentComponent.h"
#include "app/MainContentPanels.h"
#include "app/PausedCommContent.h"
#include "commands/Ded3CommandTarget.h"
#include "commands/PreferencesDialog.h"
#include "device/DeviceManagerThread.h"
#include "device/KR5DeviceManager.h"
#include "editor/AmpInfoPopup.h"
#include "editor/ControlUnitContent.h"
#include "editor/ControlUnitDisplay.h"
#include "editor/EffectEditorContent.h"
#include "editor/GridUnitConnections.h"
#include "editor/GridUnitContent.h"
#include "effects/KR5EffectLayoutManager.h"
#include "exchange/ZibChangeWindow.h"
#include "footcontroller/KwLayoutLinksDlg.h"
#include "manager/PresetCabBundleImport.h"
#include "platform/MillisecondClock.h"
#include "protocol/ExclusivePortLock.h"
#include "protocol/MidiProcessing.h"
#include "protocol/ParamMessage.h"
#include "protocol/SysExFunctions.h"
#include "settings/KR5GlobalConfiguration.h"
#include "simulator/SimulatedKR5.h"
#include "skin/KR5SkinManager.h"
#include "support/PeerInput.h"
#include "support/TickUntil.h"
#include "support/WidgetTesting.h"
#include "tools/PickerWindow.h"
#include "tools/QuickBuildPanel.h"
#include "updates/SendFileDialogs.h"
#include "updates/SendFileFixtures.h"
#include "updates/VandrelBotDialog.h"
#include "updates/vbDevice.h"
#include "widgets/QELProgressBar.h"
#include "widgets/RectTextButton.h"

#include <optional>

namespace
{
/** Records every event the device manager dispatches. */
struct EventRecorder final : public juce::ChangeListener
{
    // Held by reference, so the manager has to outlive the recorder; the fixture drops the
    // recorder before it shuts the application down.
    Ded3DeviceManager& devices;
    // Codes in the order they came, repeats included, so a test can compare positions as well as
    // presence.
    juce::Array<int> events;

    explicit EventRecorder (Ded3DeviceManager& manager) : devices (manager) { devices.addChangeListener (this); }
    ~EventRecorder() override { devices.removeChangeListener (this); }

    // The callback itself carries no event, so the code is read back from the manager's event
    // queue while the change is being announced. The two arguments of the event are fetched
    // because the call needs somewhere to put them, and are not kept.
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        int first = 0, second = 0;
        events.add (devices.getEvents().getEvent (first, second));
    }
};

/** The whole editor against the simulated KR5, on a clock the test moves. */
struct ConnectionTest : public AppTest
{
    // Declared before the override that refers to it, so it is built first and destroyed last.
    // Both exist before SetUp runs, which means start-up already reads the test's time.
    ManualClock clock;
    MillisecondClock::ScopedOverride useClock { clock };
    // This and the next two pointers are borrowed from the application in SetUp; the fixture
    // deletes none of them, and they are not to be used after shutdown.
    MainAppWindow* window = nullptr;
    SimulatedKR5* device = nullptr;
    Ded3DeviceManager* devices = nullptr;
    // Held by pointer so that TearDown can end the listening at a chosen moment, ahead of the
    // fixture's own destruction.
    std::unique_ptr<EventRecorder> recorder;

    // Connects the simulated device but runs no tick, so the link is still down when a test body
    // begins. The pointers can be fetched only after start-up and connecting. A failed assertion
    // here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        auto archive = builtInArchive();
        ASSERT_TRUE (app->startUp (*archive));
        app->connectSimulatedDevice();
        window = app->getMainWindow();
        device = app->getSimulatedDevice();
        devices = app->getDeviceManager();
        ASSERT_NE (device, nullptr);
        recorder = std::make_unique<EventRecorder> (*devices);
    }

    // The recorder's destructor calls the device manager, so it has to go while the application
    // still keeps that manager. Resetting it does nothing if SetUp stopped before creating it.
    void TearDown() override
    {
        recorder.reset();
        app->shutdown();
    }

    /** Ticks the window on the test clock until the condition holds, each tick once the
        simulated KR5 has answered what it received. */
    bool tickUntil (const std::function<bool()>& condition, int maximumTicks = 1000)
    {
        // Returns whether the condition came to hold within the budget of ticks. Several tests
        // pass a condition that is constantly false and ignore the result: that spends the whole
        // budget, and so lets a fixed number of ticks go by.
        return TestTicks::tickUntil (condition, [this] { tickWindow (clock, *window, { device }); }, maximumTicks);
    }

    /** Ticks until connecting has done what it starts, the first definitions read among it. */
    bool settle()
    {
        // The shared helper decides what to wait for and gets this fixture's ticking handed in, so
        // that its waits move the same clock and window as the rest of the test.
        return settleAfterConnecting (*app, [this] (const std::function<bool()>& c, int n) { return tickUntil (c, n); });
    }

    // Looks through everything recorded so far, not just what came since the last call. To wait
    // for a second occurrence of a code, clear the recorder first, as the replug test does;
    // otherwise the old entry satisfies the wait at once.
    bool sawEvent (int code) const { return recorder->events.contains (code); }

    int initializationStarted() const { return devices->getOperations().initialization.getStartEvent(); }
};
} // namespace

TEST_F (ConnectionTest, FindsIdentifiesAndInitialisesTheSimulatedKR5)
{
    // Set before the first tick; the last check of this test looks for the background update check
    // in the supervisor's queue.
    app->getConfiguration()->set (Setting::checkForUpdate, true);

    ASSERT_TRUE (tickUntil ([this] { return window->getLinkSupervisor().isConnected(); }));
    EXPECT_TRUE (app->getMidiProcessing()->isCommunicating());

    // Initialisation follows identification, so once its start event is there the version must
    // have been answered, without a prompt on the way.
    ASSERT_TRUE (tickUntil ([this] { return sawEvent (initializationStarted()); }));
    EXPECT_TRUE (sawEvent (DeviceEvent::queryDeviceVersionEnded));
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");

    DeviceVersionInfo version;
    // Fatal on failure, since the version number read next means nothing if nothing was filled in.
    ASSERT_TRUE (devices->getIdentity().getVersionInfo (version, false));
    EXPECT_EQ (version.major, 12);

    auto* polling = devices->getWorkers().getPollingThread();
    ASSERT_NE (polling, nullptr);
    EXPECT_EQ (polling->getThreadName(), "PollingThread");
    EXPECT_EQ (polling->getJobCode(), 1);
    EXPECT_TRUE (polling->isThreadRunning());

    ASSERT_TRUE (tickUntil ([this] { return devices->getRecords().isStatusValid(); })) << "polling reaches the model";

    // The code is asked of the operation itself, so the test does not depend on which event number
    // the operation uses.
    const auto initializationEnded = devices->getOperations().initialization.getEndEvent();
    ASSERT_TRUE (tickUntil ([&] { return sawEvent (initializationEnded); }));
    EXPECT_EQ (devices->getCabinets().getScratchCabinets().size(), 16) << "the scratchpad cabinets were read";
    EXPECT_TRUE (devices->getRecords().isBlockAvailable (37)) << "the effects pool was built";

    // The tick that handles the end of identification also starts the queued job, so look at
    // the queue between the two.
    devices->getEvents().postEvent (DeviceEvent::queryDeviceVersionEnded, 1, 0);
    // Dispatched by hand rather than by a tick, which leaves the queued job where the next line
    // can see it.
    devices->getEvents().dispatchPendingEvent();
    // Compares the whole list, so any other job waiting beside the update check fails this too.
    EXPECT_EQ (window->getLinkSupervisor().getQueuedCodes(), juce::Array<int> { LinkSupervisor::backgroundUpdateCheck });
}

TEST_F (ConnectionTest, TheFirstTickStartsTheLinkAndWhatStartUpLeftWaitsUntilTheDeviceIsInitialised)
{
    auto* layouts = app->getEffectLayoutManager();
    auto* skin = app->getSkinManager();
    // Without documents pending at the outset, the later check that they were held back would
    // prove nothing.
    ASSERT_TRUE (layouts->hasPendingDocuments());

    // Exactly one tick, run directly instead of through a wait, because the next expectations are
    // about what that single tick achieves.
    tickWindow (clock, *window, { device });
    EXPECT_TRUE (window->getLinkSupervisor().isConnected()) << "the tick that opens the ports brings the link up";
    EXPECT_TRUE (devices->getOperations().queryDeviceVersion.isRunning());
    EXPECT_TRUE (window->isLinkComingUp());

    // The message loop runs between the ticks; the steps start-up left wait in it meanwhile.
    int ticksComingUp = 1;
    // Can only turn from true to false: one look that finds no pending documents while the link is
    // coming up keeps it false to the end.
    bool heldMeanwhile = layouts->hasPendingDocuments();

    // The condition doubles as the sampler. It returns before sampling once the link is up, so
    // documents handled after that moment do not count against the hold.
    ASSERT_TRUE (tickUntil ([&]
                            {
                                if (! window->isLinkComingUp())
                                    return true;

                                ++ticksComingUp;
                                heldMeanwhile = heldMeanwhile && layouts->hasPendingDocuments();
                                return false;
                            }));

    EXPECT_TRUE (sawEvent (devices->getOperations().initialization.getEndEvent()));
    EXPECT_TRUE (heldMeanwhile) << "over " << ticksComingUp << " ticks";
    // Both kinds of leftover work have to drain: the layout documents and the skin's pending
    // entries.
    EXPECT_TRUE (tickUntil ([&] { return ! layouts->hasPendingDocuments() && skin->getNumPendingEntries() == 0; }))
        << "then they go on";
}

TEST_F (ConnectionTest, AnOperationStartedBetweenTicksPutsTheTickOnItsShortInterval)
{
    ASSERT_TRUE (settle());
    // The idle state has to be reached first, or the live ticks seen further down could be left
    // over from connecting.
    ASSERT_TRUE (tickUntil ([this] { return ! window->needsLiveTicks(); }, 100)) << "nothing is live once idle";

    auto& sceneChange = devices->getOperations().changeScene;
    // The argument goes in before the start, so that the operation finds it when a tick begins it.
    sceneChange.numberArg = 2;
    // Being accepted and being active are two states: the manager answers "started" here, yet the
    // operation begins only with a later tick. The window has to ask for short ticks already in
    // between, or that first tick would be late.
    ASSERT_EQ (devices->startOperation (&sceneChange), Ded3DeviceManager::StartResult::started);
    EXPECT_FALSE (devices->isOperationActive()) << "not begun before a tick";
    EXPECT_TRUE (window->needsLiveTicks());

    ASSERT_TRUE (tickUntil ([&] { return sawEvent (sceneChange.getEndEvent()); }));
    EXPECT_TRUE (tickUntil ([this] { return ! window->needsLiveTicks(); }, 100));
}

TEST_F (ConnectionTest, AVersionThatNeverArrivesEndsIdentificationWithTheTimeOutMessage)
{
    // Set before the first tick, so even the first version request goes unanswered.
    device->dropRepliesToFunction (SysExFunction::version);

    // The budget is three times the default, since the ticks have to carry the clock past the
    // request's time-out.
    ASSERT_TRUE (tickUntil ([this] { return ! prompts.shown.empty(); }, 3000));
    EXPECT_TRUE (prompts.shown[0].prompt.text.startsWith ("Communication time-out:\n\nUnable to complete the "
                                                          "following communication request: Query device version"))
        << prompts.shown[0].prompt.text;
    // Initialisation may only follow a successful identification, so its start event has to be
    // missing.
    EXPECT_FALSE (sawEvent (initializationStarted()));
}

TEST_F (ConnectionTest, TheWaitCursorShowsWhileAnOperationRunsAndGoesWhenItEnds)
{
    ASSERT_TRUE (settle());

    // An editor without a parent takes its look and feel from the application's default one. Its
    // ordinary cursor is the I-beam, so a wait cursor here shows that the look and feel has
    // replaced it.
    juce::TextEditor editor;
    const auto showsWaitCursor = [&editor]
    { return editor.getLookAndFeel().getMouseCursorFor (editor) == juce::MouseCursor::WaitCursor; };

    const auto initializationEnded = devices->getOperations().initialization.getEndEvent();
    // Waits for the end event and for an empty list of running operations, because any other
    // operation still running could show the wait cursor too.
    ASSERT_TRUE (tickUntil ([&] { return sawEvent (initializationEnded) && devices->getRunningOperations().isEmpty(); }));
    EXPECT_FALSE (showsWaitCursor());

    // Slow replies, which leave only as the test clock moves, keep the operation running for a
    // few ticks.
    device->setReplyLatencyMs (200);
    auto& sceneChange = devices->getOperations().changeScene;
    sceneChange.numberArg = 2;
    // A precondition: only if the operation asks for the wait cursor can the wait below succeed
    // for the right reason.
    ASSERT_TRUE (sceneChange.waitCursor);
    ASSERT_EQ (devices->startOperation (&sceneChange), Ded3DeviceManager::StartResult::started);

    // The cursor is caught by ticking until it shows; the operation must then still be running,
    // which is what ties the two together.
    ASSERT_TRUE (tickUntil (showsWaitCursor));
    EXPECT_TRUE (sceneChange.isRunning());

    ASSERT_TRUE (tickUntil ([&] { return sawEvent (sceneChange.getEndEvent()); }));
    EXPECT_EQ (sceneChange.getState(), QelStateMachine::complete);
    EXPECT_FALSE (showsWaitCursor());
    // Being no longer the wait cursor is not enough: the editor has to get its own cursor back.
    EXPECT_EQ (editor.getLookAndFeel().getMouseCursorFor (editor), juce::MouseCursor (juce::MouseCursor::IBeamCursor));
}

TEST_F (ConnectionTest, TheWaitCursorGoesWhenAnOperationFails)
{
    juce::TextEditor editor;
    const auto showsWaitCursor = [&editor]
    { return editor.getLookAndFeel().getMouseCursorFor (editor) == juce::MouseCursor::WaitCursor; };
    device->dropRepliesToFunction (SysExFunction::version);

    auto& identification = devices->getOperations().queryDeviceVersion;
    // The first operation that connecting starts is the version query, and with its replies
    // dropped it stays running long enough for the cursor to be seen.
    ASSERT_TRUE (tickUntil (showsWaitCursor));
    EXPECT_TRUE (identification.isRunning());

    // A failure is announced by its own event, not by the operation's end event, so the cursor has
    // to be taken away on this path as well. The larger budget covers the time-out.
    ASSERT_TRUE (tickUntil ([this] { return sawEvent (DeviceEvent::operationFailed); }, 3000));
    EXPECT_FALSE (identification.isRunning());
    EXPECT_FALSE (showsWaitCursor());
}

TEST_F (ConnectionTest, TheControlBarShowsTheDeviceUnidentifiedUntilARetryIdentifiesIt)
{
    auto* bar = window->getContent()->getControlBar();
    device->dropRepliesToFunction (SysExFunction::version);

    ASSERT_TRUE (tickUntil ([this] { return ! prompts.shown.empty(); }, 3000));
    // The link and the identification are separate: the ports stay connected though the device has
    // not said what it is, and the bar words that state differently from a finished connection.
    EXPECT_TRUE (window->getLinkSupervisor().isConnected());
    EXPECT_EQ (bar->getDisplay().getConnectionText(), "Connected: identifying the device...");

    // Nothing is restarted by the test. With the fault gone, ticking alone has to bring a retry
    // that identifies the device.
    device->clearFaults();
    ASSERT_TRUE (tickUntil ([bar] { return bar->getDisplay().getPresetNumberText().isNotEmpty(); }, 300));
    EXPECT_EQ (bar->getDisplay().getConnectionText(), "Connected!");
    EXPECT_TRUE (bar->getDisplay().getDeviceText().contains ("FW: ")) << bar->getDisplay().getDeviceText();
    // Still the single prompt from the time-out: neither the retries nor the success add another.
    EXPECT_EQ (prompts.shown.size(), 1u);
}

TEST_F (ConnectionTest, UnpluggingDropsTheLinkAndReplugReconnects)
{
    ASSERT_TRUE (tickUntil ([this] { return sawEvent (initializationStarted()); }));
    auto* exchange = window->getContent()->getPanels().getExchangeWindow();
    exchange->setVisible (true);
    // Two plain ticks give the window's regular work the chance to notice that the exchange window
    // is visible.
    tickUntil ([] { return false; }, 2);
    EXPECT_TRUE (exchange->isOpenForDevice());

    device->unplug();
    ASSERT_TRUE (tickUntil ([this] { return ! window->getLinkSupervisor().isConnected(); }));
    EXPECT_FALSE (devices->getRecords().isStatusValid());
    EXPECT_FALSE (exchange->isVisible()) << "the exchange window closes with the link";
    EXPECT_FALSE (exchange->isOpenForDevice());
    // Closing with the link goes through the window's own saving of its state, so the setting is
    // filled although the user closed nothing.
    EXPECT_TRUE (app->getConfiguration()->get (Setting::exchangeWindowState).isNotEmpty());
    // The thread is fetched anew on each look, since the worker may be gone altogether or may
    // still exist but have stopped; either counts as stopped.
    EXPECT_TRUE (tickUntil ([this]
                            {
                                auto* polling = devices->getWorkers().getPollingThread();
                                return polling == nullptr || ! polling->isThreadRunning();
                            }))
        << "polling stops with the link";

    // Cleared so that the wait after replugging cannot be met by the identification event of the
    // first connection.
    recorder->events.clear();
    device->replug();
    ASSERT_TRUE (tickUntil (
        [this] { return window->getLinkSupervisor().isConnected() && sawEvent (DeviceEvent::queryDeviceVersionEnded); }));
}

TEST_F (ConnectionTest, TheControlBarAndEditorFollowTheLinkAndThePreset)
{
    auto* bar = window->getContent()->getControlBar();
    auto* editor = window->getContent()->getEditorPanel();
    // Read before any tick has run, so this is the state a fresh start shows.
    EXPECT_EQ (bar->getDisplay().getConnectionText(), "Disconnected!");
    ASSERT_TRUE (settle());

    ASSERT_TRUE (tickUntil ([bar] { return bar->getDisplay().getPresetNumberText().isNotEmpty(); }));
    EXPECT_EQ (bar->getDisplay().getConnectionText(), "Connected!");
    EXPECT_TRUE (bar->getDisplay().getDeviceText().contains ("FW: ")) << bar->getDisplay().getDeviceText();
    EXPECT_TRUE (editor->isConnected());

    // The bar pads the number to three digits, so preset 12 reads 012.
    ASSERT_TRUE (device->frontPanelChangePreset (12));
    ASSERT_TRUE (tickUntil ([bar] { return bar->getDisplay().getPresetNumberText() == "012"; }));
    // The device counts scenes from 0 and the bar from 1, so scene 2 reads S03. Only the beginning
    // of the text is compared, which leaves room for whatever follows the number.
    ASSERT_TRUE (device->frontPanelChangeScene (2));
    ASSERT_TRUE (tickUntil ([bar] { return bar->getDisplay().getSceneText().startsWith ("S03"); }));

    device->unplug();
    ASSERT_TRUE (tickUntil ([this] { return ! window->getLinkSupervisor().isConnected(); }));
    EXPECT_EQ (bar->getDisplay().getConnectionText(), "Disconnected!");
    EXPECT_TRUE (bar->getDisplay().getPresetNumberText().isEmpty());
    EXPECT_TRUE (bar->getDisplay().getDeviceText().isEmpty());
    EXPECT_FALSE (editor->isConnected());
    // Block 0 stands for no block: the editor must let go of its block when the link goes.
    EXPECT_EQ (editor->getCurrentBlock(), 0);
}

TEST_F (ConnectionTest, TheGridFollowsThePresetTheAltKeyAndTheLink)
{
    ASSERT_TRUE (settle());

    auto* grid = window->getContent()->getGridPanel();
    auto* editor = window->getContent()->getEditorPanel();
    ASSERT_TRUE (tickUntil ([grid] { return grid->hasStatusCopy(); }));

    // The device numbers its cells down the columns, six to a column, so row 0 of column 5 is cell
    // 0 + 5 * 6 = 30.
    constexpr int row = 0, column = 5, blockId = 77;
    ASSERT_TRUE (device->frontPanelInsertBlock (row + column * 6, blockId));
    ASSERT_TRUE (tickUntil ([grid] { return grid->getBlock (row, column)->getBlockId() == blockId; }));

    // The synchronous notification runs the click's handlers before the call returns, so the
    // selection and the editor can be checked without a tick.
    grid->getBlock (row, column)->setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (window->getSelectedBlockId(), blockId);
    EXPECT_EQ (editor->getCurrentBlock(), blockId) << "a click shows the block in the editor";

    // The new scene makes the grid take a new status copy. The wait is on that copy, so the
    // selection is checked after the rebuild and not before it.
    ASSERT_TRUE (device->frontPanelChangeScene (3));
    ASSERT_TRUE (tickUntil ([grid] { return grid->getStatusCopy().getScene() == 3; }));
    EXPECT_EQ (window->getSelectedBlockId(), blockId) << "a rebuild keeps the selection";

    // JUCE keeps the current modifiers in one static value for the whole process. The tick reads
    // Alt from there, and it has to be cleared again or the following steps and tests would still
    // see the key held.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::altModifier);
    tickUntil ([] { return false; }, 1);
    EXPECT_EQ (grid->getBlock (row, column)->getDisplayMode(), 2) << "Alt shows block information";
    juce::ModifierKeys::currentModifiers = {};
    tickUntil ([] { return false; }, 1);
    EXPECT_EQ (grid->getBlock (row, column)->getDisplayMode(), 0);

    device->unplug();
    ASSERT_TRUE (tickUntil ([this] { return ! window->getLinkSupervisor().isConnected(); }));
    EXPECT_FALSE (grid->hasStatusCopy());
    // An empty cell carries block id 0; after the drop the cell is also disabled, so nothing can
    // be clicked into a device that is not there.
    EXPECT_EQ (grid->getBlock (row, column)->getBlockId(), 0);
    EXPECT_FALSE (grid->getBlock (row, column)->isEnabled());
    EXPECT_EQ (window->getSelectedBlockId(), 0);
}

namespace
{
/** The device cell of a grid cell. */
constexpr int cellOf (int row, int column)
{
    // Cells run down each column of six rows: (4, 0) is cell 4, (2, 1) is cell 2 + 6 = 8, and (0,
    // 7) is cell 42.
    return row + column * 6;
}

/** A double click of the left button on a component, in its middle. */
juce::MouseEvent doubleClickOn (juce::Component& component)
{
    // One time and one position serve for both the press and the event, so it reads as a click
    // that did not move.
    const auto now = juce::Time::getCurrentTime();
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    // The position is relative to the component, which is also given as the event's component and
    // its originator; the grid receives the event directly and has to tell from it what was
    // clicked. The 2 near the end is the number of clicks.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, centre, now, 2, false);
}
} // namespace

TEST_F (ConnectionTest, TheGridShowsTheStartingPresetWithIconsCablesChannelsAndTheGlobalLink)
{
    auto* grid = window->getContent()->getGridPanel();
    // A status copy alone is not enough, as the cable checks further down need the connections
    // built from it.
    ASSERT_TRUE (tickUntil ([grid] { return grid->hasStatusCopy() && grid->getConnections().getNumCables() > 0; }));

    // Input 1 and Input 2 feed Amp 1, which feeds Cab 1, Delay 1 and a Chorus beside it; a shunt
    // mixes them into Output 1 and Output 2.
    const std::tuple<int, int, int> cells[] = { { 2, 0, 37 }, { 4, 0, 38 }, { 2, 1, 58 },   { 2, 2, 62 }, { 2, 3, 70 },
                                                { 3, 3, 78 }, { 2, 4, 1024 }, { 2, 5, 42 }, { 3, 5, 43 } };

    for (auto [row, column, id] : cells)
    {
        // Names the block id in any failure inside the loop, since the same lines run for nine
        // cells.
        SCOPED_TRACE (id);
        auto* block = grid->getBlock (row, column);
        EXPECT_EQ (block->getBlockId(), id);
        EXPECT_NE (block->getNormalIcon(), nullptr) << "the skin's icon";
        // The block's record can arrive later than its id and icon, so each cell is ticked for
        // until its record is filled; the checks on records after the loop rely on that.
        ASSERT_TRUE (tickUntil ([block] { return block->getBlockRecord().getBlockId() != 0; }));
        EXPECT_NE (block->getBlockRecord().getInformationFlag(), 0);
    }

    // Two cables run into the amp, one on to the cab, two from there to the delay and the chorus,
    // two into the shunt and two out of it, which makes 9.
    EXPECT_EQ (grid->getConnections().getNumCables(), 9);
    const auto& amp = grid->getBlock (2, 1)->getBlockRecord();
    EXPECT_EQ (amp.getChannelCount(), 4);
    EXPECT_EQ (amp.getShortName(), "AMP");
    // The amp is linked to global block 5, and the badge checked below has to carry the same
    // number.
    EXPECT_EQ (amp.getGlobalNumber(), 5);
    EXPECT_EQ (grid->getBlock (2, 4)->getBlockRecord().getChannelCount(), 0) << "a shunt has no channels";

    auto* badge = grid->getBlock (2, 1)->getGlobalBlockLabel();
    ASSERT_NE (badge, nullptr);
    EXPECT_TRUE (badge->isVisible());
    EXPECT_TRUE (badge->getText().contains ("5")) << badge->getText();

    // Alt shows every block's channel and instance.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::altModifier);
    // One tick with Alt held switches the display. The key is released right after, but no further
    // tick runs in this test, so the blocks stay in the information mode for the checks and the
    // painting below.
    tickUntil ([] { return false; }, 1);
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_EQ (grid->getBlock (2, 2)->getDisplayMode(), 2);
    EXPECT_FALSE (badge->isVisible()) << "the information replaces the badge";

    // Painted into a cleared image rather than read from the screen, so the result does not depend
    // on a window being visible.
    juce::Image image (juce::Image::ARGB, grid->getWidth(), grid->getHeight(), true);
    {
        juce::Graphics g (image);
        grid->paintEntireComponent (g, false);
    }

    const auto cab = grid->getBlock (2, 2)->getBounds();
    int lightPixels = 0;

    // Only the lower half of the cab is scanned, and four pixels are left out on each side, so
    // that its side edges stay out of the count.
    for (int y = cab.getCentreY(); y < cab.getBottom(); ++y)
        for (int x = cab.getX() + 4; x < cab.getRight() - 4; ++x)
            lightPixels += image.getPixelAt (x, y).getBrightness() > 0.7f ? 1 : 0;

    // A small threshold: it asks for some light drawing in that half, not for a particular letter
    // or font.
    EXPECT_GT (lightPixels, 10) << "the channel letter is drawn in the lower half";
}

TEST_F (ConnectionTest, ARoutingChangeOnTheDeviceReachesTheGridWithinAStatusPoll)
{
    ASSERT_TRUE (settle());

    auto* grid = window->getContent()->getGridPanel();
    ASSERT_TRUE (tickUntil ([grid] { return grid->getConnections().getNumCables() == 9; }));
    tickUntil ([] { return false; }, 40);

    // Counted in status polls, not in test-clock time: on a loaded machine the ticks move the
    // clock on while a reply is still travelling.
    const auto statusRequests = [this]
    {
        // Counts over the whole log, so a single result says little; the test compares two counts.
        int count = 0;

        for (auto& message : device->getRequestLog())
        {
            ParamMessage parsed;

            // The kind is looked at only if the message could be parsed as a parameter message;
            // others in the log are passed over.
            if (parseParamMessage (message, parsed) && parsed.kind == paramKindPresetStatus)
                ++count;
        }

        return count;
    };

    // Takes away the cable from cell 4 to cell 8, Input 2 into the amp, which brings the 9 cables
    // down to 8.
    ASSERT_TRUE (device->frontPanelConnect (cellOf (4, 0), cellOf (2, 1), false));
    // Counted after the change has been made, so the difference below covers just the polls from
    // the change until the grid shows it.
    const auto pollsBefore = statusRequests();
    ASSERT_TRUE (tickUntil ([grid] { return grid->getConnections().getNumCables() == 8; }));
    EXPECT_GE (statusRequests() - pollsBefore, 1);
    // Two polls are allowed rather than one, as a further request may go out before the grid has
    // taken in the answer.
    EXPECT_LE (statusRequests() - pollsBefore, 2) << "the change shows with the first status read after it";

    // From cell 4 to cell 5 + 6 = 11. The count returns to 9, which is the number before the
    // removal, so the loop below has to make sure that it is this new cable and not the old one.
    ASSERT_TRUE (device->frontPanelConnect (cellOf (4, 0), cellOf (5, 1), true));
    ASSERT_TRUE (tickUntil ([grid] { return grid->getConnections().getNumCables() == 9; }));
    bool found = false;

    for (int i = 0; i < grid->getConnections().getNumCables(); ++i)
    {
        // These points hold the row in x and the column in y, so (5, 1) means row 5, column 1.
        juce::Point<int> source, destination;
        grid->getConnections().getCable (i)->getCells (source, destination);
        found = found || (source == juce::Point<int> (4, 0) && destination == juce::Point<int> (5, 1));
    }

    EXPECT_TRUE (found) << "a cable from (4, 0) to (5, 1)";
}

TEST_F (ConnectionTest, ADoubleClickOnABlockTogglesItsBypassOnTheDevice)
{
    ASSERT_TRUE (settle());

    auto* grid = window->getContent()->getGridPanel();
    ASSERT_TRUE (tickUntil ([grid] { return grid->getBlock (2, 2)->getBlockRecord().getBlockId() == 62; }));
    // The double click goes out as a command that starts work on the device, so the test waits
    // until the command target is ready and nothing else is running.
    ASSERT_TRUE (tickUntil ([this] { return app->getCommandTarget()->isReady() && devices->getRunningOperations().isEmpty(); }));

    auto* cab = grid->getBlock (2, 2);
    grid->selectCell (2, 2);
    grid->mouseDoubleClick (doubleClickOn (*cab));

    // Asks the simulated device, not the grid, so the test shows that the toggle really arrived
    // and was not just drawn.
    const auto bypassed = [this] { return device->readParameters ([] (const SimulatedParameters& p) { return p.getBlockBypassed (62); }); };
    ASSERT_TRUE (tickUntil ([&] { return bypassed() == 1; }));
    EXPECT_TRUE (tickUntil ([cab] { return ! cab->isEngaged(); }));

    // The first toggle has to be over before the second starts; the device already shows the
    // bypass while the operation may still be finishing.
    ASSERT_TRUE (tickUntil ([this] { return devices->getRunningOperations().isEmpty(); }));
    grid->mouseDoubleClick (doubleClickOn (*cab));
    EXPECT_TRUE (tickUntil ([&] { return bypassed() == 0; }));

    // A double click on the background is no block's.
    grid->mouseDoubleClick (doubleClickOn (*grid));
    // There is no event to wait for when nothing should happen, so a fixed 40 ticks give a wrongly
    // sent toggle time to reach the device.
    tickUntil ([] { return false; }, 40);
    EXPECT_EQ (bypassed(), 0);
}

TEST_F (ConnectionTest, AnInsertTheDeviceRefusesForLackOfCpuIsReported)
{
    ASSERT_TRUE (settle());

    auto* grid = window->getContent()->getGridPanel();
    ASSERT_TRUE (tickUntil ([grid] { return grid->getConnections().getNumCables() == 9; }));
    ASSERT_TRUE (tickUntil ([this] { return devices->getRunningOperations().isEmpty(); }));

    // Arms one refusal, so it must come directly before the insert it is meant for and after
    // everything connecting started has ended.
    device->refuseNextInsert();
    // Success here means only that the request was accepted for sending. The refusal comes back
    // later from the device, which is why the prompt is waited for.
    ASSERT_TRUE (devices->getBlocks().insertBlock (cellOf (0, 7), 74));
    ASSERT_TRUE (tickUntil ([this] { return ! prompts.shown.empty(); }));

    EXPECT_EQ (prompts.shown[0].prompt.text, "Unable to add block: Insufficient CPU %.");
    EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
    EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);
    // The warning must not be modal, or it would stop the ticks that finish the operation.
    EXPECT_FALSE (prompts.shown[0].modal);
    // Cell 42 is still empty on the device, so the refusal left nothing half inserted.
    EXPECT_EQ (device->readParameters ([] (const SimulatedParameters& p) { return p.getBlockAt (cellOf (0, 7)); }), 0);
    EXPECT_TRUE (tickUntil ([grid] { return grid->getBlock (0, 7)->isEnabled(); })) << "the grid is enabled again";
}

TEST_F (ConnectionTest, TheQuickBuildPaletteOffersOnlyBlocksThatAreNotOnTheGrid)
{
    ASSERT_TRUE (settle());

    auto* grid = window->getContent()->getGridPanel();
    auto* palette = window->getContent()->getPanels().getQuickBuildPanel();
    ASSERT_TRUE (tickUntil ([grid] { return grid->hasStatusCopy(); }));
    // Filled explicitly, so the search for a free block below does not hang on whether a tick has
    // refreshed the palette yet.
    palette->populateBlocks();

    Z3BlockComponent* button = nullptr;

    // Takes the first enabled button, which is a block the preset does not use yet; the loop ends
    // as soon as one is found.
    for (int i = 0; i < QuickBuildPanel::numButtons && button == nullptr; ++i)
        if (auto* candidate = palette->getBlockButton (i); candidate->isEnabled())
            button = candidate;

    ASSERT_NE (button, nullptr);
    EXPECT_NE (button->getNormalIcon(), nullptr) << "the palette draws the block's picture, as the grid does";
    const auto blockId = button->getBlockId();
    // Row 5 of column 13 is cell 5 + 13 * 6 = 83.
    ASSERT_TRUE (device->frontPanelInsertBlock (5 + 13 * 6, blockId));
    ASSERT_TRUE (tickUntil ([grid, blockId] { return grid->getBlock (5, 13)->getBlockId() == blockId; }));
    EXPECT_TRUE (tickUntil ([button] { return ! button->isEnabled(); }, 100)) << "refreshed while visible";

    // Hidden before the block is removed, so the button can only keep its old state if hidden
    // palettes are skipped.
    palette->setVisible (false);
    ASSERT_TRUE (device->frontPanelRemoveBlock (5 + 13 * 6));
    ASSERT_TRUE (tickUntil ([grid] { return grid->getBlock (5, 13)->getBlockId() == 0; }));
    // The grid already shows the removal; 40 more ticks give the palette ample chance to refresh,
    // which it must not take.
    tickUntil ([] { return false; }, 40);
    EXPECT_FALSE (button->isEnabled()) << "a hidden palette is not refreshed";

    // Showing the palette again has to catch up with the removal it missed, without a further
    // change on the device.
    palette->setVisible (true);
    EXPECT_TRUE (tickUntil ([button] { return button->isEnabled(); }, 100));
}

TEST_F (ConnectionTest, ThePauseCommandPausesAndAClickOnTheOverlayResumes)
{
    ASSERT_TRUE (settle());
    ASSERT_TRUE (tickUntil ([this] { return devices->getRecords().isStatusValid(); }));
    auto& commands = app->getCommandManager();

    // The false asks for a synchronous call, so the command has run when this returns; the pause
    // itself still takes effect with the ticks.
    ASSERT_TRUE (commands.invokeDirectly (Ded3CommandTarget::pauseCommunications, false));
    ASSERT_TRUE (tickUntil ([this] { return app->getMidiProcessing()->isCommPaused(); }));

    auto* overlay = window->getContent()->getPanels().getPausedOverlay();
    ASSERT_TRUE (overlay->isVisible());
    EXPECT_TRUE (app->getLookAndFeel().getPauseButton()->getToggleState());
    EXPECT_TRUE (window->getLinkSupervisor().getCommStateFlag());
    // Resuming goes through the same command as pausing, so the overlay, the button and the lock
    // are all expected to swing back.
    overlay->invokePauseCommand();

    ASSERT_TRUE (tickUntil ([this] { return ! app->getMidiProcessing()->isCommPaused(); }));
    EXPECT_FALSE (overlay->isVisible());
    EXPECT_FALSE (app->getLookAndFeel().getPauseButton()->getToggleState());
    EXPECT_TRUE (app->getPortLock()->isHeld()) << "resuming takes the port lock again";
}

namespace
{
/** What the busy overlay and the cursor showed on one tick. */
struct OverlaySample
{
    // Milliseconds on the test clock since identification started, so the figures do not vary with
    // the speed of the machine.
    juce::uint32 sinceStart;
    bool visible;
    juce::String text;
    bool busyCursor;
};
} // namespace

TEST_F (ConnectionTest, TheProgressBarShowsTheOperationsAfterItsDelayAndTheWorkersStatus)
{
    // Identification waits for a version reply that does not come until the faults are cleared;
    // the worker of "Initialization" then reads its cabinet names slowly enough to be seen.
    device->setReplyLatencyMs (40);
    device->dropRepliesToFunction (SysExFunction::version);
    auto* bar = window->getContent()->getProgressBar();
    const auto& identify = devices->getOperations().queryDeviceVersion;
    const auto initializationEnded = devices->getOperations().initialization.getEndEvent();
    // Empty until the start event has been recorded; before that, the operation's start time would
    // not belong to this run.
    std::optional<juce::uint32> startTime;
    std::vector<OverlaySample> samples;

    // Takes one sample per look, and none before identification has started. The first sample is
    // therefore from the beginning of the operation, and the last is from the look that ended the
    // wait.
    const auto sample = [&]
    {
        if (! startTime.has_value() && sawEvent (identify.getStartEvent()))
            startTime = identify.getStartTime();

        if (startTime.has_value())
            samples.push_back ({ clock.now() - *startTime, bar->isVisible(), bar->getStatusText(),
                                 app->getLookAndFeel().isBusy() });
    };

    // The sample comes before the check on purpose, so that the tick on which the bar appears is
    // the last one in the list.
    ASSERT_TRUE (tickUntil ([&] { sample(); return bar->isVisible(); }));
    EXPECT_FALSE (samples.front().visible);
    EXPECT_TRUE (samples.front().busyCursor) << "the wait cursor does not wait for the delay";
    EXPECT_GT (samples.back().sinceStart, 125u) << "not before the delay";
    // The bar can only appear on a tick, so up to two tick intervals beyond the delay of 125 ms
    // are allowed.
    EXPECT_LE (samples.back().sinceStart, 125u + 2 * MainAppWindow::tickMilliseconds);
    EXPECT_EQ (samples.back().text, "Please wait... Communicating");
    EXPECT_TRUE (samples.back().busyCursor);

    device->clearFaults();
    ASSERT_TRUE (tickUntil ([&] { sample(); return sawEvent (initializationEnded); }));

    // Only samples with the bar visible count; a status text set on a hidden bar would not be seen
    // by anyone.
    const auto workerShown = std::any_of (samples.begin(), samples.end(), [] (const auto& shown)
                                          { return shown.visible && shown.text.startsWith ("Reading cabinet names"); });
    EXPECT_TRUE (workerShown) << "the worker's status follows";

    // The first start then reads the block definitions; once everything connecting started has
    // ended, the bar goes.
    ASSERT_TRUE (settle());
    tickUntil ([] { return false; }, 2);
    EXPECT_FALSE (bar->isVisible()) << "hidden at the end";
    EXPECT_FALSE (app->getLookAndFeel().isBusy());
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");
}

TEST_F (ConnectionTest, AnAbortedOperationTakesTheProgressBarAndTheWaitCursorAway)
{
    device->setReplyLatencyMs (20);
    auto* bar = window->getContent()->getProgressBar();
    // Waits for the worker's text, not just for the bar, so that unplugging falls into the middle
    // of the cabinet reading. The slowed replies keep that stretch long enough to be caught.
    ASSERT_TRUE (tickUntil ([bar] { return bar->isVisible() && bar->getStatusText().startsWith ("Reading cabinet names"); }));
    EXPECT_TRUE (app->getLookAndFeel().isBusy());

    device->unplug();
    ASSERT_TRUE (tickUntil ([this] { return ! window->getLinkSupervisor().isConnected(); }));
    // The bar and the cursor have to go without an end event from the device, which can no longer
    // answer.
    EXPECT_TRUE (tickUntil ([this, bar] { return ! bar->isVisible() && ! app->getLookAndFeel().isBusy(); }, 200));
    EXPECT_TRUE (devices->getRunningOperations().isEmpty());
}

TEST_F (ConnectionTest, ALinkDropEndsTheFirmwareUtilityWhileItIsNotTransferring)
{
    ASSERT_TRUE (tickUntil ([this] { return sawEvent (devices->getOperations().initialization.getEndEvent()); }));
    auto* content = window->getContent();

    /** From inside the utility's modal run: notes the ports it was given, unplugs the device and
        ticks the window on the test's clock until the utility has gone. */
    struct Unplugger final : private juce::Timer
    {
        ConnectionTest& test;
        MainContentComponent& content;
        juce::String inputName, outputName;
        bool unplugged = false;
        // Counts the callbacks that found the utility open, the unplugging one included. Above 500
        // the utility is ended by force, which the check at the end tells apart from an end caused
        // by the drop.
        int ticksAfterUnplug = 0;

        // The timer is served by the message loop, so it keeps firing every 5 ms of real time
        // while the utility is modal.
        Unplugger (ConnectionTest& t, MainContentComponent& c) : test (t), content (c) { startTimer (5); }
        ~Unplugger() override { stopTimer(); }

        void timerCallback() override
        {
            auto* utility = content.getUtilityRunner().getFirmwareUtility();

            if (utility == nullptr)
                return;

            // Happens once: the port names have to be read before the device goes, while the
            // utility is still on them.
            if (! unplugged)
            {
                inputName = utility->getPorts().getInputPortName();
                outputName = utility->getPorts().getOutputPortName();
                test.device->unplug();
                unplugged = true;
            }

            // A utility that outlives the drop by far is ended here, so that the test ends.
            if (++ticksAfterUnplug > 500)
                content.getUtilityRunner().endFirmwareUtility();

            // Moves the clock and ticks directly, since the main window's supervisor is what has
            // to notice the drop and end the utility.
            test.clock.advance (MainAppWindow::tickMilliseconds);
            test.window->tick();
        }
    } unplugger { *this, *content };

    content->getUtilityRunner().openFirmwareUtility ({});

    // Both parts are needed: before the utility has opened it is not running either, so the loop
    // may only stop once the unplugging has happened. At most 2000 rounds of 5 ms, about 10
    // seconds.
    for (int i = 0; i < 2000 && ! (unplugger.unplugged && ! content->getUtilityRunner().isFirmwareUtilityRunning()); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    ASSERT_TRUE (unplugger.unplugged) << "the utility ran";
    EXPECT_FALSE (content->getUtilityRunner().isFirmwareUtilityRunning());
    EXPECT_LE (unplugger.ticksAfterUnplug, 500) << "the drop ended it";
    EXPECT_EQ (unplugger.inputName, SimulatedKR5::Identity().inputIdentifier) << "the editor's port, by its identifier";
    EXPECT_EQ (unplugger.outputName, SimulatedKR5::Identity().outputIdentifier);
}

TEST_F (ConnectionTest, TheFirmwareUtilityIdentifiesTheKR5AndLeavesTheEditorOnItsPortsWhenClosed)
{
    ASSERT_TRUE (settle());
    DeviceVersionInfo version;
    ASSERT_TRUE (devices->getIdentity().getVersionInfo (version, false));
    juce::String deviceName, firmware;
    // The firmware text of the editor's own identification, kept to compare with what the utility
    // finds out for itself.
    version.getDescription (deviceName, firmware, nullptr);
    auto* content = window->getContent();

    /** From inside the utility's modal run: waits (in real time, on the utility's own timer)
        until it has identified the KR5, notes what it shows and closes it. */
    struct Watcher final : private juce::Timer
    {
        ConnectionTest& test;
        MainContentComponent& content;
        juce::String connectedText, inputText;
        bool identified = false, ticksShown = false;
        // Callbacks that found the utility not yet identified; past 2000 the watcher gives up and
        // closes it.
        int looks = 0;

        Watcher (ConnectionTest& t, MainContentComponent& c) : test (t), content (c) { startTimer (5); }
        ~Watcher() override { stopTimer(); }

        void timerCallback() override
        {
            auto* utility = content.getUtilityRunner().getFirmwareUtility();

            if (utility == nullptr)
                return;

            // Time passes on the test's clock as the utility's timer and the editor's tick run.
            test.device->waitUntilIdle();
            // One callback stands for one interval of the utility's own timer, so its time-outs
            // run on the test clock in step with its ticks.
            test.clock.advance (VandrelBotDialog::timerIntervalMs);
            utility->tick();

            // The count goes up only while the device is unidentified. If the first look already
            // succeeds it stays 0, which is why the loop further down has a second way out.
            if (utility->isIdentified() || ++looks > 2000)
            {
                identified = utility->isIdentified();
                // One more tick after identification, so the widgets have taken over the new state
                // before they are read.
                utility->tick();

                // A missing or differently typed child leaves the text empty, so the comparison at
                // the end fails instead of the callback crashing.
                if (auto* label = dynamic_cast<juce::Label*> (utility->findChildWithID ("labelConnected")))
                    connectedText = label->getText();

                if (auto* input = dynamic_cast<RectTextButton*> (utility->findChildWithID ("ddInput")))
                    inputText = input->getMasterLabel().text;

                ticksShown = true;

                // Each of the four has to exist and be visible; one that is not turns the result
                // false for good.
                for (auto* tick : { "checkConnected", "checkInput", "checkOutput", "labelConnected" })
                    ticksShown = ticksShown && utility->findChildWithID (tick) != nullptr
                                 && utility->findChildWithID (tick)->isVisible();

                content.getUtilityRunner().endFirmwareUtility();
            }
        }
    } watcher { *this, *content };

    // The user was working in the main window.
    PeerInput::pressOn (*window->getPeer(), *content->getGridPanel()->getBlock (0, 0));
    // The focus may sit on any child of the window. It has to be there before the utility opens,
    // or its return afterwards would prove nothing.
    ASSERT_TRUE (WidgetTesting::pumpUntil ([this] { return window->hasKeyboardFocus (true); }, 2000));

    content->getUtilityRunner().openFirmwareUtility ({});

    // Goes on until the watcher has looked at least once and the utility is no longer asked for,
    // with a cap for the case that neither comes.
    for (int i = 0; i < 4000 && (watcher.looks == 0 || content->getUtilityRunner().isFirmwareUtilityAskedFor()); ++i)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        if (! content->getUtilityRunner().isFirmwareUtilityAskedFor() && (watcher.identified || watcher.looks > 2000))
            break;
    }

    ASSERT_FALSE (content->getUtilityRunner().isFirmwareUtilityRunning());
    EXPECT_TRUE (WidgetTesting::pumpUntil ([this] { return window->hasKeyboardFocus (true); }, 2000))
        << "the keys reach the main window again";
    EXPECT_TRUE (watcher.identified) << "requests the KR5 received: " << device->getRequestLog().size()
                                     << ", paused: " << app->getMidiProcessing()->isCommPaused();
    EXPECT_EQ (watcher.connectedText, "Connected (FW: " + firmware + ")");
    EXPECT_TRUE (watcher.ticksShown);
    EXPECT_EQ (watcher.inputText, SimulatedKR5::Identity().inputIdentifier);

    // The engine stays on the editor's ports, and the editor talks to the KR5 again.
    auto* midi = app->getMidiProcessing();
    juce::String input, output;
    ASSERT_TRUE (midi->getPortManager().getCurrentIdentifier (true, input));
    ASSERT_TRUE (midi->getPortManager().getCurrentIdentifier (false, output));
    EXPECT_EQ (input, SimulatedKR5::Identity().inputIdentifier);
    EXPECT_EQ (output, SimulatedKR5::Identity().outputIdentifier);
    EXPECT_TRUE (midi->isCommunicating());

    // The log already holds the utility's requests, so only growth from here on shows that the
    // editor itself is talking again.
    const auto requestsBefore = device->getRequestLog().size();
    EXPECT_TRUE (tickUntil ([&] { return device->getRequestLog().size() > requestsBefore; }));
    EXPECT_TRUE (window->getLinkSupervisor().isConnected());
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");
}

TEST_F (ConnectionTest, ASendThatOutlivesTheUtilityRunsToItsEndBeforeTheEditorPollsAgain)
{
    ASSERT_TRUE (settle());
    device->setReplyLatencyMs (5);
    auto* content = window->getContent();
    auto& runner = content->getUtilityRunner();
    auto& sender = app->getMidiProcessing()->getMultiMessageSender();
    // Presets 0 to 128, so number 128 is the last one to arrive; it is compared word by word at
    // the end.
    const auto file = SendFiles::presets (129, 0, 64);

    /** From inside the utility's modal run: once the KR5 is identified, sends all banks and
        closes the utility while the stream runs. */
    struct Watcher final : private juce::Timer
    {
        ConnectionTest& test;
        FirmwareUtilityRunner& runner;
        const juce::MemoryBlock& file;
        // These mark the stages: sending has begun, and the utility was closed while the stream
        // was still under way.
        bool began = false, closedMidStream = false;
        int looks = 0;

        Watcher (ConnectionTest& t, FirmwareUtilityRunner& r, const juce::MemoryBlock& f) : test (t), runner (r), file (f)
        {
            startTimer (5);
        }

        ~Watcher() override { stopTimer(); }

        void timerCallback() override
        {
            auto* utility = runner.getFirmwareUtility();

            if (utility == nullptr)
                return;

            test.device->waitUntilIdle();
            test.clock.advance (VandrelBotDialog::timerIntervalMs);
            utility->tick();
            auto& stream = test.app->getMidiProcessing()->getMultiMessageSender();

            // Each callback takes one branch: begin once identified, close once the running stream
            // has passed a tenth, or else count a look towards giving up.
            if (! began && utility->isIdentified())
            {
                // All banks go from preset 0 once their dialog is answered Send.
                test.prompts.dialogHandler = [utility] (const PromptService::DialogRequest& request)
                {
                    // Answers the dialog by pressing its Send button through the selected driver.
                    // The handler is in place before Begin is clicked, since the click brings the
                    // dialog up.
                    auto& dialogs = utility->getPorts().getSelectedDriver()->getSendDialogs();
                    dialogs.buttonClicked (dynamic_cast<SendFileDialog&> (*request.content).btnSend.get());
                    return 1;
                };
                utility->loadSendData (file, "/files/all-banks.syx");
                utility->buttonClicked (utility->getWidgets().btnBegin.get());
                began = true;
            }
            else if (began && stream.getState() == SysExMultiMsgTimer::running && stream.getProgress() > 0.1)
            {
                closedMidStream = true;
                // Stopped before the utility is ended, so no further callback can tick or end it a
                // second time.
                stopTimer();
                runner.endFirmwareUtility();
            }
            else if (++looks > 4000)
            {
                stopTimer();
                runner.endFirmwareUtility();
            }
        }
    } watcher { *this, runner, file };

    runner.openFirmwareUtility ({});

    // The loop needs real time for the utility's modal run; 20000 rounds of 5 ms cap it at about
    // 100 seconds.
    for (int i = 0; i < 20000 && (watcher.looks == 0 || runner.isFirmwareUtilityAskedFor()); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    ASSERT_FALSE (runner.isFirmwareUtilityRunning());
    ASSERT_TRUE (watcher.closedMidStream);
    EXPECT_EQ (sender.getState(), SysExMultiMsgTimer::running);
    // While the runner holds the device work, the editor's own requests stay back; the long wait
    // below ends when this turns false.
    EXPECT_TRUE (runner.isHoldingDeviceWork());

    // The stream runs to its end with the editor's own requests held back: the editor polls
    // again, but nothing of its own leaves before the stream's last message. The order in the
    // KR5's log is what counts: the editor may poll within the very tick that sees the end.
    const auto firstParameterRequest = [this]
    {
        // Works on its own copy of the log, so the size and the entries belong together throughout
        // the search.
        const auto log = device->getRequestLog();

        for (int i = 0; i < log.size(); ++i)
            if (log.getReference (i).getRawData()[SysExFrame::functionPosition] == SysExFunction::parameter)
                return i;

        // No such request yet; callers test for 0 or more.
        return -1;
    };
    const auto lastStreamMessage = [this]
    {
        const auto log = device->getRequestLog();

        // Searches from the end, for the last closing message of a preset. With an empty log the
        // index drops to -1 at once and the body is skipped.
        for (int i = log.size(); --i >= 0;)
            if (log.getReference (i).getRawData()[SysExFrame::functionPosition] == SysExFunction::presetEnd)
                return i;

        return -1;
    };

    // Drops the polling from before the stream, which would otherwise count as an early parameter
    // request. The stream is still running, so its remaining messages land in the cleared log.
    device->clearRequestLog();
    // A very large budget, as the rest of the 129 presets goes out on these ticks.
    ASSERT_TRUE (tickUntil ([&] { return ! runner.isHoldingDeviceWork(); }, 50000));
    EXPECT_EQ (sender.getState(), SysExMultiMsgTimer::idle) << "the ended stream is set back to idle";
    // The sent words are brought to the device's full preset length before the comparison, because
    // the file was made with only 64 per preset.
    EXPECT_EQ (device->getPreset (128), [] { auto words = SendFiles::presetWords (128, 64); words.resize (SimulatedKR5::presetWordCount); return words; }());

    EXPECT_TRUE (tickUntil ([&] { return firstParameterRequest() >= 0; }));
    EXPECT_GT (firstParameterRequest(), lastStreamMessage());
    // Guards the comparison above: without any stream message the result would be -1, and every
    // parameter request would seem to come after it.
    EXPECT_GE (lastStreamMessage(), 0);
}

TEST_F (ConnectionTest, TheLinkReachesThePanelsPollsAndTheDialogsThatFollowIt)
{
    auto* content = window->getContent();
    auto* preferences = content->getPanels().getPreferencesDialog();
    // No tick has run yet, so the ports are not usable; the same dialog is asked again after
    // connecting and after the drop.
    EXPECT_FALSE (preferences->arePortsUsable());
    ASSERT_TRUE (tickUntil ([this] { return sawEvent (devices->getOperations().initialization.getEndEvent()); }));
    EXPECT_TRUE (preferences->arePortsUsable());

    // The dialogs are polled once the definitions read that connecting starts has ended: it
    // holds the polling, and its thousands of requests take as many ticks as the machine's
    // speed makes them.
    ASSERT_TRUE (settle());
    auto* import = content->getPanels().getBundleImportDlg();
    auto* linksDialog = content->getPanels().getKwLayoutLinksDlg();
    const auto& importWidgets = import->getWidgets();
    ASSERT_NE (importWidgets.labelItemsSelected, nullptr);
    ASSERT_NE (importWidgets.btnImport, nullptr);
    // Emptied first, so the text waited for below can only have been written by the tick.
    importWidgets.labelItemsSelected->setText ({}, juce::dontSendNotification);
    import->setVisible (true);
    linksDialog->setVisible (true);
    ASSERT_TRUE (tickUntil ([&importWidgets] { return importWidgets.labelItemsSelected->getText() == "LOCATIONS SELECTED: 0"; }))
        << "the main tick counts the selected rows";
    EXPECT_FALSE (importWidgets.btnImport->isEnabled()) << "nothing selected";
    // A poll time of 0 would mean the dialog has not been polled at all.
    EXPECT_NE (linksDialog->getLastPollTime(), 0u);

    const auto stamped = linksDialog->getLastPollTime();
    linksDialog->setVisible (false);
    // Long enough for several polls, had the hidden dialog still been included.
    tickUntil ([] { return false; }, 40);
    EXPECT_EQ (linksDialog->getLastPollTime(), stamped) << "a hidden dialog is not polled";

    // Opened only now, so that the drop finds these two windows visible along with the import
    // dialog.
    content->getPanels().getPickerWindow()->setVisible (true);
    content->getPanels().getAmpInfoPopup()->setVisible (true);
    device->unplug();
    ASSERT_TRUE (tickUntil ([this] { return ! window->getLinkSupervisor().isConnected(); }));
    EXPECT_FALSE (content->getPanels().getPickerWindow()->isVisible());
    EXPECT_FALSE (content->getPanels().getAmpInfoPopup()->isVisible());
    EXPECT_FALSE (import->isVisible()) << "the dialogs close with the link";
    EXPECT_FALSE (preferences->arePortsUsable());
}

TEST_F (ConnectionTest, AnOperationThatFailsGivesTheGridAndTheControlBarBack)
{
    ASSERT_TRUE (settle());

    auto* grid = window->getContent()->getGridPanel();
    auto* bar = window->getContent()->getControlBar();
    ASSERT_TRUE (tickUntil ([this, grid] { return grid->hasStatusCopy() && devices->getRunningOperations().isEmpty(); }));

    // True only if each cell of the grid is in the given state; it stops at the first that
    // differs.
    const auto allBlocksEnabled = [grid] (bool enabled)
    {
        for (int row = 0; row < GridUnitContent::numRows; ++row)
            for (int column = 0; column < GridUnitContent::numColumns; ++column)
                if (grid->getBlock (row, column)->isEnabled() != enabled)
                    return false;

        return true;
    };

    ASSERT_TRUE (allBlocksEnabled (true));
    ASSERT_TRUE (bar->areControlsEnabled());
    // Cleared so that the single prompt expected at the end is the one from this failure.
    prompts.shown.clear();

    // Swapping with a scene that does not exist does nothing, and the operation fails.
    auto& swapScenes = devices->getOperations().swapScenes;
    devices->startOperation (&swapScenes);
    // The low 16 bits hold 1 and the high ones 8, which gives 524289. Setting it after the start
    // still works because an operation begins only with the next tick.
    swapScenes.packedArg = 1 | (8 << 16);
    ASSERT_TRUE (tickUntil ([this] { return sawEvent (DeviceEvent::operationFailed); }));
    EXPECT_EQ (swapScenes.getState(), QelStateMachine::failed);

    // Its start event disabled both; the failure event comes in place of its end event.
    const auto& events = recorder->events;
    // Without the start event nothing would have been disabled, and finding everything enabled
    // afterwards would say nothing.
    ASSERT_TRUE (sawEvent (DeviceEvent::swapScenesStarted));
    EXPECT_LT (events.indexOf (DeviceEvent::swapScenesStarted), events.indexOf (DeviceEvent::operationFailed));
    // Code that enables the controls on the end event alone would leave them disabled here, so the
    // failure event has to do the same work.
    EXPECT_FALSE (sawEvent (DeviceEvent::swapScenesEnded));
    EXPECT_TRUE (allBlocksEnabled (true)) << "the failure ends what its start disabled";
    EXPECT_TRUE (bar->areControlsEnabled());
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_TRUE (prompts.shown[0].prompt.text.contains ("Swap Scenes")) << prompts.shown[0].prompt.text;
}

TEST_F (ConnectionTest, TheControlBarShowsTheSimulatedKR5sPresetAmpsTempoAndCpuLoad)
{
    auto* bar = window->getContent()->getControlBar();
    const auto& widgets = bar->getWidgets();
    ASSERT_TRUE (settle());

    // A preset that runs both amps, so that both info labels have something to show; preset 0
    // further down is the contrast.
    constexpr int dualAmpPreset = 3, amp1 = 58, amp2 = 59, ampType = 10;
    device->frontPanelSetCpuLoad (42.5f);
    ASSERT_TRUE (device->frontPanelChangePreset (dualAmpPreset));
    // The 132 is the tempo the bar is expected to show.
    device->frontPanelEditValue (2, 32, 0, 132.0f);

    // Takes the name from the device's own description of the value, so the test holds whichever
    // amp types the preset uses.
    const auto typeName = [this] (int block)
    {
        return device->readParameters ([block] (const SimulatedParameters& p)
                                       { return p.describeValue (block, ampType, p.getValue (block, 0, ampType)); });
    };

    // The four texts may arrive with different replies, so they are waited for together; on
    // failure the output shows which one lagged.
    ASSERT_TRUE (tickUntil ([&] { return bar->getDisplay().getPresetNumberText() == "003" && widgets.labelInfoAmp2->getText() == "Amp 2: (A) " + typeName (amp2)
                                         && bar->getDisplay().getTempoText() == "132 BPM" && widgets.labelCpu->getText() == "CPU 42.5%"; }))
        << bar->getDisplay().getPresetNumberText() << " / " << widgets.labelInfoAmp2->getText() << " / " << bar->getDisplay().getTempoText() << " / "
        << widgets.labelCpu->getText();
    EXPECT_EQ (bar->getDisplay().getConnectionText(), "Connected!");
    EXPECT_TRUE (widgets.connectedImage->isVisible());
    EXPECT_TRUE (bar->getDisplay().getDeviceText().startsWith ("KR5: ")) << bar->getDisplay().getDeviceText();
    EXPECT_TRUE (bar->getDisplay().getDeviceText().contains (" FW: 12.")) << bar->getDisplay().getDeviceText();
    EXPECT_EQ (bar->getDisplay().getPresetNameText(), "Preset 3");
    EXPECT_EQ (bar->getDisplay().getSceneText(), "S01");
    EXPECT_EQ (widgets.labelInfoAmp1->getText(), "Amp 1: (A) " + typeName (amp1));
    EXPECT_EQ (widgets.labelInfoAmp2->getText(), "Amp 2: (A) " + typeName (amp2));
    EXPECT_EQ (bar->getDisplay().getTempoText(), "132 BPM");
    // The number behind the text, checked apart from its formatting.
    EXPECT_EQ (bar->getTempo(), 132);

    // A load of 90 % shows the warning with the answer to the next CPU request (or to the one
    // already on its way).
    const auto cpuRequests = [this]
    {
        int count = 0;

        for (auto& message : device->getRequestLog())
        {
            ParamMessage parsed;
            // The parse result is tested first, so the kind is read only from messages that could
            // be parsed; each CPU request then adds 1.
            count += parseParamMessage (message, parsed) && parsed.kind == paramKindCpuLoad ? 1 : 0;
        }

        return count;
    };

    // Taken before the load changes, so a request already travelling may fall on either side;
    // hence the limit of two below.
    const auto before = cpuRequests();
    device->frontPanelSetCpuLoad (90.0f);
    EXPECT_TRUE (tickUntil ([&] { return widgets.labelCpuWarning->isVisible(); }));
    EXPECT_LE (cpuRequests() - before, 2);
    EXPECT_TRUE (widgets.btnCpuInfo->isVisible());

    // The offset shifts only the number shown: preset 0 now reads 001, where preset 3 read 003
    // without it.
    device->frontPanelSetDisplayOffset (1);
    ASSERT_TRUE (device->frontPanelChangePreset (0));
    EXPECT_TRUE (tickUntil ([bar] { return bar->getDisplay().getPresetNumberText() == "001"; })) << bar->getDisplay().getPresetNumberText();
    EXPECT_EQ (widgets.labelInfoAmp2->getText(), "Amp 2: Not Used") << "preset 0 runs no second amp";

    ASSERT_TRUE (device->frontPanelChangeScene (5));
    // The buttons are indexed from 0 like the device's scenes, so scene 5 lights the sixth button
    // and the first has to go out.
    EXPECT_TRUE (tickUntil ([&] { return widgets.btnScene[5]->getToggleState(); }));
    EXPECT_FALSE (widgets.btnScene[0]->getToggleState());

    device->unplug();
    ASSERT_TRUE (tickUntil ([this] { return ! window->getLinkSupervisor().isConnected(); }));
    EXPECT_EQ (bar->getDisplay().getConnectionText(), "Disconnected!");
    EXPECT_TRUE (widgets.disconnectedImage->isVisible());
    EXPECT_TRUE (bar->getDisplay().getPresetNumberText().isEmpty());
    EXPECT_TRUE (bar->getDisplay().getDeviceText().isEmpty());
    // The reading goes back to zero with the link instead of keeping the last 90 %.
    EXPECT_EQ (widgets.labelCpu->getText(), "CPU 0.0%");
    EXPECT_EQ (widgets.labelInfoAmp1->getText(), "Amp 1: Not Used");
}
