/*
 * Runs IR captures on the simulated KR5 and checks what can be fetched or saved afterwards. A
 * request is built, run as a transaction and parsed into a Function64Reply, whose value is 0 for
 * accepted or idle and 1 for busy or refused, and whose data holds any IR or cab. The device keeps
 * the result between requests, so each test first captures or sweeps, steps the manual clock past
 * the busy time and only then fetches. Faults and settings are changed directly on the device, and
 * their place before or after a capture matters.
 */
#include "SimulatedKR5Fixture.h"

#include "protocol/IrCaptureMessages.h"
#include "protocol/IrScrambler.h"
#include "protocol/SysExFunctions.h"

#include <cstring>

namespace
{
/** The engine and the simulated KR5 running IR captures: requests go out as transactions and
    their replies are read with parseFunction64Reply. */
struct SimulatedIrCaptureTest : SimulatedKR5Test
{
    SimulatedIrCaptureTest()
    {
        // Fixes the busy time to the same constant the tests advance the clock by, so they don't
        // depend on the simulator's own default.
        device.changeIrCapture ([] (SimulatedIrCapture& capture) { capture.setBusyMs (busyMs); });
    }

    static constexpr juce::uint32 busyMs = 500;

    /** Sends a request and reads its reply; false when it did not complete or does not read. */
    bool ask (const juce::MidiMessage& request, int code, Function64Reply& reply)
    {
        SysExTransaction transaction (request);

        // Any other end state, a time-out included, leaves the reply as the caller passed it in.
        if (run (transaction) != SysExTransaction::complete)
            return false;

        return parseFunction64Reply (transaction, code, reply);
    }

    Function64Reply askCode (int code)
    {
        juce::MidiMessage request;
        buildFunction40Message (request, kr5, code);
        // If the request fails, the expectation records it and the caller gets this default reply,
        // so the test carries on.
        Function64Reply reply;
        EXPECT_TRUE (ask (request, code, reply)) << "code " << code;
        return reply;
    }

    /** Starts a capture and moves the clock past its end. */
    void capture()
    {
        EXPECT_EQ (askCode (IrCaptureCode::capture).value, 0);
        EXPECT_EQ (askCode (IrCaptureCode::status).value, 1) << "busy while it runs";
        // The clock stands still between requests, so this lands exactly on the end of the busy
        // time, which already counts as done.
        clock.advance (busyMs);
        EXPECT_EQ (askCode (IrCaptureCode::status).value, 0) << "done";
    }

    static std::vector<float> unscrambledSamples (const juce::MemoryBlock& data)
    {
        // One word per four bytes. The copy below takes the whole block, so its size must be a
        // multiple of four.
        std::vector<juce::uint32> words (data.getSize() / 4);
        std::memcpy (words.data(), data.getData(), data.getSize());
        // Unscrambling works on the bit patterns as integers, so it has to come before they are
        // read as floats.
        IrScrambler::unscrambleWords (words.data(), words.size());
        std::vector<float> samples (words.size());
        std::memcpy (samples.data(), words.data(), data.getSize());
        return samples;
    }
};
} // namespace

TEST_F (SimulatedIrCaptureTest, ACaptureIsBusyForItsTimeThenHandsOutTheScrambledIrAndTheCab)
{
    capture();

    const auto raw = askCode (IrCaptureCode::fetchRawIr);
    EXPECT_EQ (raw.code, IrCaptureCode::fetchRawIr);
    ASSERT_EQ (raw.data.getSize(), (size_t) SimulatedIrCapture::standardIrSamples * 4);
    // The vectors are compared without tolerance, so unscrambling has to give back the exact
    // samples.
    EXPECT_EQ (unscrambledSamples (raw.data), SimulatedIrCapture::makeSyntheticIr (SimulatedIrCapture::standardIrSamples));

    const auto cab = askCode (IrCaptureCode::fetchCab);
    ASSERT_GT (cab.data.getSize(), 0u);
    // The cab data is laid out as SysEx, not as bare samples, so its function byte sits at the
    // usual frame position.
    EXPECT_EQ (static_cast<const juce::uint8*> (cab.data.getData())[SysExFrame::functionPosition], SysExFunction::cabHeader);
    const auto words = device.readIrCapture ([] (const SimulatedIrCapture& c) { return c.getCapturedCab(); });
    ASSERT_EQ (words.size(), (size_t) SimulatedMemory::standardCabWords);
    EXPECT_EQ (SimulatedMemory::getCabName (words), SimulatedIrCapture::captureName);
    EXPECT_EQ (SimulatedMemory::getCabTag (words), SimulatedMemory::standardTag);

    // Full-resolution fetches find nothing of a standard capture.
    EXPECT_EQ (askCode (IrCaptureCode::fetchPlenexRawIr).value, 1);
    EXPECT_TRUE (askCode (IrCaptureCode::fetchPlenexRawIr).data.isEmpty());
}

TEST_F (SimulatedIrCaptureTest, AFullResolutionCaptureHandsOutSixtyFiveThousandSamplesAndAHighResolutionCab)
{
    // Has to be set before the capture, which then takes the full-resolution length instead of the
    // standard one.
    device.changeParameters ([] (SimulatedParameters& p) { p.setGlobalSetting (SimulatedIrCapture::irTypeParameter, 2.0f); });
    capture();

    const auto raw = askCode (IrCaptureCode::fetchPlenexRawIr);
    ASSERT_EQ (raw.data.getSize(), (size_t) SimulatedIrCapture::fullIrSamples * 4);
    EXPECT_EQ (unscrambledSamples (raw.data), SimulatedIrCapture::makeSyntheticIr (SimulatedIrCapture::fullIrSamples));

    const auto cab = askCode (IrCaptureCode::fetchPlenexCab);
    ASSERT_GT (cab.data.getSize(), 0u);
    EXPECT_EQ (static_cast<const juce::uint8*> (cab.data.getData())[SysExFrame::functionPosition], SysExFunction::highResCabHeader);
    EXPECT_EQ (askCode (IrCaptureCode::fetchCab).value, 1) << "no standard cab of it";
}

TEST_F (SimulatedIrCaptureTest, ATestSweepStoresNothingAndFetchesWithoutACaptureAnswerOne)
{
    EXPECT_EQ (askCode (IrCaptureCode::testSweep).value, 0);
    // A test sweep occupies the device just as a capture does, so a capture asked for before
    // busyMs has passed gets 1.
    EXPECT_EQ (askCode (IrCaptureCode::capture).value, 1) << "refused while busy";
    clock.advance (busyMs);
    EXPECT_EQ (askCode (IrCaptureCode::status).value, 0);

    for (auto code : { IrCaptureCode::fetchRawIr, IrCaptureCode::fetchCab })
    {
        const auto reply = askCode (code);
        // A refused fetch comes back as a plain 0x40 result that repeats the code asked for, with
        // value 1 and no data.
        EXPECT_EQ (reply.function, SysExFunction::function40);
        EXPECT_EQ (reply.code, code);
        EXPECT_EQ (reply.value, 1);
        EXPECT_TRUE (reply.data.isEmpty());
    }
}

TEST_F (SimulatedIrCaptureTest, ASaveStoresTheCapturedCabUnderItsNameInAWritableSlotOnly)
{
    capture();

    // Gives 0 when the cab was stored and 1 when the slot refused it. The request carries a
    // location and a name but no capture code, so the reply is read under the stored code.
    const auto save = [this] (int location, const juce::String& name)
    {
        juce::MidiMessage request;
        buildFunction3FMessage (request, kr5, location, name);
        // The size is 41 bytes for both the nine-character and the seven-character name, so the
        // name's length does not change it.
        EXPECT_EQ (request.getRawDataSize(), 39 + 2);
        Function64Reply reply;
        EXPECT_TRUE (ask (request, IrCaptureCode::stored, reply));
        EXPECT_EQ (reply.function, SysExFunction::function3F);
        EXPECT_EQ (reply.code, IrCaptureCode::stored);
        return reply.value;
    };

    const auto userSlot = SimulatedMemory::cabNumber (SimulatedMemory::user, 5);
    EXPECT_EQ (save (userSlot, "Room 4x12"), 0);
    const auto stored = device.readMemory ([&] (const SimulatedMemory& m) { return m.getCab (userSlot); });
    EXPECT_EQ (SimulatedMemory::getCabName (stored), "Room 4x12");
    const auto captured = device.readIrCapture ([] (const SimulatedIrCapture& c) { return c.getCapturedCab(); });
    // Starts at word 8 because the save gave the stored cab a name of its own, while everything
    // after must equal the capture.
    EXPECT_TRUE (std::equal (stored.begin() + 8, stored.end(), captured.begin() + 8)) << "the samples of the capture";

    EXPECT_EQ (save (SimulatedMemory::cabNumber (SimulatedMemory::factory1, 5), "Factory"), 1);
}

TEST_F (SimulatedIrCaptureTest, FaultControlsSilenceTheStatusCutTheIrShortAndStoreNothing)
{
    capture();

    // Set after the capture and still effective, so the cut is made when the IR is fetched. Two
    // bytes per standard sample is half of the usual four.
    device.changeIrCapture ([] (SimulatedIrCapture& c) { c.setRawIrCutShort (true); });
    EXPECT_EQ (askCode (IrCaptureCode::fetchRawIr).data.getSize(), (size_t) SimulatedIrCapture::standardIrSamples * 2)
        << "half the samples, as a whole sequence";

    device.changeIrCapture ([] (SimulatedIrCapture& c) { c.setCaptureStoresNothing (true); });
    // A capture that stores nothing still goes through its busy time and reports done, so only the
    // fetch that follows shows the difference.
    capture();
    EXPECT_EQ (askCode (IrCaptureCode::fetchCab).value, 1) << "the earlier capture is forgotten too";

    device.changeIrCapture ([] (SimulatedIrCapture& c) { c.setStatusSilent (true); });
    // Not done through askCode, which would wait for an end that cannot come while the manual
    // clock stands still. The request is queued, seen to leave, and only then is the clock moved
    // past the time-out.
    juce::MidiMessage request;
    buildFunction40Message (request, kr5, IrCaptureCode::status);
    SysExTransaction transaction (request);
    engine.queueTransaction (&transaction);
    waitUntilSentAndAnswered (transaction);
    clock.advance (SysExTransaction::defaultTimeoutMs + 1);
    EXPECT_EQ (waitForEnd (transaction), SysExTransaction::timedOut);

    device.clearFaults();
    EXPECT_EQ (askCode (IrCaptureCode::status).value, 0) << "answered again";
}
