/*
 * Carries out the details pane's actions on the selected search result. Events come in through
 * handleDetailsAction: previous and next move the table's selection and request another page at
 * its edges, while the audition and both saves first go through downloadSelected and then hand the
 * bytes to the device or to a file. The queries, records, tables and the skipAudition flag belong
 * to the dialog, which this class only refers to and which must outlive it.
 */
#include "exchange/ExchangeItemActions.h"

#include "exchange/ExchangeSearchRunner.h"
#include "exchange/ZibChange.h"

#include "exchange/ZibChangeDetailsComponent.h"
#include "exchange/ZibChangeTableListBox.h"
#include "desktop/PromptService.h"
#include "settings/FileHelpers.h"
#include "settings/GlobalConfiguration.h"
#include "widgets/QELPaginationComponent.h"

void ExchangeItemActions::handleDetailsAction()
{
    if (dialog.widgets->details == nullptr)
        return;

    const auto cabs = dialog.isCabsTabCurrent();

    switch (dialog.widgets->details->getLastEvent())
    {
        case ZibChangeDetailsComponent::previousEvent:
            selectPrevious();
            break;

        case ZibChangeDetailsComponent::nextEvent:
            selectNext();
            break;

        case ZibChangeDetailsComponent::auditionEvent:
            // The hand-off is tested here because auditionSelected does not test it itself.
            if (dialog.hasDeviceHandOff())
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

            // The hand-off is tested before the download, so nothing is fetched when there is no
            // device to send it to.
            if (dialog.hasDeviceHandOff() && downloadSelected (cabs, data, fileName))
            {
                if (cabs)
                    dialog.sendCab (data, false, 0);
                else
                    dialog.sendPreset (data, false);
            }

            break;
        }

        default:
            break;
    }
}

// Moves up one row, or from row 0 to the last row of the page before. Without a selection (-1)
// nothing happens.
void ExchangeItemActions::selectPrevious()
{
    if (dialog.currentTable == nullptr)
        return;

    const auto row = dialog.currentTable->getSelectedRow();

    if (row > 0)
    {
        dialog.currentTable->selectRow (row - 1);
        return;
    }

    if (row < 0)
        return;

    auto& query = dialog.queryOf (dialog.isCabsTabCurrent());

    // The page is lowered in the query itself, so on page 1 it reaches 0 and must be put back to 1
    // before returning.
    if (--query.page <= 0)
    {
        query.page = 1;
        return;
    }

    juce::MouseCursor::showWaitCursor();
    dialog.searchRunner->sendSearchRequest (query.page, 0, true);
    dialog.searchRunner->setPaginationPage (query.page);
    // A page that has another after it is full, so its last row is the page size less one. The row
    // is selected straight after the request, which must have filled the table by then.
    dialog.currentTable->selectRow (dialog.pageSizeOf (dialog.isCabsTabCurrent()) - 1);

    if (query.itemsPerPage == 15)
        dialog.currentTable->scrollToEnsureRowIsOnscreen (0);

    dialog.searchRunner->updatePositionText();
    juce::MouseCursor::hideWaitCursor();
}

// Moves down one row, or requests the following page from the last row. With rows but no
// selection, -1 + 1 selects row 0.
void ExchangeItemActions::selectNext()
{
    if (dialog.currentTable == nullptr)
        return;

    const auto row = dialog.currentTable->getSelectedRow();
    const auto count = dialog.currentTable->getNumResults();

    if (row < count - 1)
    {
        dialog.currentTable->selectRow (row + 1);
        return;
    }

    if (row != count - 1)
        return;

    const auto cabs = dialog.isCabsTabCurrent();
    auto& query = dialog.queryOf (cabs);
    const auto pageSize = dialog.pageSizeOf (cabs);
    // Rounds up, so 31 results at 15 a page give (31 + 14) / 15 = 3 pages. A page size of 0 or
    // less counts as one page, which also avoids dividing by zero.
    const auto lastPage = query.itemsPerPage == 1 || pageSize <= 0 ? 1 : (dialog.totalOf (cabs) + pageSize - 1) / pageSize;

    if (query.page >= lastPage)
        return;

    juce::MouseCursor::showWaitCursor();
    dialog.searchRunner->sendSearchRequest (query.page + 1, 0, true);
    // Reads the page back from the query after the request, so the pagination shows the page the
    // query then holds.
    dialog.searchRunner->setPaginationPage (query.page);
    dialog.searchRunner->updatePositionText();
    juce::MouseCursor::hideWaitCursor();
}

// Fetches the selected result's bytes and name; false when no valid row is selected, the record
// has no file name or the download fails. The row comes from the current table and the record from
// the list for cabs, so cabs must match the current tab.
bool ExchangeItemActions::downloadSelected (bool cabs, juce::MemoryBlock& data, juce::String& fileName)
{
    const auto autoAudition = dialog.widgets->details != nullptr && dialog.widgets->details->isAutoAudition();
    const auto row = dialog.currentTable != nullptr ? dialog.currentTable->getSelectedRow() : -1;
    const auto& records = dialog.getRecords (cabs);

    if (row < 0 || row >= records.size() || records[row]->filename.isEmpty())
        return false;

    const auto result = *records[row];

    if (! dialog.makeClient().downloadResult (cabs, result, data))
        return false;

    fileName = result.filename;

    // Set before the refresh below, so that the next auditionSelected call returns at once.
    // Otherwise a refresh that auditions its selected result would download and refresh again.
    if (autoAudition)
        dialog.search.skipAudition = true;

    // The page again, with its new download count; the selection stays.
    dialog.searchRunner->sendSearchRequest (dialog.queryOf (cabs).page, cabs ? 2 : 1, false);
    return true;
}

void ExchangeItemActions::auditionSelected()
{
    if (dialog.search.skipAudition)
    {
        dialog.search.skipAudition = false;
        return;
    }

    const auto cabs = dialog.isCabsTabCurrent();
    juce::MemoryBlock data;
    juce::String fileName;

    if (! downloadSelected (cabs, data, fileName))
        return;

    // Disabled only once the data is there, so a failed download leaves the controls as they were.
    dialog.setControlsEnabled (false);

    if (cabs)
    {
        const auto* details = dialog.widgets->details;
        dialog.sendCab (data, true, details != nullptr ? details->getAuditionScratchpad() : (juce::uint16) 0);
    }
    else
    {
        dialog.sendPreset (data, true);
    }
}

void ExchangeItemActions::saveToDisk (bool cabs, const juce::MemoryBlock& data, const juce::String& fileName)
{
    juce::String folder =
        dialog.settings != nullptr ? dialog.settings->get (Setting::mruFolder).getFullPathName() : juce::String();
    getExistingFolderOrDocuments (folder);

    // The service's name is only a proposal: made legal, it cannot leave the folder.
    const auto start = juce::File (folder).getChildFile (juce::File::createLegalFileName (fileName));
    auto chosen = PromptService::chooseFileToSave (cabs ? "Save Cab to Disk" : "Save Preset to Disk", start, "*.syx");

    if (chosen == juce::File())
        return;

    // The extension is added, not swapped: "tone.txt" becomes "tone.txt.syx", while "tone.SYX"
    // stays, as the test ignores case.
    if (! chosen.hasFileExtension ("syx"))
        chosen = juce::File (chosen.getFullPathName() + ".syx");

    const auto error = writeBlockToFile (chosen, data);

    if (error.isNotEmpty())
    {
        PromptService::showMessage (PromptService::Icon::warning, "Zib-Change", error);
        return;
    }

    // The folder is remembered only after a successful write.
    if (dialog.settings != nullptr)
        dialog.settings->set (Setting::mruFolder, chosen.getParentDirectory());
}
