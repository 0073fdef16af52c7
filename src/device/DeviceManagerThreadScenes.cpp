/*
 * Carries out scene, preset, routing and batch jobs as sequences of device messages, mostly
 * folding the outcome of each message into one bool. The jobs share the members request and reply,
 * so what a reply says has to be used before the next exchange. Most of them test threadShouldExit
 * between messages; a stop makes them return false and can leave the device partly changed. Jobs
 * that visit other presets first note the current one, so that they can go back to it after a
 * complete run.
 */
#include "DeviceManagerThread.h"

#include "Ded3DeviceManager.h"

#include <cstring>

namespace
{
// Tied to sceneValueBases, whose entries lie 8 apart: with a higher count the last scenes of one
// range would reach into the next.
constexpr int sceneCount = 8;

/** Block 2 holds four values per scene, at these bases plus the scene. */
constexpr int sceneValueBlock = 2;
// Scene 3, counted from 0, has parameters 75, 83, 91 and 99.
constexpr int sceneValueBases[] { 72, 80, 88, 96 };

/** The global parameter that a preset change would carry over; the revert clears it around the
    change. */
constexpr int globalSettingsBlock = 1, carriedGlobalParameter = 81;

/** The fixed blocks whose channels a cleared preset resets. */
constexpr int resetFixedBlocks[] { 2, 201 };

// clearPreset writes this text and readPresetSceneNames compares with it to leave out cleared
// presets, so both have to use the same spelling.
constexpr const char* emptyPresetName = "<EMPTY>";

/** Where the preset status holds the preset name and the first scene name. */
constexpr size_t presetNameOffset = 16, sceneNamesOffset = 48;

// Gives the bit pattern of the float, not its rounded number: 1.0f becomes 0x3F800000, where a
// cast would give 1.
juce::uint32 floatBits (float value)
{
    juce::uint32 bits = 0;
    // memcpy is the defined way to reinterpret the bytes; reading the float through an integer
    // pointer would break the aliasing rules.
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

/** A name of the preset status: bytes of 0x80 or more read as blanks, up to the first zero byte,
    trimmed. */
juce::String statusName (const PresetStatus& status, size_t offset)
{
    juce::String name;
    const auto& bytes = status.getBytes();

    // The length test stands first, so a name that fills its field without a zero byte ends at
    // nameLength. The bytes 'A', 0x85, 'B', 0 read as "A B".
    for (size_t i = 0; i < (size_t) PresetStatus::nameLength && bytes[offset + i] != 0; ++i)
        name += (juce::juce_wchar) (bytes[offset + i] < 0x80 ? bytes[offset + i] : ' ');

    return name.trim();
}
} // namespace

//==============================================================================
int DeviceManagerThread::kindOnModel (int kind16, int kind17, int kind18) const noexcept
{
    switch (codec.getModel())
    {
        case DeviceModel::zibFx3: return kind16;
        case DeviceModel::kr2: return kind17;
        case DeviceModel::kr5: return kind18;
        // Any other model has no kind of its own here and gets 0.
        default: return 0;
    }
}

// Fills the shared request and sends it. The caller keeps data within request.data; the calls in
// this file pass none or two bytes. Callers that need to know whether the device accepted the
// message test lastReplyOk() as well.
bool DeviceManagerThread::sendDataMessage (int kind, int a, int b, juce::uint32 value, std::initializer_list<juce::uint8> data)
{
    request.kind = kind;
    request.a = a;
    request.b = b;
    request.value = value;
    // The length doubles as the write index below, so it has to start at 0 or the bytes would land
    // behind those of the previous request.
    request.length = 0;

    for (auto byte : data)
        request.data[request.length++] = byte;

    return exchange();
}

//==============================================================================
bool DeviceManagerThread::copyScene (int argument)
{
    // The low 16 bits hold the source scene, the high 16 bits a mask of destinations: 0x000C0001
    // copies scene 1 to scenes 2 and 3, counted from 0.
    const auto source = argument & 0xFFFF;
    const auto mask = ((juce::uint32) argument >> 16) & 0xFFFF;
    const auto sourceValid = source < sceneCount;

    // Without the status the destinations are named with an empty name; the copies still go out.
    bool complete = requestPresetStatus (false) && sourceValid;
    juce::String name;

    if (complete)
    {
        PresetStatus status;
        getFreshPresetStatus (status);
        name = status.getSceneName (source).trim();
    }

    juce::Array<int> targets;

    // Only the lowest 8 mask bits can become targets; higher ones are ignored.
    for (int scene = 0; scene < sceneCount; ++scene)
        if ((mask & (1u << scene)) != 0)
            targets.add (scene);

    // The send stands before "&& complete", so one failure does not keep the other targets from
    // being copied. A stop in this pass or the name pass only skips sends; the value pass below
    // then returns false.
    for (auto target : targets)
        if (! threadShouldExit())
            complete = sendDataMessage (paramKindCopyScene, 0, 0, 0, { (juce::uint8) target, (juce::uint8) source })
                       && complete;

    for (auto target : targets)
        if (! threadShouldExit())
            complete = writeSceneName (target, name) && complete;

    for (auto target : targets)
    {
        // The block 2 values are carried over one at a time: from scene 1 to scene 3, parameter 73
        // goes to 75, 81 to 83, 89 to 91 and 97 to 99. A failed read skips just that write and
        // makes the result false.
        for (auto base : sceneValueBases)
        {
            if (threadShouldExit())
                return false;

            juce::uint32 value = 0;
            juce::String text;

            if (requestParamValueText (sceneValueBlock, source + base, value, text))
                complete = sendParamMessageAndWait (sceneValueBlock, target + base, paramKindSetValue, value) && complete;
            else
                complete = false;
        }
    }

    return complete;
}

// The low 16 bits hold the first scene, the high 16 bits the second: 0x00050002 swaps scenes 2 and
// 5. The device swaps the scenes, then their block 2 values are exchanged here.
bool DeviceManagerThread::swapScenes (int argument)
{
    const auto first = argument & 0xFFFF;
    const auto second = (int) (((juce::uint32) argument >> 16) & 0xFFFF);
    const auto statusRead = requestPresetStatus (false);

    // A scene of 8 or more would reach into another scene's values.
    if (first >= sceneCount || second >= sceneCount)
        return false;

    bool complete = statusRead;

    const auto swapKind = kindOnModel (paramKindSwapScenesZibFx3, paramKindSwapScenesKr2, paramKindSwapScenes);

    // Without the status the swap message is left out, but the values below are still exchanged
    // and the result stays false.
    if (statusRead && ! threadShouldExit())
        complete = sendDataMessage (swapKind, 0, 0, 0, { (juce::uint8) second, (juce::uint8) first }) && lastReplyOk();

    juce::uint32 firstValue = 0, secondValue = 0;

    for (auto base : sceneValueBases)
    {
        if (threadShouldExit())
            return false;

        // A failed read keeps the value of the previous round.
        juce::String text;
        // Both values are read before either is written, or the first write would destroy the
        // value still to be moved. For scenes 2 and 5 at base 72, parameters 74 and 77 are read,
        // then each receives the other's value.
        complete = requestParamValueText (sceneValueBlock, first + base, firstValue, text) && complete;
        complete = requestParamValueText (sceneValueBlock, second + base, secondValue, text) && complete;
        complete = sendParamMessageAndWait (sceneValueBlock, first + base, paramKindSetValue, secondValue) && complete;
        complete = sendParamMessageAndWait (sceneValueBlock, second + base, paramKindSetValue, firstValue) && complete;
    }

    // The order matters: first is selected last, so it is the scene the device is asked to end on.
    for (auto scene : { second, first })
    {
        if (threadShouldExit())
            return false;

        const auto value = (juce::uint32) scene;
        complete = sendRequest (paramKindChangeScene, 0, 1, &value) && complete;
    }

    return complete;
}

// Sends one message per entry of connections, with the two cells as data bytes. A refused entry
// makes the result false but the rest still go out; an empty list gives true.
bool DeviceManagerThread::connectBlocks()
{
    bool complete = true;

    for (const auto& entry : connections)
    {
        if (threadShouldExit())
            return false;

        complete = sendDataMessage (kindForModel (paramKindConnectCells), 0, 0, (juce::uint32) entry.value,
                                    { entry.fromCell, entry.toCell })
                   && lastReplyOk() && complete;
    }

    return complete;
}

//==============================================================================
bool DeviceManagerThread::revertPreset (int presetNumber)
{
    // The order is read, clear, change, restore. If the read or the clearing fails, the preset is
    // not changed at all.
    setStatusText ("Reverting preset...");
    juce::uint32 carried = 0;

    if (! requestParamIntegerValue (globalSettingsBlock, carriedGlobalParameter, carried))
        return false;

    if (carried != 0 && ! sendParamMessageAndWait (globalSettingsBlock, carriedGlobalParameter, paramKindSetValue, floatBits (0.0f)))
        return false;

    const auto changed = ! threadShouldExit() && changePreset (presetNumber);

    // Once cleared, the device's setting is put back whether or not the change went through.
    if (carried == 0)
        return changed;

    // The parameter is read as an integer but written as float bits, so a 1 goes back as
    // 0x3F800000. The signed cast keeps negatives: 0xFFFFFFFF becomes -1.0f, not about 4.29
    // billion.
    const auto restored = ! threadShouldExit()
                          && sendParamMessageAndWait (globalSettingsBlock, carriedGlobalParameter, paramKindSetValue,
                                                      floatBits ((float) (juce::int32) carried));
    return changed && restored;
}

// Empties the grid, resets the fixed blocks, then overwrites the preset and scene names. Failed
// messages are remembered while the work goes on; only a stop ends it early.
bool DeviceManagerThread::clearPreset()
{
    setStatusText ("Clearing preset...");
    bool complete = true;

    // Returns false only for a stop, which is why callers leave at once on false; a failed message
    // shows in complete instead.
    const auto send = [this, &complete] (int kind, int a, juce::uint32 value)
    {
        if (threadShouldExit())
            return false;

        complete = sendParamMessageAndWait (a, 0, kindForModel (kind), value) && complete;
        return true;
    };

    // The delete message names no cell, so the position has to be set right before it.
    for (int cell = 0; cell < Ded3DeviceManager::numGridCells; ++cell)
        if (! send (paramKindGridPosition, 0, (juce::uint32) cell) || ! send (paramKindDeleteBlock, 0, 0))
            return false;

    if (! send (paramKindGridPosition, 0, 0))
        return false;

    for (auto block : resetFixedBlocks)
    {
        GridBlockRecord record;

        if (threadShouldExit())
            return false;

        // Without the record the number of channels is unknown, so this block is passed over and
        // the next one still gets its turn.
        if (! requestBlockRecord (block, record))
        {
            complete = false;
            continue;
        }

        // The reset names only the block, so each channel is selected before it; afterwards
        // channel 0 is selected again.
        for (int channel = 0; channel < record.getChannelCount(); ++channel)
            if (! send (paramKindSetBlockChannel, block, (juce::uint32) channel) || ! send (paramKindResetBlock, block, 0))
                return false;

        if (! send (paramKindSetBlockChannel, block, 0))
            return false;
    }

    if (threadShouldExit())
        return false;

    juce::MidiMessage message, first;
    codec.buildPresetNameMessage (message, emptyPresetName);
    complete = exchangeMessage (message, first) && complete;

    for (int scene = 0; scene < sceneCount; ++scene)
    {
        if (threadShouldExit())
            return false;

        complete = writeSceneName (scene, {}) && complete;
    }

    return complete;
}

// Unlike clearPreset, gives up at the first failed or refused message, so cells after it keep
// their links.
bool DeviceManagerThread::unlinkGlobalBlocks()
{
    PresetStatus status;

    if (! requestPresetStatus (false) || ! getFreshPresetStatus (status))
        return false;

    const auto linkQueryKind = kindOnModel (paramKindGlobalLinkOlder, paramKindGlobalLinkOlder, paramKindGlobalLink);
    const auto unlinkKind = kindOnModel (paramKindBlockCommandOlder, paramKindBlockCommandOlder, paramKindBlockCommand);

    for (int cell = 0; cell < Ded3DeviceManager::numGridCells; ++cell)
    {
        if (threadShouldExit())
            return false;

        const auto block = (int) status.getRoutingEntry (cell).blockId;

        if (block == 0)
            continue;

        if (! sendDataMessage (linkQueryKind, block, 0, 0, {}) || ! lastReplyOk())
            return false;

        // Read as signed, a negative reply value, such as 0xFFFFFFFF for -1, means no unlink is
        // sent; 0 and above do. The test has to come before the next message replaces the reply.
        if ((juce::int32) reply.value >= 0
            && (threadShouldExit() || ! sendDataMessage (unlinkKind, block, 0, 0, {}) || ! lastReplyOk()))
            return false;
    }

    return true;
}

//==============================================================================
bool DeviceManagerThread::updatePresets()
{
    const auto count = batchPresets.size();

    if (count == 0)
        return true;

    // Without the starting preset and the block's channels nothing is changed: the job could
    // neither return nor know which channels to set.
    PresetStatus status;
    GridBlockRecord record;
    const auto block = (int) batchParameter.block;
    bool complete = requestPresetStatus (false) && getFreshPresetStatus (status) && requestBlockRecord (block, record);
    const auto channelCount = record.getChannelCount();

    for (int i = 0; i < count && ! threadShouldExit(); ++i)
    {
        const auto preset = batchPresets[i];
        setStatusText (juce::String::formatted ("Updating preset %0.3d (%d of %d)...", preset, i + 1, count));

        // After a failure the remaining rounds only update the status text; no further preset is
        // touched.
        if (! complete)
            continue;

        // Holds the channel the preset had selected, so that it can be selected again before
        // saving and the batch does not store a different one.
        int channel = 0;
        complete = changePreset (preset) && requestBlockChannel (block, channel);

        // A negative batchChannel covers all channels, 0 to 3 for a count of 4; a batchChannel of
        // 2 runs the loop once, with k at 2.
        for (int k = batchChannel < 0 ? 0 : batchChannel; complete && k < (batchChannel < 0 ? channelCount : batchChannel + 1); ++k)
            complete = ! threadShouldExit() && setBlockChannel (block, k)
                       && sendParamMessageAndWait (block, batchParameter.parameter, batchParameter.kind, (juce::uint32) batchValue);

        // The preset is saved only when every write and the return to its channel succeeded.
        complete = complete && ! threadShouldExit() && setBlockChannel (block, channel) && savePreset (preset);
    }

    if (! complete || threadShouldExit())
        return false;

    const auto scene = (juce::uint32) status.getScene();
    return changePreset (status.getPresetNumber()) && sendRequest (paramKindChangeScene, 0, 1, &scene);
}

// Selects the presets one after another, since the names are taken from the status of the current
// preset, and lists them in resultText.
bool DeviceManagerThread::readPresetSceneNames()
{
    resultText.clear();

    DeviceSystemInfo system;
    PresetStatus known;
    const auto systemValid = deviceManager != nullptr && deviceManager->getIdentity().getSystemInfo (system);
    const auto count = (int) getPresetCountForModel (identity, systemValid ? &system : nullptr);
    // From 1000 presets on the numbers get four digits to stay aligned: preset 7 reads "0007: "
    // instead of "007: ".
    const auto numberFormat = systemValid && system.presetCount >= 1000 ? "%04d: " : "%03d: ";
    // known is the preset to return to at the end; without it no preset is changed.
    bool complete = systemValid && deviceManager->getRecords().getPresetStatus (known);

    for (int index = 0; index < count && ! threadShouldExit(); ++index)
    {
        setStatusText (juce::String::formatted ("Reading preset-scene names %0.3d (%d of %d)...", index, index + 1, count));
        complete = complete && changePreset (index) && requestPresetStatus (true);

        if (! complete)
            continue;

        PresetStatus status;
        getFreshPresetStatus (status);
        const auto name = statusName (status, presetNameOffset);

        if (name == emptyPresetName)
            continue;

        resultText << juce::String::formatted (numberFormat, status.getPresetNumber()) << name << "\n";

        for (int scene = 1; scene <= sceneCount; ++scene)
        {
            // Scenes are listed from 1 but stored from 0: scene 3 starts two name lengths after
            // sceneNamesOffset.
            const auto sceneName = statusName (status, sceneNamesOffset + (size_t) PresetStatus::nameLength * (size_t) (scene - 1));

            if (sceneName.isNotEmpty())
                resultText << juce::String::formatted ("\t%d: ", scene) << sceneName << "\n";
        }
    }

    return complete && ! threadShouldExit() && changePreset (known.getPresetNumber());
}
