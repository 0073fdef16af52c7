/*
 * Handles connecting and disconnecting grid blocks, both the mouse gestures on jacks and cables
 * and the commands sent to the device. Selecting a jack starts connect mode, which lights up the
 * cells it may join; a second click or a drop then toggles the connection between the two cells.
 * Connecting reads the routing, plans shunts for empty cells on the way and starts their placement
 * before the connections. The cables shown are drawn from each cell's input mask, and their stored
 * end cells are what lookups and disconnections go by.
 */
#include "editor/GridUnitConnections.h"

#include "editor/GridUnitContent.h"

#include "device/Ded3DeviceManager.h"
#include "effects/EffectIdList.h"
#include "desktop/PromptService.h"

namespace
{
/** The device cell of a grid position; 255 outside the grid, as the connection entries carry it. */
juce::uint8 entryCell (GridUnitConnections::Cell cell)
{
    if (cell.row < 0 || cell.row >= GridUnitContent::numRows || cell.column < 0 || cell.column >= GridUnitContent::numColumns)
        return 255;

    // Cells are numbered down each column: row 1 of column 2 is 1 + 2 * numRows.
    return (juce::uint8) (cell.row + cell.column * GridUnitContent::numRows);
}

GridUnitConnections::Cell cellOf (const JackComponent& jack)
{
    GridUnitConnections::Cell cell;
    jack.getBlock().getCell (cell.row, cell.column);
    return cell;
}
} // namespace

//==============================================================================
GridUnitConnections::~GridUnitConnections()
{
    // Takes this object off the desktop's global mouse listeners if a jack is still selected;
    // otherwise the desktop would keep a pointer to a destroyed object.
    setSelectedJack (nullptr);
}

void GridUnitConnections::jackClicked (JackComponent& jack)
{
    // A click is first tried as the second end of a connection. With no jack selected, or a pair
    // that cannot be joined, the clicked jack becomes the new selection instead.
    if (! toggleConnection (jack))
    {
        owner.clearHighlights();
        deselectCables();
        owner.deselectBlocks();
        setSelectedJack (&jack);
        // Toggled without notification, so the block's button listeners do not take this for a
        // click on the block.
        jack.getBlock().setToggleState (true, juce::dontSendNotification);
        showConnectionTargets (jack);
    }

    // Escape reaches the panel while it connects.
    if (owner.keyboardNavigation || (isConnecting() && owner.isShowing() && ! owner.hasKeyboardFocus (true)))
        owner.grabKeyboardFocus();
}

// Selection changes go through here so that the listener is added once, on going from no jack to a
// jack, and removed once on the way back. Moving from one jack straight to another does neither.
void GridUnitConnections::setSelectedJack (JackComponent* jack)
{
    // While connecting, the panel hears every press (a press elsewhere ends the mode) and the
    // release of a drag from the jack (the drop).
    auto& desktop = juce::Desktop::getInstance();

    if (selectedJack == nullptr && jack != nullptr)
        desktop.addGlobalMouseListener (this);
    else if (selectedJack != nullptr && jack == nullptr)
        desktop.removeGlobalMouseListener (this);

    selectedJack = jack;
}

void GridUnitConnections::forgetSelectedJack()
{
    setSelectedJack (nullptr);
}

void GridUnitConnections::endConnectMode()
{
    // Outside connect mode nothing is touched, so the current selection and highlights survive a
    // stray call.
    if (selectedJack == nullptr)
        return;

    owner.deselectJacks();
    owner.clearHighlights();
    owner.showJacksOfSelectedCell();
}

void GridUnitConnections::mouseDown (const juce::MouseEvent& event)
{
    // Presses on the panel or on anything inside it are left to the components there; only a press
    // elsewhere ends the mode.
    if (event.eventComponent != &owner && ! owner.isParentOf (event.eventComponent))
        endConnectMode();
}

void GridUnitConnections::mouseUp (const juce::MouseEvent& event)
{
    // Only the release of a real drag that began on the selected jack counts as a drop. A plain
    // click is handled by jackClicked().
    if (selectedJack == nullptr || event.eventComponent != selectedJack || ! event.mouseWasDraggedSinceMouseDown())
        return;

    // The event's position is relative to the jack, while dropAt() searches in the panel's
    // coordinates.
    dropAt (event.getEventRelativeTo (&owner).position.roundToInt());
}

// Returns true only when the drop toggled a connection. A drop on empty space, or on a cell that
// cannot be joined, ends connect mode.
bool GridUnitConnections::dropAt (juce::Point<int> panelPoint)
{
    if (selectedJack == nullptr)
        return false;

    auto* target = owner.getComponentAt (panelPoint);
    auto* jack = owner.findJack (target);

    // A drop on a block (or its badge) means the block's jack that faces the selected one.
    if (jack == nullptr)
    {
        // Climbs from the deepest component under the mouse, which may be a child of the block,
        // until a block, the panel itself or the top is reached.
        while (target != nullptr && target != &owner && owner.findBlock (target) == nullptr)
            target = target->getParentComponent();

        if (auto* block = owner.findBlock (target))
        {
            int row = 0, column = 0;
            block->getCell (row, column);
            // The opposite side is asked for: dragging from an output and dropping on a block
            // means that block's input.
            jack = owner.getJack (row, column, ! selectedJack->isInputSide());
        }
    }

    if (jack == selectedJack)
        return false; // released where it was pressed: a click, the mode stays

    if (jack != nullptr && toggleConnection (*jack))
        return true;

    endConnectMode();
    return false;
}

void GridUnitConnections::cableClicked()
{
    // The cable stays on (its radio group keeps one on), so that Delete and Backspace act on it.
    owner.deselectBlocks();
    owner.deselectJacks();
    owner.clearHighlights();

    if (owner.keyboardNavigation)
        owner.grabKeyboardFocus();
}

void GridUnitConnections::showConnectionTargets (JackComponent& jack)
{
    owner.clearHighlights();
    deselectCables();

    // The pair -1, -1 addresses the whole grid. All jacks are hidden first, so that only the
    // selected one and its possible partners appear.
    for (const auto inputSide : { true, false })
        setJackVisible (-1, -1, inputSide, false);

    for (const auto inputSide : { true, false })
        setJackConnectedToSelection (-1, -1, inputSide, false);

    const auto selected = cellOf (jack);
    const auto inputSide = jack.isInputSide();
    setJackVisible (selected.row, selected.column, inputSide, true);

    // An input takes outputs from its left in its row or from any row of the column before;
    // an output feeds inputs to its right in its row or in any row of the column after.
    juce::Array<Cell> candidates;

    if (inputSide)
    {
        // For an input at row 1, column 3 this adds columns 0 to 2 of row 1, and the next step
        // adds every row of column 2. Row 1, column 2 is then listed twice, which does no harm
        // because the setters below only repeat the same values.
        for (int column = 0; column < selected.column; ++column)
            candidates.add ({ selected.row, column });

        // An input in column 0 has nothing to its left and gets no candidates, just as an output
        // in the last column gets none.
        if (selected.column > 0)
            for (int row = 0; row < GridUnitContent::numRows; ++row)
                candidates.add ({ row, selected.column - 1 });
    }
    else if (selected.column + 1 < GridUnitContent::numColumns)
    {
        for (int column = selected.column + 1; column < GridUnitContent::numColumns; ++column)
            candidates.add ({ selected.row, column });

        for (int row = 0; row < GridUnitContent::numRows; ++row)
            candidates.add ({ row, selected.column + 1 });
    }

    for (const auto& candidate : candidates)
    {
        const auto candidateSide = ! inputSide;
        owner.setOverHighlight (candidate.row, candidate.column, true, false);
        setJackTargeted (candidate.row, candidate.column, candidateSide, true);
        setJackVisible (candidate.row, candidate.column, candidateSide, true);

        // findCable() expects the source first, so the order depends on which side was selected.
        // It matches exact ends, so a partner further along the row is marked only if a cable runs
        // directly to it.
        const auto joined = inputSide ? findCable (candidate, selected) : findCable (selected, candidate);

        if (joined != nullptr)
            setJackConnectedToSelection (candidate.row, candidate.column, candidateSide, true);
    }
}

// The first jack's side sets the direction and the second gives its cell. With an input at row 0,
// column 3 selected, a cell at row 2, column 2 is accepted and becomes the source, while row 2,
// column 1 is refused: another row and two columns away. Both outputs are written only when the
// result is true.
bool GridUnitConnections::getConnectionEnds (const JackComponent& first, const JackComponent& second, Cell& source,
                                         Cell& destination) const
{
    const auto a = cellOf (first), b = cellOf (second);

    if (first.isInputSide())
    {
        if (! ((b.row == a.row && b.column < a.column) || b.column == a.column - 1))
            return false;

        source = b;
        destination = a;
        return true;
    }

    if (! ((b.row == a.row && b.column > a.column) || b.column == a.column + 1))
        return false;

    source = a;
    destination = b;
    return true;
}

// Returns true as soon as the pair may be joined, whether or not the device operation could be
// started. Callers read it as "this click or drop was meant as a connection", not as success.
bool GridUnitConnections::toggleConnection (JackComponent& jack)
{
    if (selectedJack == nullptr || owner.findJack (&jack) == nullptr)
        return false;

    Cell source, destination;

    if (! getConnectionEnds (*selectedJack, jack, source, destination))
        return false;

    // An existing direct cable between the two cells is removed; otherwise the cells are
    // connected.
    if (auto* cable = findCable (source, destination))
        disconnectCable (cable);
    else
        connectCells (source, destination);

    int row = 0, column = 0;
    owner.getSelectedCell (row, column);
    owner.setReselectCell (row, column);
    return true;
}

void GridUnitConnections::connectCells (Cell source, Cell destination)
{
    // A second connection is not started while one is still running.
    if (owner.devices == nullptr || owner.devices->getOperations().blockConnect.isRunning()
        || ! owner.isInsideGrid (source.row, source.column) || ! owner.isInsideGrid (destination.row, destination.column))
        return;

    juce::Array<GridRoutingEntry> routing;
    owner.devices->getRecords().getGridRouting (routing);

    EffectIdList used;

    // Added in routing order, because idAt() below is asked by cell number: entry n must describe
    // cell n.
    for (const auto& entry : routing)
        used.add ({ entry.blockId, entry.inputMask });

    juce::Array<juce::int32> placements;
    juce::Array<juce::uint16> allocated;
    juce::Array<CellConnection> entries;
    auto shuntsExhausted = false;

    const auto ensureBlock = [&] (Cell cell)
    {
        const auto index = (int) entryCell (cell);

        // A cell that already holds a block or a shunt needs no placement.
        if (used.idAt (index) != 0)
            return;

        // The ids chosen during this call are passed along, since the routing does not list them
        // yet and the same id could otherwise be picked twice.
        const auto shunt = used.findFreeShuntId (allocated);

        if (shunt < 0)
        {
            // Only noted here; the check after planning stops the whole connection, so no part of
            // it is sent.
            shuntsExhausted = true;
            return;
        }

        placements.add (BlockStarters::makeInsertEntry (index, shunt));
        allocated.add ((juce::uint16) shunt);
    };

    const auto addEntry = [&entries] (Cell from, Cell to)
    {
        entries.add ({ entryCell (from), entryCell (to), GridUnitContent::connectAction });
    };

    if (source.row == destination.row && source.column < destination.column)
    {
        // A connection along a row becomes a chain of one-column steps. From column 0 to 3 with
        // columns 1 and 2 empty, two shunts are planned and the entries join 0 to 1, 1 to 2 and 2
        // to 3.
        for (int column = source.column; column <= destination.column; ++column)
        {
            ensureBlock ({ source.row, column });

            // The first cell has no predecessor in the chain, so n cells give n - 1 entries.
            if (column > source.column)
                addEntry ({ source.row, column - 1 }, { source.row, column });
        }
    }
    else if (destination.column == source.column + 1)
    {
        // A step to another row spans one column only, so there are no cells in between to fill.
        ensureBlock (source);
        ensureBlock (destination);
        addEntry (source, destination);
    }
    else
    {
        return;
    }

    if (shuntsExhausted)
    {
        // Nothing has been sent to the device at this point, so running out of shunts leaves the
        // grid unchanged.
        PromptService::showMessageAsync (PromptService::Icon::warning, GridUnitContent::shuntWarningTitle, {});
        return;
    }

    // The shunts go first: the engine runs operations in the order they were started. Without
    // them the connections would run through empty cells, so a refused placement sends none.
    if (! owner.devices->getBlocks().startInsertBlocks (placements))
        return;

    startConnections (entries);
}

// The common last step of connecting and disconnecting; the action in each entry tells them apart.
// Without a device manager it returns false.
bool GridUnitConnections::startConnections (const juce::Array<CellConnection>& entries)
{
    return owner.devices != nullptr && owner.devices->getBlocks().startBlockConnect (entries);
}

bool GridUnitConnections::disconnectCable (CableComponent* cable)
{
    if (cable == nullptr)
        return false;

    // The cable's points hold the row in x and the column in y, as createCable() sets them, and
    // are not screen positions.
    juce::Point<int> from, to;
    cable->getCells (from, to);
    return startConnections ({ { entryCell ({ from.x, from.y }), entryCell ({ to.x, to.y }), GridUnitContent::disconnectAction } });
}

CableComponent* GridUnitConnections::getSelectedCable() const
{
    for (auto* cable : cables)
        if (cable->getToggleState())
            return cable;

    return nullptr;
}

bool GridUnitConnections::disconnectSelectedCable()
{
    auto* cable = getSelectedCable();
    return cable != nullptr && disconnectCable (cable);
}

bool GridUnitConnections::disconnectSelectedBlock()
{
    int row = 0, column = 0;

    if (! owner.getSelectedCell (row, column))
        return false;

    const auto cell = entryCell ({ row, column });
    // "feeding" takes the cells whose output runs into this one and "fed" the cells it runs to, so
    // the two loops below build their entries in opposite directions.
    juce::Array<int> feeding, fed;

    if (owner.devices != nullptr)
        owner.devices->getRecords().getCellLinks (cell, feeding, fed);

    juce::Array<CellConnection> entries;

    for (auto from : feeding)
        entries.add ({ (juce::uint8) from, cell, GridUnitContent::disconnectAction });

    for (auto to : fed)
        entries.add ({ cell, (juce::uint8) to, GridUnitContent::disconnectAction });

    startConnections (entries);
    // True means that a cell was selected, even if it had no links or the operation did not start.
    return true;
}

bool GridUnitConnections::hasConnections (int row, int column) const
{
    juce::Array<int> feeding, fed;
    // The position is checked before the records are asked, since a column or row outside the grid
    // could yield another cell's number. The link lists themselves are not used.
    return owner.isInsideGrid (row, column) && owner.devices != nullptr
           && owner.devices->getRecords().getCellLinks (row + column * GridUnitContent::numRows, feeding, fed);
}

CableComponent* GridUnitConnections::findCable (Cell source, Cell destination) const
{
    for (auto* cable : cables)
    {
        juce::Point<int> from, to;
        cable->getCells (from, to);

        if (from == juce::Point<int> (source.row, source.column) && to == juce::Point<int> (destination.row, destination.column))
            return cable;
    }

    return nullptr;
}

//==============================================================================
template <typename Setter>
void GridUnitConnections::forJacksOfCell (int row, int column, bool inputSide, Setter&& setter)
{
    // A position with no jack on that side is passed over, so callers may name any cell.
    const auto apply = [&] (int r, int c)
    {
        if (auto* jack = owner.getJack (r, c, inputSide))
            setter (*jack);
    };

    // Both must be -1 to mean the whole grid. A single -1, as in row -1 and column 2, is a cell
    // outside the grid and does nothing.
    if (row == -1 && column == -1)
    {
        for (int r = 0; r < GridUnitContent::numRows; ++r)
            for (int c = 0; c < GridUnitContent::numColumns; ++c)
                apply (r, c);
    }
    else if (owner.isInsideGrid (row, column))
    {
        apply (row, column);
    }
}

void GridUnitConnections::setJackTargeted (int row, int column, bool inputSide, bool value)
{
    forJacksOfCell (row, column, inputSide, [value] (JackComponent& jack) { jack.setTargeted (value); });
}

void GridUnitConnections::setJackConnectedToSelection (int row, int column, bool inputSide, bool value)
{
    forJacksOfCell (row, column, inputSide, [value] (JackComponent& jack) { jack.setConnectedToSelection (value); });
}

void GridUnitConnections::setJackShown (int row, int column, bool inputSide, bool value)
{
    forJacksOfCell (row, column, inputSide, [value] (JackComponent& jack) { jack.setShown (value); });
}

void GridUnitConnections::setJackVisible (int row, int column, bool inputSide, bool value)
{
    forJacksOfCell (row, column, inputSide, [value] (JackComponent& jack) { jack.setVisible (value); });
}

//==============================================================================
void GridUnitConnections::addCablesFromMask (int row, int column, juce::uint16 inputMask)
{
    // Column 0 has no column before it: its mask bits would draw cables from outside the grid,
    // so they are left alone, as are the bits above the last row.
    if (column == 0)
        return;

    for (int sourceRow = 0; sourceRow < GridUnitContent::numRows; ++sourceRow)
    {
        // Bit n stands for row n of the column before: a mask of 5 at column 3 draws cables from
        // rows 0 and 2 of column 2.
        if ((inputMask & (1 << sourceRow)) == 0)
            continue;

        auto* cable = cables.add (createCable (sourceRow, column - 1, row, column));
        owner.addAndMakeVisible (*cable);
        // Sent to the back so that cables neither cover the blocks and jacks nor take their
        // clicks.
        cable->toBack();
    }
}

std::unique_ptr<CableComponent> GridUnitConnections::createCable (int sourceRow, int sourceColumn, int destinationRow,
                                                              int destinationColumn)
{
    juce::Point<int> start, end;
    // A cable starts at the source's output jack (false) and ends at the destination's input jack
    // (true).
    owner.getJackPoint (sourceRow, sourceColumn, false, start);
    owner.getJackPoint (destinationRow, destinationColumn, true, end);

    auto cable = std::make_unique<CableComponent> (cableStyle.thickness, cableStyle.colour, cableStyle.colourSelected,
                                                   owner.jackInputStyle.width / 2);
    // findCable() and disconnectCable() depend on these cells, so they must match the jacks the
    // end points were taken from.
    cable->setCells ({ sourceRow, sourceColumn }, { destinationRow, destinationColumn });
    cable->setEndPoints (start, end);
    cable->setTooltip (cableStyle.tooltip);
    cable->setClickingTogglesState (true);
    cable->setRadioGroupId (GridUnitContent::cableRadioGroup);
    cable->setTriggeredOnMouseDown (true);
    cable->setWantsKeyboardFocus (false); // the grid takes the keys, as for its blocks
    cable->addListener (&owner);
    cable->addChangeListener (&owner);
    owner.applyScaleToChild (*cable, false);
    // Left until last, because the path depends on the end points and the scale set before it.
    cable->updatePath();
    return cable;
}

void GridUnitConnections::removeAllCables()
{
    // Taken out of the panel first, while the cables still exist; clearing the list then destroys
    // them.
    for (auto* cable : cables)
        owner.removeChildComponent (cable);

    cables.clear();
}

void GridUnitConnections::deselectCables()
{
    for (auto* cable : cables)
        cable->setToggleState (false, juce::dontSendNotification);
}
