#pragma once

#include "ZibManageThread.h"

#include <juce_events/juce_events.h>

class ZibManageDialog;

/**
    The manager window's jobs on its worker thread: Save, the reads that pending operations need,
    Reset Amp Blocks and Save All Blocks to Library over the selected presets. It owns the
    running job's worker and the job timer, which follows the job every 33 ms while it runs:
    written slots turn green, the progress bar shows and every control but Close is disabled.
*/
class ManageJobs : public juce::Timer
{
public:
    /** The interval of the job timer. */
    static constexpr int jobTimerIntervalMs = 33;

    /** The jobs of the window, which owns them. */
    explicit ManageJobs (ZibManageDialog& owner) noexcept : window (owner) {}

    /** Stops the timer; the worker's destructor stops a job that still runs. */
    ~ManageJobs() override;

    /** Save: asks, then writes every flagged slot of the tab (nothing to save: says so). */
    void save();

    /** Builds the write job of the tab's flagged slots and starts it; nothing while a job runs. */
    void commitChanges();

    /** "Reset Amp Blocks" (presets tab): refreshes the amp channels of the selected presets
        and stores them again, by the soft reset where the device has it; refused while presets
        carry unsaved changes. */
    void resetAmpBlocks();

    /** "Save All Blocks to Library" (presets tab): saves every block of the selected presets
        into the block library; refused while presets carry unsaved changes. */
    void exportPresetBlocks();

    /** Runs the pane's pending operation: checks its targets, reads the slot data it lacks
        with a job, or completes it at once when nothing is missing. */
    void preparePendingOperation();

    /** Finishes the pane's pending operation once its data is there. */
    void completePendingOperation();

    /** The running job's worker, or null. */
    ZibManageThread* getWorker() const noexcept { return worker.get(); }

    /** Stops the running job as the window closes: when asked, the job pauses while the user
        chooses; false when the user lets it run on. The job timer deletes the worker once it
        has ended. */
    bool stopRunningJob (bool ask);

    /** Whether the job-running parameter is sent to the connected device (model 16, firmware
        after 1.13). */
    static bool sendsJobRunningParameter (const DeviceVersionInfo& info) noexcept;

    /** Tells a device that wants to know whether the manager runs a job. */
    void setJobRunningParameter (bool running);

    /** The job timer: follows the running job and finishes it once the worker has ended. */
    void timerCallback() override;

private:
    void startJob (int code);
    void startSelectedPresetsJob (int code, const char* refusal);
    void endJob();
    void storeReadData();

    ZibManageDialog& window;
    std::unique_ptr<ZibManageThread> worker;

    JUCE_DECLARE_NON_COPYABLE (ManageJobs)
};
