/*
 * Moves slot contents out of the manager in two steps. A request method checks the selection,
 * starts a pending operation for the chosen slots and hands it to the window's jobs; the matching
 * finish method then takes its slots from the current pane's opSlots, not from the selection.
 * Export drops the held item data before the read and again as each slot is written, while
 * audition can use data that a slot already holds. For files, cab data is rebuilt as SysEx
 * messages where that works and is otherwise written as it was read.
 */
#include "ManageSlotExport.h"

#include "ManageBrowserPane.h"
#include "ManageDialogWidgets.h"
#include "ZibManageDialog.h"
#include "ZibManageDialogShared.h"

#include "controls/BubbleMessageHost.h"
#include "device/CabinetBanks.h"
#include "device/Ded3DeviceManager.h"
#include "files/cabs/CabSysEx.h"
#include "manager/browser/Z3BrowserList.h"
#include "desktop/PromptService.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/FileHelpers.h"
#include "settings/LanguageTextFile.h"
#include "settings/UiTextTables.h"
#include "widgets/QelScrollableListCtrl.h"

using namespace ZibManageShared;

namespace
{
constexpr int exportTitleText = 34;
constexpr int unsavedBeforeExportText = 69;

/** The file name a slot is exported under: its number text and name, trimmed, made legal. */
juce::String exportName (const QelScrollableListCtrl& list, int slot)
{
    juce::String number, name;

    if (const auto* item = list.getModel().getSlotItem (slot))
    {
        number = item->numberText;
        name = item->nameText;
    }

    // Number text " 012 " and name "Crunch " give "012_Crunch"; a slot without a list item gives
    // just "_".
    return juce::File::createLegalFileName (number.trim() + "_" + name.trim());
}
} // namespace

void ManageSlotExport::exportSelected()
{
    if (window.currentPane == nullptr || window.widgets->slotList == nullptr)
        return;

    // One flagged item anywhere in the tab blocks the export, even outside the selection. The
    // export throws away the held data of its slots and reads the device instead, so an unsaved
    // change would be lost or missing from the file.
    if (window.currentPane->items.getFirstFlaggedIndex() >= 0)
    {
        if (LanguageTextFile::getInstanceWithoutCreating() != nullptr)
            PromptService::showMessage (PromptService::Icon::warning, window.windowTitle, getUiText (unsavedBeforeExportText));

        return;
    }

    juce::Array<int> selected, sources;
    window.widgets->slotList->getSelection().getSelectedIndices (selected);

    for (auto i : selected)
        if (juce::isPositiveAndBelow (i, window.currentPane->items.getNumSlots()))
            sources.add (i);

    // Every exported slot is read fresh from the device.
    for (auto slot : sources)
        window.currentPane->items.clearItemData (slot);

    window.startPendingOperation (ManageSlotEditor::exportOperation, sources);
    window.getJobs().preparePendingOperation();
}

void ManageSlotExport::finishExport()
{
    const auto sources = window.currentPane->opSlots;
    auto* settings = window.getServices().settings;
    juce::String folder = settings != nullptr ? settings->get (Setting::mruFolder).getFullPathName() : juce::String();
    getExistingFolderOrDocuments (folder);
    const auto startFolder = fileFromFullPath (folder);
    const auto title = getUiText (exportTitleText);

    if (sources.isEmpty())
        return;

    juce::File chosen;

    if (sources.size() == 1)
    {
        chosen = PromptService::chooseFileToSave (title, startFolder.getChildFile (exportName (*window.widgets->slotList, sources[0])), "*.syx");

        // The extension is appended, not swapped in, so a typed "lead.v2" becomes "lead.v2.syx"
        // and keeps its "v2".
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
    // The guard stores the folder on every way out from here on, including the return after a
    // failed write. It holds its own copies of the settings pointer and the folder.
    const juce::ScopeGuard storeFolder { [settings, remembered]
                                         {
                                             if (settings != nullptr)
                                                 settings->set (Setting::mruFolder, remembered);
                                         } };

    for (auto slot : sources)
    {
        auto* item = window.currentPane->items.getItem (slot);
        juce::MemoryBlock content;

        if (item != nullptr)
            content = item->data;

        // The bytes to write were copied into content above, so the item can let go of its data
        // here without affecting the file.
        window.currentPane->items.clearItemData (slot);
        auto file = chosen;

        if (sources.size() > 1 && ! makeUniqueFilePath (chosen, exportName (*window.widgets->slotList, slot), ".syx", false, file))
            continue;

        // A slot the device did not deliver is not written as an empty file.
        auto error = content.isEmpty() ? juce::String ("no data was read from the device for this slot") : juce::String();

        if (error.isEmpty())
        {
            content = slotFileContent (content);
            error = writeBlockToFile (file, content);
        }

        // The first slot that fails ends the whole export: files written before it stay on disk,
        // and the completion bubble is not shown.
        if (error.isNotEmpty())
        {
            PromptService::showMessage (PromptService::Icon::warning, "KR5-Edit", file.getFullPathName() + ": " + error);
            return;
        }
    }

    if (auto* host = window.findParentComponentOfClass<BubbleMessageHost>())
        host->showBubbleMessage ("Export complete.", -1);
}

juce::MemoryBlock ManageSlotExport::slotFileContent (const juce::MemoryBlock& data) const
{
    CabImage image;

    // Presets, and data that does not parse as a cab image, go into the file byte for byte.
    if (window.currentTab == ZibManageDialog::presetsTab || ! readCabImage (data, image))
        return data;

    juce::MemoryBlock out;

    if (window.currentTab == ZibManageDialog::cabsTab)
        return buildCabMessages (image, 0, 0, window.deviceInfo, nullptr, out) ? out : data;

    // Only the Plenex tab gets this far. Its messages are addressed to a bank, so the first
    // writable one is used; with no such bank, or when building fails, the read data is returned
    // unchanged.
    juce::Array<int> plenexBanks;

    if (const auto* devices = window.getServices().devices)
        devices->getCabinets().listWritableBanks (false, true, false, plenexBanks);

    return ! plenexBanks.isEmpty() && buildLongCabMessages (image, window.deviceInfo.model, plenexBanks.getFirst(), 0, out) ? out : data;
}

//==============================================================================
void ManageSlotExport::auditionToScratchpad()
{
    if (window.currentPane == nullptr || window.widgets->slotList == nullptr || ! isCabTab (window.currentTab)
        || window.widgets->slotList->getSelection().getNumSelected() != 1)
        return;

    const auto slot = window.widgets->slotList->getSelection().getFirstSelectedIndex();

    if (! juce::isPositiveAndBelow (slot, window.currentPane->items.getNumSlots()))
        return;

    // A slot that holds its data already is auditioned at once; the others are read first.
    window.startPendingOperation (ManageSlotEditor::auditionOperation, { slot });
    window.getJobs().preparePendingOperation();
}

void ManageSlotExport::finishAudition()
{
    auto* devices = window.getServices().devices;
    const auto& sources = window.currentPane->opSlots;

    // The conditions are checked again because this runs later than the request, and it depends on
    // the tab that is current now.
    if (! isCabTab (window.currentTab) || sources.size() != 1 || devices == nullptr)
        return;

    const auto* item = window.currentPane->items.getItem (sources[0]);
    const auto* browser = window.browserPane.getBrowser();
    juce::Array<int> scratchBanks;
    devices->getCabinets().listWritableBanks (false, false, true, scratchBanks);

    // The browser's own scratchpad number is used when a browser exists; otherwise the pane
    // supplies it.
    if (item != nullptr && ! scratchBanks.isEmpty())
        devices->getCabinets().importUserCab (scratchBanks.getFirst(), browser != nullptr ? browser->getScratchpad() : window.browserPane.getScratchpad(), item->data);
}
