#include "PickerTesting.h"

using namespace PickerTesting;

namespace
{
/** A picker over thousands of items, of which the list holds only the cells in view. */
class PickerLongListTest : public PickerTest
{
protected:
    /** 5,000 items whose names mix cases, digits and repeats, so that searching and sorting have
        work to do. */
    void makeLongList()
    {
        juce::StringArray names;
        const char* words[] = { "Clean", "crunch", "LEAD", "Ambient", "solo", "Clean" };

        for (int i = 0; i < 5000; ++i)
            names.add (juce::String (words[i % 6]) + " " + juce::String ((i * 7919) % 1000));

        makeItems (5000, names);
    }

    /** The names of the items the list should show for a search: the number or the name holds
        the text, ignoring case, in item order. */
    juce::StringArray matching (const juce::String& search) const
    {
        juce::StringArray names;

        for (auto* item : items)
            if (item->numberText.containsIgnoreCase (search) || item->nameText.containsIgnoreCase (search))
                names.add (item->nameText);

        return names;
    }

    int cellsInContent() { return list().getContent().getNumChildComponents(); }

    int cellsInView()
    {
        auto count = 0;
        const auto view = list().getViewport().getViewArea();

        for (int i = 0; i < list().getNumCells(); ++i)
            if (list().getCell (i)->getBounds().intersects (view))
                ++count;

        return count;
    }
};

TEST_F (PickerLongListTest, SearchingAndSortingShowWhatTheyShouldWhileOnlyTheViewHasCells)
{
    makeLongList();
    show (4321);
    picker.setSortButtonVisible (true, false);

    ASSERT_EQ (shownNames().size(), 5000);
    EXPECT_LT (cellsInContent(), 400);
    EXPECT_EQ (cellsInContent(), cellsInView());

    for (const auto search : { "cle", "LEAD 9", "00", "9", "zz", "" })
    {
        SCOPED_TRACE (search);
        picker.filterItems (search, 0);
        EXPECT_EQ (shownNames(), matching (search));
        EXPECT_EQ (cellsInContent(), cellsInView());
    }

    // Sort A-Z puts what a search takes in the order the whole list sorts into.
    press ("btnSortAlpha");
    ASSERT_TRUE (picker.isSortAlphabetical());

    for (const auto search : { "", "solo", "1" })
    {
        SCOPED_TRACE (search);
        picker.filterItems (search, 0);
        auto expected = matching (search);
        std::stable_sort (expected.strings.begin(), expected.strings.end(),
                          [] (const juce::String& a, const juce::String& b)
                          {
                              PickerItem first, second;
                              first.nameText = a;
                              second.nameText = b;
                              return PickerWindow::comparePickerItemNames (first, second) < 0;
                          });
        EXPECT_EQ (shownNames(), expected);
    }
}

TEST_F (PickerLongListTest, TheSelectedValueFarDownTheListIsSelectedShownAndChosenWithReturn)
{
    makeLongList();
    show (4321);

    const auto index = list().getSelection().getCurrentCellIndex();
    ASSERT_GE (index, 0);
    EXPECT_EQ (list().getCell (index)->getValue(), 4321);
    EXPECT_TRUE (list().getCell (index)->isSelected());
    EXPECT_EQ (list().getCell (index)->getParentComponent(), &list().getContent()) << "scrolled into view";

    // A search keeps the value selected where it still shows.
    picker.filterItems ("crunch", 0);
    const auto found = list().getSelection().getCurrentCellIndex();
    ASSERT_GE (found, 0);
    EXPECT_EQ (list().getCell (found)->getValue(), 4321);
    EXPECT_EQ (list().getCell (found)->getParentComponent(), &list().getContent());

    // Down moves to the next shown item; Return chooses it.
    ASSERT_TRUE (list().keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    WidgetTesting::pumpMessages();
    const auto moved = list().getSelection().getFirstSelectedCell();
    ASSERT_NE (moved, nullptr);
    EXPECT_EQ (moved->getParentComponent(), &list().getContent());
    const auto movedValue = moved->getValue();
    EXPECT_NE (movedValue, 4321);

    ASSERT_TRUE (list().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    WidgetTesting::pumpMessages();
    ASSERT_FALSE (owner.codes.empty());
    EXPECT_EQ (owner.codes.back(), pickerChosen);
    EXPECT_EQ (owner.chosen.back(), juce::Array<int> { movedValue });
}
} // namespace
