/*
 * Shows one row of a list and turns clicks, keys, name edits and dropped files on it into events
 * for its listeners. resetForReuse() binds the cell to a row of the model; from then on the slot
 * holds the item and its flags, the painter draws it, and the name editor takes its place while a
 * name is typed. Handlers call postEvent(), which queues the event and sends a change message, and
 * takePostedEvents() hands the queue over. Drag work goes to the enclosing list that findList()
 * looks up, and is skipped when there is none.
 */
#include "ScrollableListCell.h"

#include "widgets/QelScrollableListCtrl.h"

#include <utility>

ScrollableListCell::ScrollableListCell()
    : nameEditor (*this,
                  [this] (const juce::String& name)
                  {
                      slot.setName (name);
                      postEvent (nameEditedEvent, false);
                  })
{
    setWantsKeyboardFocus (true);
}

void ScrollableListCell::resetForReuse (ListItemModel& model, int index)
{
    // A list rebinds its shown cells on every keystroke of a search, so only what a cell
    // changed since its last reset is touched.
    nameEditor.resetForReuse();

    // This test needs the old drag state, so it must run before dragStarted and cursorMode are
    // cleared below.
    if (dragStarted || cursorMode != noDrop)
        setMouseCursor (juce::MouseCursor::NormalCursor);

    {
        // Clears only the last event; those waiting in postedEvents stay until takePostedEvents()
        // collects them.
        const juce::ScopedLock lock (eventLock);
        eventCode = 0;
        eventValue = false;
    }

    slot.show (model, index);
    painter.resetForReuse();
    hover = false;
    acceptsFiles = true;
    insertPosition = insertOnto;
    dragStarted = false;
    cursorMode = noDrop;

    if (! droppedFiles.isEmpty())
        droppedFiles.clear();

    repaint();
}

//==============================================================================
void ScrollableListCell::setTexts (const juce::String& numberText, const juce::String& nameText)
{
    slot.storeTexts (numberText, nameText);

    // Reports texts that need more than the current width: a need of 120 posts the event at width
    // 119 but not at 120.
    if (getWidth() < painter.getNeededWidth (numberText, nameText))
        postEvent (textsTooWideEvent, false);

    repaint();
}

//==============================================================================
void ScrollableListCell::setHover (bool shouldHover)
{
    if (hover != shouldHover)
    {
        hover = shouldHover;
        repaint();
    }
}

bool ScrollableListCell::showEditor()
{
    if (! slot.isEditable() || ! nameEditor.show (slot.getItem().nameText))
        return false;

    repaint();
    return true;
}

void ScrollableListCell::getDroppedFiles (juce::StringArray& files) const
{
    files = droppedFiles;
    files.sort (false);
}

//==============================================================================
int ScrollableListCell::getEvent (bool* value) const
{
    const juce::ScopedLock lock (eventLock);

    if (value != nullptr)
        *value = eventValue;

    return eventCode;
}

std::vector<ScrollableListCell::PostedEvent> ScrollableListCell::takePostedEvents()
{
    const juce::ScopedLock lock (eventLock);
    return std::exchange (postedEvents, {});
}

// Change messages are asynchronous and merge: a press and a release posted before delivery cause
// one callback, where getEvent() shows only the release but takePostedEvents() returns both in
// order. The lock covers the fields alone and is released before the message is sent.
void ScrollableListCell::postEvent (int code, bool value, juce::ModifierKeys modifiers)
{
    {
        const juce::ScopedLock lock (eventLock);
        eventCode = code;
        eventValue = value;
        postedEvents.push_back ({ code, value, modifiers });
    }

    sendChangeMessage();
}

//==============================================================================
ScrollableListCell::DropMode ScrollableListCell::getDropMode() const
{
    // The flags are those of this cell's item: the pressed cell's when called for the drag cursor,
    // the cell under the mouse's when called for a drop.
    const auto swap = slot.getItem().getCellFlag (PickerItem::swapAllowed);
    const auto move = slot.getItem().getCellFlag (PickerItem::moveAllowed);
    const auto copy = slot.getItem().getCellFlag (PickerItem::copyAllowed);
    const auto modifiers = juce::ModifierKeys::getCurrentModifiers();
    const auto shift = modifiers.isShiftDown(), ctrl = modifiers.isCtrlDown();

    if (! swap)
    {
        // Shift alone copies; other combinations, Ctrl with Shift included, move.
        if (move && copy)
            return shift && ! ctrl ? copyDrop : moveDrop;

        return move ? moveDrop : copy ? copyDrop : noDrop;
    }

    // Neither key or both mean swap. One key alone asks for a copy (Shift) or a move (Ctrl) and
    // falls back to swap where the item does not allow it.
    if (shift == ctrl)
        return swapDrop;

    if (shift)
        return copy ? copyDrop : swapDrop;

    return move ? moveDrop : swapDrop;
}

void ScrollableListCell::updateInsertPosition (std::optional<juce::Point<int>> dragPosition)
{
    auto position = (int) insertOnto;

    if (dragPosition.has_value() && getDropMode() == moveDrop && slot.getItem().getCellFlag (PickerItem::insertPositions)
        && getHeight() > 0)
    {
        // About a third at the top and at the bottom inserts, the middle drops onto the cell. At
        // height 20, y 6 gives 0.30 and inserts before, y 10 gives 0.50 and stays onto, y 14 gives
        // 0.70 and inserts after.
        const auto proportion = (float) dragPosition->y / (float) getHeight();
        position = proportion < 0.33f ? insertBefore : proportion > 0.66f ? insertAfter : insertOnto;
    }

    if (insertPosition != position)
    {
        insertPosition = position;
        repaint();
    }
}

void ScrollableListCell::updateDragCursor()
{
    const auto mode = getDropMode();

    if (mode == cursorMode)
        return;

    if (auto* list = findList())
        if (auto* dragCursor = list->getDragAndDrop().getDragCursor (mode))
            setMouseCursor (*dragCursor);

    // Noted even when no list or cursor was found, so the lookup is not repeated until the mode
    // changes.
    cursorMode = mode;
}

QelScrollableListCtrl* ScrollableListCell::findList() const
{
    return findParentComponentOfClass<QelScrollableListCtrl>();
}

//==============================================================================
void ScrollableListCell::mouseEnter (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    setHover (true);
}

void ScrollableListCell::mouseExit (const juce::MouseEvent&)
{
    setHover (false);
}

void ScrollableListCell::setHoverFromMouse()
{
    // The argument true counts child components too, so the mouse over the open name editor still
    // hovers the cell.
    setHover (isMouseOver (true));
}

void ScrollableListCell::focusGained (FocusChangeType)
{
    setHoverFromMouse();
}

void ScrollableListCell::focusLost (FocusChangeType)
{
    setHoverFromMouse();
}

void ScrollableListCell::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled() || ! slot.isNonEmpty())
        return;

    const auto onIcon = painter.hitTestIcon (e.x, e.y);

    if (e.mods.isRightButtonDown())
        postEvent (rightPressEvent, onIcon, e.mods);
    else if (e.getNumberOfClicks() > 1)
        postEvent (multiPressEvent, onIcon, e.mods);
    else
        postEvent (pressEvent, onIcon, e.mods);

    // Repeats the drag events every 250 ms while the mouse is held still, so that
    // autoScrollForDrag() keeps being called; mouseUp() switches this off with 0.
    juce::Desktop::getInstance().beginDragAutoRepeat (250);
}

void ScrollableListCell::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled() || e.mods.isRightButtonDown() || ! slot.getItem().getCellFlag (PickerItem::dragAndDrop)
        || ! e.mouseWasDraggedSinceMouseDown() || ! slot.isNonEmpty())
        return;

    auto* list = findList();

    if (list == nullptr || juce::DragAndDropContainer::findParentDragContainerFor (this) == nullptr)
        return;

    // The position is tested in the list's own coordinates, so that every drag inside the list
    // counts, above or left of the pressed cell as well.
    if (! list->getLocalBounds().contains (list->getLocalPoint (this, e.getPosition())))
        return;

    if (! dragStarted)
    {
        // When the list refuses, dragStarted stays false and the next drag event tries again.
        dragStarted = list->getDragAndDrop().startDrag();

        if (! dragStarted)
            return;
    }

    list->getDragAndDrop().autoScrollForDrag (this, e.getPosition(), e.mods.isCtrlDown());
    updateDragCursor();
}

void ScrollableListCell::mouseUp (const juce::MouseEvent& e)
{
    // The release that ends a drag posts no event; an accepted drop reaches its target through
    // itemDropped().
    if (dragStarted)
    {
        dragStarted = false;
        cursorMode = noDrop;
        setMouseCursor (juce::MouseCursor::NormalCursor);
        repaint();
    }
    else if (isEnabled() && slot.isNonEmpty())
    {
        const auto onIcon = painter.hitTestIcon (e.x, e.y);

        // The second release of a double click posts nothing, as its press already went out as
        // multiPressEvent; right releases are posted at any click count.
        if (e.mods.isRightButtonDown())
            postEvent (rightReleaseEvent, onIcon, e.mods);
        else if (e.getNumberOfClicks() == 1)
            postEvent (releaseEvent, onIcon, e.mods);
    }

    juce::Desktop::getInstance().beginDragAutoRepeat (0);
}

bool ScrollableListCell::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::returnKey || ! isEnabled() || ! slot.isNonEmpty())
        return false;

    // Return acts like a double click beside the icon, hence the value false.
    postEvent (multiPressEvent, false, key.getModifiers());
    return true;
}

void ScrollableListCell::resized()
{
    nameEditor.getLabel().setBounds (getLocalBounds());
    nameEditor.setLook (painter.getTextColour(), painter.getPlainNameFont());
}

//==============================================================================
void ScrollableListCell::paint (juce::Graphics& g)
{
    if (nameEditor.isEditing())
        return;

    painter.paint (g, getWidth(), getHeight(),
                   { slot.isSelected(), slot.isCurrent(), hover, slot.isDropHighlighted(), insertPosition == insertBefore,
                     insertPosition == insertAfter },
                   getAlpha());
}

//==============================================================================
bool ScrollableListCell::isInterestedInDragSource (const SourceDetails& details)
{
    if (! slot.getItem().getCellFlag (PickerItem::dragAndDrop) || ! isEnabled() || details.sourceComponent.get() == this)
        return false;

    auto* list = findList();

    if (list == nullptr || ! list->getDragAndDrop().isDragAndDropEnabled())
        return false;

    const auto description = details.description.toString();

    // Another drag id is left to the list to accept or refuse; the list's own id counts only when
    // the source is a cell.
    if (description != list->getDragAndDrop().getDragId())
        return list->getDragAndDrop().acceptsDragId (description);

    return dynamic_cast<ScrollableListCell*> (details.sourceComponent.get()) != nullptr;
}

void ScrollableListCell::itemDragEnter (const SourceDetails& details)
{
    slot.setDropHighlight (true);
    updateInsertPosition (details.localPosition);
}

void ScrollableListCell::itemDragMove (const SourceDetails& details)
{
    slot.setDropHighlight (true);
    updateInsertPosition (details.localPosition);

    // A source that is no cell of a list counts as one row. Otherwise the size of the source
    // list's selection is used, so 3 selected rows pass 3 to highlightDropRange().
    int count = 1;

    if (auto* sourceCell = dynamic_cast<ScrollableListCell*> (details.sourceComponent.get()))
        if (auto* sourceList = sourceCell->findList())
            count = sourceList->getSelection().getNumSelected();

    if (auto* list = findList())
    {
        list->getDragAndDrop().highlightDropRange (this, count, true);
        list->getDragAndDrop().autoScrollForDrag (this, details.localPosition,
                                                  juce::ModifierKeys::getCurrentModifiers().isCtrlDown());
    }
}

void ScrollableListCell::itemDragExit (const SourceDetails&)
{
    slot.setDropHighlight (false);
    updateInsertPosition (std::nullopt);

    if (auto* list = findList())
        list->getDragAndDrop().highlightDropRange (this, 0, false);
}

void ScrollableListCell::itemDropped (const SourceDetails& details)
{
    // Read at the moment of the drop, so the keys held on release decide, not those at the start
    // of the drag.
    const auto mode = getDropMode();

    if (auto* source = details.sourceComponent.get())
        if (auto* list = findList())
            list->getDragAndDrop().cellDropped (this, source, mode, insertPosition);

    // The insert position is reset only now, because cellDropped() is given the one found during
    // the drag.
    slot.setDropHighlight (false);
    updateInsertPosition (std::nullopt);
}

//==============================================================================
bool ScrollableListCell::isInterestedInFileDrag (const juce::StringArray& files)
{
    auto* list = findList();
    return acceptsFiles && isEnabled() && slot.isNonEmpty() && ! files.isEmpty() && list != nullptr
        && list->getDragAndDrop().isDragAndDropEnabled();
}

void ScrollableListCell::fileDragEnter (const juce::StringArray&, int, int)
{
    if (acceptsFiles)
        slot.setDropHighlight (true);
}

void ScrollableListCell::fileDragMove (const juce::StringArray& files, int x, int y)
{
    if (acceptsFiles)
        slot.setDropHighlight (true);

    if (auto* list = findList())
    {
        list->getDragAndDrop().highlightDropRange (this, files.size(), true);
        list->getDragAndDrop().autoScrollForDrag (this, { x, y },
                                                  juce::ModifierKeys::getCurrentModifiers().isCtrlDown());
    }
}

void ScrollableListCell::fileDragExit (const juce::StringArray&)
{
    if (acceptsFiles)
        slot.setDropHighlight (false);

    if (auto* list = findList())
        list->getDragAndDrop().highlightDropRange (this, 0, false);
}

void ScrollableListCell::filesDropped (const juce::StringArray& files, int, int)
{
    slot.setDropHighlight (false);

    // Checked again, because the cell or its list may have changed since the drag came in. The
    // files are stored before the event goes out, so that getDroppedFiles() has them for the
    // listener.
    if (isInterestedInFileDrag (files))
    {
        droppedFiles = files;
        postEvent (filesDroppedEvent, false);
    }
}

//==============================================================================
