#pragma once

#include "controls/BlockGridGeometry.h"
#include "controls/CableComponent.h"
#include "controls/GridSliderComponent.h"
#include "controls/JackComponent.h"
#include "controls/Z3BlockComponent.h"
#include "device/GridRoutingEntry.h"
#include "device/PresetStatus.h"
#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class Ded3CommandTarget;
class Ded3DeviceManager;
class EffectEditorContent;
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

    Editing (GridUnitConnections.cpp, GridUnitMoves.cpp): a click on a jack shows the jacks that
    can be the other end; a click on one of them joins the two cells through "Block Connect",
    placing shunts in the empty cells on the way, or separates them when a cable joins them
    already. Dragging a row or column selector button previews the shift and asks the command
    target to move the line ("Move Block"). Delete, Backspace, Return, Escape and the arrows act
    on the selection. The panel never changes cables itself: they come back with the routing.
*/
class GridUnitContent final : public juce::Component,
                              public QELResizableComponent,
                              public juce::Button::Listener,
                              public juce::ChangeListener,
                              public GridSliderComponent::Listener,
                              public Z3BlockComponent::Listener
{
public:
    static constexpr int numRows = 6, numColumns = 14, numCells = numRows * numColumns;

    /** The panel's place in the main window's design frame. */
    static constexpr int designX = 0, designY = 147, designWidth = 1280, designHeight = 375;

    /** The radio groups of the blocks, the jacks and the cables. */
    static constexpr int blockRadioGroup = 2, jackRadioGroup = 3, cableRadioGroup = 4;

    /** The command a double click on a block performs ("Bypass/Engage"). */
    static constexpr int bypassEngageCommand = 1206;

    /** The command that moves a block, a row or a column; its arguments are packed into the
        high bits of the command id (see Ded3CommandTarget::moveBlock()). */
    static constexpr int moveCommand = 2001;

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

    /** A cable from the right edge of the source cell to the left edge of the destination cell;
        an end outside the grid lies at (0, 0). The caller places it. */
    std::unique_ptr<CableComponent> createCable (int sourceRow, int sourceColumn, int destinationRow,
                                                 int destinationColumn);

    /** Removes and deletes every cable. */
    void removeAllCables();

    int getNumCables() const noexcept { return cables.size(); }
    CableComponent* getCable (int index) const noexcept { return cables[index]; }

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

    /** Tells the block editor to show the block with this id. */
    void showBlockInEditor (juce::uint16 id);

    /** Switches every block off, forgets the last clicked block and tells the block editor to
        show no block. */
    void deselectBlocks();

    /** Switches every jack off and forgets the selected jack. */
    void deselectJacks();

    /** Switches every cable off. */
    void deselectCables();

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
    struct Cell
    {
        int row = -1, column = -1;
    };

    /** Hides every jack that cannot be the other end of a connection from the jack, shows and
        targets those that can, marks those already joined to it and over-highlights their
        blocks. */
    void showConnectionTargets (JackComponent& jack);

    /** With a jack selected and the jack forming an allowed pair with it: removes the cable
        between the two cells when there is one, else connects them; the selected cell is
        reselected after the next rebuild. False otherwise. */
    bool toggleConnection (JackComponent& jack);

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

    /** The jack that is the component, or null. */
    JackComponent* findJack (const juce::Component* component) const;

    /** The cable between the two cells, or null. */
    CableComponent* findCable (Cell source, Cell destination) const;

    /** The jack from which a connection is being made; null when none. */
    JackComponent* getSelectedJack() const noexcept { return selectedJack; }

    /** Set a flag of the input or output jack of a cell; row and column both -1 mean every cell,
        any other cell outside the grid is ignored. */
    void setJackTargeted (int row, int column, bool inputSide, bool value);
    void setJackConnectedToSelection (int row, int column, bool inputSide, bool value);
    void setJackShown (int row, int column, bool inputSide, bool value);
    void setJackVisible (int row, int column, bool inputSide, bool value);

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
    /** Keyboard navigation mode: changes the painting (a dashed outline), clicks (the editor is
        not told) and focus. Switching it on remembers the selected block (for Escape), clears
        the selection and clicks that block again, then takes the keyboard focus. */
    bool isKeyboardNavigation() const noexcept { return keyboardNavigation; }
    void setKeyboardNavigation (bool isOn);

    /** Delete and Backspace (the selected block, else the selected cable), Return (leaves
        navigation), Escape (clears the selection; in navigation selects the block selected when
        it began) and the arrows (moveSelectionByKey()). Keys with Shift, Ctrl or Alt, and every
        key while a tool panel is in front, are left to others (false). */
    bool keyPressed (const juce::KeyPress& key) override;

    /** Clicks the block beside the selected one in the arrow's direction, clamped to the grid;
        with no selection the block of (0, 0). False for a key that is not an arrow. The click is
        asynchronous. */
    bool moveSelectionByKey (int keyCode);

    //==============================================================================
    /** A snapshot of a row (column -1), a column (row -1), a cell, or the whole panel (both -1),
        shown over the grid while a row or column is dragged; it replaces the previous one.
        While it exists the block refresh and the rebuild wait. */
    void createDragImage (int row, int column);
    void moveDragImage (int dx, int dy);
    void removeDragImage();
    juce::ImageComponent* getDragImage() const noexcept { return dragImage.get(); }

    /** Deselects all blocks, then dims (or undims) every block. */
    void setBlocksDimmed (bool shouldBeDimmed);

    /** Shows the routing shifted as a move of a row (codes 6, 7) or a column (4, 5) by the
        distance would leave it, without cables; a move outside the grid shows it unshifted. */
    void previewMove (int first, int code, int distance);

    /** Gives each cell the block id of its entry (0 past the list's end) and draws the cables
        of the entries' masks. The block records are not read. */
    void showRoutingPreview (const juce::Array<GridRoutingEntry>& routing);

    /** True while the cells show a preview instead of the applied routing. */
    bool isPreviewShown() const noexcept { return previewShown; }

    //==============================================================================
    /** Starts "Delete Block" for the selected cell (a shunt too) and reselects the cell after
        the next rebuild; false when no block is selected or its cell is empty. A running
        "Delete Block" drops the request. */
    bool deleteSelectedBlock();

    /** Starts "Reset Block" for the selected block; false for no block and for shunts. A running
        "Reset Block" drops the request. */
    bool resetSelectedBlock();

    //==============================================================================
    /** Gives every block the display mode: 0 normal, 2 block information. */
    void setBlockDisplayMode (int mode);

    /** Whether the "Block Information" display is on. */
    bool isBlockInfoShown() const noexcept { return blockInfoShown; }

    /** Stores the flag and shows block information (on) or the normal display (off). */
    void setBlockInfoShown (bool shouldShow);

    /** Shows block information when exactly one of the flag and the Alt key is on, so that
        holding Alt shows the other display. */
    void applyBlockInfoMode (bool altHeld);

    /** Enables or disables every block, jack, cable and both selectors; the panel itself stays
        enabled. */
    void setGridEnabled (bool shouldBeEnabled);

    /** "Unable to add block: Insufficient CPU %." in a warning box that does not wait. */
    static void showInsufficientCpuMessage();

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void buttonClicked (juce::Button* button) override;
    void applyScale (bool apply) override;

    /** Copies the panel's scale into every widget and scales each without a transform of its
        own, so that it draws inside the panel's. */
    void propagateScale();

    /** The device manager's events and the main window's pause and resume. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    //==============================================================================
    // What the cells ask of the grid.
    juce::uint16 getDragTargetBlockId() override { return dragTargetBlockId; }
    void setDragTargetBlockId (juce::uint16 id) override { dragTargetBlockId = id; }
    bool isJackTargeted (int row, int column, bool inputSide) override;
    void selectBlockById (juce::uint16 id, bool deferred) override;
    void selectCell (int row, int column, bool deferred) override;

    /** A row or column drag: the dragged line is down-highlighted and shown as a snapshot that
        follows the button, the others shift as the move would leave them, and the release asks
        the command target to move the line. */
    void sliderDragStarted (GridSliderButton& button) override;
    void sliderDragMoved (GridSliderButton& button) override;
    void sliderDragEnded (GridSliderButton& button) override;

private:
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
    void jackClicked (JackComponent& jack);
    void cableClicked();
    bool startConnections (const juce::Array<CellConnection>& entries);
    void addCablesFromMask (int row, int column, juce::uint16 inputMask);
    bool isToolPanelInFront() const;
    void showAppliedRouting();

    template <typename Setter>
    void forJacksOfCell (int row, int column, bool inputSide, Setter&& setter);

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
    JackComponent* selectedJack = nullptr;
    BlockStyle emptyBlockStyle, effectBlockStyle;
    JackStyle jackInputStyle, jackOutputStyle;
    float cableThickness = 0.0f;
    juce::Colour cableColor, cableColorSelected;
    juce::String cableToolTip;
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
    juce::uint16 savedSelectedId = 0;
    juce::Rectangle<int> dragButtonBounds;
    bool previewShown = false;
    bool blockInfoShown = false;
    bool statusCopyValid = false;
    PresetStatus statusCopy;

    std::unique_ptr<juce::ImageComponent> dragImage;
    BlockGridGeometry geometry;
    std::array<std::unique_ptr<Z3BlockComponent>, numCells> blocks;
    std::array<CellJacks, numCells> jacks;
    juce::OwnedArray<CableComponent> cables;
    std::unique_ptr<GridSliderComponent> columnSelector, rowSelector;

    JUCE_DECLARE_NON_COPYABLE (GridUnitContent)
};
