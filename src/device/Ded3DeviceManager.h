#pragma once

#include "DeviceOperations.h"
#include "EffectsPool.h"
#include "GridBlockRecord.h"
#include "KwLayout.h"
#include "PresetStatus.h"
#include "platform/SingletonHolder.h"
#include "protocol/DeviceInfo.h"
#include "protocol/ModelRecord.h"
#include "shell/MostRecentPresetList.h"

#include <juce_events/juce_events.h>

#include <array>

class Ded3GlobalConfiguration;

/**
    The editor's copy of the device and the engine that runs device operations.

    Every data group has its own lock; callers copy records out under it and never hold two
    of these locks at once.

    The engine runs on the message thread: runOperations() advances the first running
    operation by one step per call. Steps tell the user interface what happened through the
    event slot, which the main window's tick hands to the change listeners synchronously
    (dispatchPendingEvent()); no step runs while an event waits to be taken.
*/
class Ded3DeviceManager : public juce::ChangeBroadcaster
{
public:
    static constexpr int numGridCells = 84;
    static constexpr int highestBlockId = EffectsPool::highestBlockId;

    /** The ids of the three fixed blocks, which have records of their own outside the grid. */
    static constexpr juce::uint16 fixedBlockIds[] = { 2, 199, 201 };

    /** The product name that titles the manager's message boxes. */
    static constexpr const char* productName = "KR5-Edit";

    ~Ded3DeviceManager() override;

    //==============================================================================
    /** The operations of the catalogue. */
    DeviceOperations& getOperations() noexcept { return operations; }

    /** Registers an operation as running: holds polling when the operation suspends it, resets
        it and appends it to the running list. Does nothing for null. Starters test
        isRunning() first and refuse an operation that already runs. */
    void startOperation (PresetStateMachine* operation);

    /** The engine tick, called every 33 ms on the message thread. With the inactive flag set
        (communication not active) every running operation is aborted; otherwise the first
        running operation runs its current step once, unless an event is pending. */
    void runOperations (bool inactive);

    /** The operations registered as running, in start order. */
    const juce::Array<PresetStateMachine*>& getRunningOperations() const noexcept { return runningOperations; }

    /** The first running operation once it has begun; null otherwise. */
    PresetStateMachine* getActiveOperation() const noexcept;

    /** True while an operation has begun and not finished. */
    bool isOperationActive() const noexcept { return getActiveOperation() != nullptr; }

    //==============================================================================
    /** Stores an event for the user interface and marks it pending. */
    void postEvent (int code, int firstArgument, int secondArgument);

    /** True while an event waits to be taken. */
    bool isEventPending() const;

    /** Returns whether an event was pending and clears the flag. */
    bool takeEventPending();

    /** The last event's code and arguments. */
    int getEvent (int& firstArgument, int& secondArgument) const;

    /** Takes a pending event and, when there was one, calls every change listener at once so
        that each reads the event before the next step runs. Returns whether there was one. */
    bool dispatchPendingEvent();

    //==============================================================================
    /** True while the busy overlay of the running operation should be shown. */
    bool isBusyOverlayVisible() const noexcept { return busyOverlayVisible; }

    /** The text of the busy overlay. */
    const juce::String& getBusyOverlayText() const noexcept { return busyOverlayText; }

    /** True while the running operation wants the wait cursor. */
    bool isWaitCursorWanted() const noexcept { return waitCursorWanted; }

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

    /** Copies the device's version reply; false (and an empty record) until one arrived. */
    bool getDeviceVersion (DeviceVersionInfo& version) const;

    /** Forgets the device's version, as when another device may have been connected. */
    void forgetDeviceVersion();

    /** True once the device reported its version. */
    bool isFirmwareValid() const;

    /** Starts "Query device version" unless it runs, forgetting what was known of the device. */
    void startIdentifyDevice();

    /** Starts "Initialization" for a device that passed the compatibility check. */
    void connectDevice();

    /** The presets the user went to last. */
    MostRecentPresetList& getRecentPresets() noexcept { return recentPresets; }

    //==============================================================================
    /** True while the device's editor-refresh parameter is set. */
    bool isEditorRefreshPending() const;
    void setEditorRefreshPending (bool isPending);

    /** While enabled, the polling results are copied into the model. */
    bool isModelSyncEnabled() const;
    void setModelSyncEnabled (bool shouldSync);

    //==============================================================================
    /** The foot-switch clipboard (override -1 until a switch is copied). */
    KwSwitchRecord& getSwitchClipboard() noexcept { return switchClipboard; }

    /** The layout clipboard (every copied layout). */
    KwLayoutArray& getLayoutClipboard() noexcept { return layoutClipboard; }

    //==============================================================================
    /** True when the device offers blocks 202 and 203. */
    virtual bool hasExtraPoolBlocks() const { return false; }

protected:
    /** Builds the model, the operations and the engine; the settings may be absent. */
    explicit Ded3DeviceManager (Ded3GlobalConfiguration* settingsToUse);

    /** True while the MIDI link to the device is up. */
    virtual bool isDeviceConnected() const;

    /** True while the user has paused communication. */
    virtual bool isCommunicationPaused() const;

    /** Runs the current step of a running operation once and moves it on. */
    void executeStep (PresetStateMachine& operation);

    /** Sets the flags of the blocks the device offers in the cleared pool. */
    virtual void buildEffectsPool();

    EffectsPool effectsPool;

private:
    int findBlockCellLocked (int blockId) const;
    void runStep (PresetStateMachine& operation, int code);
    void abortOperation (PresetStateMachine& operation);
    void releasePollHold (const PresetStateMachine& operation);
    void updateBusyDisplay (const PresetStateMachine& operation);
    void clearBusyDisplay (const PresetStateMachine& operation);
    void reportFailure (const PresetStateMachine& operation);

    Ded3GlobalConfiguration* settings = nullptr;

    DeviceOperations operations;
    juce::Array<PresetStateMachine*> runningOperations;

    juce::CriticalSection eventLock;
    bool eventPending = false;
    int eventCode = 0;
    juce::uint8 eventArg1 = 0, eventArg2 = 0;

    bool busyOverlayVisible = false;
    bool waitCursorWanted = false;
    juce::String busyOverlayText;

    juce::CriticalSection modelLock, statusLock, gridLock, poolLock, versionLock, flagLock, syncLock;
    juce::Array<ModelRecord> supportedModels;

    PresetStatus presetStatus;
    bool statusValid = false;

    std::array<GridBlockRecord, numGridCells> gridRecords;
    std::array<GridBlockRecord, 3> fixedRecords;

    DeviceVersionInfo deviceVersion;
    MostRecentPresetList recentPresets;
    bool firmwareValid = false;

    bool editorRefreshPending = false;
    bool modelSyncEnabled = false;

    KwSwitchRecord switchClipboard;
    KwLayoutArray layoutClipboard;

    JUCE_DECLARE_NON_COPYABLE (Ded3DeviceManager)
};

/** The KR5's device manager. */
class KR5DeviceManager final : public Ded3DeviceManager
{
public:
    /** The device manager of the running program, with the program's settings. */
    KR5DeviceManager();

    /** A device manager with the given settings (which may be absent). */
    explicit KR5DeviceManager (Ded3GlobalConfiguration* settingsToUse);

    KR5_DECLARE_SINGLETON (KR5DeviceManager)
};
