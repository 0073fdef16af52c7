#pragma once

#include "PresetStateMachine.h"

#include <array>

/**
    The 61 device operations, built once and reset at every start. They are identified by
    member, not by name: several names repeat.
*/
class DeviceOperations
{
public:
    static constexpr int numOperations = 61;

    /** Builds every operation with its steps, events, name and settings. */
    DeviceOperations();

    PresetStateMachine queryDeviceVersion; ///< 0: "Query device version"
    PresetStateMachine initialization; ///< 1: "Initialization"
    PresetStateMachine queryDeviceName; ///< 2: "Query device name"
    PresetStateMachine libraryLoad; ///< 3: "Library Load"
    PresetStateMachine libraryCopyBlock; ///< 4: "Library Query"
    PresetStateMachine libraryCopyAllBlocks; ///< 5: "Library Query"
    PresetStateMachine queryAllParamDefinitions; ///< 6: "Query All Param Definitions"
    PresetStateMachine queryParamDefinition; ///< 7: "Query Param Definition"
    PresetStateMachine refreshPresetNames; ///< 8: "Refresh Preset Names"
    PresetStateMachine refreshCabinetNames; ///< 9: "Refresh Cabinet Names"
    PresetStateMachine savePreset; ///< 10: "Save Preset"
    PresetStateMachine changePreset; ///< 11: "Change Preset"
    PresetStateMachine revertPreset; ///< 12: "Revert Preset"
    PresetStateMachine clearPreset; ///< 13: "Clear Preset"
    PresetStateMachine setPresetName; ///< 14: "Set Preset Name"
    PresetStateMachine changeScene; ///< 15: "Change Scene"
    PresetStateMachine setSceneName; ///< 16: "Set Scene Name"
    PresetStateMachine copyScene; ///< 17: "Copy Scene"
    PresetStateMachine swapScenes; ///< 18: "Swap Scenes"
    PresetStateMachine fileSnapshot; ///< 19: "File Snapshot"
    PresetStateMachine exportToSysEx; ///< 20: "File Export to Sysex"
    PresetStateMachine getPresetData; ///< 21: "Get Preset Data"
    PresetStateMachine exportToTemplates; ///< 22: "File Export to Templates"
    PresetStateMachine importPresetBundle; ///< 23: "Import Preset Bundle"
    PresetStateMachine exportPresetBundle; ///< 24: "Export Preset Bundle"
    PresetStateMachine pastePreset; ///< 25: "Paste Preset"
    PresetStateMachine importUserCab; ///< 26: "Import User Cab"
    PresetStateMachine exportUserCab; ///< 27: "Export User Cab"
    PresetStateMachine deleteBlock; ///< 28: "Delete Block"
    PresetStateMachine insertBlock; ///< 29: "Insert Block"
    PresetStateMachine bypassBlock; ///< 30: "Bypass Block"
    PresetStateMachine bypassAllBlocks; ///< 31: "Bypass all blocks in current scene"
    PresetStateMachine bypassInAllScenes; ///< 32: "Set bypass in all scenes"
    PresetStateMachine setChannel; ///< 33: "Set Channel"
    PresetStateMachine setChannelInAllScenes; ///< 34: "Set Channel in all scenes"
    PresetStateMachine copyChannel; ///< 35: "Copy Channel"
    PresetStateMachine moveBlock; ///< 36: "Move Block"
    PresetStateMachine swapBlocks; ///< 37: "Swap Blocks"
    PresetStateMachine resetBlock; ///< 38: "Reset Block"
    PresetStateMachine blockConnect; ///< 39: "Block Connect"
    PresetStateMachine setTempo; ///< 40: "Set Tempo"
    PresetStateMachine blockCopy; ///< 41: "Block Copy"
    PresetStateMachine blockPaste; ///< 42: "Block Paste"
    PresetStateMachine channelCopy; ///< 43: "Channel Copy"
    PresetStateMachine channelPaste; ///< 44: "Channel Paste"
    PresetStateMachine channelCopyToAll; ///< 45: "Channel Copy to All"
    PresetStateMachine clearLayout; ///< 46: "Clear Layout"
    PresetStateMachine copyLayout; ///< 47: "Clear Layout"
    PresetStateMachine pasteLayout; ///< 48: "Paste Layout"
    PresetStateMachine clearSwitch; ///< 49: "Clear Switch"
    PresetStateMachine copySwitch; ///< 50: "Clear Switch"
    PresetStateMachine pasteSwitch; ///< 51: "Paste Switch"
    PresetStateMachine swapSwitch; ///< 52: "Swap Switch"
    PresetStateMachine clearPresetSwitch; ///< 53: "Clear Switch"
    PresetStateMachine copyPresetSwitch; ///< 54: "Clear Switch"
    PresetStateMachine pastePresetSwitch; ///< 55: "Paste Switch"
    PresetStateMachine download; ///< 56: "Download"
    PresetStateMachine unlinkAllGlobalBlocks; ///< 57: "Unlink All Global Blocks"
    PresetStateMachine batchSetParameter; ///< 58: "Batch set a block's parameter"
    PresetStateMachine listPresetSceneNames; ///< 59: "Listing preset and scene names"
    PresetStateMachine exportEffectXml; ///< 60: "Listing preset and scene names"
    /** Every operation, in catalogue order. */
    const std::array<PresetStateMachine*, numOperations>& getAll() const noexcept { return all; }

private:
    /** The overlay and cursor settings that differ from the defaults. */
    enum class Settings
    {
        standard,
        noOverlay,     ///< no busy overlay and no wait cursor
        overlayAtOnce  ///< the busy overlay without the usual delay
    };

    /** A step code with its required flag. */
    struct StepEntry
    {
        StepEntry (int stepCode, bool isRequired = true) : code (stepCode), required (isRequired) {}

        int code;
        bool required;
    };

    static void define (PresetStateMachine& operation, const char* name, int startEvent, int endEvent,
                        std::initializer_list<StepEntry> steps, Settings settings = Settings::standard);

    std::array<PresetStateMachine*, numOperations> all;

    JUCE_DECLARE_NON_COPYABLE (DeviceOperations)
};
