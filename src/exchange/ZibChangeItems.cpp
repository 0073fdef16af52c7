/*
 * Carries out the item actions of the details pane: stepping through results across page borders,
 * auditioning, and saving to disk or device. handleDetailsAction() picks the action from the
 * pane's last event code. Saving and auditioning both get their data from downloadSelected(),
 * which also reloads the page. That reload can report the selection again, so search.skipAudition,
 * shared with the search code, holds back one automatic audition.
 */
#include "exchange/ZibChange.h"

#include "exchange/ZibChangeDetailsComponent.h"
#include "exchange/ZibChangeTableListBox.h"
#include "desktop/PromptService.h"
#include "settings/FileHelpers.h"
#include "settings/GlobalConfiguration.h"
#include "widgets/QELPaginationComponent.h"

void ZibChange::handleDetailsAction()
{
    if (widgets->details == nullptr)
        return;

    const auto cabs = isCabsTabCurrent();

    switch (widgets->details->getLastEvent())
    {
        case ZibChangeDetailsComponent::previousEvent:
            selectPrevious();
            break;

        case ZibChangeDetailsComponent::nextEvent:
            selectNext();
            break;

        case ZibChangeDetailsComponent::auditionEvent:
            if (hasDeviceHandOff())
                auditionSelected();

            break;

        case ZibChangeDetailsComponent::saveToDiskEvent:
        {
            juce::MemoryBlock data;
            juce::String fileName;

            if (downloadSelected (cabs, data, fileName))
                saveToDisk (cabs, data, fileName);

            break;
        }

        case ZibChangeDetailsComponent::saveToDeviceEvent:
        {
            juce::MemoryBlock data;
            juce::String fileName;

            // The hand-off is tested first, so without one nothing is downloaded.
            if (hasDeviceHandOff() && downloadSelected (cabs, data, fileName))
            {
                if (cabs)
                    sendCab (data, false, 0);
                else
                    sendPreset (data, false);
            }

            break;
        }

        default:
            break;
    }
}

// Moves up one row, or from the top row to the last row of the previous page. Without a selection
// nothing happens.
void ZibChange::selectPrevious()
{
    if (currentTable == nullptr)
        return;

    const auto row = currentTable->getSelectedRow();

    if (row > 0)
    {
        currentTable->selectRow (row - 1);
        return;
    }

    if (row < 0)
        return;

    auto& query = queryOf (isCabsTabCurrent());

    // The page is lowered in the query itself, so on page 1 it reaches 0 and has to be put back to
    // 1.
    if (--query.page <= 0)
    {
        query.page = 1;
        return;
    }

    juce::MouseCursor::showWaitCursor();
    sendSearchRequest (query.page, 0, true);
    setPaginationPage (query.page);
    // Takes the previous page as full: with 15 per page this is row 14. It overrides the first row
    // that the request asked for.
    currentTable->selectRow (pageSizeOf (isCabsTabCurrent()) - 1);

    if (query.itemsPerPage == 15)
        currentTable->scrollToEnsureRowIsOnscreen (0);

    updatePositionText();
    juce::MouseCursor::hideWaitCursor();
}

// Moves down one row, or loads the next page and selects its first row. With results but no
// selection the row is -1, so the first step selects row 0.
void ZibChange::selectNext()
{
    if (currentTable == nullptr)
        return;

    const auto row = currentTable->getSelectedRow();
    const auto count = currentTable->getNumResults();

    if (row < count - 1)
    {
        currentTable->selectRow (row + 1);
        return;
    }

    if (row != count - 1)
        return;

    const auto cabs = isCabsTabCurrent();
    auto& query = queryOf (cabs);
    const auto pageSize = pageSizeOf (cabs);
    // Rounds up, so 31 results at 15 per page give (31 + 14) / 15 = 3 pages. Showing all results
    // is always one page.
    const auto lastPage = query.itemsPerPage == 1 || pageSize <= 0 ? 1 : (totalOf (cabs) + pageSize - 1) / pageSize;

    if (query.page >= lastPage)
        return;

    juce::MouseCursor::showWaitCursor();
    sendSearchRequest (query.page + 1, 0, true);
    // The request has stored the new page in the query, which this reference sees. The pagination
    // must be set before the position text, which is computed from it.
    setPaginationPage (query.page);
    updatePositionText();
    juce::MouseCursor::hideWaitCursor();
}

// Gives false when no valid row is selected, the record has no file name or the download fails;
// the page is then not reloaded.
bool ZibChange::downloadSelected (bool cabs, juce::MemoryBlock& data, juce::String& fileName)
{
    const auto autoAudition = widgets->details != nullptr && widgets->details->isAutoAudition();
    const auto row = currentTable != nullptr ? currentTable->getSelectedRow() : -1;
    const auto& records = getRecords (cabs);

    if (row < 0 || row >= records.size() || records[row]->filename.isEmpty())
        return false;

    // A copy, so nothing here depends on the results list, which the reload below fills anew.
    const auto result = *records[row];

    if (! makeClient().downloadResult (cabs, result, data))
        return false;

    fileName = result.filename;

    if (autoAudition)
        search.skipAudition = true;

    // The page again, with its new download count; the selection stays.
    sendSearchRequest (queryOf (cabs).page, cabs ? 2 : 1, false);
    // The reload's outcome does not count, as the data is already in hand.
    return true;
}

void ZibChange::auditionSelected()
{
    // The mark works once: it swallows this audition and is cleared, so the next one goes ahead.
    if (search.skipAudition)
    {
        search.skipAudition = false;
        return;
    }

    const auto cabs = isCabsTabCurrent();
    juce::MemoryBlock data;
    juce::String fileName;

    if (! downloadSelected (cabs, data, fileName))
        return;

    // Comes after the download, because the reload inside it ends by setting the controls to
    // controlsWanted.
    setControlsEnabled (false);

    if (cabs)
        sendCab (data, true, widgets->details != nullptr ? widgets->details->getAuditionScratchpad() : (juce::uint16) 0);
    else
        sendPreset (data, true);
}

void ZibChange::saveToDisk (bool cabs, const juce::MemoryBlock& data, const juce::String& fileName)
{
    juce::String folder = settings != nullptr ? settings->getMruFolder().getFullPathName() : juce::String();
    getExistingFolderOrDocuments (folder);

    // The service's name is only a proposal: made legal, it cannot leave the folder.
    const auto start = juce::File (folder).getChildFile (juce::File::createLegalFileName (fileName));
    auto chosen = PromptService::chooseFileToSave (cabs ? "Save Cab to Disk" : "Save Preset to Disk", start, "*.syx");

    if (chosen == juce::File())
        return;

    // The extension is appended, not exchanged: "a.bin" becomes "a.bin.syx". The test ignores
    // case, so "A.SYX" stays as it is.
    if (! chosen.hasFileExtension ("syx"))
        chosen = juce::File (chosen.getFullPathName() + ".syx");

    const auto error = writeBlockToFile (chosen, data);

    if (error.isNotEmpty())
    {
        PromptService::showMessage (PromptService::Icon::warning, "Zib-Change", error);
        return;
    }

    // Reached only after a successful write, so a failed or cancelled save leaves the remembered
    // folder alone.
    if (settings != nullptr)
        settings->setMruFolder (chosen.getParentDirectory());
}
