// Slots out of the manager: Export to .syx files and Audition to Scratchpad, each a pending
// operation that reads the selected slots from the device first.

#include "ZibManageDialog.h"
#include "ZibManageDialogShared.h"

#include "device/CabinetBanks.h"
#include "device/Ded3DeviceManager.h"
#include "editor/EffectEditorHost.h"
#include "files/cabs/CabSysEx.h"
#include "manager/browser/Z3BrowserList.h"
#include "platform/gui/PromptService.h"
#include "shell/Ded3GlobalConfiguration.h"
#include "shell/FileHelpers.h"
#include "shell/LanguageTextFile.h"
#include "shell/UiTextTables.h"
#include "widgets/QelScrollableListCtrl.h"
#include "widgets/ScrollableListCell.h"

using namespace ZibManageShared;

namespace
{
constexpr int exportTitleText = 34;
constexpr int unsavedBeforeExportText = 69;

/** The file name a slot is exported under: its number text and name, trimmed, made legal. */
juce::String exportName (const ScrollableListCell* cell)
{
    juce::String number, name;

    if (cell != nullptr)
        cell->getTexts (number, name);

    // Number " 12 " and name "A/B" give "12_AB", since JUCE removes characters that file names
    // cannot hold. Without a cell the result is just "_".
    return juce::File::createLegalFileName (number.trim() + "_" + name.trim());
}
} // namespace

bool ZibManageDialog::isSlotCell (const ScrollableListCell& cell) const
{
    // The list can hold cells that stand for no slot of the pane; their index falls outside the
    // slot range.
    return currentPane != nullptr && juce::isPositiveAndBelow (slotIndexOf (cell), currentPane->items.getNumSlots());
}

// Only records the operation; preparePendingOperation starts the reading. The caller must have
// checked currentPane, which is used here without a test.
void ZibManageDialog::startPendingOperation (int code, const juce::Array<int>& sources)
{
    auto& pane = *currentPane;
    pane.opPending = true;
    pane.opCode = code;
    // preparePendingOperation works out which slots to read, so the list from an earlier operation
    // must not remain.
    pane.fetchSlots.clearQuick();
    pane.opSlots = sources;
    // Neither export nor audition writes to slots, so there is no target and the target checks are
    // skipped.
    pane.opTarget = -1;
}

void ZibManageDialog::exportSelected()
{
    if (currentPane == nullptr || slotList == nullptr)
        return;

    // The export reads from the device, where edits not yet saved would be missing. It stops here
    // in any case; the message depends on the language texts being loaded.
    if (currentPane->items.getFirstFlaggedIndex() >= 0)
    {
        if (LanguageTextFile::getInstanceWithoutCreating() != nullptr)
            PromptService::showMessage (PromptService::Icon::warning, windowTitle, getUiText (unsavedBeforeExportText));

        return;
    }

    juce::Array<int> sources;

    for (int i = 0; i < slotList->getNumCells(); ++i)
        if (const auto* cell = slotList->getCell (i); cell->isSelected() && isSlotCell (*cell))
            sources.add (i);

    // Every exported slot is read fresh from the device.
    for (auto slot : sources)
        currentPane->items.clearItemData (slot);

    // With the data cleared above, preparePendingOperation no longer finds stored data to reuse
    // and asks the device for it.
    startPendingOperation (ManageSlotEditor::exportOperation, sources);
    preparePendingOperation();
}

// Called from completePendingOperation once the reads are over. It asks for the place to write to,
// then writes one file per source slot.
void ZibManageDialog::finishExport()
{
    // A copy, so a change to the pane's list while a dialog is open, such as closePanes makes,
    // does not affect the loop below.
    const auto sources = currentPane->opSlots;
    auto* settings = getServices().settings;
    juce::String folder = settings != nullptr ? settings->getMruFolder().getFullPathName() : juce::String();
    getExistingFolderOrDocuments (folder);
    const auto startFolder = fileFromFullPath (folder);
    const auto title = getUiText (exportTitleText);

    // An export without selected slots gets this far, as it needs no reads; it ends before any
    // dialog appears.
    if (sources.isEmpty())
        return;

    juce::File chosen;

    if (sources.size() == 1)
    {
        chosen = PromptService::chooseFileToSave (title, startFolder.getChildFile (exportName (slotList->getCell (sources[0]))), "*.syx");

        // The extension is appended, not exchanged: "Lead.bak" becomes "Lead.bak.syx". An existing
        // ".SYX" counts as the extension, because JUCE ignores case here.
        if (chosen != juce::File() && ! chosen.hasFileExtension (".syx"))
            chosen = chosen.getSiblingFile (chosen.getFileName() + ".syx");
    }
    else
    {
        chosen = PromptService::chooseFolder (title, startFolder);
    }

    if (chosen == juce::File())
        return;

    const auto remembered = sources.size() == 1 ? chosen.getParentDirectory() : chosen;
    // Runs on each way out from here on, so the folder is remembered even when a write fails. For
    // a single file that is its parent folder.
    const juce::ScopeGuard storeFolder { [settings, remembered]
                                         {
                                             if (settings != nullptr)
                                                 settings->setMruFolder (remembered);
                                         } };

    for (auto slot : sources)
    {
        auto* item = currentPane->items.getItem (slot);
        juce::MemoryBlock content;

        if (item != nullptr)
            content = item->data;

        // The content was copied just above, so the pane gives up its data whether or not the file
        // can be written.
        currentPane->items.clearItemData (slot);
        auto file = chosen;

        // A single slot goes to the exact file the user chose. With several, each gets its own
        // unique path in the folder, and a slot for which none can be made is passed over.
        if (sources.size() > 1 && ! makeUniqueFilePath (chosen, exportName (slotList->getCell (slot)), ".syx", false, file))
            continue;

        // A slot the device did not deliver is not written as an empty file.
        auto error = content.isEmpty() ? juce::String ("no data was read from the device for this slot") : juce::String();

        // Conversion and writing happen only with data at hand; both kinds of error then share the
        // message below.
        if (error.isEmpty())
        {
            content = slotFileContent (content);
            error = writeBlockToFile (file, content);
        }

        if (error.isNotEmpty())
        {
            PromptService::showMessage (PromptService::Icon::warning, "KR5-Edit", file.getFullPathName() + ": " + error);
            // The first error ends the whole export. Files written before it stay, later slots are
            // not tried, and the completion message is not shown.
            return;
        }
    }

    if (auto* host = findParentComponentOfClass<EffectEditorHost>())
        host->showBubbleMessage ("Export complete.", -1);
}

juce::MemoryBlock ZibManageDialog::slotFileContent (const juce::MemoryBlock& data) const
{
    CabImage image;

    // Presets are exported as read. Cabs are held as images, so they must be turned back into
    // messages; data that does not decode as an image is returned unchanged.
    if (currentTab == presetsTab || ! readCabImage (data, image))
        return data;

    juce::MemoryBlock out;

    if (currentTab == cabsTab)
        return buildCabMessages (image, 0, 0, deviceInfo, nullptr, out) ? out : data;

    juce::Array<int> plenexBanks;

    if (const auto* devices = getServices().devices)
        devices->getCabinets().listWritableBanks (false, true, false, plenexBanks);

    // The first writable bank in the list is used with slot data built for the connected model. If
    // there is no such bank or the build fails, the stored data is returned instead.
    return ! plenexBanks.isEmpty() && buildLongCabMessages (image, deviceInfo.model, plenexBanks.getFirst(), 0, out) ? out : data;
}

//==============================================================================
void ZibManageDialog::auditionToScratchpad()
{
    // The scratchpad takes one cab at a time, so any other number of selected cells does nothing.
    if (currentPane == nullptr || slotList == nullptr || ! isCabTab (currentTab) || slotList->getNumSelected() != 1)
        return;

    const auto* cell = slotList->getFirstSelectedCell();

    if (cell == nullptr || ! isSlotCell (*cell))
        return;

    // A slot that holds its data already is auditioned at once; the others are read first.
    startPendingOperation (ManageSlotEditor::auditionOperation, { slotIndexOf (*cell) });
    preparePendingOperation();
}

void ZibManageDialog::finishAudition()
{
    auto* devices = getServices().devices;
    const auto& sources = currentPane->opSlots;

    // Checked again, because reading the slot takes time and the tab or the device may have
    // changed since the request.
    if (! isCabTab (currentTab) || sources.size() != 1 || devices == nullptr)
        return;

    const auto* item = currentPane->items.getItem (sources[0]);
    juce::Array<int> scratchBanks;
    devices->getCabinets().listWritableBanks (false, false, true, scratchBanks);

    // The cab goes to the first scratchpad bank. The position comes from the browser if there is
    // one and from the window's own setting otherwise; a device without such banks receives
    // nothing.
    if (item != nullptr && ! scratchBanks.isEmpty())
        devices->getCabinets().importUserCab (scratchBanks.getFirst(), browser != nullptr ? browser->getScratchpad() : scratchpad, item->data);
}
