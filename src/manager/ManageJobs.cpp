/*
 * Runs one job at a time on a worker thread and follows it from a timer on the message thread. A
 * job is built by filling a new worker with slot and location pairs, and startJob() then sets it
 * going. From there timerCallback() polls until the thread has ended, and endJob() takes in the
 * results and drops the worker. A non-null worker is the shared sign that a job is in progress,
 * and the methods that start jobs return early on it. A pending operation goes through
 * preparePendingOperation(), a read job if slot data is missing, storeReadData() and
 * completePendingOperation().
 */
#include "ManageJobs.h"

#include "ManageDialogWidgets.h"
#include "ManageSlotExport.h"
#include "ZibManageDialog.h"
#include "ZibManageDialogShared.h"

#include "device/Ded3DeviceManager.h"
#include "protocol/DeviceModels.h"
#include "files/cabs/CabSysEx.h"
#include "desktop/PromptService.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/UiTextTables.h"
#include "widgets/QELProgressBar.h"
#include "widgets/QelScrollableListCtrl.h"

using namespace ZibManageShared;

namespace
{
/** The read jobs and the write jobs of each tab kind. */
bool isWriteJob (int code) noexcept
{
    // For these codes timerCallback() marks flagged slots as committed while the job runs. Block
    // export is among them because startSelectedPresetsJob() queues its slots the same way as for
    // the amp jobs.
    return code == zibJobWritePresets || code == zibJobWriteCabs || code == zibJobUpdateAmpChannels || code == zibJobProduct
           || code == zibJobExportBlocks;
}

// For these codes endJob() stores the worker's data in the pane and then completes the pending
// operation.
bool isReadJob (int code) noexcept
{
    return code == zibJobExportPresets || code == zibJobExportCabs;
}

/** The stop-job question of a running job. */
int stopJobText (int jobCode) noexcept
{
    if (jobCode == zibJobWritePresets || jobCode == zibJobWriteCabs)
        return stopSaveText;

    if (jobCode == zibJobExportPresets || jobCode == zibJobExportCabs)
        return stopQueryText;

    // The remaining codes, block export included, share this question.
    return stopAmpResetText;
}

/** The parameter that tells a Zib-Fx III that the manager runs a job. */
constexpr juce::uint16 jobRunningBlock = 1, jobRunningParameter = 128;
constexpr int jobRunningKind = 9;

/** The most source slots a pending operation handles without warning about the wait. */
constexpr int quietOperationSize = 10;

/** The refusals while presets of the tab carry changes not yet saved. */
constexpr const char* ampResetRefusal = "The \"Resets Amp Blocks\" operation can not be run.\n\nThere are presets marked for "
                                        "modifications. Please update the modified presets or revert their changes and try again.";
constexpr const char* blockExportRefusal = "The operation can not be run.\n\nThere are presets marked for modifications. Please "
                                           "update the modified presets or revert their changes and try again.";
constexpr const char* refusalTitle = "KR5-Edit";
} // namespace

bool ManageJobs::sendsJobRunningParameter (const DeviceVersionInfo& info) noexcept
{
    // Bit 0x40 of the major number is masked out before comparing, so 0x41 counts as 1. Version
    // 1.13 then fails, 1.14 passes, and from major 2 on the minor number no longer matters.
    const auto major = info.major & ~0x40;
    return info.model == DeviceModel::zibFx3 && (major > 1 || (major == 1 && info.minor > 13));
}

ManageJobs::~ManageJobs()
{
    // The timer has to stop here, before the worker member is destroyed: the Timer base class is
    // torn down only after the members.
    stopTimer();
}

bool ManageJobs::stopRunningJob (bool ask)
{
    if (worker == nullptr)
        return true;

    if (ask)
    {
        // The job is held while the question is open, and the device is told that no job runs. A
        // refusal undoes both in reverse order, so the device hears of the job before the worker
        // goes on.
        worker->setPaused (true);
        setJobRunningParameter (false);

        if (! PromptService::confirm (PromptService::Icon::warning, window.windowTitle,
                                      getUiText (stopJobText (worker->getJobCode()))))
        {
            setJobRunningParameter (true);
            worker->setPaused (false);
            return false;
        }
    }

    // The job timer deletes the worker once it has ended; the message thread never waits for it.
    worker->requestStop();
    // True means that the stop was requested, not that the thread has ended. The worker stays set
    // until endJob() runs.
    return true;
}

void ManageJobs::setJobRunningParameter (bool running)
{
    const auto* devices = window.getServices().devices;

    // Callers need not check the connection or the model: without a connected device that takes
    // the parameter, nothing is sent.
    if (devices == nullptr || ! window.isConnected() || ! sendsJobRunningParameter (window.deviceInfo))
        return;

    ParamEdit edit;
    edit.effectId = jobRunningBlock;
    edit.parameterId = jobRunningParameter;
    edit.kind = jobRunningKind;
    edit.value = running ? 1.0f : 0.0f;
    window.setParameter (edit, false, nullptr);
}

//==============================================================================
void ManageJobs::save()
{
    if (window.currentPane == nullptr || worker != nullptr)
        return;

    if (window.currentPane->items.getFirstFlaggedIndex() < 0)
    {
        PromptService::showMessage (PromptService::Icon::warning, window.windowTitle, getUiText (nothingToSaveText));
        return;
    }

    if (! PromptService::confirm (PromptService::Icon::warning, window.windowTitle, getUiText (saveQuestionText)))
        return;

    window.slotView->copyCellNamesToEntries();
    commitChanges();
}

void ManageJobs::commitChanges()
{
    // The checks are repeated because this can be called without save(). The tab test lets through
    // tab numbers from 0 up to, but not including, profilesTab.
    if (worker != nullptr || window.currentPane == nullptr || ! juce::isPositiveAndBelow (window.currentTab, (int) ZibManageDialog::profilesTab))
        return;

    auto& items = window.currentPane->items;
    juce::Array<int> flagged;
    items.getFlaggedIndexes (flagged);

    worker = window.createWorkerThread (window.deviceInfo);
    worker->clearJobs();

    for (auto slot : flagged)
    {
        // The flags are compared as a whole below, so a slot that is queued and also edited is
        // still written.
        const auto flags = items.getFlags (slot);
        const auto* item = items.getItem (slot);

        // A slot only marked for a job that did not finish carries no edit to write.
        if (flags == ManageListItem::queued || item == nullptr || slot >= (int) window.currentPane->entries.size())
            continue;

        const auto location = window.currentPane->entries[(size_t) slot].value;
        const auto cleared = (flags & ManageListItem::cleared) != 0;

        if (window.currentTab == ZibManageDialog::presetsTab)
        {
            // A preset's name travels beside its data, with 1 telling the worker that the name was
            // changed and 0 that it was not. A cleared slot is written with the pane's empty
            // template.
            worker->addJob (slot, location, cleared ? window.currentPane->emptyTemplate : item->data,
                            (flags & ManageListItem::nameChanged) != 0 ? 1 : 0, item->name);
            continue;
        }

        auto data = cleared || window.slotView->isEmptyCabSlot (slot) ? window.currentPane->emptyTemplate : item->data;
        CabImage image;

        // A cab job gets no separate name, so a rename is packed into the image itself. If the
        // data does not decode or the name cannot be packed, the block is sent with its data
        // unchanged.
        if ((flags & ManageListItem::nameChanged) != 0 && readCabImage (data, image) && packCabName (image, item->name))
            data = cabImageToBlock (image);

        worker->addJob (slot, location, data, 0, {});
    }

    startJob (window.currentTab == ZibManageDialog::presetsTab ? zibJobWritePresets : zibJobWriteCabs);
}

void ManageJobs::startJob (int code)
{
    // The worker must already hold its jobs. Starting the timer before the thread is harmless: its
    // callback comes through the message loop, after this method has returned, so it cannot
    // mistake a job not yet started for a finished one.
    setJobRunningParameter (true);
    startTimer (jobTimerIntervalMs);
    worker->startJob (code);
}

//==============================================================================
void ManageJobs::preparePendingOperation()
{
    if (window.currentPane == nullptr || ! window.currentPane->opPending || worker != nullptr)
        return;

    auto& pane = *window.currentPane;
    const auto slotCount = pane.items.getNumSlots();
    const auto sources = pane.opSlots.size();
    juce::Array<int> run;

    // A negative target means that the operation has no target run. Otherwise the run is as long
    // as the source list: target 10 with three sources gives slots 10, 11 and 12.
    if (pane.opTarget >= 0)
    {
        for (int i = 0; i < sources; ++i)
            run.add (pane.opTarget + i);

        // Zero means no objection. The checks form one chain, so cells are looked at only when the
        // run fits and does not overlap. With 128 slots, target 126 and three sources, the run
        // ends at 128 and is refused. Overlap with the sources matters for operation code 6 alone.
        auto refusal = 0;

        if (run.getLast() >= slotCount)
            refusal = tooFewTargetsText;
        else if (pane.opCode == 6 && std::any_of (run.begin(), run.end(), [&] (int slot) { return pane.opSlots.contains (slot); }))
            refusal = targetOverlapsText;
        else if (window.widgets->slotList != nullptr)
            for (auto slot : run)
                // A cell that shows no slot (neither number nor name) cannot be read from the device.
                if (juce::isPositiveAndBelow (slot, window.widgets->slotList->getNumCells())
                    && ! window.widgets->slotList->getModel().isSlotNonEmpty (slot))
                    refusal = targetNotQueryableText;

        if (refusal != 0)
        {
            pane.opPending = false;
            PromptService::showMessage (PromptService::Icon::warning, window.windowTitle, getUiText (refusal));
            return;
        }
    }

    const auto* settings = window.getServices().settings;

    // Ten sources pass without a question, eleven ask if the setting is on. The count covers
    // sources that already hold data too, as the slots to read are not known yet.
    if (sources > quietOperationSize && settings != nullptr && settings->get (Setting::promptManagerWaitTime)
        && ! PromptService::confirm (PromptService::Icon::warning, window.windowTitle, getUiText (waitTimeText)))
    {
        pane.opPending = false;
        return;
    }

    // Each slot is read once, however often the sources and the target run name it.
    pane.fetchSlots.clearQuick();

    // Only slots without data need reading; cleared slots and empty cab slots are left out, since
    // they have nothing to fetch. Sources 3 and 4 with target 4 give the run 4 and 5, so slots 3,
    // 4 and 5 are read if none has data.
    for (auto* list : { &pane.opSlots, &run })
        for (auto slot : *list)
            if (const auto* item = pane.items.getItem (slot);
                item != nullptr && (item->flags & ManageListItem::cleared) == 0 && item->data.isEmpty() && ! window.slotView->isEmptyCabSlot (slot))
                pane.fetchSlots.addIfNotAlreadyThere (slot);

    if (pane.fetchSlots.isEmpty())
    {
        completePendingOperation();
        return;
    }

    worker = window.createWorkerThread (window.deviceInfo);
    worker->clearJobs();

    // A slot beyond the entries has no stored location, so its own index serves as one.
    for (auto slot : pane.fetchSlots)
        worker->addJob (slot, slot < (int) pane.entries.size() ? pane.entries[(size_t) slot].value : slot);

    startJob (window.currentTab == ZibManageDialog::presetsTab ? zibJobExportPresets : zibJobExportCabs);
}

void ManageJobs::completePendingOperation()
{
    if (window.currentPane == nullptr || ! window.currentPane->opPending)
        return;

    // Export and Audition to Scratchpad finish in the slot files, every other
    // operation in the slot editor.
    if (window.currentPane->opCode == ManageSlotEditor::exportOperation || window.currentPane->opCode == ManageSlotEditor::auditionOperation)
    {
        // Cleared before the slot files take over, so a further call in the meantime returns at
        // once. For the other operations the flag is still set when the slot editor gets the pane.
        window.currentPane->opPending = false;

        if (window.currentPane->opCode == ManageSlotEditor::exportOperation)
            window.slotFiles.getExport().finishExport();
        else
            window.slotFiles.getExport().finishAudition();

        return;
    }

    window.slotEditor.completePendingOperation (*window.currentPane);
}

//==============================================================================
void ManageJobs::timerCallback()
{
    if (worker == nullptr)
    {
        stopTimer();
        return;
    }

    const auto code = worker->getJobCode();

    // This comes before the check for a running thread, so slots finished since the last tick are
    // still marked when the thread has already ended.
    if (isWriteJob (code) && window.currentPane != nullptr)
    {
        juce::Array<int> flagged;
        window.currentPane->items.getFlaggedIndexes (flagged);

        for (auto slot : flagged)
            if (worker->isJobDone (slot))
                window.slotView->setSlotCommitted (slot);
    }

    if (worker->isThreadRunning())
    {
        // Applied again on each tick, so controls enabled by something else during the job are
        // disabled again.
        window.setControlsEnabled (false);
        juce::String status;
        const auto fraction = worker->getProgress (status);

        if (window.widgets->progressBar != nullptr)
        {
            window.widgets->progressBar->getProgress() = fraction;
            window.widgets->progressBar->setStatusText (status);
            window.widgets->progressBar->setVisible (true);
        }

        return;
    }

    endJob();
}

void ManageJobs::endJob()
{
    // Disabling the slot list during the job sent the keyboard focus elsewhere: it comes back.
    stopTimer();
    // Must come before refocus(), as JUCE does not give the keyboard focus to a disabled child
    // component.
    window.setControlsEnabled (true);
    window.refocus();
    setJobRunningParameter (false);

    const auto code = worker->getJobCode();

    if (isReadJob (code))
    {
        // The data has to reach the pane before the operation uses it. A job stopped early takes
        // the same path, so some slots may still be without data.
        storeReadData();
        completePendingOperation();
    }
    else if (code == zibJobExportBlocks && window.listener != nullptr)
    {
        window.listener->reloadDeviceData (3);
    }

    // Released only now because storeReadData() reads from the worker. Until this point the
    // methods that start jobs return early, so completing an operation cannot start a new job.
    worker = nullptr;

    if (window.widgets->progressBar != nullptr)
    {
        window.widgets->progressBar->getProgress() = 0.0;
        window.widgets->progressBar->setStatusText ({});
        window.widgets->progressBar->setVisible (false);
    }
}

void ManageJobs::storeReadData()
{
    if (window.currentPane == nullptr)
        return;

    for (auto slot : window.currentPane->fetchSlots)
    {
        juce::MemoryBlock data;

        // A slot for which the worker has no data keeps what the pane holds.
        if (! worker->getJobData (slot, data))
            continue;

        if (window.currentTab != ZibManageDialog::presetsTab)
        {
            // Cabs are kept as images; a reply that does not decode leaves the slot without data.
            CabImage image;
            data = parseCabSysEx (data, image) ? cabImageToBlock (image) : juce::MemoryBlock();
        }

        window.currentPane->items.setData (slot, data, false);
    }
}

//==============================================================================
void ManageJobs::resetAmpBlocks()
{
    const auto* devices = window.getServices().devices;
    // Without a device manager the choice falls to the amp channel job.
    const auto softReset = devices != nullptr && devices->getCapabilities().supportsAmpSoftReset();
    startSelectedPresetsJob (softReset ? zibJobProduct : zibJobUpdateAmpChannels, ampResetRefusal);
}

void ManageJobs::exportPresetBlocks()
{
    startSelectedPresetsJob (zibJobExportBlocks, blockExportRefusal);
}

void ManageJobs::startSelectedPresetsJob (int code, const char* refusal)
{
    if (window.currentTab != ZibManageDialog::presetsTab || window.currentPane == nullptr || window.widgets->slotList == nullptr || worker != nullptr)
        return;

    auto& items = window.currentPane->items;

    // The job stores presets the device holds: edits not yet saved would be lost or mixed in.
    if (items.getFirstFlaggedIndex() >= 0)
    {
        PromptService::showMessage (PromptService::Icon::info, refusalTitle, refusal);
        return;
    }

    juce::Array<int> selected, selectedSlots;
    window.widgets->slotList->getSelection().getSelectedIndices (selected);

    // Selected indices outside the entries are dropped, because each job takes its location from
    // the entry of its slot.
    for (auto slot : selected)
        if (juce::isPositiveAndBelow (slot, (int) window.currentPane->entries.size()))
            selectedSlots.add (slot);

    if (selectedSlots.isEmpty())
        return;

    worker = window.createWorkerThread (window.deviceInfo);
    worker->clearJobs();

    for (auto slot : selectedSlots)
    {
        // Queuing flags the slot, which is how timerCallback() finds it to mark it once done.
        // commitChanges() skips slots that carry this flag alone, so an unfinished job does not
        // turn into a write.
        items.queue (slot);
        worker->addJob (slot, window.currentPane->entries[(size_t) slot].value);
    }

    startJob (code);
}
