#include "exchange/ZibChangeSearchState.h"

void ZibChangeSearchState::reset()
{
    currentTab = presetsTab;
    product = 0;
    fieldFilter = 1;
    setupFilter = 1;
    presetTotal = 0;
    cabTotal = 0;
    searchText.clear();
    presetQuery = {};
    presetQuery.searchType = "preset";
    cabQuery = {};
    cabQuery.searchType = "cab";
    sortColumn.clear();
    sortForwards = false;
    previousFilterText.clear();
    searchedOnce = false;
    skipAudition = false;
}
