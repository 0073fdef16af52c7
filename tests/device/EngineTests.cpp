/*
 * Drives a device manager's operations step by step without hardware, and checks their states, the
 * events they post, the notices shown to the user and the count of holds on polling. A test starts
 * an operation, then calls tick(), which delivers the pending event and lets the engine take its
 * next step. The order matters because an event still waiting holds back the next step unless
 * communication is paused. EventRecorder listens to the manager and copies each event as it is
 * delivered. The fixture replaces the clock and the notice board, so delays pass when a test moves
 * the clock and notices can be taken and compared.
 */
#include "device/Ded3DeviceManager.h"
#include "device/KR5DeviceManagerThread.h"
#include "device/OperationSteps.h"
#include "platform/MillisecondClock.h"
#include "platform/NoticeBoard.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/SettingsStorage.h"

#include <gtest/gtest.h>

namespace
{
/** A device manager whose link state the test sets. */
class TestDeviceManager final : public Ded3DeviceManager
{
public:
    explicit TestDeviceManager (Ded3GlobalConfiguration* settingsToUse) : Ded3DeviceManager (settingsToUse) {}

    // The overrides below read both flags at each query, so a test can drop the link or pause it
    // between two ticks.
    bool connected = true;
    bool paused = false;

    using Ded3DeviceManager::executeStep;

protected:
    bool isDeviceConnected() const override { return connected; }
    bool isCommunicationPaused() const override { return paused; }
    std::unique_ptr<DeviceManagerThread> createWorkerThread (const juce::String& name) override
    {
        // With no worker, operations such as changePreset still run through to complete, so
        // stepping can be tested without any thread.
        if (! workersWanted)
            return {};

        // Without a MIDI engine every job ends at once, having done nothing.
        return std::make_unique<KR5DeviceManagerThread> (nullptr, this, DeviceVersionInfo(), name);
    }

public:
    // Read when the engine asks for a worker, so set it before the operation is ticked.
    bool workersWanted = false;
};

/** Records every event in the order the listeners saw them. */
struct EventRecorder final : public juce::ChangeListener
{
    // The recorder holds a reference and unregisters itself when destroyed, so it must go before
    // the manager. As a local in a test body it does, because the fixture outlives the body.
    explicit EventRecorder (Ded3DeviceManager& d) : devices (d) { devices.addChangeListener (this); }
    ~EventRecorder() override { devices.removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        // The callback carries no data, so the event is read back from the manager and stored as {
        // code, a, b }.
        int a = 0, b = 0;
        const auto code = devices.getEvents().getEvent (a, b);
        events.push_back ({ code, a, b });
    }

    Ded3DeviceManager& devices;
    std::vector<std::array<int, 3>> events;
};

// The order of the members matters: they are built from top to bottom and destroyed in reverse.
// Both overrides are therefore in force before the manager exists, and the settings are there
// before their address is passed on.
class EngineTest : public ::testing::Test
{
protected:
    /** Ticks as the main window does: the pending event reaches the listeners first. */
    void tick (bool inactive = false)
    {
        devices.getEvents().dispatchPendingEvent();
        devices.runOperations (inactive);
    }

    void tickUntilIdle()
    {
        // The limit of 50 ticks keeps a stuck operation from hanging the run; the state checks in
        // the test then fail instead.
        for (int i = 0; i < 50 && ! devices.getRunningOperations().isEmpty(); ++i)
            tick();

        // The last tick may post an event after its own dispatch, so one more dispatch is needed
        // for the listeners to see it.
        devices.getEvents().dispatchPendingEvent();
    }

    ManualClock clock;
    MillisecondClock::ScopedOverride useClock { clock };
    NoticeBoard notices;
    NoticeBoard::ScopedOverride useNotices { notices };
    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    TestDeviceManager devices { &settings };
    // Refers to the manager's own operations, so a field changed here is what the engine sees.
    DeviceOperations& ops = devices.getOperations();
};
} // namespace

TEST_F (EngineTest, AnOperationRunsOneStepPerTickAndPostsItsEvents)
{
    EventRecorder recorder (devices);
    devices.startOperation (&ops.changePreset);
    // The hold on polling is taken at the start, before any step has run.
    EXPECT_EQ (settings.getPollHoldCount(), 1);
    EXPECT_EQ (devices.getActiveOperation(), nullptr) << "not begun yet";

    // The operation posts its start event after this tick's dispatch, so the event is still
    // pending when tick() returns.
    tick();
    EXPECT_TRUE (devices.getEvents().isEventPending());
    EXPECT_EQ (devices.getActiveOperation(), &ops.changePreset);

    // Runs the engine without the dispatch that tick() would make, so the start event is still in
    // the way and the index has to stay at 1.
    devices.runOperations (false);
    EXPECT_EQ (ops.changePreset.getStepIndex(), 1) << "no step runs while an event is pending";

    tickUntilIdle();

    EXPECT_EQ (recorder.events, (std::vector<std::array<int, 3>> { { DeviceEvent::changePresetStarted, 1, 1 },
                                                                   { DeviceEvent::changePresetEnded, 1, 0 } }));
    EXPECT_EQ (ops.changePreset.getState(), QelStateMachine::complete);
    EXPECT_EQ (settings.getPollHoldCount(), 0);
    EXPECT_TRUE (notices.takeAll().empty());
}

TEST_F (EngineTest, AStartedOperationWakesTheEngineAndHasTicksToRunUnlessPausedBeforeItBegins)
{
    int wakeUps = 0;
    devices.setWakeUpHandler ([&wakeUps] { ++wakeUps; });
    EXPECT_FALSE (devices.hasOperationToRun());

    ASSERT_EQ (devices.startOperation (&ops.changePreset), Ded3DeviceManager::StartResult::started);
    EXPECT_EQ (wakeUps, 1) << "its first step need not wait for an idle tick";
    EXPECT_TRUE (devices.hasOperationToRun()) << "queued, though not begun";

    devices.startOperation (&ops.changePreset);
    EXPECT_EQ (wakeUps, 1) << "a refused start wakes nothing";

    devices.paused = true;
    EXPECT_FALSE (devices.hasOperationToRun()) << "while paused it waits for its first step";

    devices.paused = false;
    // This tick takes the first step. From then on a pause no longer holds the operation back.
    tick();
    devices.paused = true;
    EXPECT_TRUE (devices.hasOperationToRun()) << "once begun it goes on while paused";

    devices.paused = false;
    tickUntilIdle();
    EXPECT_FALSE (devices.hasOperationToRun());
    // The handler captures the local wakeUps by reference, and the manager outlives this body, so
    // the handler is removed before the variable goes.
    devices.setWakeUpHandler ({});
}

TEST_F (EngineTest, OnlyTheFirstRegisteredOperationAdvances)
{
    devices.startOperation (&ops.setSceneName);
    devices.startOperation (&ops.changeScene);
    // Each started operation takes its own hold, so both count although one of them is only
    // waiting.
    EXPECT_EQ (settings.getPollHoldCount(), 2);

    // Three ticks must be too few to finish setSceneName; otherwise changeScene would begin and
    // leave step 0.
    for (int i = 0; i < 3; ++i)
        tick();

    EXPECT_EQ (ops.changeScene.getStepIndex(), 0);
    EXPECT_TRUE (ops.changeScene.isRunning());

    tickUntilIdle();
    EXPECT_EQ (ops.setSceneName.getState(), QelStateMachine::complete);
    EXPECT_EQ (ops.changeScene.getState(), QelStateMachine::complete);
    EXPECT_EQ (settings.getPollHoldCount(), 0);
}

TEST_F (EngineTest, StartingARunningOperationDoesNotDisturbIt)
{
    devices.startOperation (&ops.savePreset);
    tick();
    tick();
    // Two ticks have brought savePreset to step 2, so a restart would show as an index that fell
    // back.
    const auto index = ops.savePreset.getStepIndex();

    devices.startOperation (&ops.savePreset);
    // A null operation is refused too: it joins no list and takes no hold, so both counts below
    // stay at 1.
    devices.startOperation (nullptr);

    EXPECT_EQ (ops.savePreset.getStepIndex(), index);
    EXPECT_EQ (devices.getRunningOperations().size(), 1);
    EXPECT_EQ (settings.getPollHoldCount(), 1);
}

TEST_F (EngineTest, WhilePausedAnOperationThatHasBegunIgnoresThePendingEvent)
{
    devices.paused = true;
    // This event has nothing to do with savePreset; it only has to be pending.
    devices.getEvents().postEvent (DeviceEvent::exportToTemplatesEnded, 1, 0);
    devices.startOperation (&ops.savePreset);

    devices.runOperations (false);
    EXPECT_EQ (ops.savePreset.getStepIndex(), 0) << "not begun: it waits while paused";

    devices.paused = false;
    // Without the pause a pending event blocks every step, so it is cleared before the operation
    // can begin.
    devices.getEvents().takeEventPending();
    devices.runOperations (false);
    EXPECT_EQ (ops.savePreset.getStepIndex(), 1);

    // The first step has left an event pending, which would block the next one if communication
    // were not paused. With the pause on, the index goes from 1 to 2.
    devices.paused = true;
    devices.runOperations (false);
    EXPECT_TRUE (devices.getEvents().isEventPending());
    EXPECT_EQ (ops.savePreset.getStepIndex(), 2) << "begun: it runs despite the pending event";
}

TEST_F (EngineTest, InactiveCommunicationAbortsEveryOperationWithoutAMessage)
{
    EventRecorder recorder (devices);
    devices.startOperation (&ops.savePreset);
    devices.startOperation (&ops.bypassBlock);
    tick();

    // Passing true marks communication as inactive. That ends both operations, including
    // bypassBlock, which is still waiting behind savePreset.
    tick (true);
    devices.getEvents().dispatchPendingEvent();

    EXPECT_TRUE (devices.getRunningOperations().isEmpty());
    EXPECT_EQ (ops.savePreset.getState(), QelStateMachine::aborted);
    EXPECT_EQ (ops.bypassBlock.getState(), QelStateMachine::aborted);
    // Only the last event is compared, because savePreset may have posted a start event before it.
    EXPECT_EQ (recorder.events.back(), (std::array<int, 3> { DeviceEvent::operationFailed, 0, 0 }));
    EXPECT_EQ (settings.getPollHoldCount(), 0);
    EXPECT_TRUE (notices.takeAll().empty());
    EXPECT_FALSE (devices.getEvents().isBusyOverlayVisible());
    EXPECT_FALSE (devices.getEvents().isWaitCursorWanted());
}

TEST_F (EngineTest, ALostLinkEndsTheOperationSilently)
{
    // The link is already down at the start. The operation is still registered, and its first tick
    // ends it as notConnected, which is a different state from failed or aborted and posts neither
    // event nor notice.
    devices.connected = false;
    devices.startOperation (&ops.setTempo);
    tick();

    EXPECT_TRUE (devices.getRunningOperations().isEmpty());
    EXPECT_EQ (ops.setTempo.getState(), QelStateMachine::notConnected);
    EXPECT_FALSE (devices.getEvents().isEventPending());
    EXPECT_TRUE (notices.takeAll().empty());
}

TEST_F (EngineTest, AFailedOperationPostsTheTimeOutNoticeOrThatItsStepIsNotAvailable)
{
    // stepIndex is where the operation is made to fail, expectedStep is the text the notice shows
    // for that step, and stepBuilt chooses between the two headings and their advice.
    struct Case
    {
        PresetStateMachine* operation;
        juce::String name;
        int stepIndex;
        juce::String expectedName, expectedStep;
        bool stepBuilt;
    };

    // The rows cover a step without text, shown as a number and a placeholder, a step that is not
    // built, and an operation without a name, which gets a placeholder as well.
    const Case cases[] = {
        { &ops.swapScenes, "Swap Scenes", 1, "Swap Scenes", "24 <no user-readable text>", true },
        { &ops.exportEffectXml, "Export Effect XML", 1, "Export Effect XML", "effect_xml_exporter", false },
        { &ops.changePreset, "", 1, "<no user-readable name>", "patch_change", true },
    };

    for (const auto& c : cases)
    {
        notices.takeAll();
        c.operation->setName (c.name);
        devices.startOperation (c.operation);

        // Advancing by hand moves the index without the engine, so the notice has to name exactly
        // the step at stepIndex.
        while (c.operation->getStepIndex() < c.stepIndex)
            c.operation->advance();

        // The failure is set before the tick; the engine then finds the operation already ended
        // and reports it.
        c.operation->finish (QelStateMachine::failed);
        tick();

        const juce::String heading = c.stepBuilt ? "Communication time-out:" : "Not available yet:";
        const juce::String advice = c.stepBuilt ? "Please check the selected ports in the Settings / Preferences dialog and try again."
                                                : "This version of KR5-Edit cannot carry out this request yet.";
        const auto posted = notices.takeAll();
        ASSERT_EQ (posted.size(), 1u);
        EXPECT_EQ (posted.front(), (Notice { Notice::Icon::warning, "KR5-Edit",
                                             heading + "\n\nUnable to complete the following communication request: "
                                                 + c.expectedName + " : " + c.expectedStep + "\n\n" + advice }));

        int a = 0, b = 0;
        EXPECT_EQ (devices.getEvents().getEvent (a, b), DeviceEvent::operationFailed);
        EXPECT_EQ (a + b, 0);
        // Clears the failure event so that the next case starts with none pending.
        devices.getEvents().takeEventPending();
    }
}

TEST_F (EngineTest, AnOperationWhoseJobDidNotDoItsWorkFailsWithoutItsEndEvent)
{
    devices.workersWanted = true;
    int unbuilt = 0;

    for (auto* operation : ops.getAll())
    {
        int firstJobStep = -1;

        // A job code of 0 means the step needs no worker. The first step with another code is
        // where the operation has to fail.
        for (int i = 0; i < operation->getNumSteps() && firstJobStep < 0; ++i)
            if (Ded3DeviceManager::getStepJobCode (operation->getStep (i)) != 0)
                firstJobStep = operation->getStep (i);

        // Without a job there is nothing to fail, so such an operation is left out.
        if (firstJobStep < 0)
            continue;

        SCOPED_TRACE (operation->getName());
        unbuilt += Ded3DeviceManager::isStepBuilt (firstJobStep) ? 0 : 1;
        notices.takeAll();
        EventRecorder recorder (devices);
        devices.startOperation (operation);

        // The job ends on another thread, so each round sleeps for 1 ms. 5000 rounds give it at
        // least five seconds before the test gives up.
        for (int i = 0; i < 5000 && ! devices.getRunningOperations().isEmpty(); ++i)
        {
            tick();
            juce::Thread::sleep (1);
        }

        devices.getEvents().dispatchPendingEvent();

        EXPECT_EQ (operation->getState(), QelStateMachine::failed);
        EXPECT_EQ (operation->getFinalStep(), firstJobStep);
        EXPECT_EQ (devices.getWorkers().getJobThread(), nullptr) << "the worker is deleted once its job has ended";
        EXPECT_EQ (settings.getPollHoldCount(), 0);

        // At most two events are expected, the start and the failure. An end event would make the
        // comparison fail.
        std::vector<std::array<int, 3>> expected;

        if (operation->getStartEvent() != 0)
            expected.push_back ({ operation->getStartEvent(), 1, 1 });

        if (operation->reportFailure)
            expected.push_back ({ 1, 0, 0 });

        EXPECT_EQ (recorder.events, expected);

        const auto posted = notices.takeAll();
        ASSERT_EQ (posted.size(), operation->reportFailure ? 1u : 0u);

        if (! posted.empty())
        {
            EXPECT_TRUE (posted[0].text.startsWith (Ded3DeviceManager::isStepBuilt (firstJobStep) ? "Communication time-out:"
                                                                                                  : "Not available yet:"));
        }
    }

    // Makes sure the loop met at least one step that is not built; otherwise the "Not available
    // yet:" text would go unchecked here.
    EXPECT_GT (unbuilt, 0);
    EXPECT_EQ (ops.exportEffectXml.getState(), QelStateMachine::failed) << "job 33 has no body for good";

    for (const auto step : { OperationStep::getScratchCabinets, OperationStep::getUserCabinets, OperationStep::getPatchNames,
                             OperationStep::getParamInfoAll, OperationStep::getParamInfo })
        EXPECT_TRUE (Ded3DeviceManager::isStepBuilt (step));

    // If one of these steps stopped counting as built, its failure would be reported as not
    // available instead of as a time-out.
    for (const auto step : { OperationStep::sceneCopyTo, OperationStep::sceneSwap, OperationStep::patchRevert, OperationStep::patchClear,
                             OperationStep::blockConnect, OperationStep::globalBlockUnlinkAll, OperationStep::patchBatchSet,
                             OperationStep::patchSceneNames, OperationStep::kwCopySwitch, OperationStep::kwPasteSwitch,
                             OperationStep::kwClearSwitch, OperationStep::kwSwapSwitch, OperationStep::kwCopyLayout,
                             OperationStep::kwPasteLayout, OperationStep::kwClearLayout, OperationStep::ppCopySwitch,
                             OperationStep::ppPasteSwitch, OperationStep::ppClearSwitch })
        EXPECT_TRUE (Ded3DeviceManager::isStepBuilt (step)) << step;

    EXPECT_FALSE (Ded3DeviceManager::isStepBuilt (OperationStep::effectXmlExporter));
}

TEST_F (EngineTest, AFailureIsSilentWhenTheOperationDoesNotReportIt)
{
    ops.resetBlock.reportFailure = false;
    devices.startOperation (&ops.resetBlock);
    // The operation fails before its first tick, so no start event has been posted and a pending
    // event could only come from the failure.
    ops.resetBlock.finish (QelStateMachine::failed);
    tick();

    EXPECT_TRUE (notices.takeAll().empty());
    EXPECT_FALSE (devices.getEvents().isEventPending());
}

TEST_F (EngineTest, ThePollHoldCountNeverGoesBelowZero)
{
    // No hold is taken while the flag is off, but it is on again when the operation ends and gives
    // its hold back. Without a lower limit the count would go from 0 to -1.
    ops.changePreset.suspendPolling = false;
    devices.startOperation (&ops.changePreset);
    ops.changePreset.suspendPolling = true;
    tickUntilIdle();

    EXPECT_EQ (settings.getPollHoldCount(), 0);
}

TEST_F (EngineTest, TheBusyOverlayAppearsOnlyAfterTheDelay)
{
    devices.startOperation (&ops.deleteBlock);
    ops.deleteBlock.loopLimit = 1;
    tick();
    EXPECT_FALSE (devices.getEvents().isBusyOverlayVisible());
    // The wait cursor is wanted from the first tick, while the overlay has to wait for the delay.
    EXPECT_TRUE (devices.getEvents().isWaitCursorWanted());

    // 125 ms after the first tick the delay is reached but not passed; one more millisecond makes
    // it 126 and the overlay appears.
    clock.advance (125);
    tick();
    EXPECT_FALSE (devices.getEvents().isBusyOverlayVisible()) << "only strictly after the delay";

    clock.advance (1);
    tick();
    EXPECT_TRUE (devices.getEvents().isBusyOverlayVisible());
    EXPECT_EQ (devices.getEvents().getBusyOverlayText(), "Please wait... Communicating");

    tickUntilIdle();
    EXPECT_FALSE (devices.getEvents().isBusyOverlayVisible());
    EXPECT_FALSE (devices.getEvents().isWaitCursorWanted());
}

TEST_F (EngineTest, UnknownStepCodesDoNothingButMoveOn)
{
    // The manager is given the address of this local, so the operation must have ended and left
    // the running list before the body returns; tickUntilIdle() sees to that.
    PresetStateMachine custom;
    custom.addStep (0);
    custom.addStep (72);
    custom.addStep (500);
    custom.addStep (-7);
    custom.addStep (1);
    devices.startOperation (&custom);

    tickUntilIdle();
    EXPECT_EQ (custom.getState(), QelStateMachine::complete);
    EXPECT_FALSE (devices.getEvents().isEventPending());
}

TEST_F (EngineTest, TheEffectsPoolStepRebuildsThePool)
{
    // Block 41 is marked by hand and must be gone afterwards, while 40, which the test does not
    // touch, must be there. The pool is thus replaced, not added to.
    devices.getRecords().setBlockAvailable (41, true);
    devices.startOperation (&ops.initialization);
    tickUntilIdle();

    EXPECT_FALSE (devices.getRecords().isBlockAvailable (41));
    EXPECT_TRUE (devices.getRecords().isBlockAvailable (40));
    EXPECT_EQ (ops.initialization.getState(), QelStateMachine::complete);
}
