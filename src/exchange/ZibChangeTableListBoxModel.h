#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZibChangeTableListBox;

/** One column of an exchange result table: the JSON key of a result that it shows and how the
    value is written ("string", "int" or "bool"). */
struct ZibChangeTableColumn
{
    juce::Identifier identifier;
    juce::String identifierType;
};

/**
    The model of an exchange result table: it draws one page of results straight from the JSON
    "results" array of the search reply, with striped rows in the skin's colours, and turns
    clicks, double clicks, selection changes and header sorts into the table's events.

    It keeps no per-row texts: every cell is read from the array when it is painted.
*/
class ZibChangeTableListBoxModel : public juce::TableListBoxModel
{
public:
    /** The fewest rows a table shows, filled or not. */
    static constexpr int minimumRows = 15;

    explicit ZibChangeTableListBoxModel (ZibChangeTableListBox& owner);

    /** Shows a new page: the results array (anything else shows no results). */
    void setResults (const juce::var& newResults);

    int getNumResults() const noexcept { return numResults; }

    /** The text of a cell, empty outside the results and for a column without a usable key. */
    juce::String getCellText (int row, int columnIndex) const;

    /** The colours and font, as read from the skin's "tableModel" element. */
    juce::Colour rowColourA { 0xffffffff }, rowColourB { 0xffd3d3d3 }, selectedColour { 0xffadd8e6 };
    juce::Colour textColour { 0x00000000 };
    juce::Font font;

    /** Copies the table's columns as they are now. */
    void setColumns (const juce::Array<ZibChangeTableColumn>& tableColumns);

    int getNumRows() override { return numRows; }
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    void cellClicked (int row, int columnId, const juce::MouseEvent& event) override;
    void cellDoubleClicked (int row, int columnId, const juce::MouseEvent& event) override;
    void sortOrderChanged (int newSortColumnId, bool isForwards) override;
    int getColumnAutoSizeWidth (int columnId) override;
    void selectedRowsChanged (int lastRowSelected) override;

private:
    ZibChangeTableListBox& table;
    juce::Array<ZibChangeTableColumn> columns;
    juce::var results;
    int numResults = 0;
    int numRows = minimumRows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZibChangeTableListBoxModel)
};
