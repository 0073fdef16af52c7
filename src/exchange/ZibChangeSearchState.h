#pragma once

#include <juce_core/juce_core.h>

/** The query of one tab of the exchange dialog: what kind of item it searches and how the
    results are paged, sorted and filtered. */
struct ZibChangeTabQuery
{
    /** "preset" or "cab"; fixed per tab. */
    juce::String searchType;

    /** 15, 30, 50, 100 or 200 results per page, or 1 meaning all of them. */
    int itemsPerPage = 15;

    /** The current page, counted from 1; 0 until the first search. */
    int page = 0;

    /** The key of the result column to sort by; empty for the service's order. */
    juce::String sortBy;

    bool sortForwards = false;
    juce::String filterText;
};

/**
    The search inputs of the exchange dialog, apart from its widgets and result lists.

    reset() returns them to the state of a dialog that has not searched yet; the product list
    is left alone, as the code that opens the dialog fills it.
*/
struct ZibChangeSearchState
{
    enum Tab
    {
        presetsTab = 0,
        cabsTab = 1
    };

    /** The search inputs of a dialog that has not searched yet. */
    ZibChangeSearchState() { reset(); }

    /** Forgets the last search: tab, product, filters, totals, texts, queries and sort. */
    void reset();

    int currentTab = presetsTab;

    /** The device model id searched for; 0 while none is chosen. */
    int product = 0;

    /** The field filter, 1 (all fields) to 6. */
    int fieldFilter = 1;

    /** The setup filter, 1 (all setups) to 8. */
    int setupFilter = 1;

    /** The device model ids the product menu offers. */
    juce::Array<int> productList;

    /** The search text of the last search. */
    juce::String searchText;

    ZibChangeTabQuery presetQuery, cabQuery;

    /** The sort column and direction shared by both tabs. */
    juce::String sortColumn;
    bool sortForwards = false;

    /** The result totals of the last search, by tab. */
    int presetTotal = 0, cabTotal = 0;

    /** The filter text at the end of the last filter edit. */
    juce::String previousFilterText;

    /** A search has been made since the last reset. */
    bool searchedOnce = false;

    /** The next selection of a result does not audition it. */
    bool skipAudition = false;
};
