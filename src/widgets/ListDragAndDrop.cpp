/*
 * Tracks drags within, into and out of a list, and reports drops to the list as events.
 * startDrag() records the selected indices and resets the result of the last drop; cellDropped()
 * and the file handlers then store the outcome before posting an event, so that its receiver can
 * fetch the details through the getters. Whether the source was a cell of this list decides which
 * getter answers: getInternalDrop() or getForeignDropSource(). Highlighting works on the model's
 * slot flags, and auto-scrolling keeps a small state of its own between calls.
 */
#include "ListDragAndDrop.h"

#include "platform/MillisecondClock.h"
#include "widgets/QelScrollableListCtrl.h"

namespace
{
/** Cursor slots, by drop mode where one applies. */
enum CursorSlot
{
    // These values index dragCursors, so the array needs a place for each of them.
    moveCursor = 0,
    swapCursor,
    copyCursor,
    notAllowedCursor
};
} // namespace

ListDragAndDrop::ListDragAndDrop (QelScrollableListCtrl& listToDragIn, ListItemModel& listModel,
                                  const ListGridLayout& listLayout)
    : list (listToDragIn)
    , model (listModel)
    , layout (listLayout)
{
}

void ListDragAndDrop::setDragId (const juce::String& description)
{
    dragAndDropEnabled = true;
    dragId = description;
}

// Returns false when the description was already accepted.
bool ListDragAndDrop::addAcceptedDragId (const juce::String& description)
{
    return acceptedDragIds.addIfNotAlreadyThere (description);
}

// Stores copies, so the caller's cursors may go afterwards. A null argument empties its slot.
void ListDragAndDrop::setDragCursors (const juce::MouseCursor* move, const juce::MouseCursor* swap,
                                      const juce::MouseCursor* copy, const juce::MouseCursor* notAllowed)
{
    const auto copyOf = [] (const juce::MouseCursor* given)
    {
        return given != nullptr ? std::make_unique<juce::MouseCursor> (*given) : nullptr;
    };

    dragCursors[moveCursor] = copyOf (move);
    dragCursors[swapCursor] = copyOf (swap);
    dragCursors[copyCursor] = copyOf (copy);
    dragCursors[notAllowedCursor] = copyOf (notAllowed);
}

// A mode other than copy or swap gets the move cursor. The result is null when no cursor was given
// for the slot, and the pointer holds only until setDragCursors() is called again.
const juce::MouseCursor* ListDragAndDrop::getDragCursor (int mode) const
{
    const auto slot = mode == ScrollableListCell::copyDrop ? copyCursor
                    : mode == ScrollableListCell::swapDrop ? swapCursor
                                                           : moveCursor;
    return dragCursors[(size_t) slot].get();
}

// Leaves both arguments untouched when it returns false. startDrag() sets the target to -1, so a
// drag that has not yet landed gives no result.
bool ListDragAndDrop::getInternalDrop (juce::Array<int>& indices, int& target) const
{
    if (! dragAndDropEnabled || ! dropFromThisList || dropTargetIndex < 0)
        return false;

    indices = draggedIndices;
    target = dropTargetIndex;
    return true;
}

juce::Component* ListDragAndDrop::getForeignDropSource() const
{
    return dragAndDropEnabled && ! dropFromThisList ? foreignDropSource.getComponent() : nullptr;
}

void ListDragAndDrop::getDroppedFiles (juce::StringArray& files) const
{
    files = droppedFiles;
    // Sorts the caller's copy with case taken into account; the stored list keeps the order of the
    // drop.
    files.sort (false);
}

// An index of -1 addresses every slot.
void ListDragAndDrop::setDropHighlight (int index, bool on)
{
    if (index == -1)
    {
        for (int slot = 0; slot < model.getNumSlots(); ++slot)
            model.setSlotFlag (slot, ListItemModel::dropHighlightFlag, on);
    }
    else
    {
        model.setSlotFlag (index, ListItemModel::dropHighlightFlag, on);
    }
}

// Runs through three states: 0 has no start point, 1 waits for sideways movement, 2 scrolls. The
// wait keeps a drag that begins near an edge from scrolling at once. With cells 90 wide, border is
// 30 and step 18, or 90 with ctrl held. From a start at x = 100, x = 130 still waits, x = 131
// switches to state 2, and the next call scrolls.
void ListDragAndDrop::autoScrollForDrag (ScrollableListCell* cell, juce::Point<int> position, bool ctrlHeld)
{
    const auto mouse = cell != nullptr ? list.getLocalPoint (cell, position) : position;
    const auto now = MillisecondClock::getMilliseconds();
    const auto step = ctrlHeld ? layout.getCellWidth() : layout.getCellWidth() / 5;
    const auto border = layout.getCellWidth() / 3;

    // A pause of more than 1000 ms between calls counts as a new drag, with a new start point.
    if (autoScrollState == 0 || now - autoScrollLastTime > 1000)
    {
        autoScrollStart = mouse;
        autoScrollState = 1;
    }
    else if (autoScrollState == 1)
    {
        if (std::abs (mouse.x - autoScrollStart.x) > border)
            autoScrollState = 2;
    }
    else
    {
        list.getViewport().autoScroll (mouse.x, mouse.y, border, step);
    }

    autoScrollLastTime = now;
    autoScrollLastPosition = mouse;
}

void ListDragAndDrop::highlightDropRange (ScrollableListCell* hovered, int count, bool on)
{
    if (! on)
    {
        setDropHighlight (-1, false);
        return;
    }

    const auto first = list.getCellIndex (hovered);

    if (count < 2 || first < 0)
        return;

    // With 7 slots and a count of 3, hovering over index 4 marks 4 to 6; over index 5 the last
    // would be 7, past the end, and no flag changes.
    const auto last = first + count - 1;

    if (last >= model.getNumSlots())
        return;

    // Writes every slot, off as well as on, so the range marked for the previous position
    // disappears.
    for (int index = 0; index < model.getNumSlots(); ++index)
        model.setSlotFlag (index, ListItemModel::dropHighlightFlag, index >= first && index <= last);
}

bool ListDragAndDrop::startDrag()
{
    if (! dragAndDropEnabled)
        return false;

    juce::DragAndDropContainer* container = &list;

    // A container further up is preferred, because a drag can only reach targets inside the
    // container that runs it.
    if (auto* parentContainer = juce::DragAndDropContainer::findParentDragContainerFor (&list))
        container = parentContainer;

    // The records below belong to the running drag and must not be reset in the middle of it.
    if (container->isDragAndDropActive())
        return true;

    draggedIndices.clear();
    dropTargetIndex = -1;
    foreignDropSource = nullptr;
    dropFromThisList = true;
    dropInsertPosition = ScrollableListCell::insertOnto;

    list.getSelection().getSelectedIndices (draggedIndices);
    draggedCell = list.getSelection().getFirstSelectedCell();

    // The framework drags only with a mouse button held; a call from anywhere else records the
    // dragged cells and starts nothing.
    if (! draggedIndices.isEmpty() && juce::Desktop::getInstance().getNumDraggingMouseSources() > 0)
        container->startDragging (juce::var (dragId), draggedCell.getComponent(), juce::ScaledImage(), false);

    // True means that drag and drop is enabled, not that a drag has begun.
    return true;
}

void ListDragAndDrop::cellDropped (ScrollableListCell* target, juce::Component* source, int mode, int insertPosition)
{
    const auto targetIndex = target != nullptr ? list.getCellIndex (target) : -1;

    if (! dragAndDropEnabled || targetIndex < 0 || source == nullptr)
        return;

    dropTargetIndex = targetIndex;
    auto* sourceCell = dynamic_cast<ScrollableListCell*> (source);

    // A cell of another list has no index here, so it counts as a foreign source. For an own cell,
    // the indices recorded by startDrag() stay as the dragged set.
    if (sourceCell != nullptr && list.getCellIndex (sourceCell) >= 0)
    {
        dropFromThisList = true;
        dropInsertPosition = insertPosition;
    }
    else
    {
        dropFromThisList = false;
        draggedIndices.clear();
        foreignDropSource = source;
    }

    list.postEvent (mode == ScrollableListCell::copyDrop   ? QelScrollableListCtrl::copyDropEvent
                    : mode == ScrollableListCell::swapDrop ? QelScrollableListCtrl::swapDropEvent
                                                           : QelScrollableListCtrl::moveDropEvent);
    setDropHighlight (-1, false);
}

void ListDragAndDrop::filesDroppedOnCell (ScrollableListCell* cell)
{
    const auto index = list.getCellIndex (cell);

    if (! dragAndDropEnabled || index < 0)
        return;

    dropTargetIndex = index;
    list.postEvent (QelScrollableListCtrl::filesOnCellEvent);
    setDropHighlight (-1, false);
}

// Clearing the target and the foreign source keeps the getters from reporting an earlier cell drop
// along with these files.
void ListDragAndDrop::filesDroppedOnList (const juce::StringArray& files)
{
    droppedFiles = files;
    dropTargetIndex = -1;
    foreignDropSource = nullptr;
    list.postEvent (QelScrollableListCtrl::filesOnListEvent);
}
