/*
 * Keeps the entries of a drop-down with one of them selected, and turns them into popup menus,
 * value text and painting. setItems replaces the list and settles the selection, which select,
 * step and selectById then move. The id, text and painting methods go through getSelectedItem,
 * whose bounds-checked lookup gives null for index -1, so an empty list yields 0, empty text or no
 * drawing. DropDownListParam puts a parameter interface over the same list.
 */
#include "widgets/DropDownItemList.h"

#include "widgets/PopupMenuRunner.h"

juce::PopupMenu makeDropDownMenu (const juce::OwnedArray<DropDownItem>& items, int selectedIndex)
{
    juce::PopupMenu menu;

    for (int i = 0; i < items.size(); ++i)
    {
        const auto& item = *items.getUnchecked (i);
        juce::PopupMenu::Item entry (item.name);
        // Ids start at 1 because a popup returns 0 when nothing is chosen; the chosen index is
        // therefore the result minus 1.
        entry.itemID = i + 1;
        entry.isTicked = i == selectedIndex;

        // The menu entry owns its image, so it gets a copy and the item's shared drawable stays
        // untouched.
        if (item.image != nullptr)
            entry.image = item.image->createCopy();

        menu.addItem (std::move (entry));
    }

    return menu;
}

//==============================================================================
void DropDownItemList::setItems (const juce::Array<DropDownItem>& records, int index)
{
    items.clear();

    for (auto& record : records)
        items.add (new DropDownItem (record));

    selectedIndex = items.isEmpty() ? -1 : juce::isPositiveAndBelow (index, items.size()) ? index : 0;
}

bool DropDownItemList::select (int index)
{
    if (! juce::isPositiveAndBelow (index, items.size()))
        return false;

    selectedIndex = index;
    return true;
}

bool DropDownItemList::step (int delta)
{
    const auto count = items.size();

    if (count == 0)
        return false;

    // The remainder of a negative number is negative in C++, hence the second wrap: with 3 items,
    // index 0 and delta -1, -1 + 3 gives 2.
    selectedIndex = ((selectedIndex + delta) % count + count) % count;
    return true;
}

void DropDownItemList::selectById (int id)
{
    for (int i = 0; i < items.size(); ++i)
    {
        if (items.getUnchecked (i)->id == id)
        {
            selectedIndex = i;
            return;
        }
    }

    select (0);
}

juce::uint16 DropDownItemList::getSelectedId() const noexcept
{
    auto* item = getSelectedItem();
    return item != nullptr ? (juce::uint16) item->id : 0;
}

juce::String DropDownItemList::getSelectedText() const
{
    auto* item = getSelectedItem();
    return item != nullptr ? item->text : juce::String();
}

juce::String DropDownItemList::getShownText() const
{
    auto* item = getSelectedItem();

    if (item == nullptr)
        return {};

    if (showPrefix && item->text.trim().isNotEmpty())
        return item->text.trim() + ": " + item->name;

    return item->name;
}

void DropDownItemList::paintValue (juce::Graphics& g, juce::Rectangle<int> area) const
{
    auto* item = getSelectedItem();

    if (item == nullptr)
        return;

    g.setFont (item->flags != 0 ? valueStyle.secondFont : valueStyle.font);
    g.setColour (valueStyle.colour);
    g.drawFittedText (getShownText(), area, valueStyle.justification.getFlags(), 2);
}

int DropDownItemList::showMenuOver (juce::Component& owner, juce::Rectangle<int> area, juce::PopupMenu menu)
{
    auto anchor = std::make_unique<juce::Component>();
    anchor->setBounds (area);
    // The anchor only gives the popup a target rectangle; clicks pass through it to the owner.
    anchor->setInterceptsMouseClicks (false, false);
    owner.addAndMakeVisible (*anchor);

    // The menu runs a nested message loop, in which anything may happen to the owner.
    const juce::Component::SafePointer<juce::Component> stillHere (&owner);
    const auto result = PopupMenuRunner::show (std::move (menu), juce::PopupMenu::Options().withTargetComponent (anchor.get()));

    // Once the owner is gone it must not be touched, not even to remove the anchor.
    if (stillHere == nullptr)
        return -1;

    owner.removeChildComponent (anchor.get());
    return result;
}

//==============================================================================
void DropDownListParam::showDeviceValue (juce::uint16 deviceValue, juce::uint16, const juce::String&)
{
    items.selectById (deviceValue);
    listChanged();
}
