/*
 * Maps operation step codes to the text shown for them, through one constant table and a single
 * lookup. The table holds pairs of code and name and closes with an entry whose code is -1, which
 * is what stops the search. getName() walks it from the top and hands back the name of the first
 * match, or an empty string when it reaches the end. There is no shared mutable state, so calls
 * need no particular order.
 */
#include "OperationSteps.h"

namespace
{
// One row of the table. Each row carries its own code, so the position of a row means nothing:
// after the row for code 3 comes the one for code 5, and indexing the table by code would give the
// wrong name from there on.
struct StepName
{
    // Must not be -1 in a real row, since the search would stop there and the rows below would
    // never be found.
    int code;
    // Plain ASCII, as juce::String expects of a const char* it is built from.
    const char* name;
};

/** The named step codes; the port lock (4) and the scene swap (24) have no name. */
constexpr StepName stepNames[] = {
    { OperationStep::beginCommunications, "begin communications" },
    { OperationStep::completeCommunications, "complete communications" },
    { OperationStep::loopStart, "loop_start" },
    { OperationStep::loopEnd, "loop_end" },
    { OperationStep::queryDeviceModel, "query_device_model" },
    { OperationStep::queryDeviceVersion, "query_device_version" },
    { OperationStep::queryDeviceName, "query_device_name" },
    { OperationStep::querySysInfo, "query_sys_info" },
    { OperationStep::blockLibRead, "block_lib_read" },
    { OperationStep::getParamInfoAll, "get_param_info_all" },
    { OperationStep::getParamInfo, "get_param_info" },
    { OperationStep::getPatchNames, "get_patch_names" },
    { OperationStep::getUserCabinets, "get_user_cabinets" },
    { OperationStep::getScratchCabinets, "get_scratch_cabinets" },
    { OperationStep::effectsPool, "effects_pool" },
    { OperationStep::patchSave, "patch_save" },
    { OperationStep::patchChange, "patch_change" },
    { OperationStep::patchRevert, "patch_revert" },
    { OperationStep::patchClear, "patch_clear" },
    { OperationStep::patchName, "patch_name" },
    { OperationStep::sceneChange, "scene_change" },
    { OperationStep::sceneName, "scene_name" },
    { OperationStep::sceneCopyTo, "scene_copy_to" },
    { OperationStep::patchDump, "patch_dump" },
    { OperationStep::cabDump, "cab_dump" },
    { OperationStep::bundleImport, "bundle_import" },
    { OperationStep::bundleExport, "bundle_export" },
    { OperationStep::patchBatchSet, "patch_batch_set" },
    { OperationStep::patchSceneNames, "patch_scene_names" },
    { OperationStep::presetImport, "preset_import" },
    { OperationStep::cabirImport, "cabir_import" },
    { OperationStep::downloadSysex, "download_sysex" },
    { OperationStep::multimsgTimerCheck, "multimsg_timer_check" },
    { OperationStep::setTempo, "set_tempo" },
    { OperationStep::gridSetPosition, "grid_set_position" },
    { OperationStep::effectDelete, "effect_delete" },
    { OperationStep::effectDeleteRepeat, "effect_delete_repeat" },
    { OperationStep::effectDeleteAll, "effect_delete_all" },
    { OperationStep::effectInsert, "effect_insert" },
    { OperationStep::effectInsertRepeat, "effect_insert_repeat" },
    { OperationStep::effectBypass, "effect_bypass" },
    { OperationStep::effectBypassAllScenes, "effect_bypass_all_scenes" },
    { OperationStep::effectBypassAll, "effect_bypass_all" },
    { OperationStep::effectSetChannel, "effect_set_channel" },
    { OperationStep::effectSetChannelAllScenes, "effect_set_channel_all_scenes" },
    { OperationStep::effectChannelCopyTo, "effect_channel_copy_to" },
    { OperationStep::effectReset, "effect_reset" },
    { OperationStep::effectMove, "effect_move" },
    { OperationStep::effectSwap, "effect_swap" },
    { OperationStep::blockConnect, "block_connect" },
    { OperationStep::blockCopyToBlocklib, "block_copy_to_blocklib" },
    { OperationStep::blockCopyToClipboard, "block_copy_to_clipboard" },
    { OperationStep::blockPasteFromClipboard, "block_paste_from_clipboard" },
    { OperationStep::channelCopyToClipboard, "channel_copy_to_clipboard" },
    { OperationStep::channelPasteFromClipboard, "channel_paste_from_clipboard" },
    { OperationStep::channelCopyToAll, "channel_copy_to_all" },
    { OperationStep::kwClearLayout, "kw_clear_layout" },
    { OperationStep::kwCopyLayout, "kw_copy_layout" },
    { OperationStep::kwPasteLayout, "kw_paste_layout" },
    { OperationStep::kwClearSwitch, "kw_clear_switch" },
    { OperationStep::kwCopySwitch, "kw_copy_switch" },
    { OperationStep::kwPasteSwitch, "kw_paste_switch" },
    { OperationStep::kwSwapSwitch, "kw_swap_switch" },
    { OperationStep::ppClearSwitch, "pp_clear_switch" },
    { OperationStep::ppCopySwitch, "pp_copy_switch" },
    { OperationStep::ppPasteSwitch, "pp_paste_switch" },
    { OperationStep::globalBlockUnlinkAll, "global_block_unlink_all" },
    { OperationStep::effectXmlExporter, "effect_xml_exporter" },
    { OperationStep::queryEditorRefresh, "query_editor_refresh" },
    { OperationStep::clearEditorRefresh, "clear_editor_refresh" },    { -1, "" },
};
} // namespace

// Takes any int. For 25 it passes the rows below that code and returns "patch_dump"; for 24 no row
// matches and the result is empty.
juce::String OperationStep::getName (int code)
{
    // The end test comes before the comparison, so the closing row is never compared and a code of
    // -1 also yields an empty string. A row added after the closing one would not be reached.
    for (const auto* entry = stepNames; entry->code != -1; ++entry)
        if (entry->code == code)
            return entry->name;

    // Reached for codes without a row; callers can test the result with isEmpty().
    return {};
}
