// The keys of the grid panel with its navigation mode, and deleting and resetting the selected
// block.

#include "editor/GridUnitContent.h"

#include "commands/CommandContent.h"
#include "commands/Ded3CommandTarget.h"
#include "device/Ded3DeviceManager.h"
#include "editor/GridUnitConnections.h"
#include "protocol/ShuntIds.h"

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

    if (code == juce::KeyPress::escapeKey && connections->isConnecting())
    {
        connections->endConnectMode();
        return true;
    }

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

        if (auto* cable = connections->getSelectedCable())
            return connections->disconnectCable (cable);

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

        connections->deselectCables();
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
