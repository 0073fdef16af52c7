#include "BlockJobs.h"

#include "DeviceManagerThread.h"

#include "Ded3DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "effects/EffectManager.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "protocol/BlockTypes.h"

namespace
{
constexpr int sceneCount = 8;
constexpr int firstBypassableId = 37, lastBypassableId = 205;

/** The fixed blocks outside the grid that a copy of every block takes too (199 is not copied). */
constexpr int copiedFixedBlocks[] { 2, 201 };

/** The characters the library job shows in turn, one per file. */
constexpr const char* spinner[] { "|", "/", "-", "\\" };

juce::String effectNameOf (int effectId)
{
    juce::String name;
    getEffectName ((juce::uint16) effectId, name);
    return name;
}
} // namespace

BlockJobs::BlockJobs (DeviceManagerThread& owner, WorkerJobData& dataToUse) : thread (owner), held (dataToUse)
{
}

//==============================================================================
bool BlockJobs::requestKind57Value (int effectId, int parameterId, juce::uint32& value)
{
    value = 0;

    if (! thread.sendRequest (paramKindModifierId, effectId, parameterId, nullptr))
        return false;

    value = thread.reply.value;
    return true;
}

bool BlockJobs::requestKind58Value (int effectId, int parameterId, juce::uint32& value)
{
    value = 0;

    if (! thread.sendRequest (paramKindCreateModifier, effectId, parameterId, nullptr))
        return false;

    value = thread.reply.value;
    return true;
}

//==============================================================================
bool BlockJobs::setChannelAllScenes (int effectId, int channel)
{
    return setInAllScenes (paramKindSetBlockChannel, effectId, (juce::uint32) channel);
}

bool BlockJobs::setBypassAllScenes (int effectId, int bypass)
{
    return setInAllScenes (paramKindBypass, effectId, (juce::uint32) bypass);
}

bool BlockJobs::setInAllScenes (int kind, int effectId, juce::uint32 value)
{
    if (thread.threadShouldExit() || ! thread.sendRequest (paramKindCurrentScene, 0, 0, nullptr))
        return false;

    // Once a thread.request fails nothing more is sent: the device stays in the scene it was switched to.
    const auto startScene = thread.reply.value;

    for (juce::uint32 scene = 0; scene < (juce::uint32) sceneCount; ++scene)
    {
        if (thread.threadShouldExit() || ! thread.sendRequest (paramKindChangeScene, 0, 1, &scene))
            return false;

        if (thread.threadShouldExit() || ! thread.sendRequest (kind, effectId, 0, &value))
            return false;
    }

    return ! thread.threadShouldExit() && thread.sendRequest (paramKindChangeScene, 0, 1, &startScene);
}

bool BlockJobs::bypassAllBlocks (int bypass)
{
    if (! thread.requestPresetStatus (false))
        return false;

    PresetStatus status;
    thread.getFreshPresetStatus (status);
    const auto value = (juce::uint32) bypass;

    for (int cell = 0; cell < Ded3DeviceManager::numGridCells; ++cell)
    {
        if (thread.threadShouldExit())
            return false;

        const int block = status.getRoutingEntry (cell).blockId;

        if (block >= firstBypassableId && block <= lastBypassableId && ! thread.sendRequest (paramKindBypass, block, 0, &value))
            return false;
    }

    return true;
}

//==============================================================================
bool BlockJobs::readBlockLibrary()
{
    if (thread.blockLibrary == nullptr)
        return false;

    thread.blockLibrary->resetLibrary();
    thread.blockLibrary->clearLinks();
    thread.blockLibrary->beginLibraryScan();

    // A file that cannot be read is shown while the next one is read; the scan goes on.
    juce::String fileName, problem;
    size_t turn = 0;

    for (auto found = thread.blockLibrary->loadNextLibraryFile (fileName, problem); found && ! thread.threadShouldExit();
         found = thread.blockLibrary->loadNextLibraryFile (fileName, problem))
    {
        const auto text = juce::String ("Reading Library: ") + spinner[turn++ % std::size (spinner)];
        thread.setStatusText (problem.isEmpty() ? text : text + "  " + problem);
    }

    return true;
}

//==============================================================================
bool BlockJobs::copyBlocksJob (int argument)
{
    held.blockEntries.clear();

    if (argument == 0)
        return copyAllBlocks();

    auto* entry = held.blockEntries.add (new BlockLibraryEntry());
    return copyBlock (entry, argument & 0xFFFF);
}

bool BlockJobs::copyAllBlocks()
{
    thread.setStatusText ({});

    if (! thread.requestPresetStatus (false))
        return false;

    PresetStatus status;
    thread.getFreshPresetStatus (status);
    bool complete = true;

    for (int cell = 0; cell < Ded3DeviceManager::numGridCells && ! thread.threadShouldExit(); ++cell)
    {
        const auto block = status.getRoutingEntry (cell).blockId;

        if (block != 0 && ! isShuntId (block))
            complete = copyBlock (held.blockEntries.add (new BlockLibraryEntry()), block) && complete;
    }

    for (auto block : copiedFixedBlocks)
        if (! thread.threadShouldExit())
            complete = copyBlock (held.blockEntries.add (new BlockLibraryEntry()), block) && complete;

    return complete;
}

bool BlockJobs::copyBlock (BlockLibraryEntry* entry, int effectId)
{
    const auto id = (juce::uint16) effectId;

    if (entry == nullptr || getEffectType (id) == BlockType::shunt)
        return false;

    thread.setStatusText ("Copying block: " + effectNameOf (id));
    return BlockEntryReader (*this, thread.getEffectManager()).read (*entry, id);
}

bool BlockJobs::requestBlockRecord (int block, GridBlockRecord& record)
{
    return thread.requestBlockRecord (block, record);
}

bool BlockJobs::requestBlockReplies (int block, juce::MemoryBlock& replies)
{
    BlockData data;
    return thread.requestBlockData (block, data, &replies);
}

bool BlockJobs::requestModifierId (int block, int parameter, juce::uint32& modifier)
{
    return requestKind57Value (block, parameter, modifier);
}

bool BlockJobs::shouldStop() const
{
    return thread.threadShouldExit();
}
