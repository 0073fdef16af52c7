#pragma once

#include "exchange/ZibChangeClient.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ZibChange;

/**
    The exchange dialog's searches and paging: a search's request on a thread of its own while
    the message thread goes on handling messages, the stored replies of both tabs, the page bar,
    the results-per-page menu, the result tables' events and the details pane's selected result
    and position text. The dialog owns it.
*/
class ExchangeSearchRunner
{
public:
    /** The searches of the dialog. */
    explicit ExchangeSearchRunner (ZibChange& dialogToServe) noexcept : dialog (dialogToServe) {}

    /** Searches a page of a tab and shows the reply (ZibChange::sendSearchRequest). */
    bool sendSearchRequest (int page, int tab, bool selectFirst, bool reportFailure = true);

    /** True while a search's request is out. */
    bool isSearchUnderway() const noexcept { return searchUnderway; }

    /** Searches page 1 of the current tab. */
    void searchFirstPage();

    /** Searches page 1 of the other tab, then of the current one. */
    void searchBothTabs();

    /** Moves the page bar to the page. */
    void setPaginationPage (int page);

    /** Searches the page the page bar's last event asks for. */
    void handlePageEvent();

    /** Shows the page size on the results-per-page controls ("All" for 1). */
    void setResultsPerPageText (int pageSize);

    /** The results-per-page menu: the chosen size searches the page that keeps the selected
        result. */
    void showResultsPerPageMenu();

    /** The current table's selection, double click or sort. */
    void handleTableChange();

    /** Auditions the selection while Auto is ticked, unless one audition is to be skipped. */
    void applyAutoAuditionRule();

    /** Shows the selected result in the details pane, or clears it. */
    void showSelectedResult();

    /** The details pane's "k of n". */
    void updatePositionText();

    /** The records of the last search of a tab. */
    const juce::OwnedArray<ZibChangeResult>& getRecords (bool cabs) const noexcept;

private:
    /** Sends the search body on a thread and handles messages until its reply is in; false when
        the dialog was deleted meanwhile. */
    bool waitForReply (const juce::String& body, juce::String& reply, juce::String& failure);

    ZibChange& dialog;
    bool searchUnderway = false;
    std::unique_ptr<juce::PopupMenu> resultsPerPageMenu;
    juce::CriticalSection resultsLock;
    ZibChangeSearchReply presetResults, cabResults;

    JUCE_DECLARE_NON_COPYABLE (ExchangeSearchRunner)
};
