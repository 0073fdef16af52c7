// The manager window's side of its worker's jobs: Save, the reads that pending operations need,
// the job timer that follows a running job, and the slots that a write turns green.

#include "ZibManageDialog.h"
#include "ZibManageDialogShared.h"

#include "device/Ded3DeviceManager.h"
#include "protocol/DeviceModels.h"
#include "widgets/ScrollableListCell.h"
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
    // Slots of these jobs turn green as they finish. The amp and block jobs belong here as well,
    // so their queued slots lose their flags in the same way as saved ones.
    return code == zibJobWritePresets || code == zibJobWriteCabs || code == zibJobUpdateAmpChannels || code == zibJobProduct
           || code == zibJobExportBlocks;
}

bool isReadJob (int code) noexcept
{
    // These jobs bring data back, which endJob stores before the waiting operation is completed.
    return code == zibJobExportPresets || code == zibJobExportCabs;
}

/** The parameter that tells a Zib-Fx III that the manager runs a job. */
constexpr juce::uint16 jobRunningBlock = 1, jobRunningParameter = 128;
constexpr int jobRunningKind = 9;

/** A cell that shows no slot (neither number nor name) cannot be read from the device. */
bool isEmptyCell (const ScrollableListCell& cell)
{
    juce::String number, name;
    cell.getTexts (number, name);
    return number.isEmpty() && name.isEmpty();
}

/** The most source slots a pending operation handles without warning about the wait. */
constexpr int quietOperationSize = 10;
} // namespace

//==============================================================================
bool ZibManageDialog::sendsJobRunningParameter (const DeviceVersionInfo& info) noexcept
{
    // Bit 0x40 is masked out of the major number before comparing: 0x41 counts as 1. Version 1.13
    // is then refused, while 1.14 and 2.0 are accepted.
    const auto major = info.major & ~0x40;
    return info.model == DeviceModel::zibFx3 && (major > 1 || (major == 1 && info.minor > 13));
}

void ZibManageDialog::setJobRunningParameter (bool running)
{
    const auto* devices = getServices().devices;

    // Calls from any device state are allowed: without a connection, or with a device that does
    // not take the parameter, nothing is sent.
    if (devices == nullptr || ! isConnected() || ! sendsJobRunningParameter (deviceInfo))
        return;

    ParamEdit edit;
    edit.effectId = jobRunningBlock;
    edit.parameterId = jobRunningParameter;
    edit.kind = jobRunningKind;
    // startJob sends 1 and endJob sends 0. tryClose sends 0 as well, since a job stopped by
    // closing may not reach endJob.
    edit.value = running ? 1.0f : 0.0f;
    setParameter (edit, false, nullptr);
}

//==============================================================================
void ZibManageDialog::save()
{
    // With a job under way a save is ignored without a message.
    if (currentPane == nullptr || worker != nullptr)
        return;

    if (currentPane->items.getFirstFlaggedIndex() < 0)
    {
        PromptService::showMessage (PromptService::Icon::warning, windowTitle, getUiText (nothingToSaveText));
        return;
    }

    if (! PromptService::confirm (PromptService::Icon::warning, windowTitle, getUiText (saveQuestionText)))
        return;

    copyCellNamesToEntries();
    commitChanges();
}

// Turns each flagged slot into one write job and starts them together. It asks nothing, so
// questions to the user belong in save.
void ZibManageDialog::commitChanges()
{
    // Tabs from profilesTab upwards have no write job here.
    if (worker != nullptr || currentPane == nullptr || ! juce::isPositiveAndBelow (currentTab, (int) profilesTab))
        return;

    auto& items = currentPane->items;
    juce::Array<int> flagged;
    items.getFlaggedIndexes (flagged);

    worker = createWorkerThread (deviceInfo);
    worker->clearJobs();

    for (auto slot : flagged)
    {
        // Flags are combined bits. The test below compares the whole value, so a slot that is
        // queued and also edited is still written.
        const auto flags = items.getFlags (slot);
        const auto* item = items.getItem (slot);

        // A slot only marked for a job that did not finish carries no edit to write.
        if (flags == ManageListItem::queued || item == nullptr || slot >= (int) currentPane->entries.size())
            continue;

        const auto location = currentPane->entries[(size_t) slot].value;
        const auto cleared = (flags & ManageListItem::cleared) != 0;

        if (currentTab == presetsTab)
        {
            // A preset's name travels beside its data, with 1 telling the worker that the name has
            // changed. A cleared slot is written as the pane's empty template.
            worker->addJob (slot, location, cleared ? currentPane->emptyTemplate : item->data,
                            (flags & ManageListItem::nameChanged) != 0 ? 1 : 0, item->name);
            continue;
        }

        // From here on the slot is a cab. Clearing wins over any data the item still holds.
        auto data = cleared || isEmptyCabSlot (slot) ? currentPane->emptyTemplate : item->data;
        CabImage image;

        // A cab carries its name inside the image, so the job gets no separate name. If the data
        // does not decode or the name cannot be packed, the data is sent as it stands.
        if ((flags & ManageListItem::nameChanged) != 0 && readCabImage (data, image) && packCabName (image, item->name))
            data = cabImageToBlock (image);

        worker->addJob (slot, location, data, 0, {});
    }

    startJob (currentTab == presetsTab ? zibJobWritePresets : zibJobWriteCabs);
}

// The caller must have set the worker and added its jobs. JUCE runs timer callbacks on the message
// thread, so the first tick cannot come in before the worker has been started.
void ZibManageDialog::startJob (int code)
{
    setJobRunningParameter (true);
    startTimer (jobTimerIntervalMs);
    worker->startJob (code);
}

//==============================================================================
void ZibManageDialog::preparePendingOperation()
{
    if (currentPane == nullptr || ! currentPane->opPending || worker != nullptr)
        return;

    auto& pane = *currentPane;
    const auto slotCount = pane.items.getNumSlots();
    const auto sources = pane.opSlots.size();
    juce::Array<int> run;

    if (pane.opTarget >= 0)
    {
        // The targets are consecutive: three sources with target 10 give slots 10, 11 and 12.
        for (int i = 0; i < sources; ++i)
            run.add (pane.opTarget + i);

        auto refusal = 0;

        // The last target decides: with 12 slots the highest index is 11, so a run that ends at 12
        // is refused. The overlap test applies to operation 6 alone, and other operations may
        // write onto their own sources.
        if (run.getLast() >= slotCount)
            refusal = tooFewTargetsText;
        else if (pane.opCode == 6 && std::any_of (run.begin(), run.end(), [&] (int slot) { return pane.opSlots.contains (slot); }))
            refusal = targetOverlapsText;
        else if (slotList != nullptr)
            for (auto slot : run)
                if (auto* cell = slotList->getCell (slot); cell != nullptr && isEmptyCell (*cell))
                    refusal = targetNotQueryableText;

        if (refusal != 0)
        {
            // A refused operation must not stay pending, or a later call would pick it up again.
            pane.opPending = false;
            PromptService::showMessage (PromptService::Icon::warning, windowTitle, getUiText (refusal));
            return;
        }
    }

    const auto* settings = getServices().settings;

    // Ten sources pass without a question and eleven ask, provided that the setting for it is on.
    if (sources > quietOperationSize && settings != nullptr && settings->getPromptManagerWaitTime()
        && ! PromptService::confirm (PromptService::Icon::warning, windowTitle, getUiText (waitTimeText)))
    {
        pane.opPending = false;
        return;
    }

    // Each slot is read once, however often the sources and the target run name it.
    pane.fetchSlots.clearQuick();

    // Target slots are read along with the sources. Sources 3 and 4 with target 4 give 3, 4 and 5.
    // Left out are cleared slots, slots that hold data already and empty cab slots.
    for (auto* list : { &pane.opSlots, &run })
        for (auto slot : *list)
            if (const auto* item = pane.items.getItem (slot);
                item != nullptr && (item->flags & ManageListItem::cleared) == 0 && item->data.isEmpty() && ! isEmptyCabSlot (slot))
                pane.fetchSlots.addIfNotAlreadyThere (slot);

    if (pane.fetchSlots.isEmpty())
    {
        completePendingOperation();
        return;
    }

    worker = createWorkerThread (deviceInfo);
    worker->clearJobs();

    // A slot beyond the entries has no stored location, so its own index is used as the location.
    for (auto slot : pane.fetchSlots)
        worker->addJob (slot, slot < (int) pane.entries.size() ? pane.entries[(size_t) slot].value : slot);

    startJob (currentTab == presetsTab ? zibJobExportPresets : zibJobExportCabs);
}

// Reached from preparePendingOperation when nothing had to be read, and from endJob after the
// reads. Without a pending operation it does nothing.
void ZibManageDialog::completePendingOperation()
{
    if (currentPane == nullptr || ! currentPane->opPending)
        return;

    // Export and Audition to Scratchpad finish in the slot files, every other
    // operation in the slot editor.
    if (currentPane->opCode == ManageSlotEditor::exportOperation || currentPane->opCode == ManageSlotEditor::auditionOperation)
    {
        // Cleared before the finish, which can show dialogs and return early: the operation then
        // cannot be completed a second time.
        currentPane->opPending = false;

        if (currentPane->opCode == ManageSlotEditor::exportOperation)
            slotFiles.finishExport();
        else
            slotFiles.finishAudition();

        return;
    }

    slotEditor.completePendingOperation (*currentPane);
}

//==============================================================================
void ZibManageDialog::timerCallback()
{
    if (worker == nullptr)
    {
        // A tick that finds no worker has nothing to follow, so the timer ends itself.
        stopTimer();
        return;
    }

    const auto code = worker->getJobCode();

    // Done before the thread is checked, so slots that finished since the last tick are still
    // marked on the final one.
    if (isWriteJob (code) && currentPane != nullptr)
    {
        juce::Array<int> flagged;
        currentPane->items.getFlaggedIndexes (flagged);

        for (auto slot : flagged)
            if (worker->isJobDone (slot))
                setSlotCommitted (slot);
    }

    if (worker->isThreadRunning())
    {
        // Repeated on each tick, because device events and a finished scan can enable the controls
        // while the job is still running.
        setControlsEnabled (false);
        juce::String status;
        const auto fraction = worker->getProgress (status);

        if (progressBar != nullptr)
        {
            progressBar->getProgress() = fraction;
            progressBar->setStatusText (status);
            progressBar->setVisible (true);
        }

        return;
    }

    endJob();
}

// Winds up a job whose thread has stopped. The worker has to stay until its code and its data have
// been read, so it is released near the end.
void ZibManageDialog::endJob()
{
    // Disabling the slot list during the job sent the keyboard focus elsewhere: it comes back.
    stopTimer();
    setControlsEnabled (true);
    refocus();
    setJobRunningParameter (false);

    const auto code = worker->getJobCode();

    if (isReadJob (code))
    {
        // The data must be in the pane before the operation is completed, as the operation works
        // from the pane's items.
        storeReadData();
        completePendingOperation();
    }
    else if (code == zibJobExportBlocks && listener != nullptr)
    {
        // The block export changes the library, so the owner is asked to reload with code 3, which
        // getReloadCode never returns.
        listener->reloadDeviceData (3);
    }

    // Save, the block jobs and pending operations all refuse to start while this is set, so
    // releasing it allows the next job.
    worker = nullptr;

    if (progressBar != nullptr)
    {
        progressBar->getProgress() = 0.0;
        progressBar->setStatusText ({});
        progressBar->setVisible (false);
    }
}

void ZibManageDialog::storeReadData()
{
    if (currentPane == nullptr)
        return;

    for (auto slot : currentPane->fetchSlots)
    {
        juce::MemoryBlock data;

        // A slot the worker has no data for is passed over and its item stays as it is; the other
        // slots are still stored.
        if (! worker->getJobData (slot, data))
            continue;

        if (currentTab != presetsTab)
        {
            // Cabs are kept as images; a reply that does not decode leaves the slot without data.
            CabImage image;
            data = parseCabSysEx (data, image) ? cabImageToBlock (image) : juce::MemoryBlock();
        }

        currentPane->items.setData (slot, data, false);
    }
}

//==============================================================================
void ZibManageDialog::setSlotCommitted (int slot)
{
    // The slot number comes from the worker's progress, and the pane may have changed its size in
    // the meantime.
    if (currentPane == nullptr || ! juce::isPositiveAndBelow (slot, currentPane->items.getNumSlots()))
        return;

    auto& items = currentPane->items;
    const auto flags = items.getFlags (slot);
    const auto* item = items.getItem (slot);

    // The colour is tied to the name, so it is stored once the new name has reached the device.
    // Kind 0 is used for presets and 11 for cabs.
    if ((flags & ManageListItem::nameChanged) != 0 && item->hasColour)
        if (auto* settings = getServices().settings)
            settings->getColourAssignments().assign (currentTab == presetsTab ? 0 : 11, item->name, (juce::uint32) item->colourIndex);

    // The flags were copied above, because the test of the name flag needs them as they were
    // before this.
    items.setFlagsToZero (slot);
    showSlotLook (slot, juce::Colour (committedNumberColour), false);
    // tryClose reads this for the presets tab to decide whether the preset names must be read
    // again.
    currentPane->committed = true;
}

void ZibManageDialog::showSlotModified (int slot)
{
    showSlotLook (slot, juce::Colour (modifiedNumberColour), true);
}

// Returns the cell to the ordinary number colour, whereas setSlotCommitted uses a colour of its
// own to show a write from this session.
void ZibManageDialog::showSlotSaved (int slot)
{
    showSlotLook (slot, numbersColour, false);
}

void ZibManageDialog::showSlotLook (int slot, juce::Colour numberColour, bool changedMarker)
{
    auto* cell = slotList != nullptr ? slotList->getCell (slot) : nullptr;

    // The pane can have slots for which the list shows no cell.
    if (cell == nullptr)
        return;

    juce::String number, name;
    cell->getTexts (number, name);
    cell->getPainter().setNumberColour (numberColour);
    cell->setShowIcon (changedMarker);
    // The first two digits of the colour are its alpha: 0x99 is 153 of 255, so an empty slot's
    // name is drawn in black at 60 percent. The name is trimmed first, since cell texts can carry
    // padding.
    cell->getPainter().setTextColour (name.trim() == "<EMPTY>" ? juce::Colour (0x99000000) : nameColour);
}
