#pragma once

#include <juce_core/juce_core.h>

class DeviceManagerThread;
class WorkerJobData;

/**
    The preset and scene jobs of a worker thread (jobs 10, 11, 17-19 and 30-32): copying and
    swapping scenes, connecting cells, reverting and clearing the preset, unlinking global blocks,
    the batch parameter set and the preset and scene name listing. Jobs 10, 11, 17 and 19 send
    their whole sequence and are true when every request was ok; jobs 18, 30, 31 and 32 stop at
    their first failure.
*/
class PresetSceneJobs
{
public:
    /** The preset and scene jobs of a worker thread, which owns it. */
    PresetSceneJobs (DeviceManagerThread& owner, WorkerJobData& dataToUse);

    /** Job 10: copies scene s (low half of the argument) onto every scene of the mask (high half):
        the device's copy (kind 79), the source's name (kind 43) and its four per-scene values
        (block 2, parameters 72, 80, 88 and 96 + scene). A source of 8 or more copies no name and
        fails. */
    bool copyScene (int argument);

    /** Job 11: trades scenes x (low half) and y (high half): the device's swap, the four
        per-scene values of each, then a change to scene y and back to x. Nothing is sent after
        the status read when either scene is 8 or more. */
    bool swapScenes (int argument);

    /** Job 17: one kind-53 request per held connection (data [cell, cell], the entry's value). */
    bool connectBlocks();

    /** Job 18: reloads the stored preset (kind 39) with global parameter 81 (block 1) cleared
        around the change; once cleared it is always restored, also when the change fails. */
    bool revertPreset (int presetNumber);

    /** Job 19: empties the grid, resets every channel of blocks 2 and 201, names the preset
        "<EMPTY>" and empties the eight scene names. */
    bool clearPreset();

    /** Job 30: unlinks every block of the grid that is linked to a global block. */
    bool unlinkGlobalBlocks();

    /** Job 31: sets the held block parameter to the held value in each held preset (every channel
        for a channel selector of -1), saving each, then returns to the starting preset and scene. */
    bool updatePresets();

    /** Job 32: lists every preset whose name is neither blank nor "<EMPTY>", numbered from the
        preset-number offset ("%03d: ", "%04d: " for a device of 1000 presets or more), each
        followed by its named scenes ("\t%d: ", 1-8), into the result text; then returns to the
        preset the device manager knew as current. */
    bool readPresetSceneNames (int presetNumberOffset);

    /** Kind 43: renames the scene of that index (a 32-byte blank-padded name); true when the
        transaction completed, whatever the device's status. */
    bool writeSceneName (int index, const juce::String& name);

private:
    DeviceManagerThread& thread;
    WorkerJobData& held;

    JUCE_DECLARE_NON_COPYABLE (PresetSceneJobs)
};
