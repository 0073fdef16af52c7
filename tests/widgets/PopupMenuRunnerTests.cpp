/*
 * Checks that a menu opened from a target component is given at least that component's width, with
 * a scripted runner recording the options of each call.
 */
#include "support/ScriptedMenuRunner.h"

#include <gtest/gtest.h>

TEST (PopupMenuRunner, AListDroppingFromAFieldIsAtLeastAsWideAsTheField)
{
    ScriptedMenuRunner runner;
    juce::Component field;
    field.setSize (300, 24);

    juce::PopupMenu menu;
    menu.addItem (1, "Off");

    PopupMenuRunner::show (menu, juce::PopupMenu::Options().withTargetComponent (&field));
    // 420 is above the field's 300, so the larger of the two wins.
    PopupMenuRunner::show (menu, juce::PopupMenu::Options().withTargetComponent (&field).withMinimumWidth (420));
    PopupMenuRunner::show (menu, juce::PopupMenu::Options());

    ASSERT_EQ (runner.calls(), 3);
    EXPECT_EQ (runner.minimumWidths[0], 300) << "the field's width";
    EXPECT_EQ (runner.minimumWidths[1], 420) << "a wider minimum stays";
    EXPECT_EQ (runner.minimumWidths[2], 0) << "a menu without a field keeps its own width";
    EXPECT_EQ (runner.targets[0], &field);
}
