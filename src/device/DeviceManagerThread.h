#pragma once

#include "BlockJobs.h"
#include "DefinitionJobs.h"
#include "GridBlockRecord.h"
#include "KwLayout.h"
#include "PresetStateMachine.h"
#include "PresetSceneJobs.h"
#include "PresetStatus.h"
#include "SwitchJobs.h"
#include "WorkerJobData.h"
#include "WorkerRequests.h"
#include "files/blocklib/BlockLibraryEntry.h"
#include "platform/WakeableThread.h"
#include "protocol/BlockDataTransfer.h"
#include "protocol/DeviceInfo.h"
#include "protocol/ParamMessageCodec.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

class BlockLibraryManager;
class Ded3DeviceManager;
class EffectManager;
class ParamDefinition;
class Ded3GlobalConfiguration;
class MidiProcessing;
class SysExTransaction;

/** The jobs a DeviceManagerThread runs, one per start. */
enum DeviceJob
{
    jobPolling = 1,
    jobReadBlockDefinitions = 2,
    jobReadParamDefinition = 3,
    jobReadPresetNames = 4,
    jobReadCabNames = 5,
    jobSetChannelAllScenes = 7,
    jobSetBypassAllScenes = 8,
    jobBypassAllInScene = 9,
    jobCopyScene = 10,
    jobSwapScenes = 11,
    jobReadBlockLibrary = 12,
    jobCopyBlocks = 13,
    jobPasteBlock = 14,
    jobPasteChannel = 15,
    jobCopyChannelToAll = 16,
    jobConnectCells = 17,
    jobRevertPreset = 18,
    jobClearPreset = 19,
    jobCopySwitch = 20,
    jobPasteSwitch = 21,
    jobClearSwitch = 22,
    jobSwapSwitch = 23,
    jobCopyLayout = 24,
    jobPasteLayout = 25,
    jobClearLayout = 26,
    jobCopyPresetSwitch = 27,
    jobPastePresetSwitch = 28,
    jobClearPresetSwitch = 29,
    jobUnlinkGlobalBlocks = 30,
    jobBatchSetParameter = 31,
    jobListPresetSceneNames = 32,
    jobExportEffectXml = 33
};

/**
    A thread that talks to the device outside the message thread. It runs one job per start:
    startJob() stores a job code and its argument and starts the thread, run() performs the job and
    returns. The polling thread is one of these, started with the polling job.

    Jobs send one request at a time through the MIDI engine and block until the reply or the
    time-out; they publish a status text for the busy overlay. The step executor hands a job its
    inputs before the start and collects the results after the end, while the thread is not running.

    Asked to exit while a request is in flight, a job requests the cancellation of its transaction
    and waits until the transport has let it go; it never deletes a transaction still held. The
    owner stops a thread with stopWithoutKilling: a thread that does not end in time takes its
    request back from the engine instead of waiting any longer. (A kill is never an option: the
    framework's thread catches the unwinding that a kill starts, which ends the whole process.)
*/
class DeviceManagerThread : public WakeableThread
{
public:
    /** A worker for the device identified by the version record; an empty name becomes
        "DeviceManagerThread". The MIDI engine and the device manager may be absent; the poll
        intervals come from the device manager's settings (without them polling stays idle). */
    DeviceManagerThread (MidiProcessing* midiToUse, Ded3DeviceManager* owner, const DeviceVersionInfo& identity,
                         const juce::String& name);

    /** The owner stops a running thread before deleting it. */
    ~DeviceManagerThread() override;

    //==============================================================================
    /** Stores the job and starts the thread; false, changing nothing, while it is running. */
    bool startJob (int code, int argument);

    /** Asks the thread to exit and waits up to the time-out for it to end. A thread still running
        then waits for a reply that has not come: from then on each of its requests is taken back
        from the MIDI engine at once, and it is waited for until it has ended. */
    void stopWithoutKilling (int timeoutMs);

    /** A function called on this thread as the last thing a job does, so that its owner need not
        wait for its next look to notice the end. It must only signal. Set it before the start. */
    void setFinishedCallback (std::function<void()> callback) { finishedCallback = std::move (callback); }

    /** True once the job of the last start has returned: the thread is about to end, and a short
        wait for it is enough. */
    bool hasFinishedJob() const noexcept { return jobFinished; }

    /** True for the jobs this thread can carry out: polling, the definition jobs, the preset names,
        the cabinet names, the block jobs (all scenes, bypass all, library, copy and paste), the
        preset and scene jobs and the foot-controller jobs. A job without a body ends at once with
        a false job result. */
    static bool hasJobBody (int code) noexcept;

    /** Whether the last job ran to its end and did its work: false while the thread runs, for a
        job stopped by a failure or an exit request, and for a job without a body. The step that
        started the job collects nothing and fails its operation when this is false. */
    bool getJobResult() const noexcept;

    int getJobCode() const noexcept { return jobCode; }
    int getJobArgument() const noexcept { return jobArgument; }

    /** The status text while the thread runs; empty once it has ended. */
    void getStatusText (juce::String& out) const;

    /** Replaces the status text (jobs do this as they go). */
    void setStatusText (const juce::String& text);

    //==============================================================================
    // What the polling job publishes for the model sync.

    /** Publishes a polling result under the poll lock, as the polling job does. */
    void publishPollResults (bool statusValid, const PresetStatus& status, const juce::Array<GridBlockRecord>& records);

    /** Copies the published status when the poll lock is free; returns the published valid flag,
        false when the lock is busy. Given the stamp of the status copied last, it copies only a
        status published since then and updates the stamp, and is false too when there is none.
        Every publication of any polling thread has a stamp of its own. A status asked for before
        the last discardStatusRead() is not copied: false, leaving the stamp alone. */
    bool tryCopyPresetStatus (PresetStatus& out, juce::uint64* copiedStamp = nullptr);

    /** Copies the published block records when the poll lock is free; false when it is busy.
        Given the stamp of the records copied last, it copies only records published since then
        and updates the stamp, and is false too when there are none. Every publication of any
        polling thread has a stamp of its own. */
    bool tryCopyBlockRecords (juce::Array<GridBlockRecord>& out, juce::uint64* copiedStamp = nullptr);

    /** Tells the polling job that the device's status has changed: a status it asked for
        before is neither published nor copied any more (also one already published), and the
        job, woken, reads the status again at once unless its status half is off. Any thread may
        call it; it takes no lock. */
    void discardStatusRead();

    /** Pauses or resumes one half of the polling job and wakes it to look; the thread keeps
        running. */
    void setStatusPollPaused (bool shouldPause);
    void setGridPollPaused (bool shouldPause);

    /** Whether each half of the polling job is paused, read under the poll lock. */
    bool isStatusPollPaused() const;
    bool isGridPollPaused() const;

    //==============================================================================
    // Requests, called on the worker thread only. Each sends one transaction and waits for it.

    /** Kind 26: the value and its display text. */
    bool requestParamValueText (int block, int parameter, juce::uint32& value, juce::String& text);

    /** Kind 27: the raw integer value. */
    bool requestParamIntegerValue (int block, int parameter, juce::uint32& value);

    /** Kind 38: stores the edited preset under a number. */
    bool savePreset (int number);

    /** Kind 39: changes to a preset. */
    bool changePreset (int number);

    /** Kind 23: the block's current channel. */
    bool requestBlockChannel (int block, int& channel);

    /** Kind 22: switches the block to a channel. */
    bool setBlockChannel (int block, int channel);

    /** Kind 1, up to two attempts: the block's 80-byte record, all zero unless the reply carries
        exactly 80 bytes. The record is untouched on failure. */
    bool requestBlockRecord (int block, GridBlockRecord& record);

    /** Kind 46 under the status lock: reads the preset status unless a fresh one is held and
        force is false. Returns whether a fresh status is held. */
    bool requestPresetStatus (bool force);

    /** Copies the fresh preset status under the status lock; returns whether it is valid. */
    bool getFreshPresetStatus (PresetStatus& out) const;

    /** Any kind, sent as given; true when the transaction completed. */
    bool sendParamMessageAndWait (int block, int parameter, int kind, juce::uint32 value);

    /** The 0x1F block-data request, up to three attempts; the raw replies are appended to
        rawBytes when it is given. */
    bool requestBlockData (int block, BlockData& out, juce::MemoryBlock* rawBytes);

    /** Sends a stream of SysEx messages through the engine's multi-message sender, waiting first
        until the sender is idle; true when the stream was sent to its end. */
    bool runMultiMessageTransfer (const juce::MemoryBlock& stream);

    /** Sleeps until the transaction has ended and returns its final state (0 for none): the
        transport wakes the thread when it lets the transaction go. A time-out while the link is
        down makes the thread ask itself to exit; once asked to exit, a pending transaction is
        asked to cancel and the wait goes on until the transport lets it go, unless
        stopWithoutKilling has run out of time: then the transaction is taken back at once. */
    int waitForReply (SysExTransaction* transaction);

    /** The reply record of the last request (valid after an ok request). */
    const ParamMessage& getLastReply() const noexcept { return reply; }

    //==============================================================================
    // Cabinet names (the cabinet-names job).

    /** The cabinet banks by number: Factory 1, Factory 2, User, Legacy and Scratchpad. */
    enum CabBank
    {
        factory1Bank = 0,
        factory2Bank = 1,
        userBank = 2,
        legacyBank = 3,
        scratchpadBank = 4,
        numCabBanks = 5
    };

    /** The cabinet-names job's arguments that read the user and scratchpad banks, and the
        scratchpad bank alone; any other argument is the number of the one bank to read. */
    static constexpr int userAndScratchCabs = -1, scratchCabsOnly = -2;

    /** The held cabinet names {name, format class} of the last bank read. */
    juce::Array<std::pair<juce::String, int>> getCabNames() const;

    //==============================================================================
    // What the product's worker supplies; the base has no body for them and answers false.

    /** Whether the definitions job asks for the definition of a parameter of a block type. */
    virtual bool shouldReadParam (int blockType, int parameterId) const;

    /** Reads the names of one bank into the held cabinet names; false when a slot went
        unanswered or the bank does not exist. */
    virtual bool readCabNames (int bank);

    /** Reads the User bank into the effect manager's user cabinet list (user) and the Scratchpad
        bank into the held cabinet names (scratch); false when a slot went unanswered. */
    virtual bool readUserAndScratchCabNames (bool user, bool scratch);

    //==============================================================================
    // The services that hold the jobs' bodies and their inputs and results.

    /** What a job is handed before its start and leaves after its end. */
    WorkerJobData& getJobData() noexcept { return *jobData; }

    /** The definition and name jobs (2-4). */
    DefinitionJobs& getDefinitionJobs() noexcept { return *definitionJobs; }

    /** The preset and scene jobs (10, 11, 17-19, 30-32). */
    PresetSceneJobs& getPresetSceneJobs() noexcept { return *presetSceneJobs; }

protected:
    void run() override;

    /** Performs the job and answers its job result; an unknown code does nothing and answers false. */
    virtual bool performJob (int code, int argument);

    /** Sends one parameter request (its kind only for models 16-18, length 0) and waits; true when
        it was answered, with the first reply handed out. The reply's status is not looked at. */
    bool exchangeRequest (int kind, int a, int b, juce::uint32 value, juce::MidiMessage& firstReply);

    /** The effect manager of the device manager (may be null). */
    EffectManager* getEffectManager() const noexcept;

    /** The held cabinet names, which the cabinet-name reads fill. */
    juce::Array<std::pair<juce::String, int>> cabNames;

    /**
        The polling job, until the thread is asked to exit: the preset status every status poll
        interval, and the records of every block on the grid every block poll interval or at once
        when the status has changed (bytes 12-15 do not count). Both are published for the model
        sync as soon as they are read; an interval of 0 or a paused half switches that half off.
        Between passes the thread sleeps on the clock until the next half is due; a change of
        the pause flags and an exit request wake it.
        On its way out it clears what it published.
    */
    void pollLoop();

    /** Replaces the published block records by the fresh ones, under the poll lock and then the
        block-list lock. */
    virtual void publishBlockRecords();

    /** The settings the thread reads (may be null). */
    Ded3GlobalConfiguration* getSettings() const noexcept { return settings; }

    MidiProcessing* const midi;
    Ded3DeviceManager* const deviceManager;
    ParamMessageCodec codec;
    DeviceVersionInfo identity;

private:
    // The jobs' services are parts of the worker: they send through its request record.
    friend class WorkerJobData;
    friend class DefinitionJobs;
    friend class BlockJobs;
    friend class PresetSceneJobs;
    friend class SwitchJobs;

    /** Sends the request record as one transaction and waits; true when it completed, with the
        first reply parsed into the reply record. Records whether it was answered. */
    bool exchange();

    /** The same, also handing out the first reply as it arrived. */
    bool exchange (juce::MidiMessage& firstReply);

    /** Sends a built parameter message as one transaction and waits; true when it completed,
        with the first reply parsed into the reply record. */
    bool exchangeMessage (const juce::MidiMessage& message, juce::MidiMessage& firstReply);

    /** Sends a parameter request of exactly that kind, carrying the data bytes, and waits; true
        when the transaction completed. */
    bool sendDataMessage (int kind, int a, int b, juce::uint32 value, std::initializer_list<juce::uint8> data);

    /** True when the last request completed with reply status 0. */
    bool lastReplyOk() const noexcept { return requests->lastReplyOk(); }

    /** The kind of a request on models 16, 17 and 18 (0 on any other). */
    int kindOnModel (int kind16, int kind17, int kind18) const noexcept;

    /** The cabinet-names job: its argument picks the banks. */
    bool readCabinetNamesJob (int argument);

    /** Fills the request record (kind only for models 16-18, length 0) and exchanges it; true when
        it completed and the reply's status is 0. */
    bool sendRequest (int kind, int a, int b, const juce::uint32* value);

    int kindForModel (int kind) const noexcept;

    /** How long the polling loop may sleep before the next half of it is due (the halves with an
        interval of 0 are off). */
    juce::uint32 timeUntilNextPoll (juce::uint32 statusInterval, juce::uint32 gridInterval) const;

    /** Copies the fresh status and its valid flag over the published ones; true when they differed
        in more than the device's volatile bytes. A fresh status asked for before the last
        discardStatusRead() is not published: false. */
    bool publishFreshStatus();

    /** False while the fresh status was asked for before the last discardStatusRead(). */
    bool isFreshStatusCurrent() const;

    /** Reads the record of every occupied cell of the fresh status, in cell order, then of the
        fixed blocks, into the fresh block records (all zero for a block that failed). The
        requests are queued together as background work; asked to exit, the thread stops at the
        first block left unanswered. */
    void readGrid();

    /** Kind 1, up to the given number of attempts; as requestBlockRecord. */
    bool requestBlockRecord (int block, GridBlockRecord& record, int attempts);

    /** The block record the reply record carries: all zero unless it holds exactly 80 bytes. */
    GridBlockRecord blockRecordFromReply() const;

    /** Clears the published status and block records. */
    void clearPublishedResults();

    Ded3GlobalConfiguration* const settings;
    BlockLibraryManager* const blockLibrary;
    int jobCode = 0, jobArgument = 0;
    ParamMessage request, reply;

    mutable juce::CriticalSection statusLock;
    bool freshStatusValid = false;
    PresetStatus freshStatus;
    juce::uint32 lastStatusPoll = 0;

    // The count of discardStatusRead() calls, and its value when the fresh status was asked for
    // (under the status lock) and when the published one was (under the poll lock).
    std::atomic<juce::uint32> statusGeneration { 0 };
    juce::uint32 freshStatusGeneration = 0, publishedStatusGeneration = 0;

    juce::CriticalSection blockListLock;
    juce::Array<GridBlockRecord> freshRecords;
    juce::uint32 lastGridPoll = 0;

    mutable juce::CriticalSection pollLock;
    bool publishedStatusValid = false;
    PresetStatus publishedStatus;
    juce::Array<GridBlockRecord> publishedRecords;
    juce::uint64 publishedStatusStamp, publishedRecordsStamp;
    bool statusPollPaused = false, gridPollPaused = false;

    std::atomic<bool> jobResult { false };

    mutable juce::CriticalSection statusTextLock;
    juce::String statusText;

    std::function<void()> finishedCallback;
    std::atomic<bool> jobFinished { false };

    std::unique_ptr<WorkerRequests> requests;
    std::unique_ptr<WorkerJobData> jobData;
    std::unique_ptr<DefinitionJobs> definitionJobs;
    std::unique_ptr<BlockJobs> blockJobs;
    std::unique_ptr<PresetSceneJobs> presetSceneJobs;
    std::unique_ptr<SwitchJobs> switchJobs;

    JUCE_DECLARE_NON_COPYABLE (DeviceManagerThread)
};