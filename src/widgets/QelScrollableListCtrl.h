#pragma once

#include "widgets/ScrollableListCell.h"

#include <optional>
#include <unordered_map>

/**
    The scrollable grid of named slots through which the user picks or manages many numbered
    items: one ScrollableListCell per grid position inside a viewport, filled from an array of
    PickerItem records.

    Only the cells that the viewport shows (and a cell that has the keyboard focus, edits its
    name or is being dragged) are children of the content; the others keep their item, place and
    state outside it until a scroll shows them. A list of many thousand items thus lays out and
    paints no more cells than fit on the screen.

    Cells run down each column, then on to the next column: a cell's index is
    row + rowCount x column. The grid either fits as many rows as the height holds (mode 0) or
    has a fixed number of columns (mode 1) or rows (mode 2).

    On top of the cells the list gives single or multiple selection by mouse (Shift ranges,
    Ctrl toggling) and keys (arrows, Ctrl+A, Return, Space), in-place renaming against reserved
    names, drag and drop of the selection within the list and between lists (move, copy or
    swap by the modifier keys, insertion before or after a cell, range highlighting and
    auto-scrolling), files dropped from the desktop onto a cell or the background, and a text
    drawn while the list has no cells.

    Everything the user does is reported as an event code kept under a lock: the list sends a
    change message and the owner reads the code back with getLastEvent(), then asks for the
    selection or the drop. The message is asynchronous, so an owner reads the latest code when
    several events came before it ran; nameEditedEvent alone is delivered before postEvent()
    returns, so that the owner reads the new name before anything else happens.
*/
class QelScrollableListCtrl : public juce::Component,
                              public juce::ChangeListener,
                              public juce::ChangeBroadcaster,
                              public juce::DragAndDropContainer,
                              public juce::FileDragAndDropTarget,
                              public QELResizableComponent
{
public:
    /** The list's event codes. */
    enum Event
    {
        cellPressedEvent = 1,    ///< a press (single selection), or the only selected cell pressed again
        activateEvent,           ///< a double click, or Return on one selected cell (the default Return event)
        copyDropEvent,           ///< cells dropped on a cell in copy mode
        moveDropEvent,           ///< cells dropped on a cell in move mode (or with no mode)
        swapDropEvent,           ///< cells dropped on a cell in swap mode
        filesOnCellEvent,        ///< files dropped on a cell (getDropTargetIndex())
        filesOnListEvent,        ///< files dropped on the background (getDroppedFiles())
        renameRequestEvent,      ///< the only selected, editable cell was clicked again
        nameEditedEvent,         ///< a cell's name was edited and accepted (delivered at once)
        rightReleaseEvent,       ///< the right button was released over a non-empty cell
        selectionChangedEvent,   ///< through setCellSelected() with notify, or selectAll()
        iconOrSpaceEvent         ///< a click on a cell's icon, or Space on a selection
    };

    /** How the grid is laid out. */
    enum LayoutMode
    {
        fitToHeight = 0,
        fixedColumns,
        fixedRows
    };

    /** An empty list with the bounds (also its unscaled bounds), its viewport filling it. */
    QelScrollableListCtrl (int x, int y, int width, int height);
    ~QelScrollableListCtrl() override;

    //==============================================================================
    /** The requested cell size; cells grow to fit the fonts and the widest texts. Takes effect
        at the next build, as do the icon column and the layout mode. */
    void setCellSize (int width, int height);
    void setIconColumnWidth (int width);

    /** The layout mode and the fixed count of modes 1 and 2 (a count of 0 or less means 1). */
    bool setLayoutMode (int mode, int count);

    /** Scroll bars 18 pixels thick. */
    void setScrollBarThickness();

    int getLayoutMode() const noexcept { return layoutMode; }
    int getLayoutCount() const noexcept { return layoutCount; }
    int getCellWidth() const noexcept { return cellWidth; }
    int getCellHeight() const noexcept { return cellHeight; }
    int getRowCount() const noexcept { return rowCount; }
    int getColumnCount() const noexcept { return columnCount; }
    juce::Component& getContent() noexcept { return content; }
    juce::Viewport& getViewport() noexcept { return viewport; }

    /** Lays the present cells out again at the present cell size, for the present height. */
    void relayoutCells();

    //==============================================================================
    /** The number font (a default font when none), its height and colour; the cells take
        them at once. */
    void setFont (const juce::Font* font, float height, juce::Colour colour);

    /** The four name fonts (each a default font when none), their height and the name colour
        (also used under the mouse and when selected); the cells take them at once. */
    void setCellFonts (const juce::Font* plain, const juce::Font* bold, const juce::Font* italic,
                       const juce::Font* boldItalic, float height, juce::Colour colour);

    /** Backgrounds of a cell under the mouse, a selected cell, and a selected cell under the
        mouse or a drag; the cells take them at once. */
    void setCellColours (juce::Colour hover, juce::Colour selected, juce::Colour selectedHover);

    /** The icon of cells whose item has none: a copy of the image, or of the drawable. */
    void setMarkerImage (const juce::Image& image);
    void setDefaultIcon (const juce::Drawable* drawable);

    /** Copies of the cursors of a move, swap and copy drag and of a drag that is not allowed
        (each may be none). */
    void setDragCursors (const juce::MouseCursor* move, const juce::MouseCursor* swap, const juce::MouseCursor* copy,
                         const juce::MouseCursor* notAllowed);

    /** The text drawn while the list has no cells. */
    void setEmptyText (const juce::String& text, const juce::Font& font, juce::Colour colour, int justification,
                       juce::Rectangle<int> area);

    void setBackground (bool fill, juce::Colour colour);
    void setUnderlineCurrent (bool shouldUnderline) noexcept { underlineCurrent = shouldUnderline; }

    /** Whether cells that get no item can be renamed. */
    void setCellsEditable (bool editable) noexcept { cellsEditable = editable; }

    /** The name editor's maximum length (0: no limit) and allowed characters (empty: any). */
    void setEditRestrictions (int maxLength, const juce::String& allowedCharacters);

    void setSpaceKeyEvent (bool shouldPost) noexcept { spaceKeyEvent = shouldPost; }
    void setIconClickEvent (bool shouldPost) noexcept { iconClickEvent = shouldPost; }
    void setMultiSelect (bool shouldAllow) noexcept { multiSelect = shouldAllow; }
    bool isMultiSelect() const noexcept { return multiSelect; }

    /** Rebuilds the cells whenever a cell's texts stop fitting. */
    void setAutoRefit() noexcept { autoRefit = true; }

    /** The event Return posts on a single selection (0: Return is not handled). */
    void setReturnKeyEvent (int code) noexcept { returnKeyEvent = code; }

    /** Arrow-key moves post cellPressedEvent (1) when on. */
    void setArrowKeyNotify (bool on) noexcept;

    /** The reserved names of every present cell. */
    void clearReservedNames();
    void addReservedName (const juce::String& name);

    //==============================================================================
    /** Fills the grid anew with copies of the items (a null item leaves its cell empty), in
        cells that are reset as new (without items: every cell is deleted); scrolls to the top-left corner, resets the anchor and takes the focus. */
    void resetCells (const juce::Array<PickerItem*>& items);

    int getNumCells() const noexcept { return cells.size(); }
    /** The cell at the index, ready to be read or drawn; null outside the grid. */
    ScrollableListCell* getCell (int index) const;

    /** The cell's index, or -1 for none or a cell outside the grid. */
    int getCellIndex (const ScrollableListCell* cell) const;

    /** The index at the grid position; false outside the grid. */
    bool getIndexAt (int row, int column, int& index) const;

    int getNumNonEmptyCells() const;
    int getNumSelected() const;

    /** Appends every selected cell, in index order. */
    void getSelectedCells (juce::Array<ScrollableListCell*>& selection) const;
    ScrollableListCell* getFirstSelectedCell() const;

    /** The first selected cell when it has a text, else none. */
    ScrollableListCell* getFirstSelectedNonEmptyCell() const;

    /** The index of the first current cell, -1 when none. */
    int getCurrentCellIndex() const;

    /** False without cells; otherwise whether the selected indices follow each other. */
    bool isSelectionContiguous() const;

    /** The height given at construction over the requested cell height; 0 without one. */
    int getVisibleRowCount() const;

    juce::Point<int> getViewPosition() const { return viewport.getViewPosition(); }
    void setViewPosition (juce::Point<int> position) { viewport.setViewPosition (position); }

    /** The last event code. */
    int getLastEvent() const;

    /** The item value of the cell whose press posted the last event, when a press did. The
        owner hears of the press one message later, and the selection may have moved by then
        (an owner that follows the device selects the value a reply reports): the press still
        means the cell that was pressed. */
    std::optional<int> getPressedValue() const;

    /** Stores the code under the lock and announces it: nameEditedEvent at once, every other
        code by an asynchronous change message. */
    void postEvent (int code);

    //==============================================================================
    /** Index -1: every cell's flag; otherwise the cell's, with every other cell deselected when
        exclusive. With notify posts selectionChangedEvent. */
    void setCellSelected (int index, bool selected, bool exclusive, bool notify);

    /** Makes the first non-empty cell of the item value current and the only selected cell
        (and the anchor); every other cell loses both flags. False when none matched. No event. */
    bool selectItemById (int value, bool scroll);

    void clearCurrentCell();

    /** Selects every non-empty cell and deselects the empty ones; selectionChangedEvent. */
    void selectAll();

    /** Toggles every non-empty cell and deselects the empty ones; no event. */
    void invertSelection();

    /** Scrolls the least distance that shows the cell, its left and top edges first. */
    void scrollToCell (ScrollableListCell* cell);

    //==============================================================================
    /** Lets cells be dragged with the description and take drops; files may be dropped on the
        background. */
    void setDragId (const juce::String& description);
    const juce::String& getDragId() const noexcept { return dragId; }
    bool isDragAndDropEnabled() const noexcept { return dragAndDropEnabled; }

    /** Drags run through the list itself instead of a drag container around it. */
    void setUseOwnDragContainer (bool useOwn) noexcept { useOwnDragContainer = useOwn; }

    /** A description of another list's drags that the cells accept; false when present. */
    bool addAcceptedDragId (const juce::String& description);
    void getAcceptedDragIds (juce::StringArray& descriptions) const { descriptions = acceptedDragIds; }

    /** The copy cursor for copyDrop, the swap cursor for swapDrop, the move cursor otherwise;
        none when not set. */
    const juce::MouseCursor* getDragCursor (int mode) const;

    /** Whether the last drop came from this list. */
    bool isInternalDrop() const noexcept { return dropFromThisList; }

    /** The dragged indices and the target of a drop from this list; false otherwise. */
    bool getInternalDrop (juce::Array<int>& indices, int& target) const;

    /** The source of a drop from elsewhere, while it exists; none otherwise. */
    juce::Component* getForeignDropSource() const;

    int getDropTargetIndex() const noexcept { return dropTargetIndex; }
    int getDropInsertPosition() const noexcept { return dropInsertPosition; }

    /** A copy of the files last dropped on the background, sorted case-sensitively. */
    void getDroppedFiles (juce::StringArray& files) const;

    /** Index -1: every cell's drop highlight; otherwise the cell's. */
    void setDropHighlight (int index, bool on);

    /** 0 idle, 1 armed, 2 scrolling. */
    int getAutoScrollState() const noexcept { return autoScrollState; }

    //==============================================================================
    /** Called on every drag movement over a cell, the position in the cell's coordinates. The
        first movement (or the first after more than a second without one) arms the scrolling;
        a move of more than a third of a cell's width from there starts it; then the view
        follows the mouse near the edges, a fifth of a cell per movement (a whole cell with
        Ctrl). */
    virtual void autoScrollForDrag (ScrollableListCell* cell, juce::Point<int> position, bool ctrlHeld);

    /** With on and a count of 2 or more: highlights exactly the count cells from the hovered
        one when they all exist, else leaves the highlights. Off clears every highlight. */
    virtual void highlightDropRange (ScrollableListCell* hovered, int count, bool on);

    /** Called by a cell on its first drag movement: records the selected indices as the cells
        being dragged and starts the drag of the selection. Returns whether drag and drop is on. */
    virtual bool startDrag();

    /** A drop on the target cell: records it and posts the drop event of the mode. */
    virtual void cellDropped (ScrollableListCell* target, juce::Component* source, int mode, int insertPosition);

    /** Hooks for subclasses; nothing here. */
    virtual void cellMouseEnter (ScrollableListCell* cell);
    virtual void cellMouseExit (ScrollableListCell* cell);

    /** Moves the selection one column left or right in the same row; returns the cell moved to. */
    virtual ScrollableListCell* moveSelectionHorizontally (bool right);

    /** Moves the selection one row up or down, running on into the neighbouring column;
        returns the cell moved to. */
    virtual ScrollableListCell* moveSelectionVertically (bool down);

    virtual void cellClicked (ScrollableListCell* cell, bool onIcon, juce::ModifierKeys modifiers);
    virtual void cellReleased (ScrollableListCell* cell, bool onIcon, juce::ModifierKeys modifiers);
    virtual void filesDroppedOnCell (ScrollableListCell* cell);
    virtual void cellNameEdited (ScrollableListCell* cell);
    virtual void cellRightPressed (ScrollableListCell* cell);
    virtual void cellRightReleased (ScrollableListCell* cell);

    /** Posts the code when there is a cell. */
    virtual void postCellEvent (ScrollableListCell* cell, int code);

    /** With auto refit on: rebuilds the cells from copies of their items, measuring the texts
        again, and keeps the selected item's cell selected. */
    virtual void refitCells();

    //==============================================================================
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void moved() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void applyScale (bool apply) override;

private:
    /** The viewport of the list. Its scroll bars leave the arrow keys to the list, and every
        change of the area it shows puts the cells in that area into the content. */
    class ListViewport : public juce::Viewport
    {
    public:
        explicit ListViewport (QelScrollableListCtrl& listToShow) : list (listToShow) {}
        bool keyPressed (const juce::KeyPress&) override { return false; }
        void visibleAreaChanged (const juce::Rectangle<int>&) override { list.updateShownCells(); }

    private:
        QelScrollableListCtrl& list;
    };

    /** Runs a refit one message after a cell asked for it, outside that cell's callback. */
    class RefitRequest : public juce::AsyncUpdater
    {
    public:
        explicit RefitRequest (QelScrollableListCtrl& listToRefit) : list (listToRefit) {}
        void handleAsyncUpdate() override { list.refitCells(); }

    private:
        QelScrollableListCtrl& list;
    };

    /** Widths by the address of a text's characters, which item copies share; each entry holds
        its text, so that no other text takes a measured one's address. */
    using WidthCache = std::unordered_map<const void*, std::pair<juce::String, int>>;

    /** Passes one input of a cell to the handler of its kind. */
    void handleCellEvent (ScrollableListCell* cell, const ScrollableListCell::PostedEvent& event);

    /** Posts the event of a press on the cell, remembering which cell it was. */
    void postPress (const ScrollableListCell& cell, int code);

    /** Stores the code and the pressed cell's value (none unless a press) and announces them. */
    void storeAndAnnounce (int code, std::optional<int> pressed);

    void buildCells (const juce::Array<PickerItem*>& items);

    /** Gives the grid exactly count cells in the content, taking spare cells (or new ones)
        and putting surplus ones aside as spares. */
    void setCellCount (int count);
    void measureItems (const juce::Array<PickerItem*>& items, int& numberWidth, int& nameWidth);

    /** Makes the cells inside the viewport's view (and those that must stay) the content's
        children, and takes every other cell out of it. */
    void updateShownCells();
    bool mustStayInContent (ScrollableListCell& cell) const;
    /** The width of the text with the suffix in the font, from the cache when measured before. */
    int measuredWidth (WidthCache& widths, const juce::Font& font, const juce::String& text, const char* suffix);
    int iconWidthOf (const std::shared_ptr<const juce::Drawable>& icon) const;

    /** Gives the cell the list's fonts, colours, icon, columns and edit restrictions, once per
        build, and returns it (null outside the grid). */
    ScrollableListCell* dressCell (int index) const;
    void computeGrid (int width, int height, int count);
    bool isInGrid (const ScrollableListCell* cell) const;
    juce::Font numberFontAtHeight() const;
    juce::Font plainNameFontAtHeight() const;

    juce::OwnedArray<ScrollableListCell> cells;
    juce::OwnedArray<ScrollableListCell> spareCells; ///< out of the content, reset when used again
    int lastSelectedValue = 0;
    int baseCellWidth = 0, baseCellHeight = 0;
    int cellWidth = 0, cellHeight = 0;
    int iconColumnWidth = 0;
    int layoutMode = fitToHeight;
    int layoutCount = 0;
    int rowCount = 0, columnCount = 0;
    juce::Font numberFont;
    float numberFontHeight = 12.0f;
    juce::Colour numberColour { 0xff000000 }, numberSelectedColour { 0xff000000 };
    std::array<juce::Font, 4> nameFonts;
    float nameFontHeight = 12.0f;
    juce::Colour nameColour { 0xff000000 }, nameHoverColour { 0xff000000 }, nameSelectedColour { 0xff000000 };
    juce::Colour hoverBackground { 0xffadd8e6 };
    juce::Colour selectedBackground { 0xff00008b };
    juce::Colour selectedHoverBackground { 0xffee82ee };
    juce::Colour editorOutlineColour;
    bool fillBackground = false;
    juce::Colour backgroundColour { 0xffffffff };
    bool dragAndDropEnabled = false;
    bool useOwnDragContainer = false;
    bool multiSelect = false;
    bool underlineCurrent = true;
    int editMaxLength = 0;
    juce::String editAllowedCharacters;
    bool cellsEditable = false;
    bool autoRefit = false;
    int anchorIndex = 0;
    bool pressChangedSelection = false;
    bool dropFromThisList = true;
    juce::Array<int> draggedIndices;
    juce::Component::SafePointer<juce::Component> foreignDropSource;
    int dropTargetIndex = -1;
    int dropInsertPosition = ScrollableListCell::insertOnto;
    juce::Point<int> autoScrollStart, autoScrollLastPosition;
    juce::uint32 autoScrollLastTime = 0;
    int autoScrollState = 0;
    juce::StringArray droppedFiles;
    int lastEvent = 0;
    std::optional<int> pressedValue;
    juce::CriticalSection eventLock;
    bool arrowKeyNotify = false;
    int arrowKeyEvent = activateEvent;
    int returnKeyEvent = activateEvent;
    std::unique_ptr<juce::Drawable> defaultIcon;
    std::array<std::unique_ptr<juce::MouseCursor>, 4> dragCursors;
    juce::String dragId;
    juce::StringArray acceptedDragIds;
    juce::String emptyText;
    juce::Font emptyTextFont;
    juce::Colour emptyTextColour;
    int emptyTextJustification = juce::Justification::centred;
    juce::Rectangle<int> emptyTextArea;
    bool spaceKeyEvent = true;
    bool iconClickEvent = false;
    RefitRequest refitRequest { *this };

    /** Text widths in the present number and name fonts, and icon widths, by what they measure;
        the icons are held so that no other drawable takes a measured one's address. */
    WidthCache numberWidths, nameWidths;
    mutable std::unordered_map<const juce::Drawable*, std::pair<std::shared_ptr<const juce::Drawable>, int>> iconWidths;

    /** How far each cell has been prepared since the last build. */
    enum CellDress : juce::uint8
    {
        placedEmpty,
        placedWithItem,
        dressed
    };
    mutable std::vector<CellDress> cellDress;
    juce::Rectangle<int> iconArea, numberArea, nameArea;

    bool building = false;
    juce::Component::SafePointer<ScrollableListCell> draggedCell;
    ListViewport viewport { *this };
    juce::Component content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QelScrollableListCtrl)
};
