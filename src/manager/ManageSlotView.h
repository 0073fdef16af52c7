#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QelScrollableListCtrl;
class ZibManageDialog;

/**
    The manager window's slot list as the user sees it: the cells of the current pane's entries,
    which cells are selected and shown, the looks of changed and written slots, the bank stripes,
    the selection's status text and the jump drop-down. The window owns it.
*/
class ManageSlotView
{
public:
    /** The slot list of the window. */
    explicit ManageSlotView (ZibManageDialog& windowToServe) noexcept : window (windowToServe) {}

    //==============================================================================
    /** Makes the slot list's cells from the current pane's entries. */
    void rebuildCells();

    /** Selects a slot's cell alone and shows it; -1 takes the current cell. A slot not shown
        reports that it is not in the current view. */
    void selectSlot (int index);

    /** The status bar's count of the selected cells. */
    void updateSelectionStatus();

    /** Whether a cab slot is empty: its cell shows "<EMPTY>", it is cleared, or its data is an
        empty cab. False on the presets tab. */
    bool isEmptyCabSlot (int index) const;

    /** Stripes the entries by the foot-controller bank size while btnKwBank is on. */
    void applyBankStripes();

    /** The name each cell shows becomes the name of the current pane's entry at its index. */
    void copyCellNamesToEntries();

    //==============================================================================
    /** A written slot: flags cleared, number green, the tab's committed flag set. */
    void setSlotCommitted (int slot);

    /** The look of a changed slot that is not yet written: the number red, the changed marker
        on, the name grey when it is "<EMPTY>". */
    void showSlotModified (int slot);

    /** The look of a slot as the device holds it: the number in the window's number colour, the
        changed marker off, the name grey when it is "<EMPTY>". */
    void showSlotSaved (int slot);

    //==============================================================================
    /** Fills the jump drop-down with the current pane's jump entries; hidden without any. */
    void fillJumpList();

    /** Selects the slot of the jump drop-down's chosen entry. */
    void jumpToSelectedEntry();

private:
    QelScrollableListCtrl* list() const noexcept;
    void showSlotLook (int slot, juce::Colour numberColour, bool changedMarker);

    ZibManageDialog& window;

    JUCE_DECLARE_NON_COPYABLE (ManageSlotView)
};
