#include "DeviceOperations.h"

#include "OperationSteps.h"

namespace Step = OperationStep;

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
    define (queryDeviceVersion, "Query device version", 3, 4, { Step::takePortLock, { Step::queryDeviceModel, false }, Step::queryDeviceVersion, Step::querySysInfo, Step::queryDeviceName, Step::queryEditorRefresh });
    define (initialization, "Initialization", 7, 8, { Step::getScratchCabinets, Step::effectsPool });
    define (queryDeviceName, "Query device name", 5, 6, { Step::queryDeviceName });
    define (libraryLoad, "Library Load", 9, 10, { Step::blockLibRead });
    define (libraryCopyBlock, "Library Query", 11, 12, { Step::blockCopyToBlocklib });
    define (libraryCopyAllBlocks, "Library Query", 13, 14, { Step::blockCopyToBlocklib });
    define (queryAllParamDefinitions, "Query All Param Definitions", 15, 16, { Step::getParamInfoAll, Step::getUserCabinets, Step::getPatchNames, Step::clearEditorRefresh });
    define (queryParamDefinition, "Query Param Definition", 17, 18, { Step::getParamInfo }, Settings::noOverlay);
    define (refreshPresetNames, "Refresh Preset Names", 19, 20, { Step::getPatchNames });
    define (refreshCabinetNames, "Refresh Cabinet Names", 21, 22, { Step::getUserCabinets });
    define (savePreset, "Save Preset", 31, 32, { Step::patchSave });
    define (changePreset, "Change Preset", 23, 24, { Step::patchChange });
    define (revertPreset, "Revert Preset", 25, 26, { Step::patchRevert });
    define (clearPreset, "Clear Preset", 27, 28, { Step::patchClear });
    define (setPresetName, "Set Preset Name", 29, 30, { Step::patchName });
    define (changeScene, "Change Scene", 47, 48, { Step::sceneChange });
    define (setSceneName, "Set Scene Name", 49, 50, { Step::sceneName });
    define (copyScene, "Copy Scene", 51, 52, { Step::sceneCopyTo });
    define (swapScenes, "Swap Scenes", 53, 54, { Step::sceneSwap });
    define (fileSnapshot, "File Snapshot", 33, 34, { Step::patchDump });
    define (exportToSysEx, "File Export to Sysex", 35, 36, { Step::patchDump });
    define (getPresetData, "Get Preset Data", 37, 38, { Step::patchDump });
    define (exportToTemplates, "File Export to Templates", 39, 40, { Step::patchDump });
    define (importPresetBundle, "Import Preset Bundle", 43, 44, { Step::bundleImport });
    define (exportPresetBundle, "Export Preset Bundle", 45, 46, { Step::bundleExport });
    define (pastePreset, "Paste Preset", 41, 42, { Step::presetImport, Step::multimsgTimerCheck });
    define (importUserCab, "Import User Cab", 79, 80, { Step::cabirImport, Step::multimsgTimerCheck }, Settings::overlayAtOnce);
    define (exportUserCab, "Export User Cab", 81, 82, { Step::cabDump }, Settings::overlayAtOnce);
    define (deleteBlock, "Delete Block", 57, 58, { Step::loopStart, Step::gridSetPosition, Step::effectDelete, Step::effectDeleteRepeat, Step::loopEnd });
    define (insertBlock, "Insert Block", 59, 60, { Step::loopStart, Step::gridSetPosition, Step::effectInsert, Step::effectInsertRepeat, Step::loopEnd });
    define (bypassBlock, "Bypass Block", 61, 62, { Step::effectBypass }, Settings::noOverlay);
    define (bypassAllBlocks, "Bypass all blocks in current scene", 61, 62, { Step::effectBypassAll });
    define (bypassInAllScenes, "Set bypass in all scenes", 61, 62, { Step::effectBypassAllScenes });
    define (setChannel, "Set Channel", 63, 64, { Step::effectSetChannel });
    define (setChannelInAllScenes, "Set Channel in all scenes", 63, 64, { Step::effectSetChannelAllScenes });
    define (copyChannel, "Copy Channel", 65, 66, { Step::effectChannelCopyTo });
    define (moveBlock, "Move Block", 69, 70, { Step::gridSetPosition, Step::loopStart, Step::effectMove, Step::loopEnd });
    define (swapBlocks, "Swap Blocks", 69, 70, { Step::effectSwap });
    define (resetBlock, "Reset Block", 71, 72, { Step::effectReset }, Settings::noOverlay);
    define (blockConnect, "Block Connect", 73, 74, { Step::blockConnect });
    define (setTempo, "Set Tempo", 55, 56, { Step::setTempo });
    define (blockCopy, "Block Copy", 75, 76, { Step::blockCopyToClipboard });
    define (blockPaste, "Block Paste", 77, 78, { Step::blockPasteFromClipboard });
    define (channelCopy, "Channel Copy", 83, 84, { Step::channelCopyToClipboard });
    define (channelPaste, "Channel Paste", 85, 86, { Step::channelPasteFromClipboard });
    define (channelCopyToAll, "Channel Copy to All", 87, 88, { Step::channelCopyToAll });
    define (clearLayout, "Clear Layout", 89, 90, { Step::kwClearLayout });
    define (copyLayout, "Clear Layout", 91, 92, { Step::kwCopyLayout });
    define (pasteLayout, "Paste Layout", 93, 94, { Step::kwPasteLayout });
    define (clearSwitch, "Clear Switch", 95, 96, { Step::kwClearSwitch });
    define (copySwitch, "Clear Switch", 97, 98, { Step::kwCopySwitch });
    define (pasteSwitch, "Paste Switch", 99, 100, { Step::kwPasteSwitch });
    define (swapSwitch, "Swap Switch", 101, 102, { Step::kwSwapSwitch });
    define (clearPresetSwitch, "Clear Switch", 103, 104, { Step::ppClearSwitch });
    define (copyPresetSwitch, "Clear Switch", 105, 106, { Step::ppCopySwitch });
    define (pastePresetSwitch, "Paste Switch", 107, 108, { Step::ppPasteSwitch });
    define (download, "Download", 109, 110, { Step::downloadSysex, Step::multimsgTimerCheck });
    define (unlinkAllGlobalBlocks, "Unlink All Global Blocks", 111, 112, { Step::globalBlockUnlinkAll });
    define (batchSetParameter, "Batch set a block's parameter", 113, 114, { Step::patchBatchSet });
    define (listPresetSceneNames, "Listing preset and scene names", 115, 116, { Step::patchSceneNames });
    define (exportEffectXml, "Listing preset and scene names", 0, 0, { Step::effectXmlExporter });}

void DeviceOperations::define (PresetStateMachine& operation, const char* name, int startEvent, int endEvent,
                               std::initializer_list<StepEntry> steps, Settings settings)
{
    operation.setName (name);
    operation.setEvents (startEvent, endEvent);
    operation.addStep (Step::beginCommunications);

    for (const auto& step : steps)
        operation.addStep (step.code, step.required);

    operation.addStep (Step::completeCommunications);

    if (settings == Settings::noOverlay)
        operation.showBusy = operation.waitCursor = false;
    else if (settings == Settings::overlayAtOnce)
        operation.busyDelayMs = 0;
}
