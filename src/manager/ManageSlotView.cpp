/*
 * Shows the window's current pane in the slot list and turns selections and jumps into slots. The
 * pane's entries supply the cells and its items supply flags and data; both are reached through
 * the window, so the methods return early while the list or pane they need is absent. A change of
 * stripes goes through the entries, the layout, rebuildCells and then the search, in that order.
 * Changed, written and saved slots share one path, showSlotLook, which alters the list's model and
 * not the pane's item.
 */
#include "ManageSlotView.h"

#include "ManageDialogWidgets.h"
#include "ManageSlotLists.h"
#include "ZibManageDialog.h"
#include "ZibManageDialogShared.h"

#include "controls/DropDownCtrl.h"
#include "files/cabs/CabSysEx.h"
#include "desktop/PromptService.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QelScrollableListCtrl.h"

using namespace ZibManageShared;

namespace
{
constexpr const char* notInViewText = "The chosen value is not in the current view.\nPlease change the bank and/or search criteria.";
} // namespace

void ManageSlotView::rebuildCells()
{
    if (list() == nullptr || window.currentPane == nullptr)
        return;

    juce::Array<PickerItem*> cells;

    for (auto& entry : window.currentPane->entries)
        cells.add (&entry);

    list()->resetCells (cells);
    updateSelectionStatus();
}

void ManageSlotView::selectSlot (int index)
{
    if (list() == nullptr)
        return;

    juce::String message;

    if (index == -1)
    {
        // For -1 the current cell is used, and only this case prepares a message; a slot given by
        // number that cannot be shown is passed over silently.
        index = list()->getSelection().getCurrentCellIndex();
        message = notInViewText;
    }
    else
    {
        // A number past the end goes to the last cell in use: with 10 non-empty cells, 50 becomes
        // 9.
        index = juce::jmin (index, list()->getNumNonEmptyCells() - 1);
    }

    if (list()->getModel().isSlotNonEmpty (index))
    {
        list()->getSelection().setCellSelected (index, true, true, false);
        list()->scrollToSlot (index);
        updateSelectionStatus();
        return;
    }

    if (message.isNotEmpty())
        PromptService::showMessage (PromptService::Icon::none, "KR5-Edit", message);
}

void ManageSlotView::updateSelectionStatus()
{
    if (window.widgets->labelStatusBar != nullptr && list() != nullptr)
        window.widgets->labelStatusBar->setText (ManageSlotLists::describeSelection (list()->getSelection().getNumSelected()),
                                 juce::dontSendNotification);
}

bool ManageSlotView::isEmptyCabSlot (int index) const
{
    const auto* pane = window.currentPane;

    if (! isCabTab (window.currentTab) || pane == nullptr || ! juce::isPositiveAndBelow (index, pane->items.getNumSlots()))
        return false;

    // The name on show is asked first, then the cleared flag; the data is decoded only when
    // neither settles it.
    if (const auto* shown = list() != nullptr ? list()->getModel().getSlotItem (index) : nullptr)
        if (shown->nameText == "<EMPTY>")
            return true;

    const auto* item = pane->items.getItem (index);

    if ((item->flags & ManageListItem::cleared) != 0)
        return true;

    CabImage image;

    // Data that does not decode, or that holds no words, counts as not empty.
    if (! readCabImage (item->data, image) || image.words.empty())
        return false;

    juce::String name;
    // Either of two signs makes the cab empty: the low 16 bits of the first word all set, whatever
    // lies above them, or a stored name of "<EMPTY>".
    return (image.words.front() & 0xFFFF) == 0xFFFF || (unpackCabName (image, name) && name == "<EMPTY>");
}

void ManageSlotView::applyBankStripes()
{
    if (window.currentPane == nullptr || list() == nullptr)
        return;

    const auto on = window.widgets->btnKwBank != nullptr && window.widgets->btnKwBank->getToggleState();
    const auto* settings = window.getServices().settings;
    const auto bankSize = settings != nullptr ? (int) settings->getPresetsPerBank() : 0;
    ManageSlotLists::applyBankStripes (window.currentPane->entries, bankSize, on, window.widgets->stripeColour);

    // The row count is a multiple of the bank size when at least one bank fits the height, so a
    // bank is not split between two columns.
    if (on && bankSize > 0)
        list()->getLayout().setLayoutMode (ListGridLayout::fixedRows,
                                             ManageSlotLists::stripedColumnCells (list()->getViewport().getMaximumVisibleHeight(),
                                                                                  window.widgets->cellHeight, bankSize));
    else
        list()->getLayout().setLayoutMode (ListGridLayout::fitToHeight, 1);

    // The cells are made anew from the whole set of entries, so the search has to be applied after
    // this, not before.
    rebuildCells();
    window.search.applySearch (window.search.currentSearchText());
}

void ManageSlotView::copyCellNamesToEntries()
{
    if (list() == nullptr || window.currentPane == nullptr)
        return;

    // An index without a cell keeps its entry's name. revertSlot takes its name from the entry, so
    // after this call it goes back to the copied name.
    for (int i = 0; i < (int) window.currentPane->entries.size(); ++i)
        if (const auto* shown = list()->getModel().getSlotItem (i))
            window.currentPane->entries[(size_t) i].nameText = shown->nameText;
}

void ManageSlotView::setSlotCommitted (int slot)
{
    if (window.currentPane == nullptr || ! juce::isPositiveAndBelow (slot, window.currentPane->items.getNumSlots()))
        return;

    auto& items = window.currentPane->items;
    const auto slotFlags = items.getFlags (slot);
    const auto* item = items.getItem (slot);

    // Colours are assigned by name, so a renamed slot's colour is filed under its new name. This
    // has to use the flags read before setFlagsToZero. The kinds 0 and 11 are those the entry
    // fills look up.
    if ((slotFlags & ManageListItem::nameChanged) != 0 && item->hasColour)
        if (auto* settings = window.getServices().settings)
            settings->getColourAssignments().assign (window.currentTab == ZibManageDialog::presetsTab ? 0 : 11, item->name,
                                                     (juce::uint32) item->colourIndex);

    items.setFlagsToZero (slot);
    showSlotLook (slot, juce::Colour (ZibManageDialog::committedNumberColour), false);
    window.currentPane->committed = true;
}

void ManageSlotView::showSlotModified (int slot)
{
    showSlotLook (slot, juce::Colour (ZibManageDialog::modifiedNumberColour), true);
}

void ManageSlotView::showSlotSaved (int slot)
{
    showSlotLook (slot, window.widgets->numbersColour, false);
}

void ManageSlotView::showSlotLook (int slot, juce::Colour numberColour, bool changedMarker)
{
    auto* item = list() != nullptr ? list()->getModel().getSlotItem (slot) : nullptr;

    if (item == nullptr)
        return;

    // Starts from the slot's present colours so that those not set here are kept.
    auto colours = list()->getModel().getSlotColours (slot);
    colours.number = numberColour;
    colours.name = item->nameText.trim() == "<EMPTY>" ? juce::Colour (0x99000000) : window.widgets->nameColour;
    item->hasIcon = changedMarker;
    list()->getModel().setSlotColours (slot, colours);
}

void ManageSlotView::fillJumpList()
{
    if (window.widgets->dropdownJumpTo == nullptr || window.currentPane == nullptr)
        return;

    window.widgets->dropdownJumpTo->clearItems();

    for (int i = 0; i < (int) window.currentPane->jumpEntries.size(); ++i)
    {
        const auto& text = window.currentPane->jumpEntries[(size_t) i].text;
        // Ids start at 1, one above the entry's index: id 2 stands for jump entry 1.
        window.widgets->dropdownJumpTo->addItem (text, text, i + 1);
    }

    window.widgets->dropdownJumpTo->setSelectedIndex (0, false);
    window.widgets->dropdownJumpTo->setVisible (! window.currentPane->jumpEntries.empty());
}

void ManageSlotView::jumpToSelectedEntry()
{
    if (window.widgets->dropdownJumpTo == nullptr || window.currentPane == nullptr)
        return;

    const auto id = window.widgets->dropdownJumpTo->getSelectedId();
    window.widgets->dropdownJumpTo->selectItemById (id, false);

    // In free value mode the id itself is handed on as the slot.
    if (window.widgets->dropdownJumpTo->isFreeValueMode())
        selectSlot (id);
    else if (juce::isPositiveAndNotGreaterThan (id, (int) window.currentPane->jumpEntries.size()))
        selectSlot (window.currentPane->jumpEntries[(size_t) id - 1].slot);
}

QelScrollableListCtrl* ManageSlotView::list() const noexcept
{
    return window.widgets->slotList.get();
}
