#pragma once

#include "widgets/ListCellStyle.h"
#include "widgets/ListDragAndDrop.h"
#include "widgets/ListGridLayout.h"
#include "widgets/ListItemModel.h"
#include "widgets/ListSelection.h"
#include "widgets/ScrollableListCell.h"

#include <optional>

/**
    The scrollable grid of named slots through which the user picks or manages many numbered
    items: a model of PickerItem records (ListItemModel) shown in a grid of slots inside a
    viewport.

    As in ListBox, cell components exist only for the slots that the viewport shows (and for a
    cell that has the keyboard focus, edits its name or is being dragged, or that getCell()
    handed out since the view last changed); a scroll gives the cells that leave the view to the
    slots that enter it. Everything a cell shows lives in the model, so a list of many thousand
    items lays out, paints and keeps no more cells than fit on the screen.

    The list owns its collaborators as ListBox does: the grid of cells (ListGridLayout), the
    look of the cells and the list (ListCellStyle), the selection model with its mouse handling
    (ListSelection) and the drag-and-drop controller (ListDragAndDrop). Keys (arrows, Ctrl+A,
    Return, Space) and the in-place renaming against reserved names run through the list.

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

    /** An empty list with the bounds (also its unscaled bounds), its viewport filling it. */
    QelScrollableListCtrl (int x, int y, int width, int height);
    ~QelScrollableListCtrl() override;

    //==============================================================================
    /** The grid: cell size, icon column, layout mode, rows and columns. */
    ListGridLayout& getLayout() noexcept { return layout; }

    /** The look of the cells and of the list's background. */
    ListCellStyle& getStyle() noexcept { return style; }

    /** Which cells are selected and current. */
    ListSelection& getSelection() noexcept { return selection; }

    /** Dragging cells and dropping cells and files. */
    ListDragAndDrop& getDragAndDrop() noexcept { return dragAndDrop; }

    /** Scroll bars 18 pixels thick. */
    void setScrollBarThickness();

    juce::Component& getContent() noexcept { return content; }
    juce::Viewport& getViewport() noexcept { return viewport; }

    /** Lays the present cells out again at the present cell size, for the present height. */
    void relayoutCells();

    //==============================================================================
    void setSpaceKeyEvent (bool shouldPost) noexcept { spaceKeyEvent = shouldPost; }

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
        cells that are reset as new (without items: every cell is deleted); scrolls to the
        top-left corner, resets the anchor and takes the focus (unless it does not want it now). */
    void resetCells (const juce::Array<PickerItem*>& items);

    /** Keeps copies of the items (a null item leaves its cell empty) for showItems(), and
        shows none of them until then. */
    void setItems (const juce::Array<PickerItem*>& items);

    /** Fills the grid anew with the kept items at the indices, in their order, without copying
        them; scrolls, resets the anchor and takes the focus as resetCells() does. */
    void showItems (std::vector<int> indices);

    /** The items the list keeps and the order it shows them in. An owner that changes an item
        shows the items again. */
    ListItemModel& getModel() noexcept { return model; }
    const ListItemModel& getModel() const noexcept { return model; }

    /** The number of slots of the grid: the shown items and the empty slots after them. */
    int getNumCells() const noexcept { return model.getNumSlots(); }

    /** The cell that shows the slot at the index, ready to be read or drawn; null outside the
        grid. A slot outside the view gets a cell until the view next changes: whoever keeps
        slots' states reads them from the model or the selection instead. */
    ScrollableListCell* getCell (int index);

    /** The cell components in existence: those that show slots and those kept for reuse. */
    int getNumCellObjects() const noexcept { return cells.size(); }

    /** The cell's index, or -1 for none or a cell outside the grid. */
    int getCellIndex (const ScrollableListCell* cell) const;

    int getNumNonEmptyCells() const;

    /** The height given at construction over the requested cell height; 0 without one. */
    int getVisibleRowCount() const;

    juce::Point<int> getViewPosition() const { return viewport.getViewPosition(); }
    void setViewPosition (juce::Point<int> position) { viewport.setViewPosition (position); }

    /** Scrolls the least distance that shows the cell, its left and top edges first. */
    void scrollToCell (ScrollableListCell* cell);

    /** Scrolls the least distance that shows the slot at the index, as scrollToCell() does. */
    void scrollToSlot (int index);

    //==============================================================================
    /** The last event code. */
    int getLastEvent() const;

    /** The item value of the cell whose press posted the last event, when a press did. The
        owner hears of the press one message later, and the selection may have moved by then
        (an owner that follows the device selects the value a reply reports): the press still
        means the cell that was pressed. */
    std::optional<int> getPressedValue() const;

    /** Stores the code (and the pressed cell's value for a press) under the lock and announces
        it: nameEditedEvent at once, every other code by an asynchronous change message. */
    void postEvent (int code, std::optional<int> pressed = std::nullopt);

    /** Posts the code when there is a cell. */
    void postCellEvent (ScrollableListCell* cell, int code);

    //==============================================================================
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void moved() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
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

    /** Passes one input of a cell to the handler of its kind. */
    void handleCellEvent (ScrollableListCell* cell, const ScrollableListCell::PostedEvent& event);

    /** With auto refit on: rebuilds the cells from their items, measuring the changed texts
        again, and keeps the selected item's cell selected. */
    void refitCells();

    /** Puts the model's shown items into the grid, then scrolls, resets the anchor and takes
        the focus. */
    void rebuild();

    /** Lays the grid out for the model's shown items; a cell that showed a slot shows the slot
        of the same index again when there is one. */
    void buildCells();

    /** The cell showing the slot, or null. */
    ScrollableListCell* findCell (int index) const;

    /** Gives a cell kept for reuse (or a new one) the slot: its item and states, place, look,
        colours and reserved names. The cell is not put into the content. */
    ScrollableListCell* bindCell (int index);

    /** Takes the cell out of the content and keeps it for reuse. */
    void releaseCell (ScrollableListCell& cell);

    /** Gives the cell the slot's own colours and repaints it. */
    void refreshCell (int index);

    /** Puts the cells of the slots inside the viewport's view into the content, and releases
        every other cell unless it must stay. */
    void updateShownCells();
    bool mustStayInContent (ScrollableListCell& cell) const;

    /** Counts the rows and columns for count cells and sizes the content to them. */
    void computeGrid (int count);

    ListItemModel model;
    juce::OwnedArray<ScrollableListCell> cells; ///< every cell component, showing a slot or kept for reuse
    std::vector<ScrollableListCell*> cellOfSlot; ///< per slot: the cell that shows it, or null
    juce::Array<ScrollableListCell*> spareCells; ///< cells kept for reuse
    juce::StringArray reservedNames;
    ListGridLayout layout;
    ListCellStyle style { *this, cells, layout, model };
    ListSelection selection { *this, model, layout };
    ListDragAndDrop dragAndDrop { *this, model, layout };
    bool autoRefit = false;
    int lastEvent = 0;
    std::optional<int> pressedValue;
    juce::CriticalSection eventLock;
    bool arrowKeyNotify = false;
    int arrowKeyEvent = activateEvent;
    int returnKeyEvent = activateEvent;
    bool spaceKeyEvent = true;
    RefitRequest refitRequest { *this };

    bool building = false;
    ListViewport viewport { *this };
    juce::Component content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QelScrollableListCtrl)
};
