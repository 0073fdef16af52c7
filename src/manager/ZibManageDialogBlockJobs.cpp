// The manager window's jobs over selected presets: Reset Amp Blocks and Save All Blocks to
// Library, and the services its workers get.

#include "ZibManageDialog.h"

#include "device/Ded3DeviceManager.h"
#include "effects/KR5EffectLayoutManager.h"
#include "desktop/PromptService.h"
#include "widgets/QelScrollableListCtrl.h"
#include "widgets/ScrollableListCell.h"

namespace
{
/** The refusals while presets of the tab carry changes not yet saved. */
constexpr const char* ampResetRefusal = "The \"Resets Amp Blocks\" operation can not be run.\n\nThere are presets marked for "
                                        "modifications. Please update the modified presets or revert their changes and try again.";
constexpr const char* blockExportRefusal = "The operation can not be run.\n\nThere are presets marked for modifications. Please "
                                           "update the modified presets or revert their changes and try again.";
constexpr const char* refusalTitle = "KR5-Edit";
} // namespace

// Gathers what a worker thread needs from the window's own services. Pointers are handed over as
// they are, so a worker can get null: the library is null without a device manager, and the
// layouts are null while no layout manager exists, since asking here does not create one.
ZibManageThread::Services ZibManageDialog::getWorkerServices() const
{
    const auto& comm = getServices();
    ZibManageThread::Services workerServices { comm.midi, comm.devices, comm.settings };
    workerServices.layouts = KR5EffectLayoutManager::getInstanceWithoutCreating();
    workerServices.effects = comm.effects;
    workerServices.library = comm.devices != nullptr ? comm.devices->getBlockLibraryManager() : nullptr;
    return workerServices;
}

void ZibManageDialog::resetAmpBlocks()
{
    const auto* devices = getServices().devices;
    const auto softReset = devices != nullptr && devices->getCapabilities().supportsAmpSoftReset();
    // Both codes count as write jobs in isWriteJob, so the timer turns each finished slot green.
    // Without a device manager softReset is false and the channel update runs.
    startSelectedPresetsJob (softReset ? zibJobProduct : zibJobUpdateAmpChannels, ampResetRefusal);
}

void ZibManageDialog::exportPresetBlocks()
{
    startSelectedPresetsJob (zibJobExportBlocks, blockExportRefusal);
}

void ZibManageDialog::startSelectedPresetsJob (int code, const char* refusal)
{
    // A worker that is still set means a job has not ended yet; endJob clears it.
    if (currentTab != presetsTab || currentPane == nullptr || slotList == nullptr || worker != nullptr)
        return;

    auto& items = currentPane->items;

    // The job stores presets the device holds: edits not yet saved would be lost or mixed in.
    if (items.getFirstFlaggedIndex() >= 0)
    {
        PromptService::showMessage (PromptService::Icon::info, refusalTitle, refusal);
        return;
    }

    juce::Array<ScrollableListCell*> selected;
    slotList->getSelection().getSelectedCells (selected);
    juce::Array<int> selectedSlots;

    // Cells without an entry are dropped: with 128 entries, slot 127 is kept and slot 128 is not.
    for (auto* cell : selected)
        if (const auto slot = slotIndexOf (*cell); juce::isPositiveAndBelow (slot, (int) currentPane->entries.size()))
            selectedSlots.add (slot);

    // The worker is created after this last early return, because a worker left set without a
    // running job would block later jobs.
    if (selectedSlots.isEmpty())
        return;

    worker = createWorkerThread (deviceInfo);
    worker->clearJobs();

    for (auto slot : selectedSlots)
    {
        // Queuing flags the slot, which is how timerCallback finds it and marks it as committed
        // once its job is done.
        items.queue (slot);
        worker->addJob (slot, currentPane->entries[(size_t) slot].value);
    }

    startJob (code);
}
