#pragma once

#include "skin/QELResizableComponent.h"
#include "widgets/ListCellNameEditor.h"
#include "widgets/ListCellPainter.h"
#include "widgets/ListCellSlot.h"
#include "widgets/picker/PickerItem.h"

#include <optional>
#include <vector>

class QelScrollableListCtrl;

/**
    The view of one slot of a QelScrollableListCtrl's model (ListCellSlot): the slot's
    PickerItem with its selected, current and drop-highlight states, which the model keeps, and
    the cell's hover. Its ListCellPainter draws it as an optional icon, a
    number text and a name text in three columns; its ListCellNameEditor edits the name in place
    and refuses the cell's reserved names.

    It turns mouse and key input into cell events for its list, takes dragged cells and files
    dropped from the desktop, and starts drags of its list's selection.

    Cells are built, placed, configured and deleted by their list only. A cell is empty while
    both its texts are empty; an empty cell reports no input and takes no drops.

    Events are kept under a lock with a value (whether the press or release was on the icon)
    and announced by an asynchronous change message, which the list hears.
*/
class ScrollableListCell : public juce::Component,
                           public QELResizableComponent,
                           public juce::SettableTooltipClient,
                           public juce::ChangeBroadcaster,
                           public juce::DragAndDropTarget,
                           public juce::FileDragAndDropTarget
{
public:
    /** The cell's event codes. */
    enum Event
    {
        pressEvent = 1,      ///< left or middle button pressed once
        releaseEvent,        ///< released after a single press, with no drag started
        multiPressEvent,     ///< the second or later press of a multiple click, or Return
        filesDroppedEvent,   ///< files were dropped on the cell
        nameEditedEvent,     ///< the editor changed the name to an allowed one
        rightPressEvent,
        rightReleaseEvent,   ///< with no drag started
        textsTooWideEvent    ///< setTexts() found that the texts no longer fit the cell
    };

    /** What a drop does, from the item's permissions and the modifier keys. */
    enum DropMode
    {
        noDrop = 0,
        moveDrop,
        copyDrop,
        swapDrop
    };

    /** Where a move drop goes. */
    enum InsertPosition
    {
        insertOnto = 0,
        insertBefore,
        insertAfter
    };

    /** An empty cell with a hidden name editor, showing a slot of its own; it wants keyboard
        focus. */
    ScrollableListCell();

    /** Puts the cell back into the state of a new cell, as its list does when it reuses the
        cell for another slot: no icon, hover, event, reserved names or dropped files, and the
        name editor closed without a change. The cell then shows the model's slot. */
    void resetForReuse (ListItemModel& model, int index);

    /** The slot the cell shows: its item and its selected, current and drop-highlight flags. */
    ListCellSlot& getSlot() noexcept { return slot; }
    const ListCellSlot& getSlot() const noexcept { return slot; }

    /** Stores both texts; when the cell is narrower than the number's width plus the name's
        width with a trailing "W", posts textsTooWideEvent. */
    void setTexts (const juce::String& numberText, const juce::String& nameText);

    void setHover (bool shouldHover);
    bool isHovered() const noexcept { return hover; }

    /** What draws the cell: its fonts, colours, icon and columns. */
    ListCellPainter& getPainter() noexcept { return painter; }

    /** Whether files may be dropped on the cell (they may by default). */
    void setAcceptsFiles (bool shouldAccept) noexcept { acceptsFiles = shouldAccept; }

    //==============================================================================
    /** Opens the name editor on the name text. False when the cell is not editable or the
        editor is open already. */
    bool showEditor();
    bool isEditing() const { return nameEditor.isEditing(); }

    /** The in-place editor of the name, with its restrictions and reserved names. */
    ListCellNameEditor& getNameEditor() noexcept { return nameEditor; }

    /** A copy of the files last dropped on the cell, sorted case-sensitively. */
    void getDroppedFiles (juce::StringArray& files) const;

    //==============================================================================
    /** An input the cell reported, with the modifier keys held when it happened. */
    struct PostedEvent
    {
        int code = 0;
        bool value = false;
        juce::ModifierKeys modifiers;
    };

    /** The last event code, and its value when asked. */
    int getEvent (bool* value = nullptr) const;

    /** The events posted since the last call, oldest first. One change message can stand for
        several events (a quick click's press and release), so the list takes them all. */
    std::vector<PostedEvent> takePostedEvents();

    /** Stores the event, then sends an asynchronous change message when someone listens. The
        modifiers are those of the input that caused it. */
    void postEvent (int code, bool value, juce::ModifierKeys modifiers = juce::ModifierKeys::currentModifiers);

    //==============================================================================
    /** The drop mode from the item's swap, move and copy permissions and the modifier keys:
        swap wins without a modifier and with Ctrl+Shift, Shift asks for a copy and Ctrl for a
        move when the item allows them. */
    DropMode getDropMode() const;
    int getInsertPosition() const noexcept { return insertPosition; }


    //==============================================================================
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    void resized() override;

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** While a move drag is over the cell at the position (relative to the cell) and the item
        allows insert positions: before in the top third, after in the bottom third, onto in
        between. Without a position (no drag over the cell): onto. */
    void updateInsertPosition (std::optional<juce::Point<int>> dragPosition);

private:
    /** Shows the list's drag cursor of the current drop mode, when it has one. */
    void updateDragCursor();

    QelScrollableListCtrl* findList() const;
    void setHoverFromMouse();

    bool hover = false;
    int eventCode = 0;
    bool eventValue = false;
    std::vector<PostedEvent> postedEvents;
    juce::CriticalSection eventLock;
    bool acceptsFiles = true;
    int insertPosition = insertOnto;
    bool dragStarted = false;
    int cursorMode = noDrop;
    juce::StringArray droppedFiles;
    ListCellNameEditor nameEditor;
    ListCellPainter painter { *this, nameEditor };
    ListCellSlot slot { *this, painter };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrollableListCell)
};
