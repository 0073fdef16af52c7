#pragma once

#include "widgets/ListGridLayout.h"
#include "widgets/ListItemModel.h"
#include "widgets/ScrollableListCell.h"

class QelScrollableListCtrl;

/**
    Which cells of a QelScrollableListCtrl are selected and which one is current, and how
    presses, releases and arrow keys change that: single selection, or multiple selection with
    Shift ranges from an anchor and Ctrl toggling.

    The flags live in the list's model, by slot, so that a selection reaches slots that no cell
    shows; this keeps the anchor and what the last press did, and posts the list's events.
    Functions that give cells hand out the list's cell for the slot.
*/
class ListSelection
{
public:
    ListSelection (QelScrollableListCtrl& list, ListItemModel& model, const ListGridLayout& layout);

    void setMultiSelect (bool shouldAllow) noexcept { multiSelect = shouldAllow; }
    bool isMultiSelect() const noexcept { return multiSelect; }

    /** A press on a cell's icon posts iconOrSpaceEvent instead of a press when on. */
    void setIconClickEvent (bool shouldPost) noexcept { iconClickEvent = shouldPost; }

    /** Index -1: every cell's flag; otherwise the cell's, with every other cell deselected when
        exclusive. With notify posts selectionChangedEvent. */
    void setCellSelected (int index, bool selected, bool exclusive, bool notify);

    /** Makes the first non-empty cell of the item value current and the only selected cell
        (and the anchor); every other cell loses both flags. False when none matched. No event. */
    bool selectItemById (int value, bool scroll);

    void clearCurrentCell();

    /** Selects every non-empty cell and deselects the empty ones; selectionChangedEvent. */
    void selectAll();

    /** Toggles every non-empty cell and deselects the empty ones; no event. */
    void invertSelection();

    int getNumSelected() const;

    /** Appends every selected cell, in index order. */
    void getSelectedCells (juce::Array<ScrollableListCell*>& selection) const;
    ScrollableListCell* getFirstSelectedCell() const;

    /** Appends the index of every selected cell, in order. */
    void getSelectedIndices (juce::Array<int>& indices) const;

    /** The index of the first selected cell, -1 when none. */
    int getFirstSelectedIndex() const;

    /** The first selected cell when it has a text, else none. */
    ScrollableListCell* getFirstSelectedNonEmptyCell() const;

    /** The index of the first current cell, -1 when none. */
    int getCurrentCellIndex() const;

    /** False without cells; otherwise whether the selected indices follow each other. */
    bool isSelectionContiguous() const;

    /** The anchor of Shift ranges goes back to the first cell, as after a build. */
    void resetAnchor() noexcept;

    /** Moves the selection one column left or right in the same row; returns the index moved
        to (-1 without cells). */
    int moveHorizontally (bool right);

    /** Moves the selection one row up or down, running on into the neighbouring column;
        returns the index moved to (-1 without cells). */
    int moveVertically (bool down);

    /** A left or middle press on the cell (on its icon or not) with the modifier keys. */
    void cellClicked (ScrollableListCell* cell, bool onIcon, juce::ModifierKeys modifiers);

    /** The release after a press on the cell that started no drag. */
    void cellReleased (ScrollableListCell* cell, bool onIcon, juce::ModifierKeys modifiers);

    /** A right press selects the cell alone unless it is selected already. */
    void cellRightPressed (ScrollableListCell* cell);

    /** A right release posts rightReleaseEvent. */
    void cellRightReleased (ScrollableListCell* cell);

private:
    /** The index of the first selected cell that holds an item, or -1. */
    int findFirstSelectedFilledIndex() const;

    bool isSelected (int index) const noexcept { return model.getSlotFlag (index, ListItemModel::selectedFlag); }
    int getNumSlots() const noexcept { return model.getNumSlots(); }

    /** Selects the index alone when it holds a text, and scrolls to it. */
    void moveTo (int index);

    QelScrollableListCtrl& list;
    ListItemModel& model;
    const ListGridLayout& layout;
    bool multiSelect = false;
    bool iconClickEvent = false;
    int anchorIndex = 0;
    bool pressChangedSelection = false;
    int lastSelectedValue = 0;
};
