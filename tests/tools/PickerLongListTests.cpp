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
    EXPECT_EQ (list().getCell (index)->getSlot().getValue(), 4321);
    EXPECT_TRUE (list().getCell (index)->getSlot().isSelected());
    EXPECT_EQ (list().getCell (index)->getParentComponent(), &list().getContent()) << "scrolled into view";

    // A search keeps the value selected where it still shows.
    picker.filterItems ("crunch", 0);
    const auto found = list().getSelection().getCurrentCellIndex();
    ASSERT_GE (found, 0);
    EXPECT_EQ (list().getCell (found)->getSlot().getValue(), 4321);
    EXPECT_EQ (list().getCell (found)->getParentComponent(), &list().getContent());

    // Down moves to the next shown item; Return chooses it.
    ASSERT_TRUE (list().keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    WidgetTesting::pumpMessages();
    const auto moved = list().getSelection().getFirstSelectedCell();
    ASSERT_NE (moved, nullptr);
    EXPECT_EQ (moved->getParentComponent(), &list().getContent());
    const auto movedValue = moved->getSlot().getValue();
    EXPECT_NE (movedValue, 4321);

    ASSERT_TRUE (list().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    WidgetTesting::pumpMessages();
    ASSERT_FALSE (owner.codes.empty());
    EXPECT_EQ (owner.codes.back(), pickerChosen);
    EXPECT_EQ (owner.chosen.back(), juce::Array<int> { movedValue });
}

TEST_F (PickerLongListTest, SortedSearchesWithAColourFilterKeepTheSelectionAndMatchAsContainsIgnoreCaseDoes)
{
    // Names with accented letters in both cases among letters of both cases, which a search
    // matches character by character as containsIgnoreCase() does; every seventh name is marked
    // red.
    juce::StringArray names;
    const char* words[] = { "Caf\xc3\xa9 Cr\xc3\xa8me", "CAF\xc3\x89", "cafe", "Cr\xc3\x88ME br\xc3\xbbl\xc3\xa9" "e",
                            "Lead", "\xc3\x89t\xc3\xa9" };

    for (int i = 0; i < 3000; ++i)
        names.add (juce::String::fromUTF8 (words[i % 6]) + " " + juce::String ((i * 7919) % 500));

    makeItems (3000, names);

    for (int i = 0; i < 3000; i += 7)
        settings.getColourAssignments().assign (0, names[i], red);

    const auto selected = 2800; // "Lead 200", marked red
    ASSERT_EQ (names[selected], "Lead 200");
    show (selected);
    picker.setMarkMode (1, 0);
    picker.setSortButtonVisible (true, true);

    struct Case
    {
        const char* search;
        juce::uint32 colourFilter;
    };

    const Case cases[] = { { "\xc3\xa9", 0 }, { "cR\xc3\xa8ME", 0 }, { "\xc3\xa8me", red }, { "lead 1", red },
                           { "e", red },        { "", red },               { "cafe", 0 },            { "", 0 } };

    for (const auto& c : cases)
    {
        const auto search = juce::String::fromUTF8 (c.search);
        SCOPED_TRACE (search);
        picker.filterItems (search, c.colourFilter);

        juce::Array<const PickerItem*> expected;

        for (auto* item : picker.getItemCopies())
            if ((item->numberText.containsIgnoreCase (search) || item->nameText.containsIgnoreCase (search))
                && (c.colourFilter == 0 || (item->colourMarkSet && item->colourMark.getARGB() == c.colourFilter)))
                expected.add (item);

        std::stable_sort (expected.begin(), expected.end(), [] (const PickerItem* a, const PickerItem* b)
                          { return PickerWindow::comparePickerItemNames (*a, *b) < 0; });

        juce::Array<int> expectedValues, shownValues;

        for (auto* item : expected)
            expectedValues.add (item->value);

        for (int i = 0; i < list().getNumCells(); ++i)
            if (cell (i).getSlot().isNonEmpty())
                shownValues.add (cell (i).getSlot().getValue());

        EXPECT_EQ (shownValues, expectedValues);

        // The selected value stays selected wherever it shows, and nothing else is selected.
        const auto index = list().getSelection().getCurrentCellIndex();

        if (expectedValues.contains (selected))
        {
            ASSERT_GE (index, 0);
            EXPECT_EQ (cell (index).getSlot().getValue(), selected);
            EXPECT_TRUE (cell (index).getSlot().isSelected());
            EXPECT_EQ (list().getSelection().getNumSelected(), 1);
        }
        else
        {
            EXPECT_EQ (index, -1);
            EXPECT_EQ (list().getSelection().getNumSelected(), 0);
        }
    }
}
} // namespace
