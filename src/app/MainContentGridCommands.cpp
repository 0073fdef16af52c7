/*
 * Carries out grid and block editor commands by passing them to the component that does the work.
 * The class keeps only a reference to the content and fetches the grid or editor anew on each
 * call, so a missing one gives false or an empty result. A true result means one of two things:
 * some methods return the component's own answer, others only report that there was a component to
 * ask. Questions about visible panels and performance assignments go through the panel host
 * instead.
 */
#include "MainContentGridCommands.h"

#include "MainContentComponent.h"
#include "MainContentPanelHost.h"
#include "MainContentPanels.h"
#include "editor/EffectEditorContent.h"
#include "editor/EffectEditorEdits.h"
#include "editor/EffectEditorPages.h"
#include "editor/EffectEditorValues.h"
#include "editor/GridUnitConnections.h"
#include "editor/GridUnitContent.h"
#include "editor/GridUnitKeys.h"

MainContentGridCommands::MainContentGridCommands (MainContentComponent& contentToServe)
    : content (contentToServe)
{
}

//==============================================================================
int MainContentGridCommands::getEditorBlockId() const
{
    return content.getPanelHost().getEditorBlockId();
}

juce::String MainContentGridCommands::getEditorChannelLabel (int blockId, int channel) const
{
    // Filled in by the editor through a reference; the label stays empty when there is no editor.
    juce::String label;

    if (auto* editor = content.getEditorPanel())
        editor->getValues().getChannelName (blockId, channel, label);

    return label;
}

bool MainContentGridCommands::getSelectedCell (int& row, int& column) const
{
    auto* grid = content.getGridPanel();
    // Without a grid, row and column keep the caller's values, so they may be read only after a
    // true result.
    return grid != nullptr && grid->getSelectedCell (row, column);
}

bool MainContentGridCommands::insertBlockAtSelection (int blockId)
{
    auto* grid = content.getGridPanel();
    // The cast keeps the low 16 bits: 65537 would arrive as 1, so callers must pass an id from 0
    // to 65535.
    return grid != nullptr && grid->insertBlockAtSelection ((juce::uint16) blockId);
}

bool MainContentGridCommands::stepEditorPage (int step)
{
    auto* editor = content.getEditorPanel();
    return editor != nullptr && editor->getPages().stepPage (step);
}

bool MainContentGridCommands::deleteSelectedBlock()
{
    auto* grid = content.getGridPanel();
    return grid != nullptr && grid->getKeys().deleteSelectedBlock();
}

bool MainContentGridCommands::disconnectSelectedBlock()
{
    auto* grid = content.getGridPanel();
    return grid != nullptr && grid->getConnections().disconnectSelectedBlock();
}

bool MainContentGridCommands::selectGridBlock (int blockId)
{
    auto* grid = content.getGridPanel();
    return grid != nullptr && grid->selectBlockById ((juce::uint16) blockId);
}

bool MainContentGridCommands::reselectGridCell (int row, int column)
{
    auto* grid = content.getGridPanel();

    if (grid == nullptr)
        return false;

    // Only hands the cell to the grid; true does not say that the cell is selected now.
    grid->setReselectCell (row, column);
    return true;
}

bool MainContentGridCommands::reselectGridBlock (int blockId)
{
    auto* grid = content.getGridPanel();

    if (grid == nullptr)
        return false;

    grid->setReselectId ((juce::uint16) blockId);
    return true;
}

bool MainContentGridCommands::focusGrid()
{
    auto* grid = content.getGridPanel();

    // Refused while a tool panel is showing, so that keyboard navigation is not switched on in the
    // grid behind it.
    if (grid == nullptr || content.getPanelHost().getVisiblePanel() != nullptr)
        return false;

    grid->getKeys().setKeyboardNavigation (true);
    return true;
}

bool MainContentGridCommands::toggleBlockInformation()
{
    auto* grid = content.getGridPanel();

    if (grid == nullptr)
        return false;

    // True means the display was switched, in either direction, not that the information is now
    // shown.
    grid->setBlockInfoShown (! grid->isBlockInfoShown());
    return true;
}

void MainContentGridCommands::clearGridSelection()
{
    if (auto* grid = content.getGridPanel())
        grid->clearSelection();
}

bool MainContentGridCommands::clickGridCell (int row, int column)
{
    auto* grid = content.getGridPanel();
    // Looked up at the time of the call, since the row and column may come from an earlier state
    // of the grid. Block id 0 counts as an empty cell.
    auto* block = grid != nullptr ? grid->getBlock (row, column) : nullptr;

    // A cell whose block left the grid meanwhile is not selected again.
    if (block == nullptr || block->getBlockId() == 0)
        return false;

    grid->selectCell (row, column);
    return true;
}

bool MainContentGridCommands::importParamScript (const juce::String& filePath)
{
    auto* editor = content.getEditorPanel();
    return editor != nullptr && editor->getEdits().importParamScript (filePath);
}

bool MainContentGridCommands::showFixedBlock (int blockId)
{
    auto* grid = content.getGridPanel();
    auto* editor = content.getEditorPanel();

    // Both are checked before anything changes, so a false result leaves popups, selection and
    // editor as they were.
    if (grid == nullptr || editor == nullptr)
        return false;

    // The panels are optional here: without them there are no popups to hide and the block is
    // still shown. Passing false leaves the performance panel out of the hiding.
    if (auto* panels = content.findPanels())
        panels->hidePopups (false);

    grid->clearSelection();

    // A block already on show is not loaded again; the popups and the selection have been cleared
    // by then, and the result is still true.
    if (editor->getCurrentBlock() != blockId)
        editor->showBlock ((juce::uint16) blockId, true);

    return true;
}

bool MainContentGridCommands::assignPerformControl (int slot, bool global)
{
    return content.getPanelHost().assignPerformControl (slot, global, -1, -1);
}
