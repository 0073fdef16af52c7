#pragma once

#include "ManageList.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ZibManageDialog;
class ScrollableListCell;

/**
    The manager window's slot editing: copy, cut, paste, clear, revert, rename, drops of cells
    inside the slot list, alphabetizing a run and loading a preset, from the slot list's context
    menu, the window's keys or the mouse. Every change stays in the tab's items and cells until
    Save.

    Operations that need slot data start the tab's pending operation, which the window checks and
    reads from the device; the jobs then call completePendingOperation(). A copy, cut, move,
    swap or sort whose slots did not all get their data is refused with a warning and changes
    nothing, so that a later Save cannot write a slot without its data.

    While the window runs a job the operations do nothing.
*/
class ManageSlotEditor
{
public:
    /** The pending-operation codes. */
    enum Operation
    {
        readOperation = 0,
        copyOperation = 1,
        cutOperation = 3,
        dropCopyOperation = 4,
        dropMoveOperation = 5,
        swapOperation = 6,
        exportOperation = 7,
        auditionOperation = 8,
        sortOperation = 9
    };

    /** The context menu's commands. */
    enum Command
    {
        selectAllCommand = 2100,
        renameCommand = 2101,
        clearCommand = 2102,
        copyCommand = 2103,
        pasteCommand = 2104,
        cutCommand = 2105,
        loadCommand = 2106,
        importCommand = 2107,
        exportCommand = 2108,
        revertCommand = 2109,
        auditionCommand = 2538,
        resetAmpsCommand = 2539,
        saveBlocksCommand = 2540,
        alphabetizeCommand = 2541
    };

    /** The editor of the window's current tab. */
    explicit ManageSlotEditor (ZibManageDialog& windowToEdit);

    //==============================================================================
    /** Copy (or cut): reads the selected slots, then fills the tab's clipboard with them. */
    void copySelected (bool cut);

    /** Places the clipboard at the selected slot, or its one item into every selected slot. */
    void paste();

    /** Empties every selected slot (on a cab tab, empty cab slots are left alone). */
    void clearSelected();

    /** Gives the selected slots (all: every slot, once the tab has a change, after asking when
        ask is set) back the names and looks that the device holds. */
    void revertSlots (bool all, bool ask);

    /** Opens the name editor of the one selected slot; false when it did not open. */
    bool beginRename();

    /** The name editor's text becomes the selected slot's new name; its data is read when missing. */
    void commitRename();

    /** Cells dropped inside the list as copy (list event 3), move (4) or swap (5). */
    void dropCells (int listEvent);

    /** Reads the selected run, then sorts it by name. */
    void alphabetizeSelected();

    /** Loads the one selected, unchanged preset on the device. */
    void loadSelectedPreset();

    /** Finishes the tab's pending operation once its data is there (only while it is pending). */
    void completePendingOperation (ManagePane& pane);

    //==============================================================================
    /** The context menu of the slot list for the current tab and selection. */
    juce::PopupMenu buildSlotMenu() const;

    /** Shows the context menu and runs the chosen command once it is chosen. */
    void showSlotMenu();

    /** Runs a context-menu command; true when the name editor opened. */
    bool performCommand (int commandId);

    /** The window's keys; false for a key that is not one of them or whose condition fails. */
    bool keyPressed (const juce::KeyPress& key);

    /** The list event of the slot list that the editor handles: 2 load, 3-5 drops, 8 and 9 the
        name editor, 10 the context menu. False for other events. */
    bool handleListEvent (int listEvent);

    //==============================================================================
    /** A slot shows its item: name, colour tag, the changed look and the Finedex italics. */
    void showItem (int slot);

    /** A slot is emptied: the item cleared, the cell "<EMPTY>" in the changed look. */
    void emptySlot (int slot);

private:
    ManagePane* pane() const;
    juce::Array<int> selectedSlots() const;
    bool isCellValid (int slot) const;
    bool isBusy() const;
    bool isCabTab() const;
    bool isCommandEnabled (int commandId) const;
    void startOperation (int code, const juce::Array<int>& sources, int target);
    bool lacksData (const ManagePane& p, int slot) const;
    void refuse (int textId) const;
    void place (int slot, const ManageListItem& item);
    void finishCopy (ManagePane& p, bool cut);
    void finishDrop (ManagePane& p, bool move);
    void finishSwap (ManagePane& p);
    void finishSort (ManagePane& p);
    void deselectAll();
    void setCellName (int slot, const juce::String& name, bool hasColour, juce::int32 colourIndex, bool italic);

    ZibManageDialog& window;

    JUCE_DECLARE_NON_COPYABLE (ManageSlotEditor)
};
