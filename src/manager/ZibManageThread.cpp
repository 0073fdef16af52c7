/*
 * Runs one device job per start on a worker thread. The caller fills the job list, startJob stores
 * the code and starts the thread, and run() hands control to the job object for that code. The
 * jobs call back into the request methods here, which share one request and one reply record, so a
 * reply must be used before the next request goes out. Results come back through the progress pair
 * and the done flags during the run, and through the item data after it.
 */
#include "ZibManageThread.h"

#include "ManageAmpJobs.h"
#include "ManageBlockExportJob.h"
#include "ManageTransferJobs.h"

#include "device/KR5DeviceManager.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/KR5EffectManager.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "platform/MillisecondClock.h"
#include "protocol/MidiProcessing.h"
#include "protocol/SysExTransaction.h"
#include "settings/KR5GlobalConfiguration.h"

#include <cstring>

namespace
{
// How long a paused job sleeps before it looks at the flag again.
constexpr juce::uint32 pauseCheckMs = 100;

// How long the destructor waits for a stopped job before it takes the job's request back.
constexpr int stopTimeoutMs = 4000;

// The most characters of a value text.
constexpr int valueTextLength = 32;
} // namespace

ZibManageThread::Services ZibManageThread::getProgramServices()
{
    // The order must match the fields of Services, since this is aggregate initialisation. A
    // singleton that does not exist yet gives null and is not created here.
    return Services { MidiProcessing::getInstanceWithoutCreating(),        KR5DeviceManager::getInstanceWithoutCreating(),
                      KR5GlobalConfiguration::getInstanceWithoutCreating(), KR5EffectLayoutManager::getInstanceWithoutCreating(),
                      KR5EffectManager::getInstanceWithoutCreating(),      KR5BlockLibraryManager::getInstanceWithoutCreating() };
}

ZibManageThread::ZibManageThread (const DeviceVersionInfo& versionToUse)
    : ZibManageThread (versionToUse, getProgramServices())
{
}

// The job objects are made in the initialiser list, when requests is still null, so their
// constructors must not send anything. The codec gets its model before WorkerRequests is handed
// it.
ZibManageThread::ZibManageThread (const DeviceVersionInfo& versionToUse, const Services& servicesToUse)
    : WakeableThread ("ZibManageThread"),
      services (servicesToUse),
      version (versionToUse),
      transferJobs (std::make_unique<ManageTransferJobs> (*this)),
      ampJobs (std::make_unique<ManageAmpJobs> (*this)),
      blockExportJob (std::make_unique<ManageBlockExportJob> (*this))
{
    codec.setModel (version.model);
    requests = std::make_unique<WorkerRequests> (*this, services.midi, codec, request, reply);
}

ZibManageThread::~ZibManageThread()
{
    // The thread must end here, while the list, the locks and the job objects still exist; the
    // base destructor runs only after they are gone.
    requests->stopWithoutKilling (stopTimeoutMs);
}

//==============================================================================
void ZibManageThread::addJob (int key, int location, const juce::MemoryBlock& data, int nameChanged, const juce::String& name)
{
    // Refusing changes during a run is what lets the jobs walk the list without holding its lock.
    if (isThreadRunning())
        return;

    const juce::ScopedLock sl (jobListLock);
    items.push_back ({ key, location, data, nameChanged, name, 0 });
}

void ZibManageThread::addJob (int key, int location)
{
    addJob (key, location, {}, 0, {});
}

void ZibManageThread::clearJobs()
{
    if (isThreadRunning())
        return;

    const juce::ScopedLock sl (jobListLock);
    items.clear();
}

std::vector<ZibManageJobItem> ZibManageThread::getJobs() const
{
    const juce::ScopedLock sl (jobListLock);
    return items;
}

int ZibManageThread::getNumJobs() const
{
    const juce::ScopedLock sl (jobListLock);
    return (int) items.size();
}

bool ZibManageThread::startJob (int code)
{
    if (isThreadRunning())
        return false;

    // The code is stored before the thread starts, because run() reads it to choose the job.
    jobCode = code;
    requests->allowRequests();
    return startThread();
}

void ZibManageThread::requestStop()
{
    // The flag is set before the wake-up, so a paused job that wakes finds it and leaves instead
    // of sleeping again.
    signalThreadShouldExit();
    notify();
}

//==============================================================================
void ZibManageThread::setPaused (bool shouldPause)
{
    {
        // The lock is released before notify(), so the woken job can take it at once in
        // isPaused().
        const juce::ScopedLock sl (pauseLock);
        paused = shouldPause;
    }

    notify();
}

bool ZibManageThread::isPaused() const
{
    const juce::ScopedLock sl (pauseLock);
    return paused;
}

double ZibManageThread::getProgress (juce::String& text) const
{
    if (! isThreadRunning())
        return 0.0;

    // Fraction and text are copied under one lock, so they belong to the same setProgress call.
    const juce::ScopedLock sl (progressLock);
    text = statusText;
    return progress;
}

void ZibManageThread::setProgress (double fraction, const juce::String& text)
{
    const juce::ScopedLock sl (progressLock);
    progress = fraction;
    statusText = text;
}

bool ZibManageThread::isJobDone (int key) const
{
    const juce::ScopedLock sl (jobListLock);

    // The first item with the key decides, even if a later one with the same key is done.
    for (const auto& item : items)
        if (item.key == key)
            return item.done != 0;

    return false;
}

bool ZibManageThread::getJobData (int key, juce::MemoryBlock& out) const
{
    // Called only once the thread has ended, so the list no longer changes.
    if (isThreadRunning())
        return false;

    for (const auto& item : items)
    {
        // Items not done are passed over: if two share key 7 and only the second is done, its data
        // is returned, while isJobDone (7) says false.
        if (item.key == key && item.done != 0)
        {
            out = item.data;
            return true;
        }
    }

    return false;
}

void ZibManageThread::markDone (int index)
{
    // The lock is needed because isJobDone may read the flag from another thread while the job
    // runs.
    const juce::ScopedLock sl (jobListLock);
    items[(size_t) index].done = 1;
}

int ZibManageThread::shownPresetNumber (int location) const noexcept
{
    return location + (services.settings != nullptr ? (int) services.settings->getPresetNumberOffset() : 0);
}

bool ZibManageThread::waitWhilePaused()
{
    // setPaused and requestStop wake the wait early; otherwise the flags are looked at again after
    // 100 ms. The result is false after a stop request even if the job was never paused.
    while (isPaused() && ! threadShouldExit())
        MillisecondClock::waitFor (*this, pauseCheckMs);

    return ! threadShouldExit();
}

//==============================================================================
void ZibManageThread::run()
{
    // Clears what the previous run left, before any early return.
    setProgress (0.0, {});

    if (services.midi == nullptr)
        return;

    // A code without a case ends the thread at once, with no item marked done.
    switch (jobCode)
    {
        case zibJobWritePresets: transferJobs->writePresets(); break;
        case zibJobWriteCabs: transferJobs->writeCabs(); break;
        case zibJobExportPresets: transferJobs->exportPresets(); break;
        case zibJobExportCabs: transferJobs->exportCabs(); break;
        case zibJobUpdateAmpChannels: ampJobs->updateAmpChannels(); break;
        case zibJobProduct: runProductJob(); break;
        case zibJobExportBlocks: blockExportJob->exportBlocks(); break;
        default: break;
    }
}

//==============================================================================
bool ZibManageThread::changePreset (int number)
{
    return requests->changePreset (number);
}

bool ZibManageThread::savePreset (int number)
{
    return requests->savePreset (number);
}

bool ZibManageThread::setBlockChannel (int block, int channel)
{
    // The value is passed by address; the reading requests below pass null instead, which leaves
    // the shared record's value as it was.
    const auto value = (juce::uint32) channel;
    return requests->sendRequest (paramKindSetBlockChannel, block, 0, &value);
}

bool ZibManageThread::requestBlockRecord (int block, GridBlockRecord& record)
{
    // Cleared first, so a failed request hands back an empty record and not the caller's old one.
    record = GridBlockRecord();

    if (! requests->sendRequest (paramKindBlockRecord, block, 0, nullptr))
        return false;

    // A negative length becomes 0 here; cast straight to size_t it would turn into a huge size.
    record = GridBlockRecord::fromData (reply.data, (size_t) juce::jmax (0, (int) reply.length));
    return true;
}

bool ZibManageThread::requestParameterState (int block, int parameter, juce::uint32& value)
{
    if (! requests->sendRequest (paramKindModifierId, block, parameter, nullptr))
        return false;

    value = reply.value;
    return true;
}

bool ZibManageThread::requestValueAndText (int block, int parameter, juce::uint32& value, juce::String& text)
{
    if (! requests->sendRequest (paramKindValueWithText, block, parameter, nullptr))
        return false;

    value = reply.value;
    char buffer[valueTextLength + 1] {};
    // At most 32 characters are copied into the 33 zeroed bytes, so the text stays terminated: a
    // length of 40 is cut to 32.
    const auto count = juce::jlimit (0, valueTextLength, (int) reply.length);

    // Copying ends at the first zero byte. Bytes with the top bit set become spaces, 0xE9 for
    // example, because this juce::String constructor expects plain ASCII.
    for (int i = 0; i < count && reply.data[i] != 0; ++i)
        buffer[i] = (char) ((reply.data[i] & 0x80) != 0 ? ' ' : reply.data[i]);

    text = juce::String (buffer);
    return true;
}

bool ZibManageThread::requestRawValue (int block, int parameter, juce::uint32& value)
{
    if (! requests->sendRequest (paramKindRawValue, block, parameter, nullptr))
        return false;

    value = reply.value;
    return true;
}

bool ZibManageThread::sendAmpUpdate (int block, int channel)
{
    const auto value = (juce::uint32) channel;
    return requests->sendRequest (paramKindResetBlock, block, 0, &value);
}

bool ZibManageThread::sendParamMessage (int kind, int block, int parameter, juce::uint32 value)
{
    request.kind = requests->kindForModel (kind);
    request.a = block;
    request.b = parameter;
    request.value = value;
    request.length = 0;

    juce::MidiMessage first;
    // The exchange's own result is dropped: a reply that refuses the command still counts as
    // success, as long as the transaction completed.
    requests->exchange (first);
    return requests->wasCompleted();
}

bool ZibManageThread::requestBlockData (int block, juce::MemoryBlock& replies)
{
    // The decoded data is discarded; the caller gets only the raw replies.
    BlockData data;
    return requests->requestBlockData (block, data, &replies);
}

bool ZibManageThread::requestPresetStatus()
{
    presetStatus = PresetStatus();

    // Any parameter reply counts; only the status of a kind-46 reply of status 0 is taken.
    requests->sendRequest (paramKindPresetStatus, 0, 0, nullptr);

    // The result of sendRequest is ignored above because a refused request was answered too, and
    // that is enough for true; the held status then stays zeroed.
    if (! requests->wasAnswered())
        return false;

    if (reply.kind == request.kind && reply.status == 0)
    {
        juce::uint8 bytes[PresetStatus::size] {};
        // A short reply fills only the front of the zeroed bytes and a long one is cut at
        // PresetStatus::size, so setFromData gets a full-sized buffer.
        std::memcpy (bytes, reply.data, (size_t) juce::jlimit (0, (int) PresetStatus::size, (int) reply.length));
        presetStatus.setFromData (bytes, PresetStatus::size);
    }

    return true;
}

int ZibManageThread::waitForReply (SysExTransaction* transaction)
{
    return requests->waitForReply (transaction);
}

bool ZibManageThread::sendSysExStream (const juce::MemoryBlock& stream)
{
    return requests->sendStream (stream, version.model);
}

//==============================================================================
void KR5ZibManageThread::softResetAmpChannels()
{
    // The soft reset of the firmware: every value of the channel but the amp type to its default.
    constexpr int softResetParameter = 16301;

    // The callback ignores the channel it is given, as the command names only the block. After a
    // stop request it returns true without sending, so the stop is not reported as a failed
    // command.
    getAmpJobs().forEachAmpChannel ("Preset %d: Soft Reset of AMP%d channel %c",
                                    [this] (int block, int) { return threadShouldExit() || sendParamMessage (paramKindBlockQueryGated, block, softResetParameter, 0); });
}
