/*
 * Builds a search request from the dialog's state, waits for its reply and passes the parsed
 * result to the tables, the page bar and the details pane. Page events, sorts, a new page size and
 * the plain search calls all go through sendSearchRequest, which leaves the wait to waitForReply.
 * That wait handles messages in a nested loop, so other code can run in the middle of a search,
 * even code that deletes the dialog. Both tabs have their own query and stored reply, while the
 * search text, the sort and the one-shot skipAudition flag are shared through the dialog.
 */
#include "exchange/ExchangeSearchRunner.h"

#include "exchange/ExchangeItemActions.h"
#include "exchange/ExchangeSearchBar.h"
#include "exchange/ZibChange.h"

#include "exchange/ZibChangeDetailsComponent.h"
#include "exchange/ZibChangeSearchThread.h"
#include "exchange/ZibChangeTableListBox.h"
#include "desktop/PromptService.h"
#include "widgets/PopupMenuRunner.h"
#include "widgets/QELPaginationComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/RectTextButton.h"

namespace
{
/** The page sizes of the menu; 1 stands for all results. */
constexpr int pageSizes[] = { 15, 30, 50, 100, 200, 1 };

// Tab argument 0 means the current tab, so these two start at 1.
constexpr int presetsTabArgument = 1, cabsTabArgument = 2;

/** The mark after the page size: the drop-down mark of the symbol font. */
constexpr juce::juce_wchar dropDownMark = 214;

constexpr auto searchingText = "Searching...";
constexpr auto searchFailedTitle = "Zib-Change";
} // namespace

// Page 0 repeats the page stored in the tab's query, and a page from 1 up replaces it. The return
// value is true only when neither the request nor the parsing left a failure text.
bool ExchangeSearchRunner::sendSearchRequest (int page, int tab, bool selectFirst, bool reportFailure)
{
    // waitForReply handles messages while it waits, and one of them may lead back here; the flag
    // turns that nested search away.
    if (page < 0 || searchUnderway)
        return false;

    const auto cabs = tab == 0 ? dialog.isCabsTabCurrent() : tab == cabsTabArgument;
    auto& query = dialog.queryOf (cabs);

    // An open editor may hold text that is not stored yet, so its content replaces the stored
    // search text.
    if (dialog.widgets->searchEditor != nullptr)
        dialog.search.searchText = dialog.widgets->searchEditor->getText();

    if (page >= 1)
        query.page = page;

    // Without a chosen sort column the query keeps the sort it already has.
    if (dialog.search.sortColumn.isNotEmpty())
    {
        query.sortBy = dialog.search.sortColumn;
        query.sortForwards = dialog.search.sortForwards;
    }

    if (dialog.widgets->filterEditor != nullptr)
        query.filterText = dialog.widgets->filterEditor->getText();

    ZibChangeClient::SearchInputs inputs;
    inputs.searchText = dialog.search.searchText;
    inputs.fieldFilter = dialog.search.fieldFilter;
    inputs.setupFilter = dialog.search.setupFilter;
    inputs.product = dialog.search.product;
    inputs.sortColumn = dialog.search.sortColumn;
    inputs.sortForwards = dialog.search.sortForwards;

    juce::String reply, failure;

    // After false nothing more may be touched: the dialog may be gone, and with it this runner,
    // its stored replies and the query reference.
    if (! waitForReply (ZibChangeClient::buildSearchBody (query, inputs), reply, failure))
        return false;

    auto& results = cabs ? cabResults : presetResults;

    {
        const juce::ScopedLock sl (resultsLock);
        const auto parsed = ZibChangeClient::parseSearchReply (reply, query.itemsPerPage, cabs, results);

        // A failure of the request is kept; the parse error is used only when the request itself
        // reported none.
        if (failure.isEmpty() && parsed.failed())
            failure = parsed.getErrorMessage();

        (cabs ? dialog.search.cabTotal : dialog.search.presetTotal) = results.total;

        if (auto* table = cabs ? dialog.widgets->cabsTable : dialog.widgets->presetsTable)
            table->setResults (results.results, selectFirst);
    }

    dialog.searchBar->updateTabCount (cabs);

    if (auto* pagination = dialog.widgets->pagination)
    {
        // Page size 1 stands for all results, so the bar gets the total as its page size: 240
        // results make one page of 240.
        const auto total = dialog.totalOf (dialog.isCabsTabCurrent());
        pagination->setItemCount (total, query.itemsPerPage == 1 ? total : query.itemsPerPage);
    }

    // A failed search counts too, so a later change of the page size will send a request.
    dialog.search.searchedOnce = true;
    updatePositionText();

    if (failure.isEmpty())
        return true;

    if (reportFailure)
        PromptService::showMessage (PromptService::Icon::warning, searchFailedTitle, failure);

    return false;
}

// Runs the request on its own thread and dispatches messages in slices of 5 ms until that thread
// ends. The flag and the disabled controls are set before the first slice, because from then on
// user input is handled again.
bool ExchangeSearchRunner::waitForReply (const juce::String& body, juce::String& reply, juce::String& failure)
{
    // Becomes null when the dialog is deleted by a message handled during the wait.
    const juce::Component::SafePointer<ZibChange> self (&dialog);
    searchUnderway = true;
    dialog.applyControlsEnabled (false);
    juce::MouseCursor::showWaitCursor();

    if (dialog.widgets->details != nullptr)
        dialog.widgets->details->setPositionText (searchingText);

    {
        ZibChangeSearchThread request (dialog.makeClient(), body);

        // The windows go on drawing and answering while the reply is out; the disabled controls
        // start nothing meanwhile.
        while (request.isThreadRunning())
            if (! juce::MessageManager::getInstance()->runDispatchLoopUntil (5))
                request.waitForThreadToExit (-1); // the program is quitting: no message is handled any more

        // Read once the thread has ended, so it no longer writes them, and into the caller's
        // variables, which outlive the dialog.
        reply = request.getReply();
        failure = request.getFailure();
    }

    // Comes before the check below because the wait cursor must go away even when the dialog no
    // longer exists.
    juce::MouseCursor::hideWaitCursor();

    if (self == nullptr)
        return false;

    searchUnderway = false;
    // Goes back to the state the dialog wants, which may be disabled, rather than enabling the
    // controls outright.
    dialog.applyControlsEnabled (dialog.controlsWanted);
    return true;
}

void ExchangeSearchRunner::setPaginationPage (int page)
{
    if (auto* pagination = dialog.widgets->pagination)
    {
        pagination->setCurrentPage (page);
        pagination->resized();
        pagination->repaint();
    }
}

void ExchangeSearchRunner::searchFirstPage()
{
    sendSearchRequest (1, 0, true);
    setPaginationPage (1);
}

// The current tab is searched last, so the page bar, which takes its page size from the query just
// searched, ends up with the size of the tab on view.
void ExchangeSearchRunner::searchBothTabs()
{
    const auto cabs = dialog.isCabsTabCurrent();

    // When the service cannot be reached, once is enough to say so.
    const auto otherTabFound = sendSearchRequest (1, cabs ? presetsTabArgument : cabsTabArgument, true);
    sendSearchRequest (1, cabs ? cabsTabArgument : presetsTabArgument, true, otherTabFound);

    // The bar moves first because the position text reads its page number from there.
    setPaginationPage (1);
    updatePositionText();
}

void ExchangeSearchRunner::handlePageEvent()
{
    if (dialog.widgets->pagination == nullptr)
        return;

    // Filled in by getLastEvent with the page that the event asks for.
    int page = 0;
    const auto event = dialog.widgets->pagination->getLastEvent (page);

    if (event < QELPaginationComponent::firstPageEvent || event > 5)
        return;

    sendSearchRequest (page, 0, true);
    updatePositionText();
}

void ExchangeSearchRunner::setResultsPerPageText (int pageSize)
{
    const auto number = pageSize < 2 ? juce::String ("All") : juce::String (pageSize);

    if (auto* button = dialog.widgets->get<QELPaintedButton> ("btnResultsPerPage"))
    {
        // Two-digit sizes get two spaces before the mark and three-character texts one, so "15"
        // and "100" both put it at the sixth or fifth place at most, close to the same spot.
        const auto text = number + (number.length() < 3 ? "  " : " ") + juce::String::charToString (dropDownMark);

        if (button->getParamName() != text)
        {
            button->setParamName (text);
            button->repaint();
        }
    }

    if (auto* dropDown = dialog.widgets->get<RectTextButton> ("ddResultsPerPage"))
        dropDown->setButtonText (number);
}

// Turns the selected row into a position in the whole result list, stores the new page size, then
// searches the page holding that position and selects its row there.
void ExchangeSearchRunner::showResultsPerPageMenu()
{
    auto* target = dialog.findWidget ("btnResultsPerPage");

    if (target == nullptr)
        target = dialog.findWidget ("ddResultsPerPage");

    if (resultsPerPageMenu == nullptr)
    {
        resultsPerPageMenu = std::make_unique<juce::PopupMenu>();

        // The item id is the page size itself, so the menu's answer needs no lookup, and 0 is left
        // to mean that nothing was chosen.
        for (const auto size : pageSizes)
            resultsPerPageMenu->addItem (size, size == 1 ? juce::String ("All") : juce::String (size));
    }

    juce::Component::SafePointer<ZibChange> safeThis (&dialog);
    const auto chosen = PopupMenuRunner::show (*resultsPerPageMenu, juce::PopupMenu::Options().withTargetComponent (target));

    if (safeThis == nullptr || chosen <= 0)
        return;

    const auto cabs = dialog.isCabsTabCurrent();
    auto& query = dialog.queryOf (cabs);
    // Counted from 0 and worked out before itemsPerPage changes. Row 4 on page 3 with 15 results a
    // page gives 4 + 2 * 15 = 34.
    const auto currentPage = dialog.widgets->pagination != nullptr ? dialog.widgets->pagination->getCurrentPage() : query.page;
    const auto position = dialog.currentTable != nullptr
                              ? juce::jmax (0, dialog.currentTable->getSelectedRow()) + (juce::jmax (1, currentPage) - 1) * dialog.pageSizeOf (cabs)
                              : 0;

    query.itemsPerPage = chosen;
    // Position 34 with 30 results a page lies on page 34 / 30 + 1 = 2.
    query.page = chosen == 1 ? 1 : position / chosen + 1;
    setResultsPerPageText (chosen);

    // Before the first search there is nothing to reload; the stored size waits for the next
    // request.
    if (! dialog.search.searchedOnce)
        return;

    // The row selected below is the same result as before. The flag lets applyAutoAuditionRule
    // pass over one selection event instead of auditioning it again.
    if (dialog.widgets->details != nullptr && dialog.widgets->details->isAutoAudition())
        dialog.search.skipAudition = true;

    juce::MouseCursor::showWaitCursor();
    sendSearchRequest (query.page, 0, false);
    const auto newPageSize = dialog.pageSizeOf (cabs);

    if (dialog.currentTable != nullptr)
    {
        // Back to a row within the page: position 34 on page 2 of 30 gives 34 - 30 = row 4.
        dialog.currentTable->selectRow (position - newPageSize * (query.page - 1));

        if (chosen == 15)
            dialog.currentTable->scrollToEnsureRowIsOnscreen (0);
    }

    showSelectedResult();
    updatePositionText();
    setPaginationPage (query.page);
    juce::MouseCursor::hideWaitCursor();
}

void ExchangeSearchRunner::handleTableChange()
{
    if (dialog.currentTable == nullptr)
        return;

    switch (dialog.currentTable->getLastEvent())
    {
        case 1:
        case ZibChangeTableListBox::selectionEvent:
            showSelectedResult();
            updatePositionText();
            applyAutoAuditionRule();
            break;

        case ZibChangeTableListBox::doubleClickEvent:
            showSelectedResult();
            updatePositionText();

            // A double click auditions whether or not Auto is ticked, as long as there is a device
            // to take the result.
            if (dialog.hasDeviceHandOff())
                dialog.itemActions->auditionSelected();

            break;

        case ZibChangeTableListBox::sortEvent:
            // The sort is stored in the dialog first, since sendSearchRequest copies it from there
            // into the query. The order of the whole list changes, so the search starts again at
            // page 1.
            dialog.currentTable->getSortColumn (dialog.search.sortColumn, dialog.search.sortForwards);
            sendSearchRequest (1, 0, true);
            setPaginationPage (1);
            applyAutoAuditionRule();
            break;

        default:
            break;
    }
}

// The skip flag works once: the call that finds it set clears it, with or without Auto, and
// auditions nothing.
void ExchangeSearchRunner::applyAutoAuditionRule()
{
    const auto autoAudition = dialog.widgets->details != nullptr && dialog.widgets->details->isAutoAudition();

    if (autoAudition && ! dialog.search.skipAudition)
        dialog.itemActions->auditionSelected();
    else if (dialog.search.skipAudition)
        dialog.search.skipAudition = false;
}

void ExchangeSearchRunner::showSelectedResult()
{
    if (dialog.widgets->details == nullptr)
        return;

    const auto cabs = dialog.isCabsTabCurrent();
    const auto& records = getRecords (cabs);
    // Row -1 stands for no selection and falls through to clearing the pane.
    const auto row = dialog.currentTable != nullptr ? dialog.currentTable->getSelectedRow() : -1;

    if (row >= 0 && row < records.size())
        dialog.widgets->details->showResult (records[row], cabs ? ZibChangeDetailsComponent::cabMode : ZibChangeDetailsComponent::presetMode);
    else
        dialog.widgets->details->clear();
}

void ExchangeSearchRunner::updatePositionText()
{
    if (dialog.widgets->details == nullptr)
        return;

    const auto cabs = dialog.isCabsTabCurrent();
    const auto total = dialog.totalOf (cabs);

    if (total < 1)
    {
        dialog.widgets->details->setPositionText ("0 of 0");
        return;
    }

    if (dialog.currentTable == nullptr)
        return;

    const auto row = dialog.currentTable->getSelectedRow();
    int count = 0;

    {
        const juce::ScopedLock sl (resultsLock);
        const auto& results = (cabs ? cabResults : presetResults).results;
        count = results.isArray() ? results.size() : 0;
    }

    // A row outside the stored page has no position, so the text is emptied.
    if (row < 0 || row >= count)
    {
        dialog.widgets->details->setPositionText ({});
        return;
    }

    const auto page = dialog.widgets->pagination != nullptr ? dialog.widgets->pagination->getCurrentPage() : dialog.queryOf (cabs).page;
    // Row 4 on page 3 with 15 results a page reads as 4 + 2 * 15 + 1 = 35, counted from 1. A page
    // number below 1 is taken as 1.
    dialog.widgets->details->setPositionText (juce::String (row + (juce::jmax (1, page) - 1) * dialog.pageSizeOf (cabs) + 1) + " of "
                                       + juce::String (total));
}

// The reference leads into the tab's stored reply, which the next search of that tab fills anew.
const juce::OwnedArray<ZibChangeResult>& ExchangeSearchRunner::getRecords (bool cabs) const noexcept
{
    return cabs ? cabResults.records : presetResults.records;
}
