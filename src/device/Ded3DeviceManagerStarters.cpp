/*
 * Turns calls for preset, scene, block, layout and library work into running operations. A starter
 * picks its state machine, turns down unsuitable arguments, asks startOperation to start it and
 * writes the arguments into its fields only after the start is confirmed, so a refused start
 * leaves the arguments and clipboards as they were. The steps read those fields later, which means
 * that starter and step have to agree on which field carries a value and how it is packed.
 * Starters without a return value drop a refused request silently.
 */
#include "Ded3DeviceManager.h"

#include "protocol/DeviceInfo.h"
#include "protocol/PresetTransfer.h"
#include "protocol/ShuntIds.h"
#include "shell/Ded3GlobalConfiguration.h"

namespace
{
/** A block a starter may act on: not block 0 and not a shunt. */
bool isEditableBlock (int blockId) noexcept
{
    // Only the low 16 bits count, as in the starters that mask the id with 0xFFFF. An id of
    // 0x10000 is therefore turned down as block 0.
    const auto id = (juce::uint16) blockId;
    return id != 0 && ! isShuntId (id);
}

// Puts the first argument in the upper 16 bits and the second in the lower 16. packPair (2, 5)
// gives 0x00020005. The masks keep a negative low value out of the upper half: packPair (2, -1)
// gives 0x0002FFFF.
juce::int32 packPair (int high, int low) noexcept
{
    return (juce::int32) (((juce::uint32) (high & 0xFFFF) << 16) | (juce::uint32) (low & 0xFFFF));
}
} // namespace

//==============================================================================
void Ded3DeviceManager::clearRecentPresets()
{
    recentPresets.clear();
}

void Ded3DeviceManager::loadRecentPresets (const juce::String& text)
{
    recentPresets.fromString (text);
}

void Ded3DeviceManager::getRecentPresetsText (juce::String& text) const
{
    text = recentPresets.toString();
}

//==============================================================================
void Ded3DeviceManager::startChangePreset (int preset, bool prompt)
{
    auto& operation = operations.changePreset;

    // Checked before the prompt, so the user is not asked about a change that could not start
    // anyway.
    if (operation.isRunning())
        return;

    PresetStatus status;
    // If no status is available the preset counts as unedited, and the change goes ahead without a
    // question.
    const auto edited = getPresetStatus (status) && status.isEdited();

    if (prompt && edited && settings != nullptr && settings->getPromptEdited())
    {
        const Notice question { Notice::Icon::warning, productName, changePresetQuestion };

        // Without an askUser handler nobody can agree to lose the edits, so the change is dropped
        // just as if the user had declined.
        if (askUser == nullptr || ! askUser (question))
            return;
    }

    if (startOperation (&operation) == StartResult::started)
        operation.numberArg = preset;
}

void Ded3DeviceManager::startRevertPreset()
{
    PresetStatus status;

    // The number to go back to comes from the current status, so without a status nothing is
    // started.
    if (! getPresetStatus (status))
        return;

    auto& operation = operations.revertPreset;

    if (startOperation (&operation) == StartResult::started)
        operation.numberArg = status.getPresetNumber();
}

void Ded3DeviceManager::startClearPreset()
{
    startOperation (&operations.clearPreset);
}

void Ded3DeviceManager::startSavePreset (int preset)
{
    auto& operation = operations.savePreset;

    if (startOperation (&operation) != StartResult::started)
        return;

    operation.numberArg = preset;
    juce::String name;

    // The name is entered for the target preset as soon as the save has started, not when it has
    // ended. A target outside the name cache is skipped: with 512 cached names, 511 is the last
    // one accepted.
    if (getPresetName (name))
        if (auto cache = getPresetNameCache(); cache != nullptr && juce::isPositiveAndBelow (preset, cache->getNumValueNames()))
            setPresetNameAt (preset, name);
}

void Ded3DeviceManager::startSetPresetName (const juce::String& name)
{
    auto& operation = operations.setPresetName;

    if (startOperation (&operation) == StartResult::started)
        operation.textArg = name;
}

void Ded3DeviceManager::startChangeScene (int scene)
{
    auto& operation = operations.changeScene;

    if (startOperation (&operation) == StartResult::started)
        operation.numberArg = scene;
}

void Ded3DeviceManager::startSetSceneName (int scene, const juce::String& name)
{
    auto& operation = operations.setSceneName;

    if (startOperation (&operation) != StartResult::started)
        return;

    operation.numberArg = scene;
    operation.textArg = name;
}

bool Ded3DeviceManager::startCopyScene (int sourceScene, int destinationScene)
{
    auto& operation = operations.copyScene;

    if (startOperation (&operation) != StartResult::started)
        return false;

    // The destination goes in the upper half: copying scene 1 to scene 3 is packed as 0x00030001.
    operation.packedArg = packPair (destinationScene, sourceScene);
    return true;
}

bool Ded3DeviceManager::startSwapScenes (int sceneA, int sceneB)
{
    auto& operation = operations.swapScenes;

    if (startOperation (&operation) != StartResult::started)
        return false;

    // The second scene goes in the upper half, in the same layout as for a copy.
    operation.packedArg = packPair (sceneB, sceneA);
    return true;
}

bool Ded3DeviceManager::startPresetDump (int kind)
{
    PresetStateMachine* operation = nullptr;

    // The kinds differ only in which operation runs; they share the location set below. An unknown
    // kind returns before anything is started.
    switch (kind)
    {
        case dumpToSnapshot: operation = &operations.fileSnapshot; break;
        case dumpToSysExFile: operation = &operations.exportToSysEx; break;
        case dumpForData: operation = &operations.getPresetData; break;
        case dumpToTemplate: operation = &operations.exportToTemplates; break;
        case dumpToBundle: operation = &operations.exportPresetBundle; break;
        default: return false;
    }

    if (startOperation (operation) != StartResult::started)
        return false;

    // Both entries get the edit buffer value. The dump step reads the two in reverse order, which
    // makes no difference as long as they are equal.
    operation->location = { (juce::uint16) PresetLocation::editBufferBank, (juce::uint16) PresetLocation::editBufferBank };
    return true;
}

bool Ded3DeviceManager::startImportPreset (int number, int bank, const juce::MemoryBlock& data)
{
    auto& operation = operations.pastePreset;

    // The emptiness test comes first, so an import without data never starts the operation.
    if (data.isEmpty() || startOperation (&operation) != StartResult::started)
        return false;

    // The order is number, then bank, which is how importPreset reads them back. Each keeps only
    // its low byte, so a number of 300 would arrive as 44.
    operation.location = { (juce::uint16) (number & 0xFF), (juce::uint16) (bank & 0xFF) };
    operation.data = data;
    operation.fullProgress = false;
    return true;
}

bool Ded3DeviceManager::startImportPresetBundle (const BundleMap* bundle)
{
    if (startOperation (&operations.importPresetBundle) != StartResult::started)
        return false;

    // A null bundle leaves the current map in place instead of clearing it.
    if (bundle != nullptr)
        bundleMap.copyFrom (*bundle);

    return true;
}

//==============================================================================
bool Ded3DeviceManager::startDeleteBlock (int cell)
{
    // A single cell takes the same path as a list, with one pass of the loop.
    return startDeleteBlocks ({ cell });
}

bool Ded3DeviceManager::startDeleteBlocks (const juce::Array<juce::int32>& cells)
{
    auto& operation = operations.deleteBlock;

    if (startOperation (&operation) != StartResult::started)
        return false;

    operation.idList = cells;
    // The first cell has to be set here, because the repeat step only loads the ones that follow.
    // For cells 5 and 9 the limit is 2 and cellArg starts as 5; the repeat step then removes 5 and
    // loads 9.
    operation.loopLimit = (juce::uint32) cells.size();
    operation.cellArg = cells.isEmpty() ? 0 : cells.getFirst();
    return true;
}

bool Ded3DeviceManager::insertBlock (int cell, int blockId)
{
    return startInsertBlocks ({ makeInsertEntry (cell, blockId) });
}

bool Ded3DeviceManager::startInsertBlocks (const juce::Array<juce::int32>& entries)
{
    // An empty list counts as success and starts nothing, so a caller cannot take true as proof
    // that an operation is running.
    if (entries.isEmpty())
        return true;

    auto& operation = operations.insertBlock;

    if (startOperation (&operation) != StartResult::started)
        return false;

    const auto first = (juce::uint32) entries.getFirst();
    operation.insertList = entries;
    operation.loopLimit = (juce::uint32) entries.size();
    // An entry holds the cell in its low byte and the block id in its upper 16 bits: 0x002E0007
    // means cell 7 and block 46. The repeat step unpacks later entries in the same way, so both
    // places have to change together.
    operation.cellArg = (juce::int32) (first & 0xFF);
    operation.blockId = (juce::int32) ((first >> 16) & 0xFFFF);
    setLastKind50Status (0);
    return true;
}

bool Ded3DeviceManager::startSetBypass (int blockId, int mode, bool allScenes)
{
    if (! isEditableBlock (blockId))
        return false;

    // The id for all blocks wins over allScenes. It has passed isEditableBlock by now, so its
    // value must be neither 0 nor a shunt id for this branch to be reached.
    if ((blockId & 0xFFFF) == allBlocksOfScene)
    {
        auto& operation = operations.bypassAllBlocks;

        if (startOperation (&operation) != StartResult::started)
            return false;

        operation.packedArg = mode;
        return true;
    }

    if (allScenes)
    {
        auto& operation = operations.bypassInAllScenes;

        if (startOperation (&operation) != StartResult::started)
            return false;

        operation.packedArg = packPair (mode, blockId);
        return true;
    }

    auto& operation = operations.bypassBlock;

    if (startOperation (&operation) != StartResult::started)
        return false;

    operation.blockId = blockId & 0xFFFF;
    // The bypass step sends 0 and 1 as a state to set; with other values it sends a toggle request
    // instead.
    operation.numberArg = mode;
    return true;
}

bool Ded3DeviceManager::startSetChannel (int blockId, int channel, bool allScenes)
{
    if (! isEditableBlock (blockId))
        return false;

    if (allScenes)
    {
        auto& operation = operations.setChannelInAllScenes;

        if (startOperation (&operation) != StartResult::started)
            return false;

        operation.packedArg = packPair (channel, blockId);
        return true;
    }

    auto& operation = operations.setChannel;

    if (startOperation (&operation) != StartResult::started)
        return false;

    // The step takes its block and channel from the front of this list, not from blockId and
    // numberArg.
    operation.channelList.add ({ (juce::uint16) blockId, channel });
    return true;
}

bool Ded3DeviceManager::startCopyChannel (int blockId, int sourceChannel, int destinationChannel)
{
    auto& operation = operations.copyChannel;

    if (! isEditableBlock (blockId) || startOperation (&operation) != StartResult::started)
        return false;

    operation.blockId = blockId & 0xFFFF;
    // Stored as block, source, destination. The step addresses the three by position, so this
    // order is part of the contract between them.
    operation.copyChannel = { blockId & 0xFFFF, sourceChannel, destinationChannel };
    return true;
}

bool Ded3DeviceManager::startMoveBlock (int cell, int value, int passes)
{
    auto& operation = operations.moveBlock;

    if (startOperation (&operation) != StartResult::started)
        return false;

    operation.cellArg = cell;
    operation.numberArg = value;
    // A negative pass count becomes 0 before the cast; otherwise -1 would turn into a limit of
    // 4294967295.
    operation.loopLimit = (juce::uint32) juce::jmax (0, passes);
    return true;
}

bool Ded3DeviceManager::startSwapBlocks (int blockId, int cellA, int cellB, int mode)
{
    auto& operation = operations.swapBlocks;

    if (startOperation (&operation) != StartResult::started)
        return false;

    operation.blockId = blockId & 0xFFFF;
    // The swap step reads entries 0 and 1 by index without checking the size, so the list has to
    // hold both cells.
    operation.idList = { cellA, cellB };
    operation.flagByte = (juce::uint8) mode;
    return true;
}

bool Ded3DeviceManager::startResetBlock (int blockId)
{
    auto& operation = operations.resetBlock;

    if (! isEditableBlock (blockId) || startOperation (&operation) != StartResult::started)
        return false;

    operation.blockId = blockId & 0xFFFF;
    return true;
}

bool Ded3DeviceManager::startBlockConnect (const juce::Array<CellConnection>& connections)
{
    auto& operation = operations.blockConnect;

    if (startOperation (&operation) != StartResult::started)
        return false;

    operation.connectList = connections;
    return true;
}

bool Ded3DeviceManager::startSetTempo (int tempo)
{
    auto& operation = operations.setTempo;

    if (startOperation (&operation) != StartResult::started)
        return false;

    // The mask limits the tempo to 0 to 65535 before it becomes a float, the form in which the
    // step sends it.
    operation.tempoArg = (float) (tempo & 0xFFFF);
    return true;
}

bool Ded3DeviceManager::startBlockCopy (int blockId)
{
    auto& operation = operations.blockCopy;

    if (! isEditableBlock (blockId) || startOperation (&operation) != StartResult::started)
        return false;

    operation.blockId = blockId & 0xFFFF;
    return true;
}

bool Ded3DeviceManager::startBlockPaste (int blockId, const BlockLibraryEntry* entry)
{
    auto& operation = operations.blockPaste;

    if (! isEditableBlock (blockId) || startOperation (&operation) != StartResult::started)
        return false;

    operation.blockId = blockId & 0xFFFF;
    // Null means paste what was last copied to the block clipboard; an entry passed in is used
    // instead and leaves that clipboard unchanged.
    pasteSource = entry != nullptr ? *entry : blockClipboard;
    return true;
}

bool Ded3DeviceManager::startChannelCopy (int blockId, int channel)
{
    auto& operation = operations.channelCopy;

    if (! isEditableBlock (blockId) || startOperation (&operation) != StartResult::started)
        return false;

    operation.blockId = blockId & 0xFFFF;
    // The copy job is given only the block. The channel is kept here and stamped on the clipboard
    // entry when the results are collected.
    operation.channelArg = channel;
    return true;
}

bool Ded3DeviceManager::startChannelPaste (int blockId, int channel, const BlockLibraryEntry* entry)
{
    auto& operation = operations.channelPaste;

    if (! isEditableBlock (blockId) || startOperation (&operation) != StartResult::started)
        return false;

    operation.packedArg = packPair (channel, blockId);
    pasteSource = entry != nullptr ? *entry : channelClipboard;
    return true;
}

bool Ded3DeviceManager::startChannelCopyToAll (int blockId, int channel)
{
    auto& operation = operations.channelCopyToAll;

    if (! isEditableBlock (blockId) || startOperation (&operation) != StartResult::started)
        return false;

    operation.packedArg = packPair (channel, blockId);
    return true;
}

//==============================================================================
namespace
{
// Serves the operations whose one argument is packedArg. It is a free function, so startOperation
// and StartResult have to stay public for it to compile.
bool startWithPackedArgument (Ded3DeviceManager& devices, PresetStateMachine& operation, juce::int32 argument)
{
    if (devices.startOperation (&operation) != Ded3DeviceManager::StartResult::started)
        return false;

    operation.packedArg = argument;
    return true;
}
} // namespace

bool Ded3DeviceManager::startClearLayout (int layout)
{
    return startWithPackedArgument (*this, operations.clearLayout, layout);
}

bool Ded3DeviceManager::startCopyLayout (int layout)
{
    return startWithPackedArgument (*this, operations.copyLayout, layout);
}

bool Ded3DeviceManager::startPasteLayout (int layout, const KwLayoutArray& layouts)
{
    if (! startWithPackedArgument (*this, operations.pasteLayout, layout))
        return false;

    // The old clipboard is dropped only after the start has succeeded, so a refused paste does not
    // lose a layout copied earlier.
    layoutClipboard.clear();

    // Each layout is copied, so the clipboard does not share its elements with the caller's array.
    // The array must not contain null entries, since every pointer is dereferenced.
    for (auto* source : layouts)
        layoutClipboard.add (new KwLayout (*source));

    return true;
}

bool Ded3DeviceManager::startClearKwSwitch (int layout, int switchIndex)
{
    return startWithPackedArgument (*this, operations.clearSwitch, packPair (layout, switchIndex));
}

bool Ded3DeviceManager::startCopyKwSwitch (int layout, int switchIndex)
{
    return startWithPackedArgument (*this, operations.copySwitch, packPair (layout, switchIndex));
}

bool Ded3DeviceManager::startPasteKwSwitch (int layout, int switchIndex, const KwSwitchRecord* record)
{
    if (! startWithPackedArgument (*this, operations.pasteSwitch, packPair (layout, switchIndex)))
        return false;

    // With a null record the paste uses the switch that the clipboard already holds.
    if (record != nullptr)
        switchClipboard = *record;

    return true;
}

bool Ded3DeviceManager::startSwapKwSwitch (int a, int b, int c, int d)
{
    // Packs four bytes, the first one on top: 1, 2, 3, 4 becomes 0x01020304. The shifts are done
    // unsigned because a first byte of 128 or more reaches the sign bit.
    const auto packed = ((juce::uint32) (a & 0xFF) << 24) | ((juce::uint32) (b & 0xFF) << 16)
                        | ((juce::uint32) (c & 0xFF) << 8) | (juce::uint32) (d & 0xFF);
    return startWithPackedArgument (*this, operations.swapSwitch, (juce::int32) packed);
}

bool Ded3DeviceManager::startClearPresetSwitch (int value)
{
    return startWithPackedArgument (*this, operations.clearPresetSwitch, value);
}

bool Ded3DeviceManager::startCopyPresetSwitch (int value)
{
    return startWithPackedArgument (*this, operations.copyPresetSwitch, value);
}

bool Ded3DeviceManager::startPastePresetSwitch (int value, const KwSwitchRecord* record)
{
    if (! startWithPackedArgument (*this, operations.pastePresetSwitch, value))
        return false;

    if (record != nullptr)
        switchClipboard = *record;

    return true;
}

//==============================================================================
bool Ded3DeviceManager::startUnlinkAllGlobalBlocks()
{
    return startOperation (&operations.unlinkAllGlobalBlocks) == StartResult::started;
}

bool Ded3DeviceManager::startBatchSetParameter (const juce::Array<juce::int32>& presets, int channel,
                                                const ParamEdit& target)
{
    auto& operation = operations.batchSetParameter;

    if (startOperation (&operation) != StartResult::started)
        return false;

    operation.paramList = presets;
    // These fields are handed to the worker together with the preset list when the job starts.
    operation.numberArg = channel;
    operation.extraWord = { target.effectId, target.parameterId, target.kind };
    operation.extraInt = (juce::int32) target.getValueBits(); // the value travels as its float bits
    return true;
}

bool Ded3DeviceManager::startListPresetSceneNames()
{
    return startOperation (&operations.listPresetSceneNames) == StartResult::started;
}

bool Ded3DeviceManager::startRefreshPresetNames()
{
    // The refresh of preset names, like the one of cab names, is refused until the firmware is
    // accepted as valid.
    if (! isFirmwareValid())
        return false;

    return startOperation (&operations.refreshPresetNames) == StartResult::started;
}

bool Ded3DeviceManager::startRefreshCabNames (bool scratchpadOnly)
{
    if (! isFirmwareValid())
        return false;

    // The argument is used twice: it tells the job what to read and later decides whether the
    // scratch cabinet names are taken over from its results.
    return startWithPackedArgument (*this, operations.refreshCabinetNames,
                                    scratchpadOnly ? DeviceManagerThread::scratchCabsOnly
                                                   : DeviceManagerThread::userAndScratchCabs);
}

bool Ded3DeviceManager::startCopyBlockToLibrary (int blockId)
{
    // Only shunts are turned down. isEditableBlock would not do here, because block 0 is a valid
    // request for all blocks.
    if (isShuntId ((juce::uint16) blockId))
        return false;

    // The low 16 bits pick the operation: 0 copies all blocks, any other id copies that one.
    auto& operation = (blockId & 0xFFFF) != 0 ? operations.libraryCopyBlock : operations.libraryCopyAllBlocks;

    if (startOperation (&operation) != StartResult::started)
        return false;

    operation.blockId = blockId & 0xFFFF;
    return true;
}

bool Ded3DeviceManager::startLibraryLoad()
{
    return startOperation (&operations.libraryLoad) == StartResult::started;
}

bool Ded3DeviceManager::startQueryDeviceName()
{
    return startOperation (&operations.queryDeviceName) == StartResult::started;
}

//==============================================================================
int Ded3DeviceManager::getModelUnitCount() const
{
    DeviceVersionInfo version;

    // Missing version info gives the same 0 as a model not listed below, so a caller cannot tell
    // the two apart.
    if (! getVersionInfo (version, false))
        return 0;

    switch (version.model)
    {
        case DeviceModel::tz6:
        case DeviceModel::kr2:
        case DeviceModel::kr5:
        case DeviceModel::jd7: return 2;
        case DeviceModel::zibFx3: return 4;
        default: return 0;
    }
}
