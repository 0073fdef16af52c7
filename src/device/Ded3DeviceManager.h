#pragma once

#include "BlockStarters.h"
#include "CabinetBanks.h"
#include "DeviceCapabilities.h"
#include "DeviceClipboards.h"
#include "DeviceEventSlot.h"
#include "DeviceEvents.h"
#include "DeviceIdentity.h"
#include "DeviceManagerThread.h"
#include "DeviceNameCaches.h"
#include "DeviceOperations.h"
#include "DeviceReplyProcessor.h"
#include "DeviceWorkers.h"
#include "EngineWakeUp.h"
#include "JobStepRunner.h"
#include "PresetGridRecords.h"
#include "PresetStarters.h"
#include "RequestStepRunner.h"
#include "StreamStepRunner.h"
#include "SwitchStarters.h"
#include "platform/SingletonHolder.h"

#include <juce_events/juce_events.h>

#include <functional>

class BlockLibraryManager;
class Ded3GlobalConfiguration;
class EffectManager;
class ExclusivePortLock;
class MidiProcessing;
class SysExTransaction;

/**
    The editor's copy of the device and the engine that runs device operations.

    The manager runs the engine and its requests itself and owns the services that hold the rest,
    each reached through its accessor: the event slot and busy display (getEvents()), the preset
    status and grid records (getRecords()), what the device told about itself (getIdentity()),
    what its firmware offers (getCapabilities()), its cabinets (getCabinets()), the clipboards
    (getClipboards()), the name caches (getNames()), the worker threads (getWorkers()) and the
    starters of the operations on presets and scenes (getPresets()), blocks and channels
    (getBlocks()) and the foot controller's switches (getSwitches()). Every data group has its own
    lock; callers copy records out under it and never hold two of these locks at once.

    The engine runs on the message thread: runOperations() advances the first running
    operation by one step per call. Steps tell the user interface what happened through the
    event slot, which the main window's tick hands to the change listeners synchronously
    (DeviceEventSlot::dispatchPendingEvent()); no step runs while an event waits to be taken. What
    the user must read (a failed operation, a request that timed out) goes to the process's notice
    board.

    A step either finishes within its tick or starts work that outlives it: a request whose reply
    the reply processor handles on a later tick (DeviceReplyProcessor, built by RequestStepRunner),
    a job on a worker thread (JobStepRunner), or a stream on the MIDI engine's multi-message sender
    (StreamStepRunner). The step is then watched on every tick until that work is over.
*/
class Ded3DeviceManager : public juce::ChangeBroadcaster
{
public:
    static constexpr int numGridCells = PresetGridRecords::numGridCells;
    static constexpr int highestBlockId = EffectsPool::highestBlockId;

    /** Where the device keeps its name, and the parameter that asks the editor to refresh. */
    static constexpr int deviceNameBlock = 1, deviceNameParameter = 1348, editorRefreshParameter = 14906;

    /** The product name that titles the manager's notices. */
    static constexpr const char* productName = "KR5-Edit";

    /** The cabinet block, whose definitions in the effect manager hold the cabinet name lists. */
    static constexpr int cabinetBlockId = 62;
    static constexpr int userCabNamesList = 0xFFF3, secondCabList = 0xFFF4;

    /** The value names of cabinet types 0-3 are lists 85-88 of the cabinet block. */
    static constexpr int firstCabValueNameList = 85, numCabValueNameLists = 4;

    /** Owner flags of the requests the manager queues. */
    enum RequestFlags
    {
        keepRequest = 1,      ///< the sender deletes the transaction, never the reply processor
        requestProcessed = 2, ///< set once the reply or the time-out has been handled
        alertOnTimeout = 4    ///< a time-out is posted as a notice for the user
    };

    /** How long a step waits for a worker whose job has returned to end. */
    static constexpr int finishedWorkerWaitMs = 100;

    ~Ded3DeviceManager() override;

    //==============================================================================
    /** The services the manager owns; each lives as long as the manager. */
    DeviceEventSlot& getEvents() const noexcept { return *events; }
    PresetGridRecords& getRecords() const noexcept { return *records; }
    DeviceIdentity& getIdentity() const noexcept { return *identity; }
    DeviceCapabilities& getCapabilities() const noexcept { return *capabilities; }
    CabinetBanks& getCabinets() const noexcept { return *cabinets; }
    DeviceClipboards& getClipboards() const noexcept { return *clipboards; }
    DeviceNameCaches& getNames() const noexcept { return *names; }
    DeviceWorkers& getWorkers() const noexcept { return *workers; }
    PresetStarters& getPresets() const noexcept { return *presets; }
    BlockStarters& getBlocks() const noexcept { return *blocks; }
    SwitchStarters& getSwitches() const noexcept { return *switches; }

    /** Whether the product has a second amp block (id 59) that the control bar summarises. */
    virtual bool hasSecondAmp() const { return false; }

    /** True while a device is connected whose firmware major (beta bit cleared) is above 10:
        such firmware takes a level parameter's value as it is, not as a linear gain. */
    bool acceptsRawLevels() const;

    //==============================================================================
    /** The operations of the catalogue. */
    DeviceOperations& getOperations() noexcept { return operations; }

    /** What startOperation() did, and why it refused. */
    enum class StartResult
    {
        started,        ///< registered as running
        noOperation,    ///< no operation was given
        alreadyRunning  ///< the operation runs already and carries on undisturbed
    };

    /** Registers an operation as running: holds polling when the operation suspends it, resets
        it, appends it to the running list and wakes the engine (setWakeUpHandler), so that its
        first step runs on a tick at once. An operation that runs is refused and left alone; one
        that has ended is started again even while its last run is still listed. */
    StartResult startOperation (PresetStateMachine* operation);

    /** The engine tick, called every 33 ms on the message thread. With the inactive flag set
        (communication not active) every running operation is aborted; otherwise the first
        running operation runs its current step once, unless an event is pending. */
    void runOperations (bool inactive);

    /** The operations registered as running, in start order. */
    const juce::Array<PresetStateMachine*>& getRunningOperations() const noexcept { return runningOperations; }

    /** False for a step whose worker job has no body yet: its worker ends at once with a false
        job result, and the operation fails there. */
    static bool isStepBuilt (int code) { return JobStepRunner::isStepBuilt (code); }

    /** The worker job a step runs; 0 for a step that runs none. */
    static int getStepJobCode (int code) { return JobStepRunner::getStepJobCode (code); }

    /** The first running operation once it has begun; null otherwise. */
    PresetStateMachine* getActiveOperation() const noexcept;

    /** True while an operation has begun and not finished. */
    bool isOperationActive() const noexcept { return getActiveOperation() != nullptr; }

    /** True while an operation is registered as running and the engine's ticks move it on: it
        has begun, or it waits for its first step while communication is not paused. */
    bool hasOperationToRun() const;

    /** True when the last engine tick moved an operation on (a step ran, a reply was handled, an
        event was posted) and the next tick could move it on again at once: it waits for no
        request in flight, no running worker job and no stream. Whoever drives the engine may then
        run its next tick without waiting for the usual interval, keeping the order of a tick. */
    bool canAdvanceAtOnce() const;

    /** The function called, on any thread, when the engine's next tick need not wait: an
        operation was started, a reply of one of its requests arrived or a worker job ended. It
        must only post a message to the message thread. Empty stops the calls. */
    void setWakeUpHandler (std::function<void()> handler) { engineWakeUp->setHandler (std::move (handler)); }

    //==============================================================================
    /** Queues a request for the reply processor: a transaction with the message, the owner flags
        and the time-out, appended to the pending replies and to the MIDI engine's queue. The
        reply processor deletes it once it has handled the reply. Null without a MIDI engine. */
    SysExTransaction* queueRequest (const juce::MidiMessage& message, int flags, juce::uint32 timeoutMs);

    /** Queues a request as queueRequest does, with the keep flag: the caller owns the transaction
        and deletes it once the reply processor has set requestProcessed. Null without a MIDI
        engine. */
    std::unique_ptr<SysExTransaction> queueKeptRequest (const juce::MidiMessage& message, juce::uint32 timeoutMs);

    /** Queues a prepared transaction with the keep flag and hands it back; null (deleted) without
        a MIDI engine. */
    std::unique_ptr<SysExTransaction> queueKeptRequest (std::unique_ptr<SysExTransaction> transaction);

    /** Builds a parameter request with the manager's codec and queues it for the reply
        processor (owner flags 0, 3000 ms). */
    void queueParamRequest (int kind, int a, int b, juce::uint32 value);

    /** The requests whose replies wait to be processed. */
    int getNumPendingReplies() const noexcept { return replies->getNumPendingReplies(); }

    /** Handles the oldest pending request once it has ended; later requests wait behind it. */
    void processNextReply() { replies->processNextReply(); }

    /** The status of the last kind-50 (insert) reply; the insert starter clears it. */
    int getLastKind50Status() const noexcept { return replies->getLastKind50Status(); }
    void setLastKind50Status (int status) noexcept { replies->setLastKind50Status (status); }

    //==============================================================================
    /** The exclusive port lock that "Query device version" takes (may be absent). */
    void setPortLock (ExclusivePortLock* lockToUse) noexcept { requestSteps->setPortLock (lockToUse); }

    /** The block library that the library job refills (may be absent); workers take it at their
        construction. */
    void setBlockLibraryManager (BlockLibraryManager* library) noexcept { blockLibrary = library; }
    BlockLibraryManager* getBlockLibraryManager() const noexcept { return blockLibrary; }

    /** The MIDI engine the manager talks through (may be absent). */
    MidiProcessing* getMidiProcessing() const noexcept { return midi; }

    /** The settings the manager and its workers read (may be absent). */
    Ded3GlobalConfiguration* getSettings() const noexcept { return settings; }

    /** The effect manager the model's definitions and name caches live in (may be null). */
    EffectManager* getEffectManager() const noexcept { return effects; }

    //==============================================================================
    /** Starts "Query device version" unless it runs, forgetting what was known of the device.
        Started quietly (a retry), neither it nor the "Initialization" it leads to shows a failure
        message. */
    StartResult startIdentifyDevice (bool quietly = false);

    /** For a device that passed the compatibility check: starts "Initialization" unless it runs
        and replaces the polling thread by a new one running the polling job (see
        DeviceWorkers::replacePollingThread()). Returns whether "Initialization" started. */
    bool connectDevice();

    /** True once "Initialization" has completed since "Query device version" last started: the
        device is identified and polled. */
    bool isDeviceReady() const noexcept;

    /** True while "Query device version" or "Initialization" runs. */
    bool isIdentifying() const noexcept;

protected:
    /** Builds the model, the operations and the engine with the program's MIDI engine and effect
        manager; the settings may be absent. */
    explicit Ded3DeviceManager (Ded3GlobalConfiguration* settingsToUse);

    /** The same with the given services (each may be absent). */
    Ded3DeviceManager (Ded3GlobalConfiguration* settingsToUse, MidiProcessing* midiToUse, EffectManager* effectsToUse);

    /** Replaces what the device offers by a product's answers (at construction). */
    void setCapabilities (std::unique_ptr<DeviceCapabilities> newCapabilities);

    /** Replaces the cabinets by a product's banks (at construction). */
    void setCabinets (std::unique_ptr<CabinetBanks> newCabinets);

    /** Creates a worker for one job step (null when none can be made). */
    virtual std::unique_ptr<DeviceManagerThread> createWorkerThread (const juce::String& threadName) = 0;

    /** True while the MIDI link to the device is up. */
    virtual bool isDeviceConnected() const;

    /** True while the user has paused communication. */
    virtual bool isCommunicationPaused() const;

    /** Runs the current step of a running operation once and moves it on. */
    void executeStep (PresetStateMachine& operation);

private:
    void runStep (PresetStateMachine& operation, int code);
    void abortInactiveOperations();
    void runFirstOperation (bool hasPendingEvent, bool paused);
    void watchCurrentRequest (PresetStateMachine& operation);
    void abortOperation (PresetStateMachine& operation);
    void takeOffEndedOperation (PresetStateMachine& operation);
    void releasePollHold (const PresetStateMachine& operation);
    void updateBusyDisplay (const PresetStateMachine& operation);
    void clearBusyDisplay (const PresetStateMachine& operation);
    void reportFailure (const PresetStateMachine& operation);

    Ded3GlobalConfiguration* settings = nullptr;
    MidiProcessing* midi = nullptr;
    EffectManager* effects = nullptr;
    BlockLibraryManager* blockLibrary = nullptr;

    ParamMessageCodec codec;

    /** The request the current step waits for. */
    std::unique_ptr<SysExTransaction> currentRequest;

    /** What the engine was doing, to tell whether a tick moved it on. */
    struct EngineState
    {
        const PresetStateMachine* first = nullptr;
        int stepIndex = 0, runningCount = 0;
        bool running = false, hold = false, eventPending = false;
        const SysExTransaction* request = nullptr;
        size_t pendingReplyCount = 0;

        bool operator== (const EngineState& other) const;
        bool operator!= (const EngineState& other) const { return ! (*this == other); }
    };

    EngineState captureEngineState() const;

    std::shared_ptr<EngineWakeUp> engineWakeUp = std::make_shared<EngineWakeUp>();
    bool lastTickMoved = false;
    juce::uint32 lastSyncTime = 0;

    DeviceOperations operations;
    juce::Array<PresetStateMachine*> runningOperations;

    /** Set when "Initialization" is started, cleared when "Query device version" is. */
    bool initialised = false;

    // The services, in the order they are built; the later ones may use the earlier ones.
    std::unique_ptr<DeviceEventSlot> events;
    std::unique_ptr<DeviceIdentity> identity;
    std::unique_ptr<DeviceCapabilities> capabilities;
    std::unique_ptr<PresetGridRecords> records;
    std::unique_ptr<CabinetBanks> cabinets;
    std::unique_ptr<DeviceClipboards> clipboards;
    std::unique_ptr<DeviceNameCaches> names;
    std::unique_ptr<DeviceWorkers> workers;
    std::unique_ptr<PresetStarters> presets;
    std::unique_ptr<BlockStarters> blocks;
    std::unique_ptr<SwitchStarters> switches;

    // The engine's parts: the replies of its requests and the runners of its kinds of steps.
    std::unique_ptr<DeviceReplyProcessor> replies;
    std::unique_ptr<RequestStepRunner> requestSteps;
    std::unique_ptr<JobStepRunner> jobSteps;
    std::unique_ptr<StreamStepRunner> streamSteps;

    JUCE_DECLARE_NON_COPYABLE (Ded3DeviceManager)
};
