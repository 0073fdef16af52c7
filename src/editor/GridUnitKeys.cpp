/*
 * Turns key presses on the grid panel into clicks on its blocks, block and cable edits, and
 * changes of the navigation mode. keyPressed() filters and dispatches: deletion goes to
 * deleteSelectedBlock(), and any key it does not handle itself goes to moveSelectionByKey(). No
 * state is kept here; the selection, the navigation cell and the mode flag live in the panel.
 * Edits are started as device operations, so true means that the key was consumed, not that the
 * device has changed.
 */
#include "editor/GridUnitKeys.h"

#include "editor/GridUnitContent.h"

#include "commands/CommandContent.h"
#include "commands/Ded3CommandTarget.h"
#include "device/Ded3DeviceManager.h"
#include "editor/GridUnitConnections.h"
#include "protocol/ShuntIds.h"

//==============================================================================
bool GridUnitKeys::deleteSelectedBlock()
{
    int row = 0, column = 0;

    if (! owner.getSelectedCell (row, column) || ! GridUnitContent::isInsideGrid (row, column) || owner.getBlockIdAt (row, column) == 0)
        return false;

    // Cells are numbered column by column: the cell below is index + 1, the cell to the right is
    // index + numRows.
    if (owner.devices != nullptr && ! owner.devices->getOperations().deleteBlock.isRunning())
        owner.devices->getBlocks().startDeleteBlock (row + column * GridUnitContent::numRows);

    owner.setReselectCell (row, column);
    return true;
}

bool GridUnitKeys::resetSelectedBlock()
{
    const auto id = owner.getSelectedBlockId();

    if (id == 0 || isShuntId (id))
        return false;

    if (owner.devices != nullptr && ! owner.devices->getOperations().resetBlock.isRunning())
        owner.devices->getBlocks().startResetBlock (id);

    return true;
}

//==============================================================================
bool GridUnitKeys::isToolPanelInFront() const
{
    // Without a command target or content no tool panel can be in front, so the keys are handled
    // here.
    auto* content = owner.commandTarget != nullptr ? owner.commandTarget->getContent() : nullptr;
    return content != nullptr && content->getPanelContent().isToolPanelVisible();
}

bool GridUnitKeys::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();

    if (isToolPanelInFront() || modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isCommandDown()
        || modifiers.isAltDown())
        return false;

    const auto code = key.getKeyCode();

    // Tested before the general Escape, so one press ends only the connect mode and leaves the
    // selection for a second press.
    if (code == juce::KeyPress::escapeKey && owner.connections->isConnecting())
    {
        owner.connections->endConnectMode();
        return true;
    }

    if (code == juce::KeyPress::escapeKey)
    {
        // Copied first, so the test below does not depend on what clearSelection() does to the
        // flag.
        const auto wasNavigating = owner.keyboardNavigation;
        owner.clearSelection();

        if (wasNavigating)
            if (auto* block = owner.getBlock (owner.navigationRow, owner.navigationColumn))
                block->setToggleState (true, juce::sendNotification);

        return true;
    }

    if (code == juce::KeyPress::returnKey)
    {
        if (owner.keyboardNavigation)
        {
            // triggerClick() only posts the click, so the flag must be down by the time it is
            // handled; the click then counts as an ordinary one.
            owner.keyboardNavigation = false;
            owner.repaint();
            int row = 0, column = 0;

            if (owner.getSelectedCell (row, column))
                owner.getBlock (row, column)->triggerClick();
        }

        return true;
    }

    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        int row = 0, column = 0;

        // A selected cell takes precedence even when it is empty: deleteSelectedBlock() then
        // returns false and the cable is not tried.
        if (owner.getSelectedCell (row, column))
            return deleteSelectedBlock();

        if (auto* cable = owner.connections->getSelectedCable())
            return owner.connections->disconnectCable (cable);

        return false;
    }

    return moveSelectionByKey (code);
}

bool GridUnitKeys::moveSelectionByKey (int keyCode)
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

    if (owner.getSelectedCell (row, column))
    {
        // At an edge the clamp gives back the same cell, which is clicked again: Up in row 0 gives
        // jlimit (0, numRows - 1, -1) = 0.
        row = juce::jlimit (0, GridUnitContent::numRows - 1, row + rowStep);
        column = juce::jlimit (0, GridUnitContent::numColumns - 1, column + columnStep);
    }

    owner.getBlock (row, column)->triggerClick();
    return true;
}

void GridUnitKeys::setKeyboardNavigation (bool isOn)
{
    if (isOn)
    {
        // Read before the deselecting calls below, because both the cell for Escape and the block
        // to click again come from it.
        GridUnitContent::Selection selection;
        const auto hadSelection = owner.getSelection (selection);

        if (hadSelection)
        {
            owner.navigationRow = selection.row;
            owner.navigationColumn = selection.column;
        }

        owner.connections->deselectCables();
        owner.deselectJacks();
        owner.deselectBlocks();
        owner.clearHighlights();

        // The click comes after the mode is on, so the editor is not told.
        if (hadSelection)
            owner.getBlock (selection.row, selection.column)->triggerClick();

        owner.grabKeyboardFocus();
    }

    owner.keyboardNavigation = isOn;
    owner.repaint();
}

bool GridUnitKeys::isKeyboardNavigation() const noexcept
{
    return owner.keyboardNavigation;
}
