/*
 * Shows a list of items as a grid of cells filled column by column, and keeps components for the
 * slots in view instead of for the whole list. The model holds the items and slots, the layout
 * works out the geometry, and buildCells joins the two before updateShownCells binds cells to
 * slots. The array of cells owns the components; cellOfSlot and spareCells merely point into it,
 * so a cell that scrolls away is reused elsewhere. Cells report through change messages, which are
 * passed to the selection, to drag and drop, or on to the list's own listeners as an event code.
 */
#include "QelScrollableListCtrl.h"

QelScrollableListCtrl::QelScrollableListCtrl (int x, int y, int width, int height)
{
    setBounds (x, y, width, height);
    setUnscaledBounds (x, y, width, height);

    // The content is a member, so the viewport is told not to delete it.
    viewport.setViewedComponent (&content, false);
    viewport.setWantsKeyboardFocus (false);
    viewport.setBounds (0, 0, width, height);
    addAndMakeVisible (viewport);

    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);

    // The model speaks in slot indices; a slot without a cell is skipped by refreshCell and gets
    // its colours when bindCell next binds it.
    model.onSlotChanged = [this] (int index) { refreshCell (index); };
}


QelScrollableListCtrl::~QelScrollableListCtrl()
{
    // Cancelled first, so that no refit can run once the cells are gone.
    refitRequest.cancelPendingUpdate();
    cells.clear();
}

//==============================================================================

void QelScrollableListCtrl::setScrollBarThickness()
{
    // computeGrid subtracts this thickness from the viewport's height, so a new value reaches the
    // rows at the next build or relayout.
    viewport.setScrollBarThickness (18);
}

void QelScrollableListCtrl::resized()
{
    viewport.setBounds (getLocalBounds());
}

void QelScrollableListCtrl::moved()
{
    viewport.setBounds (getLocalBounds());
}

void QelScrollableListCtrl::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);

    // Spare cells are scaled as well; bindCell hands the current scale to a cell again when it
    // takes a slot.
    for (auto* cell : cells)
        applyScaleToChild (*cell, apply);

    updateShownCells();
}

void QelScrollableListCtrl::enablementChanged()
{
    const auto enabled = isEnabled();

    for (auto* cell : cells)
        cell->setEnabled (enabled);
}

//==============================================================================

void QelScrollableListCtrl::setArrowKeyNotify (bool on) noexcept
{
    // Each call also puts the event code for arrow moves back to that of a cell press, whether the
    // notification is switched on or off.
    arrowKeyNotify = on;
    arrowKeyEvent = cellPressedEvent;
}

void QelScrollableListCtrl::clearReservedNames()
{
    reservedNames.clear();

    for (auto* cell : cells)
        cell->getNameEditor().clearReservedNames();
}

void QelScrollableListCtrl::addReservedName (const juce::String& name)
{
    // Kept here as well as in the cells' editors, because bindCell must pass the names to cells
    // that are created later.
    reservedNames.add (name);

    for (auto* cell : cells)
        cell->getNameEditor().addReservedName (name);
}

//==============================================================================

void QelScrollableListCtrl::resetCells (const juce::Array<PickerItem*>& items)
{
    // An empty list lets go of its cells; otherwise they are kept for the next build, which
    // reuses them, since building and deleting thousands of components on every keystroke of
    // a search was most of its cost.
    if (items.isEmpty())
    {
        // cellOfSlot and spareCells hold plain pointers, so they are emptied before the owning
        // array deletes the cells.
        cellOfSlot.clear();
        spareCells.clear();
        cells.clear();
        layout.forgetMeasurements();
    }

    model.setItems (items);
    rebuild();
}

// Takes new items but shows none of them: the caller picks the shown ones with showItems
// afterwards. Scroll position and keyboard focus are left alone, unlike in rebuild.
void QelScrollableListCtrl::setItems (const juce::Array<PickerItem*>& items)
{
    model.setItems (items);
    model.showItems ({});
    buildCells();
}

void QelScrollableListCtrl::showItems (std::vector<int> indices)
{
    model.showItems (std::move (indices));
    rebuild();
}

// Builds the grid anew and starts again at its top left. The selection's anchor is dropped because
// a slot may now stand for another item.
void QelScrollableListCtrl::rebuild()
{
    buildCells();
    viewport.setViewPosition (0, 0);
    selection.resetAnchor();

    // A list that does not want the focus leaves it where it is: asked to grab it anyway, the
    // framework would hand it to a cell or a parent.
    if (isShowing() && getWantsKeyboardFocus())
        grabKeyboardFocus();

    repaint();
}

void QelScrollableListCtrl::computeGrid (int count)
{
    // Room for the horizontal scroll bar is always set aside: a viewport 200 high with a bar of 18
    // leaves 182 for the rows. A viewport lower than its bar gives 0, not a negative height.
    layout.arrange (count, juce::jmax (0, viewport.getHeight() - viewport.getScrollBarThickness()));
    content.setBounds (layout.getGridBounds());

    for (auto* bar : { &viewport.getHorizontalScrollBar(), &viewport.getVerticalScrollBar() })
    {
        bar->setWantsKeyboardFocus (false);
        bar->setMouseClickGrabsKeyboardFocus (false);
    }
}

void QelScrollableListCtrl::buildCells()
{
    // While this is set updateShownCells returns at once, so a call made during the build cannot
    // bind cells to a half-arranged grid.
    const juce::ScopedValueSetter<bool> placing (building, true);
    dragAndDrop.forgetDraggedCell();

    int numberWidth = 0, nameWidth = 0;
    model.measureShownTexts (style.getNumberFontAtHeight(), style.getPlainNameFontAtHeight(), numberWidth, nameWidth);
    layout.fitCells (numberWidth, nameWidth, style.getFontHeight(), model.getNumShown());
    computeGrid (model.getNumShown());
    // The grid is filled up to whole columns: 10 shown items in 4 rows and 3 columns give 12
    // slots, the last two without an item.
    model.setSlotCount (layout.getRowCount() * layout.getColumnCount());

    // The model's items may have moved: every cell gets its slot again, the one of the same
    // index, so that a cell with the keyboard focus keeps it.
    const auto previous = std::exchange (cellOfSlot, std::vector<ScrollableListCell*> ((size_t) model.getNumSlots()));

    for (int index = 0; index < (int) previous.size(); ++index)
    {
        if (auto* cell = previous[(size_t) index])
        {
            // bindCell takes the last spare, which is this very cell, and so the cell stays with
            // its slot index.
            spareCells.add (cell);

            if (index < model.getNumSlots())
                bindCell (index);
            else
                releaseCell (*cell);
        }
    }

    // Cleared by hand before the scope ends, since updateShownCells would otherwise do nothing.
    building = false;
    updateShownCells();
}

// Returns nullptr for an index out of range as well as for a slot that has no cell at the moment,
// so callers may pass -1.
ScrollableListCell* QelScrollableListCtrl::findCell (int index) const
{
    return juce::isPositiveAndBelow (index, (int) cellOfSlot.size()) ? cellOfSlot[(size_t) index] : nullptr;
}

// Gives the slot a spare cell, or a new one, and sets it up completely. The index must lie within
// cellOfSlot, which is written unchecked. The cell is not added to the content here;
// updateShownCells does that.
ScrollableListCell* QelScrollableListCtrl::bindCell (int index)
{
    // With no spares the index is -1, for which the array returns nullptr.
    auto* cell = spareCells.removeAndReturn (spareCells.size() - 1);

    if (cell == nullptr)
    {
        cell = cells.add (new ScrollableListCell());
        cell->addChangeListener (this);
        cell->setVisible (true);
    }

    // Slots run down each column first: with 4 rows, index 9 is row 1 of column 2. The test for 0
    // rows avoids a division by zero.
    const auto rowCount = layout.getRowCount();
    const auto row = rowCount > 0 ? index % rowCount : 0;
    const auto column = rowCount > 0 ? index / rowCount : 0;
    cell->resetForReuse (model, index);
    cell->setBounds (layout.getCellBounds (row, column));
    cell->setScale (scale, false);
    cell->setEnabled (isEnabled());

    // A cell with an item keeps the item's own editable flag.
    const auto holdsItem = model.slotHoldsItem (index);

    if (! holdsItem)
        cell->getSlot().setEditable (style.areCellsEditable());

    style.dress (*cell, holdsItem);

    for (const auto& name : reservedNames)
        cell->getNameEditor().addReservedName (name);

    // Entered before the refresh, because refreshCell finds the cell through this table.
    cellOfSlot[(size_t) index] = cell;
    refreshCell (index);
    return cell;
}

// Takes the cell out of the content and makes it a spare without deleting it. Its slot object
// keeps the old index, which is why getCellIndex checks the index against cellOfSlot.
void QelScrollableListCtrl::releaseCell (ScrollableListCell& cell)
{
    if (cell.getParentComponent() == &content)
        content.removeChildComponent (&cell);

    const auto index = cell.getSlot().getIndex();

    // During a build the table is already a new one, and the entry may be empty or belong to
    // another cell.
    if (findCell (index) == &cell)
        cellOfSlot[(size_t) index] = nullptr;

    // buildCells has already put the cell among the spares; a second entry would let one component
    // be bound to two slots.
    spareCells.addIfNotAlreadyThere (&cell);
}

void QelScrollableListCtrl::refreshCell (int index)
{
    auto* cell = findCell (index);

    if (cell == nullptr)
        return;

    // A fully transparent colour means that the slot sets none, and the painter keeps the one it
    // has.
    const auto colours = model.getSlotColours (index);
    auto& painter = cell->getPainter();

    if (! colours.number.isTransparent())
        painter.setNumberColour (colours.number);

    if (! colours.name.isTransparent())
        painter.setTextColour (colours.name);

    if (! colours.nameSelected.isTransparent())
        painter.setNameSelectedColour (colours.nameSelected);

    if (! colours.nameHover.isTransparent())
        painter.setNameHoverColour (colours.nameHover);

    cell->repaint();
}

// Taking a component out of its parent costs it the keyboard focus and would break off a drag or
// an edit. The focus test includes the cell's children, such as an editor inside it.
bool QelScrollableListCtrl::mustStayInContent (ScrollableListCell& cell) const
{
    return dragAndDrop.isDraggedCell (cell) || cell.hasKeyboardFocus (true) || cell.isEditing();
}

// Matches the cells to the visible area. Cells out of view are released first, so that the second
// pass can reuse them for the slots that have come into view.
void QelScrollableListCtrl::updateShownCells()
{
    if (building)
        return;

    const auto view = viewport.getViewArea();

    // releaseCell sets entries of this table to nullptr but never changes its size, so the loop
    // may go on.
    for (auto* cell : cellOfSlot)
        if (cell != nullptr && ! cell->getBounds().intersects (view) && ! mustStayInContent (*cell))
            releaseCell (*cell);

    const auto rowCount = layout.getRowCount(), columnCount = layout.getColumnCount();
    const auto cellWidth = layout.getCellWidth(), cellHeight = layout.getCellHeight();

    // Guards the divisions below, and the limits, which need at least one row and column.
    if (model.getNumSlots() == 0 || rowCount <= 0 || cellWidth <= 0 || cellHeight <= 0)
        return;

    // Cell (row, column) covers x from column * cellWidth and y from row * cellHeight + 1.
    const auto firstColumn = juce::jlimit (0, columnCount - 1, view.getX() / cellWidth);
    // The right edge is exclusive: with cells 100 wide and a view from 150 to 400, the columns are
    // 1 to 3, where 400 / 100 would add column 4.
    const auto lastColumn = juce::jlimit (0, columnCount - 1, (view.getRight() - 1) / cellWidth);
    const auto firstRow = juce::jlimit (0, rowCount - 1, (view.getY() - 1) / cellHeight);
    // This can be one row too many: with cells 20 high and a bottom edge of 41 it gives 2, though
    // row 2 starts at y 41. The intersection test in the loop drops such a row.
    const auto lastRow = juce::jlimit (0, rowCount - 1, (view.getBottom() - 1) / cellHeight);

    for (int column = firstColumn; column <= lastColumn; ++column)
    {
        for (int row = firstRow; row <= lastRow; ++row)
        {
            const auto index = row + rowCount * column;

            // After relayoutCells the grid can have more places than slots: 12 slots in 5 rows and
            // 3 columns leave indices 12 to 14 without one.
            if (index >= model.getNumSlots() || ! layout.getCellBounds (row, column).intersects (view))
                continue;

            auto* cell = findCell (index);

            if (cell == nullptr)
                cell = bindCell (index);

            // Also catches a cell that getCell bound while its slot was out of view.
            if (cell->getParentComponent() != &content)
                content.addAndMakeVisible (cell);
        }
    }
}

// Arranges the existing slots in a new grid without binding cells again: each keeps its index and
// content and is merely moved. Going from 4 rows to 5, slot 9 moves from row 1 of column 2 to row
// 4 of column 1.
void QelScrollableListCtrl::relayoutCells()
{
    computeGrid (model.getNumSlots());
    const auto rowCount = layout.getRowCount();

    for (int index = 0; index < (int) cellOfSlot.size(); ++index)
    {
        if (auto* cell = cellOfSlot[(size_t) index])
        {
            const auto row = rowCount > 0 ? index % rowCount : 0;
            const auto column = rowCount > 0 ? index / rowCount : 0;
            cell->setTopLeftPosition (layout.getCellBounds (row, column).getPosition());
        }
    }

    updateShownCells();
}

//==============================================================================
int QelScrollableListCtrl::getCellIndex (const ScrollableListCell* cell) const
{
    if (cell == nullptr)
        return -1;

    // A released cell still carries its last index, so the index counts only if the table names
    // this cell for it; otherwise the result is -1.
    const auto index = cell->getSlot().getIndex();
    return findCell (index) == cell ? index : -1;
}

// Counts in the model, so slots without a cell are included.
int QelScrollableListCtrl::getNumNonEmptyCells() const
{
    auto count = 0;

    for (int index = 0; index < model.getNumSlots(); ++index)
        if (model.isSlotNonEmpty (index))
            ++count;

    return count;
}

// Binds a cell on demand when the slot has none. Out of view, such a cell goes back to the spares
// at the next updateShownCells unless it must stay, so the pointer should not be kept.
ScrollableListCell* QelScrollableListCtrl::getCell (int index)
{
    if (! juce::isPositiveAndBelow (index, model.getNumSlots()))
        return nullptr;

    if (auto* cell = findCell (index))
        return cell;

    return bindCell (index);
}

int QelScrollableListCtrl::getVisibleRowCount() const
{
    // Whole rows only, in unscaled units: a height of 200 with cells of 18 gives 11.
    const auto requestedHeight = layout.getRequestedCellHeight();
    return requestedHeight > 0 ? getUnscaledBounds().getHeight() / requestedHeight : 0;
}

int QelScrollableListCtrl::getLastEvent() const
{
    const juce::ScopedLock lock (eventLock);
    return lastEvent;
}

std::optional<int> QelScrollableListCtrl::getPressedValue() const
{
    const juce::ScopedLock lock (eventLock);
    return pressedValue;
}

// Stores the code and the pressed value together under the lock, then notifies with the lock
// released, so no listener runs while it is held. A name edit is delivered before this returns;
// other events arrive later, and several in quick succession may reach listeners as one message
// with the latest code.
void QelScrollableListCtrl::postEvent (int code, std::optional<int> pressed)
{
    {
        const juce::ScopedLock lock (eventLock);
        lastEvent = code;
        pressedValue = pressed;
    }

    if (code == nameEditedEvent)
        sendSynchronousChangeMessage();
    else
        sendChangeMessage();
}

void QelScrollableListCtrl::postCellEvent (ScrollableListCell* cell, int code)
{
    if (cell != nullptr)
        postEvent (code);
}

void QelScrollableListCtrl::scrollToCell (ScrollableListCell* cell)
{
    scrollToSlot (getCellIndex (cell));
}

void QelScrollableListCtrl::scrollToSlot (int index)
{
    const auto rowCount = layout.getRowCount();

    if (! juce::isPositiveAndBelow (index, model.getNumSlots()) || rowCount <= 0)
        return;

    // The content's position is the negated scroll offset, so adding it turns the cell's bounds
    // into viewport coordinates.
    const auto contentPosition = content.getPosition();
    const auto area = layout.getCellBounds (index % rowCount, index / rowCount) + contentPosition;
    const auto visibleWidth = viewport.getMaximumVisibleWidth();
    const auto visibleHeight = viewport.getMaximumVisibleHeight();

    // Finds the smallest move that brings a span into view. With 400 visible, a span from 350 to
    // 450 moves by -50. One from 30 to 500 does not fit and moves by -30, which puts its start at
    // the edge.
    const auto shift = [] (int start, int end, int visible)
    {
        if (start < 0)
            return -start;

        if (end > visible)
            return -juce::jmin (end - visible, start);

        return 0;
    };

    const auto moved = contentPosition + juce::Point<int> (shift (area.getX(), area.getRight(), visibleWidth),
                                                           shift (area.getY(), area.getBottom(), visibleHeight));

    if (moved != contentPosition)
        viewport.setViewPosition (-moved);
}

//==============================================================================
void QelScrollableListCtrl::refitCells()
{
    if (! autoRefit)
        return;

    // Read before the rebuild, while the index still refers to the old slots. The first selected
    // cell is the one brought back.
    const auto selected = selection.getFirstSelectedIndex();
    const auto hadSelection = selected >= 0;
    const auto selectedValue = hadSelection ? model.getSlotItem (selected)->value : 0;

    showItems (model.getShownIndices());

    // The owners' item values are cell indices; any other value finds no cell to select.
    if (hadSelection && juce::isPositiveAndBelow (selectedValue, model.getNumSlots()))
    {
        selection.setCellSelected (selectedValue, true, true, false);
        scrollToSlot (selectedValue);
    }
}

//==============================================================================

void QelScrollableListCtrl::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* cell = dynamic_cast<ScrollableListCell*> (source);

    if (cell == nullptr || ! cells.contains (cell))
        return;

    // The events belong to the slot the cell held when they were posted; once the cell is released
    // or bound elsewhere, the rest are dropped.
    const auto index = cell->getSlot().getIndex();

    for (const auto& event : cell->takePostedEvents())
    {
        // Handling an event can rebuild the cells or scroll this one away.
        if (getCellIndex (cell) != index)
            return;

        handleCellEvent (cell, event);
    }
}

void QelScrollableListCtrl::handleCellEvent (ScrollableListCell* cell, const ScrollableListCell::PostedEvent& event)
{
    switch (event.code)
    {
        case ScrollableListCell::pressEvent:        selection.cellClicked (cell, event.value, event.modifiers); break;
        case ScrollableListCell::releaseEvent:      selection.cellReleased (cell, event.value, event.modifiers); break;
        case ScrollableListCell::multiPressEvent:   postCellEvent (cell, activateEvent); break;
        case ScrollableListCell::filesDroppedEvent: dragAndDrop.filesDroppedOnCell (cell); break;
        case ScrollableListCell::nameEditedEvent:   postEvent (nameEditedEvent); break;
        case ScrollableListCell::rightPressEvent:   selection.cellRightPressed (cell); break;
        case ScrollableListCell::rightReleaseEvent: selection.cellRightReleased (cell); break;
        // Asynchronous, so several cells reporting at once lead to a single refit, and none
        // happens while a cell's events are still being handled.
        case ScrollableListCell::textsTooWideEvent: refitRequest.triggerAsyncUpdate(); break;
        default: break;
    }
}

// Returns true for a key that is used up here and false for one the parents may handle, such as
// Ctrl with left or right. Arrow keys count as used even when the selection cannot move.
bool QelScrollableListCtrl::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    const auto before = selection.getFirstSelectedIndex();
    const auto code = key.getKeyCode();
    const auto ctrl = key.getModifiers().isCtrlDown();
    auto moved = -1;

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        moved = selection.moveVertically (code == juce::KeyPress::downKey);
    }
    else if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        if (ctrl)
            return false;

        moved = selection.moveHorizontally (code == juce::KeyPress::rightKey);
    }
    else if (code == 'A' || code == 'a')
    {
        if (! ctrl || ! selection.isMultiSelect())
            return false;

        selection.selectAll();
        return true;
    }
    else if (code == juce::KeyPress::returnKey)
    {
        if (returnKeyEvent == 0 || selection.getNumSelected() != 1)
            return false;

        postEvent (returnKeyEvent);
        return true;
    }
    else if (code == juce::KeyPress::spaceKey)
    {
        if (! spaceKeyEvent || selection.getNumSelected() == 0)
            return false;

        postEvent (iconOrSpaceEvent);
        return true;
    }
    else
    {
        return false;
    }

    // At the edge of the list the index stays the same, and nothing is posted.
    if (arrowKeyNotify && moved >= 0 && moved != before)
        postEvent (arrowKeyEvent);

    return true;
}

//==============================================================================
bool QelScrollableListCtrl::isInterestedInFileDrag (const juce::StringArray& files)
{
    return dragAndDrop.isDragAndDropEnabled() && isEnabled() && ! files.isEmpty();
}

void QelScrollableListCtrl::filesDropped (const juce::StringArray& files, int, int)
{
    // Asked again at the drop, since the list may have been disabled during the drag.
    if (isInterestedInFileDrag (files))
        dragAndDrop.filesDroppedOnList (files);
}

//==============================================================================
void QelScrollableListCtrl::paint (juce::Graphics& g)
{
    // The cells are child components and paint themselves; the style is told whether there are
    // slots at all, empty ones included.
    style.paintList (g, model.getNumSlots() > 0);
}
