/*
 * Runs the searches and keeps tables, pagination, details and position text in step with the
 * replies. Sorting, paging and page size changes all lead to sendSearchRequest(), which gathers
 * the inputs, waits in waitForReply() and hands the parsed results to the table. Presets and cabs
 * have their own query, results and total, but share the search text, filters and sort order.
 * Messages are still handled during the wait, so searchUnderway refuses a second search and the
 * window may even be deleted before the reply arrives.
 */
#include "exchange/ZibChange.h"

#include "exchange/ZibChangeDetailsComponent.h"
#include "exchange/ZibChangeSearchThread.h"
#include "exchange/ZibChangeTableListBox.h"
#include "desktop/PromptService.h"
#include "settings/GlobalConfiguration.h"
#include "widgets/PopupMenuRunner.h"
#include "widgets/QELPaginationComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/RectTextButton.h"

namespace
{
/** The page sizes of the menu; 1 stands for all results. */
constexpr int pageSizes[] = { 15, 30, 50, 100, 200, 1 };

// Values for the tab argument of sendSearchRequest(), where 0 means the current tab.
constexpr int presetsTabArgument = 1, cabsTabArgument = 2;

/** The mark after the page size: the drop-down mark of the symbol font. */
constexpr juce::juce_wchar dropDownMark = 214;

constexpr auto searchingText = "Searching...";
constexpr auto searchFailedTitle = "Zib-Change";
} // namespace

ZibChangeClient ZibChange::makeClient() const
{
    return ZibChangeClient (ZibChangeClient::readServerAddress (settings != nullptr ? settings->getUserSettings() : nullptr));
}

// An itemsPerPage of 1 stands for all results, so the page is then as long as the total: 87
// results give 87. The value can therefore be 0, which matters to callers that divide by it.
int ZibChange::pageSizeOf (bool cabs) const noexcept
{
    const auto& query = cabs ? search.cabQuery : search.presetQuery;
    return query.itemsPerPage == 1 ? totalOf (cabs) : query.itemsPerPage;
}

// Page 0 repeats the query's present page and a negative page is refused. The result is true only
// if the request and the parsing both succeeded; on other outcomes the results may still have been
// replaced.
bool ZibChange::sendSearchRequest (int page, int tab, bool selectFirst, bool reportFailure)
{
    if (page < 0 || searchUnderway)
        return false;

    // Settled before the wait, so the reply goes to the tab it was asked for even if the current
    // tab changes meanwhile.
    const auto cabs = tab == 0 ? isCabsTabCurrent() : tab == cabsTabArgument;
    auto& query = queryOf (cabs);

    if (widgets->searchEditor != nullptr)
        search.searchText = widgets->searchEditor->getText();

    if (page >= 1)
        query.page = page;

    if (search.sortColumn.isNotEmpty())
    {
        query.sortBy = search.sortColumn;
        query.sortForwards = search.sortForwards;
    }

    if (widgets->filterEditor != nullptr)
        query.filterText = widgets->filterEditor->getText();

    ZibChangeClient::SearchInputs inputs;
    inputs.searchText = search.searchText;
    inputs.fieldFilter = search.fieldFilter;
    inputs.setupFilter = search.setupFilter;
    inputs.product = search.product;
    inputs.sortColumn = search.sortColumn;
    inputs.sortForwards = search.sortForwards;

    juce::String reply, failure;

    // False here means that this object was deleted during the wait, so no member, nor the query
    // reference, may be used. A failed request still gives true, with the reason in failure.
    if (! waitForReply (ZibChangeClient::buildSearchBody (query, inputs), reply, failure))
        return false;

    auto& results = cabs ? cabResults : presetResults;

    {
        const juce::ScopedLock sl (resultsLock);
        const auto parsed = ZibChangeClient::parseSearchReply (reply, query.itemsPerPage, cabs, results);

        // The request's own failure text takes precedence over the parser's.
        if (failure.isEmpty() && parsed.failed())
            failure = parsed.getErrorMessage();

        (cabs ? search.cabTotal : search.presetTotal) = results.total;

        if (auto* table = cabs ? widgets->cabsTable : widgets->presetsTable)
            table->setResults (results.results, selectFirst);
    }

    updateTabCount (cabs);

    if (auto* pagination = widgets->pagination)
    {
        const auto total = totalOf (isCabsTabCurrent());
        pagination->setItemCount (total, query.itemsPerPage == 1 ? total : query.itemsPerPage);
    }

    // Set after a failed search as well; from then on a new page size starts a search at once.
    search.searchedOnce = true;
    updatePositionText();

    if (failure.isEmpty())
        return true;

    // Suppresses only the message; the caller still gets false.
    if (reportFailure)
        PromptService::showMessage (PromptService::Icon::warning, searchFailedTitle, failure);

    return false;
}

// Keeps the message loop running until the request thread ends, with the controls disabled
// meanwhile. Gives false if this object was deleted in that time.
bool ZibChange::waitForReply (const juce::String& body, juce::String& reply, juce::String& failure)
{
    const juce::Component::SafePointer<ZibChange> self (this);
    searchUnderway = true;
    applyControlsEnabled (false);
    juce::MouseCursor::showWaitCursor();

    if (widgets->details != nullptr)
        widgets->details->setPositionText (searchingText);

    {
        ZibChangeSearchThread request (makeClient(), body);

        // The windows go on drawing and answering while the reply is out; the disabled controls
        // start nothing meanwhile.
        while (request.isThreadRunning())
            if (! juce::MessageManager::getInstance()->runDispatchLoopUntil (5))
                request.waitForThreadToExit (-1); // the program is quitting: no message is handled any more

        // Copied out before the block ends and destroys the thread object that holds them.
        reply = request.getReply();
        failure = request.getFailure();
    }

    juce::MouseCursor::hideWaitCursor();

    // The cursor is restored above this test because that needs no member and must happen even if
    // the object is gone.
    if (self == nullptr)
        return false;

    searchUnderway = false;
    // Restores the wanted state instead of simply enabling, so controls meant to stay off stay
    // off.
    applyControlsEnabled (controlsWanted);
    return true;
}

void ZibChange::setPaginationPage (int page)
{
    if (auto* pagination = widgets->pagination)
    {
        pagination->setCurrentPage (page);
        pagination->resized();
        pagination->repaint();
    }
}

void ZibChange::searchFirstPage()
{
    sendSearchRequest (1, 0, true);
    setPaginationPage (1);
}

// Searches the other tab first and the current one last. The second search reports a failure only
// if the first succeeded, so at most one message appears.
void ZibChange::searchBothTabs()
{
    const auto cabs = isCabsTabCurrent();

    // When the service cannot be reached, once is enough to say so.
    const auto otherTabFound = sendSearchRequest (1, cabs ? presetsTabArgument : cabsTabArgument, true);
    sendSearchRequest (1, cabs ? cabsTabArgument : presetsTabArgument, true, otherTabFound);

    setPaginationPage (1);
    updatePositionText();
}

void ZibChange::handlePageEvent()
{
    if (widgets->pagination == nullptr)
        return;

    int page = 0;
    const auto event = widgets->pagination->getLastEvent (page);

    // Events outside the paging range start no search.
    if (event < QELPaginationComponent::firstPageEvent || event > 5)
        return;

    sendSearchRequest (page, 0, true);
    updatePositionText();
}

void ZibChange::setResultsPerPageText (int pageSize)
{
    const auto number = pageSize < 2 ? juce::String ("All") : juce::String (pageSize);

    if (auto* button = widgets->get<QELPaintedButton> ("btnResultsPerPage"))
    {
        // Two-digit sizes get an extra space before the mark: "15" is followed by two spaces,
        // "100" and "All" by one.
        const auto text = number + (number.length() < 3 ? "  " : " ") + juce::String::charToString (dropDownMark);

        if (button->getParamName() != text)
        {
            button->setParamName (text);
            button->repaint();
        }
    }

    if (auto* dropDown = widgets->get<RectTextButton> ("ddResultsPerPage"))
        dropDown->setButtonText (number);
}

// Changes the page size while keeping the same result selected. The item ids are the page sizes
// themselves, so the choice needs no translation, and 0 means the menu was dismissed.
void ZibChange::showResultsPerPageMenu()
{
    auto* target = findWidget ("btnResultsPerPage");

    if (target == nullptr)
        target = findWidget ("ddResultsPerPage");

    if (resultsPerPageMenu == nullptr)
    {
        resultsPerPageMenu = std::make_unique<juce::PopupMenu>();

        for (const auto size : pageSizes)
            resultsPerPageMenu->addItem (size, size == 1 ? juce::String ("All") : juce::String (size));
    }

    juce::Component::SafePointer<ZibChange> safeThis (this);
    const auto chosen = PopupMenuRunner::show (*resultsPerPageMenu, juce::PopupMenu::Options().withTargetComponent (target));

    if (safeThis == nullptr || chosen <= 0)
        return;

    const auto cabs = isCabsTabCurrent();
    auto& query = queryOf (cabs);
    const auto currentPage = widgets->pagination != nullptr ? widgets->pagination->getCurrentPage() : query.page;
    // The selected result's index over all pages, taken before the page size changes. Row 4 of
    // page 3 at 15 per page is 4 + 2 * 15 = 34; at 30 per page that becomes page 34 / 30 + 1 = 2,
    // row 34 - 30 = 4.
    const auto position = currentTable != nullptr
                              ? juce::jmax (0, currentTable->getSelectedRow()) + (juce::jmax (1, currentPage) - 1) * pageSizeOf (cabs)
                              : 0;

    query.itemsPerPage = chosen;
    query.page = chosen == 1 ? 1 : position / chosen + 1;
    setResultsPerPageText (chosen);

    // Before the first search only the size and its caption are stored.
    if (! search.searchedOnce)
        return;

    // The same result is selected again below, which must not audition it a second time.
    if (widgets->details != nullptr && widgets->details->isAutoAudition())
        search.skipAudition = true;

    juce::MouseCursor::showWaitCursor();
    sendSearchRequest (query.page, 0, false);
    // Read after the search, because with all results shown the page size is the total from the
    // new reply.
    const auto newPageSize = pageSizeOf (cabs);

    if (currentTable != nullptr)
    {
        currentTable->selectRow (position - newPageSize * (query.page - 1));

        if (chosen == 15)
            currentTable->scrollToEnsureRowIsOnscreen (0);
    }

    showSelectedResult();
    updatePositionText();
    setPaginationPage (query.page);
    juce::MouseCursor::hideWaitCursor();
}

// A selection auditions only under the Auto rule, a double click whether or not the Auto box is
// ticked. A sort takes the column and direction from the table and starts again at page 1.
void ZibChange::handleTableChange()
{
    if (currentTable == nullptr)
        return;

    switch (currentTable->getLastEvent())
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

            if (hasDeviceHandOff())
                auditionSelected();

            break;

        case ZibChangeTableListBox::sortEvent:
            currentTable->getSortColumn (search.sortColumn, search.sortForwards);
            sendSearchRequest (1, 0, true);
            setPaginationPage (1);
            applyAutoAuditionRule();
            break;

        default:
            break;
    }
}

// A set skipAudition suppresses one audition and is cleared here, also when the Auto box is off,
// so it cannot hold back a later selection.
void ZibChange::applyAutoAuditionRule()
{
    const auto autoAudition = widgets->details != nullptr && widgets->details->isAutoAudition();

    if (autoAudition && ! search.skipAudition)
        auditionSelected();
    else if (search.skipAudition)
        search.skipAudition = false;
}

void ZibChange::showSelectedResult()
{
    if (widgets->details == nullptr)
        return;

    const auto cabs = isCabsTabCurrent();
    const auto& records = getRecords (cabs);
    const auto row = currentTable != nullptr ? currentTable->getSelectedRow() : -1;

    // A row outside the present results empties the pane, so no earlier result stays on show.
    if (row >= 0 && row < records.size())
        widgets->details->showResult (records[row], cabs ? ZibChangeDetailsComponent::cabMode : ZibChangeDetailsComponent::presetMode);
    else
        widgets->details->clear();
}

void ZibChange::updatePositionText()
{
    if (widgets->details == nullptr)
        return;

    const auto cabs = isCabsTabCurrent();
    const auto total = totalOf (cabs);

    if (total < 1)
    {
        widgets->details->setPositionText ("0 of 0");
        return;
    }

    if (currentTable == nullptr)
        return;

    const auto row = currentTable->getSelectedRow();
    int count = 0;

    {
        const juce::ScopedLock sl (resultsLock);
        const auto& results = (cabs ? cabResults : presetResults).results;
        count = results.isArray() ? results.size() : 0;
    }

    // There are results but none is selected, so the text is blank rather than "0 of 0".
    if (row < 0 || row >= count)
    {
        widgets->details->setPositionText ({});
        return;
    }

    // The pagination's page wins over the query's, so callers set the pagination before calling
    // this.
    const auto page = widgets->pagination != nullptr ? widgets->pagination->getCurrentPage() : queryOf (cabs).page;
    // Row 4 of page 3 at 15 per page gives 4 + 2 * 15 + 1, so with 87 results the text is "35 of
    // 87".
    widgets->details->setPositionText (juce::String (row + (juce::jmax (1, page) - 1) * pageSizeOf (cabs) + 1) + " of "
                                       + juce::String (total));
}
