#pragma once

#include "widgets/picker/PickerItem.h"

#include <functional>
#include <map>
#include <vector>

/**
    The items of a QelScrollableListCtrl and the order in which its grid shows them.

    The list copies its items once; filtering and sorting then give the order as indices into
    them, so that a search never copies an item. The grid's slots run through the shown items
    and then through empty slots that fill its last column; an item given as null shows as an
    empty slot too.

    Each slot is selected, current or drop-highlighted here, and may have colours of its own
    that its owner gave it since the last build of the grid; the cells that show slots draw what
    the model holds, so that only the slots in view need a cell.

    The widths of each item's number and name are measured once in the present fonts and kept
    with the item until its text or the fonts change.
*/
class ListItemModel
{
public:
    /** Copies the items (a null item holds no item) and shows them all in their order. */
    void setItems (const juce::Array<PickerItem*>& items);

    /** Shows the items at the indices in their order (indices outside the items are left out). */
    void showItems (std::vector<int> indices);

    /** Adds empty slots after the shown items, or removes them, so that there are count slots
        (never fewer than the shown items). Every slot starts unselected, not current, without
        a drop highlight or colours of its own. */
    void setSlotCount (int count);

    /** Called with a slot whose state, colours or item changed, when set. */
    std::function<void (int slot)> onSlotChanged;

    /** Tells onSlotChanged that the slot's item was changed in place. */
    void notifySlotChanged (int slot);

    //==============================================================================
    /** The flags of a slot. */
    enum SlotFlag : juce::uint8
    {
        selectedFlag = 1,
        currentFlag = 2,
        dropHighlightFlag = 4
    };

    bool getSlotFlag (int slot, SlotFlag flag) const noexcept;

    /** Sets or clears the flag of the slot (nothing outside the slots). */
    void setSlotFlag (int slot, SlotFlag flag, bool on);

    /** Whether the slot's item has a number or a name. */
    bool isSlotNonEmpty (int slot) const noexcept;

    /** The colours a slot was given instead of the list's; a colour of 0 is not given. */
    struct SlotColours
    {
        juce::Colour number, name, nameSelected, nameHover;
    };

    /** The slot's own colours (none given: every colour 0). */
    SlotColours getSlotColours (int slot) const;
    void setSlotColours (int slot, const SlotColours& colours);

    /** The shown items, without the empty slots after them. */
    int getNumShown() const noexcept { return numShown; }

    /** The shown items and the empty slots after them. */
    int getNumSlots() const noexcept { return (int) order.size(); }

    /** The order of the shown items, as indices into the items. */
    std::vector<int> getShownIndices() const;

    /** The item the slot shows (an empty slot's blank item), or null outside the slots. */
    PickerItem* getSlotItem (int slot) noexcept;
    const PickerItem* getSlotItem (int slot) const noexcept;

    /** Whether the slot shows one of the items given (not an empty slot or a null item). */
    bool slotHoldsItem (int slot) const noexcept;

    /** The item at the index of the items given; null outside them. */
    PickerItem* getItem (int index) noexcept;

    /** The widest number and the widest name (with a trailing "W") of the shown items in the
        fonts; only texts not measured before in them are measured. */
    void measureShownTexts (const juce::Font& numberFont, const juce::Font& nameFont, int& numberWidth,
                            int& nameWidth);

    /** Forgets the measured widths of the numbers or of the names, as a change of font does. */
    void forgetNumberWidths();
    void forgetNameWidths();

private:
    /** A text's width in the present font, with the text measured: an item whose text was
        replaced holds other characters, and is measured again. */
    struct MeasuredText
    {
        juce::String text;
        int width = -1;
    };

    static int widthOf (MeasuredText& measured, const juce::String& text, const juce::Font& font, const char* suffix);

    std::vector<PickerItem> items;           ///< the items given, then the empty slots' blank items
    std::vector<juce::uint8> givenAsNull;    ///< per item given: it was null
    std::vector<MeasuredText> numberWidths, nameWidths; ///< per item given
    int numItems = 0;
    std::vector<int> order;                  ///< per slot: the index of its item in items
    std::vector<juce::uint8> slotFlags;      ///< per slot: SlotFlag bits
    std::map<int, SlotColours> slotColours;  ///< by slot, for the few that have their own
    int numShown = 0;
};
