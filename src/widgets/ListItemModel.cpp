/*
 * Keeps copies of the items and maps grid slots to them through a list of indices, so filtering
 * and sorting only replace that list. setItems shows everything through showItems, and
 * setSlotCount then pads the order with blank items stored behind the given ones. Both rebuild
 * steps reset the slot flags and colours without calling onSlotChanged, so state set on a slot
 * lasts only until the next of them. They also resize the items, so pointers from getSlotItem or
 * getItem should not be kept across them.
 */
#include "ListItemModel.h"

void ListItemModel::setItems (const juce::Array<PickerItem*>& given)
{
    items.clear();
    items.reserve ((size_t) given.size());
    givenAsNull.assign ((size_t) given.size(), 0);

    for (int i = 0; i < given.size(); ++i)
    {
        // A null entry still takes a blank item, so that positions in items, givenAsNull and the
        // width caches stay the same as in the given array.
        if (const auto* item = given.getUnchecked (i))
            items.push_back (*item);
        else
            items.emplace_back();

        givenAsNull[(size_t) i] = given.getUnchecked (i) == nullptr ? 1 : 0;
    }

    // Widths measured before stay with their index: an item given again shares its texts'
    // characters with the one measured, and any other text is measured anew.
    numItems = given.size();
    numberWidths.resize ((size_t) numItems);
    nameWidths.resize ((size_t) numItems);

    std::vector<int> all ((size_t) numItems);

    for (int i = 0; i < numItems; ++i)
        all[(size_t) i] = i;

    showItems (std::move (all));
}

void ListItemModel::showItems (std::vector<int> indices)
{
    // Indices outside the given items are dropped here because the other methods use the order to
    // index items and givenAsNull unchecked.
    indices.erase (std::remove_if (indices.begin(), indices.end(),
                                   [this] (int index) { return ! juce::isPositiveAndBelow (index, numItems); }),
                   indices.end());
    order = std::move (indices);
    numShown = (int) order.size();
    items.resize ((size_t) numItems);
    slotFlags.assign (order.size(), 0);
    slotColours.clear();
}

void ListItemModel::setSlotCount (int count)
{
    const auto slots = juce::jmax (count, numShown);
    // Fillers of an earlier call go first, and shrinking items before growing it makes every
    // filler a fresh blank, even if one was changed in place.
    order.resize ((size_t) numShown);
    items.resize ((size_t) numItems);
    items.resize ((size_t) (numItems + slots - numShown));

    // Fillers point behind the given items: with 10 items, 3 shown and 4 slots, slot 3 gets index
    // 10 + 3 - 3 = 10.
    for (int slot = numShown; slot < slots; ++slot)
        order.push_back (numItems + slot - numShown);

    slotFlags.assign ((size_t) slots, 0);
    slotColours.clear();
}

std::vector<int> ListItemModel::getShownIndices() const
{
    return { order.begin(), order.begin() + numShown };
}

PickerItem* ListItemModel::getSlotItem (int slot) noexcept
{
    return juce::isPositiveAndBelow (slot, getNumSlots()) ? &items[(size_t) order[(size_t) slot]] : nullptr;
}

const PickerItem* ListItemModel::getSlotItem (int slot) const noexcept
{
    return juce::isPositiveAndBelow (slot, getNumSlots()) ? &items[(size_t) order[(size_t) slot]] : nullptr;
}

bool ListItemModel::slotHoldsItem (int slot) const noexcept
{
    // The check against numShown must come first: a filler's index lies past the end of
    // givenAsNull.
    return juce::isPositiveAndBelow (slot, numShown) && givenAsNull[(size_t) order[(size_t) slot]] == 0;
}

PickerItem* ListItemModel::getItem (int index) noexcept
{
    return juce::isPositiveAndBelow (index, numItems) ? &items[(size_t) index] : nullptr;
}

//==============================================================================
bool ListItemModel::getSlotFlag (int slot, SlotFlag flag) const noexcept
{
    return juce::isPositiveAndBelow (slot, (int) slotFlags.size()) && (slotFlags[(size_t) slot] & flag) != 0;
}

void ListItemModel::setSlotFlag (int slot, SlotFlag flag, bool on)
{
    if (! juce::isPositiveAndBelow (slot, (int) slotFlags.size()))
        return;

    auto& flags = slotFlags[(size_t) slot];
    const auto changed = (juce::uint8) (on ? flags | flag : flags & ~flag);

    // An unchanged flag calls nobody, so callers can set flags on all slots in a loop and only the
    // slots that really change are reported.
    if (changed == flags)
        return;

    flags = changed;

    if (onSlotChanged != nullptr)
        onSlotChanged (slot);
}

void ListItemModel::notifySlotChanged (int slot)
{
    if (onSlotChanged != nullptr && juce::isPositiveAndBelow (slot, getNumSlots()))
        onSlotChanged (slot);
}

bool ListItemModel::isSlotNonEmpty (int slot) const noexcept
{
    const auto* item = getSlotItem (slot);
    // Goes by the texts alone: an item that was given but has neither number nor name counts as
    // empty, although slotHoldsItem is true for it.
    return item != nullptr && (item->numberText.isNotEmpty() || item->nameText.isNotEmpty());
}

ListItemModel::SlotColours ListItemModel::getSlotColours (int slot) const
{
    const auto found = slotColours.find (slot);
    return found != slotColours.end() ? found->second : SlotColours();
}

void ListItemModel::setSlotColours (int slot, const SlotColours& colours)
{
    if (! juce::isPositiveAndBelow (slot, getNumSlots()))
        return;

    slotColours[slot] = colours;

    if (onSlotChanged != nullptr)
        onSlotChanged (slot);
}

//==============================================================================
int ListItemModel::widthOf (MeasuredText& measured, const juce::String& text, const juce::Font& font,
                            const char* suffix)
{
    // Copies of a text share its characters; a text that was replaced has other ones.
    if (measured.width < 0 || measured.text.getCharPointer() != text.getCharPointer())
    {
        measured.text = text;
        measured.width = (int) std::ceil (font.getStringWidthFloat (text + suffix));
    }

    return measured.width;
}

void ListItemModel::measureShownTexts (const juce::Font& numberFont, const juce::Font& nameFont, int& numberWidth,
                                       int& nameWidth)
{
    numberWidth = 0;
    nameWidth = 0;

    for (int slot = 0; slot < numShown; ++slot)
    {
        const auto index = (size_t) order[(size_t) slot];

        // A null item adds no width, whereas a given item with an empty name still counts with the
        // width of the "W".
        if (givenAsNull[index] != 0)
            continue;

        const auto& item = items[index];
        numberWidth = juce::jmax (numberWidth, widthOf (numberWidths[index], item.numberText, numberFont, ""));
        nameWidth = juce::jmax (nameWidth, widthOf (nameWidths[index], item.nameText, nameFont, "W"));
    }
}

void ListItemModel::forgetNumberWidths()
{
    // Fresh entries have a width of -1, which makes widthOf measure each text again at its next
    // use.
    numberWidths.assign ((size_t) numItems, {});
}

void ListItemModel::forgetNameWidths()
{
    nameWidths.assign ((size_t) numItems, {});
}
