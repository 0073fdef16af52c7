// The whole-block editing of the grid panel: row and column drags with their preview, deleting
// and resetting the selected block, and the keyboard with its navigation mode.

#include "editor/GridUnitContent.h"

#include "commands/CommandContent.h"
#include "commands/Ded3CommandTarget.h"
#include "device/Ded3DeviceManager.h"
#include "effects/ShuntIds.h"

#include <map>

namespace
{
int routingIndex (int row, int column)
{
    return row + column * GridUnitContent::numRows;
}

/** Moves whole entries of a routing copy, leaving an empty cell where each came from. */
void moveEntry (juce::Array<GridRoutingEntry>& routing, int fromRow, int fromColumn, int toRow, int toColumn)
{
    auto& from = routing.getReference (routingIndex (fromRow, fromColumn));
    routing.getReference (routingIndex (toRow, toColumn)) = from;
    from.blockId = 0;
}

/** The code of a row (vertical) or column move from slot a to slot b. */
int lineMoveCode (bool rows, int a, int b)
{
    if (rows)
        return b > a ? GridUnitContent::moveRowDown : GridUnitContent::moveRowUp;

    return b > a ? GridUnitContent::moveColumnRight : GridUnitContent::moveColumnLeft;
}
} // namespace

//==============================================================================
void GridUnitContent::sliderDragStarted (GridSliderButton& button)
{
    dragButtonBounds = button.getBounds();
    savedSelectedId = getSelectedBlockId();

    deselectJacks();
    clearHighlights();
    previewMove (0, moveColumnLeft, 0);

    const auto line = button.getHomeIndex();

    if (button.isVertical())
    {
        setDownHighlight (line, -1, true, true);
        createDragImage (line, -1);
    }
    else
    {
        setDownHighlight (-1, line, true, true);
        createDragImage (-1, line);
    }

    setBlocksDimmed (true);
}

void GridUnitContent::sliderDragMoved (GridSliderButton& button)
{
    const auto a = button.getHomeIndex(), b = button.getCurrentIndex();

    if (a == b)
    {
        previewMove (0, moveColumnLeft, 0);
        setOverHighlight (-1, -1, false, true);
    }
    else
    {
        previewMove (a, lineMoveCode (button.isVertical(), a, b), std::abs (a - b));

        if (button.isVertical())
            setOverHighlight (b, -1, true, true);
        else
            setOverHighlight (-1, b, true, true);
    }

    const auto bounds = button.getBounds();
    moveDragImage (bounds.getX() - dragButtonBounds.getX(), bounds.getY() - dragButtonBounds.getY());
    dragButtonBounds = bounds;
}

void GridUnitContent::sliderDragEnded (GridSliderButton& button)
{
    setOverHighlight (-1, -1, false, true);
    deselectBlocks();

    for (auto& block : blocks)
        block->setDownHighlight (false);

    setBlocksDimmed (false);

    if (savedSelectedId != 0)
    {
        setReselectId (savedSelectedId);
        savedSelectedId = 0;
    }

    const auto a = button.getHomeIndex(), b = button.getCurrentIndex();

    if (a == b)
    {
        rebuildGrid();
    }
    else
    {
        const auto rows = button.isVertical();
        const auto limit = rows ? numRows : numColumns;
        const auto cell = juce::isPositiveAndBelow (a, limit) ? (rows ? a : a * numRows) : 255;
        const auto distance = std::abs (a - b);
        juce::ApplicationCommandTarget::InvocationInfo info (
            Ded3CommandTarget::packMoveBlock (cell, lineMoveCode (rows, a, b), distance));
        info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;

        // Without a move to wait for, the grid shows the applied routing again at once.
        if (commandTarget == nullptr || ! commandTarget->perform (info))
            rebuildGrid();
    }

    removeDragImage();
}

void GridUnitContent::previewMove (int first, int code, int distance)
{
    juce::Array<GridRoutingEntry> routing;

    if (devices != nullptr)
        devices->getRecords().getGridRouting (routing);

    for (auto& entry : routing)
        entry.inputMask = 0;

    if (routing.size() == numCells)
    {
        switch (code)
        {
            case moveRowDown:
                if (first + 1 <= numRows - 1 && first + distance <= numRows - 1)
                    for (int row = first + 1; row <= first + distance; ++row)
                        for (int column = 0; column < numColumns; ++column)
                            moveEntry (routing, row, column, row - 1, column);
                break;

            case moveRowUp:
                if (first - 1 >= 0 && first - distance >= 0)
                    for (int row = first - 1; row >= first - distance; --row)
                        for (int column = 0; column < numColumns; ++column)
                            moveEntry (routing, row, column, row + 1, column);
                break;

            case moveColumnRight:
                if (first + 1 <= numColumns - 1 && first + distance <= numColumns - 1)
                    for (int column = first + 1; column <= first + distance; ++column)
                        for (int row = 0; row < numRows; ++row)
                            moveEntry (routing, row, column, row, column - 1);
                break;

            case moveColumnLeft:
                if (first - 1 >= 0 && first - distance >= 0)
                    for (int column = first - 1; column >= first - distance; --column)
                        for (int row = 0; row < numRows; ++row)
                            moveEntry (routing, row, column, row, column + 1);
                break;

            default:
                break;
        }
    }

    showRoutingPreview (routing);
    previewShown = true;
}

void GridUnitContent::showRoutingPreview (const juce::Array<GridRoutingEntry>& routing)
{
    removeAllCables();

    // A block shown away from its cell keeps the look of its own record: bypass, channel and
    // global block badge. The cells keep the records they applied, so the per-tick refresh
    // leaves the preview alone.
    std::map<juce::uint16, GridBlockRecord> records;

    if (devices != nullptr)
    {
        for (int cell = 0; cell < numCells; ++cell)
        {
            GridBlockRecord record;

            if (devices->getRecords().getGridCell (cell, record) && record.getBlockId() != 0)
                records.emplace (record.getBlockId(), record);
        }
    }

    for (int cell = 0; cell < numCells; ++cell)
    {
        const auto row = cell % numRows, column = cell / numRows;
        const auto entry = cell < routing.size() ? routing.getReference (cell) : GridRoutingEntry {};
        auto& block = *blocks[(size_t) widgetIndex (row, column)];
        block.setBlockId (entry.blockId);

        const auto found = records.find (entry.blockId);
        const auto record = found != records.end() ? found->second : GridBlockRecord();
        block.setEngaged (isShuntId (entry.blockId) || ! record.isBypassed(), true);
        block.setChannel (isShuntId (entry.blockId) ? 0 : record.getChannel());

        if (auto* badge = block.getGlobalBlockLabel())
        {
            badge->setText (juce::String (record.getGlobalNumber()), juce::dontSendNotification);
            badge->setVisible (block.getDisplayMode() == 0 && record.getGlobalNumber() >= 1);
        }

        addCablesFromMask (row, column, entry.inputMask);
    }
}

void GridUnitContent::showAppliedRouting()
{
    if (! previewShown)
        return;

    juce::Array<GridRoutingEntry> routing;

    for (int cell = 0; cell < numCells; ++cell)
        routing.add (statusCopyValid ? statusCopy.getRoutingEntry (cell) : GridRoutingEntry {});

    showRoutingPreview (routing);
    previewShown = false;
}

void GridUnitContent::setBlocksDimmed (bool shouldBeDimmed)
{
    deselectBlocks();

    for (auto& block : blocks)
        block->setDimmed (shouldBeDimmed);
}

//==============================================================================
bool GridUnitContent::deleteSelectedBlock()
{
    int row = 0, column = 0;

    if (! getSelectedCell (row, column) || ! isInsideGrid (row, column) || getBlockIdAt (row, column) == 0)
        return false;

    if (devices != nullptr && ! devices->getOperations().deleteBlock.isRunning())
        devices->getBlocks().startDeleteBlock (row + column * numRows);

    setReselectCell (row, column);
    return true;
}

bool GridUnitContent::resetSelectedBlock()
{
    const auto id = getSelectedBlockId();

    if (id == 0 || isShuntId (id))
        return false;

    if (devices != nullptr && ! devices->getOperations().resetBlock.isRunning())
        devices->getBlocks().startResetBlock (id);

    return true;
}

//==============================================================================
bool GridUnitContent::isToolPanelInFront() const
{
    auto* content = commandTarget != nullptr ? commandTarget->getContent() : nullptr;
    return content != nullptr && content->isToolPanelVisible();
}

bool GridUnitContent::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();

    if (isToolPanelInFront() || modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isCommandDown()
        || modifiers.isAltDown())
        return false;

    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::escapeKey)
    {
        const auto wasNavigating = keyboardNavigation;
        clearSelection();

        if (wasNavigating)
            if (auto* block = getBlock (navigationRow, navigationColumn))
                block->setToggleState (true, juce::sendNotification);

        return true;
    }

    if (code == juce::KeyPress::returnKey)
    {
        if (keyboardNavigation)
        {
            keyboardNavigation = false;
            repaint();
            int row = 0, column = 0;

            if (getSelectedCell (row, column))
                getBlock (row, column)->triggerClick();
        }

        return true;
    }

    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        int row = 0, column = 0;

        if (getSelectedCell (row, column))
            return deleteSelectedBlock();

        if (auto* cable = getSelectedCable())
            return disconnectCable (cable);

        return false;
    }

    return moveSelectionByKey (code);
}

bool GridUnitContent::moveSelectionByKey (int keyCode)
{
    int rowStep = 0, columnStep = 0;

    if (keyCode == juce::KeyPress::upKey)
        rowStep = -1;
    else if (keyCode == juce::KeyPress::downKey)
        rowStep = 1;
    else if (keyCode == juce::KeyPress::leftKey)
        columnStep = -1;
    else if (keyCode == juce::KeyPress::rightKey)
        columnStep = 1;
    else
        return false;

    int row = 0, column = 0;

    if (getSelectedCell (row, column))
    {
        row = juce::jlimit (0, numRows - 1, row + rowStep);
        column = juce::jlimit (0, numColumns - 1, column + columnStep);
    }

    getBlock (row, column)->triggerClick();
    return true;
}

void GridUnitContent::setKeyboardNavigation (bool isOn)
{
    if (isOn)
    {
        Selection selection;
        const auto hadSelection = getSelection (selection);

        if (hadSelection)
        {
            navigationRow = selection.row;
            navigationColumn = selection.column;
        }

        deselectCables();
        deselectJacks();
        deselectBlocks();
        clearHighlights();

        // The click comes after the mode is on, so the editor is not told.
        if (hadSelection)
            getBlock (selection.row, selection.column)->triggerClick();

        grabKeyboardFocus();
    }

    keyboardNavigation = isOn;
    repaint();
}
