/*
 * Paints the set list's slots and turns drags over them into requests to a listener. A drag moves
 * through getTargetRow and getDropType, whose result is stored in the model by setDropIndicator
 * and painted by paintRowBackground. The drop works out row and type again and tells the listener;
 * the table itself does not change the slot texts. The model and the table share the drop types
 * and the drag description strings.
 */
#include "setlists/SetListTable.h"

#include "setlists/SongsModel.h"

namespace
{
constexpr juce::uint32 indicatorColour = 0xff000000, gripColour = 0xff9d9d9d;
} // namespace

//==============================================================================
void SetListModel::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    g.fillAll (juce::Colour (selected ? SongsModel::selectedColour
                                      : (row % 2 != 0 ? SongsModel::oddRowColour : SongsModel::evenRowColour)));

    // The row being dragged shows no indicator on itself. A song from the songs table has source
    // -1, which equals no row, so every target row can show one.
    if (dropType == noDrop || row != dropTarget || row == dropSource)
        return;

    g.setColour (juce::Colour (indicatorColour));

    if (dropType == replaceOrSwap)
        g.drawRect (0, 0, width, height, 1);
    else
        g.fillRect (0, (dropType == before ? 2 : height - 2) - 1, width, 2);
}

void SetListModel::paintCell (juce::Graphics& g, int row, int column, int width, int height, bool)
{
    if (column == nameColumn)
    {
        const auto text = getSlotText (row).trim();
        g.setFont (font);
        g.setColour (textColour);
        g.drawText (text.isEmpty() ? juce::String ("<Empty>") : text, 3, 0, width - 3, height,
                    juce::Justification::centredLeft, true);
    }
    else if (column == dragColumn)
    {
        g.setColour (juce::Colour (gripColour));

        for (const auto y : { height / 4, height / 2, 3 * height / 4 })
            g.drawHorizontalLine (y, (float) width / 4.0f, 3.0f * (float) width / 4.0f);
    }
}

void SetListModel::cellClicked (int row, int, const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu() && onRightClick != nullptr)
        onRightClick (row);
}

void SetListModel::cellDoubleClicked (int row, int, const juce::MouseEvent&)
{
    if (onOpenRow != nullptr)
        onOpenRow (row);
}

void SetListModel::returnKeyPressed (int lastRowSelected)
{
    if (onOpenRow != nullptr && lastRowSelected >= 0)
        onOpenRow (lastRowSelected);
}

void SetListModel::deleteKeyPressed (int lastRowSelected)
{
    if (onDeleteKey != nullptr)
        onDeleteKey (lastRowSelected);
}

juce::var SetListModel::getDragSourceDescription (const juce::SparseSet<int>&)
{
    // The drop side compares this exact text to tell slots from songs, so both must change
    // together.
    return "SetlistTable";
}

void SetListModel::setSlotText (int slot, const juce::String& text)
{
    if (juce::isPositiveAndBelow (slot, numSetListPositions))
        slotTexts[(size_t) slot] = text;
}

const juce::String& SetListModel::getSlotText (int slot) const
{
    // The slot is clamped, not rejected, since a reference has to be returned: -1 gives the text
    // of slot 0.
    return slotTexts[(size_t) juce::jlimit (0, numSetListPositions - 1, slot)];
}

void SetListModel::setDropIndicator (int type, int sourceRow, int targetRow) noexcept
{
    dropType = type;
    dropSource = sourceRow;
    dropTarget = targetRow;
}

//==============================================================================
SetListTable::SetListTable (const juce::String& name, SetListModel& rowModel)
    : juce::TableListBox (name, &rowModel), setListModel (rowModel)
{
}

int SetListTable::getTargetRow (juce::Point<int> position) const
{
    auto* rows = getViewport();

    if (rows == nullptr || ! juce::isPositiveAndBelow (position.x, getWidth()) || getRowHeight() <= 0)
        return -1;

    // Turns the table's y into a distance from the top of row 0, allowing for the header above the
    // viewport and for scrolling. With the viewport at 24, scrolled by 40 and rows 20 high, a
    // pointer at 70 gives 86, which is row 4.
    const auto y = rows->getViewPositionY() + position.y - rows->getY();

    // Negative means the pointer is above the first row, for instance over the header.
    if (y < 0)
        return -1;

    const auto row = y / getRowHeight();
    return juce::isPositiveAndBelow (row, numSetListPositions) ? row : -1;
}

int SetListTable::getDropType (int row, int y) const
{
    const auto bounds = getRowPosition (row, true);

    if (! juce::isPositiveAndBelow (row, numSetListPositions) || bounds.isEmpty() || ! getLocalBounds().intersects (bounds))
        return SetListModel::noDrop;

    // The part of the row above the pointer. In a row 30 high, 9 pixels down is 0.3 (before), 15
    // is 0.5 (replace or swap) and 21 is 0.7 (after).
    const auto fraction = (float) (y - bounds.getY()) / (float) getRowHeight();

    if (fraction < 0.33f)
        return SetListModel::before;

    // The last row never gives after, which keeps row + 1 in itemDropped a valid slot.
    if (fraction > 0.66f && row != numSetListPositions - 1)
        return SetListModel::after;

    return SetListModel::replaceOrSwap;
}

void SetListTable::setDropIndicator (int type, int sourceRow, int targetRow)
{
    setListModel.setDropIndicator (type, sourceRow, targetRow);
    repaint();
}

bool SetListTable::isInterestedInDragSource (const SourceDetails& details)
{
    return details.description == "SongTable" || details.description == "SetlistTable";
}

void SetListTable::itemDragEnter (const SourceDetails& details)
{
    itemDragMove (details);
}

void SetListTable::itemDragMove (const SourceDetails& details)
{
    const auto row = getTargetRow (details.localPosition);

    // Off the rows the last indicator stays until the drag reaches a row again, leaves the table
    // or is dropped.
    if (row < 0)
        return;

    const auto fromSongs = details.description == "SongTable";
    setDropIndicator (getDropType (row, details.localPosition.y), fromSongs ? -1 : getSelectedRow(), row);
}

void SetListTable::itemDragExit (const SourceDetails&)
{
    setDropIndicator (SetListModel::noDrop, -1, -1);
}

void SetListTable::itemDropped (const SourceDetails& details)
{
    const auto row = getTargetRow (details.localPosition);

    if (row >= 0)
    {
        const auto type = getDropType (row, details.localPosition.y);

        // The listener runs before selectRow, because the selected row is still the source of the
        // move here. It is also called when a slot lands on itself, so it has to handle equal
        // rows.
        if (listener != nullptr)
        {
            if (details.description == "SongTable")
                listener->songDropped (type, row);
            else
                listener->entryMoved (type, getSelectedRow(), row);
        }

        selectRow (type == SetListModel::after ? row + 1 : row);
    }

    // Runs for drops off the rows too, so no indicator outlives the drag.
    setDropIndicator (SetListModel::noDrop, -1, -1);
}
