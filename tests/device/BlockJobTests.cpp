/*
 * Runs the block operations and worker jobs against the simulated KR5 and checks two things
 * afterwards: the requests it received, in order, and what it then holds. A test first shapes the
 * device (grid cells, modifiers, definitions, faults), then runs an operation through the device
 * manager or a job on a worker of its own. The worker route is used where a test needs the entry a
 * failed job still holds, which the clipboards do not show. Request numbers given for time-outs
 * count from the start of the log, so a test that has already sent requests clears the log first.
 */
#include "BlockJobFixture.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "support/TestFolder.h"

#include <atomic>
#include <thread>

namespace
{
constexpr int amp = 58, ampType = 10;

/** One parameter request as the tests compare them: kind, a, b and value. */
using Request = std::array<juce::int64, 4>;

// Keeps four fields of each message, so that whole sequences compare with == and a mismatch in
// order shows up as well as one in content. Length and data are left out of the comparison.
std::vector<Request> requestsOf (const std::vector<ParamMessage>& messages)
{
    std::vector<Request> requests;

    for (const auto& message : messages)
        requests.push_back ({ message.kind, message.a, message.b, (juce::int64) message.value });

    return requests;
}

/** The jobs that write a value into a block in all eight scenes. */
struct AllScenesCase
{
    const char* name;
    // A pointer to a member, applied to the fixture's ops when the case runs, because the table is
    // built before a fixture exists.
    PresetStateMachine DeviceOperations::*operation;
    int kind, value;
    // Reads the value back from the device; called with the block id first and the scene second.
    int (SimulatedParameters::*read) (int, int) const;
};

// Both values differ from 0, which is what a scene that was not written reads, so a skipped scene
// cannot pass for a written one.
const AllScenesCase allScenesCases[] {
    { "channel", &DeviceOperations::setChannelInAllScenes, paramKindSetBlockChannel, 2, &SimulatedParameters::getBlockChannel },
    { "bypass", &DeviceOperations::bypassInAllScenes, paramKindBypass, 1, &SimulatedParameters::getBlockBypassed },
};

/** A block library whose reads record the worker's status text as each file is taken. */
class RecordingLibrary final : public BlockLibraryManager
{
public:
    // Takes the status before handing on to the base class, so an entry shows what the previous
    // file left behind, not the result of the file about to be read.
    bool loadNextLibraryFile (juce::String& fileName, juce::String& statusText) override
    {
        juce::String status;

        if (worker != nullptr)
            worker->getStatusText (status);

        statuses.add (status);
        return BlockLibraryManager::loadNextLibraryFile (fileName, statusText);
    }

    // Not owned. It is set before the job starts, because the worker's own thread reads it here;
    // while null, empty texts are recorded.
    DeviceManagerThread* worker = nullptr;
    // Filled on the worker's thread, so read it only after the job has ended.
    juce::StringArray statuses;
};
} // namespace

//==============================================================================
TEST_F (BlockJobTest, AValueSetInAllScenesVisitsEverySceneAndReturnsToTheCurrentOne)
{
    place (20, amp);

    for (const auto& c : allScenesCases)
    {
        SCOPED_TRACE (c.name);
        // Starts in scene 5, not 7: the loop ends in scene 7, so only a real return can leave the
        // device in 5.
        ASSERT_TRUE (device.frontPanelChangeScene (5));
        device.clearRequestLog();

        // The block id sits in the low half and the value in the high half: channel 2 for block 58
        // is 58 + 2 * 65536 = 131130.
        EXPECT_TRUE (runOperation (ops.*c.operation, packed (amp, c.value)));

        std::vector<Request> expected { { paramKindCurrentScene, 0, 0, 0 } };

        for (int scene = 0; scene < 8; ++scene)
        {
            // The change has to come before the write, as the write names only the block and lands
            // in the scene that is current. With the query in front and the return behind, that
            // makes 1 + 8 * 2 + 1 = 18 requests.
            expected.push_back ({ paramKindChangeScene, 0, 1, scene });
            expected.push_back ({ c.kind, amp, 0, c.value });
        }

        expected.push_back ({ paramKindChangeScene, 0, 1, 5 });
        auto sent = requestsOf (receivedParamMessages());
        // An assertion that ends the test, since sent[0] is written to next.
        ASSERT_FALSE (sent.empty());
        sent[0][3] = 0; // the current-scene query carries whatever value the last request had
        EXPECT_EQ (sent, expected);

        for (int scene = 0; scene < 8; ++scene)
            EXPECT_EQ (device.readParameters ([&] (auto& p) { return (p.*c.read) (amp, scene); }), c.value) << scene;

        EXPECT_EQ (device.readParameters ([] (auto& p) { return p.getCurrentScene(); }), 5);
    }
}

TEST_F (BlockJobTest, AFailingSceneChangeStopsEverySceneAfterItAndTheReturn)
{
    place (20, amp);
    // Set once before the loop; the refusal holds for both cases.
    device.changeParameters ([] (SimulatedParameters& p) { p.refuseRequest (paramKindChangeScene, 3); });

    for (const auto& c : allScenesCases)
    {
        SCOPED_TRACE (c.name);
        // Scene 6 is neither the scene the run gets stuck in (2) nor the refused one (3), so a
        // return after the failure would be noticed.
        ASSERT_TRUE (device.frontPanelChangeScene (6));
        device.clearRequestLog();
        // A recorder for each case, so that the failure event of the first cannot satisfy the
        // second.
        DeviceEventRecorder events (devices);

        EXPECT_FALSE (runOperation (ops.*c.operation, packed (amp, c.value)));
        EXPECT_EQ ((ops.*c.operation).getState(), QelStateMachine::failed);
        EXPECT_TRUE (failureReported (events));

        const auto sent = requestsOf (receivedParamMessages());
        ASSERT_FALSE (sent.empty());
        EXPECT_EQ (sent.back(), (Request { paramKindChangeScene, 0, 1, 3 })) << "nothing after the failed change";
        // Scenes 0, 1 and 2 were changed to and written; the change to 3 was refused before its
        // write.
        EXPECT_EQ (requestsOf (requestsOfKind (c.kind)).size(), 3u);

        for (int scene = 0; scene < 8; ++scene)
            EXPECT_EQ (device.readParameters ([&] (auto& p) { return (p.*c.read) (amp, scene); }), scene < 3 ? c.value : 0) << scene;

        EXPECT_EQ (device.readParameters ([] (auto& p) { return p.getCurrentScene(); }), 2) << "left in the last scene reached";
    }
}

TEST_F (BlockJobTest, BypassingAllBlocksReadsTheStatusOnceAndSkipsIdsOutsideTheRange)
{
    device.changeMemory ([] (SimulatedMemory& m)
                         {
                             // The grid is emptied first, so that the three cells set here are the
                             // only source of bypass requests. Id 1025 is the one outside the
                             // range.
                             auto& grid = m.getEditBuffer().grid;
                             grid.fill ({});
                             grid[0] = { 37, 0 };
                             grid[6] = { 46, 1 };
                             grid[12] = { 1025, 1 };
                         });

    EXPECT_TRUE (runOperation (ops.bypassAllBlocks, packed (1, 0)));
    EXPECT_EQ (requestsOf (receivedParamMessages()),
               (std::vector<Request> { { paramKindPresetStatus, 0, 0, 0 }, { paramKindBypass, 37, 0, 1 }, { paramKindBypass, 46, 0, 1 } }));
    EXPECT_EQ (device.readParameters ([] (auto& p) { return p.getBlockBypassed (37); }), 1);
    EXPECT_EQ (device.readParameters ([] (auto& p) { return p.getBlockBypassed (46); }), 1);
    EXPECT_EQ (device.readParameters ([] (auto& p) { return p.getBlockBypassed (1025); }), 0);
}

TEST_F (BlockJobTest, BypassingAllBlocksStopsAtTheFirstRequestThatFails)
{
    device.changeMemory ([] (SimulatedMemory& m)
                         {
                             auto& grid = m.getEditBuffer().grid;
                             grid.fill ({});
                             grid[0] = { 37, 0 };
                             grid[6] = { 46, 1 };
                             grid[12] = { 50, 1 };
                         });
    // Request 1 is the preset status, 2 the bypass of block 37 and 3 that of block 46, hence the 3
    // passed below. A single time-out is enough: the bypass is not sent again.
    device.dropRepliesToParameter (paramKindBypass, 46, 0, 1);

    EXPECT_FALSE (runOperationTimingOut (ops.bypassAllBlocks, packed (1, 0), 3, 1));
    EXPECT_EQ (requestsOf (requestsOfKind (paramKindBypass)), (std::vector<Request> { { paramKindBypass, 37, 0, 1 }, { paramKindBypass, 46, 0, 1 } }));
    // Block 50 comes after the failing one in the grid and is not reached.
    EXPECT_EQ (device.readParameters ([] (auto& p) { return p.getBlockBypassed (50); }), 0);
}

//==============================================================================
TEST_F (BlockJobTest, ReadingAnEmptyLibraryFolderLeavesNoEntriesNoLinksAndCountsFromOne)
{
    TestFolder folder;
    ASSERT_TRUE (folder["blocks"].createDirectory());
    settings.set (Setting::blocksFolder, folder["blocks"]);
    KR5BlockLibraryManager library;
    library.setConfiguration (&settings);
    // Two entries and a link give the load something to remove, and move the numbering on, so that
    // the 1 expected at the end shows it was restarted.
    library.insertEntry (std::make_unique<BlockLibraryEntry>(), false, false);
    library.insertEntry (std::make_unique<BlockLibraryEntry>(), false, false);
    library.setLinkedEntry (amp, -1, 2);

    // The operation fails before touching anything: the library is not yet known to the device
    // manager, and its two entries stay.
    EXPECT_FALSE (runOperation (ops.libraryLoad)) << "without a library";
    EXPECT_EQ (library.getNumEntries(), 2);

    devices.setBlockLibraryManager (&library);
    EXPECT_TRUE (runOperation (ops.libraryLoad));
    EXPECT_EQ (library.getNumEntries(), 0);
    EXPECT_EQ (library.findLinkedEntry (amp, -1), -1);
    EXPECT_EQ (library.insertEntry (std::make_unique<BlockLibraryEntry>(), false, false), 1);
    // Loading works on the folder alone and sends the device nothing.
    EXPECT_EQ (numReceived(), 0);
}

TEST_F (BlockJobTest, TheLibraryStatusTurnsItsSpinnerWithEachFileAndTellsOfFilesNotRead)
{
    TestFolder folder;
    ASSERT_TRUE (folder["blocks"].createDirectory());

    for (auto name : { "a.blk", "b.blk", "c.blk", "d.blk", "e.blk" })
        ASSERT_TRUE (folder["blocks"].getChildFile (name).replaceWithText ("block"));

    settings.set (Setting::blocksFolder, folder["blocks"]);
    // Declared before the worker, so it is destroyed after it and outlives the thread that calls
    // into it.
    RecordingLibrary library;
    library.setConfiguration (&settings);
    devices.setBlockLibraryManager (&library);

    auto worker = makeWorker();
    library.worker = worker.get();
    EXPECT_TRUE (runJob (*worker, jobReadBlockLibrary, 0)) << "files that cannot be read do not stop the scan";

    // Each read sees the status set after the file before it.
    ASSERT_EQ (library.statuses.size(), 6);
    // Recorded at the first call, before a file has been read. Five files give six texts because
    // one more call follows the last file.
    EXPECT_EQ (library.statuses[0], "Initializing...");
    // The spinner has four marks, so the fifth file shows the first one again.
    const char* spinner[] { "|", "/", "-", "\\", "|" };

    for (int i = 1; i < 6; ++i)
    {
        EXPECT_TRUE (library.statuses[i].startsWith (juce::String ("Reading Library: ") + spinner[i - 1] + "  ")) << library.statuses[i];
        // Only the end of the text is compared, so the test does not depend on the order in which
        // the folder lists its files.
        EXPECT_TRUE (library.statuses[i].endsWith (".blk: Not a valid block file (bad checksum)")) << library.statuses[i];
    }

    EXPECT_EQ (library.getNumEntries(), 0);
}

//==============================================================================
TEST_F (BlockJobTest, CopyingAShuntHoldsAnEntryButReadsNothingAndLeavesTheClipboard)
{
    ASSERT_TRUE (runOperation (ops.blockCopy, block (42)));
    // A copy of the entry, not a reference, so that it keeps the old content if the clipboard
    // changes.
    const auto before = devices.getClipboards().getBlockClipboard();
    ASSERT_EQ (before.getEffectId(), 42);
    device.clearRequestLog();

    DeviceEventRecorder events (devices);
    EXPECT_FALSE (runOperation (ops.blockCopy, block (1030)));
    EXPECT_TRUE (failureReported (events));
    EXPECT_EQ (numReceived(), 0);
    EXPECT_EQ (devices.getClipboards().getBlockClipboard().getEffectId(), 42);
    EXPECT_EQ (firstDataOf (devices.getClipboards().getBlockClipboard()), firstDataOf (before));

    auto worker = makeWorker();
    EXPECT_FALSE (runJob (*worker, jobCopyBlocks, 1030));
    // Created with type -1, so that the 0 expected below can only come from the job's entry.
    BlockLibraryEntry held (-1);
    worker->getJobData().getFirstBlockEntry (held);
    EXPECT_EQ (held.getEffectType(), 0) << "an empty entry is held";
    EXPECT_EQ (held.getNumDataBlocks(), 0);
    EXPECT_EQ (numReceived(), 0);
}

TEST_F (BlockJobTest, ABlockWhoseRecordReportsNoParametersHasItsDataReadAndNoModifierAskedFor)
{
    place (20, amp);
    // Parameter 21 could carry a modifier and has one, so the missing query below is due to the
    // shortened record alone.
    defineParameter (amp, 21, true);
    attachModifier (amp, 21);
    device.changeParameters ([] (SimulatedParameters& p) { p.setBlockRecordLength (40); });

    ASSERT_TRUE (runOperation (ops.blockCopy, block (amp)));
    const auto& copied = devices.getClipboards().getBlockClipboard();
    EXPECT_EQ (copied.getEffectId(), amp);
    EXPECT_EQ (copied.getEffectType(), ampType);
    ASSERT_EQ (copied.getNumDataBlocks(), 1);
    EXPECT_EQ (valuesIn (firstDataOf (copied)), deviceValues (amp));
    EXPECT_EQ (copied.getNumRecords(), 0);
    EXPECT_TRUE (requestsOfKind (paramKindModifierId).empty());
}

TEST_F (BlockJobTest, AModifierOfAParameterThatCanCarryOneBecomesAKeyedRecordOfItsData)
{
    place (20, amp);
    defineParameter (amp, 12, true);
    defineParameter (amp, 13, false);
    const auto modifier = attachModifier (amp, 12);
    // Parameter 13 has a modifier too, but its definition does not allow one, so it must be
    // neither asked about nor copied.
    attachModifier (amp, 13);

    ASSERT_TRUE (runOperation (ops.blockCopy, block (amp)));
    const auto& copied = devices.getClipboards().getBlockClipboard();
    EXPECT_EQ (valuesIn (firstDataOf (copied)), deviceValues (amp));
    ASSERT_EQ (copied.getNumRecords(), 1);
    EXPECT_EQ (copied.getRecord (0)->key, 12);
    // A modifier is read like a block, by its own id; the record stores that stream under the
    // parameter's number.
    EXPECT_EQ (valuesIn (copied.getRecord (0)->data), deviceValues (modifier));
    EXPECT_EQ (valuesIn (copied.getRecord (0)->data)[SimulatedParameters::modifierTargetIndex], amp);

    const auto asked = requestsOfKind (paramKindModifierId);
    ASSERT_EQ (asked.size(), 1u) << "only the parameter that can carry a modifier is asked";
    EXPECT_EQ (asked[0].b, 12);
}

TEST_F (BlockJobTest, ACopyThatCouldNotReadItsBlockLeavesTheClipboardAsItWas)
{
    place (20, amp);
    ASSERT_TRUE (runOperation (ops.blockCopy, block (42)));
    const auto before = firstDataOf (devices.getClipboards().getBlockClipboard());

    const struct
    {
        const char* name;
        std::function<void()> fault;
        // For the data case, request 1 is the block record and requests 2 to 4 are the three
        // attempts at the data.
        int firstDropped, timeOuts;
        bool keepsData;
    } cases[] {
        { "record", [this] { device.changeParameters ([] (SimulatedParameters& p) { p.failBlockRecord (amp); }); }, 0, 0, false },
        { "data three times", [this] { device.dropRepliesToFunction (SysExFunction::blockDataRequest, 3); }, 2, 3, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Set again before the worker's run below, because the three dropped replies are used up
        // by the first run.
        c.fault();
        device.clearRequestLog();
        DeviceEventRecorder events (devices);
        EXPECT_FALSE (runOperationTimingOut (ops.blockCopy, block (amp), c.firstDropped, c.timeOuts));
        EXPECT_TRUE (failureReported (events));
        EXPECT_EQ (devices.getClipboards().getBlockClipboard().getEffectId(), 42);
        EXPECT_EQ (firstDataOf (devices.getClipboards().getBlockClipboard()), before);

        // What the worker held: the type and the id, no data.
        c.fault();
        device.clearRequestLog();
        auto worker = makeWorker();
        EXPECT_FALSE (runJob (*worker, jobCopyBlocks, amp, c.firstDropped, c.timeOuts));
        BlockLibraryEntry held;
        worker->getJobData().getFirstBlockEntry (held);
        EXPECT_EQ (held.getEffectType(), ampType);
        EXPECT_EQ (held.getEffectId(), amp);
        EXPECT_EQ (held.getNumDataBlocks(), 0);
        // Leaves the next case with its own fault only.
        device.clearFaults();
    }
}

TEST_F (BlockJobTest, CopyingAllBlocksTakesTheGridInCellOrderThenTheFixedBlocks)
{
    place (20, amp);
    // Cell 8 comes before cell 20, yet block 1030 must appear neither in the copied ids nor in the
    // record requests.
    place (8, 1030);

    ASSERT_TRUE (runOperation (ops.libraryCopyAllBlocks, block (0)));

    juce::OwnedArray<BlockLibraryEntry> entries;
    devices.getClipboards().copyBlockLibraryEntries (entries);
    std::vector<int> ids;

    for (auto* entry : entries)
    {
        ids.push_back (entry->getEffectId());
        ASSERT_EQ (entry->getNumDataBlocks(), 1) << entry->getEffectId();
        EXPECT_EQ (valuesIn (firstDataOf (*entry)), deviceValues (entry->getEffectId())) << entry->getEffectId();
    }

    EXPECT_EQ (ids, (std::vector<int> { 3, 10, 42, amp, 2, 201 }));

    std::vector<int> records;

    for (const auto& request : requestsOfKind (paramKindBlockRecord))
        records.push_back (request.a);

    EXPECT_EQ (records, ids) << "199 is not copied";
}

TEST_F (BlockJobTest, AModifierWhoseDataCannotBeReadFailsTheCopy)
{
    place (20, amp);
    defineParameter (amp, 12, true);
    attachModifier (amp, 12);

    // Replies wait for the clock, so that the fault is set while the modifier query is answered.
    device.setReplyLatencyMs (1000);
    auto worker = makeWorker();
    // Started directly rather than through runJob, because the test has to step in between the
    // requests.
    ASSERT_TRUE (worker->startJob (jobCopyBlocks, amp));

    for (int request = 1; request <= 3; ++request)
    {
        ASSERT_TRUE (waitForRequests (request));
        ASSERT_TRUE (device.waitUntilIdle());

        // Request 1 is the record, 2 the block's data and 3 the modifier query. Set any earlier,
        // the fault would also hit request 2 and the block's own data would be missing.
        if (request == 3)
        {
            ASSERT_EQ (receivedKinds().back(), paramKindModifierId);
            device.dropRepliesToFunction (SysExFunction::blockDataRequest, 3);
        }

        // Releases the reply being held, which lets the job send its next request.
        clock.advance (1000);
    }

    // Requests 4, 5 and 6 are the three attempts at the modifier's data.
    for (int attempt = 0; attempt < 3; ++attempt)
        timeOutRequest (4 + attempt);

    ASSERT_TRUE (worker->waitForThreadToExit (60000));
    EXPECT_FALSE (worker->getJobResult());

    BlockLibraryEntry held;
    worker->getJobData().getFirstBlockEntry (held);
    ASSERT_EQ (held.getNumDataBlocks(), 1) << "the block's own data arrived";
    EXPECT_EQ (valuesIn (firstDataOf (held)), deviceValues (amp));
    EXPECT_EQ (held.getNumRecords(), 0);
}

TEST_F (BlockJobTest, ASceneNameIsWrittenWhateverTheDeviceAnswers)
{
    auto worker = makeWorker();
    std::atomic<int> written { 0 };

    // The request runs on a thread of its own, as a job's requests do.
    std::thread job ([&]
                     {
                         // Each success adds its own bit, so 3 means both calls returned true, and
                         // 1 or 2 would tell which one did.
                         written = (worker->getPresetSceneJobs().writeSceneName (4, "Chorus") ? 1 : 0)
                                   + (worker->getPresetSceneJobs().writeSceneName (9, "Nowhere") ? 2 : 0);
                     });
    // The join comes before the result and the device are looked at, so both writes have finished.
    job.join();

    EXPECT_EQ (written, 3) << "both completed, the second with a refusal";
    // The name travels in a field of 32 bytes, so trailing blanks are trimmed before comparing.
    EXPECT_EQ (device.readParameters ([] (auto& p) { return p.getSceneName (4); }).trimEnd(), "Chorus");
    const auto sent = requestsOfKind (paramKindIndexedName);
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[0].b, 4);
    EXPECT_EQ (sent[0].length, 32);
}
