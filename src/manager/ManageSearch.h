#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZibManageDialog;

/**
    The manager window's slot search: the search field's text colours and embolds the matching
    cells of the current tab, counts them in the search status and shows the arrows that step
    through them. The matches stay until the text changes or the search is cleared.
*/
class ManageSearch
{
public:
    /** The search of the window's slot list. */
    explicit ManageSearch (ZibManageDialog& windowToSearch);

    /** Colours the cells that match the search text and counts them in the search status; an
        empty text clears the search. The first match is scrolled into view, not selected. */
    void applySearch (const juce::String& text);

    /** Empties the search field and the search. */
    void clearSearch();

    /** Puts a text into the search field and searches for it, as typing it does. */
    void setSearchText (const juce::String& text);

    /** The text the search field shows: what is being typed, else what was entered. */
    juce::String currentSearchText() const;

    /** The slots that match the search, ascending. */
    const juce::Array<int>& getSearchMatches() const noexcept { return searchMatches; }

    /** Next (forward) or Previous: selects the next or previous match from the selection. */
    void gotoSearchMatch (bool forward);

private:
    ZibManageDialog& window;
    juce::Array<int> searchMatches;

    JUCE_DECLARE_NON_COPYABLE (ManageSearch)
};
