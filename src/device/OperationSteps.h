/*
 * Gives each step of a device operation a fixed number and declares the lookup that turns such a
 * number into text. The codes form an unbroken run from 0, so numCodes can serve as the upper
 * bound of a loop or range check.
 */
#pragma once

#include <juce_core/juce_core.h>

/** The step codes of device operations, 0-71. */
namespace OperationStep
{
// An unscoped enum, so a code converts to int by itself and can be passed straight to getName().
// The values are written out, which keeps a code's number the same when lines are moved.
enum Code
{
    beginCommunications = 0,
    completeCommunications = 1,
    loopStart = 2,
    loopEnd = 3,
    takePortLock = 4,
    queryDeviceModel = 5,
    queryDeviceVersion = 6,
    queryDeviceName = 7,
    querySysInfo = 8,
    blockLibRead = 9,
    getParamInfoAll = 10,
    getParamInfo = 11,
    getPatchNames = 12,
    getUserCabinets = 13,
    getScratchCabinets = 14,
    effectsPool = 15,
    patchSave = 16,
    patchChange = 17,
    patchRevert = 18,
    patchClear = 19,
    patchName = 20,
    sceneChange = 21,
    sceneName = 22,
    sceneCopyTo = 23,
    sceneSwap = 24,
    patchDump = 25,
    cabDump = 26,
    bundleImport = 27,
    bundleExport = 28,
    patchBatchSet = 29,
    patchSceneNames = 30,
    presetImport = 31,
    cabirImport = 32,
    downloadSysex = 33,
    multimsgTimerCheck = 34,
    setTempo = 35,
    gridSetPosition = 36,
    effectDelete = 37,
    effectDeleteRepeat = 38,
    effectDeleteAll = 39,
    effectInsert = 40,
    effectInsertRepeat = 41,
    effectBypass = 42,
    effectBypassAllScenes = 43,
    effectBypassAll = 44,
    effectSetChannel = 45,
    effectSetChannelAllScenes = 46,
    effectChannelCopyTo = 47,
    effectReset = 48,
    effectMove = 49,
    effectSwap = 50,
    blockConnect = 51,
    blockCopyToBlocklib = 52,
    blockCopyToClipboard = 53,
    blockPasteFromClipboard = 54,
    channelCopyToClipboard = 55,
    channelPasteFromClipboard = 56,
    channelCopyToAll = 57,
    kwClearLayout = 58,
    kwCopyLayout = 59,
    kwPasteLayout = 60,
    kwClearSwitch = 61,
    kwCopySwitch = 62,
    kwPasteSwitch = 63,
    kwSwapSwitch = 64,
    ppClearSwitch = 65,
    ppCopySwitch = 66,
    ppPasteSwitch = 67,
    globalBlockUnlinkAll = 68,
    effectXmlExporter = 69,
    queryEditorRefresh = 70,
    // The highest code. numCodes is a separate constant, one more than this, and has to grow along
    // with any code added here; a name needs its own row in the table of getName().
    clearEditorRefresh = 71,};

/** The number of step codes. */
constexpr int numCodes = 72;

/** The name of a step code as shown in failure messages; empty for a code without one
    (4, 24 and any code outside 0-71). */
juce::String getName (int code);
} // namespace OperationStep
