#include "ListSelection.h"

#include "widgets/QelScrollableListCtrl.h"

ListSelection::ListSelection (QelScrollableListCtrl& listToSelectIn,
                              const juce::OwnedArray<ScrollableListCell>& listCells,
                              const ListGridLayout& listLayout)
    : list (listToSelectIn)
    , cells (listCells)
    , layout (listLayout)
{
}

void ListSelection::resetAnchor() noexcept
{
    anchorIndex = 0;
    pressChangedSelection = false;
}

void ListSelection::setCellSelected (int index, bool selected, bool exclusive, bool notify)
{
    if (index == -1)
    {
        for (auto* cell : cells)
            cell->setSelected (selected);
    }
    else
    {
        if (! juce::isPositiveAndBelow (index, cells.size()))
            return;

        for (int i = 0; i < cells.size(); ++i)
        {
            if (i == index)
                cells.getUnchecked (i)->setSelected (selected);
            else if (exclusive)
                cells.getUnchecked (i)->setSelected (false);
        }
    }

    if (notify)
        list.postEvent (QelScrollableListCtrl::selectionChangedEvent);
}

bool ListSelection::selectItemById (int value, bool scroll)
{
    lastSelectedValue = value;
    ScrollableListCell* found = nullptr;

    for (int index = 0; index < cells.size(); ++index)
    {
        auto* cell = cells.getUnchecked (index);
        const auto matches = found == nullptr && cell->isNonEmpty() && cell->getValue() == value;
        cell->setCurrent (matches);
        cell->setSelected (matches);

        if (matches)
        {
            found = cell;
            anchorIndex = index;
        }
    }

    if (found != nullptr && scroll)
        list.scrollToCell (found);

    return found != nullptr;
}

void ListSelection::clearCurrentCell()
{
    for (auto* cell : cells)
        cell->setCurrent (false);
}

void ListSelection::selectAll()
{
    for (auto* cell : cells)
        cell->setSelected (cell->isNonEmpty());

    list.postEvent (QelScrollableListCtrl::selectionChangedEvent);
}

void ListSelection::invertSelection()
{
    for (auto* cell : cells)
        cell->setSelected (cell->isNonEmpty() && ! cell->isSelected());
}

int ListSelection::getNumSelected() const
{
    return (int) std::count_if (cells.begin(), cells.end(), [] (auto* cell) { return cell->isSelected(); });
}

void ListSelection::getSelectedCells (juce::Array<ScrollableListCell*>& selection) const
{
    for (int index = 0; index < cells.size(); ++index)
        if (cells.getUnchecked (index)->isSelected())
            selection.add (list.getCell (index));
}

ScrollableListCell* ListSelection::getFirstSelectedCell() const
{
    for (int index = 0; index < cells.size(); ++index)
        if (cells.getUnchecked (index)->isSelected())
            return list.getCell (index);

    return nullptr;
}

ScrollableListCell* ListSelection::getFirstSelectedNonEmptyCell() const
{
    auto* cell = getFirstSelectedCell();
    return cell != nullptr && cell->isNonEmpty() ? cell : nullptr;
}

int ListSelection::getCurrentCellIndex() const
{
    for (int index = 0; index < cells.size(); ++index)
        if (cells.getUnchecked (index)->isCurrent())
            return index;

    return -1;
}

bool ListSelection::isSelectionContiguous() const
{
    if (cells.isEmpty())
        return false;

    int previous = -1;

    for (int index = 0; index < cells.size(); ++index)
    {
        if (! cells.getUnchecked (index)->isSelected())
            continue;

        if (previous >= 0 && index != previous + 1)
            return false;

        previous = index;
    }

    return true;
}

ScrollableListCell* ListSelection::findFirstSelectedFilledCell() const
{
    for (auto* cell : cells)
        if (cell->isSelected() && cell->isNonEmpty())
            return cell;

    return nullptr;
}

ScrollableListCell* ListSelection::moveHorizontally (bool right)
{
    if (cells.isEmpty() || layout.getRowCount() <= 0 || layout.getColumnCount() <= 0)
        return nullptr;

    auto* start = findFirstSelectedFilledCell();

    int row = 0, column = 0;

    if (start != nullptr)
    {
        start->getGridPosition (row, column);
        column += right ? 1 : -1;
    }
    else
    {
        start = cells[juce::jmax (0, getCurrentCellIndex())];
        start->getGridPosition (row, column);
    }

    column = juce::jlimit (0, layout.getColumnCount() - 1, column);
    const auto index = row + layout.getRowCount() * column;

    if (! juce::isPositiveAndBelow (index, cells.size()))
        return start;

    auto* target = cells.getUnchecked (index);

    if (target->isNonEmpty())
    {
        setCellSelected (index, true, true, true);
        list.scrollToCell (target);
    }

    return target;
}

ScrollableListCell* ListSelection::moveVertically (bool down)
{
    if (cells.isEmpty() || layout.getRowCount() <= 0 || layout.getColumnCount() <= 0)
        return nullptr;

    auto* start = findFirstSelectedFilledCell();

    int row = 0, column = 0;

    if (start != nullptr)
    {
        start->getGridPosition (row, column);
        row += down ? 1 : -1;
    }
    else if (juce::isPositiveAndBelow (lastSelectedValue, cells.size()))
    {
        start = cells.getUnchecked (lastSelectedValue);
        start->getGridPosition (row, column);
    }
    else
    {
        start = cells.getFirst();
    }

    if (row < 0)
    {
        row = layout.getRowCount() - 1;
        --column;
    }
    else if (row >= layout.getRowCount())
    {
        row = 0;
        ++column;
    }

    column = juce::jlimit (0, layout.getColumnCount() - 1, column);
    const auto index = row + layout.getRowCount() * column;

    if (index >= cells.size())
        return start;

    auto* target = cells.getUnchecked (index);

    if (target->isNonEmpty())
    {
        setCellSelected (index, true, true, true);
        list.scrollToCell (target);
    }

    return target;
}

void ListSelection::cellClicked (ScrollableListCell* cell, bool onIcon, juce::ModifierKeys modifiers)
{
    const auto index = list.getCellIndex (cell);

    if (index < 0)
        return;


    if (! multiSelect)
    {
        setCellSelected (index, true, true, false);
        pressChangedSelection = true;
        list.postEvent (onIcon && iconClickEvent ? QelScrollableListCtrl::iconOrSpaceEvent
                                                 : QelScrollableListCtrl::cellPressedEvent,
                        cell->getValue());
        return;
    }

    const auto selectedBefore = getNumSelected();

    if (modifiers.isShiftDown())
    {
        if (anchorIndex >= cells.size())
            anchorIndex = 0;

        if (! modifiers.isCtrlDown())
            setCellSelected (-1, false, false, true);

        for (int i = juce::jmin (index, anchorIndex); i <= juce::jmax (index, anchorIndex); ++i)
            setCellSelected (i, true, false, true);

        pressChangedSelection = true;
    }
    else if (modifiers.isCtrlDown())
    {
        if (! cell->isSelected())
        {
            setCellSelected (index, true, false, true);
            pressChangedSelection = true;
            anchorIndex = index;
        }
    }
    else if (cell->isSelected() && selectedBefore <= 1)
    {
        list.postEvent (QelScrollableListCtrl::cellPressedEvent, cell->getValue());
    }
    else if (! cell->isSelected())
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
            if (cell->isSelected() && ! pressChangedSelection)
                setCellSelected (index, false, false, true);
        }
        else if (onIcon && iconClickEvent)
        {
            list.postEvent (QelScrollableListCtrl::iconOrSpaceEvent);
        }
        else if (selectedCount == 1)
        {
            if (cell->isSelected() && ! pressChangedSelection && cell->isEditable())
                list.postEvent (QelScrollableListCtrl::renameRequestEvent);
        }
        else if (selectedCount > 1 && cell->isSelected())
        {
            setCellSelected (index, true, true, true);
            anchorIndex = index;
        }
    }

    pressChangedSelection = false;
}

void ListSelection::cellRightPressed (ScrollableListCell* cell)
{
    const auto index = list.getCellIndex (cell);

    if (index >= 0 && ! cell->isSelected())
        setCellSelected (index, true, true, true);
}

void ListSelection::cellRightReleased (ScrollableListCell*)
{
    list.postEvent (QelScrollableListCtrl::rightReleaseEvent);
}
