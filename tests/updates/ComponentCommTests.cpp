/*
 * Checks how a ComponentComm hands finished requests to its handlers. The engine sends the
 * requests to the simulated KR5 and settles them on its own, but a handler runs only when a test
 * calls processQueue, which works from the front and stops at a request still pending. Tests
 * therefore wait for a request's state, call processQueue and compare the calls that RecordingComm
 * noted. Time-outs come about only when the fixture's clock is advanced.
 */
#include "device/DeviceTestFixture.h"
#include "support/ScriptedPromptService.h"
#include "updates/ComponentComm.h"

namespace
{
/** A queue that records what it delivers, in order. */
class RecordingComm final : public ComponentComm
{
public:
    using ComponentComm::ComponentComm;

    // Keeps the version even when success is false, so versions grows with each version call
    // noted.
    void handleVersionReply (const DeviceVersionInfo& version, bool success) override
    {
        calls.add (juce::String ("version ") + (success ? "ok" : "failed"));
        versions.push_back (version);
    }

    void handleStatusReply (const DeviceSystemInfo&, bool success) override
    {
        calls.add (juce::String ("status ") + (success ? "ok" : "failed"));
    }

    void handleReply (SysExTransaction& transaction) override
    {
        // The function is written in hexadecimal without a prefix: 0x12 becomes "reply 12".
        calls.add ("reply " + juce::String::toHexString ((int) transaction.getRequestFunction()));
    }

    juce::StringArray calls;
    std::vector<DeviceVersionInfo> versions;
};

/** The utility's queue over the fixture's engine and simulated KR5. */
class ComponentCommTest : public SimulatedDeviceTest
{
protected:
    /** Waits until the engine has let go of the request. */
    bool waitUntilFinished (SysExTransaction* transaction)
    {
        // A null request, as the queue returns when it sends nothing, fails at once. Any state but
        // pending counts as finished, including cancelled and timed out, so tests that need a
        // certain outcome check the state as well.
        return transaction != nullptr
            && tickUntil ([transaction] { return transaction->getState() != SysExTransaction::pending; });
    }

    /** Waits until the engine has sent the request to the simulated KR5. */
    bool waitUntilSent (SysExTransaction* transaction)
    {
        return transaction != nullptr && tickUntil ([transaction] { return transaction->hasBeenSent(); });
    }

    ScriptedPromptService prompts;
    // Destroyed before the base fixture's engine, from which it may still have to take requests
    // back.
    RecordingComm comm { &engine };
};
} // namespace

TEST_F (ComponentCommTest, VersionThenStatusAreDeliveredInTheOrderSent)
{
    device.setFirmwareVersion (5, 1, true);
    auto* version = comm.requestFirmwareVersion();
    auto* status = comm.requestStatus();
    ASSERT_TRUE (waitUntilFinished (version));
    ASSERT_TRUE (waitUntilFinished (status));
    // Both are finished, yet both stay queued until processQueue runs.
    EXPECT_EQ (comm.getNumQueued(), 2);

    comm.processQueue();

    EXPECT_EQ (comm.calls, juce::StringArray ({ "version ok", "status ok" }));
    ASSERT_EQ (comm.versions.size(), 1u);
    EXPECT_EQ (comm.versions[0].major, 5 | firmwareBetaFlag) << "the beta bit stays in the record";
    EXPECT_EQ (comm.versions[0].minor, 1);
    EXPECT_EQ (comm.versions[0].model, SimulatedKR5::model);
    EXPECT_EQ (comm.getNumQueued(), 0);
    EXPECT_EQ (receivedFunctions(), (std::vector<int> { SysExFunction::version, SysExFunction::systemInfo }));
    EXPECT_TRUE (prompts.shown.empty());
}

TEST_F (ComponentCommTest, AFinishedRequestWaitsForTheOneInFlightBeforeIt)
{
    // Drops one version reply, which keeps the first request pending until the clock passes its
    // time-out.
    device.dropRepliesToFunction (SysExFunction::version, 1);
    auto* inFlight = comm.requestFirmwareVersion();
    auto* behind = comm.requestStatus();
    ASSERT_TRUE (waitUntilSent (inFlight));

    // The one behind ends (taken back from the engine) while the first still waits for its reply.
    engine.withdrawTransaction (*behind);
    // The second request has ended before the first, but it may not overtake it: the call below
    // delivers and removes nothing.
    ASSERT_EQ (behind->getState(), SysExTransaction::cancelled);
    comm.processQueue();
    EXPECT_TRUE (comm.calls.isEmpty());
    EXPECT_EQ (comm.getNumQueued(), 2);

    // Once the first times out, both leave in one call: no handler for either.
    clock.advance (SysExTransaction::defaultTimeoutMs + 1);
    ASSERT_TRUE (waitUntilFinished (inFlight));
    comm.processQueue();
    EXPECT_TRUE (comm.calls.isEmpty());
    EXPECT_EQ (comm.getNumQueued(), 0);
    EXPECT_TRUE (prompts.shown.empty()) << "no alert flag: the time-out is silent";
}

TEST_F (ComponentCommTest, ACancelledRequestIsDroppedAndTheOneBehindDeliveredInTheSameCall)
{
    device.dropRepliesToFunction (SysExFunction::version, 1);
    auto* first = comm.requestFirmwareVersion();
    auto* second = comm.requestStatus();
    ASSERT_TRUE (waitUntilSent (first));

    // Taking the first request back ends it without a reply. It leaves the queue without a handler
    // call and no longer holds up the status behind it.
    engine.withdrawTransaction (*first);
    ASSERT_TRUE (waitUntilFinished (second));
    comm.processQueue();

    EXPECT_EQ (comm.calls, juce::StringArray ({ "status ok" }));
    EXPECT_EQ (comm.getNumQueued(), 0);
}

TEST_F (ComponentCommTest, ATimedOutRequestIsShownOnlyWithTheAlertFlag)
{
    for (auto alert : { false, true })
    {
        prompts.shown.clear();
        device.dropRepliesToFunction (SysExFunction::version, 1);
        const auto takenBefore = numReceived();
        auto* request = comm.requestFirmwareVersion();
        ASSERT_NE (request, nullptr);
        // The flag is read when the queue is processed, so it can still be set after the request
        // has been sent.
        request->setOwnerFlags (alert ? ComponentComm::alertFlag : 0);
        ASSERT_TRUE (waitUntilSent (request));

        // The device drops the reply before the clock moves: a request it took only later would
        // use up the next round's dropped reply.
        ASSERT_TRUE (waitForRequests (takenBefore + 1));
        ASSERT_TRUE (device.waitUntilIdle());

        clock.advance (SysExTransaction::defaultTimeoutMs + 1);
        ASSERT_TRUE (waitUntilFinished (request));
        // Built before processQueue, which lets go of a request without the keep flag; the pointer
        // must not be used after that.
        EXPECT_EQ (ComponentComm::makeTimeoutText (*request),
                   "ComponentComm: Message timed out for opCode: 8. Recvd 0, expected 1");
        comm.processQueue();

        EXPECT_TRUE (comm.calls.isEmpty());
        EXPECT_EQ (comm.getNumQueued(), 0);

        if (! alert)
        {
            EXPECT_TRUE (prompts.shown.empty());
            continue;
        }

        ASSERT_EQ (prompts.shown.size(), 1u);
        EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
        EXPECT_EQ (prompts.shown[0].prompt.text, "ComponentComm: Message timed out for opCode: 8. Recvd 0, expected 1");
        EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::info);
        EXPECT_FALSE (prompts.shown[0].modal) << "shown without waiting";
    }
}

TEST_F (ComponentCommTest, AVersionAnsweredWithoutAVersionIsDeliveredAsFailed)
{
    SimulatedKR5::IdentifyAnswers answers;
    // The device still replies, so the request completes, but no version can be read from the
    // reply. The handler is called with success false, unlike after a time-out, when it is not
    // called at all.
    answers.versionReadable = false;
    device.setIdentifyAnswers (answers);

    auto* version = comm.requestFirmwareVersion();
    ASSERT_TRUE (waitUntilFinished (version));
    ASSERT_EQ (version->getState(), SysExTransaction::complete);
    comm.processQueue();

    EXPECT_EQ (comm.calls, juce::StringArray ({ "version failed" }));
}

TEST_F (ComponentCommTest, OtherFunctionsGoToTheGeneralHandlerAndTheKeepFlagLeavesTheRequestToItsCreator)
{
    juce::MidiMessage tunerOn;
    // A named constant, because buildSysEx takes the payload by address.
    const juce::uint8 enter = TunerMode::enter;
    buildSysEx (tunerOn, SysExFunction::tuner, &enter, 1, SimulatedKR5::model);
    auto* kept = comm.sendRequest (tunerOn);
    ASSERT_NE (kept, nullptr);
    kept->setOwnerFlags (ComponentComm::keepFlag);
    ASSERT_TRUE (waitUntilFinished (kept));
    ASSERT_EQ (kept->getState(), SysExTransaction::complete);
    comm.processQueue();

    EXPECT_EQ (comm.calls, juce::StringArray ({ "reply 12" }));
    // The queue adds its processed flag to the creator's keep flag instead of replacing it. The
    // request has left the queue but still exists, so its flags can be read here.
    EXPECT_EQ (kept->getOwnerFlags(), ComponentComm::keepFlag | ComponentComm::processedFlag);
    EXPECT_EQ (comm.getNumQueued(), 0);
    delete kept; // the creator's part
}

TEST_F (ComponentCommTest, ARequestStillQueuedAtTheEndIsTakenBackFromTheEngine)
{
    device.dropRepliesToFunction (SysExFunction::version, 1);
    auto queue = std::make_unique<RecordingComm> (&engine);
    // The first request is sent and stays unanswered, the second waits behind it, so the queue is
    // destroyed with both unfinished.
    ASSERT_TRUE (waitUntilSent (queue->requestFirmwareVersion()));
    queue->requestStatus();

    queue.reset();
    // Neither request is left with the engine, waiting or abandoned, so nothing there refers to
    // the destroyed queue.
    EXPECT_EQ (engine.getNumQueuedTransactions(), 0);
    EXPECT_EQ (engine.getNumAbandonedTransactions(), 0);
}

// With a null engine each request function returns null and queues nothing, and processing the
// empty queue calls no handler.
TEST (ComponentComm, WithoutAnEngineNothingIsSent)
{
    RecordingComm comm (nullptr);
    EXPECT_EQ (comm.requestFirmwareVersion(), nullptr);
    EXPECT_EQ (comm.requestStatus(), nullptr);
    EXPECT_EQ (comm.sendRequest (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)), nullptr);
    EXPECT_EQ (comm.getNumQueued(), 0);
    comm.processQueue();
    EXPECT_TRUE (comm.calls.isEmpty());
}
