#pragma once

#include "KwLayout.h"

#include <juce_core/juce_core.h>

class DeviceManagerThread;
class WorkerJobData;

/**
    The foot-controller jobs of a worker thread (jobs 20-29). Layouts L are 0-8, switches w 0-11,
    per-preset switches s 0-23; anything else does nothing and fails. A read that fails leaves its
    half not valid; a write stops at the first request that does not complete. The view links are
    read and written only while the device manager supports them.
*/
class SwitchJobs
{
public:
    /** The foot-controller jobs of a worker thread, which owns it. */
    SwitchJobs (DeviceManagerThread& owner, WorkerJobData& dataToUse);

    /** Reads one half of a layout's switch; true when it is valid (a failed link read gives -1,
        a failed view read 0, and neither fails the half). */
    bool readSwitchHalf (int layout, int switchIndex, bool tap, KwSwitchAction& out);

    /** Writes a valid half into a layout's switch, its links and views included. */
    bool writeSwitchHalf (int layout, int switchIndex, bool tap, const KwSwitchAction& half);

    /** Clears both halves of a layout's switch (kind 15), sets its override to -1 and zeroes its
        links and views. */
    bool clearSwitch (int layout, int switchIndex);

    /** The per-preset override of a layout's switch (block 200), -1 when it cannot be read. */
    bool readPerPresetOverride (int layout, int switchIndex, juce::int32& out);
    bool writePerPresetOverride (int layout, int switchIndex, juce::int32 value);

    /** Writes link slot k (1-3) of a half and, when supported, its view. */
    bool writeSwitchLinks (bool tap, int layout, int switchIndex, int slot, juce::int32 link, juce::int32 view);

    /** Job 23: layout in bits 24-31, source switch D in 16-23, target F in 8-15, mode in 0-7:
        1 moves D to F (D is cleared), 2 copies it, 3 swaps the two. Nothing is written unless
        every switch it needs could be read. */
    bool moveSwitch (juce::uint32 argument);

    /** Reads a layout (name, twelve switches and their overrides) and appends it to the held
        layouts when its name could be read. */
    bool copyLayout (int layout);

    /** Job 25: writes the held layouts into layouts first, first + 1, ... (first = 0 for -1); a
        layout that is not valid still uses up its target. */
    bool pasteLayouts (int first);

    /** Clears a layout's name and its twelve switches. */
    bool clearLayout (int layout);

    /** The same for one half of a per-preset switch (no links, views or override). */
    bool readPresetSwitchHalf (int presetSwitch, bool tap, KwSwitchAction& out);
    bool writePresetSwitchHalf (int presetSwitch, bool tap, const KwSwitchAction& half);

    /** Clears both halves of a per-preset switch and then its link (and view) parameters. */
    bool clearPresetSwitch (int presetSwitch);

    /** Jobs 20, 21, 24, 26-28 over their packed arguments. */
    bool copySwitchJob (int argument);
    bool pasteSwitchJob (int argument);
    bool copyLayoutsJob (int argument);
    bool clearLayoutsJob (int argument);
    bool copyPresetSwitchJob (int presetSwitch);
    bool pastePresetSwitchJob (int presetSwitch);

private:
    /** Reads both halves and the override of a layout's switch; true when both halves are valid. */
    bool readSwitch (int layout, int switchIndex, KwSwitchRecord& out);

    /** Writes both halves and the override of a layout's switch. */
    bool writeSwitch (int layout, int switchIndex, const KwSwitchRecord& record);

    /** Whether the device manager supports the layouts' view links. */
    bool viewLinksSupported() const;

    DeviceManagerThread& thread;
    WorkerJobData& held;

    JUCE_DECLARE_NON_COPYABLE (SwitchJobs)
};
