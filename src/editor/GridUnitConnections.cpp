// The connection editing of the grid panel: jack and cable clicks, connecting and disconnecting
// cells through "Block Connect", shunts for the empty cells on the way, and the jack and block
// highlights that show where a connection can go.

#include "editor/GridUnitContent.h"

#include "device/Ded3DeviceManager.h"
#include "effects/EffectIdList.h"
#include "platform/PromptService.h"

namespace
{
/** The device cell of a grid position; 255 outside the grid, as the connection entries carry it. */
juce::uint8 entryCell (GridUnitContent::Cell cell)
{
    if (cell.row < 0 || cell.row >= GridUnitContent::numRows || cell.column < 0 || cell.column >= GridUnitContent::numColumns)
        return 255;

    return (juce::uint8) (cell.row + cell.column * GridUnitContent::numRows);
}

GridUnitContent::Cell cellOf (const JackComponent& jack)
{
    GridUnitContent::Cell cell;
    jack.getBlock().getCell (cell.row, cell.column);
    return cell;
}
} // namespace

//==============================================================================
void GridUnitContent::jackClicked (JackComponent& jack)
{
    if (! toggleConnection (jack))
    {
        clearHighlights();
        deselectCables();
        deselectBlocks();
        selectedJack = &jack;
        jack.getBlock().setToggleState (true, juce::dontSendNotification);
        showConnectionTargets (jack);
    }

    if (keyboardNavigation)
        grabKeyboardFocus();
}

void GridUnitContent::cableClicked()
{
    // The cable stays on (its radio group keeps one on), so that Delete and Backspace act on it.
    deselectBlocks();
    deselectJacks();
    clearHighlights();

    if (keyboardNavigation)
        grabKeyboardFocus();
}

void GridUnitContent::showConnectionTargets (JackComponent& jack)
{
    clearHighlights();
    deselectCables();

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
        for (int column = 0; column < selected.column; ++column)
            candidates.add ({ selected.row, column });

        if (selected.column > 0)
            for (int row = 0; row < numRows; ++row)
                candidates.add ({ row, selected.column - 1 });
    }
    else if (selected.column + 1 < numColumns)
    {
        for (int column = selected.column + 1; column < numColumns; ++column)
            candidates.add ({ selected.row, column });

        for (int row = 0; row < numRows; ++row)
            candidates.add ({ row, selected.column + 1 });
    }

    for (const auto& candidate : candidates)
    {
        const auto candidateSide = ! inputSide;
        setOverHighlight (candidate.row, candidate.column, true, false);
        setJackTargeted (candidate.row, candidate.column, candidateSide, true);
        setJackVisible (candidate.row, candidate.column, candidateSide, true);

        const auto joined = inputSide ? findCable (candidate, selected) : findCable (selected, candidate);

        if (joined != nullptr)
            setJackConnectedToSelection (candidate.row, candidate.column, candidateSide, true);
    }
}

bool GridUnitContent::getConnectionEnds (const JackComponent& first, const JackComponent& second, Cell& source,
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

bool GridUnitContent::toggleConnection (JackComponent& jack)
{
    if (selectedJack == nullptr || findJack (&jack) == nullptr)
        return false;

    Cell source, destination;

    if (! getConnectionEnds (*selectedJack, jack, source, destination))
        return false;

    if (auto* cable = findCable (source, destination))
        disconnectCable (cable);
    else
        connectCells (source, destination);

    int row = 0, column = 0;
    getSelectedCell (row, column);
    setReselectCell (row, column);
    return true;
}

void GridUnitContent::connectCells (Cell source, Cell destination)
{
    if (devices == nullptr || devices->getOperations().blockConnect.isRunning()
        || ! isInsideGrid (source.row, source.column) || ! isInsideGrid (destination.row, destination.column))
        return;

    juce::Array<GridRoutingEntry> routing;
    devices->getRecords().getGridRouting (routing);

    EffectIdList used;

    for (const auto& entry : routing)
        used.add ({ entry.blockId, entry.inputMask });

    juce::Array<juce::int32> placements;
    juce::Array<juce::uint16> allocated;
    juce::Array<CellConnection> entries;
    auto shuntsExhausted = false;

    const auto ensureBlock = [&] (Cell cell)
    {
        const auto index = (int) entryCell (cell);

        if (used.idAt (index) != 0)
            return;

        const auto shunt = used.findFreeShuntId (allocated);

        if (shunt < 0)
        {
            shuntsExhausted = true;
            return;
        }

        placements.add (BlockStarters::makeInsertEntry (index, shunt));
        allocated.add ((juce::uint16) shunt);
    };

    const auto addEntry = [&entries] (Cell from, Cell to)
    {
        entries.add ({ entryCell (from), entryCell (to), connectAction });
    };

    if (source.row == destination.row && source.column < destination.column)
    {
        for (int column = source.column; column <= destination.column; ++column)
        {
            ensureBlock ({ source.row, column });

            if (column > source.column)
                addEntry ({ source.row, column - 1 }, { source.row, column });
        }
    }
    else if (destination.column == source.column + 1)
    {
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
        PromptService::showMessageAsync (PromptService::Icon::warning, shuntWarningTitle, {});
        return;
    }

    // The shunts go first: the engine runs operations in the order they were started. Without
    // them the connections would run through empty cells, so a refused placement sends none.
    if (! devices->getBlocks().startInsertBlocks (placements))
        return;

    startConnections (entries);
}

bool GridUnitContent::startConnections (const juce::Array<CellConnection>& entries)
{
    return devices != nullptr && devices->getBlocks().startBlockConnect (entries);
}

bool GridUnitContent::disconnectCable (CableComponent* cable)
{
    if (cable == nullptr)
        return false;

    juce::Point<int> from, to;
    cable->getCells (from, to);
    return startConnections ({ { entryCell ({ from.x, from.y }), entryCell ({ to.x, to.y }), disconnectAction } });
}

CableComponent* GridUnitContent::getSelectedCable() const
{
    for (auto* cable : cables)
        if (cable->getToggleState())
            return cable;

    return nullptr;
}

bool GridUnitContent::disconnectSelectedCable()
{
    auto* cable = getSelectedCable();
    return cable != nullptr && disconnectCable (cable);
}

bool GridUnitContent::disconnectSelectedBlock()
{
    int row = 0, column = 0;

    if (! getSelectedCell (row, column))
        return false;

    const auto cell = entryCell ({ row, column });
    juce::Array<int> feeding, fed;

    if (devices != nullptr)
        devices->getRecords().getCellLinks (cell, feeding, fed);

    juce::Array<CellConnection> entries;

    for (auto from : feeding)
        entries.add ({ (juce::uint8) from, cell, disconnectAction });

    for (auto to : fed)
        entries.add ({ cell, (juce::uint8) to, disconnectAction });

    startConnections (entries);
    return true;
}

bool GridUnitContent::hasConnections (int row, int column) const
{
    juce::Array<int> feeding, fed;
    return isInsideGrid (row, column) && devices != nullptr
           && devices->getRecords().getCellLinks (row + column * numRows, feeding, fed);
}

JackComponent* GridUnitContent::findJack (const juce::Component* component) const
{
    if (component == nullptr)
        return nullptr;

    for (auto& cell : jacks)
        for (auto* jack : { cell.input.get(), cell.output.get() })
            if (jack != nullptr && jack == component)
                return jack;

    return nullptr;
}

CableComponent* GridUnitContent::findCable (Cell source, Cell destination) const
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
void GridUnitContent::forJacksOfCell (int row, int column, bool inputSide, Setter&& setter)
{
    const auto apply = [&] (int r, int c)
    {
        if (auto* jack = getJack (r, c, inputSide))
            setter (*jack);
    };

    if (row == -1 && column == -1)
    {
        for (int r = 0; r < numRows; ++r)
            for (int c = 0; c < numColumns; ++c)
                apply (r, c);
    }
    else if (isInsideGrid (row, column))
    {
        apply (row, column);
    }
}

void GridUnitContent::setJackTargeted (int row, int column, bool inputSide, bool value)
{
    forJacksOfCell (row, column, inputSide, [value] (JackComponent& jack) { jack.setTargeted (value); });
}

void GridUnitContent::setJackConnectedToSelection (int row, int column, bool inputSide, bool value)
{
    forJacksOfCell (row, column, inputSide, [value] (JackComponent& jack) { jack.setConnectedToSelection (value); });
}

void GridUnitContent::setJackShown (int row, int column, bool inputSide, bool value)
{
    forJacksOfCell (row, column, inputSide, [value] (JackComponent& jack) { jack.setShown (value); });
}

void GridUnitContent::setJackVisible (int row, int column, bool inputSide, bool value)
{
    forJacksOfCell (row, column, inputSide, [value] (JackComponent& jack) { jack.setVisible (value); });
}

template <typename Setter>
void GridUnitContent::forBlocksOf (int row, int column, bool value, bool exclusive, Setter&& setter)
{
    for (int r = 0; r < numRows; ++r)
    {
        for (int c = 0; c < numColumns; ++c)
        {
            const auto chosen = (row == -1 || row == r) && (column == -1 || column == c);

            if (chosen)
                setter (*getBlock (r, c), value);
            else if (exclusive)
                setter (*getBlock (r, c), false);
        }
    }
}

void GridUnitContent::setOverHighlight (int row, int column, bool value, bool exclusive)
{
    forBlocksOf (row, column, value, exclusive, [] (Z3BlockComponent& block, bool on) { block.setOverHighlight (on); });
}

void GridUnitContent::setDownHighlight (int row, int column, bool value, bool exclusive)
{
    deselectBlocks();
    forBlocksOf (row, column, value, exclusive, [] (Z3BlockComponent& block, bool on) { block.setDownHighlight (on); });
}
