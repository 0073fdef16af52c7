#pragma once

#include "widgets/ListCellPainter.h"
#include "widgets/ListItemModel.h"

#include <memory>

/**
    The slot of a ListItemModel that one ScrollableListCell shows: the slot's PickerItem, which
    it changes in place, and the slot's selected, current and drop-highlight flags, which the
    model keeps. Every change repaints the cell.

    A cell that no list has given a slot shows the one slot of a model of its own.
*/
class ListCellSlot
{
public:
    /** The slot of a model of its own, drawn by the painter in the cell. */
    ListCellSlot (juce::Component& cell, ListCellPainter& painter);

    /** Shows the model's slot from now on. */
    void show (ListItemModel& model, int index);

    /** The slot's index in its model. */
    int getIndex() const noexcept { return index; }

    const PickerItem& getItem() const noexcept { return *item; }

    /** Resets the item to the default item, then copies the given one (sharing its icon) into
        it when there is one. */
    void setItem (const PickerItem* newItem);

    /** The item's texts; a new pair is stored without a check of its width. */
    void getTexts (juce::String& numberText, juce::String& nameText) const;
    void storeTexts (const juce::String& numberText, const juce::String& nameText);

    int getValue() const noexcept { return item->value; }
    bool isNonEmpty() const noexcept { return item->numberText.isNotEmpty() || item->nameText.isNotEmpty(); }

    //==============================================================================
    void setSelected (bool shouldBeSelected) { setFlag (ListItemModel::selectedFlag, shouldBeSelected); }
    bool isSelected() const noexcept { return model->getSlotFlag (index, ListItemModel::selectedFlag); }

    /** The owner's current item: its name is drawn bold, and underlined while the painter
        underlines the current item. */
    void setCurrent (bool shouldBeCurrent) { setFlag (ListItemModel::currentFlag, shouldBeCurrent); }
    bool isCurrent() const noexcept { return model->getSlotFlag (index, ListItemModel::currentFlag); }

    void setDropHighlight (bool shouldHighlight) { setFlag (ListItemModel::dropHighlightFlag, shouldHighlight); }
    bool isDropHighlighted() const noexcept { return model->getSlotFlag (index, ListItemModel::dropHighlightFlag); }

    //==============================================================================
    void setBold (bool shouldBeBold);
    void setItalic (bool shouldBeItalic);
    void setShowIcon (bool shouldShow);

    /** The item's mark: the number drawn in grey (0xFF888888). */
    void setMarked (bool shouldBeMarked);

    /** The rounded box behind the number. */
    void setNumberBox (bool on, juce::Colour colour);
    void getNumberBox (bool& on, juce::Colour& colour) const;

    void setEditable (bool shouldBeEditable);
    bool isEditable() const noexcept { return item->getNameEditFlag (PickerItem::editable); }

    /** Whether the item takes part in drag and drop. */
    bool isDropTarget() const noexcept { return item->getCellFlag (PickerItem::dragAndDrop); }

    /** The name of the item, as the cell's name editor changes it. */
    void setName (const juce::String& name) { item->nameText = name; }

private:
    void setFlag (ListItemModel::SlotFlag flag, bool on);
    void changed();

    juce::Component& cell;
    ListCellPainter& painter;
    std::unique_ptr<ListItemModel> ownModel;
    ListItemModel* model;
    int index = 0;
    PickerItem* item;

    JUCE_DECLARE_NON_COPYABLE (ListCellSlot)
};
