#include "QelScrollableListCtrl.h"

QelScrollableListCtrl::QelScrollableListCtrl (int x, int y, int width, int height)
{
    setBounds (x, y, width, height);
    setUnscaledBounds (x, y, width, height);

    viewport.setViewedComponent (&content, false);
    viewport.setWantsKeyboardFocus (false);
    viewport.setBounds (0, 0, width, height);
    addAndMakeVisible (viewport);

    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);
}


QelScrollableListCtrl::~QelScrollableListCtrl()
{
    refitRequest.cancelPendingUpdate();
    cells.clear();
}

//==============================================================================

void QelScrollableListCtrl::setScrollBarThickness()
{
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
    arrowKeyNotify = on;
    arrowKeyEvent = cellPressedEvent;
}

void QelScrollableListCtrl::clearReservedNames()
{
    for (auto* cell : cells)
        cell->getNameEditor().clearReservedNames();
}

void QelScrollableListCtrl::addReservedName (const juce::String& name)
{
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
        cells.clear();
        spareCells.clear();
        layout.forgetMeasurements();
    }

    model.setItems (items);
    rebuild();
}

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
    const juce::ScopedValueSetter<bool> placing (building, true);
    dragAndDrop.forgetDraggedCell();

    int numberWidth = 0, nameWidth = 0;
    model.measureShownTexts (style.getNumberFontAtHeight(), style.getPlainNameFontAtHeight(), numberWidth, nameWidth);
    layout.fitCells (numberWidth, nameWidth, style.getFontHeight(), model.getNumShown());
    computeGrid (model.getNumShown());

    const auto rowCount = layout.getRowCount(), columnCount = layout.getColumnCount();
    model.setSlotCount (rowCount * columnCount);
    setCellCount (rowCount * columnCount);
    cellDress.assign ((size_t) cells.size(), placedEmpty);

    // Every cell gets its item and place; fonts, colours, icon and columns follow only when a
    // cell is shown or handed out (dressCell()).
    for (int column = 0; column < columnCount; ++column)
    {
        for (int row = 0; row < rowCount; ++row)
        {
            const auto index = row + rowCount * column;
            auto* cell = cells.getUnchecked (index);
            cell->resetForReuse (row, column, *model.getSlotItem (index));
            cell->setBounds (layout.getCellBounds (row, column));
            cell->setScale (scale, false);

            // A cell with an item keeps the item's own editable flag.
            if (model.slotHoldsItem (index))
                cellDress[(size_t) index] = placedWithItem;
            else
                cell->setEditable (style.areCellsEditable());
        }
    }

    building = false;
    updateShownCells();
}

ScrollableListCell* QelScrollableListCtrl::dressCell (int index) const
{
    auto* cell = cells[index];

    if (cell == nullptr || cellDress[(size_t) index] == dressed)
        return cell;

    const auto hasItem = cellDress[(size_t) index] == placedWithItem;
    cellDress[(size_t) index] = dressed;
    style.dress (*cell, hasItem);
    return cell;
}

void QelScrollableListCtrl::setCellCount (int count)
{
    // Cells join the content only once the view shows them (updateShownCells()).
    while (cells.size() > count)
    {
        auto* cell = cells.removeAndReturn (cells.size() - 1);

        if (cell->getParentComponent() == &content)
            content.removeChildComponent (cell);

        spareCells.add (cell);
    }

    while (cells.size() < count)
    {
        auto* cell = spareCells.removeAndReturn (spareCells.size() - 1);

        if (cell == nullptr)
        {
            cell = new ScrollableListCell (0, 0);
            cell->addChangeListener (this);
            cell->setVisible (true);
        }

        cells.add (cell);
    }
}

bool QelScrollableListCtrl::mustStayInContent (ScrollableListCell& cell) const
{
    return dragAndDrop.isDraggedCell (cell) || cell.hasKeyboardFocus (true) || cell.isEditing();
}

void QelScrollableListCtrl::updateShownCells()
{
    if (building)
        return;

    const auto view = viewport.getViewArea();

    // A cell that stays may have been placed again by a build since it was dressed.
    for (int i = content.getNumChildComponents(); --i >= 0;)
    {
        auto* cell = dynamic_cast<ScrollableListCell*> (content.getChildComponent (i));

        if (cell == nullptr)
            continue;

        if (cell->getBounds().intersects (view) || mustStayInContent (*cell))
            dressCell (getCellIndex (cell));
        else
            content.removeChildComponent (i);
    }

    const auto rowCount = layout.getRowCount(), columnCount = layout.getColumnCount();
    const auto cellWidth = layout.getCellWidth(), cellHeight = layout.getCellHeight();

    if (cells.isEmpty() || rowCount <= 0 || cellWidth <= 0 || cellHeight <= 0)
        return;

    // Cell (row, column) covers x from column * cellWidth and y from row * cellHeight + 1.
    const auto firstColumn = juce::jlimit (0, columnCount - 1, view.getX() / cellWidth);
    const auto lastColumn = juce::jlimit (0, columnCount - 1, (view.getRight() - 1) / cellWidth);
    const auto firstRow = juce::jlimit (0, rowCount - 1, (view.getY() - 1) / cellHeight);
    const auto lastRow = juce::jlimit (0, rowCount - 1, (view.getBottom() - 1) / cellHeight);

    for (int column = firstColumn; column <= lastColumn; ++column)
    {
        for (int row = firstRow; row <= lastRow; ++row)
        {
            const auto index = row + rowCount * column;
            auto* cell = cells[index];

            if (cell != nullptr && cell->getParentComponent() != &content && cell->getBounds().intersects (view))
                content.addAndMakeVisible (dressCell (index));
        }
    }
}

void QelScrollableListCtrl::relayoutCells()
{
    computeGrid (cells.size());
    const auto rowCount = layout.getRowCount();

    for (int index = 0; index < cells.size(); ++index)
    {
        const auto row = rowCount > 0 ? index % rowCount : 0;
        const auto column = rowCount > 0 ? index / rowCount : 0;
        auto* cell = cells.getUnchecked (index);
        cell->setGridPosition (row, column);
        cell->setTopLeftPosition (layout.getCellBounds (row, column).getPosition());
    }

    updateShownCells();
}

//==============================================================================
int QelScrollableListCtrl::getCellIndex (const ScrollableListCell* cell) const
{
    if (cell == nullptr)
        return -1;

    int row = 0, column = 0, index = -1;
    cell->getGridPosition (row, column);
    return layout.getIndexAt (row, column, index) ? index : -1;
}

int QelScrollableListCtrl::getNumNonEmptyCells() const
{
    return (int) std::count_if (cells.begin(), cells.end(), [] (auto* cell) { return cell->isNonEmpty(); });
}

ScrollableListCell* QelScrollableListCtrl::getCell (int index) const
{
    return dressCell (index);
}

int QelScrollableListCtrl::getVisibleRowCount() const
{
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
    if (cell == nullptr)
        return;

    const auto contentPosition = content.getPosition();
    const auto area = cell->getBounds() + contentPosition;
    const auto visibleWidth = viewport.getMaximumVisibleWidth();
    const auto visibleHeight = viewport.getMaximumVisibleHeight();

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

    auto* selected = selection.getFirstSelectedCell();
    const auto hadSelection = selected != nullptr;
    const auto selectedValue = hadSelection ? selected->getValue() : 0;

    showItems (model.getShownIndices());

    // The owners' item values are cell indices; any other value finds no cell to select.
    if (hadSelection && juce::isPositiveAndBelow (selectedValue, cells.size()))
    {
        selection.setCellSelected (selectedValue, true, true, false);
        scrollToCell (selection.getFirstSelectedCell());
    }
}

//==============================================================================

void QelScrollableListCtrl::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* cell = dynamic_cast<ScrollableListCell*> (source);

    if (cell == nullptr || ! cells.contains (cell))
        return;

    for (const auto& event : cell->takePostedEvents())
    {
        // Handling an event can rebuild the cells.
        if (! cells.contains (cell))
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
        case ScrollableListCell::textsTooWideEvent: refitRequest.triggerAsyncUpdate(); break;
        default: break;
    }
}

bool QelScrollableListCtrl::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    auto* before = selection.getFirstSelectedCell();
    const auto code = key.getKeyCode();
    const auto ctrl = key.getModifiers().isCtrlDown();
    ScrollableListCell* moved = nullptr;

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

        postCellEvent (selection.getFirstSelectedCell(), returnKeyEvent);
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

    if (arrowKeyNotify && moved != before)
        postCellEvent (moved, arrowKeyEvent);

    return true;
}

//==============================================================================
bool QelScrollableListCtrl::isInterestedInFileDrag (const juce::StringArray& files)
{
    return dragAndDrop.isDragAndDropEnabled() && isEnabled() && ! files.isEmpty();
}

void QelScrollableListCtrl::filesDropped (const juce::StringArray& files, int, int)
{
    if (isInterestedInFileDrag (files))
        dragAndDrop.filesDroppedOnList (files);
}

//==============================================================================
void QelScrollableListCtrl::paint (juce::Graphics& g)
{
    style.paintList (g, ! cells.isEmpty());
}
