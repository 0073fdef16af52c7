/*
 * Sets up the device operations: each is a state machine with a display name, a start event, an
 * end event and a list of step codes. The constructor first gathers the members' addresses in all,
 * then passes each operation once to define, which puts the listed steps between a common opening
 * and closing step. No device is contacted here; the codes only record what is to run, and code
 * such as DeviceNameCaches has the manager start an operation later.
 */
#include "DeviceOperations.h"

#include "DeviceEvents.h"
#include "OperationSteps.h"

namespace Event = DeviceEvent;
namespace Step = OperationStep;

// The pointers refer to members of this very object, so they are valid only as long as it lives,
// and a copy of all would still point here. A new operation needs both an entry in this list and a
// define call below; with the entry alone it would have no name, events or steps from here.
DeviceOperations::DeviceOperations()
    : all { {
          &queryDeviceVersion,
          &initialization,
          &queryDeviceName,
          &libraryLoad,
          &libraryCopyBlock,
          &libraryCopyAllBlocks,
          &queryAllParamDefinitions,
          &queryParamDefinition,
          &refreshPresetNames,
          &refreshCabinetNames,
          &savePreset,
          &changePreset,
          &revertPreset,
          &clearPreset,
          &setPresetName,
          &changeScene,
          &setSceneName,
          &copyScene,
          &swapScenes,
          &fileSnapshot,
          &exportToSysEx,
          &getPresetData,
          &exportToTemplates,
          &importPresetBundle,
          &exportPresetBundle,
          &pastePreset,
          &importUserCab,
          &exportUserCab,
          &deleteBlock,
          &insertBlock,
          &bypassBlock,
          &bypassAllBlocks,
          &bypassInAllScenes,
          &setChannel,
          &setChannelInAllScenes,
          &copyChannel,
          &moveBlock,
          &swapBlocks,
          &resetBlock,
          &blockConnect,
          &setTempo,
          &blockCopy,
          &blockPaste,
          &channelCopy,
          &channelPaste,
          &channelCopyToAll,
          &clearLayout,
          &copyLayout,
          &pasteLayout,
          &clearSwitch,
          &copySwitch,
          &pasteSwitch,
          &swapSwitch,
          &clearPresetSwitch,
          &copyPresetSwitch,
          &pastePresetSwitch,
          &download,
          &unlinkAllGlobalBlocks,
          &batchSetParameter,
          &listPresetSceneNames,
          &exportEffectXml      } }
{
    // With the steps added by define this makes eight, and the port lock comes before the first
    // query. The model query is the one step in the table that is explicitly given false as its
    // required flag.
    define (queryDeviceVersion, "Query device version", Event::queryDeviceVersionStarted, Event::queryDeviceVersionEnded, { Step::takePortLock, { Step::queryDeviceModel, false }, Step::queryDeviceVersion, Step::querySysInfo, Step::queryDeviceName, Step::queryEditorRefresh });
    define (initialization, "Initialization", Event::initializationStarted, Event::initializationEnded, { Step::getScratchCabinets, Step::effectsPool });
    define (queryDeviceName, "Query device name", Event::queryDeviceNameStarted, Event::queryDeviceNameEnded, { Step::queryDeviceName });
    define (libraryLoad, "Library Load", Event::libraryLoadStarted, Event::libraryLoadEnded, { Step::blockLibRead });
    define (libraryCopyBlock, "Library Query", Event::libraryCopyBlockStarted, Event::libraryCopyBlockEnded, { Step::blockCopyToBlocklib });
    // Has the same name and step as libraryCopyBlock; in this table only the events tell the two
    // apart.
    define (libraryCopyAllBlocks, "Library Query", Event::libraryCopyAllBlocksStarted, Event::libraryCopyAllBlocksEnded, { Step::blockCopyToBlocklib });
    // Includes the steps of refreshCabinetNames and refreshPresetNames, so a full query also
    // renews those names. clearEditorRefresh is listed last, behind all the reads.
    define (queryAllParamDefinitions, "Query All Param Definitions", Event::queryAllParamDefinitionsStarted, Event::queryAllParamDefinitionsEnded, { Step::getParamInfoAll, Step::getUserCabinets, Step::getPatchNames, Step::clearEditorRefresh });
    // Runs with neither the busy display nor the wait cursor, like bypassBlock and resetBlock.
    define (queryParamDefinition, "Query Param Definition", Event::queryParamDefinitionStarted, Event::queryParamDefinitionEnded, { Step::getParamInfo }, Settings::noOverlay);
    define (refreshPresetNames, "Refresh Preset Names", Event::refreshPresetNamesStarted, Event::refreshPresetNamesEnded, { Step::getPatchNames });
    define (refreshCabinetNames, "Refresh Cabinet Names", Event::refreshCabinetNamesStarted, Event::refreshCabinetNamesEnded, { Step::getUserCabinets });
    define (savePreset, "Save Preset", Event::savePresetStarted, Event::savePresetEnded, { Step::patchSave });
    define (changePreset, "Change Preset", Event::changePresetStarted, Event::changePresetEnded, { Step::patchChange });
    define (revertPreset, "Revert Preset", Event::revertPresetStarted, Event::revertPresetEnded, { Step::patchRevert });
    define (clearPreset, "Clear Preset", Event::clearPresetStarted, Event::clearPresetEnded, { Step::patchClear });
    define (setPresetName, "Set Preset Name", Event::setPresetNameStarted, Event::setPresetNameEnded, { Step::patchName });
    define (changeScene, "Change Scene", Event::changeSceneStarted, Event::changeSceneEnded, { Step::sceneChange });
    define (setSceneName, "Set Scene Name", Event::setSceneNameStarted, Event::setSceneNameEnded, { Step::sceneName });
    define (copyScene, "Copy Scene", Event::copySceneStarted, Event::copySceneEnded, { Step::sceneCopyTo });
    define (swapScenes, "Swap Scenes", Event::swapScenesStarted, Event::swapScenesEnded, { Step::sceneSwap });
    // This and the next three operations share the step patchDump and differ here in name and
    // events, so a change to that step reaches all four.
    define (fileSnapshot, "File Snapshot", Event::fileSnapshotStarted, Event::fileSnapshotEnded, { Step::patchDump });
    define (exportToSysEx, "File Export to Sysex", Event::exportToSysExStarted, Event::exportToSysExEnded, { Step::patchDump });
    define (getPresetData, "Get Preset Data", Event::getPresetDataStarted, Event::getPresetDataEnded, { Step::patchDump });
    define (exportToTemplates, "File Export to Templates", Event::exportToTemplatesStarted, Event::exportToTemplatesEnded, { Step::patchDump });
    define (importPresetBundle, "Import Preset Bundle", Event::importPresetBundleStarted, Event::importPresetBundleEnded, { Step::bundleImport });
    define (exportPresetBundle, "Export Preset Bundle", Event::exportPresetBundleStarted, Event::exportPresetBundleEnded, { Step::bundleExport });
    // multimsgTimerCheck directly follows the step that does the transfer, as it does in
    // importUserCab and download.
    define (pastePreset, "Paste Preset", Event::pastePresetStarted, Event::pastePresetEnded, { Step::presetImport, Step::multimsgTimerCheck });
    // The two user cabinet transfers are the only operations whose busy display comes without a
    // delay.
    define (importUserCab, "Import User Cab", Event::importUserCabStarted, Event::importUserCabEnded, { Step::cabirImport, Step::multimsgTimerCheck }, Settings::overlayAtOnce);
    define (exportUserCab, "Export User Cab", Event::exportUserCabStarted, Event::exportUserCabEnded, { Step::cabDump }, Settings::overlayAtOnce);
    // The grid position is listed between loopStart and loopEnd, as in insertBlock; moveBlock
    // lists it before loopStart instead. Moving it across that border would change which steps
    // belong to the loop.
    define (deleteBlock, "Delete Block", Event::deleteBlockStarted, Event::deleteBlockEnded, { Step::loopStart, Step::gridSetPosition, Step::effectDelete, Step::effectDeleteRepeat, Step::loopEnd });
    define (insertBlock, "Insert Block", Event::insertBlockStarted, Event::insertBlockEnded, { Step::loopStart, Step::gridSetPosition, Step::effectInsert, Step::effectInsertRepeat, Step::loopEnd });
    define (bypassBlock, "Bypass Block", Event::bypassStarted, Event::bypassEnded, { Step::effectBypass }, Settings::noOverlay);
    // The three bypass operations raise the same pair of events, so a listener cannot tell from
    // the event alone which of them ran. Only the one for a single block goes without the overlay.
    define (bypassAllBlocks, "Bypass all blocks in current scene", Event::bypassStarted, Event::bypassEnded, { Step::effectBypassAll });
    define (bypassInAllScenes, "Set bypass in all scenes", Event::bypassStarted, Event::bypassEnded, { Step::effectBypassAllScenes });
    define (setChannel, "Set Channel", Event::setChannelStarted, Event::setChannelEnded, { Step::effectSetChannel });
    // Shares its events with setChannel, so whoever listens for a channel change hears of both;
    // the step is what differs.
    define (setChannelInAllScenes, "Set Channel in all scenes", Event::setChannelStarted, Event::setChannelEnded, { Step::effectSetChannelAllScenes });
    define (copyChannel, "Copy Channel", Event::copyChannelStarted, Event::copyChannelEnded, { Step::effectChannelCopyTo });
    define (moveBlock, "Move Block", Event::moveBlockStarted, Event::moveBlockEnded, { Step::gridSetPosition, Step::loopStart, Step::effectMove, Step::loopEnd });
    // Raises the events of moveBlock, so listeners handle a swap like a move, although it has its
    // own single step and no loop.
    define (swapBlocks, "Swap Blocks", Event::moveBlockStarted, Event::moveBlockEnded, { Step::effectSwap });
    define (resetBlock, "Reset Block", Event::resetBlockStarted, Event::resetBlockEnded, { Step::effectReset }, Settings::noOverlay);
    define (blockConnect, "Block Connect", Event::blockConnectStarted, Event::blockConnectEnded, { Step::blockConnect });
    define (setTempo, "Set Tempo", Event::setTempoStarted, Event::setTempoEnded, { Step::setTempo });
    define (blockCopy, "Block Copy", Event::blockCopyStarted, Event::blockCopyEnded, { Step::blockCopyToClipboard });
    // Copy and paste are separate operations with their own steps and events, for blocks as well
    // as for channels, so a paste does not run the copy again.
    define (blockPaste, "Block Paste", Event::blockPasteStarted, Event::blockPasteEnded, { Step::blockPasteFromClipboard });
    define (channelCopy, "Channel Copy", Event::channelCopyStarted, Event::channelCopyEnded, { Step::channelCopyToClipboard });
    define (channelPaste, "Channel Paste", Event::channelPasteStarted, Event::channelPasteEnded, { Step::channelPasteFromClipboard });
    define (channelCopyToAll, "Channel Copy to All", Event::channelCopyToAllStarted, Event::channelCopyToAllEnded, { Step::channelCopyToAll });
    define (clearLayout, "Clear Layout", Event::clearLayoutStarted, Event::clearLayoutEnded, { Step::kwClearLayout });
    define (copyLayout, "Clear Layout", Event::copyLayoutStarted, Event::copyLayoutEnded, { Step::kwCopyLayout });
    define (pasteLayout, "Paste Layout", Event::pasteLayoutStarted, Event::pasteLayoutEnded, { Step::kwPasteLayout });
    define (clearSwitch, "Clear Switch", Event::clearSwitchStarted, Event::clearSwitchEnded, { Step::kwClearSwitch });
    define (copySwitch, "Clear Switch", Event::copySwitchStarted, Event::copySwitchEnded, { Step::kwCopySwitch });
    define (pasteSwitch, "Paste Switch", Event::pasteSwitchStarted, Event::pasteSwitchEnded, { Step::kwPasteSwitch });
    define (swapSwitch, "Swap Switch", Event::swapSwitchStarted, Event::swapSwitchEnded, { Step::kwSwapSwitch });
    // Has the same display name as clearSwitch but its own step and events, so the name cannot
    // serve to identify an operation; the same holds for the two "Paste Switch" entries.
    define (clearPresetSwitch, "Clear Switch", Event::clearPresetSwitchStarted, Event::clearPresetSwitchEnded, { Step::ppClearSwitch });
    define (copyPresetSwitch, "Clear Switch", Event::copyPresetSwitchStarted, Event::copyPresetSwitchEnded, { Step::ppCopySwitch });
    define (pastePresetSwitch, "Paste Switch", Event::pastePresetSwitchStarted, Event::pastePresetSwitchEnded, { Step::ppPasteSwitch });
    define (download, "Download", Event::downloadStarted, Event::downloadEnded, { Step::downloadSysex, Step::multimsgTimerCheck });
    // A single step stands for the whole walk over the blocks, so the table shows no loop here,
    // unlike for deleteBlock.
    define (unlinkAllGlobalBlocks, "Unlink All Global Blocks", Event::unlinkAllGlobalBlocksStarted, Event::unlinkAllGlobalBlocksEnded, { Step::globalBlockUnlinkAll });
    define (batchSetParameter, "Batch set a block's parameter", Event::batchSetParameterStarted, Event::batchSetParameterEnded, { Step::patchBatchSet });
    define (listPresetSceneNames, "Listing preset and scene names", Event::listPresetSceneNamesStarted, Event::listPresetSceneNamesEnded, { Step::patchSceneNames });
    // The one operation with Event::none for both its start and its end, so it has no events of
    // its own to wait for.
    define (exportEffectXml, "Listing preset and scene names", Event::none, Event::none, { Step::effectXmlExporter });}

// Fills one operation in the order its steps are to be listed. It adds steps without removing
// earlier ones, so it is meant to be called once per operation; a second call would append another
// full sequence.
void DeviceOperations::define (PresetStateMachine& operation, const char* name, int startEvent, int endEvent,
                               std::initializer_list<StepEntry> steps, Settings settings)
{
    operation.setName (name);
    operation.setEvents (startEvent, endEvent);
    // Opening and closing steps are added here so that the calls above list only the actual work:
    // refreshPresetNames ends up with beginCommunications, getPatchNames and
    // completeCommunications.
    operation.addStep (Step::beginCommunications);

    // The order of the braces in the call is the order of the steps, and each keeps its own
    // required flag.
    for (const auto& step : steps)
        operation.addStep (step.code, step.required);

    operation.addStep (Step::completeCommunications);

    // noOverlay turns off both flags and leaves the delay alone; overlayAtOnce sets just the delay
    // to 0. With any other setting the operation keeps the values it was constructed with.
    if (settings == Settings::noOverlay)
        operation.showBusy = operation.waitCursor = false;
    else if (settings == Settings::overlayAtOnce)
        operation.busyDelayMs = 0;
}
