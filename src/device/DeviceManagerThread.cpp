/*
 * Runs one job at a time on a worker thread: startJob() stores a code and an argument, and run()
 * passes them to performJob(), which picks the job object that does the work. The polling job
 * loops instead, reading the preset status and the block records into fresh copies and publishing
 * them under pollLock for other threads to copy. Exchanges with the device go through the
 * WorkerRequests object, with one request and one reply record shared by the jobs. A generation
 * counter rejects a status that a later change has overtaken, and stamps tell readers whether
 * something was published since their last copy.
 */
#include "DeviceManagerThread.h"

#include "Ded3DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "effects/EffectManager.h"
#include "platform/MillisecondClock.h"
#include "protocol/MidiProcessing.h"
#include "protocol/SysExTransaction.h"
#include "settings/Ded3GlobalConfiguration.h"

#include <cstring>

namespace
{
// This includes the closing zero, so a value text has at most 31 characters.
constexpr int valueTextLength = 32;
// The joint request in readGrid() counts as the first attempt, which leaves one retry there.
constexpr int blockRecordAttempts = 2;

// How long the polling loop sleeps while both of its halves are off, before it looks again.
constexpr juce::uint32 idlePollCheckMs = 250;

/** A stamp that no publication of any polling thread had before; never 0. */
juce::uint64 newPublicationStamp()
{
    // The counter is shared by all polling threads, so a stamp kept from one thread cannot match a
    // publication of the next. It is raised before it is returned, so the first stamp is 1 and a
    // reader may start from 0 to mean that it has copied nothing yet.
    static std::atomic<juce::uint64> lastStamp { 0 };
    return ++lastStamp;
}
} // namespace

DeviceManagerThread::DeviceManagerThread (MidiProcessing* midiToUse, Ded3DeviceManager* owner,
                                          const DeviceVersionInfo& identityToUse, const juce::String& name)
    : WakeableThread (name.isNotEmpty() ? name : juce::String ("DeviceManagerThread")),
      midi (midiToUse),
      deviceManager (owner),
      identity (identityToUse),
      settings (owner != nullptr ? owner->getSettings() : nullptr),
      blockLibrary (owner != nullptr ? owner->getBlockLibraryManager() : nullptr),
      publishedStatusStamp (newPublicationStamp()),
      publishedRecordsStamp (newPublicationStamp())
{
    codec.setModel (identity.model);
    requests = std::make_unique<WorkerRequests> (*this, midi, codec, request, reply);
    // The job data is created before the block, preset and switch jobs, because their constructors
    // receive a reference to it.
    jobData = std::make_unique<WorkerJobData> (*this);
    definitionJobs = std::make_unique<DefinitionJobs> (*this);
    blockJobs = std::make_unique<BlockJobs> (*this, *jobData);
    presetSceneJobs = std::make_unique<PresetSceneJobs> (*this, *jobData);
    switchJobs = std::make_unique<SwitchJobs> (*this, *jobData);
}

// A timeout of -1 waits for as long as the thread needs, since the members it works with are
// destroyed right after this body.
DeviceManagerThread::~DeviceManagerThread()
{
    // The owner stops the thread first; this only guards against an owner that forgot.
    stopThread (-1);
}

//==============================================================================
bool DeviceManagerThread::startJob (int code, int argument)
{
    // A running job is left alone: its code, argument and finished flag change only when a new job
    // can start.
    if (isThreadRunning())
        return false;

    // Everything the new thread reads is set before startThread(), and the finished flag is reset
    // here so that it does not still speak for the previous job.
    jobCode = code;
    jobArgument = argument;
    jobFinished = false;
    requests->allowRequests();
    return startThread();
}

void DeviceManagerThread::stopWithoutKilling (int timeoutMs)
{
    requests->stopWithoutKilling (timeoutMs);
}

void DeviceManagerThread::getStatusText (juce::String& out) const
{
    // The text stays empty when no job runs, although the last status is still stored.
    out.clear();

    if (isThreadRunning())
    {
        const juce::ScopedLock sl (statusTextLock);
        out = statusText;
    }
}

void DeviceManagerThread::setStatusText (const juce::String& text)
{
    const juce::ScopedLock sl (statusTextLock);
    statusText = text;
}

// Tells without starting anything whether performJob() has a case for the code. Both switches list
// the same codes, so a new job has to be added to both.
bool DeviceManagerThread::hasJobBody (int code) noexcept
{
    switch (code)
    {
        case jobPolling:
        case jobReadBlockDefinitions:
        case jobReadParamDefinition:
        case jobReadPresetNames:
        case jobReadCabNames:
        case jobSetChannelAllScenes:
        case jobSetBypassAllScenes:
        case jobBypassAllInScene:
        case jobReadBlockLibrary:
        case jobCopyBlocks:
        case jobPasteBlock:
        case jobPasteChannel:
        case jobCopyChannelToAll:
        case jobCopyScene:
        case jobSwapScenes:
        case jobConnectCells:
        case jobRevertPreset:
        case jobClearPreset:
        case jobUnlinkGlobalBlocks:
        case jobBatchSetParameter:
        case jobListPresetSceneNames:
        case jobCopySwitch:
        case jobPasteSwitch:
        case jobClearSwitch:
        case jobSwapSwitch:
        case jobCopyLayout:
        case jobPasteLayout:
        case jobClearLayout:
        case jobCopyPresetSwitch:
        case jobPastePresetSwitch:
        case jobClearPresetSwitch:
            return true;

        default:
            return false;
    }
}

bool DeviceManagerThread::getJobResult() const noexcept
{
    // False also covers a job that is still running, so the result means something only once the
    // thread has ended.
    return ! isThreadRunning() && jobResult;
}

void DeviceManagerThread::run()
{
    // Failure is assumed first, so a thread without a MIDI object ends as failed.
    jobResult = false;

    if (midi != nullptr)
    {
        setStatusText ("Initializing...");
        const auto completed = performJob (jobCode, jobArgument);

        // A job that was asked to exit stopped before its end, whatever it managed until then.
        jobResult = completed && ! threadShouldExit();
    }

    // The flag is set before the callback, which runs on this worker thread. The thread still
    // counts as running at that point, so getJobResult() returns false and startJob() refuses when
    // called from inside the callback.
    jobFinished = true;

    if (finishedCallback != nullptr)
        finishedCallback();
}

bool DeviceManagerThread::performJob (int code, int argument)
{
    // The jobs join this dispatch (and hasJobBody()) as their bodies are built; any other code
    // does nothing and fails.
    switch (code)
    {
        case jobPolling:
            // The loop ends only when the thread is asked to exit, so polling has no success to
            // report.
            pollLoop();
            return false;

        case jobReadBlockDefinitions:
            return definitionJobs->readBlockDefinitions();

        case jobReadParamDefinition:
            // Two 16-bit numbers are packed in the argument, the first in the low half: 0x0005002A
            // is split into 42 and 5. The shift works on an unsigned value so that a set top bit
            // does not spread into the result.
            return definitionJobs->readParamDefinition (argument & 0xFFFF, (int) (((juce::uint32) argument >> 16) & 0xFFFF));

        case jobReadPresetNames:
            return definitionJobs->readPresetNames();

        case jobReadCabNames:
            return readCabinetNamesJob (argument);

        case jobSetChannelAllScenes:
            // Both halves are read as unsigned here, so a high half of 0xFFFF arrives as 65535 and
            // not as -1.
            return blockJobs->setChannelAllScenes (argument & 0xFFFF, (int) (((juce::uint32) argument >> 16) & 0xFFFF));

        case jobSetBypassAllScenes:
            return blockJobs->setBypassAllScenes (argument & 0xFFFF, (int) (((juce::uint32) argument >> 16) & 0xFFFF));

        case jobBypassAllInScene:
            return blockJobs->bypassAllBlocks (argument);

        case jobReadBlockLibrary:
            return blockJobs->readBlockLibrary();

        case jobCopyBlocks:
            return blockJobs->copyBlocksJob (argument);

        case jobPasteBlock:
            return blockJobs->pasteBlock (argument);

        // The entry to write has to be in the job data before the job starts; with none the job
        // fails without calling pasteChannel().
        case jobPasteChannel:
            // The channel is the argument's high half, read as a signed number: -1 is every channel.
            return ! jobData->blockEntries.isEmpty()
                   && blockJobs->pasteChannel (*jobData->blockEntries.getFirst(), argument, argument >> 16);

        case jobCopyChannelToAll:
            return blockJobs->copyChannelToAllJob (argument);

        case jobCopyScene: return presetSceneJobs->copyScene (argument);
        case jobSwapScenes: return presetSceneJobs->swapScenes (argument);
        case jobConnectCells: return presetSceneJobs->connectBlocks();
        case jobRevertPreset: return presetSceneJobs->revertPreset (argument);
        case jobClearPreset: return presetSceneJobs->clearPreset();
        case jobUnlinkGlobalBlocks: return presetSceneJobs->unlinkGlobalBlocks();
        case jobBatchSetParameter: return presetSceneJobs->updatePresets();
        case jobListPresetSceneNames: return presetSceneJobs->readPresetSceneNames (argument);

        case jobCopySwitch: return switchJobs->copySwitchJob (argument);
        case jobPasteSwitch: return switchJobs->pasteSwitchJob (argument);
        // Here the high half is the first number, the reverse of the block jobs: 0x00030002 calls
        // clearSwitch (3, 2).
        case jobClearSwitch: return switchJobs->clearSwitch ((int) ((juce::uint32) argument >> 16), argument & 0xFFFF);
        case jobSwapSwitch: return switchJobs->moveSwitch ((juce::uint32) argument);
        case jobCopyLayout: return switchJobs->copyLayoutsJob (argument);
        case jobPasteLayout: return switchJobs->pasteLayouts (argument);
        case jobClearLayout: return switchJobs->clearLayoutsJob (argument);
        case jobCopyPresetSwitch: return switchJobs->copyPresetSwitchJob (argument);
        case jobPastePresetSwitch: return switchJobs->pastePresetSwitchJob (argument);
        case jobClearPresetSwitch: return switchJobs->clearPresetSwitch (argument);

        default:
            return false;
    }
}

//==============================================================================
bool DeviceManagerThread::readCabinetNamesJob (int argument)
{
    // Two reserved argument values select the user and scratch cabs; any other value is handed on
    // to readCabNames().
    if (argument == userAndScratchCabs)
        return readUserAndScratchCabNames (true, true);

    if (argument == scratchCabsOnly)
        return readUserAndScratchCabNames (false, true);

    // The names of an earlier run are dropped first, so a failed read does not leave them behind
    // as its result.
    cabNames.clearQuick();
    return readCabNames (argument);
}

bool DeviceManagerThread::shouldReadParam (int, int) const
{
    return false;
}

// With this body the job reports failure and leaves the empty list that readCabinetNamesJob()
// prepared.
bool DeviceManagerThread::readCabNames (int)
{
    return false;
}

bool DeviceManagerThread::readUserAndScratchCabNames (bool, bool)
{
    return false;
}

juce::Array<std::pair<juce::String, int>> DeviceManagerThread::getCabNames() const
{
    // The worker changes the list without a lock, so callers get an empty one until the thread has
    // ended.
    return isThreadRunning() ? juce::Array<std::pair<juce::String, int>>() : cabNames;
}

EffectManager* DeviceManagerThread::getEffectManager() const noexcept
{
    return deviceManager != nullptr ? deviceManager->getEffectManager() : nullptr;
}

//==============================================================================
void DeviceManagerThread::pollLoop()
{
    // Each pass reads what is due, publishes it and sleeps until the next read. The status comes
    // first because readGrid() takes its list of blocks from it.
    while (! threadShouldExit())
    {
        bool statusPaused = false, gridPaused = false;

        {
            // Both flags are copied once, so a pass works with one view of them even if they
            // change meanwhile.
            const juce::ScopedLock sl (pollLock);
            statusPaused = statusPollPaused;
            gridPaused = gridPollPaused;
        }

        // The time is taken before any request, so intervals count from the start of one pass to
        // the start of another and the time spent waiting for replies is included.
        const auto now = MillisecondClock::getMilliseconds();
        // An interval of 0 switches its half off, whether because it is paused, because there are
        // no settings or because the setting itself is 0.
        const auto statusInterval = ! statusPaused && settings != nullptr ? settings->getStatusPollInterval() : 0u;
        const auto gridInterval = ! gridPaused && settings != nullptr ? settings->getBlockPollInterval() : 0u;
        bool statusChanged = false;

        if (! statusPaused)
        {
            const auto due = MillisecondClock::distance (now, lastStatusPoll) > statusInterval;

            // A status overtaken by a change is read again without waiting for the interval, but
            // not while the interval is 0.
            if (statusInterval != 0 && (due || ! isFreshStatusCurrent()))
            {
                requestPresetStatus (true);
                lastStatusPoll = now;
            }

            // This runs in each pass that is not paused, also without a new read, and returns true
            // only when the status differs from the published one.
            statusChanged = publishFreshStatus();
        }

        // A changed status may name other blocks, so the records are read at once instead of at
        // the end of their interval.
        if (gridInterval != 0 && (statusChanged || MillisecondClock::distance (now, lastGridPoll) > gridInterval))
        {
            readGrid();
            lastGridPoll = now;
            publishBlockRecords();
        }

        if (! threadShouldExit())
            MillisecondClock::waitFor (*this, timeUntilNextPoll (statusInterval, gridInterval));
    }

    // Readers would otherwise go on copying the last results after polling has stopped.
    clearPublishedResults();
}

juce::uint32 DeviceManagerThread::timeUntilNextPoll (juce::uint32 statusInterval, juce::uint32 gridInterval) const
{
    // A half is due once more than its interval has passed since its last read. With both halves
    // off the loop looks again now and then: the intervals come back without a word to the
    // thread when a poll hold or a pause of communication ends.
    auto wait = idlePollCheckMs;

    // A status the device has changed since it was asked for is read again at once.
    if (statusInterval != 0 && ! isFreshStatusCurrent())
        return 0;

    // The nearer of the two deadlines decides, and the wait stays within the 250 ms limit set
    // above.
    for (const auto& [interval, last] : { std::pair (statusInterval, lastStatusPoll), std::pair (gridInterval, lastGridPoll) })
    {
        if (interval == 0)
            continue;

        const auto elapsed = MillisecondClock::elapsedSince (last);
        // The extra millisecond matches the strict comparison in pollLoop(): with an interval of
        // 100 and 40 ms elapsed the wait is 61 ms, so the next look comes at 101 ms, when the read
        // is due.
        wait = juce::jmin (wait, elapsed > interval ? 0u : interval + 1 - elapsed);
    }

    return wait;
}

bool DeviceManagerThread::publishFreshStatus()
{
    // pollLock is the outer lock here and in publishBlockRecords(). Code that took it while
    // holding statusLock or blockListLock could deadlock with these two.
    const juce::ScopedLock pl (pollLock);
    const juce::ScopedLock sl (statusLock);

    // The device changed after this status was asked for, so the published copy stays until a
    // newer read arrives.
    if (freshStatusGeneration != statusGeneration.load())
        return false;

    // The comparison has to come before the copy, which makes both equal. The volatile field is
    // left out so that it does not trigger a grid read by itself.
    const auto changed = freshStatus.differsIgnoringVolatileField (publishedStatus);
    publishedStatus = freshStatus;
    // A failed read is published as well, as an empty status marked invalid, so readers do not
    // keep relying on the previous one.
    publishedStatusValid = freshStatusValid;
    publishedStatusGeneration = freshStatusGeneration;
    // The stamp is renewed even when the status is equal, so a new stamp means a new publication
    // and not a different content.
    publishedStatusStamp = newPublicationStamp();
    return changed;
}

bool DeviceManagerThread::isFreshStatusCurrent() const
{
    const juce::ScopedLock sl (statusLock);
    return freshStatusGeneration == statusGeneration.load();
}

void DeviceManagerThread::publishBlockRecords()
{
    const juce::ScopedLock pl (pollLock);
    const juce::ScopedLock bl (blockListLock);
    publishedRecords = freshRecords;
    publishedRecordsStamp = newPublicationStamp();
}

void DeviceManagerThread::readGrid()
{
    // Replaces the "Initializing..." that run() set, now that polling is under way.
    setStatusText ({});

    // The lock is held while the replies come in. Readers are not held up by that, because they
    // copy the published records under pollLock.
    const juce::ScopedLock bl (blockListLock);
    freshRecords.clearQuick();

    juce::Array<int> blocks;

    {
        // The status lock covers only the collection of the block IDs and is released before the
        // requests go out.
        const juce::ScopedLock sl (statusLock);

        // A cell with block ID 0 is empty and skipped, so the list holds the occupied cells in
        // grid order, followed by the fixed blocks.
        for (int cell = 0; cell < Ded3DeviceManager::numGridCells; ++cell)
            if (const auto block = freshStatus.getRoutingEntry (cell).blockId; block != 0)
                blocks.add (block);
    }

    for (auto block : PresetGridRecords::fixedBlockIds)
        blocks.add (block);

    if (threadShouldExit())
        return;

    // The first request for every block leaves at once, as background work that an edit queued
    // meanwhile overtakes; the thread wakes once for them all. A block that failed is asked again
    // on its own.
    juce::OwnedArray<SysExTransaction> transactions;

    for (auto block : blocks)
    {
        // Each block needs a transaction of its own, as all requests are outstanding together and
        // the shared request record holds just one.
        auto* transaction = transactions.add (std::make_unique<SysExTransaction>());
        requests->buildRequest (*transaction, paramKindBlockRecord, block, 0, nullptr);
    }

    requests->runInBackground ({ transactions.begin(), transactions.size() });

    // Transaction i belongs to blocks[i], and reading them in this order keeps the records in the
    // order of the list.
    for (int i = 0; i < blocks.size(); ++i)
    {
        juce::MidiMessage first;
        GridBlockRecord record;

        // The reply is decoded into the shared reply record, so it is turned into a block record
        // before the next one is read.
        if (requests->readReply (*transactions.getUnchecked (i), first) && lastReplyOk())
            record = blockRecordFromReply();
        else if (threadShouldExit())
            return;
        else
            requestBlockRecord (blocks[i], record, blockRecordAttempts - 1);

        // A block that also failed its retry adds an empty record, so one missing answer does not
        // shift the records behind it.
        freshRecords.add (record);
    }
}

void DeviceManagerThread::clearPublishedResults()
{
    // The model sync reads the published data under the poll lock alone, so it is cleared under it.
    const juce::ScopedLock pl (pollLock);
    publishedStatusValid = false;
    publishedStatus = {};
    // With the current generation and a new stamp, the next tryCopyPresetStatus() hands out the
    // empty status and returns false, instead of leaving the reader's old copy in place.
    publishedStatusGeneration = statusGeneration.load();
    publishedStatusStamp = newPublicationStamp();
    publishedRecords.clear();
    publishedRecordsStamp = newPublicationStamp();
}

//==============================================================================
void DeviceManagerThread::publishPollResults (bool statusValid, const PresetStatus& status,
                                              const juce::Array<GridBlockRecord>& records)
{
    const juce::ScopedLock sl (pollLock);
    publishedStatusValid = statusValid;
    publishedStatus = status;
    // The given status counts as up to date from here on, until the next discardStatusRead().
    publishedStatusGeneration = statusGeneration.load();
    publishedStatusStamp = newPublicationStamp();
    publishedRecords = records;
    publishedRecordsStamp = newPublicationStamp();
}

bool DeviceManagerThread::tryCopyPresetStatus (PresetStatus& out, juce::uint64* copiedStamp)
{
    // Only an attempt is made on the lock, so the caller does not wait for the polling thread; on
    // failure it tries again later.
    const juce::ScopedTryLock stl (pollLock);

    if (! stl.isLocked() || publishedStatusGeneration != statusGeneration.load())
        return false;

    if (copiedStamp != nullptr)
    {
        // An equal stamp means that the caller already has this publication. False therefore also
        // stands for "nothing new", and not only for a missing status.
        if (*copiedStamp == publishedStatusStamp)
            return false;

        *copiedStamp = publishedStatusStamp;
    }

    // The status is copied even when it is invalid, so a false result can come with an emptied
    // output and an updated stamp.
    out = publishedStatus;
    return publishedStatusValid;
}

bool DeviceManagerThread::tryCopyBlockRecords (juce::Array<GridBlockRecord>& out, juce::uint64* copiedStamp)
{
    const juce::ScopedTryLock stl (pollLock);

    // There is no generation test as there is for the status: records can be copied while a newer
    // status is still awaited.
    if (! stl.isLocked())
        return false;

    if (copiedStamp != nullptr)
    {
        if (*copiedStamp == publishedRecordsStamp)
            return false;

        *copiedStamp = publishedRecordsStamp;
    }

    out = publishedRecords;
    return true;
}

void DeviceManagerThread::discardStatusRead()
{
    // Raising the counter outdates both the published status and a read still under way: one asked
    // for at generation 4 is not published once the counter is 5. The wake-up lets the loop ask
    // again without sleeping out its interval.
    ++statusGeneration;
    notify();
}

void DeviceManagerThread::setStatusPollPaused (bool shouldPause)
{
    {
        const juce::ScopedLock sl (pollLock);
        statusPollPaused = shouldPause;
    }

    // A polling loop asleep until its next poll looks at the flags again.
    notify();
}

void DeviceManagerThread::setGridPollPaused (bool shouldPause)
{
    {
        const juce::ScopedLock sl (pollLock);
        gridPollPaused = shouldPause;
    }

    // The lock is already released, so the woken thread can read the flags at once.
    notify();
}

bool DeviceManagerThread::isStatusPollPaused() const
{
    const juce::ScopedLock sl (pollLock);
    return statusPollPaused;
}

bool DeviceManagerThread::isGridPollPaused() const
{
    const juce::ScopedLock sl (pollLock);
    return gridPollPaused;
}

//==============================================================================
int DeviceManagerThread::kindForModel (int kind) const noexcept
{
    return requests->kindForModel (kind);
}

bool DeviceManagerThread::exchange()
{
    // The first reply message is dropped; callers of this form need only the result and the
    // decoded reply record.
    juce::MidiMessage first;
    return exchange (first);
}

bool DeviceManagerThread::exchange (juce::MidiMessage& first)
{
    return requests->exchange (first);
}

bool DeviceManagerThread::exchangeMessage (const juce::MidiMessage& message, juce::MidiMessage& first)
{
    return requests->exchangeMessage (message, first);
}

bool DeviceManagerThread::exchangeRequest (int kind, int a, int b, juce::uint32 value, juce::MidiMessage& firstReply)
{
    // The kind is translated for the connected model here, whereas sendParamMessageAndWait() and
    // sendDataMessage() store theirs as given.
    request.kind = kindForModel (kind);
    request.a = a;
    request.b = b;
    request.value = value;
    // The record is reused between requests, so the length is reset to keep the data of an earlier
    // one out of this message.
    request.length = 0;
    return exchange (firstReply);
}

bool DeviceManagerThread::sendRequest (int kind, int a, int b, const juce::uint32* value)
{
    return requests->sendRequest (kind, a, b, value);
}

bool DeviceManagerThread::requestParamValueText (int block, int parameter, juce::uint32& value, juce::String& text)
{
    // A read carries no value: 0, not what the previous request left in the record.
    const juce::uint32 noValue = 0;

    if (! sendRequest (paramKindValueWithText, block, parameter, &noValue))
        return false;

    value = reply.value;
    char buffer[valueTextLength] {};
    // The device's length is limited to the buffer, so neither a negative nor an overlong one
    // leads the loop out of bounds.
    const auto count = juce::jlimit (0, valueTextLength, (int) reply.length);

    // Bytes above 127 become spaces, which leaves plain ASCII for the string.
    for (int i = 0; i < count; ++i)
        buffer[i] = (char) ((reply.data[i] & 0x80) != 0 ? ' ' : reply.data[i]);

    // A reply that fills all 32 bytes loses its last character to the closing zero; a shorter one
    // already ends in the zeros the buffer started with.
    buffer[valueTextLength - 1] = 0;
    text = juce::String (buffer);
    return true;
}

bool DeviceManagerThread::requestParamIntegerValue (int block, int parameter, juce::uint32& value)
{
    const juce::uint32 noValue = 0;

    // On failure the caller's value stays untouched, so it must not be taken for an answer.
    if (! sendRequest (paramKindRawValue, block, parameter, &noValue))
        return false;

    value = reply.value;
    return true;
}

bool DeviceManagerThread::savePreset (int number)
{
    return requests->savePreset (number);
}

bool DeviceManagerThread::changePreset (int number)
{
    return requests->changePreset (number);
}

bool DeviceManagerThread::requestBlockChannel (int block, int& channel)
{
    if (! sendRequest (paramKindGetBlockChannel, block, 0, nullptr))
        return false;

    channel = (int) reply.value;
    return true;
}

bool DeviceManagerThread::setBlockChannel (int block, int channel)
{
    const auto value = (juce::uint32) channel;
    return sendRequest (paramKindSetBlockChannel, block, 0, &value);
}

bool DeviceManagerThread::requestBlockRecord (int block, GridBlockRecord& record)
{
    return requestBlockRecord (block, record, blockRecordAttempts);
}

bool DeviceManagerThread::requestBlockRecord (int block, GridBlockRecord& record, int attempts)
{
    // An exit request ends the retries early. When no attempt succeeds the record is left as the
    // caller passed it.
    for (int attempt = 0; attempt < attempts && ! threadShouldExit(); ++attempt)
    {
        if (sendRequest (paramKindBlockRecord, block, 0, nullptr))
        {
            record = blockRecordFromReply();
            return true;
        }
    }

    return false;
}

GridBlockRecord DeviceManagerThread::blockRecordFromReply() const
{
    // A reply of any other length gives an empty record but still counts as answered, so it is not
    // asked for again.
    return reply.length == (int) GridBlockRecord::size ? GridBlockRecord::fromData (reply.data, GridBlockRecord::size)
                                                       : GridBlockRecord();
}

bool DeviceManagerThread::requestPresetStatus (bool force)
{
    // The lock is held across the exchange, so another thread that wants the fresh status waits
    // for the finished read and does not see the blank one in between.
    const juce::ScopedLock sl (statusLock);

    // Without force a status that is already valid is reused and no request is sent.
    if (force)
        freshStatusValid = false;
    else if (freshStatusValid)
        return true;

    // The old status is wiped before the request, so a failed read leaves an empty one. Its
    // generation is recorded all the same, which makes the polling loop wait for the next interval
    // before it asks again.
    freshStatus = PresetStatus();

    // Read before the request leaves: a change the device confirms after that may have come
    // after the device answered.
    freshStatusGeneration = statusGeneration.load();

    if (sendRequest (paramKindPresetStatus, 0, 0, nullptr))
    {
        // The buffer starts zeroed and the copy is limited to its size: a short reply is filled up
        // with zeros and a long one is cut.
        juce::uint8 bytes[PresetStatus::size] {};
        std::memcpy (bytes, reply.data, (size_t) juce::jlimit (0, (int) PresetStatus::size, (int) reply.length));
        freshStatus.setFromData (bytes, PresetStatus::size);
        freshStatusValid = true;
    }

    return freshStatusValid;
}

bool DeviceManagerThread::getFreshPresetStatus (PresetStatus& out) const
{
    const juce::ScopedLock sl (statusLock);
    // The copy is made even when the status is invalid, so the result has to be tested before the
    // status is used.
    out = freshStatus;
    return freshStatusValid;
}

bool DeviceManagerThread::sendParamMessageAndWait (int block, int parameter, int kind, juce::uint32 value)
{
    request.kind = kind;
    request.a = block;
    request.b = parameter;
    request.value = value;
    request.length = 0;
    return exchange();
}

bool DeviceManagerThread::requestBlockData (int block, BlockData& out, juce::MemoryBlock* rawBytes)
{
    return requests->requestBlockData (block, out, rawBytes);
}

bool DeviceManagerThread::runMultiMessageTransfer (const juce::MemoryBlock& stream)
{
    return requests->sendStream (stream, identity.model);
}

int DeviceManagerThread::waitForReply (SysExTransaction* transaction)
{
    return requests->waitForReply (transaction);
}

int DeviceManagerThread::kindOnModel (int kind16, int kind17, int kind18) const noexcept
{
    // The codec's model selects one of the three kinds: a kr2 with (5, 6, 7) gets 6. Any other
    // model gets 0.
    switch (codec.getModel())
    {
        case DeviceModel::zibFx3: return kind16;
        case DeviceModel::kr2: return kind17;
        case DeviceModel::kr5: return kind18;
        default: return 0;
    }
}

bool DeviceManagerThread::sendDataMessage (int kind, int a, int b, juce::uint32 value, std::initializer_list<juce::uint8> data)
{
    request.kind = kind;
    request.a = a;
    request.b = b;
    request.value = value;
    // Counting starts again at 0, so the bytes of this message overwrite those of the previous one
    // and the length ends as their number.
    request.length = 0;

    for (auto byte : data)
        request.data[request.length++] = byte;

    return exchange();
}
