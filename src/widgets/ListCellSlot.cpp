/*
 * Edits one item and its flags inside a ListItemModel on behalf of a cell. The slot starts on a
 * private one-item model, so there is an item to work on before show() switches to a list's model
 * and index. Edits to texts, styles and colours write through the item pointer and end in
 * changed(), which tells the model and repaints. The painter holds the same item pointer, so the
 * two must be switched together.
 */
#include "ListCellSlot.h"

namespace
{
std::unique_ptr<ListItemModel> makeOneSlotModel()
{
    auto model = std::make_unique<ListItemModel>();
    model->setItems ({ nullptr });
    return model;
}
} // namespace

// ownModel, model and item are each built from the one before, so their declaration order in the
// class must stay.
ListCellSlot::ListCellSlot (juce::Component& cellToRepaint, ListCellPainter& cellPainter)
    : cell (cellToRepaint)
    , painter (cellPainter)
    , ownModel (makeOneSlotModel())
    , model (ownModel.get())
    , item (model->getSlotItem (0))
{
    painter.setItem (*item);
}

// The private model is freed only after model and item have left it. Nothing is repainted here.
void ListCellSlot::show (ListItemModel& newModel, int newIndex)
{
    model = &newModel;
    index = newIndex;
    item = model->getSlotItem (index);
    ownModel.reset();
    painter.setItem (*item);
}

// Overwrites the item in place, so the pointers held here and by the painter stay valid. Null
// leaves a default item.
void ListCellSlot::setItem (const PickerItem* newItem)
{
    // The item's icon goes with the item; a cell that draws it keeps it.
    if (painter.drawsItemIcon())
        painter.keepIcon (item->icon);

    if (newItem != nullptr)
        *item = *newItem;
    else
        *item = PickerItem();

    changed();
}

void ListCellSlot::getTexts (juce::String& numberText, juce::String& nameText) const
{
    numberText = item->numberText;
    nameText = item->nameText;
}

void ListCellSlot::storeTexts (const juce::String& numberText, const juce::String& nameText)
{
    item->numberText = numberText;
    item->nameText = nameText;
    changed();
}

// Flags live in the model beside the item, so the item is not reported as changed.
void ListCellSlot::setFlag (ListItemModel::SlotFlag flag, bool on)
{
    model->setSlotFlag (index, flag, on);
    cell.repaint();
}

void ListCellSlot::changed()
{
    model->notifySlotChanged (index);
    cell.repaint();
}

//==============================================================================
void ListCellSlot::setBold (bool shouldBeBold)
{
    if (item->bold != shouldBeBold)
    {
        item->bold = shouldBeBold;
        changed();
    }
}

void ListCellSlot::setItalic (bool shouldBeItalic)
{
    if (item->italic != shouldBeItalic)
    {
        item->italic = shouldBeItalic;
        changed();
    }
}

void ListCellSlot::setShowIcon (bool shouldShow)
{
    if (item->hasIcon != shouldShow)
    {
        item->hasIcon = shouldShow;
        changed();
    }
}

void ListCellSlot::setMarked (bool shouldBeMarked)
{
    item->numberColourSet = shouldBeMarked;
    item->numberColour = juce::Colour (0xff888888);
    changed();
}

void ListCellSlot::setNumberBox (bool on, juce::Colour colour)
{
    item->colourMarkSet = on;
    item->colourMark = colour;
    changed();
}

void ListCellSlot::getNumberBox (bool& on, juce::Colour& colour) const
{
    on = item->colourMarkSet;
    colour = item->colourMark;
}

// Sets the flag without notifying the model or repainting, unlike the setters that end in
// changed().
void ListCellSlot::setEditable (bool shouldBeEditable)
{
    item->setNameEditFlag (PickerItem::editable, shouldBeEditable);
}
