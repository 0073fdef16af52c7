#pragma once

#include "widgets/ListGridLayout.h"
#include "widgets/ListItemModel.h"
#include "widgets/ScrollableListCell.h"

class QelScrollableListCtrl;

/**
    Drag and drop of a QelScrollableListCtrl's selection within the list and between lists, and
    files dropped from the desktop onto a cell or the list's background.

    A drag starts from a cell's first drag movement and runs through the drag container around
    the list (or the list itself when there is none). A drop records its target, its insertion
    position and where it came from, and posts the list's drop event of the mode (move, copy or
    swap); the owner then reads the drop back. While a drag is over the cells, the range it would
    fill is highlighted and the view scrolls near its edges.
*/
class ListDragAndDrop
{
public:
    ListDragAndDrop (QelScrollableListCtrl& list, ListItemModel& model, const ListGridLayout& layout);

    /** Lets cells be dragged with the description and take drops; files may be dropped on the
        background. */
    void setDragId (const juce::String& description);
    const juce::String& getDragId() const noexcept { return dragId; }
    bool isDragAndDropEnabled() const noexcept { return dragAndDropEnabled; }

    /** A description of another list's drags that the cells accept; false when present. */
    bool addAcceptedDragId (const juce::String& description);
    bool acceptsDragId (const juce::String& description) const { return acceptedDragIds.contains (description); }

    /** Copies of the cursors of a move, swap and copy drag and of a drag that is not allowed
        (each may be none). */
    void setDragCursors (const juce::MouseCursor* move, const juce::MouseCursor* swap, const juce::MouseCursor* copy,
                         const juce::MouseCursor* notAllowed);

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

    /** Called on every drag movement over a cell, the position in the cell's coordinates. The
        first movement (or the first after more than a second without one) arms the scrolling;
        a move of more than a third of a cell's width from there starts it; then the view
        follows the mouse near the edges, a fifth of a cell per movement (a whole cell with
        Ctrl). */
    void autoScrollForDrag (ScrollableListCell* cell, juce::Point<int> position, bool ctrlHeld);

    /** With on and a count of 2 or more: highlights exactly the count cells from the hovered
        one when they all exist, else leaves the highlights. Off clears every highlight. */
    void highlightDropRange (ScrollableListCell* hovered, int count, bool on);

    /** Called by a cell on its first drag movement: records the selected indices as the cells
        being dragged and starts the drag of the selection. Returns whether drag and drop is on. */
    bool startDrag();

    /** A drop on the target cell: records it and posts the drop event of the mode. */
    void cellDropped (ScrollableListCell* target, juce::Component* source, int mode, int insertPosition);

    /** Files dropped on the cell: records it as the target and posts filesOnCellEvent. */
    void filesDroppedOnCell (ScrollableListCell* cell);

    /** Files dropped on the background: keeps them and posts filesOnListEvent. */
    void filesDroppedOnList (const juce::StringArray& files);

    /** Whether the cell is the one a drag of this list started from. */
    bool isDraggedCell (const ScrollableListCell& cell) const noexcept { return &cell == draggedCell.getComponent(); }

    /** Forgets the cell a drag started from, as a build of the cells does. */
    void forgetDraggedCell() noexcept { draggedCell = nullptr; }

private:
    QelScrollableListCtrl& list;
    ListItemModel& model;
    const ListGridLayout& layout;

    bool dragAndDropEnabled = false;
    juce::String dragId;
    juce::StringArray acceptedDragIds;
    std::array<std::unique_ptr<juce::MouseCursor>, 4> dragCursors;
    bool dropFromThisList = true;
    juce::Array<int> draggedIndices;
    juce::Component::SafePointer<juce::Component> foreignDropSource;
    int dropTargetIndex = -1;
    int dropInsertPosition = ScrollableListCell::insertOnto;
    juce::Point<int> autoScrollStart, autoScrollLastPosition;
    juce::uint32 autoScrollLastTime = 0;
    int autoScrollState = 0;
    juce::StringArray droppedFiles;
    juce::Component::SafePointer<ScrollableListCell> draggedCell;
};
