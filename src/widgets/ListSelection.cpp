/*
 * Turns mouse presses, keyboard-style moves and direct calls into the selected and current flags
 * of the model's slots, and posts the list's events about them. The flags are the only record of
 * the selection, so the queries scan the slots in ascending order. A press and its release work as
 * a pair: cellClicked notes in pressChangedSelection whether it altered the selection, and
 * cellReleased reads that note to decide between deselecting, renaming and doing nothing, then
 * clears it. The anchor is the fixed end of a Shift range and outlasts single clicks.
 */
#include "ListSelection.h"

#include "widgets/QelScrollableListCtrl.h"

ListSelection::ListSelection (QelScrollableListCtrl& listToSelectIn, ListItemModel& listModel,
                              const ListGridLayout& listLayout)
    : list (listToSelectIn)
    , model (listModel)
    , layout (listLayout)
{
}

void ListSelection::resetAnchor() noexcept
{
    // With the anchor at 0, a Shift press before any other selection takes the range from the
    // first slot.
    anchorIndex = 0;
    pressChangedSelection = false;
}

void ListSelection::setCellSelected (int index, bool selected, bool exclusive, bool notify)
{
    // Index -1 addresses every slot, the empty ones included, and ignores exclusive. Any other
    // index outside the slots returns early and posts no event.
    if (index == -1)
    {
        for (int i = 0; i < getNumSlots(); ++i)
            model.setSlotFlag (i, ListItemModel::selectedFlag, selected);
    }
    else
    {
        if (! juce::isPositiveAndBelow (index, getNumSlots()))
            return;

        // The target itself is skipped, so a cell that is already selected is not switched off and
        // on again, with two needless change calls.
        if (exclusive)
            for (int i = 0; i < getNumSlots(); ++i)
                if (i != index)
                    model.setSlotFlag (i, ListItemModel::selectedFlag, false);

        model.setSlotFlag (index, ListItemModel::selectedFlag, selected);
    }

    if (notify)
        list.postEvent (QelScrollableListCtrl::selectionChangedEvent);
}

bool ListSelection::selectItemById (int value, bool scroll)
{
    // Kept even when no slot matches, since moveVertically falls back on it when no filled slot is
    // selected.
    lastSelectedValue = value;
    auto found = -1;

    for (int index = 0; index < getNumSlots(); ++index)
    {
        // Only the first slot with the value matches; all others lose both flags. A value that is
        // not found therefore leaves nothing selected or current, while the anchor stays where it
        // was.
        const auto matches = found < 0 && model.isSlotNonEmpty (index) && model.getSlotItem (index)->value == value;
        model.setSlotFlag (index, ListItemModel::currentFlag, matches);
        model.setSlotFlag (index, ListItemModel::selectedFlag, matches);

        if (matches)
        {
            found = index;
            anchorIndex = index;
        }
    }

    if (found >= 0 && scroll)
        list.scrollToSlot (found);

    return found >= 0;
}

void ListSelection::clearCurrentCell()
{
    for (int index = 0; index < getNumSlots(); ++index)
        model.setSlotFlag (index, ListItemModel::currentFlag, false);
}

void ListSelection::selectAll()
{
    // Empty slots are actively deselected, as the flag is set to the result of the test and not
    // just switched on.
    for (int index = 0; index < getNumSlots(); ++index)
        model.setSlotFlag (index, ListItemModel::selectedFlag, model.isSlotNonEmpty (index));

    list.postEvent (QelScrollableListCtrl::selectionChangedEvent);
}

void ListSelection::invertSelection()
{
    // Empty slots end up unselected whatever their state was, so inverting twice does not bring
    // back a selected empty slot.
    for (int index = 0; index < getNumSlots(); ++index)
        model.setSlotFlag (index, ListItemModel::selectedFlag, model.isSlotNonEmpty (index) && ! isSelected (index));
}

int ListSelection::getNumSelected() const
{
    auto count = 0;

    for (int index = 0; index < getNumSlots(); ++index)
        if (isSelected (index))
            ++count;

    return count;
}

void ListSelection::getSelectedCells (juce::Array<ScrollableListCell*>& selection) const
{
    // Adds to the array without clearing it, as getSelectedIndices does; the caller passes an
    // empty one to get just the selection.
    for (int index = 0; index < getNumSlots(); ++index)
        if (isSelected (index))
            selection.add (list.getCell (index));
}

ScrollableListCell* ListSelection::getFirstSelectedCell() const
{
    const auto index = getFirstSelectedIndex();
    return index >= 0 ? list.getCell (index) : nullptr;
}

void ListSelection::getSelectedIndices (juce::Array<int>& indices) const
{
    for (int index = 0; index < getNumSlots(); ++index)
        if (isSelected (index))
            indices.add (index);
}

int ListSelection::getFirstSelectedIndex() const
{
    for (int index = 0; index < getNumSlots(); ++index)
        if (isSelected (index))
            return index;

    return -1;
}

ScrollableListCell* ListSelection::getFirstSelectedNonEmptyCell() const
{
    const auto index = getFirstSelectedIndex();
    // Only the first selected slot is tested: with an empty slot 2 and a filled slot 5 selected,
    // the result is null.
    return index >= 0 && model.isSlotNonEmpty (index) ? list.getCell (index) : nullptr;
}

int ListSelection::getCurrentCellIndex() const
{
    for (int index = 0; index < getNumSlots(); ++index)
        if (model.getSlotFlag (index, ListItemModel::currentFlag))
            return index;

    return -1;
}

bool ListSelection::isSelectionContiguous() const
{
    if (getNumSlots() == 0)
        return false;

    int previous = -1;

    for (int index = 0; index < getNumSlots(); ++index)
    {
        if (! isSelected (index))
            continue;

        // Neighbours are judged by index, so slots 3 and 4 are contiguous even where a column ends
        // between them, while 3 and 5 are not. With slots but no selection the result is true.
        if (previous >= 0 && index != previous + 1)
            return false;

        previous = index;
    }

    return true;
}

int ListSelection::findFirstSelectedFilledIndex() const
{
    for (int index = 0; index < getNumSlots(); ++index)
        if (isSelected (index) && model.isSlotNonEmpty (index))
            return index;

    return -1;
}

void ListSelection::moveTo (int index)
{
    // An empty slot leaves selection and view as they are, yet the move methods still return its
    // index.
    if (model.isSlotNonEmpty (index))
    {
        setCellSelected (index, true, true, true);
        list.scrollToSlot (index);
    }
}

int ListSelection::moveHorizontally (bool right)
{
    const auto rowCount = layout.getRowCount();

    if (getNumSlots() == 0 || rowCount <= 0 || layout.getColumnCount() <= 0)
        return -1;

    auto start = findFirstSelectedFilledIndex();
    auto column = 0;

    if (start >= 0)
    {
        // One column is rowCount indices: with 4 rows, right from slot 5 (row 1, column 1) leads
        // to 1 + 4 x 2 = 9.
        column = start / rowCount + (right ? 1 : -1);
    }
    else
    {
        // With no filled slot selected, the move lands on the current slot itself, or on slot 0
        // when there is none, and not beside it.
        start = juce::jmax (0, getCurrentCellIndex());
        column = start / rowCount;
    }

    column = juce::jlimit (0, layout.getColumnCount() - 1, column);
    const auto index = start % rowCount + rowCount * column;

    if (! juce::isPositiveAndBelow (index, getNumSlots()))
        return start;

    moveTo (index);
    return index;
}

int ListSelection::moveVertically (bool down)
{
    const auto rowCount = layout.getRowCount();

    if (getNumSlots() == 0 || rowCount <= 0 || layout.getColumnCount() <= 0)
        return -1;

    auto start = findFirstSelectedFilledIndex();
    int row = 0, column = 0;

    if (start >= 0)
    {
        row = start % rowCount + (down ? 1 : -1);
        column = start / rowCount;
    }
    else if (juce::isPositiveAndBelow (lastSelectedValue, getNumSlots()))
    {
        start = lastSelectedValue;
        row = start % rowCount;
        column = start / rowCount;
    }
    else
    {
        start = 0;
    }

    // Leaving a column at one end continues in the next one: with 4 rows, down from slot 3 gives
    // row 0 of column 1, slot 4, and up from there returns to slot 3.
    if (row < 0)
    {
        row = rowCount - 1;
        --column;
    }
    else if (row >= rowCount)
    {
        row = 0;
        ++column;
    }

    column = juce::jlimit (0, layout.getColumnCount() - 1, column);
    const auto index = row + rowCount * column;

    if (index >= getNumSlots())
        return start;

    moveTo (index);
    return index;
}

void ListSelection::cellClicked (ScrollableListCell* cell, bool onIcon, juce::ModifierKeys modifiers)
{
    const auto index = list.getCellIndex (cell);

    if (index < 0)
        return;


    if (! multiSelect)
    {
        // Single selection reports the press through the event below with the cell's value, so no
        // selectionChangedEvent is asked for.
        setCellSelected (index, true, true, false);
        pressChangedSelection = true;
        list.postEvent (onIcon && iconClickEvent ? QelScrollableListCtrl::iconOrSpaceEvent
                                                 : QelScrollableListCtrl::cellPressedEvent,
                        cell->getSlot().getValue());
        return;
    }

    const auto selectedBefore = getNumSelected();

    if (modifiers.isShiftDown())
    {
        // The anchor may date from a longer list, so it is brought back into the slots before the
        // range is built.
        if (anchorIndex >= getNumSlots())
            anchorIndex = 0;

        // Shift alone replaces the selection and Ctrl+Shift adds to it. The anchor does not move:
        // with anchor 2, Shift on slot 5 selects 2 to 5, and Shift on slot 0 afterwards selects 0
        // to 2.
        if (! modifiers.isCtrlDown())
            setCellSelected (-1, false, false, true);

        for (int i = juce::jmin (index, anchorIndex); i <= juce::jmax (index, anchorIndex); ++i)
            setCellSelected (i, true, false, true);

        pressChangedSelection = true;
    }
    else if (modifiers.isCtrlDown())
    {
        // A cell that is already selected is left alone here; cellReleased deselects it, because
        // pressChangedSelection is still false then.
        if (! cell->getSlot().isSelected())
        {
            setCellSelected (index, true, false, true);
            pressChangedSelection = true;
            anchorIndex = index;
        }
    }
    else if (cell->getSlot().isSelected() && selectedBefore <= 1)
    {
        list.postEvent (QelScrollableListCtrl::cellPressedEvent, cell->getSlot().getValue());
    }
    else if (! cell->getSlot().isSelected())
    {
        setCellSelected (index, true, true, true);
        pressChangedSelection = true;
        anchorIndex = index;
    }
}

void ListSelection::cellReleased (ScrollableListCell* cell, bool onIcon, juce::ModifierKeys modifiers)
{
    const auto index = list.getCellIndex (cell);

    if (index >= 0 && multiSelect && ! modifiers.isShiftDown())
    {
        const auto selectedCount = getNumSelected();

        if (modifiers.isCtrlDown())
        {
            // Without the pressChangedSelection test, a Ctrl click would select the cell on the
            // press and deselect it again on the release.
            if (cell->getSlot().isSelected() && ! pressChangedSelection)
                setCellSelected (index, false, false, true);
        }
        else if (onIcon && iconClickEvent)
        {
            list.postEvent (QelScrollableListCtrl::iconOrSpaceEvent);
        }
        else if (selectedCount == 1)
        {
            // Renaming takes a second click: the press that first selects the cell sets
            // pressChangedSelection and so rules it out.
            if (cell->getSlot().isSelected() && ! pressChangedSelection && cell->getSlot().isEditable())
                list.postEvent (QelScrollableListCtrl::renameRequestEvent);
        }
        else if (selectedCount > 1 && cell->getSlot().isSelected())
        {
            setCellSelected (index, true, true, true);
            anchorIndex = index;
        }
    }

    // Cleared on every release, also when the cell is unknown or Shift is held, so that no press
    // affects a later release.
    pressChangedSelection = false;
}

void ListSelection::cellRightPressed (ScrollableListCell* cell)
{
    const auto index = list.getCellIndex (cell);

    // A press on a selected cell keeps the whole selection; on another cell it selects that one
    // alone and leaves the anchor in place.
    if (index >= 0 && ! cell->getSlot().isSelected())
        setCellSelected (index, true, true, true);
}

void ListSelection::cellRightReleased (ScrollableListCell*)
{
    list.postEvent (QelScrollableListCtrl::rightReleaseEvent);
}
