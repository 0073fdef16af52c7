/*
 * Checks the value semantics of PickerItem: what a fresh item holds, and what survives copy
 * construction and assignment. The first test pins the defaults. The second fills an item with
 * other values, copies it both ways, then resets the source's icon to show that the drawing is
 * jointly owned.
 */
#include "widgets/picker/PickerItem.h"

#include <gtest/gtest.h>

namespace
{
TEST (PickerItemTest, ADefaultItemAllowsEveryDropAndNoEditing)
{
    const PickerItem item;
    EXPECT_EQ (item.value, 0);
    EXPECT_EQ (item.numberJustification, juce::Justification::centredLeft);
    EXPECT_EQ (item.nameJustification, 33);
    EXPECT_EQ (item.iconAreaWidth, -1);
    EXPECT_EQ (item.iconSize, -1);
    // Compares the whole array, so it also covers an entry beyond the five flags queried by name
    // below.
    EXPECT_EQ (item.cellFlags, (std::array<juce::uint8, 6> { { 1, 1, 1, 1, 0, 1 } }));

    for (auto flag : { PickerItem::dragAndDrop, PickerItem::swapAllowed, PickerItem::copyAllowed, PickerItem::moveAllowed })
        EXPECT_TRUE (item.getCellFlag (flag));

    EXPECT_FALSE (item.getCellFlag (PickerItem::insertPositions));
    EXPECT_FALSE (item.getNameEditFlag (PickerItem::editable));
    EXPECT_FALSE (item.getNameEditFlag (PickerItem::ownEditRestrictions));
    EXPECT_EQ (item.colourMarkRadius, 4.0f);
    EXPECT_EQ (item.innerFillRadius, 4.0f);
    EXPECT_EQ (item.maxNameLength, 0);
}

TEST (PickerItemTest, ACopyHasEveryFieldAndSharesTheImmutableIcon)
{
    PickerItem item;
    item.key = "k";
    item.value = 42;
    item.numberText = "042";
    item.nameText = "Plexi";
    item.bold = true;
    item.hasIcon = true;
    juce::DrawableRectangle icon;
    icon.setRectangle (juce::Rectangle<float> (0.0f, 0.0f, 14.0f, 14.0f));
    // The item gets its own heap clone, so the local drawable stays available as the reference for
    // the bounds check after the item's pointer is reset.
    item.icon = icon.createCopy();
    item.iconSize = 14;
    // Both flags default to false, so reading true from the copy proves they were carried over.
    item.setCellFlag (PickerItem::insertPositions, true);
    item.setNameEditFlag (PickerItem::editable, true);
    item.highlightSet = true;
    item.highlightColour = juce::Colours::red;
    item.maxNameLength = 31;
    item.allowedCharacters = "abc";

    PickerItem copy (item);
    EXPECT_EQ (copy.key, "k");
    EXPECT_EQ (copy.value, 42);
    EXPECT_EQ (copy.nameText, "Plexi");
    EXPECT_TRUE (copy.bold);
    EXPECT_EQ (copy.iconSize, 14);
    EXPECT_TRUE (copy.getCellFlag (PickerItem::insertPositions));
    EXPECT_TRUE (copy.getNameEditFlag (PickerItem::editable));
    EXPECT_EQ (copy.highlightColour, juce::Colours::red);
    EXPECT_EQ (copy.maxNameLength, 31);
    EXPECT_EQ (copy.allowedCharacters, "abc");
    ASSERT_NE (copy.icon, nullptr);
    EXPECT_EQ (copy.icon.get(), item.icon.get()) << "one drawing, not a clone per copy";

    // Declared first and assigned separately, because initialising from item would run the copy
    // constructor again instead of the assignment operator.
    PickerItem assigned;
    assigned = item;
    item.icon.reset();
    // A fatal assertion, since the pointer is dereferenced next.
    ASSERT_NE (assigned.icon, nullptr) << "the copy outlives the original's icon";

    EXPECT_EQ (assigned.icon->getDrawableBounds(), icon.getDrawableBounds());

    // The earlier copy still holds the drawing, so this shows only that assigned lets go of its
    // pointer, not that the drawing is destroyed.
    assigned = PickerItem();
    EXPECT_EQ (assigned.icon, nullptr) << "assigning an item without an icon releases the old one";
    EXPECT_TRUE (assigned.nameText.isEmpty());
}
} // namespace
