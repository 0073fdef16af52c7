#pragma once

#include "controls/BlockGridGeometry.h"
#include "controls/CableComponent.h"
#include "controls/GridSliderComponent.h"
#include "controls/JackComponent.h"
#include "controls/Z3BlockComponent.h"
#include "device/GridRoutingEntry.h"
#include "device/PresetStatus.h"
#include "editor/GridUnitConnections.h"
#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class Ded3CommandTarget;
class Ded3DeviceManager;
class EffectEditorContent;
class GridUnitKeys;
class GridUnitMoves;
class ImageDepot;
class MidiProcessing;
class PresetStateMachine;
struct CellConnection;
class SkinManager;

/**
    The panel that shows the device's current preset as a grid of 6 rows by 14 columns of
    blocks joined by cables. Its geometry and looks come from the skin section "GridUnitSkin",
    which also fills the image depot's block icons and drag cursors.

    Two numberings of the cells are kept apart: the widget index row * 14 + column orders the
    panel's block and jack arrays, the device cell row + column * 6 addresses the routing table
    and the block records.

    The main window drives it: on every tick while connected the grid refreshes the block
    states from the device's cell records and, when the preset, the scene or the routing
    changed, stores the new status as its copy and rebuilds blocks and cables from it. A click
    selects one block (the blocks are one radio group), shows its jacks and hands it to the block
    editor panel.

    The panel hears the device manager's events once registered with it (the main content does
    that): it disables its widgets while operations that change or read the preset run and
    enables them again when they end. It hears the main window too, for the pause of
    communication (setCommStateSource()).

    Block drags run in the drag-and-drop container the panel sits in (the main content), so that
    blocks dragged from the quick-build palette reach the cells as well.

    Editing: the connections (GridUnitConnections) join and separate cells from the jacks, by
    clicks or a drag and drop; the moves (GridUnitMoves) preview and ask for the move of a row or
    column dragged by its selector button. Delete, Backspace, Return, Escape and the arrows act
    on the selection (GridUnitKeys). The panel never changes cables itself: they come back
    with the routing.
*/
class GridUnitContent final : public juce::Component,
                              public QELResizableComponent,
                              public juce::Button::Listener,
                              public juce::ChangeListener,
                              public Z3BlockComponent::Listener
{
public:
    static constexpr int numRows = 6, numColumns = 14, numCells = numRows * numColumns;

    /** The panel's place in the main window's design frame. */
    static constexpr int designX = 0, designY = 147, designWidth = 1280, designHeight = 375;

    /** The radio groups of the blocks, the jacks and the cables. */
    static constexpr int blockRadioGroup = 2, jackRadioGroup = 3, cableRadioGroup = 4;

    /** The codes of a move: one block, or a whole column or row, one step. */
    enum MoveCode
    {
        moveLeft = 0, moveRight = 1, moveUp = 2, moveDown = 3,
        moveColumnLeft = 4, moveColumnRight = 5, moveRowUp = 6, moveRowDown = 7
    };

    /** The title of the warning shown when a connection needs more shunts than are free. */
    static constexpr const char* shuntWarningTitle = "Warning: Exceeded the number of shunts available.\n"
                                                     "Please choose a different connection or insert one or more effect blocks.";

    /** The actions of a connection entry. */
    static constexpr juce::int32 connectAction = 1, disconnectAction = 2;

    /** The side of a jack's hit area, which reaches from the middle of the gap between two cells
        over the edge of its cell: at least 16 pixels on the screen down to a scale of 0.73. */
    static constexpr int jackHitSize = 22;

    /** The outline drawn around the field in keyboard navigation mode. */
    static constexpr juce::uint32 navigationOutlineColour = 0xffffcc00;
    static constexpr float navigationOutlineThickness = 0.75f;

    /** Builds the panel on the program's services (any may be absent); the selected block is
        shown in the given block editor panel (may be null). */
    explicit GridUnitContent (EffectEditorContent* editorPanel);
    ~GridUnitContent() override;

    /** Replaces the device manager and the command target taken at construction (either may
        be null). */
    void setServices (Ded3DeviceManager* deviceManager, Ded3CommandTarget* commands) noexcept;

    /** The main window, whose change messages carry the pause and resume of communication: when
        the flag reads true, the grid is enabled unless communication is paused. */
    void setCommStateSource (juce::ChangeBroadcaster* window, std::function<bool()> readCommStateFlag);

    //==============================================================================
    /** The link state last applied. */
    bool isConnected() const noexcept { return connected; }

    /** Applies a change of the link state. A drop forgets the status copy, deselects blocks,
        jacks and cables, empties every cell, removes every cable, returns to the normal display
        and disables the widgets; the first valid status after the link comes up rebuilds. */
    void setConnected (bool linkUp);

    /** The per-tick refresh while the device is connected: the cells' records, a rebuild when
        the preset, the scene or the routing changed (then the selected block is shown in the
        editor), and the display mode for the Alt key. */
    void refreshFromDevice();

    /** The preset status the grid was last rebuilt from. */
    bool hasStatusCopy() const noexcept { return statusCopyValid; }
    const PresetStatus& getStatusCopy() const noexcept { return statusCopy; }
    void setStatusCopy (const PresetStatus& status);

    /** Forgets the status copy (zeroed), so that the next valid status rebuilds the grid. */
    void forgetStatusCopy();

    //==============================================================================
    /** Gives every cell the device's record of it (all zero while the device is not
        connected) and the connected flag. Does nothing while a row or column drag image shows. */
    void refreshBlockStates();

    /** Places the block of every cell and a cable for every input-mask bit from the status
        copy's routing table (every cell empty without a copy), then applies a pending
        reselection; without one the selection stays. */
    void rebuildGrid();

    //==============================================================================
    /** The row and column of the selected block (the first on, in row-major order); false,
        leaving the outputs alone, when none is selected. */
    bool getSelectedCell (int& row, int& column) const;

    /** The id of the selected block; 0 when none is selected. */
    juce::uint16 getSelectedBlockId() const;

    /** The selected cell and its block. */
    struct Selection
    {
        juce::uint16 id = 0;
        int row = -1, column = -1;
    };

    /** Fills the selection; false, leaving it unchanged, when no block is selected. */
    bool getSelection (Selection& selection) const;

    /** Switches on, with notification, the first block (row-major) holding the id; false when
        none holds it. */
    bool selectBlockById (juce::uint16 id);

    /** Switches on, with notification, the block of the cell; nothing outside the grid. */
    void selectCell (int row, int column);

    /** The id of the block of a cell; 0 outside the grid. */
    juce::uint16 getBlockIdAt (int row, int column) const;

    /** Starts "Insert Block" of the block type at the selected cell; false when no cell is
        selected or the device manager refuses (the operation runs already). */
    bool insertBlockAtSelection (juce::uint16 blockId);

    /** Tells the block editor to show the selected block; nothing when none is selected. */
    void showSelectedBlockInEditor();

    /** Switches every block off, forgets the last clicked block and tells the block editor to
        show no block. */
    void deselectBlocks();

    /** Switches every jack off and forgets the selected jack. */
    void deselectJacks();

    /** Cables, jacks and blocks, in that order. */
    void deselectAll();

    /** Clears the blocks' Over highlight, the jacks' targeted marks (inputs, then outputs),
        makes every jack visible and clears their shown marks (inputs, then outputs). */
    void clearHighlights();

    /** In keyboard navigation mode leaves the mode only (the selection stays); otherwise
        deselects cables, jacks and blocks and clears the highlights. */
    void clearSelection();

    /** The block of a cell; null outside the grid. */
    Z3BlockComponent* getBlock (int row, int column) const;

    /** The block widget that is the component, or null. */
    Z3BlockComponent* findBlock (const juce::Component* component) const;

    /** The input (inputSide) or output jack of a cell; null outside the grid and where the cell
        has none (no input in column 0, no output in column 13). */
    JackComponent* getJack (int row, int column, bool inputSide) const;

    /** The block last selected by a click; null after deselectBlocks(). */
    Z3BlockComponent* getLastClickedBlock() const noexcept { return lastClickedBlock; }

    /** The row and column selectors; null when the skin has none. */
    GridSliderComponent* getColumnSelector() const noexcept { return columnSelector.get(); }
    GridSliderComponent* getRowSelector() const noexcept { return rowSelector.get(); }

    //==============================================================================
    /** A grid position. */
    using Cell = GridUnitConnections::Cell;

    /** The connection editing and the row and column moves (owned). */
    GridUnitConnections& getConnections() noexcept { return *connections; }
    GridUnitMoves& getMoves() noexcept { return *moves; }

    /** The keys: navigation mode, arrows, deleting and resetting the selected block (owned). */
    GridUnitKeys& getKeys() noexcept { return *keys; }

    /** The jack that is the component, or null. */
    JackComponent* findJack (const juce::Component* component) const;

    /** Set the Over or Down highlight of the blocks of a cell, a row (column -1), a column
        (row -1) or all (both -1); exclusive clears it on every other block. setDownHighlight
        first deselects every block. */
    void setOverHighlight (int row, int column, bool value, bool exclusive);
    void setDownHighlight (int row, int column, bool value, bool exclusive);

    //==============================================================================
    /** The bounds of a cell's block; false outside the grid. */
    bool getCellBounds (int row, int column, juce::Rectangle<int>& bounds) const;

    /** Where a cable meets the left (inputSide) or right edge of a cell, halfway down with the
        half height rounded halves to even; false outside the grid. */
    bool getJackPoint (int row, int column, bool inputSide, juce::Point<int>& point) const;

    //==============================================================================
    /** Reselections that the next rebuild consumes; setting one clears the other. */
    void setReselectCell (int row, int column);
    void setReselectId (juce::uint16 id);
    bool isReselectCellPending() const noexcept { return reselectCellPending; }
    bool isReselectIdPending() const noexcept { return reselectIdPending; }

    //==============================================================================
    /** Hands the key to the panel's keys (GridUnitKeys::keyPressed()). */
    bool keyPressed (const juce::KeyPress& key) override;

    /** The grid is one stop of the window's walk: Tab leaves it, wherever in the grid the focus
        is, for the next stop after the grid; its arrow keys move the grid's cursor. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    //==============================================================================
    /** Gives every block the display mode: 0 normal, 2 block information. */
    void setBlockDisplayMode (int mode);

    /** Whether the "Block Information" display is on. */
    bool isBlockInfoShown() const noexcept { return blockInfoShown; }

    /** Stores the flag and shows block information (on) or the normal display (off). */
    void setBlockInfoShown (bool shouldShow);

    /** Enables or disables every block, jack, cable and both selectors; the panel itself stays
        enabled. */
    void setGridEnabled (bool shouldBeEnabled);

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void buttonClicked (juce::Button* button) override;
    void applyScale (bool apply) override;

    /** The device manager's events and the main window's pause and resume. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    //==============================================================================
    // What the cells ask of the grid.
    juce::uint16 getDragTargetBlockId() override { return dragTargetBlockId; }
    void setDragTargetBlockId (juce::uint16 id) override { dragTargetBlockId = id; }
    bool isJackTargeted (int row, int column, bool inputSide) override;
    void selectBlockById (juce::uint16 id, bool deferred) override;
    void selectCell (int row, int column, bool deferred) override;

private:
    /** Tells the block editor to show the block with this id. */
    void showBlockInEditor (juce::uint16 id);

    /** Shows block information when exactly one of the flag and the Alt key is on, so that
        holding Alt shows the other display. */
    void applyBlockInfoMode (bool altHeld);

    /** "Unable to add block: Insufficient CPU %." in a warning box that does not wait. */
    static void showInsufficientCpuMessage();

    /** Copies the panel's scale into every widget and scales each without a transform of its
        own, so that it draws inside the panel's. */
    void propagateScale();

    /** A press at a point of a cell goes to its jack where the jack's hit area takes it. */
    bool isJackAt (int row, int column, juce::Point<int> cellPoint) override;

    struct CellJacks
    {
        std::unique_ptr<JackComponent> input, output;
    };

    void readSkin();
    void readCableStyle (const juce::XmlElement& cable);
    void readBlockIcons (const juce::XmlElement& icons);
    void readCursors (const juce::XmlElement& cursors);
    void createSelector (const juce::XmlElement& widget, bool vertical);
    void createBlocks();
    void createJacks (int row, int column, Z3BlockComponent& block);
    void layoutSelectors();
    void blockClicked (Z3BlockComponent& block);
    void showJacksOfSelectedCell();
    void handleDeviceEvent (int code, bool operationEvent, bool startEvent);
    bool statusChanged (const PresetStatus& latest) const;
    void applyReselection();
    void followMovedBlock();
    bool isCommPaused() const;
    void showAppliedRouting();

    template <typename Setter>
    void forBlocksOf (int row, int column, bool value, bool exclusive, Setter&& setter);

    template <typename Function>
    void forEachJack (Function&& function) const;

    static bool isInsideGrid (int row, int column) noexcept;
    static int widgetIndex (int row, int column) noexcept { return row * numColumns + column; }

    Ded3CommandTarget* commandTarget = nullptr;
    Ded3DeviceManager* devices = nullptr;
    ImageDepot* imageDepot = nullptr;
    MidiProcessing* midiProcessing = nullptr;
    SkinManager* skin = nullptr;
    EffectEditorContent* editor = nullptr;
    juce::ChangeBroadcaster* commStateSource = nullptr;
    std::function<bool()> readCommStateFlag;

    Z3BlockComponent* lastClickedBlock = nullptr;
    BlockStyle emptyBlockStyle, effectBlockStyle, shuntBlockStyle;
    bool hasShuntBlockStyle = false;
    JackStyle jackInputStyle, jackOutputStyle;
    juce::uint16 dragTargetBlockId = 0;

    bool reselectCellPending = false;
    int reselectRow = 0, reselectColumn = 0;
    bool reselectIdPending = false;
    juce::uint16 reselectId = 0;
    bool reselectedDuringOperation = false, lastReselectionByCell = false;

    // The block selected when a row or column drag ended, and the cell its preview showed it in:
    // every grid rebuild selects it again until the grid shows it in that cell (the status
    // poll can bring the routing between the move's steps, and after its end event).
    juce::uint16 followedBlockId = 0;
    int followedRow = 0, followedColumn = 0;
    int savedSelectedRow = -1, savedSelectedColumn = -1;

    bool connected = false;
    bool keyboardNavigation = false;
    int navigationRow = -1, navigationColumn = -1; // the cell selected when navigation began
    bool blockInfoShown = false;
    bool statusCopyValid = false;
    PresetStatus statusCopy;

    // What the cells were last given: the records' generation and the sync state.
    bool blockStatesShown = false, blockStatesConnected = false;
    juce::uint32 blockStatesGeneration = 0;

    BlockGridGeometry geometry;
    std::array<std::unique_ptr<Z3BlockComponent>, numCells> blocks;
    std::array<CellJacks, numCells> jacks;
    std::unique_ptr<GridSliderComponent> columnSelector, rowSelector;
    std::unique_ptr<GridUnitConnections> connections;
    std::unique_ptr<GridUnitMoves> moves;
    std::unique_ptr<GridUnitKeys> keys;

    friend class GridUnitConnections;
    friend class GridUnitKeys;
    friend class GridUnitMoves;

    JUCE_DECLARE_NON_COPYABLE (GridUnitContent)
};
