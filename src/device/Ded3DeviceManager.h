#pragma once

#include "DeviceEvents.h"
#include "EngineWakeUp.h"
#include "DeviceManagerThread.h"
#include "DeviceOperations.h"
#include "EffectsPool.h"
#include "GridBlockRecord.h"
#include "KwLayout.h"
#include "PresetCabBundleThread.h"
#include "ParamEdit.h"
#include "PresetStatus.h"
#include "effects/ParamDefinition.h"
#include "platform/NoticeBoard.h"
#include "platform/SingletonHolder.h"
#include "protocol/DeviceInfo.h"
#include "protocol/ModelRecord.h"
#include "shell/MostRecentPresetList.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <array>
#include <deque>
#include <functional>

class BlockLibraryManager;
class Ded3GlobalConfiguration;
struct KwCategoryTable;
class EditorControl;
class EffectManager;
class ExclusivePortLock;
class MidiProcessing;
class PageLayout;
class PresetTranslatorDed3;
class SysExTransaction;

/**
    The editor's copy of the device and the engine that runs device operations.

    Every data group has its own lock; callers copy records out under it and never hold two
    of these locks at once.

    The engine runs on the message thread: runOperations() advances the first running
    operation by one step per call. Steps tell the user interface what happened through the
    event slot, which the main window's tick hands to the change listeners synchronously
    (dispatchPendingEvent()); no step runs while an event waits to be taken. What the user must
    read (a failed operation, a request that timed out) goes to the process's notice board.

    A step either finishes within its tick or starts work that outlives it: a request whose reply
    processNextReply() handles on a later tick, a job on a worker thread, or a stream on the MIDI
    engine's multi-message sender. The step is then watched on every tick until that work is over.
*/
class Ded3DeviceManager : public juce::ChangeBroadcaster
{
public:
    static constexpr int numGridCells = 84;
    static constexpr int highestBlockId = EffectsPool::highestBlockId;

    /** Where the device keeps its name, and the parameter that asks the editor to refresh. */
    static constexpr int deviceNameBlock = 1, deviceNameParameter = 1348, editorRefreshParameter = 14906;

    /** The ids of the three fixed blocks, which have records of their own outside the grid. */
    static constexpr juce::uint16 fixedBlockIds[] = { 2, 199, 201 };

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

    /** How long the manager waits for each worker thread to stop. */
    static constexpr int threadStopTimeoutMs = 4000;

    /** How long a step waits for a worker whose job has returned to end. */
    static constexpr int finishedWorkerWaitMs = 100;

    /** How long connectDevice() waits for the previous polling thread to stop. */
    static constexpr int pollingThreadStopTimeoutMs = 1000;

    /** The name of the polling thread. */
    static constexpr const char* pollingThreadName = "PollingThread";

    ~Ded3DeviceManager() override;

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
        it and appends it to the running list. An operation that runs is refused and left alone;
        one that has ended is started again even while its last run is still listed. */
    StartResult startOperation (PresetStateMachine* operation);

    /** The engine tick, called every 33 ms on the message thread. With the inactive flag set
        (communication not active) every running operation is aborted; otherwise the first
        running operation runs its current step once, unless an event is pending. */
    void runOperations (bool inactive);

    /** The operations registered as running, in start order. */
    const juce::Array<PresetStateMachine*>& getRunningOperations() const noexcept { return runningOperations; }

    /** False for a step whose worker job has no body yet: its worker ends at once with a false
        job result, and the operation fails there. */
    static bool isStepBuilt (int code);

    /** The worker job a step runs; 0 for a step that runs none. */
    static int getStepJobCode (int code);

    /** The first running operation once it has begun; null otherwise. */
    PresetStateMachine* getActiveOperation() const noexcept;

    /** True while an operation has begun and not finished. */
    bool isOperationActive() const noexcept { return getActiveOperation() != nullptr; }

    /** True when the last engine tick moved an operation on (a step ran, a reply was handled, an
        event was posted) and the next tick could move it on again at once: it waits for no
        request in flight, no running worker job and no stream. Whoever drives the engine may then
        run its next tick without waiting for the usual interval, keeping the order of a tick. */
    bool canAdvanceAtOnce() const;

    /** The function called, on any thread, when the engine's next tick need not wait: a reply
        of one of its requests arrived or a worker job ended. It must only post a message to the
        message thread. Empty stops the calls. */
    void setWakeUpHandler (std::function<void()> handler) { engineWakeUp->setHandler (std::move (handler)); }

    //==============================================================================
    /** Stores an event for the user interface and marks it pending. */
    void postEvent (int code, int firstArgument, int secondArgument);

    /** True while an event waits to be taken. */
    bool isEventPending() const;

    /** Returns whether an event was pending and clears the flag. */
    bool takeEventPending();

    /** The last event's code and arguments. */
    int getEvent (int& firstArgument, int& secondArgument) const;

    /** The last event's code. */
    int getEventCode() const;

    /** True when the event code is one of the listed codes. */
    template <size_t size>
    static bool isEventOneOf (int code, const int (&codes)[size])
    {
        return std::find (std::begin (codes), std::end (codes), code) != std::end (codes);
    }

    /** Takes a pending event and, when there was one, calls every change listener at once so
        that each reads the event before the next step runs. Returns whether there was one. */
    bool dispatchPendingEvent();

    //==============================================================================
    /** True while the busy overlay of the running operation should be shown. */
    bool isBusyOverlayVisible() const noexcept { return busyOverlayVisible; }

    /** The bar value of the busy overlay, 0-1. */
    double getBusyOverlayProgress() const noexcept { return busyOverlayProgress; }

    /** The text of the busy overlay. */
    const juce::String& getBusyOverlayText() const noexcept { return busyOverlayText; }

    /** True while the running operation wants the wait cursor. */
    bool isWaitCursorWanted() const noexcept { return waitCursorWanted; }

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

    /** The requests whose replies wait to be processed, oldest first. */
    int getNumPendingReplies() const noexcept { return (int) pendingReplies.size(); }

    /** Handles the oldest pending request once it has ended; later requests wait behind it. */
    virtual void processNextReply();

    /** Handles a parameter reply by its kind; false unless its first reply is a parameter message. */
    virtual bool handleParamMessage (SysExTransaction* transaction);

    /** The status of the last kind-50 (insert) reply; the insert starter clears it. */
    int getLastKind50Status() const noexcept { return lastKind50Status; }
    void setLastKind50Status (int status) noexcept { lastKind50Status = status; }

    //==============================================================================
    /** The worker that runs the current job step, or null. */
    DeviceManagerThread* getJobThread() const noexcept { return jobThread.get(); }

    /** The polling thread, or null. */
    DeviceManagerThread* getPollingThread() const noexcept { return pollingThread.get(); }

    /** Takes over a polling thread, stopping and deleting the previous one. */
    void setPollingThread (std::unique_ptr<DeviceManagerThread> thread);

    /** Polling and job threads that were replaced or stopped while still waiting for a reply; each
        is deleted once it has ended. */
    int getNumRetiredThreads() const noexcept { return retiredThreads.size(); }

    /** Asks the polling and job threads to exit without waiting; each lets its request end first. */
    void signalWorkerThreadsToExit();

    /** Asks the polling and job threads to exit and waits for each. At shutdown the program
        signals them, stops the MIDI engine for good (which lets the request in flight go) and then waits
        here, so that no worker is left waiting on a transaction nobody will finish. A thread that
        has not ended after the time-out takes its request back from the engine and ends; none is
        killed (DeviceManagerThread::stopWithoutKilling). */
    void stopWorkerThreads (int timeoutMs = threadStopTimeoutMs);

    /** Copies the polling thread's results into the model, never waiting on its lock. */
    void syncFromPollingThread();

    /** Pauses or resumes the polling thread's status and grid reads. */
    void setStatusPollingEnabled (bool shouldPoll);
    void setGridPollingEnabled (bool shouldPoll);

    //==============================================================================
    /** The exclusive port lock that "Query device version" takes (may be absent). */
    void setPortLock (ExclusivePortLock* lockToUse) noexcept { portLock = lockToUse; }

    /** The block library that the library job refills (may be absent); workers take it at their
        construction. */
    void setBlockLibraryManager (BlockLibraryManager* library) noexcept { blockLibrary = library; }
    BlockLibraryManager* getBlockLibraryManager() const noexcept { return blockLibrary; }

    /** The MIDI engine the manager talks through (may be absent). */
    MidiProcessing* getMidiProcessing() const noexcept { return midi; }

    /** The settings the manager and its workers read (may be absent). */
    Ded3GlobalConfiguration* getSettings() const noexcept { return settings; }

    /** True once the probe's result reply named a model. */
    bool isModelDetected() const noexcept { return modelDetected; }
    juce::uint8 getDetectedModel() const noexcept { return detectedModel; }

    /** Copies the version record; with clearBeta set, bit 0x40 of the major is cleared. Returns
        whether the device reported its version. */
    bool getVersionInfo (DeviceVersionInfo& out, bool clearBeta) const;

    /** Copies the system information; returns whether it is valid. */
    bool getSystemInfo (DeviceSystemInfo& out) const;

    /** The device name (block 1, parameter 1348). */
    juce::String getDeviceName() const;

    /** The last preset dump and cab dump received. */
    juce::MemoryBlock getPresetData() const;
    juce::MemoryBlock getCabData() const;

    /** The preset-and-scene names text of the listing operation. */
    const juce::String& getPresetSceneNamesText() const noexcept { return presetSceneNamesText; }

    /** Converts a preset message for the connected model; false when it cannot be. */
    bool convertPresetForDevice (juce::MemoryBlock& message);

    /** Rewrites the destination of a preset dump (its 0x77 header); false when it has none. */
    bool retargetPresetDump (int number, int bank, juce::MemoryBlock& message);

    //==============================================================================
    /** Appends a model the editor supports (a model candidate of the device search). */
    void addSupportedModel (const ModelRecord& model);

    /** The supported models, in the order they were added. */
    juce::Array<ModelRecord> getSupportedModels() const;

    //==============================================================================
    /** Replaces the preset status with the device's and marks it valid. */
    void setPresetStatus (const PresetStatus& status);

    /** Copies the preset status out; false (leaving the copy alone) while it is not valid. */
    bool getPresetStatus (PresetStatus& status) const;

    /** True once a preset status was received. */
    bool isStatusValid() const;

    bool getPresetNumber (int& out) const;
    bool getCurrentScene (int& out) const;
    bool getPresetName (juce::String& out) const;

    /** Clears the list and appends the 84 routing entries in cell order, when the preset status
        is valid; leaves the list alone otherwise. */
    void getGridRouting (juce::Array<GridRoutingEntry>& routing) const;

    /** The first cell whose routing entry holds the block, or -1 (also while the status is not
        valid). The fixed blocks are never found here. */
    int findBlockCell (int blockId) const;

    /** Lists the cells of the previous column that feed a cell and the cells of the next column
        it feeds. False when the status is not valid, the cell lies outside 0-83 or it has no
        links at all. */
    bool getCellLinks (int cell, juce::Array<int>& inputs, juce::Array<int>& outputs) const;

    //==============================================================================
    /** Files a block record received from the device: a fixed block in its own record, any
        other block in the grid record of its cell. A block without a cell is dropped; returns
        false then. */
    bool placeBlockRecord (const GridBlockRecord& record);

    /** The grid record of a cell 0-83; an empty record for any other cell. */
    GridBlockRecord getGridRecord (int cell) const;

    /** The record of a fixed block (2, 199 or 201); an empty record for any other id. */
    GridBlockRecord getFixedBlockRecord (int blockId) const;

    /** Empties every grid record and the three fixed records. */
    void clearGrid();

    /** Copies a cell's record; false for a cell outside 0-83. */
    bool getGridCell (int cell, GridBlockRecord& out) const;

    /** Copies a block's record: the fixed blocks' own, an empty record for id 0, else the record
        of the block's cell (false when it has none). */
    bool getGridBlock (int blockId, GridBlockRecord& out) const;

    /** The block's current channel: 0 for id 1 and shunts, else from its grid record. False while
        the status is not valid or when the block is not on the grid. */
    bool getBlockChannel (int blockId, int& channel) const;

    //==============================================================================
    /** Marks a block as offered by the connected device or not. */
    void setBlockAvailable (int blockId, bool isAvailable);

    /** True if the connected device offers the block. */
    bool isBlockAvailable (int blockId) const;

    /** Finds the first block of the catalogue's instances of an effect type that is offered by
        the device and not on the grid. */
    bool findFreeBlockId (int effectType, int& blockId) const;

    /** Clears the effects pool and fills it with the blocks the device offers. */
    void rebuildEffectsPool();

    /** The firmware version the device reported. */
    FirmwareVersion getFirmwareVersion() const;

    /** Stores the device's version reply. */
    void setDeviceVersion (const DeviceVersionInfo& version);

    /** Forgets the device's version, as when another device may have been connected. */
    void forgetDeviceVersion();

    /** True once the device reported its version. */
    bool isFirmwareValid() const;

    /** Starts "Query device version" unless it runs, forgetting what was known of the device.
        Started quietly (a retry), neither it nor the "Initialization" it leads to shows a failure
        message. */
    StartResult startIdentifyDevice (bool quietly = false);

    /** For a device that passed the compatibility check: starts "Initialization" unless it runs
        and replaces the polling thread by a new one running the polling job. The previous polling
        thread is given at most 1000 ms to stop; one still waiting for a reply then is retired
        and deleted once it has ended, never killed. Returns whether "Initialization" started. */
    bool connectDevice();

    /** Starts "Query All Param Definitions": every definition and value name, the factory, legacy
        and user cabinet names, the scratchpad's and the preset names. False while it runs. */
    bool startQueryAllParamDefinitions();

    /** True once "Initialization" has completed since "Query device version" last started: the
        device is identified and polled. */
    bool isDeviceReady() const noexcept;

    /** True while "Query device version" or "Initialization" runs. */
    bool isIdentifying() const noexcept;

    /** The presets the user went to last. */
    MostRecentPresetList& getRecentPresets() noexcept { return recentPresets; }
    const MostRecentPresetList& getRecentPresets() const noexcept { return recentPresets; }

    /** Empties the list of recent presets. */
    void clearRecentPresets();

    /** Replaces the recent presets by the numbers of a stored list (the PRESET_MRU setting):
        decimal numbers separated by commas, the most recent first. */
    void loadRecentPresets (const juce::String& text);

    /** Writes the recent presets as they are stored: each number followed by a comma, empty for
        an empty list. */
    void getRecentPresetsText (juce::String& text) const;


    //==============================================================================
    // Operation starters. Each checks its request, starts its operation and then stores the
    // operation's arguments (starting resets them). A starter that returns bool gives false,
    // changing nothing, when its operation runs already or the request is refused; those that
    // take a block refuse block 0 and the shunts.

    /** The translator that converts presets of related models (may be absent). */
    void setPresetTranslator (PresetTranslatorDed3* translatorToUse) noexcept { translator = translatorToUse; }

    /** What asks the user a question and answers true for OK; without one no question can be
        asked, and what needs an answer does not happen. The user interface installs it. */
    using QuestionHandler = std::function<bool (const Notice& question)>;
    void setQuestionHandler (QuestionHandler handler) { askUser = std::move (handler); }

    /** The question startChangePreset() asks before discarding an edited preset. */
    static constexpr const char* changePresetQuestion = "The current preset is edited.\nDo you want to change preset?";

    /** "Change Preset" to the preset. With prompt set, an edited preset and the PROMPT_EDITED
        setting on, asks first and changes only when the user agrees. Nothing while it runs. */
    void startChangePreset (int preset, bool prompt);

    /** "Revert Preset" to the current preset's stored state; nothing while the status is not valid. */
    void startRevertPreset();

    void startClearPreset();

    /** "Save Preset" to the number; the current preset's name goes into the name cache there. */
    void startSavePreset (int preset);

    void startSetPresetName (const juce::String& name);
    void startChangeScene (int scene);
    void startSetSceneName (int scene, const juce::String& name);
    bool startCopyScene (int sourceScene, int destinationScene);
    bool startSwapScenes (int sceneA, int sceneB);

    /** The preset dumps of the edit buffer. */
    enum PresetDumpKind
    {
        dumpToSysExFile = 0,
        dumpForData = 2,
        dumpToSnapshot = 3,
        dumpToTemplate = 4,
        dumpToBundle = 5
    };

    /** Reads the edit buffer for a snapshot (3), a SysEx file (0), its data (2), a template (4)
        or a bundle (5); false for any other kind. */
    bool startPresetDump (int kind);

    /** "Paste Preset": sends the preset data to a preset number and bank; false for empty data. */
    bool startImportPreset (int number, int bank, const juce::MemoryBlock& data);

    /** "Import Preset Bundle", with a copy of the bundle when one is given. */
    bool startImportPresetBundle (const BundleMap* bundle);

    bool startDeleteBlock (int cell);
    bool startDeleteBlocks (const juce::Array<juce::int32>& cells);

    /** One entry of startInsertBlocks(): the cell in bits 0-7, the block in bits 16-31. */
    static juce::int32 makeInsertEntry (int cell, int blockId) noexcept
    {
        return (juce::int32) (((juce::uint32) (blockId & 0xFFFF) << 16) | (juce::uint32) (cell & 0xFF));
    }

    bool insertBlock (int cell, int blockId);

    /** "Insert Block" for every entry; an empty list starts nothing and gives true. */
    bool startInsertBlocks (const juce::Array<juce::int32>& entries);

    /** The block id that stands for every block of the current scene. */
    static constexpr int allBlocksOfScene = 0xFFFF;

    /** Bypasses or engages a block (mode), in all scenes when asked; allBlocksOfScene sets every
        block of the current scene, whatever allScenes says. */
    bool startSetBypass (int blockId, int mode, bool allScenes);

    /** Switches a block to a channel, in all scenes when asked; a running "Set Channel" is not
        extended. */
    bool startSetChannel (int blockId, int channel, bool allScenes);

    bool startCopyChannel (int blockId, int sourceChannel, int destinationChannel);
    bool startMoveBlock (int cell, int value, int passes);
    bool startSwapBlocks (int blockId, int cellA, int cellB, int mode);
    bool startResetBlock (int blockId);
    bool startBlockConnect (const juce::Array<CellConnection>& connections);
    bool startSetTempo (int tempo);
    bool startBlockCopy (int blockId);

    /** "Block Paste" of the given entry, or of the block clipboard when none is given. */
    bool startBlockPaste (int blockId, const BlockLibraryEntry* entry);

    bool startChannelCopy (int blockId, int channel);

    /** "Channel Paste" of the given entry, or of the channel clipboard when none is given. */
    bool startChannelPaste (int blockId, int channel, const BlockLibraryEntry* entry);

    bool startChannelCopyToAll (int blockId, int channel);

    /** The foot-controller layout operations; layout -1 means all nine. */
    bool startClearLayout (int layout);
    bool startCopyLayout (int layout);
    bool startPasteLayout (int layout, const KwLayoutArray& layouts);
    bool startClearKwSwitch (int layout, int switchIndex);
    bool startCopyKwSwitch (int layout, int switchIndex);

    /** "Paste Switch"; a given record replaces the switch clipboard first. */
    bool startPasteKwSwitch (int layout, int switchIndex, const KwSwitchRecord* record);

    bool startSwapKwSwitch (int a, int b, int c, int d);
    bool startClearPresetSwitch (int value);
    bool startCopyPresetSwitch (int value);

    /** The per-preset "Paste Switch"; a given record replaces the switch clipboard first. */
    bool startPastePresetSwitch (int value, const KwSwitchRecord* record);

    bool startUnlinkAllGlobalBlocks();

    /** Writes one parameter value into each of the presets, in every channel (channel -1) or one. */
    bool startBatchSetParameter (const juce::Array<juce::int32>& presets, int channel, const ParamEdit& target);

    bool startListPresetSceneNames();

    /** "Refresh Preset Names"; false until the firmware version has been read. */
    bool startRefreshPresetNames();

    /** "Refresh Cabinet Names", of the scratchpad only when asked; false until the firmware
        version has been read. */
    bool startRefreshCabNames (bool scratchpadOnly);

    /** "Library Query" of one block, or of every block for block 0; refuses shunts. */
    bool startCopyBlockToLibrary (int blockId);

    bool startLibraryLoad();
    bool startQueryDeviceName();

    /** How many units of the model the editor serves: 0 until the firmware version has been
        read, then 2 for models 8, 17, 18 and 20, 4 for model 16 and 0 for any other. */
    int getModelUnitCount() const;

    //==============================================================================
    /** True while the device's editor-refresh parameter is set. */
    bool isEditorRefreshPending() const;
    void setEditorRefreshPending (bool isPending);

    /** While enabled, the polling results are copied into the model. */
    bool isModelSyncEnabled() const;
    void setModelSyncEnabled (bool shouldSync);

    //==============================================================================
    /** The preset names of the name cache, trimmed, "<EMPTY>" for a blank one; with useCurrent,
        the edited current preset's own name in its place. */
    void getPresetNames (juce::StringArray& out, bool useCurrent) const;

    /** The cached name at an index; false outside the cache. */
    bool getPresetNameAt (int index, juce::String& out) const;

    /** Replaces a cached name inside the cache and marks it changed. */
    void setPresetNameAt (int index, const juce::String& name);

    /** Empties the preset-name cache. */
    void clearPresetNames();

    //==============================================================================
    /** The block and channel clipboards; an effect type of 0 means empty. */
    bool hasBlockClipboard() const noexcept { return blockClipboard.effectType != 0; }
    int getBlockClipboardType() const noexcept { return blockClipboard.effectType; }
    bool hasChannelClipboard() const noexcept { return channelClipboard.effectType != 0; }
    int getChannelClipboardType() const noexcept { return channelClipboard.effectType; }
    const BlockLibraryEntry& getBlockClipboard() const noexcept { return blockClipboard; }
    const BlockLibraryEntry& getChannelClipboard() const noexcept { return channelClipboard; }

    /** The channel clipboard's block name with "-A".."-D"; empty when the clipboard is empty. */
    juce::String getChannelClipboardName() const;

    /** What block and channel paste operations write: the starters place a copy here. */
    BlockLibraryEntry& getPasteSource() noexcept { return pasteSource; }

    /** Appends a copy of every block-library entry read from the device. */
    void copyBlockLibraryEntries (juce::OwnedArray<BlockLibraryEntry>& out) const;

    /** The scratchpad cabinets {name, format class} read by "Initialization". */
    const juce::Array<std::pair<juce::String, int>>& getScratchCabinets() const noexcept { return scratchCabinets; }

    /** Replaces the name and format class of a scratchpad cabinet inside the list. */
    void setScratchCabinet (int index, const juce::String& name, int formatClass);

    /** The bundle "Import Preset Bundle" writes and "Export Preset Bundle" fills. */
    BundleMap& getBundleMap() noexcept { return bundleMap; }

    /** The foot-switch clipboard (override -1 until a switch is copied). */
    KwSwitchRecord& getSwitchClipboard() noexcept { return switchClipboard; }

    /** The layout clipboard (every copied layout). */
    KwLayoutArray& getLayoutClipboard() noexcept { return layoutClipboard; }

    //==============================================================================
    /** Empties the user cabinet names and the second cabinet list, names and values. */
    void resetCabNameLists();

    /** The name of a value of a cabinet type 0-3 at the index; false when the firmware has no
        cabinet value names or the index is outside the list. */
    bool getCabValueName (int cabType, int index, juce::String& out) const;

    /** The format class of a cabinet a name reply describes, from the flags of its value: 0 for
        none, 1 when bit 0x10 or 0x20 is set, unknownCabFormat for any other flags and while the
        device's version or system information is not known. */
    int getCabFormatClass (juce::uint32 flags) const;

    static constexpr int unknownCabFormat = 255;

    /** True when the connected firmware reports names for the cabinet values. */
    virtual bool supportsCabValueNames() const { return false; }

    /** The effect manager the model's definitions and name caches live in (may be null). */
    EffectManager* getEffectManager() const noexcept { return effects; }

    /** When any definition of the effect manager has changed, writes the effect-definitions cache
        of the connected model and firmware to the settings' cache folder. Called after the
        definitions were read and when the manager is deleted; nothing is written without an
        effect manager, settings or a folder that is a full path. */
    void saveEffectDefinitionsCache();

    //==============================================================================
    // What the connected device and its firmware offer. The generic manager answers for a device
    // that offers none of it; the product's manager answers for its device.

    /** Asks the device about a block (nothing here). */
    virtual void sendBlockQuery (int blockId);

    /** Asks the device about a block where the firmware has the later query (nothing here). */
    virtual void sendBlockQueryGated (int blockId);

    /** True when the model keeps a change counter for each of its objects (blocks), so that a
        value needs asking again only after its block's counter moved. */
    virtual bool hasObjectCounters() const { return false; }

    virtual bool hasFeature4() const { return false; }

    /** A parameter location of the firmware; false when it has none. */
    virtual bool getFeatureParam5 (int& block, int& parameter) const;

    /** Four parameter locations of the firmware; false when it has none. */
    virtual bool getFeatureParams6 (int& first, int& second, int& third, int& fourth) const;

    /** False with "Layout View Links are not supported by this firmware." */
    virtual bool supportsLayoutViewLinks (juce::String& text) const;

    /** The label of a parameter of a foot-switch function; false when there are no labels. */
    virtual bool getSwitchParamText (int category, int function, int index, juce::String& text) const;

    /** The functions of a foot-switch category; null when there are none. */
    virtual const KwCategoryTable* getSwitchFunctionTable (int category) const;

    /** False with "Scene Manager is not supported." */
    virtual bool supportsSceneManager (juce::String& text) const;

    /** False with "Scene Swap is not supported by this firmware." */
    virtual bool supportsSceneSwap (juce::String& text) const;

    /** False with "Performance View is not supported by this firmware." */
    virtual bool supportsPerformanceView (juce::String& text) const;

    virtual bool hasFeature13() const { return true; }
    virtual bool hasFeature14() const { return false; }
    virtual bool hasFeature15() const { return false; }
    virtual bool hasFeature16() const { return false; }
    virtual bool hasFeature18() const { return false; }

    /** True when the firmware answers the device-name query. */
    virtual bool supportsDeviceNameQuery() const { return false; }

    /** False with "Preset+Cab Bundle is not supported by this firmware." */
    virtual bool supportsPresetCabBundle (juce::String& text) const;

    /** False with "Setlists/Songs is not supported by this firmware." */
    virtual bool supportsSetlists (juce::String& text) const;

    /** True when the device offers blocks 202 and 203. */
    virtual bool hasExtraPoolBlocks() const { return false; }

    virtual bool hasFeature23() const { return false; }
    virtual bool hasFeature24() const { return false; }

    /** True from firmware 9.02. */
    virtual bool hasFirmware902() const { return false; }

    /** The device's editor-refresh parameter; false when the firmware has none. */
    virtual bool getEditorRefreshParam (int& block, int& parameter) const;

    /** True from firmware 11.00. */
    virtual bool hasFirmware1100() const { return false; }
    virtual bool hasFirmware1100B() const { return false; }

    /** The parameter that identifies the product; false when there is none. */
    virtual bool getProductParamId (int& parameter) const;

    //==============================================================================
    // Cab banks: the generic manager has none.

    virtual bool hasUserCabNames() const { return false; }
    virtual bool getCabName (int type, int index, juce::String& name, int& value) const;
    virtual int getCabList (int type, juce::StringArray& names, juce::Array<int>& values, juce::Array<int>& ids) const;
    virtual bool getBankName (int type, bool shortName, juce::String& name) const;
    virtual bool isWritableBank (int) const { return false; }
    virtual bool isUserBank (int) const { return false; }
    virtual bool isScratchBank (int) const { return false; }
    virtual bool hasFeature37() const { return false; }
    virtual void listWritableBanks (bool user, bool ignored, bool scratch, juce::Array<int>& banks) const;
    virtual void setCabName (int type, int index, const juce::String& name, int value);
    virtual int findEmptyCabSlot (int type, int start) const;
    virtual bool buildCabImport (int type, int index, const juce::MemoryBlock& source, bool storeName,
                                 juce::MemoryBlock& messages);

    /** Starts "Import User Cab" with the messages buildCabImport() makes of the cab image for a
        slot of a bank, storing the cab's name in the bank; false when the operation runs or the
        messages cannot be built. */
    virtual bool importUserCab (int type, int index, const juce::MemoryBlock& source);

    /** Starts "Export User Cab" for a slot of a writable bank; false here. */
    virtual bool exportUserCab (int type, int index);

    /** Whether a cab-name label of the block's editor page colours each name by the resolution
        of its cab; the layout item and the page layout may be absent. */
    virtual bool colourCabNamesByResolution (int effectId, const EditorControl* item, const PageLayout* pageLayout) const;

protected:
    /** Builds the model, the operations and the engine with the program's MIDI engine and effect
        manager; the settings may be absent. */
    explicit Ded3DeviceManager (Ded3GlobalConfiguration* settingsToUse);

    /** The same with the given services (each may be absent). */
    Ded3DeviceManager (Ded3GlobalConfiguration* settingsToUse, MidiProcessing* midiToUse, EffectManager* effectsToUse);

    /** Creates a worker for one job step (null when none can be made). */
    virtual std::unique_ptr<DeviceManagerThread> createWorkerThread (const juce::String& threadName) = 0;

    /** True while the MIDI link to the device is up. */
    virtual bool isDeviceConnected() const;

    /** True while the user has paused communication. */
    virtual bool isCommunicationPaused() const;

    /** Builds a parameter request with the manager's codec and queues it for the reply
        processor (owner flags 0, 3000 ms). */
    void queueParamRequest (int kind, int a, int b, juce::uint32 value);

    /** Runs the current step of a running operation once and moves it on. */
    void executeStep (PresetStateMachine& operation);

    /** Sets the flags of the blocks the device offers in the cleared pool. */
    virtual void buildEffectsPool();

    EffectsPool effectsPool;

private:
    int findBlockCellLocked (int blockId) const;
    void runStep (PresetStateMachine& operation, int code);
    void abortInactiveOperations();
    void runFirstOperation (bool hasPendingEvent, bool paused);
    void runRequestStep (PresetStateMachine& operation, int code);
    void runJobStep (PresetStateMachine& operation, int code);
    bool runStreamStep (PresetStateMachine& operation, int code);
    void startJob (PresetStateMachine& operation, int code);
    void runBundleStep (PresetStateMachine& operation, int code);

    /** While the worker runs: its status text becomes the busy text and the step holds. */
    static bool holdWhileRunning (PresetStateMachine& operation, DeviceManagerThread& worker);
    void collectJobResults (PresetStateMachine& operation, int code, DeviceManagerThread& worker);
    void watchCurrentRequest (PresetStateMachine& operation);
    void send (int timeoutMs = 3000);
    void sendParam (int kind, int a, int b, juce::uint32 value, int timeoutMs = 3000);
    void takePortLock();
    void queryDeviceVersion (PresetStateMachine& operation);
    bool startStream (PresetStateMachine& operation, int code);
    bool importPreset (PresetStateMachine& operation);
    bool isSenderBusy() const;
    /** Tells the user why a stream that did not end done failed, when the device refused it or
        the link dropped; the engine's general message covers the rest. */
    void reportStreamFailure (PresetStateMachine& operation, int senderState);
    /** For an operation ending while its stream runs because the link is gone: stops the sender
        and tells the user, once, that the data was not written. */
    void stopStreamForLostLink (PresetStateMachine& operation);
    void stopJobThread (int timeoutMs);
    void replacePollingThread();
    void deleteEndedRetiredThreads();
    void storeCachedValue (const ParamMessage& message, const juce::String& text);
    void handleFinishedRequest (SysExTransaction& transaction);
    ParamDefinition::Ptr getPresetNameCache() const;
    ParamDefinition::Ptr getCabNameList (int listId) const;
    void abortOperation (PresetStateMachine& operation);
    void takeOffEndedOperation (PresetStateMachine& operation);
    void releasePollHold (const PresetStateMachine& operation);
    void updateBusyDisplay (const PresetStateMachine& operation);
    void clearBusyDisplay (const PresetStateMachine& operation);
    void reportFailure (const PresetStateMachine& operation);

    Ded3GlobalConfiguration* settings = nullptr;
    MidiProcessing* midi = nullptr;
    EffectManager* effects = nullptr;
    ExclusivePortLock* portLock = nullptr;
    BlockLibraryManager* blockLibrary = nullptr;

    ParamMessageCodec codec;
    juce::MidiMessage messageBuffer;
    /** A request whose reply waits to be processed; it owns its transaction unless the sender
        keeps it. */
    struct PendingReply
    {
        SysExTransaction* transaction;
        std::unique_ptr<SysExTransaction> owned;
    };

    void appendPendingReply (SysExTransaction& transaction, std::unique_ptr<SysExTransaction> owned);

    std::unique_ptr<SysExTransaction> currentRequest;
    std::deque<PendingReply> pendingReplies;
    int lastKind50Status = 0;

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

    std::unique_ptr<DeviceManagerThread> pollingThread, jobThread;
    std::unique_ptr<PresetCabBundleThread> bundleThread;
    BundleMap bundleMap;
    juce::OwnedArray<DeviceManagerThread> retiredThreads;
    juce::uint32 lastSyncTime = 0;

    DeviceOperations operations;
    juce::Array<PresetStateMachine*> runningOperations;

    juce::CriticalSection eventLock;
    bool eventPending = false;
    int eventCode = 0;
    juce::uint8 eventArg1 = 0, eventArg2 = 0;

    bool busyOverlayVisible = false;
    double busyOverlayProgress = 0.0;
    bool waitCursorWanted = false;
    juce::String busyOverlayText;

    juce::CriticalSection modelLock, statusLock, gridLock, poolLock, versionLock, flagLock, syncLock, presetNameLock, translationLock;
    juce::Array<ModelRecord> supportedModels;
    int candidateIndex = 0;

    /** Set when "Initialization" is started, cleared when "Query device version" is. */
    bool initialised = false;

    PresetTranslatorDed3* translator = nullptr;
    QuestionHandler askUser;

    bool modelDetected = false;
    juce::uint8 detectedModel = 0;
    DeviceVersionInfo versionInfo;
    DeviceSystemInfo systemInfo;
    bool systemInfoValid = false;
    juce::String deviceName;
    juce::MemoryBlock presetData, cabData;
    juce::String presetSceneNamesText;

    PresetStatus presetStatus;
    bool statusValid = false;

    std::array<GridBlockRecord, numGridCells> gridRecords;
    std::array<GridBlockRecord, 3> fixedRecords;

    MostRecentPresetList recentPresets;
    bool firmwareValid = false;

    bool editorRefreshPending = false;
    bool modelSyncEnabled = false;

    KwSwitchRecord switchClipboard;
    KwLayoutArray layoutClipboard;
    BlockLibraryEntry blockClipboard, channelClipboard, pasteSource;
    juce::OwnedArray<BlockLibraryEntry> blockLibraryEntries;
    juce::Array<std::pair<juce::String, int>> scratchCabinets;

    JUCE_DECLARE_NON_COPYABLE (Ded3DeviceManager)
};
