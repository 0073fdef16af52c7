#pragma once

#include "controls/CableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class GridUnitContent;
class JackComponent;
struct CellConnection;

/**
    The connection editing of the grid panel. A click on a jack starts the connect mode: the jacks
    that can be the other end show as targets (marked when a cable joins them already) and their
    blocks light up. A click on a target, or a drag from the jack dropped on a target or its
    block, joins the two cells through "Block Connect", placing shunts in the empty cells on the
    way, or separates them when a cable joins them already. Escape, a press anywhere else and a
    drop that reaches no target end the mode. The panel never changes cables itself: they come
    back with the routing.

    The cables drawn between the cells belong to it too, built from the routing's input masks.
    The panel owns one and hands it the clicks of its jacks and cables.
*/
class GridUnitConnections final : private juce::MouseListener
{
public:
    /** A grid position, as the panel's Cell. */
    struct Cell
    {
        int row = -1, column = -1;
    };

    /** The connections of the panel (which outlives them). */
    explicit GridUnitConnections (GridUnitContent& panel) noexcept : owner (panel) {}
    ~GridUnitConnections() override;

    /** A jack switched on by a click: joins or separates it and the selected jack when they form
        an allowed pair, else starts the connect mode from it. */
    void jackClicked (JackComponent& jack);

    /** A cable switched on: it stays selected (for Delete), everything else is deselected. */
    void cableClicked();

    /** Hides every jack that cannot be the other end of a connection from the jack, shows and
        targets those that can, marks those already joined to it and over-highlights their
        blocks. */
    void showConnectionTargets (JackComponent& jack);

    /** With a jack selected and the jack forming an allowed pair with it: removes the cable
        between the two cells when there is one, else connects them; the selected cell is
        reselected after the next rebuild. False otherwise. */
    bool toggleConnection (JackComponent& jack);

    /** A connection dragged from the selected jack and released at a point of the panel: a
        jack or block there that can be the other end is joined (or separated) as a click on
        the jack would; anything else ends the connect mode. False when nothing was joined. */
    bool dropAt (juce::Point<int> panelPoint);

    /** Whether a jack is selected and its targets show. */
    bool isConnecting() const noexcept { return selectedJack != nullptr; }

    /** Leaves the connect mode: the targets and highlights go, the jack is deselected and the
        selected block shows its own jacks again. */
    void endConnectMode();

    /** The source and destination of a connection between the jacks' cells, the first jack
        deciding the direction; false when the pair is not allowed. */
    bool getConnectionEnds (const JackComponent& first, const JackComponent& second, Cell& source,
                            Cell& destination) const;

    /** Places shunts in the empty cells the connection passes and starts "Block Connect" with
        an entry for every step. With too few free shunts only a warning shows. Nothing is
        started when "Block Connect" runs already, or when shunts are needed and "Insert Block"
        refuses them. */
    void connectCells (Cell source, Cell destination);

    /** Starts "Block Connect" with one disconnect entry for the cable; false without a cable or
        while the operation runs. */
    bool disconnectCable (CableComponent* cable);

    /** The first cable toggled on, or null. */
    CableComponent* getSelectedCable() const;
    bool disconnectSelectedCable();

    /** "Disconnect All": disconnects every input and output of the selected block; false when no
        block is selected. */
    bool disconnectSelectedBlock();

    /** True when the cell feeds or is fed by another cell; false outside the grid. */
    bool hasConnections (int row, int column) const;

    /** The cable between the two cells, or null. */
    CableComponent* findCable (Cell source, Cell destination) const;

    /** A cable from the right edge of the source cell to the left edge of the destination cell;
        an end outside the grid lies at (0, 0). The caller places it. */
    std::unique_ptr<CableComponent> createCable (int sourceRow, int sourceColumn, int destinationRow,
                                                 int destinationColumn);

    /** Adds a cable to the cell from the row of the column before for every bit of the input
        mask; nothing for column 0, whose bits would come from outside the grid. */
    void addCablesFromMask (int row, int column, juce::uint16 inputMask);

    /** Removes and deletes every cable. */
    void removeAllCables();

    /** Switches every cable off. */
    void deselectCables();

    int getNumCables() const noexcept { return cables.size(); }
    CableComponent* getCable (int index) const noexcept { return cables[index]; }

    /** The jack from which a connection is being made; null when none. */
    JackComponent* getSelectedJack() const noexcept { return selectedJack; }

    /** Forgets the selected jack (the panel deselected every jack). */
    void forgetSelectedJack();

    /** Set a flag of the input or output jack of a cell; row and column both -1 mean every cell,
        any other cell outside the grid is ignored. */
    void setJackTargeted (int row, int column, bool inputSide, bool value);
    void setJackConnectedToSelection (int row, int column, bool inputSide, bool value);
    void setJackShown (int row, int column, bool inputSide, bool value);
    void setJackVisible (int row, int column, bool inputSide, bool value);

private:
    /** While connecting: a press outside the panel ends the mode, and the release of a drag
        from the selected jack drops the connection there. */
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    bool startConnections (const juce::Array<CellConnection>& entries);
    void setSelectedJack (JackComponent* jack);

    template <typename Setter>
    void forJacksOfCell (int row, int column, bool inputSide, Setter&& setter);

    friend class GridUnitContent;

    /** The look of the cables, from the skin's "Cable" widget. */
    struct CableStyle
    {
        float thickness = 0.0f;
        juce::Colour colour, colourSelected;
        juce::String tooltip;
    };

    GridUnitContent& owner;
    JackComponent* selectedJack = nullptr;
    CableStyle cableStyle;
    juce::OwnedArray<CableComponent> cables;

    JUCE_DECLARE_NON_COPYABLE (GridUnitConnections)
};
