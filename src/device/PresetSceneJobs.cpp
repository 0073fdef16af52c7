/*
 * Carries out longer preset and scene jobs as series of requests sent to the device through the
 * owning thread. Lists such as the connections and the preset batch come from the shared job data,
 * and the scene-name listing goes back there as text. Some jobs go on after a failed request and
 * report it at the end through a running flag, while others send nothing more once a request
 * fails. The thread's exit flag is tested between requests, so a stopped job can leave the device
 * with part of the changes made.
 */
#include "PresetSceneJobs.h"

#include "DeviceManagerThread.h"

#include "Ded3DeviceManager.h"

#include <cstring>

namespace
{
constexpr int sceneCount = 8;

/** Block 2 holds four values per scene, at these bases plus the scene. */
constexpr int sceneValueBlock = 2;
// Scene 3, for example, has its values at 75, 83, 91 and 99. The bases lie 8 apart, so only scenes
// 0 to 7 stay within their own group.
constexpr int sceneValueBases[] { 72, 80, 88, 96 };

/** The global parameter that a preset change would carry over; the revert clears it around the
    change. */
constexpr int globalSettingsBlock = 1, carriedGlobalParameter = 81;

/** The fixed blocks whose channels a cleared preset resets. */
constexpr int resetFixedBlocks[] { 2, 201 };

// clearPreset() writes this name, and readPresetSceneNames() passes over presets that carry it.
constexpr const char* emptyPresetName = "<EMPTY>";

/** Where the preset status holds the preset name and the first scene name. */
constexpr size_t presetNameOffset = 16, sceneNamesOffset = 48;

// Copies the bit pattern instead of converting the number: 1.0f becomes 0x3F800000. Using memcpy
// avoids the undefined behaviour of reading a float through an integer pointer.
juce::uint32 floatBits (float value)
{
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

/** A name of the preset status: bytes of 0x80 or more read as blanks, up to the first zero byte,
    trimmed. */
juce::String statusName (const PresetStatus& status, size_t offset)
{
    juce::String name;
    const auto& bytes = status.getBytes();

    // The length limit ends a name that fills its whole field and has no zero byte.
    for (size_t i = 0; i < (size_t) PresetStatus::nameLength && bytes[offset + i] != 0; ++i)
        name += (juce::juce_wchar) (bytes[offset + i] < 0x80 ? bytes[offset + i] : ' ');

    return name.trim();
}
} // namespace

PresetSceneJobs::PresetSceneJobs (DeviceManagerThread& owner, WorkerJobData& dataToUse)
    : thread (owner), held (dataToUse)
{
}

//==============================================================================
//==============================================================================
bool PresetSceneJobs::copyScene (int argument)
{
    // The low 16 bits hold the source scene and the high 16 bits a mask of destinations:
    // 0x000C0001 copies scene 1 to scenes 2 and 3.
    const auto source = argument & 0xFFFF;
    const auto mask = ((juce::uint32) argument >> 16) & 0xFFFF;
    const auto sourceValid = source < sceneCount;

    // Without the status the destinations are named with an empty name; the copies still go out.
    bool complete = thread.requestPresetStatus (false) && sourceValid;
    juce::String name;

    if (complete)
    {
        PresetStatus status;
        thread.getFreshPresetStatus (status);
        name = status.getSceneName (source).trim();
    }

    juce::Array<int> targets;

    // Only bits 0 to 7 of the mask are looked at; higher bits name no scene and are ignored.
    for (int scene = 0; scene < sceneCount; ++scene)
        if ((mask & (1u << scene)) != 0)
            targets.add (scene);

    // The request stands to the left of the && so that it still goes out after an earlier failure;
    // the other way round, one failure would skip the remaining targets.
    for (auto target : targets)
        if (! thread.threadShouldExit())
            complete = thread.sendDataMessage (paramKindCopyScene, 0, 0, 0, { (juce::uint8) target, (juce::uint8) source })
                       && complete;

    for (auto target : targets)
        if (! thread.threadShouldExit())
            complete = writeSceneName (target, name) && complete;

    for (auto target : targets)
    {
        // Copies the four values of block 2 one at a time: from scene 1 to scene 3 the first goes
        // from 73 to 75.
        for (auto base : sceneValueBases)
        {
            if (thread.threadShouldExit())
                return false;

            juce::uint32 value = 0;
            juce::String text;

            // The value is passed on exactly as read and the text is not used. After a failed read
            // nothing is written, so the target keeps its own value.
            if (thread.requestParamValueText (sceneValueBlock, source + base, value, text))
                complete = thread.sendParamMessageAndWait (sceneValueBlock, target + base, paramKindSetValue, value) && complete;
            else
                complete = false;
        }
    }

    return complete;
}

bool PresetSceneJobs::swapScenes (int argument)
{
    // The first scene is in the low 16 bits and the second in the high 16 bits: 0x00050002 swaps
    // scenes 2 and 5.
    const auto first = argument & 0xFFFF;
    const auto second = (int) (((juce::uint32) argument >> 16) & 0xFFFF);
    const auto statusRead = thread.requestPresetStatus (false);

    // A scene of 8 or more would reach into another scene's values.
    if (first >= sceneCount || second >= sceneCount)
        return false;

    bool complete = statusRead;

    const auto swapKind = thread.kindOnModel (paramKindSwapScenesZibFx3, paramKindSwapScenesKr2, paramKindSwapScenes);

    if (statusRead && ! thread.threadShouldExit())
        complete = thread.sendDataMessage (swapKind, 0, 0, 0, { (juce::uint8) second, (juce::uint8) first }) && thread.lastReplyOk();

    juce::uint32 firstValue = 0, secondValue = 0;

    for (auto base : sceneValueBases)
    {
        if (thread.threadShouldExit())
            return false;

        // A failed read keeps the value of the previous round.
        juce::String text;
        // Both values are read before either is written; otherwise the second read would return
        // the value just stored. For scenes 2 and 5 and base 80, the values at 82 and 85 change
        // places.
        complete = thread.requestParamValueText (sceneValueBlock, first + base, firstValue, text) && complete;
        complete = thread.requestParamValueText (sceneValueBlock, second + base, secondValue, text) && complete;
        complete = thread.sendParamMessageAndWait (sceneValueBlock, first + base, paramKindSetValue, secondValue) && complete;
        complete = thread.sendParamMessageAndWait (sceneValueBlock, second + base, paramKindSetValue, firstValue) && complete;
    }

    // The first scene is selected last, so that is the one the device is left on when both
    // requests succeed.
    for (auto scene : { second, first })
    {
        if (thread.threadShouldExit())
            return false;

        const auto value = (juce::uint32) scene;
        complete = thread.sendRequest (paramKindChangeScene, 0, 1, &value) && complete;
    }

    return complete;
}

bool PresetSceneJobs::connectBlocks()
{
    bool complete = true;

    for (const auto& entry : held.connections)
    {
        if (thread.threadShouldExit())
            return false;

        // An entry counts as done only when the message was exchanged and the device's reply was
        // positive. A failed entry does not hold back those after it.
        complete = thread.sendDataMessage (thread.kindForModel (paramKindConnectCells), 0, 0, (juce::uint32) entry.value,
                                    { entry.fromCell, entry.toCell })
                   && thread.lastReplyOk() && complete;
    }

    return complete;
}

//==============================================================================
bool PresetSceneJobs::revertPreset (int presetNumber)
{
    thread.setStatusText ("Reverting preset...");
    juce::uint32 carried = 0;

    // If the setting cannot be read the job ends before changing anything, since it would have no
    // value to put back.
    if (! thread.requestParamIntegerValue (globalSettingsBlock, carriedGlobalParameter, carried))
        return false;

    // A setting that is already 0 needs neither this write nor the one that puts it back.
    if (carried != 0 && ! thread.sendParamMessageAndWait (globalSettingsBlock, carriedGlobalParameter, paramKindSetValue, floatBits (0.0f)))
        return false;

    const auto changed = ! thread.threadShouldExit() && thread.changePreset (presetNumber);

    // Once cleared, the device's setting is put back whether or not the change went through.
    if (carried == 0)
        return changed;

    // The setting is read as an integer but written as the bits of a float, so a 1 goes back as
    // 0x3F800000. Going through a signed integer keeps a negative value negative.
    const auto restored = ! thread.threadShouldExit()
                          && thread.sendParamMessageAndWait (globalSettingsBlock, carriedGlobalParameter, paramKindSetValue,
                                                      floatBits ((float) (juce::int32) carried));
    return changed && restored;
}

bool PresetSceneJobs::clearPreset()
{
    thread.setStatusText ("Clearing preset...");
    bool complete = true;

    // Returns false only when the thread is to stop, which makes the callers below leave at once.
    // A request that fails is noted in complete and the clearing goes on.
    const auto send = [this, &complete] (int kind, int a, juce::uint32 value)
    {
        if (thread.threadShouldExit())
            return false;

        complete = thread.sendParamMessageAndWait (a, 0, thread.kindForModel (kind), value) && complete;
        return true;
    };

    // The delete names no cell: it acts on the grid position set just before, so the two messages
    // must stay in this order.
    for (int cell = 0; cell < Ded3DeviceManager::numGridCells; ++cell)
        if (! send (paramKindGridPosition, 0, (juce::uint32) cell) || ! send (paramKindDeleteBlock, 0, 0))
            return false;

    if (! send (paramKindGridPosition, 0, 0))
        return false;

    for (auto block : resetFixedBlocks)
    {
        GridBlockRecord record;

        if (thread.threadShouldExit())
            return false;

        // The record tells how many channels the block has. Without it the block is passed over
        // and the job reports failure at the end.
        if (! thread.requestBlockRecord (block, record))
        {
            complete = false;
            continue;
        }

        // The reset names no channel either, so each channel is selected before its reset. Channel
        // 0 is selected again afterwards.
        for (int channel = 0; channel < record.getChannelCount(); ++channel)
            if (! send (paramKindSetBlockChannel, block, (juce::uint32) channel) || ! send (paramKindResetBlock, block, 0))
                return false;

        if (! send (paramKindSetBlockChannel, block, 0))
            return false;
    }

    if (thread.threadShouldExit())
        return false;

    juce::MidiMessage message, first;
    thread.codec.buildPresetNameMessage (message, emptyPresetName);
    complete = thread.exchangeMessage (message, first) && complete;

    for (int scene = 0; scene < sceneCount; ++scene)
    {
        if (thread.threadShouldExit())
            return false;

        // Writing an empty name is how a scene name is cleared.
        complete = writeSceneName (scene, {}) && complete;
    }

    return complete;
}

bool PresetSceneJobs::unlinkGlobalBlocks()
{
    PresetStatus status;

    // The routing in this status is the list of blocks to go through, so nothing is sent without
    // it.
    if (! thread.requestPresetStatus (false) || ! thread.getFreshPresetStatus (status))
        return false;

    const auto linkQueryKind = thread.kindOnModel (paramKindGlobalLinkOlder, paramKindGlobalLinkOlder, paramKindGlobalLink);
    const auto unlinkKind = thread.kindOnModel (paramKindBlockCommandOlder, paramKindBlockCommandOlder, paramKindBlockCommand);

    for (int cell = 0; cell < Ded3DeviceManager::numGridCells; ++cell)
    {
        if (thread.threadShouldExit())
            return false;

        const auto block = (int) status.getRoutingEntry (cell).blockId;

        if (block == 0)
            continue;

        if (! thread.sendDataMessage (linkQueryKind, block, 0, 0, {}) || ! thread.lastReplyOk())
            return false;

        // The reply is read as a signed number: 0 or more means the block is linked and has to be
        // unlinked, while 0xFFFFFFFF reads as -1 and leaves the block alone. The first failure
        // ends the job, and blocks unlinked before it stay unlinked.
        if ((juce::int32) thread.reply.value >= 0
            && (thread.threadShouldExit() || ! thread.sendDataMessage (unlinkKind, block, 0, 0, {}) || ! thread.lastReplyOk()))
            return false;
    }

    return true;
}

//==============================================================================
bool PresetSceneJobs::updatePresets()
{
    const auto count = held.batchPresets.size();

    if (count == 0)
        return true;

    // Without the starting preset and the block's channels nothing is changed: the job could
    // neither return nor know which channels to set.
    PresetStatus status;
    GridBlockRecord record;
    const auto block = (int) held.batchParameter.block;
    // Each step runs only if the one before it succeeded. The status keeps the preset and scene to
    // return to, and the record gives the number of channels to write.
    bool complete = thread.requestPresetStatus (false) && thread.getFreshPresetStatus (status) && thread.requestBlockRecord (block, record);
    const auto channelCount = record.getChannelCount();

    for (int i = 0; i < count && ! thread.threadShouldExit(); ++i)
    {
        const auto preset = held.batchPresets[i];
        thread.setStatusText (juce::String::formatted ("Updating preset %0.3d (%d of %d)...", preset, i + 1, count));

        // After a failure the loop still counts through the remaining presets for the status text
        // but sends nothing more.
        if (! complete)
            continue;

        int channel = 0;
        // Remembers the channel the preset comes up with, because the writes below switch
        // channels.
        complete = thread.changePreset (preset) && thread.requestBlockChannel (block, channel);

        // A negative batchChannel means every channel: with 4 channels k runs from 0 to 3.
        // Otherwise the loop makes a single pass, so a batchChannel of 2 writes only channel 2.
        for (int k = held.batchChannel < 0 ? 0 : held.batchChannel; complete && k < (held.batchChannel < 0 ? channelCount : held.batchChannel + 1); ++k)
            complete = ! thread.threadShouldExit() && thread.setBlockChannel (block, k)
                       && thread.sendParamMessageAndWait (block, held.batchParameter.parameter, held.batchParameter.kind, (juce::uint32) held.batchValue);

        // The remembered channel is selected before saving, or the preset would be stored with the
        // last written channel active. A preset whose writes did not all succeed is not saved.
        complete = complete && ! thread.threadShouldExit() && thread.setBlockChannel (block, channel) && thread.savePreset (preset);
    }

    if (! complete || thread.threadShouldExit())
        return false;

    // Only a complete run returns to the starting preset, and then to the scene that was active in
    // it.
    const auto scene = (juce::uint32) status.getScene();
    return thread.changePreset (status.getPresetNumber()) && thread.sendRequest (paramKindChangeScene, 0, 1, &scene);
}

bool PresetSceneJobs::readPresetSceneNames (int presetNumberOffset)
{
    // Cleared first so that the text of an earlier job cannot remain. If this job stops midway,
    // the lines gathered so far stay.
    held.resultText.clear();

    DeviceSystemInfo system;
    PresetStatus known;
    const auto systemValid = thread.deviceManager != nullptr && thread.deviceManager->getIdentity().getSystemInfo (system);
    const auto count = (int) getPresetCountForModel (thread.identity, systemValid ? &system : nullptr);
    // With 1000 presets or more the numbers get four digits: index 7 with an offset of 1 prints as
    // 0008, otherwise as 008.
    const auto numberFormat = systemValid && system.presetCount >= 1000 ? "%04d: " : "%03d: ";
    // The known status supplies the preset to return to at the end. If it is missing, complete is
    // false from the start and no preset is changed.
    bool complete = systemValid && thread.deviceManager->getRecords().getPresetStatus (known);

    for (int index = 0; index < count && ! thread.threadShouldExit(); ++index)
    {
        thread.setStatusText (juce::String::formatted ("Reading preset-scene names %0.3d (%d of %d)...", index, index + 1, count));
        // The names come from the status of the loaded preset, so the device has to switch to each
        // preset in turn.
        complete = complete && thread.changePreset (index) && thread.requestPresetStatus (true);

        if (! complete)
            continue;

        PresetStatus status;
        thread.getFreshPresetStatus (status);
        const auto name = statusName (status, presetNameOffset);

        // An empty preset is left out altogether, along with its scene names.
        if (name.isEmpty() || name == emptyPresetName)
            continue;

        held.resultText << juce::String::formatted (numberFormat, index + presetNumberOffset) << name << "\n";

        for (int scene = 1; scene <= sceneCount; ++scene)
        {
            // Scenes are numbered from 1 in the text but stored from 0, so scene 3 is read two
            // name lengths after the first. Scenes without a name are left out and the others keep
            // their numbers.
            const auto sceneName = statusName (status, sceneNamesOffset + (size_t) PresetStatus::nameLength * (size_t) (scene - 1));

            if (sceneName.isNotEmpty())
                held.resultText << juce::String::formatted ("\t%d: ", scene) << sceneName << "\n";
        }
    }

    // The device goes back to its earlier preset only when all of them were read and no stop was
    // asked for.
    return complete && ! thread.threadShouldExit() && thread.changePreset (known.getPresetNumber());
}

// Does not test the exit flag itself; copyScene() and clearPreset() do so before each call.
bool PresetSceneJobs::writeSceneName (int index, const juce::String& name)
{
    juce::MidiMessage message, first;
    thread.codec.buildIndexedNameMessage (message, index, name);
    return thread.exchangeMessage (message, first);
}
