/*
 * Holds the edited state of a tab's slots as one heap item per slot and changes items by slot
 * index. The editing functions look the item up with getItem, refuse an index outside the list
 * and, where the change counts as an edit, record it in the item's flag bits, which the two index
 * scans then report through getFlags. Swapping and sorting move the pointers, so name, data,
 * colour and flags travel together. The functions at the end convert between an item's bytes and
 * the words of a CabImage.
 */
#include "ManageList.h"

#include "files/cabs/CabSysEx.h"
#include "protocol/SysExFileKind.h"

void ManageListItem::reset()
{
    *this = ManageListItem();
}

bool ManageListItem::isBlankName (const juce::String& slotName)
{
    return slotName == "EMPTY" || slotName == "<EMPTY>";
}

int compareManageItemNames (const ManageListItem& a, const ManageListItem& b)
{
    if (a.isBlank())
        return b.isBlank() ? 0 : 1;

    if (b.isBlank())
        return -1;

    // Natural order puts "Amp 2" before "Amp 10"; as case is ignored, "amp" and "AMP" compare as
    // 0.
    return a.name.compareNatural (b.name, false);
}

//==============================================================================
void ManageList::init (int newKind, int count)
{
    kind = newKind;

    if (count != getNumSlots())
    {
        items.clear();

        for (int i = 0; i < count; ++i)
            items.push_back (std::make_unique<ManageListItem>());
    }

    for (auto& item : items)
        item->reset();
}

void ManageList::deleteAllItems()
{
    items.clear();
}

ManageListItem* ManageList::getItem (int index) noexcept
{
    // The pointer belongs to the item, not to the slot: after swap or a sort it leads to the item
    // in its new place.
    return juce::isPositiveAndBelow (index, getNumSlots()) ? items[(size_t) index].get() : nullptr;
}

const ManageListItem* ManageList::getItem (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, getNumSlots()) ? items[(size_t) index].get() : nullptr;
}

int ManageList::getFirstFlaggedIndex() const
{
    for (int i = 0; i < getNumSlots(); ++i)
        if (getFlags (i) != 0)
            return i;

    return -1;
}

void ManageList::getFlaggedIndexes (juce::Array<int>& out) const
{
    for (int i = 0; i < getNumSlots(); ++i)
        if (getFlags (i) != 0)
            out.add (i);
}

juce::int32 ManageList::getFlags (int index) const
{
    const juce::ScopedLock sl (lock);
    const auto* item = getItem (index);
    return item != nullptr ? item->flags : 0;
}

bool ManageList::setFlagsToZero (int index)
{
    const juce::ScopedLock sl (lock);

    if (auto* item = getItem (index))
    {
        item->flags = 0;
        return true;
    }

    return false;
}

bool ManageList::queue (int index)
{
    const juce::ScopedLock sl (lock);

    if (auto* item = getItem (index))
    {
        item->flags |= ManageListItem::queued;
        return true;
    }

    return false;
}

//==============================================================================
bool ManageList::clearSlot (int index)
{
    auto* item = getItem (index);

    if (item == nullptr)
        return false;

    item->reset();
    // Set after reset, which would otherwise wipe it.
    item->flags = ManageListItem::cleared;
    return true;
}

bool ManageList::setData (int index, const juce::MemoryBlock& block, bool flagIt)
{
    auto* item = getItem (index);

    if (item == nullptr)
        return false;

    item->data = block;

    // A slot that receives data is no longer cleared, while the other bits stay: flags 5 become 6.
    if (flagIt)
        item->flags = (item->flags & ~ManageListItem::cleared) | ManageListItem::modified;

    return true;
}

bool ManageList::setName (int index, const juce::String& text, bool flagIt)
{
    auto* item = getItem (index);

    if (item == nullptr)
        return false;

    item->name = text;

    if (flagIt)
        item->flags |= ManageListItem::nameChanged;

    return true;
}

bool ManageList::assign (int index, const ManageListItem& source)
{
    auto* item = getItem (index);

    if (item == nullptr)
        return false;

    *item = source;

    // The source's flags came along with the copy: a copied 4 becomes 6, a copied 1 stays 1.
    if ((item->flags & ManageListItem::cleared) == 0)
        item->flags |= ManageListItem::modified;

    return true;
}

bool ManageList::swap (int a, int b)
{
    if (getItem (a) == nullptr || getItem (b) == nullptr)
        return false;

    std::swap (items[(size_t) a], items[(size_t) b]);

    for (auto* item : { getItem (a), getItem (b) })
        if ((item->flags & ManageListItem::cleared) == 0)
            item->flags |= ManageListItem::modified;

    return true;
}

bool ManageList::setColour (int index, bool hasColour, int colourIndex)
{
    auto* item = getItem (index);

    if (item == nullptr)
        return false;

    item->hasColour = hasColour;
    item->colourIndex = colourIndex;
    return true;
}

bool ManageList::clearItemData (int index)
{
    auto* item = getItem (index);

    if (item == nullptr)
        return false;

    item->data.reset();
    return true;
}

bool ManageList::isFinedexCab (int index) const
{
    const auto* item = getItem (index);
    CabImage image;
    return item != nullptr && readCabImage (item->data, image) && image.getResolutionTag() == CabImage::finedexTag;
}

bool ManageList::sortRangeByName (int start, int count)
{
    if (start < 0 || start >= getNumSlots())
        return false;

    // The last slot, inclusive: start 5 and count 3 in a list of 6 give min(8, 6) - 1 = 5. A count
    // of 0 or less gives start - 1, so nothing is sorted and the result is still true.
    const auto last = juce::jmin (start + juce::jmax (0, count), getNumSlots()) - 1;
    std::vector<std::unique_ptr<ManageListItem>> sorted;
    // Runs parallel to sorted: from[i] is the slot that sorted[i] came from.
    std::vector<int> from;

    for (int slot = start; slot <= last; ++slot)
    {
        auto& item = items[(size_t) slot];
        size_t lower = 0, upper = sorted.size();

        // Bisection: an item equal to the one at the lower bound goes right after it.
        while (lower < upper)
        {
            if (compareManageItemNames (*item, *sorted[lower]) == 0)
            {
                ++lower;
                break;
            }

            const auto middle = (lower + upper) / 2;
            const auto order = compareManageItemNames (*item, *sorted[middle]);

            // One candidate is left, and lower = middle would no longer advance, so the loop must
            // end here. Inserting B into A, C, D goes from 0..3 to 0..1, then lands after A at 1.
            if (middle == lower)
            {
                lower += order >= 0 ? 1 : 0;
                break;
            }

            (order >= 0 ? lower : upper) = middle;
        }

        // The moved-from slots hold null pointers until the loop below refills them, so getItem
        // must not be used in between.
        sorted.insert (sorted.begin() + (std::ptrdiff_t) lower, std::move (item));
        from.insert (from.begin() + (std::ptrdiff_t) lower, slot);
    }

    for (size_t i = 0; i < sorted.size(); ++i)
    {
        const auto slot = start + (int) i;

        if (from[i] != slot)
            sorted[i]->flags |= ManageListItem::modified | ManageListItem::nameChanged;

        items[(size_t) slot] = std::move (sorted[i]);
    }

    return true;
}

//==============================================================================
juce::MemoryBlock makeEmptyCabTemplate (int wordCount)
{
    CabImage image;
    image.words.assign ((size_t) wordCount, 0xFFFFFFFFu);
    packCabName (image, "<EMPTY>");
    return cabImageToBlock (image);
}

juce::MemoryBlock cabImageToBlock (const CabImage& image)
{
    return { image.words.data(), image.words.size() * sizeof (juce::uint32) };
}

bool readCabImage (const juce::MemoryBlock& data, CabImage& image)
{
    const auto kind = classifySysExData (data);

    if (kind == SysExFileKind::cab)
        return parseCabSysEx (data, image);

    // The size test comes first, so that the first byte is read only when there is one; 0xF0
    // starts a SysEx message and rules out a raw image.
    if (kind != SysExFileKind::unknown || data.getSize() < (size_t) CabImage::headerWords * sizeof (juce::uint32)
        || static_cast<const juce::uint8*> (data.getData())[0] == 0xF0)
        return false;

    // Whole words only: 1 to 3 bytes at the end are dropped, so 4098 bytes give 1024 words.
    image.words.resize (data.getSize() / sizeof (juce::uint32));
    data.copyTo (image.words.data(), 0, image.words.size() * sizeof (juce::uint32));
    return true;
}
