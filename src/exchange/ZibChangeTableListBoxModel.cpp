/*
 * Presents one page of search results to the table and reports what the user does with it.
 * setResults() keeps the JSON array and derives the row counts from it, and paintCell() then asks
 * getCellText() for the text of one cell at a time. Clicks, selection changes and header sorts
 * store nothing here and go straight to the owning table. Column ids from the header count from 1,
 * while the column array counts from 0.
 */
#include "exchange/ZibChangeTableListBoxModel.h"

#include "exchange/ZibChangeTableListBox.h"
#include "platform/JsonReader.h"

ZibChangeTableListBoxModel::ZibChangeTableListBoxModel (ZibChangeTableListBox& owner) : table (owner) {}

void ZibChangeTableListBoxModel::setColumns (const juce::Array<ZibChangeTableColumn>& tableColumns)
{
    columns = tableColumns;
}

void ZibChangeTableListBoxModel::setResults (const juce::var& newResults)
{
    results = newResults;
    numResults = results.isArray() ? results.size() : 0;
    // Short pages are padded: 3 results give 15 rows, of which rows 3 to 14 get a striped
    // background but no text.
    numRows = juce::jmax (numResults, minimumRows);
}

juce::String ZibChangeTableListBoxModel::getCellText (int row, int columnIndex) const
{
    if (row < 0 || row >= numResults || columnIndex < 0 || columnIndex >= columns.size())
        return {};

    const auto& column = columns.getReference (columnIndex);

    if (column.identifier.isNull())
        return {};

    // A key missing from the result yields a void value, which reads as empty text in a "string"
    // column and as "N" in a "bool" column.
    const auto& value = results[row][column.identifier];

    if (column.identifierType == "string")
        return value.toString();

    if (column.identifierType == "int")
    {
        int number = 0;
        return JsonReader::readInteger (value, number) ? juce::String (number) : juce::String();
    }

    if (column.identifierType == "bool")
        return (bool) value ? "Y" : "N";

    return {};
}

void ZibChangeTableListBoxModel::paintRowBackground (juce::Graphics& g, int row, int, int, bool selected)
{
    // Row 0 takes the second colour: the stripes start with the skin's "rowColorOdd".
    g.fillAll (selected ? selectedColour : (row % 2 != 0 ? rowColourA : rowColourB));
}

void ZibChangeTableListBoxModel::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    if (row >= numResults || columnId < 1 || columnId > columns.size())
        return;

    g.setColour (textColour);
    g.setFont (font);
    g.drawText (getCellText (row, columnId - 1), 2, 0, width - 4, height, juce::Justification::centredLeft, true);
}

void ZibChangeTableListBoxModel::cellClicked (int, int, const juce::MouseEvent&)
{
    if (table.isEnabled())
        table.postEvent (ZibChangeTableListBox::selectionEvent);
}

void ZibChangeTableListBoxModel::cellDoubleClicked (int, int, const juce::MouseEvent&)
{
    if (table.isEnabled())
        table.postEvent (ZibChangeTableListBox::doubleClickEvent);
}

void ZibChangeTableListBoxModel::sortOrderChanged (int newSortColumnId, bool isForwards)
{
    table.recordSort (newSortColumnId, isForwards);
}

int ZibChangeTableListBoxModel::getColumnAutoSizeWidth (int)
{
    // A width of 0 makes JUCE leave the column's width unchanged when it auto-sizes.
    return 0;
}

void ZibChangeTableListBoxModel::selectedRowsChanged (int)
{
    if (table.isEnabled())
        table.postEvent (ZibChangeTableListBox::selectionEvent);
}
