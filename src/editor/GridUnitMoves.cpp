/*
 * Runs the drag of a row or column selector from the first preview to the move command. The start
 * of a drag saves the selection and the button's bounds, lifts a snapshot of the line and dims the
 * blocks. Each movement builds the preview anew from the device records and shifts the snapshot by
 * the button's step. The end asks the panel to reselect the block, then either rebuilds the grid
 * or performs the command. A preview changes only what the panel's blocks and cables show, and
 * previewShown records that they may differ from the applied routing.
 */
#include "editor/GridUnitMoves.h"

#include "editor/GridUnitConnections.h"
#include "editor/GridUnitContent.h"

#include "commands/Ded3CommandTarget.h"
#include "device/Ded3DeviceManager.h"
#include "protocol/ShuntIds.h"

#include <map>

namespace
{
// Counts down each column in turn, so index numRows is the top of column 1. The code below inverts
// it with index % numRows for the row and index / numRows for the column.
int routingIndex (int row, int column)
{
    return row + column * GridUnitContent::numRows;
}

/** Moves whole entries of a routing copy, leaving an empty cell where each came from. */
void moveEntry (juce::Array<GridRoutingEntry>& routing, int fromRow, int fromColumn, int toRow, int toColumn)
{
    auto& from = routing.getReference (routingIndex (fromRow, fromColumn));
    // The target is overwritten, so callers start beside the dragged line and walk away from it;
    // each entry then lands in a slot that has already been copied on or belongs to the dragged
    // line.
    routing.getReference (routingIndex (toRow, toColumn)) = from;
    from.blockId = 0;
}

/** The code of a row (vertical) or column move from slot a to slot b. */
int lineMoveCode (bool rows, int a, int b)
{
    // Equal slots would come out as up or left; the callers test for a == b first.
    if (rows)
        return b > a ? GridUnitContent::moveRowDown : GridUnitContent::moveRowUp;

    return b > a ? GridUnitContent::moveColumnRight : GridUnitContent::moveColumnLeft;
}
} // namespace

//==============================================================================
GridUnitMoves::~GridUnitMoves() = default;

// The order matters: the selection is read before setBlocksDimmed() deselects the blocks, and the
// snapshot is taken after the highlight but before the dimming, so the dragged line is pictured
// highlighted and undimmed.
void GridUnitMoves::sliderDragStarted (GridSliderButton& button)
{
    dragButtonBounds = button.getBounds();
    savedSelectedId = owner.getSelectedBlockId();
    owner.savedSelectedRow = owner.savedSelectedColumn = -1;
    owner.getSelectedCell (owner.savedSelectedRow, owner.savedSelectedColumn);

    owner.deselectJacks();
    owner.clearHighlights();
    // Moves nothing: with first at 0 the left case fails its first - 1 >= 0 test. The call serves
    // to show the unshifted routing with its cables taken off, before the snapshot is made.
    previewMove (0, GridUnitContent::moveColumnLeft, 0);

    const auto line = button.getHomeIndex();

    if (button.isVertical())
    {
        owner.setDownHighlight (line, -1, true, true);
        createDragImage (line, -1);
    }
    else
    {
        owner.setDownHighlight (-1, line, true, true);
        createDragImage (-1, line);
    }

    setBlocksDimmed (true);
}

void GridUnitMoves::sliderDragMoved (GridSliderButton& button)
{
    const auto a = button.getHomeIndex(), b = button.getCurrentIndex();

    // Back at the home slot, the shift shown by an earlier movement has to be undone.
    if (a == b)
    {
        previewMove (0, GridUnitContent::moveColumnLeft, 0);
        owner.setOverHighlight (-1, -1, false, true);
    }
    else
    {
        previewMove (a, lineMoveCode (button.isVertical(), a, b), std::abs (a - b));

        if (button.isVertical())
            owner.setOverHighlight (b, -1, true, true);
        else
            owner.setOverHighlight (-1, b, true, true);
    }

    // The image is moved by the step since the last call, not by the whole offset from the start,
    // so the stored bounds must be renewed each time or the steps would add up wrongly.
    const auto bounds = button.getBounds();
    moveDragImage (bounds.getX() - dragButtonBounds.getX(), bounds.getY() - dragButtonBounds.getY());
    dragButtonBounds = bounds;
}

void GridUnitMoves::sliderDragEnded (GridSliderButton& button)
{
    owner.setOverHighlight (-1, -1, false, true);
    owner.deselectBlocks();

    for (auto& block : owner.blocks)
        block->setDownHighlight (false);

    setBlocksDimmed (false);

    const auto a = button.getHomeIndex(), b = button.getCurrentIndex();
    // Clears what an earlier drag left; 0 stays when nothing was selected or the line did not
    // move.
    owner.followedBlockId = 0;

    if (savedSelectedId != 0)
    {
        owner.setReselectId (savedSelectedId);

        // The block goes with the dragged line, or the preview shows where it moves to.
        const auto inDraggedLine = button.isVertical() ? owner.savedSelectedRow == a : owner.savedSelectedColumn == a;

        // The block keeps its place along the line and takes the new slot across it: row 1 dropped
        // on slot 3 with the block in column 2 gives the followed cell (3, 2).
        if (a != b && inDraggedLine)
        {
            owner.followedBlockId = savedSelectedId;
            owner.followedRow = button.isVertical() ? b : owner.savedSelectedRow;
            owner.followedColumn = button.isVertical() ? owner.savedSelectedColumn : b;
        }

        // Runs only when another line was moved. It has to come before rebuildGrid() below, which
        // ends the preview it searches: when row 1 goes to slot 3, a block of row 2 is found in
        // row 1.
        for (int cell = 0; cell < GridUnitContent::numCells && a != b && ! inDraggedLine; ++cell)
        {
            if (owner.getBlockIdAt (cell % GridUnitContent::numRows, cell / GridUnitContent::numRows) == savedSelectedId)
            {
                owner.followedBlockId = savedSelectedId;
                owner.followedRow = cell % GridUnitContent::numRows;
                owner.followedColumn = cell / GridUnitContent::numRows;
            }
        }

        savedSelectedId = 0;
    }

    if (a == b)
    {
        owner.rebuildGrid();
    }
    else
    {
        const auto rows = button.isVertical();
        const auto limit = rows ? GridUnitContent::numRows : GridUnitContent::numColumns;
        // The line is named by its first cell: row 2 by cell 2, column 2 by cell 2 * numRows. An
        // index outside the grid is sent as 255.
        const auto cell = juce::isPositiveAndBelow (a, limit) ? (rows ? a : a * GridUnitContent::numRows) : 255;
        const auto distance = std::abs (a - b);
        juce::ApplicationCommandTarget::InvocationInfo info (
            Ded3CommandTarget::packMoveBlock (cell, lineMoveCode (rows, a, b), distance));
        info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;

        // Without a move to wait for, the grid shows the applied routing again at once.
        if (owner.commandTarget == nullptr || ! owner.commandTarget->perform (info))
            owner.rebuildGrid();
    }

    removeDragImage();
}

// Starts from a fresh copy of the manager's routing each time, so the shifts of successive drag
// movements do not add up. Without a device manager the list stays empty and the cells are shown
// empty.
void GridUnitMoves::previewMove (int first, int code, int distance)
{
    juce::Array<GridRoutingEntry> routing;

    if (owner.devices != nullptr)
        owner.devices->getRecords().getGridRouting (routing);

    // Zero masks leave showRoutingPreview() no cables to draw.
    for (auto& entry : routing)
        entry.inputMask = 0;

    // moveEntry() relies on valid indexes, so only a list covering the whole grid is shifted; one
    // of another length is shown as it came.
    if (routing.size() == GridUnitContent::numCells)
    {
        switch (code)
        {
            case GridUnitContent::moveRowDown:
                // Row 1 down by 2 copies row 2 to row 1, then row 3 to row 2, and leaves row 3
                // empty for the dragged line. The dragged row's own entries are overwritten, since
                // the snapshot stands for them.
                if (first + 1 <= GridUnitContent::numRows - 1 && first + distance <= GridUnitContent::numRows - 1)
                    for (int row = first + 1; row <= first + distance; ++row)
                        for (int column = 0; column < GridUnitContent::numColumns; ++column)
                            moveEntry (routing, row, column, row - 1, column);
                break;

            case GridUnitContent::moveRowUp:
                // The mirror case must count downwards: row 3 up by 2 copies row 2 to row 3, then
                // row 1 to row 2. Starting with row 1 would overwrite row 2 before it was copied.
                if (first - 1 >= 0 && first - distance >= 0)
                    for (int row = first - 1; row >= first - distance; --row)
                        for (int column = 0; column < GridUnitContent::numColumns; ++column)
                            moveEntry (routing, row, column, row + 1, column);
                break;

            case GridUnitContent::moveColumnRight:
                // As for rows, but the outer loop runs over columns: column 0 right by 1 shows
                // column 1 in column 0 and leaves column 1 empty.
                if (first + 1 <= GridUnitContent::numColumns - 1 && first + distance <= GridUnitContent::numColumns - 1)
                    for (int column = first + 1; column <= first + distance; ++column)
                        for (int row = 0; row < GridUnitContent::numRows; ++row)
                            moveEntry (routing, row, column, row, column - 1);
                break;

            case GridUnitContent::moveColumnLeft:
                if (first - 1 >= 0 && first - distance >= 0)
                    for (int column = first - 1; column >= first - distance; --column)
                        for (int row = 0; row < GridUnitContent::numRows; ++row)
                            moveEntry (routing, row, column, row, column + 1);
                break;

            default:
                break;
        }
    }

    showRoutingPreview (routing);
    // Set here and not in showRoutingPreview(), because showAppliedRouting() uses that method too
    // and clears the flag afterwards.
    previewShown = true;
}

void GridUnitMoves::showRoutingPreview (const juce::Array<GridRoutingEntry>& routing)
{
    owner.connections->removeAllCables();

    // A block shown away from its cell keeps the look of its own record: bypass, channel and
    // global block badge. The cells keep the records they applied, so the per-tick refresh
    // leaves the preview alone.
    std::map<juce::uint16, GridBlockRecord> records;

    if (owner.devices != nullptr)
    {
        for (int cell = 0; cell < GridUnitContent::numCells; ++cell)
        {
            GridBlockRecord record;

            // Keyed by block id, which a shifted entry keeps, and not by cell. If an id occurs
            // twice, emplace() keeps the first record.
            if (owner.devices->getRecords().getGridCell (cell, record) && record.getBlockId() != 0)
                records.emplace (record.getBlockId(), record);
        }
    }

    for (int cell = 0; cell < GridUnitContent::numCells; ++cell)
    {
        const auto row = cell % GridUnitContent::numRows, column = cell / GridUnitContent::numRows;
        const auto entry = cell < routing.size() ? routing.getReference (cell) : GridRoutingEntry {};
        auto& block = *owner.blocks[(size_t) GridUnitContent::widgetIndex (row, column)];
        block.setBlockId (entry.blockId);

        // Id 0 is not in the map, so empty cells, like ids without a record, get the values of a
        // default record.
        const auto found = records.find (entry.blockId);
        const auto record = found != records.end() ? found->second : GridBlockRecord();
        // Shunts are shown engaged and on channel 0 whatever their record says.
        block.setEngaged (isShuntId (entry.blockId) || ! record.isBypassed(), true);
        block.setChannel (isShuntId (entry.blockId) ? 0 : record.getChannel());

        if (auto* badge = block.getGlobalBlockLabel())
        {
            badge->setText (juce::String (record.getGlobalNumber()), juce::dontSendNotification);
            badge->setVisible (block.getDisplayMode() == 0 && record.getGlobalNumber() >= 1);
        }

        owner.connections->addCablesFromMask (row, column, entry.inputMask);
    }
}

void GridUnitMoves::showAppliedRouting()
{
    if (! previewShown)
        return;

    juce::Array<GridRoutingEntry> routing;

    // Reads the panel's status copy, where previewMove() reads the manager's records, and keeps
    // the input masks, so the cables come back. Without a valid copy the cells get default
    // entries.
    for (int cell = 0; cell < GridUnitContent::numCells; ++cell)
        routing.add (owner.statusCopyValid ? owner.statusCopy.getRoutingEntry (cell) : GridRoutingEntry {});

    showRoutingPreview (routing);
    previewShown = false;
}

void GridUnitMoves::setBlocksDimmed (bool shouldBeDimmed)
{
    owner.deselectBlocks();

    for (auto& block : owner.blocks)
        block->setDimmed (shouldBeDimmed);
}

//==============================================================================
void GridUnitMoves::createDragImage (int row, int column)
{
    // Stays the whole panel unless a branch below finds the blocks it needs.
    auto area = owner.getLocalBounds();

    if (row >= 0 && column < 0 && owner.getBlock (row, 0) != nullptr)
    {
        const auto first = owner.getBlock (row, 0)->getBounds(), last = owner.getBlock (row, GridUnitContent::numColumns - 1)->getBounds();
        // Spans the gaps between the blocks too: a first block at x = 10 and a last one ending at
        // 410 give a width of 400.
        area = first.withWidth (last.getRight() - first.getX());
    }
    else if (column >= 0 && row < 0 && owner.getBlock (0, column) != nullptr)
    {
        const auto first = owner.getBlock (0, column)->getBounds(), last = owner.getBlock (GridUnitContent::numRows - 1, column)->getBounds();
        area = first.withHeight (last.getBottom() - first.getY());
    }
    else if (auto* block = owner.getBlock (row, column))
    {
        area = block->getBounds();
    }

    auto snapshot = owner.createComponentSnapshot (area.getIntersection (owner.getLocalBounds()), true, 1.0f);

    // A snapshot of an opaque component has no alpha channel, hence the conversion.
    if (snapshot.isValid() && snapshot.getFormat() != juce::Image::ARGB)
        snapshot = snapshot.convertedToFormat (juce::Image::ARGB);

    removeDragImage();
    dragImage = std::make_unique<juce::ImageComponent>();
    dragImage->setImage (snapshot, juce::RectanglePlacement::centred);
    dragImage->setBounds (area);
    owner.addAndMakeVisible (*dragImage);
    // False keeps the image from taking the keyboard focus.
    dragImage->toFront (false);
}

void GridUnitMoves::moveDragImage (int dx, int dy)
{
    if (dragImage != nullptr)
        dragImage->setTopLeftPosition (dragImage->getPosition().translated (dx, dy));
}

void GridUnitMoves::removeDragImage()
{
    // The image leaves the panel before it is destroyed. With no image both steps do nothing, so a
    // repeated call is harmless.
    if (dragImage != nullptr)
        owner.removeChildComponent (dragImage.get());

    dragImage.reset();
}
