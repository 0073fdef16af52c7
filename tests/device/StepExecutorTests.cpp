/*
 * Runs device operations against a simulated KR5 and checks the requests that reach it, the state
 * an operation ends in and the notices or events that follow. A typical test identifies the
 * device, starts an operation, fills in its arguments and ticks until it stops running. Protocol
 * time-outs follow a manual clock that the tests move themselves, while worker threads and the
 * process holding the port lock are waited for in real time. Faults such as lost replies, error
 * codes or a pulled cable are set on the simulated device, after identification where that has to
 * succeed first.
 */
#include "DeviceTestFixture.h"
#include "device/OperationSteps.h"
#include "protocol/CabTransfer.h"
#include "protocol/ExclusivePortLock.h"
#include "protocol/SysExChecksums.h"

#include <cstdlib>
#include <cstring>

namespace
{
// The parent test sets this variable and the holder process reads it, so both sides agree on the
// folder in which they exchange their marker files.
constexpr auto holderFolderVariable = "KR5_PORT_LOCK_HOLDER_FOLDER";

class StepExecutorTest : public SimulatedDeviceTest
{
protected:
    /** Reads a preset from the device with "Get Preset Data" and gives its dump. */
    juce::MemoryBlock readPresetDump (int presetNumber)
    {
        // The location is set after the start and before the first tick, because a start clears a
        // machine's arguments. Other tests here keep the same order.
        devices.startOperation (&ops.getPresetData);
        ops.getPresetData.location = { (juce::uint16) presetNumber, 0 };
        // Waiting for the pending replies as well as the operation means the dump is read after
        // its last message was processed. A time-out here is reported by EXPECT, so callers still
        // check that the dump is not empty.
        EXPECT_TRUE (tickUntil ([&] { return devices.getRunningOperations().isEmpty() && devices.getNumPendingReplies() == 0; }));
        return devices.getIdentity().getPresetData();
    }
};

// Builds one frame with twelve zero bytes as its content. The import test varies just the model
// and the function, which is enough to make it fail at two different points.
juce::MemoryBlock presetMessage (juce::uint8 model, juce::uint8 function)
{
    return toBlock (makeFrame (model, function, Bytes (12, 0)));
}

void appendMessage (juce::MemoryBlock& stream, const juce::MidiMessage& message)
{
    stream.append (message.getRawData(), (size_t) message.getRawDataSize());
}

/** A standard cab stream for a cab number: header, data messages of 256 words and the check. */
juce::MemoryBlock cabStream (int number, const std::vector<juce::uint32>& words)
{
    juce::MemoryBlock stream;
    juce::MidiMessage message;
    buildCabHeader (message, SimulatedKR5::model, { (juce::uint32) number, (juce::uint32) words.size() });
    appendMessage (stream, message);

    // The last message carries what is left over: 600 words go out as 256, 256 and 88. The check
    // sent at the end covers the whole image, not the single messages.
    for (size_t start = 0; start < words.size(); start += 256)
    {
        buildCabDataMessage (message, SimulatedKR5::model, (int) juce::jmin ((size_t) 256, words.size() - start), words.data() + start);
        appendMessage (stream, message);
    }

    buildCabEndMessage (message, SimulatedKR5::model, xorChecksum32 (words.data(), words.size()));
    appendMessage (stream, message);
    return stream;
}
} // namespace

// The version is set before identify(), since identification is what reads it. The last check
// makes sure that a normal identification leaves no notice behind.
TEST_F (StepExecutorTest, QueryDeviceVersionDetectsTheModelAndReadsVersionAndSystemInfo)
{
    device.setFirmwareVersion (9, 4);
    identify();

    EXPECT_TRUE (devices.getIdentity().isModelDetected());
    EXPECT_EQ (devices.getIdentity().getDetectedModel(), SimulatedKR5::model);

    DeviceVersionInfo version;
    ASSERT_TRUE (devices.getIdentity().isFirmwareValid());
    EXPECT_TRUE (devices.getIdentity().getVersionInfo (version, true));
    EXPECT_EQ (version.major, 9);
    EXPECT_EQ (version.minor, 4);

    DeviceSystemInfo system;
    EXPECT_TRUE (devices.getIdentity().getSystemInfo (system));
    EXPECT_EQ (system.presetCount, SimulatedKR5::presetCount);
    EXPECT_EQ (currentSysExModel.load(), SimulatedKR5::model);
    EXPECT_TRUE (notices.takeAll().empty());
}

// The lock is handed over before identification starts, because the version query is the operation
// that acquires it.
TEST_F (StepExecutorTest, QueryDeviceVersionTakesThePortLock)
{
    ExclusivePortLock lock;
    devices.setPortLock (&lock);
    identify();
    EXPECT_TRUE (lock.isHeld());
}

/** Run by the test below in a second process: holds the port lock named by the environment until
    the release file appears. */
TEST (PortLockHolder, DISABLED_HoldUntilReleased)
{
    // The DISABLED_ prefix keeps this out of a normal run, where the variable is not set and the
    // assertion below would fail.
    const auto* folder = std::getenv (holderFolderVariable);
    ASSERT_NE (folder, nullptr);
    const juce::File dir (folder);
    ExclusivePortLock lock;
    ASSERT_TRUE (lock.acquire (SimulatedKR5::model, SimulatedKR5::inputName, SimulatedKR5::outputName, false));
    // The marker is created after the lock was acquired, so a parent that sees it knows that the
    // port pair is taken.
    dir.getChildFile ("held").create();

    // The wait is bounded at 30000 sleeps of 1 ms, so the process ends by itself if the parent
    // stops before it creates the release file.
    for (int i = 0; i < 30000 && ! dir.getChildFile ("release").exists(); ++i)
        juce::Thread::sleep (1);
}

// A second process is used so that the lock is contested between processes, as it would be between
// two running programs. The variable is set before the child starts, which inherits it, and is
// removed again afterwards.
TEST_F (StepExecutorTest, APortPairHeldByAnotherProcessPostsEvent2)
{
    const juce::TemporaryFile folder;
    const auto dir = folder.getFile();
    ASSERT_TRUE (dir.createDirectory());

    ::setenv (holderFolderVariable, dir.getFullPathName().toRawUTF8(), 1);
    juce::ChildProcess holder;
    // The child is this same test program, started with a filter for the holder test and with the
    // flag that lets disabled tests run.
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    ASSERT_TRUE (holder.start (juce::StringArray { self, "--gtest_also_run_disabled_tests",
                                                   "--gtest_filter=PortLockHolder.DISABLED_HoldUntilReleased" }));
    ::unsetenv (holderFolderVariable);

    // Without this wait the version query could run before the child holds the lock and acquire it
    // itself.
    for (int i = 0; i < 30000 && ! dir.getChildFile ("held").exists(); ++i)
        juce::Thread::sleep (1);

    ExclusivePortLock lock;
    devices.setPortLock (&lock);
    std::vector<int> events;
    devices.startOperation (&ops.queryDeviceVersion);

    tickUntil ([&]
    {
        int a = 0, b = 0;

        // The event is read before the end of the operation is checked, so one posted on the last
        // tick is still picked up.
        if (devices.getEvents().isEventPending())
            events.push_back (devices.getEvents().getEvent (a, b));

        return devices.getRunningOperations().isEmpty();
    });

    // The release, the wait and the removal of the folder come before the assertions. A failed
    // ASSERT returns at once and would otherwise leave the child waiting and the folder in place.
    dir.getChildFile ("release").create();
    const auto holderFinished = holder.waitForProcessToFinish (30000);
    dir.deleteRecursively();

    // The holder runs this program's own code: a failure or a sanitizer report in it ends it
    // with a non-zero code, which fails this test too.
    ASSERT_TRUE (holderFinished);
    EXPECT_EQ (holder.getExitCode(), 0u) << holder.readAllProcessOutput();
    EXPECT_FALSE (lock.isHeld());
    EXPECT_NE (std::find (events.begin(), events.end(), DeviceEvent::portLockFailed), events.end());
}

TEST_F (StepExecutorTest, ARequestThatTimesOutIsSentThreeTimesThenARequiredStepFails)
{
    identify();
    // The replies are dropped after identify(), which therefore still gets its answers. The device
    // goes on logging requests it does not answer, and numReceived() counts those.
    device.dropRepliesToFunction (Fn::parameter);
    devices.startOperation (&ops.changePreset);
    ops.changePreset.numberArg = 5;

    for (int attempt = 1; attempt <= 3; ++attempt)
    {
        ASSERT_TRUE (waitForRequests (attempt));
        EXPECT_EQ (numReceived(), attempt) << "nothing is resent before the time-out";
        clock.advance (SysExTransaction::defaultTimeoutMs + 1);
        // After the first and second time-out this waits for the next request. After the third no
        // request follows, so the wait ends when the operation stops running.
        ASSERT_TRUE (tickUntil ([&] { return numReceived() > attempt || ! ops.changePreset.isRunning(); }));
    }

    EXPECT_EQ (numReceived(), 3);
    EXPECT_EQ (ops.changePreset.getState(), QelStateMachine::failed);
    const auto posted = notices.takeAll();
    ASSERT_EQ (posted.size(), 1u);
    // The notice names the operation and the step that gave up. Exactly one is expected for the
    // three time-outs together.
    EXPECT_TRUE (posted[0].text.contains ("Change Preset : patch_change"));
}

TEST_F (StepExecutorTest, TheOptionalModelQueryIsSkippedAfterItsTimeOutsAndTheCandidateIsTried)
{
    // There is no identify() here, since the identification is itself what is tested. The model
    // query goes unanswered, but the version request does not.
    device.dropRepliesToFunction (Fn::probe);
    devices.startOperation (&ops.queryDeviceVersion);

    for (int attempt = 1; attempt <= 3; ++attempt)
    {
        // The condition holds as soon as at least as many requests as the current attempt have
        // arrived.
        ASSERT_TRUE (tickUntil ([&] { return juce::String (receivedFunctions().size()) == juce::String (attempt) || receivedFunctions().size() > (size_t) attempt; }));
        // Any other function at the end of the log means the operation has already gone on to the
        // version request, so the clock must not be moved under it.
        if (receivedFunctions().back() != Fn::probe)
            break;

        clock.advance (10000 + 1);
    }

    ASSERT_TRUE (tickUntil ([&] { return devices.getRunningOperations().isEmpty(); }));
    // The optional step used up its three probes without failing the operation. The firmware is
    // then known through the candidate model although no model was detected.
    EXPECT_EQ (ops.queryDeviceVersion.getState(), QelStateMachine::complete);
    EXPECT_FALSE (devices.getIdentity().isModelDetected());
    EXPECT_TRUE (devices.getIdentity().isFirmwareValid()) << "the supported model answered the version request";

    const auto functions = receivedFunctions();
    EXPECT_EQ (std::count (functions.begin(), functions.end(), Fn::probe), 3);
}

TEST_F (StepExecutorTest, EachCandidateGetsTwoAttemptsWhenNoModelWasDetected)
{
    device.dropRepliesToFunction (Fn::probe);
    device.dropRepliesToFunction (Fn::version);
    devices.startOperation (&ops.queryDeviceVersion);

    ASSERT_TRUE (tickUntil ([&]
    {
        if (devices.getRunningOperations().isEmpty())
            return true;

        // The clock jumps when the device has no reply pending and the engine has nothing queued.
        // A jump on every poll could time out a request that is still waiting to be sent.
        if (device.getNumPendingReplies() == 0 && engine.getNumQueuedTransactions() == 0)
            clock.advance (10001);

        return false;
    }));

    const auto functions = receivedFunctions();
    // Two version requests are expected, against three tries for the probe in the test above. The
    // operation still ends complete although nothing answered it.
    EXPECT_EQ (std::count (functions.begin(), functions.end(), Fn::version), 2);
    EXPECT_EQ (ops.queryDeviceVersion.getState(), QelStateMachine::complete);
}

//==============================================================================
TEST_F (StepExecutorTest, BypassSendsKind18ForOnAndOffAndKind20OtherwiseWithTheBlock)
{
    identify();

    for (auto mode : { 0, 1, 2 })
    {
        // One operation object is used three times in a row. Its block and mode are set again
        // after each start, because the start clears what the run before left in it.
        devices.startOperation (&ops.bypassBlock);
        ops.bypassBlock.blockId = 42;
        ops.bypassBlock.numberArg = mode;
        ASSERT_TRUE (tickUntil ([&] { return ! ops.bypassBlock.isRunning(); }));
    }

    // Modes 0 and 1 send the same kind with the mode as its value, and mode 2 sends the toggle
    // kind. The block therefore goes to 0, then to 1, and the toggle brings it back to 0.
    const auto messages = receivedParamMessages();
    ASSERT_EQ (messages.size(), 3u);
    EXPECT_EQ (messages[0].kind, paramKindBypass);
    EXPECT_EQ (messages[0].value, 0u);
    EXPECT_EQ (messages[1].kind, paramKindBypass);
    EXPECT_EQ (messages[1].value, 1u);
    EXPECT_EQ (messages[2].kind, paramKindToggleBypass);

    for (auto& message : messages)
        EXPECT_EQ (message.a, 42);

    EXPECT_EQ (device.readParameters ([] (auto& p) { return p.getBlockBypassed (42); }), 0) << "on, off, toggled";
}

TEST_F (StepExecutorTest, SetChannelSendsOneExchangePerEntry)
{
    identify();

    // Modifiers report one channel; these two get four.
    device.setBlockChannelCount (3, 4);
    device.setBlockChannelCount (10, 4);
    devices.startOperation (&ops.setChannel);
    ops.setChannel.channelList.addArray ({ ChannelChange { 3, 1 }, ChannelChange { 10, 2 }, ChannelChange { 42, 3 } });

    ASSERT_TRUE (tickUntil ([&] { return ! ops.setChannel.isRunning(); }));
    EXPECT_EQ (ops.setChannel.getState(), QelStateMachine::complete);
    // The parentheses make a vector of three copies of the kind, where braces would make one
    // holding 3 and the kind. The outer pair keeps the comma from splitting the macro's arguments.
    EXPECT_EQ (receivedKinds(), (std::vector<int> (3, paramKindSetBlockChannel)));
    EXPECT_EQ (device.readParameters ([] (auto& p) { return p.getBlockChannel (10); }), 2);
    EXPECT_EQ (device.readParameters ([] (auto& p) { return p.getBlockChannel (42); }), 3);
}

TEST_F (StepExecutorTest, ATimedOutChannelEntryIsNotResentAndTimeOutsCountAcrossEntries)
{
    identify();
    device.dropRepliesToFunction (Fn::parameter);
    devices.startOperation (&ops.setChannel);
    // Four entries are queued but three requests are expected. A time-out moves on to the next
    // entry instead of sending the same one again, and the third time-out fails the operation, so
    // the entry for channel 0 is not sent.
    ops.setChannel.channelList.addArray ({ ChannelChange { 3, 1 }, ChannelChange { 10, 2 }, ChannelChange { 42, 3 },
                                           ChannelChange { 42, 0 } });

    for (int attempt = 1; attempt <= 3; ++attempt)
    {
        ASSERT_TRUE (waitForRequests (attempt));
        clock.advance (SysExTransaction::defaultTimeoutMs + 1);
        ASSERT_TRUE (tickUntil ([&] { return numReceived() > attempt || ! ops.setChannel.isRunning(); }));
    }

    const auto messages = receivedParamMessages();
    ASSERT_EQ (messages.size(), 3u);
    // The block of each message shows the order: 3, 10 and 42, each asked once. Had the first
    // entry been resent, all three would read 3.
    EXPECT_EQ (messages[0].a, 3);
    EXPECT_EQ (messages[1].a, 10);
    EXPECT_EQ (messages[2].a, 42);
    EXPECT_EQ (ops.setChannel.getState(), QelStateMachine::failed);
}

TEST_F (StepExecutorTest, SwapWithOneEntrySendsThatEntryAndZero)
{
    identify();
    devices.startOperation (&ops.swapBlocks);
    ops.swapBlocks.blockId = 3;
    ops.swapBlocks.idList.add (7);
    ops.swapBlocks.flagByte = 1;
    ASSERT_TRUE (tickUntil ([&] { return ! ops.swapBlocks.isRunning(); }));

    // The three data bytes are the first list entry, the second entry and the flag. The list holds
    // just 7, so the second byte is filled with 0 and the flag keeps its place at index 2.
    const auto messages = receivedParamMessages();
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0].kind, paramKindSwapBlocks);
    EXPECT_EQ (messages[0].a, 3);
    ASSERT_EQ (messages[0].length, 3);
    EXPECT_EQ (messages[0].data[0], 7);
    EXPECT_EQ (messages[0].data[1], 0);
    EXPECT_EQ (messages[0].data[2], 1);
    EXPECT_EQ (device.readParameters ([] (auto& p) { return p.getBlockAt (0); }), 3)
        << "the simulated KR5 refuses swaps and leaves its grid alone";
}

TEST_F (StepExecutorTest, SetTempoSendsKind9WithTheFloatBits)
{
    identify();
    devices.startOperation (&ops.setTempo);
    ops.setTempo.tempoArg = 123.5f;
    ASSERT_TRUE (tickUntil ([&] { return ! ops.setTempo.isRunning(); }));

    const auto messages = receivedParamMessages();
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0].kind, paramKindSetValue);
    EXPECT_EQ (messages[0].a, 2);
    EXPECT_EQ (messages[0].b, 32);
    float sent = 0.0f;
    // The value travels as the 32 bits of the float, not as a converted number: 123.5 is sent as
    // 0x42F70000. memcpy turns the bits back without breaking the aliasing rules, and 123.5 has an
    // exact float form, so it can be compared with ==.
    std::memcpy (&sent, &messages[0].value, sizeof (sent));
    EXPECT_EQ (sent, 123.5f);
    EXPECT_EQ (device.readParameters ([] (auto& p) { return p.getValue (2, 0, 32); }), 123.5f)
        << "the device holds the tempo";
}

TEST_F (StepExecutorTest, GridEditsReachTheSimulatedKR5)
{
    identify();

    devices.startOperation (&ops.insertBlock);
    ops.insertBlock.cellArg = 12;
    ops.insertBlock.blockId = 50;
    // An entry packs the cell into the low 16 bits and the block above them, so cell 12 with block
    // 50 is 12 + 50 * 65536 = 3276812. The loop limit matches the two entries, which gives one
    // pass for each.
    ops.insertBlock.insertList.addArray ({ 12 | (50 << 16), 13 | (51 << 16) });
    ops.insertBlock.loopLimit = 2;
    ASSERT_TRUE (tickUntil ([&] { return ! ops.insertBlock.isRunning(); }));
    EXPECT_EQ (device.readParameters ([] (auto& p) { return p.getBlockAt (12); }), 50);
    EXPECT_EQ (device.readParameters ([] (auto& p) { return p.getBlockAt (13); }), 51);

    devices.startOperation (&ops.deleteBlock);
    ops.deleteBlock.cellArg = 12;
    ops.deleteBlock.idList.add (12);
    // One entry in idList needs one pass of the loop, so the limit is 1.
    ops.deleteBlock.loopLimit = 1;
    ASSERT_TRUE (tickUntil ([&] { return ! ops.deleteBlock.isRunning(); }));
    EXPECT_EQ (device.readParameters ([] (auto& p) { return p.getBlockAt (12); }), 0);
    EXPECT_EQ (ops.deleteBlock.cellArg, 12) << "a one-entry list leaves the cell";

    devices.startOperation (&ops.savePreset);
    ops.savePreset.numberArg = 7;
    ASSERT_TRUE (tickUntil ([&] { return ! ops.savePreset.isRunning(); }));
    EXPECT_EQ (device.readParameters ([] (auto& p) { return p.getCurrentPreset(); }), 7);

    devices.startOperation (&ops.setSceneName);
    ops.setSceneName.numberArg = 2;
    ops.setSceneName.textArg = "Chorus";
    ASSERT_TRUE (tickUntil ([&] { return ! ops.setSceneName.isRunning(); }));
    // The name is compared without its trailing white space, so padding added in storage does not
    // matter.
    EXPECT_EQ (device.readParameters ([] (auto& p) { return p.getSceneName (2); }).trimEnd(), "Chorus");

    // Both loops select the grid position before each edit, which gives two pairs for the inserts
    // and one for the delete. Saving and naming the scene add one message each, eight in all.
    EXPECT_EQ (receivedKinds(), (std::vector<int> { paramKindGridPosition, paramKindInsertBlock, paramKindGridPosition,
                                                    paramKindInsertBlock, paramKindGridPosition, paramKindDeleteBlock,
                                                    paramKindSavePreset, paramKindIndexedName }));
}

TEST_F (StepExecutorTest, PresetImportReportsConversionAndDestinationFailures)
{
    identify();

    devices.startOperation (&ops.pastePreset);
    // This frame has the right function but another model, so the import stops at the conversion.
    ops.pastePreset.data = presetMessage (Model::zibFx2, Fn::presetHeader);
    ASSERT_TRUE (tickUntil ([&] { return ! ops.pastePreset.isRunning(); }));

    devices.startOperation (&ops.pastePreset);
    // Here the model fits, but the stream begins with a data message instead of a preset header,
    // so no destination number can be set in it.
    ops.pastePreset.data = presetMessage (SimulatedKR5::model, Fn::presetData);
    ASSERT_TRUE (tickUntil ([&] { return ! ops.pastePreset.isRunning(); }));

    const auto posted = notices.takeAll();
    ASSERT_EQ (posted.size(), 2u) << "the step's own message says why; no second one";
    EXPECT_EQ (posted[0], (Notice { Notice::Icon::warning, "KR5-Edit", "Import Preset Error: Unable to convert preset data." }));
    EXPECT_EQ (posted[1], (Notice { Notice::Icon::warning, "KR5-Edit",
                                    "Import Preset Error: Unable to set destination preset number." }));
    EXPECT_EQ (ops.pastePreset.getState(), QelStateMachine::failed) << "nothing was stored";
    // Both runs fail before anything is sent, so the device sees no request from either.
    EXPECT_EQ (numReceived(), 0);
}

TEST_F (StepExecutorTest, AStreamThatDoesNotEndDoneFailsItsOperationAndStoresNothing)
{
    constexpr int sourcePreset = 3, targetPreset = 9;
    const auto userCab = SimulatedMemory::cabNumber (SimulatedMemory::user, 5);
    identify();

    const auto presetDump = readPresetDump (sourcePreset);
    ASSERT_GT (presetDump.getSize(), 0u);
    // The paste gets the dump as it was read from preset 3 and takes its target from the location.
    // The download gets this copy, which already names preset 9.
    auto presetDumpForTarget = presetDump;
    ASSERT_TRUE (devices.getIdentity().retargetPresetDump (targetPreset, 0, presetDumpForTarget));

    auto cabWords = device.readMemory ([] (const SimulatedMemory& m)
                                       { return m.getCab (SimulatedMemory::cabNumber (SimulatedMemory::factory1, 2)); });
    // Changing one word makes the image differ from the factory cab it was copied from. cabStream
    // computes its check from the changed words later, so the stream itself stays valid.
    cabWords[200] ^= 0x5A5A5A5A;
    const auto storedPreset = device.getPreset (targetPreset);
    const auto storedCab = device.readMemory ([&] (const SimulatedMemory& m) { return m.getCab (userCab); });
    // These two checks are preconditions: if the target already held the same content, comparing
    // it after the failed send would prove nothing.
    ASSERT_NE (storedPreset, device.getPreset (sourcePreset));
    ASSERT_NE (storedCab, cabWords);

    // Both lambdas read the device when they are called and compare that with the copy taken
    // before any send.
    const auto presetUnchanged = [&] { return device.getPreset (targetPreset) == storedPreset; };
    const auto cabUnchanged = [&] { return device.readMemory ([&] (const SimulatedMemory& m) { return m.getCab (userCab); }) == storedCab; };

    // The operation is held by reference, because the run must use the machine that belongs to
    // ops. The data is a copy, so each case starts from an untouched stream.
    struct Case
    {
        PresetStateMachine& operation;
        juce::MemoryBlock data;
        bool timeOut; // else the device answers with status 5
        int senderState;
        std::function<bool()> memoryUnchanged;
        const char* content; // what the device refused, as the message names it
    };

    // Each of the three operations runs twice, once refused with a status code and once with a
    // lost reply. The two faults must leave the sender in different states but the operation
    // failed in both.
    const Case cases[] = {
        { ops.pastePreset, presetDump, false, SysExMultiMsgTimer::deviceError, presetUnchanged, "preset" },
        { ops.pastePreset, presetDump, true, SysExMultiMsgTimer::timedOut, presetUnchanged, "preset" },
        { ops.importUserCab, cabStream (userCab, cabWords), false, SysExMultiMsgTimer::deviceError, cabUnchanged, "cab" },
        { ops.importUserCab, cabStream (userCab, cabWords), true, SysExMultiMsgTimer::timedOut, cabUnchanged, "cab" },
        { ops.download, presetDumpForTarget, false, SysExMultiMsgTimer::deviceError, presetUnchanged, "data" },
        { ops.download, presetDumpForTarget, true, SysExMultiMsgTimer::timedOut, presetUnchanged, "data" },
    };

    const auto runStream = [&] (PresetStateMachine& operation, const juce::MemoryBlock& data)
    {
        devices.startOperation (&operation);
        operation.data = data;
        operation.location = { (juce::uint16) targetPreset, 0 };

        // The sender ticks on the message thread; the clock moves so that a lost reply times out.
        return tickUntil ([&]
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            clock.advance (20);
            // Waiting for the running list to empty as well means that the next case starts with
            // no earlier run left in the engine.
            return ! operation.isRunning() && devices.getRunningOperations().isEmpty();
        });
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.operation.getName() + (c.timeOut ? " timed out" : " device error"));
        // Notices from the preceding case are taken off here, so that the count of one below
        // belongs to this case.
        notices.takeAll();

        // One lost reply is enough to fail the operation, which shows that a stream message is not
        // sent again the way a single request is. The fault is set just before the run so that it
        // hits that stream.
        if (c.timeOut)
            device.dropNextReplies (1);
        else
            device.setNextResultCode (5);

        ASSERT_TRUE (runStream (c.operation, c.data));
        // Faults are cleared before the checks, so a failed assertion or an unused fault does not
        // carry over into the next case.
        device.clearFaults();

        EXPECT_EQ (engine.getMultiMessageSender().getState(), c.senderState);
        EXPECT_EQ (c.operation.getState(), QelStateMachine::failed);
        const auto posted = notices.takeAll();
        ASSERT_EQ (posted.size(), 1u);
        EXPECT_EQ (posted[0].icon, Notice::Icon::warning);

        if (c.timeOut)
        {
            EXPECT_TRUE (posted[0].text.startsWith ("Communication time-out:")) << posted[0].text;
            EXPECT_TRUE (posted[0].text.contains (c.operation.getName() + " : multimsg_timer_check")) << posted[0].text;
        }
        else
        {
            // The status code is checked in the sender and again in the message text, so the 5
            // from the device has to come through unchanged.
            EXPECT_EQ (engine.getMultiMessageSender().getErrorCode(), 5);
            EXPECT_EQ (posted[0].text, "Device error:\n\nThe KR5 refused the " + juce::String (c.content) + " that "
                                           + c.operation.getName() + " sent (status code 5). Nothing more was sent.");
        }

        EXPECT_TRUE (c.memoryUnchanged());
    }

    // Without a fault each stream ends done and the device holds what was sent.
    ASSERT_TRUE (runStream (ops.pastePreset, presetDump));
    EXPECT_EQ (ops.pastePreset.getState(), QelStateMachine::complete);
    EXPECT_EQ (device.getPreset (targetPreset), device.getPreset (sourcePreset));

    ASSERT_TRUE (runStream (ops.importUserCab, cabStream (userCab, cabWords)));
    EXPECT_EQ (ops.importUserCab.getState(), QelStateMachine::complete);
    EXPECT_EQ (device.readMemory ([&] (const SimulatedMemory& m) { return m.getCab (userCab); }), cabWords);
    EXPECT_TRUE (notices.takeAll().empty());
}

TEST_F (StepExecutorTest, AnUnplugDuringAPresetSendStopsTheSenderAndSaysOnceThatThePresetWasNotWritten)
{
    constexpr int sourcePreset = 3, targetPreset = 9;
    identify();

    const auto presetDump = readPresetDump (sourcePreset);
    ASSERT_GT (presetDump.getSize(), 0u);
    const auto storedPreset = device.getPreset (targetPreset);
    ASSERT_NE (storedPreset, device.getPreset (sourcePreset));
    auto& sender = engine.getMultiMessageSender();
    notices.takeAll();

    // As the link supervisor runs the engine: inactive while the link is down.
    const auto tickLikeTheProgram = [&]
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        devices.getEvents().dispatchPendingEvent();
        devices.runOperations (! engine.isConnected());
    };

    const auto paste = [&]
    {
        devices.startOperation (&ops.pastePreset);
        ops.pastePreset.data = presetDump;
        ops.pastePreset.location = { (juce::uint16) targetPreset, 0 };
    };

    // The device takes the header but its answer is lost, so the send waits on it when the cable is pulled.
    const auto receivedBefore = numReceived();
    device.dropNextReplies (1);
    paste();
    // All three conditions are needed: the sender is under way, it has sent exactly one message,
    // and the device has received it. The cable is then pulled at a known point, in the middle of
    // the send.
    ASSERT_TRUE (tickUntil ([&]
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        return sender.getState() == SysExMultiMsgTimer::running && sender.getSentCount() == 1
               && numReceived() > receivedBefore;
    }));

    device.unplug();
    engine.scanPorts();
    clock.advance (1001);
    ASSERT_TRUE (tickUntil ([&]
    {
        tickLikeTheProgram();
        return ! ops.pastePreset.isRunning();
    }));

    EXPECT_NE (ops.pastePreset.getState(), QelStateMachine::complete);
    EXPECT_EQ (sender.getState(), SysExMultiMsgTimer::cancelled) << "the sender stops with the operation";

    // The message in flight times out later: nothing more is said.
    clock.advance (SysExTransaction::defaultTimeoutMs + 1);

    // Twenty more rounds give a second notice the chance to appear, so the count of one below also
    // covers the late time-out.
    for (int i = 0; i < 20; ++i)
        tickLikeTheProgram();

    const auto posted = notices.takeAll();
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0], (Notice { Notice::Icon::warning, "KR5-Edit",
                                    "Connection lost:\n\nThe preset was not written: the link to the KR5 dropped while "
                                    "Paste Preset was sending it." }));
    // The header did reach the device, yet the stored preset must still be the old one, since the
    // rest of the stream did not follow.
    EXPECT_EQ (device.getPreset (targetPreset), storedPreset);

    // Once the cable is back, the same paste stores the preset.
    device.clearFaults();
    device.replug();
    engine.scanPorts();
    // The ports are opened by name if the engine has not connected again by itself, and the wait
    // repeats this until one of the two succeeds.
    ASSERT_TRUE (tickUntil ([&] { return engine.isConnected() || engine.openPortsByName ("KR5", "KR5", false); }));

    paste();
    // The clock moves by 20 in every round, so the retry cannot hang on a lost reply. The sender
    // has to reach done from its earlier cancelled state.
    ASSERT_TRUE (tickUntil ([&]
    {
        tickLikeTheProgram();
        clock.advance (20);
        return ! ops.pastePreset.isRunning() && devices.getRunningOperations().isEmpty();
    }));
    EXPECT_EQ (ops.pastePreset.getState(), QelStateMachine::complete);
    EXPECT_EQ (sender.getState(), SysExMultiMsgTimer::done);
    EXPECT_EQ (device.getPreset (targetPreset), device.getPreset (sourcePreset));
    EXPECT_TRUE (notices.takeAll().empty());
}

TEST_F (StepExecutorTest, DeviceNameIsAskedOnlyWhenTheFirmwareAnswersIt)
{
    identify();
    // With nameQuery at its default the operation still runs to its end, but it sends nothing.
    // Turning it on makes the same operation ask the device.
    ASSERT_TRUE (run (ops.queryDeviceName));
    EXPECT_EQ (numReceived(), 0);

    devices.nameQuery = true;
    ASSERT_TRUE (run (ops.queryDeviceName));
    EXPECT_EQ (devices.getIdentity().getDeviceName(), SimulatedParameters::deviceName);
}

//==============================================================================
TEST_F (StepExecutorTest, AJobStepAdvancesOnTheTickItsWorkerIsSeenEnded)
{
    identify();
    devices.startOperation (&ops.initialization);
    // Two ticks bring the operation to its job step with the worker started, which the assertion
    // below confirms.
    tick();
    tick();
    ASSERT_NE (devices.getWorkers().getJobThread(), nullptr);

    auto* worker = devices.getWorkers().getJobThread();

    // The test sleeps here instead of ticking, so the worker can end while the engine has not yet
    // noticed. Ticking in this loop would hide the moment the test is about.
    for (int i = 0; i < 3000 && worker->isThreadRunning(); ++i)
        juce::Thread::sleep (1);

    // The index is read before the tick. That single tick must collect the worker, lift the hold
    // and move on by one step, and the old worker pointer is not used after it.
    const auto index = ops.initialization.getStepIndex();
    tick();
    EXPECT_EQ (devices.getWorkers().getJobThread(), nullptr);
    EXPECT_EQ (ops.initialization.getStepIndex(), index + 1);
    EXPECT_FALSE (ops.initialization.hold);

    ASSERT_TRUE (tickUntil ([&] { return ! ops.initialization.isRunning(); }));
    EXPECT_EQ (ops.initialization.getState(), QelStateMachine::complete);
}

TEST_F (StepExecutorTest, InitializationReadsTheScratchpadCabinetsAndTheEffectsPool)
{
    const auto cabNumber = [] (int slot) { return SimulatedMemory::cabNumber (SimulatedMemory::scratchpad, slot); };
    const auto makeCab = [] (const char* name, juce::uint8 tag, int wordCount)
    {
        std::vector<juce::uint32> image ((size_t) wordCount);
        auto* bytes = reinterpret_cast<juce::uint8*> (image.data());
        // A cab image begins with 31 bytes of name, padded with spaces, and byte 31 holds the tag
        // for its format. Copying strlen bytes leaves out the terminator, so "Room Mic" is
        // followed by 23 spaces. The name must not be longer than 31 characters.
        std::memset (bytes, ' ', 31);
        std::memcpy (bytes, name, std::strlen (name));
        bytes[31] = tag;
        return image;
    };

    device.changeMemory ([&] (SimulatedMemory& memory)
    {
        // One standard and one high resolution cab are stored, in slots 3 and 15. They show up
        // below as format 0 and format 1, and slot 15 also proves that the last slot is read.
        memory.storeCab (cabNumber (3), makeCab ("Room Mic", SimulatedMemory::standardTag, SimulatedMemory::standardCabWords));
        memory.storeCab (cabNumber (15), makeCab ("Plenex Hall", SimulatedMemory::highResTag, SimulatedMemory::highResCabWords));
    });

    identify();
    // Block 41 is marked available by hand as a trace. Rebuilding the effects pool has to remove
    // the mark, which the end of the test checks.
    devices.getRecords().setBlockAvailable (41, true);
    // An event left over from identification is sent out before the recorder exists, so the codes
    // it collects belong to this run.
    devices.getEvents().dispatchPendingEvent();
    DeviceEventRecorder events (devices);
    ASSERT_TRUE (run (ops.initialization));
    devices.getEvents().dispatchPendingEvent();
    EXPECT_EQ (ops.initialization.getState(), QelStateMachine::complete);
    EXPECT_EQ (events.codes, (std::vector<int> { DeviceEvent::initializationStarted, DeviceEvent::initializationEnded }));

    const auto& cabs = devices.getCabinets().getScratchCabinets();
    ASSERT_EQ (cabs.size(), 16);
    EXPECT_EQ (cabs[3], (std::pair<juce::String, int> { "Room Mic", 0 }));
    EXPECT_EQ (cabs[15], (std::pair<juce::String, int> { "Plenex Hall", 1 }));
    EXPECT_EQ (cabs[0], (std::pair<juce::String, int> { "EMPTY", 0 })) << "an empty slot is a standard one";

    std::vector<juce::uint32> asked;

    // Picks out the cab name requests and keeps the cab number each one asked for. Sixteen of
    // them, from slot 0 to slot 15, show that the scratchpad is read in full, empty slots
    // included.
    for (const auto& message : receivedParamMessages())
        if (message.kind == paramKindCabName)
            asked.push_back (message.value);

    ASSERT_EQ (asked.size(), 16u);
    EXPECT_EQ (asked.front(), (juce::uint32) cabNumber (0));
    EXPECT_EQ (asked.back(), (juce::uint32) cabNumber (15));

    EXPECT_FALSE (devices.getRecords().isBlockAvailable (41)) << "the effects pool was rebuilt";
    EXPECT_TRUE (devices.getRecords().isBlockAvailable (37));
}

TEST_F (StepExecutorTest, RefreshingTheCabinetNamesFillsTheUserListAndTheScratchpad)
{
    device.changeMemory ([] (SimulatedMemory& memory)
    {
        auto image = memory.getCab (SimulatedMemory::cabNumber (SimulatedMemory::factory1, 0));
        // The factory image keeps its tag, because the 31 bytes overwritten here end just before
        // it. The renamed copy therefore still reads as a standard cab, format 0.
        std::memset (image.data(), ' ', 31);
        std::memcpy (image.data(), "My Cab", 6);
        memory.storeCab (SimulatedMemory::cabNumber (SimulatedMemory::user, 5), image);
        memory.storeCab (SimulatedMemory::cabNumber (SimulatedMemory::scratchpad, 1), image);
    });

    identify();
    devices.startOperation (&ops.refreshCabinetNames);
    // The argument selects which banks are read. This value covers the user bank and the
    // scratchpad, so both copies stored above have to turn up.
    ops.refreshCabinetNames.packedArg = DeviceManagerThread::userAndScratchCabs;
    ASSERT_TRUE (tickUntil ([&] { return ! ops.refreshCabinetNames.isRunning(); }));
    EXPECT_EQ (ops.refreshCabinetNames.getState(), QelStateMachine::complete);

    const auto userCabs = effects.getParamDefinition (Ded3DeviceManager::cabinetBlockId, Ded3DeviceManager::userCabNamesList);
    ASSERT_EQ (userCabs->getNumValueNames(), SimulatedMemory::cabsPerBank);
    juce::String name;
    // Starting from -1 makes sure that the 0 found for slot 5 was written by getValue().
    int formatClass = -1;
    EXPECT_TRUE (userCabs->getValueName (5, name));
    EXPECT_EQ (name, "My Cab");
    EXPECT_TRUE (userCabs->getValue (5, formatClass));
    EXPECT_EQ (formatClass, 0);
    EXPECT_TRUE (userCabs->getValue (6, formatClass));
    EXPECT_EQ (formatClass, 0) << "an empty slot";
    EXPECT_TRUE (userCabs->hasChanged());

    ASSERT_EQ (devices.getCabinets().getScratchCabinets().size(), 16);
    EXPECT_EQ (devices.getCabinets().getScratchCabinets()[1].first, "My Cab");
}

TEST_F (StepExecutorTest, ACabinetSlotThatDoesNotAnswerFailsTheOperationAndLeavesTheScratchListAlone)
{
    identify();
    ASSERT_TRUE (run (ops.initialization));
    ASSERT_EQ (devices.getCabinets().getScratchCabinets().size(), 16);
    // This is a copy, not a reference, so later changes to the list would show up in the
    // comparison.
    const auto before = devices.getCabinets().getScratchCabinets();

    // Slot 2 is changed after the first read. If the failing run handed on its results, the list
    // would now differ from the copy.
    device.changeMemory ([] (SimulatedMemory& memory)
    {
        memory.storeCab (SimulatedMemory::cabNumber (SimulatedMemory::scratchpad, 2),
                         memory.getCab (SimulatedMemory::cabNumber (SimulatedMemory::factory1, 0)));
    });

    // Clearing the log makes the waits below count from zero. The three lost replies then hit the
    // three attempts at the first slot.
    device.clearRequestLog();
    device.dropNextReplies (3);
    devices.getEvents().dispatchPendingEvent();
    DeviceEventRecorder events (devices);
    devices.startOperation (&ops.initialization);

    // Each unanswered attempt times out once the clock passes its time-out; the clock moves only
    // then, so that no answered request can time out before its reply is read.
    for (int attempt = 1; attempt <= 3; ++attempt)
    {
        ASSERT_TRUE (waitForRequests (attempt));
        clock.advance (SysExTransaction::defaultTimeoutMs + 1);
    }

    ASSERT_TRUE (tickUntil ([&] { return devices.getRunningOperations().isEmpty(); }));
    devices.getEvents().dispatchPendingEvent();

    EXPECT_EQ (ops.initialization.getState(), QelStateMachine::failed) << "a slot went unanswered";
    EXPECT_EQ (events.codes, (std::vector<int> { DeviceEvent::initializationStarted, DeviceEvent::operationFailed }));
    EXPECT_EQ (devices.getCabinets().getScratchCabinets(), before) << "nothing is collected from a failed job";
    // The first slot takes three requests and the other fifteen take one each, which makes 18. The
    // job goes on to the remaining slots after the failed one and reports the failure at its end.
    EXPECT_EQ (receivedKinds().size(), 18u) << "the first slot was asked three times";
}

//==============================================================================
TEST_F (StepExecutorTest, ALinkDropEndsTheOperationOnlyAfterTheRequestTimedOutAndWasProcessed)
{
    // The reply is dropped so that a request is still open when the cable is pulled. Ending the
    // operation at that point would leave the engine with an answer or a time-out that no step is
    // waiting for.
    identify();
    device.dropRepliesToFunction (Fn::parameter);
    devices.startOperation (&ops.changePreset);
    ASSERT_TRUE (waitForRequests (1));

    device.unplug();
    engine.scanPorts();
    clock.advance (1001);
    ASSERT_TRUE (tickUntil ([&] { return ! engine.isConnected(); }));

    // The clock stands still during these rounds, so the request cannot time out. Being called as
    // inactive must not be enough to end the operation.
    for (int i = 0; i < 20; ++i)
        devices.runOperations (true);

    EXPECT_TRUE (ops.changePreset.isRunning()) << "the request is still in flight";

    clock.advance (SysExTransaction::defaultTimeoutMs + 1);
    ASSERT_TRUE (tickUntil ([&]
    {
        // The time-out has to be processed by a round that runs as inactive, and the operation
        // then ends as not connected instead of failed.
        devices.runOperations (true);
        return ! ops.changePreset.isRunning();
    }));
    EXPECT_EQ (ops.changePreset.getState(), QelStateMachine::notConnected);
    device.replug();
}

TEST_F (StepExecutorTest, AnOperationEndedWhileTheLinkWasDownNeverBlocksItsNextStart)
{
    identify();
    device.dropRepliesToFunction (Fn::version);
    // Identification has already sent version requests, so the test looks for an increase over the
    // count taken before the start.
    const auto versionRequests = [&]
    {
        const auto functions = receivedFunctions();
        return std::count (functions.begin(), functions.end(), Fn::version);
    };
    const auto versionRequestsBefore = versionRequests();
    ASSERT_EQ (devices.startOperation (&ops.queryDeviceVersion), Ded3DeviceManager::StartResult::started);
    // The step is current a tick before its request goes out: wait for the device to see it.
    ASSERT_TRUE (tickUntil ([&] { return versionRequests() > versionRequestsBefore; }));
    ASSERT_EQ (ops.queryDeviceVersion.getCurrentStep(), OperationStep::queryDeviceVersion);
    // A second start of a running operation is refused and a null operation is reported as such.
    // Neither may disturb the run already in progress.
    EXPECT_EQ (devices.startOperation (&ops.queryDeviceVersion), Ded3DeviceManager::StartResult::alreadyRunning);
    EXPECT_EQ (devices.startOperation (nullptr), Ded3DeviceManager::StartResult::noOperation);

    device.unplug();
    engine.scanPorts();
    clock.advance (1001);
    ASSERT_TRUE (tickUntil ([&] { return ! engine.isConnected(); }));
    // While the link is down the engine ticks with its inactive flag only.
    clock.advance (SysExTransaction::defaultTimeoutMs + 1);

    // The rounds are inactive ones and the sleep gives other threads real time to deliver the
    // time-out. The limit of 3000 keeps a failure from hanging the test.
    for (int i = 0; i < 3000 && ops.queryDeviceVersion.isRunning(); ++i)
    {
        devices.runOperations (true);
        juce::Thread::sleep (1);
    }

    EXPECT_EQ (ops.queryDeviceVersion.getState(), QelStateMachine::notConnected);
    EXPECT_TRUE (devices.getRunningOperations().isEmpty()) << "the ended run is taken off the list";
    // The ended run must also have let go of polling, since no further round may come before the
    // link returns.
    EXPECT_FALSE (settings.isPollingHeld());
    // This start comes with no round in between. It would be refused as already running if the
    // ended operation had not been cleared away, and the list then holds just the new run.
    EXPECT_EQ (devices.startIdentifyDevice(), Ded3DeviceManager::StartResult::started)
        << "the link returning starts identification before the engine ticks again";
    EXPECT_EQ (devices.getRunningOperations().size(), 1);

    // The version replies are allowed again before the cable goes back in, so the identification
    // started above can complete.
    device.clearFaults();
    device.replug();
    engine.scanPorts();
    ASSERT_TRUE (tickUntil ([&] { return engine.isConnected() || engine.openPortsByName ("KR5", "KR5", false); }));
    ASSERT_TRUE (tickUntil ([&] { return devices.getRunningOperations().isEmpty(); }));
    EXPECT_EQ (ops.queryDeviceVersion.getState(), QelStateMachine::complete);
    EXPECT_TRUE (devices.getIdentity().isFirmwareValid());
}

TEST_F (StepExecutorTest, AJobWorkerStillWaitingWhenTheLinkDropsIsRetiredNotKilled)
{
    identify();
    // With its reply dropped, the worker stays blocked on its first request and is still running
    // when the link goes down.
    device.dropRepliesToFunction (Fn::parameter);
    devices.startOperation (&ops.initialization);
    ASSERT_TRUE (waitForRequests (1));
    auto* worker = devices.getWorkers().getJobThread();
    ASSERT_NE (worker, nullptr);

    device.unplug();
    engine.scanPorts();
    clock.advance (1001);
    ASSERT_TRUE (tickUntil ([&] { return ! engine.isConnected(); }));

    // The worker's request can only end with its time-out, which the manual clock holds back.
    devices.runOperations (true);
    // One inactive round ends the operation and moves the worker from the job slot to the retired
    // list. Unlike the request step tested above, a job step does not keep its operation running
    // until the time-out.
    EXPECT_EQ (devices.getWorkers().getJobThread(), nullptr);
    EXPECT_EQ (devices.getWorkers().getNumRetiredThreads(), 1);
    EXPECT_TRUE (worker->isThreadRunning());
    EXPECT_EQ (ops.initialization.getState(), QelStateMachine::notConnected);

    clock.advance (SysExTransaction::defaultTimeoutMs + 1);
    // The 2000 ms are real time, while the time-out itself comes from the manual clock moved just
    // before. The worker is not touched after this line, because the next round takes it off the
    // retired list.
    EXPECT_TRUE (worker->waitForThreadToExit (2000)) << "it ends with its request's time-out";
    devices.runOperations (true);
    EXPECT_EQ (devices.getWorkers().getNumRetiredThreads(), 0);
    device.replug();
}

//==============================================================================
TEST_F (StepExecutorTest, AJobWithoutBodyFailsItsOperationAndHandsOnNothing)
{
    identify();
    devices.getEvents().dispatchPendingEvent();
    // The value 5 is a trace: a job that handed on an empty result would overwrite it.
    devices.getClipboards().getSwitchClipboard().perPresetOverride = 5;
    DeviceEventRecorder recorder (devices);

    // Job 33 (the effect XML export) has no body.
    for (auto* operation : { &ops.exportEffectXml })
    {
        SCOPED_TRACE (operation->getName());
        recorder.codes.clear();
        ASSERT_TRUE (run (*operation));
        devices.getEvents().dispatchPendingEvent();

        // The start event is expected if the operation has one, since code 0 stands for none. The
        // failure event must follow it as the last one.
        std::vector<int> expected;

        if (operation->getStartEvent() != 0)
            expected.push_back (operation->getStartEvent());

        expected.push_back (DeviceEvent::operationFailed);
        EXPECT_EQ (operation->getState(), QelStateMachine::failed);
        EXPECT_EQ (recorder.codes, expected);
        EXPECT_EQ (devices.getClipboards().getSwitchClipboard().perPresetOverride, 5) << "the clipboard keeps what it held";
        EXPECT_EQ (numReceived(), 0) << "a job without a body sends nothing";
    }
}
