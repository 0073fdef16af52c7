#include "platform/MillisecondClock.h"
#include "protocol/ProtocolTestHelpers.h"
#include "protocol/SysExFrame.h"
#include "simulator/SimulatedKR5.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace
{
/** The simulated KR5's port pair opened directly on a manual clock: the test hands requests to
    the output port, which stamps their arrival, and counts the replies the input delivers. */
struct SimulatedReplyTiming : ::testing::Test, private juce::MidiInputCallback
{
    SimulatedReplyTiming()
    {
        input = device.openInput (device.getIdentity().inputIdentifier, *this);
        output = device.openOutput (device.getIdentity().outputIdentifier);
        input->start();
    }

    /** The replies delivered once the device has dealt with everything that is due. */
    int repliesOnceIdle()
    {
        EXPECT_TRUE (device.waitUntilIdle()) << "the device answered";
        return replies.load();
    }

    void sendProbe() { output->sendMessageNow (toMidi (makeFrame (Model::anyDevice, Fn::probe))); }

    ManualClock clock;
    MillisecondClock::ScopedOverride clockOverride { clock };
    SimulatedKR5 device;
    std::unique_ptr<MidiInputPort> input;
    std::unique_ptr<MidiOutputPort> output;
    std::atomic<int> replies { 0 };

private:
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override { ++replies; }
};

/** The bytes of the probe: a frame without payload. */
constexpr int probeBytes = SysExFrame::overhead;

/** The bytes of the probe's reply: a result frame of two payload bytes. */
constexpr int probeReplyBytes = SysExFrame::overhead + 2;
} // namespace

TEST_F (SimulatedReplyTiming, AReplyLeavesWhenTheClockReachesTheRequestsArrivalPlusItsDelay)
{
    struct Case
    {
        const char* what;
        juce::uint32 latencyMs;
        int bytesPerSecond;
        juce::uint32 extraDelayMs;
        double delayMs;        ///< from the request handed over to its reply delivered
        double requestWireMs;  ///< of that, the request's way over the wire
    };

    const Case cases[] {
        { "the latency", 7, 0, 0, 7.0, 0.0 },
        { "the wire time both ways and the latency", 2, 1000, 0, probeBytes + 2.0 + probeReplyBytes, probeBytes },
        { "a wire time in a fraction of a millisecond", 2, 4000, 0, (probeBytes + probeReplyBytes) / 4.0 + 2.0,
          probeBytes / 4.0 },
        { "the latency and an extra delay", 3, 0, 40, 43.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        device.setReplyLatencyMs (c.latencyMs);
        device.setThroughput (c.bytesPerSecond);
        device.setExtraDelayMs (c.extraDelayMs);
        const auto before = repliesOnceIdle();
        const auto delaysBefore = device.getReplyDelays();

        // The manual clock moves in whole milliseconds: the reply leaves at the first one at or
        // after its due moment.
        const auto leavesAfter = (juce::uint32) std::ceil (c.delayMs);
        sendProbe();
        clock.advance (leavesAfter - 1);
        EXPECT_EQ (repliesOnceIdle(), before) << c.what << ": not yet due";

        clock.advance (1);
        EXPECT_EQ (repliesOnceIdle(), before + 1) << c.what;

        const auto delays = device.getReplyDelays();
        EXPECT_EQ (delays.answeredRequests, delaysBefore.answeredRequests + 1) << c.what;
        EXPECT_NEAR (delays.totalMs - delaysBefore.totalMs, leavesAfter - c.requestWireMs, 1.0e-9)
            << c.what << ": the reply's delay runs from the request's arrival";
    }
}

TEST_F (SimulatedReplyTiming, ARequestTakenUpLateIsStillAnsweredAtItsArrivalPlusTheLatency)
{
    device.setReplyLatencyMs (50);
    EXPECT_EQ (repliesOnceIdle(), 0);

    // While the test holds the device's lock its thread cannot take the request up: the clock
    // moves on between the request's arrival and its answer.
    device.changeMemory ([this] (SimulatedMemory&)
                         {
                             sendProbe();
                             clock.advance (49);
                         });

    EXPECT_EQ (repliesOnceIdle(), 0) << "due 50 ms after its arrival, not after it was taken up";
    clock.advance (1);
    EXPECT_EQ (repliesOnceIdle(), 1);
}

TEST (SimulatedReplyDelivery, ARequestIsTakenInWhileAReplyIsWithTheInputCallback)
{
    // The first reply's callback holds the device's thread until the test has sent a second
    // request: a device that kept its lock meanwhile would hold the sender until the callback
    // gave up waiting.
    struct HoldingCallback final : public juce::MidiInputCallback
    {
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override
        {
            if (calls++ != 0)
                return;

            entered.signal();
            releasedInTime = release.wait (5000);
        }

        juce::WaitableEvent entered, release;
        std::atomic<int> calls { 0 };
        std::atomic<bool> releasedInTime { false };
    };

    ManualClock clock;
    MillisecondClock::ScopedOverride clockOverride { clock };
    SimulatedKR5 device;
    device.setReplyLatencyMs (0);
    HoldingCallback holding;
    auto input = device.openInput (device.getIdentity().inputIdentifier, holding);
    auto output = device.openOutput (device.getIdentity().outputIdentifier);
    input->start();

    const auto probe = toMidi (makeFrame (Model::anyDevice, Fn::probe));
    output->sendMessageNow (probe);
    ASSERT_TRUE (holding.entered.wait (5000)) << "the first reply reached the callback";

    output->sendMessageNow (probe);
    holding.release.signal();

    EXPECT_TRUE (device.waitUntilIdle());
    EXPECT_TRUE (holding.releasedInTime.load()) << "the second request was taken in while the callback held the reply";
    EXPECT_EQ (device.getRequestLog().size(), 2);
    EXPECT_EQ (holding.calls.load(), 2);
}

TEST_F (SimulatedReplyTiming, TheRequestLogKeepsTheLatestRequestsAndCountsThemAll)
{
    constexpr int sent = SimulatedKR5::maxLoggedRequests + 10;

    for (int i = 0; i < sent; ++i)
        output->sendMessageNow (toMidi (makeFrame (Model::anyDevice, Fn::probe, { (juce::uint8) (i & 0x7F) })));

    ASSERT_TRUE (device.waitUntilIdle());
    const auto log = device.getRequestLog();
    EXPECT_LE (log.size(), SimulatedKR5::maxLoggedRequests) << "a device left running keeps no growing history";
    EXPECT_GE (log.size(), SimulatedKR5::maxLoggedRequests * 3 / 4);
    EXPECT_EQ (device.getRequestCount(), sent);
    EXPECT_EQ (toBytes (log.getLast()), makeFrame (Model::anyDevice, Fn::probe, { (juce::uint8) ((sent - 1) & 0x7F) }))
        << "the latest request is kept";

    device.clearRequestLog();
    EXPECT_EQ (device.getRequestCount(), 0);
    EXPECT_TRUE (device.getRequestLog().isEmpty());
}
