#pragma once

#include "KwLayout.h"
#include "PresetStateMachine.h"
#include "files/blocklib/BlockLibraryEntry.h"

#include <juce_core/juce_core.h>

class DeviceManagerThread;

/**
    What a worker's job is handed before its start and leaves after its end: the block library
    entries, the switch record, the layouts, the connections, the batch arguments, the listing
    text and the list of the first cabinet names the worker read. The step executor fills and collects them while the thread is not running; the jobs
    (friends) read and fill them while it runs.
*/
class WorkerJobData
{
public:
    /** The inputs and results of a worker thread, which owns it. */
    explicit WorkerJobData (const DeviceManagerThread& owner);

    // Each does nothing while the thread is running.

    /** Holds one copy of the entry in place of every held entry (none for null). */
    void setBlockEntry (const BlockLibraryEntry* entry);
    void clearBlockEntries();

    /** Copies the first held entry; does nothing when none is held. */
    void getFirstBlockEntry (BlockLibraryEntry& out) const;

    /** Appends a copy of every held entry. */
    void getBlockEntries (juce::OwnedArray<BlockLibraryEntry>& out) const;

    void setSwitchRecord (const KwSwitchRecord& record);
    void getSwitchRecord (KwSwitchRecord& out) const;
    void setLayouts (const KwLayoutArray& list);
    void getLayouts (KwLayoutArray& out) const;
    void setConnections (const juce::Array<CellConnection>& list);
    void setBatchArguments (const juce::Array<juce::int32>& presets, int channel, const BatchParameter& parameter,
                            juce::int32 value);

    /** The text a listing job produced. */
    juce::String getResultText() const;

    /** Appends the first 16 held cabinet names with their numbers, when at least 16 are held. */
    void copyCabNameList (juce::Array<std::pair<juce::String, int>>& out) const;

private:
    friend class DeviceManagerThread;
    friend class BlockJobs;
    friend class PresetSceneJobs;
    friend class SwitchJobs;

    const DeviceManagerThread& thread;
    juce::Array<CellConnection> connections;
    juce::OwnedArray<BlockLibraryEntry> blockEntries;
    KwSwitchRecord switchRecord;
    KwLayoutArray layouts;
    juce::String resultText;
    juce::Array<juce::int32> batchPresets;
    int batchChannel = -1;
    BatchParameter batchParameter;
    juce::int32 batchValue = 0;

    JUCE_DECLARE_NON_COPYABLE (WorkerJobData)
};
