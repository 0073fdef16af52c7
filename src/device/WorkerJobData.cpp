/*
 * Holds a job's inputs and results as copies, so neither side keeps pointers into the other's
 * data. Instead of a lock, each accessor checks once on entry whether the thread is running and,
 * if so, changes nothing. The thread must therefore not be started while a call is in progress.
 */
#include "WorkerJobData.h"

#include "DeviceManagerThread.h"

namespace
{
constexpr int cabNameListSize = 16;
} // namespace

WorkerJobData::WorkerJobData (const DeviceManagerThread& owner) : thread (owner)
{
}

void WorkerJobData::setBlockEntry (const BlockLibraryEntry* entry)
{
    if (thread.isThreadRunning())
        return;

    // Deletes the held entries before copying, so the pointer must not refer to one of them.
    blockEntries.clear();

    if (entry != nullptr)
        blockEntries.add (new BlockLibraryEntry (*entry));
}

void WorkerJobData::clearBlockEntries()
{
    if (! thread.isThreadRunning())
        blockEntries.clear();
}

void WorkerJobData::getFirstBlockEntry (BlockLibraryEntry& out) const
{
    // With nothing to copy the output keeps its old value, so the caller should set it beforehand.
    if (! thread.isThreadRunning() && ! blockEntries.isEmpty())
        out = *blockEntries.getFirst();
}

void WorkerJobData::getBlockEntries (juce::OwnedArray<BlockLibraryEntry>& out) const
{
    if (thread.isThreadRunning())
        return;

    for (auto* entry : blockEntries)
        out.add (new BlockLibraryEntry (*entry));
}

void WorkerJobData::setSwitchRecord (const KwSwitchRecord& record)
{
    if (! thread.isThreadRunning())
        switchRecord = record;
}

void WorkerJobData::getSwitchRecord (KwSwitchRecord& out) const
{
    if (! thread.isThreadRunning())
        out = switchRecord;
}

void WorkerJobData::setLayouts (const KwLayoutArray& list)
{
    if (thread.isThreadRunning())
        return;

    layouts.clear();

    for (auto* layout : list)
        layouts.add (new KwLayout (*layout));
}

void WorkerJobData::getLayouts (KwLayoutArray& out) const
{
    if (thread.isThreadRunning())
        return;

    // Replaces the caller's list, whereas getBlockEntries appends to it.
    out.clear();

    for (auto* layout : layouts)
        out.add (new KwLayout (*layout));
}

void WorkerJobData::setConnections (const juce::Array<CellConnection>& list)
{
    if (! thread.isThreadRunning())
        connections = list;
}

void WorkerJobData::setBatchArguments (const juce::Array<juce::int32>& presets, int channel,
                                             const BatchParameter& parameter, juce::int32 value)
{
    // One check covers all four values, so a job sees them from the same call.
    if (thread.isThreadRunning())
        return;

    batchPresets = presets;
    batchChannel = channel;
    batchParameter = parameter;
    batchValue = value;
}

juce::String WorkerJobData::getResultText() const
{
    // An empty result can mean a running thread as well as no text.
    return thread.isThreadRunning() ? juce::String() : resultText;
}

void WorkerJobData::copyCabNameList (juce::Array<std::pair<juce::String, int>>& out) const
{
    // All or nothing: 15 names add none, 20 add the first 16.
    if (thread.isThreadRunning() || thread.cabNames.size() < cabNameListSize)
        return;

    for (int i = 0; i < cabNameListSize; ++i)
        out.add (thread.cabNames.getReference (i));
}
