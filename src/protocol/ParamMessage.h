#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The kinds of parameter message (the "kind" field) that the editor and the device exchange.
    Models 16 to 18 read the kind; older models are sent kind 0. Where a model gives a kind another
    meaning, the enum names each meaning with the models it applies to. */
enum ParamMessageKind
{
    paramKindBlockRecord = 1,
    paramKindSetValue = 9,
    paramKindStepUpCoarse = 10,    ///< a parameter one coarse step up (value 0)
    paramKindStepDownCoarse = 11,  ///< a parameter one coarse step down (value 0)
    paramKindStepUpFine = 12,      ///< a parameter one fine step up (value 0)
    paramKindStepDownFine = 13,    ///< a parameter one fine step down (value 0)
    paramKindResetValue = 15,      ///< a parameter back to its default (value 0)
    paramKindLastSetValue = 16,    ///< kinds 9 to 16 all write a value, which the device echoes
    paramKindSceneMidiSelect = 16, ///< the Scene MIDI block's message chooser (parameter 256)
    paramKindBypass = 18,
    paramKindToggleBypass = 20,
    paramKindSetBlockChannel = 22,
    paramKindGetBlockChannel = 23,
    paramKindNormalizedValue = 25, ///< a parameter's value as a fraction 0..1 of its range
    paramKindValueWithText = 26,
    paramKindRawValue = 27,
    paramKindDefinition = 28,  ///< a parameter's definition: value kind, range, flags (32 or 36 data bytes)
    paramKindValueName = 31,   ///< the name of one integer value of a parameter (value = the integer)
    paramKindGraphChange = 34, ///< the change number of a graph trace (b = the trace)
    paramKindGraphData = 35,   ///< the 128 floats of a graph trace (b = the trace)
    paramKindChangeScene = 36,
    paramKindCurrentScene = 37, ///< the scene the device is in
    paramKindSavePreset = 38,
    paramKindChangePreset = 39,
    paramKindPresetName = 40,
    paramKindPresetNameByIndex = 42, ///< the name of a stored preset (value = the preset index)
    paramKindIndexedName = 43,
    paramKindPresetStatus = 46,
    paramKindGridPosition = 48,
    paramKindInsertBlock = 50,
    paramKindDeleteBlock = 51,
    paramKindResetBlock = 52,
    paramKindConnectCells = 53,
    paramKindMoveBlock = 54,
    paramKindCpuLoad = 55,        ///< the processor load in percent, a float in the value (negative: over the limit)
    paramKindModifierId = 57,     ///< the modifier attached to a block's parameter (a, b), 0 for none
    paramKindCreateModifier = 58, ///< attaches a modifier to a block's parameter (a, b), answers its id
    paramKindDeleteModifier = 59, ///< detaches a modifier (a = its id) from its parameter and frees it
    paramKindCabName = 75,
    paramKindChannelCopy = 78,
    paramKindCopyScene = 79,          ///< copies a scene onto another (data: target, source)
    paramKindResult = 81,             ///< the result of a parameter's action
    paramKindSetNormalizedValue = 82, ///< writes a value as a fraction 0..1 of the parameter's range
    paramKindBlockQuery = 86,         ///< asks the device about a block (a = block id)
    paramKindSetSceneChannel = 87,    ///< sets a block's channel in the scene of the data byte
    paramKindSceneChannel = 88,       ///< a block's channel in a scene (data: the scene; none: the current one)
    paramKindSetSceneBypass = 89,     ///< sets a block's bypass state in the scene of the data byte
    paramKindSceneBypass = 90,        ///< a block's bypass state in a scene (data: the scene; none: the current one)
    paramKindBlockCommandOlder = 114, ///< paramKindBlockCommand on models 16 and 17
    paramKindGlobalLinkOlder = 115,   ///< paramKindGlobalLink on models 16 and 17
    paramKindBlockCommand = 121,      ///< a command to a block on model 18 (global-block link and load)
    paramKindSwapBlocksOlder = 122,   ///< paramKindSwapBlocks on models 16 and 17
    paramKindGlobalLink = 122,        ///< on model 18: the global block a block is linked to, -1 for none
    paramKindObjectValue = 123,       ///< a watched object's (block's) change counter on model 18
    paramKindSwapBlocks = 129,
    paramKindObjectValueKr2 = 131,    ///< paramKindObjectValue on model 17
    paramKindSwapScenesZibFx3 = 131,  ///< paramKindSwapScenes on model 16
    paramKindObjectValueZibFx3 = 132, ///< paramKindObjectValue on model 16
    paramKindBlockShown = 147,        ///< tells the device which block the editor shows
    paramKindSwapScenes = 149,        ///< trades two scenes (data: the two scenes)
    paramKindSwapScenesKr2 = 156,     ///< paramKindSwapScenes on model 17
    paramKindBlockQueryGated = 176    ///< firmware 9.02 on: resets an Amp's current channel but its type
};

/**
    One parameter message (function 0x01): what it asks or answers, two ids, a value, the device's
    status and up to 1024 bytes of free-form data (names, records, blobs).
*/
struct ParamMessage
{
    static constexpr int maxDataLength = 1024;

    /** What the message asks or answers (a ParamMessageKind or another kind of the device). */
    juce::int32 kind = 0;

    /** First id, as a rule a block id. */
    juce::int32 a = 0;

    /** Second id, as a rule a parameter id or an index. */
    juce::int32 b = 0;

    juce::uint32 value = 0;

    /** The result the device reports; 0 means success. */
    juce::int32 status = 0;

    /** The number of valid bytes in data, 0 .. 1024. */
    juce::int32 length = 0;

    juce::uint8 data[maxDataLength] {};
};

/** Frame size of a parameter message without data; packed data follows from byte 21. */
namespace ParamMessageFrame
{
    constexpr int dataPosition = 21;
    constexpr int headerPayloadSize = 15;
    constexpr int minimumReplySize = 22;
}

/** The number of 7-bit bytes that length 8-bit bytes pack into. */
constexpr int getPackedSize (int length) noexcept
{
    return (length * 8 + 6) / 7;
}

/** Packs length bytes into getPackedSize (length) 7-bit bytes: the data is read as one bit stream,
    most significant bit of byte 0 first, cut into groups of 7 bits, the last filled with zeros. */
void packEightToSeven (const juce::uint8* data, int length, juce::uint8* packed) noexcept;

/** Reverses packEightToSeven: concatenates the low 7 bits of packedCount bytes, most significant
    first, and writes at most length whole bytes; returns the number written. */
int unpackSevenToEight (const juce::uint8* packed, int packedCount, juce::uint8* data, int length) noexcept;

/**
    Reads a function 0x01 frame into out. False, and out unchanged, unless the message starts with
    0xF0, is at least 22 bytes long and carries function 1.

    The data length is clamped to 1024 bytes and to the packed bytes that lie before the checksum,
    so a reply that claims more than it holds never reads past its end.
*/
bool parseParamMessage (const juce::MidiMessage& in, ParamMessage& out);
