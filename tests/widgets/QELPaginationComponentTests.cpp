/*
 * Drives a pagination bar built from the skin's XML the way a user would, by clicking its buttons
 * and letting the message loop deliver the clicks. After each step the bar's state is read back as
 * short strings: the page numbers on the buttons, which buttons are enabled and which is selected.
 * The tests cover how the page count follows from the items, how the five page buttons slide along
 * with the current page, which events listeners receive, and how the layout keeps its right edge
 * while numbers change width.
 */
#include "support/WidgetTesting.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaginationComponent.h"
#include "widgets/QELPaintedButton.h"

using namespace WidgetTesting;

namespace
{
using Navigation = QELPaginationComponent::Navigation;

class Pagination : public BuiltInSkinTest
{
protected:
    // The element belongs to the skin, so it must not be deleted here. It is null when the section
    // or its child is missing.
    static juce::XmlElement* barElement()
    {
        auto* section = skin().getSection ("ZibChangeDlg");
        return section != nullptr ? section->getChildByName ("PaginationWidget") : nullptr;
    }

    // Also called by the table test to get a fresh bar for each case, so nothing done to an
    // earlier bar carries over.
    void SetUp() override
    {
        ASSERT_NE (barElement(), nullptr);
        bar = std::make_unique<QELPaginationComponent> (&skin(), barElement());
    }

    /** Clicks a button as the user would: F(irst), P(rev), N(ext), L(ast) or a page button's
        position 1 to 5. */
    void click (char which)
    {
        QELPaintedButton* button = nullptr;

        switch (which)
        {
            case 'F': button = bar->getNavigationButton (Navigation::first); break;
            case 'P': button = bar->getNavigationButton (Navigation::previous); break;
            case 'N': button = bar->getNavigationButton (Navigation::next); break;
            case 'L': button = bar->getNavigationButton (Navigation::last); break;
            // The digit is a position and not a page number: '5' gives index 4, which after a jump
            // to the last of 10 pages is page 10.
            default: button = bar->getPageButton (which - '1'); break;
        }

        // A failed ASSERT leaves this helper but not the calling test, which goes on with its own
        // checks.
        ASSERT_NE (button, nullptr) << which;
        ASSERT_TRUE (button->isEnabled()) << "a disabled button cannot be clicked: " << which;
        // JUCE posts the click as a message, so nothing has happened until the messages are
        // pumped.
        button->triggerClick();
        pumpMessages();
    }

    juce::String labels() const
    {
        juce::StringArray texts;

        for (int i = 0; i < QELPaginationComponent::numPageButtons; ++i)
            texts.add (bar->getPageButton (i)->getParamName());

        return texts.joinIntoString (" ");
    }

    /** First, Prev, the five page buttons, Next, Last: 1 enabled, 0 disabled. */
    juce::String enablement() const
    {
        juce::String flags;
        const auto add = [&flags] (const juce::Component* c) { flags << (c->isEnabled() ? "1" : "0"); };

        add (bar->getNavigationButton (Navigation::first));
        add (bar->getNavigationButton (Navigation::previous));

        for (int i = 0; i < QELPaginationComponent::numPageButtons; ++i)
            add (bar->getPageButton (i));

        add (bar->getNavigationButton (Navigation::next));
        add (bar->getNavigationButton (Navigation::last));
        return flags;
    }

    // Compares pointers, not labels, and gives -1 when no page button is selected.
    int selectedIndex() const
    {
        for (int i = 0; i < QELPaginationComponent::numPageButtons; ++i)
            if (bar->getSelectedPageButton() == bar->getPageButton (i))
                return i;

        return -1;
    }

    std::unique_ptr<QELPaginationComponent> bar;
};
} // namespace

TEST_F (Pagination, BuildsItsChildrenFromTheSkin)
{
    for (auto which : { Navigation::first, Navigation::previous, Navigation::next, Navigation::last })
        EXPECT_NE (bar->getNavigationButton (which), nullptr);

    for (int i = 0; i < QELPaginationComponent::numPageButtons; ++i)
        EXPECT_NE (bar->getPageButton (i), nullptr) << i;

    // Stops the test on a missing divider because the first one is dereferenced below.
    for (int i = 0; i < QELPaginationComponent::numDividers; ++i)
        ASSERT_NE (bar->getDivider (i), nullptr) << i;

    EXPECT_EQ (bar->getNavigationButton (Navigation::first)->getParamName(), "First");
    EXPECT_EQ (bar->getDivider (0)->getText(), "|");
    EXPECT_EQ (bar->getCurrentPage(), 1);
    EXPECT_EQ (selectedIndex(), 0);
    EXPECT_EQ (bar->getBounds().getRight(), 632 + 376) << "the skin's right edge";

    // Without skin and element there are no child widgets, but the page arithmetic still works: 95
    // items at 10 per page round up to 10 pages.
    QELPaginationComponent empty (nullptr, nullptr);
    empty.setItemCount (95, 10);
    EXPECT_EQ (empty.getPageButton (0), nullptr);
    EXPECT_EQ (empty.getPageCount(), 10);
}

TEST_F (Pagination, PagesLabelsSelectionAndEnablement)
{
    // The current page sits on the middle button where it can, with the window kept inside the
    // page range. Page 5 of 10 shows 3 to 7 with index 2 selected; page 9 would need 7 to 11, so
    // the window stops at 6 to 10 and index 3 is selected.
    const struct
    {
        // A page size of 0 puts all items on one page, and a negative item count is treated as
        // none. With no pages the current page still reads 1.
        int items, perPage;
        const char* clicks;
        int pages, page;
        const char* labels;
        int selected;
        // First and Prev go off on page 1, Next and Last on the last page. A page button whose
        // number exceeds the page count keeps its label but is disabled, so 3 pages give 11100 in
        // the middle.
        const char* enabled; // First Prev 1 2 3 4 5 Next Last
        // The bar shows itself only when there is more than one page.
        bool visible;
    } cases[] = {
        { 95, 10, "", 10, 1, "1 2 3 4 5", 0, "001111111", true },
        { 95, 10, "3", 10, 3, "1 2 3 4 5", 2, "111111111", true },
        { 95, 10, "3N", 10, 4, "2 3 4 5 6", 2, "111111111", true },
        { 95, 10, "3NN", 10, 5, "3 4 5 6 7", 2, "111111111", true },
        { 95, 10, "3NNP", 10, 4, "2 3 4 5 6", 2, "111111111", true },
        { 95, 10, "2", 10, 2, "1 2 3 4 5", 1, "111111111", true },
        { 95, 10, "L", 10, 10, "6 7 8 9 10", 4, "111111100", true },
        { 95, 10, "LP", 10, 9, "6 7 8 9 10", 3, "111111111", true },
        { 95, 10, "L5", 10, 10, "6 7 8 9 10", 4, "111111100", true },
        { 95, 10, "LF", 10, 1, "1 2 3 4 5", 0, "001111111", true },
        { 30, 10, "", 3, 1, "1 2 3 4 5", 0, "001110011", true },
        { 30, 10, "L", 3, 3, "1 2 3 4 5", 2, "111110000", true },
        { 30, 10, "N", 3, 2, "1 2 3 4 5", 1, "111110011", true },
        { 10, 10, "", 1, 1, "1 2 3 4 5", 0, "001000000", false },
        { 500, 0, "", 1, 1, "1 2 3 4 5", 0, "001000000", false },
        { 0, 10, "", 0, 1, "1 2 3 4 5", 0, "000000000", false },
        { -5, 10, "", 0, 1, "1 2 3 4 5", 0, "000000000", false },
        { 60, 10, "LP", 6, 5, "2 3 4 5 6", 3, "111111111", true },
    };

    for (auto& c : cases)
    {
        SetUp();
        bar->setItemCount (c.items, c.perPage);

        // The clicks run in order on one bar, each starting from the page and window the previous
        // one left.
        for (auto* which = c.clicks; *which != 0; ++which)
            click (*which);

        const auto where = juce::String (c.items) + " at " + juce::String (c.perPage) + ", clicks \"" + c.clicks + "\"";
        EXPECT_EQ (bar->getPageCount(), c.pages) << where;
        EXPECT_EQ (bar->getCurrentPage(), c.page) << where;
        EXPECT_EQ (labels(), c.labels) << where;
        EXPECT_EQ (selectedIndex(), c.selected) << where;
        EXPECT_EQ (enablement(), c.enabled) << where;
        EXPECT_EQ (bar->isVisible(), c.visible) << where;

        for (int i = 0; i < QELPaginationComponent::numPageButtons; ++i)
            EXPECT_EQ (bar->getPageButton (i)->getToggleState(), i == c.selected) << where << ", button " << i;
    }
}

TEST_F (Pagination, ReportsEveryPageChangeAsAnEvent)
{
    struct Listener final : public juce::ChangeListener
    {
        explicit Listener (QELPaginationComponent& b) : bar (b) {}
        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            // The callback carries no details, so the event is fetched from the bar while it is
            // being reported.
            int value = 0;
            const auto code = bar.getLastEvent (value);
            events.push_back ({ code, value });
        }

        QELPaginationComponent& bar;
        std::vector<std::pair<int, int>> events;
    } listener (*bar);

    bar->addChangeListener (&listener);
    bar->setItemCount (95, 10);

    // The steps build on each other, with the page going 1, 4, 5, 4, 10, 1. Next and Last share
    // code 4, so the value alone tells them apart.
    const struct
    {
        char click;
        int code, value;
    } steps[] = {
        { '4', 3, 4 }, // a page button: its number
        { 'N', 4, 5 }, // Next: P + 1
        { 'P', 2, 4 }, // Prev: P - 1
        { 'L', 4, 10 }, // Last: N
        { 'F', 1, 1 }, // First: 1
    };

    for (auto& step : steps)
    {
        // Cleared before each click, so a size of 1 means a single event for that click.
        listener.events.clear();
        click (step.click);
        ASSERT_EQ (listener.events.size(), 1u) << step.click;
        EXPECT_EQ (listener.events[0], std::make_pair (step.code, step.value)) << step.click;
        EXPECT_EQ (bar->getCurrentPage(), step.value) << step.click;
    }

    // A disabled bar ignores its buttons.
    listener.events.clear();
    bar->setEnabled (false);
    // Called directly because click() refuses a disabled button. The bar itself has to ignore the
    // call, or it would go to page 3.
    bar->getPageButton (2)->clicked();
    pumpMessages();
    EXPECT_TRUE (listener.events.empty());
    EXPECT_EQ (bar->getCurrentPage(), 1);

    // The listener is a local of this test, while the bar lives on in the fixture, so it has to be
    // removed before it goes out of scope.
    bar->removeChangeListener (&listener);
}

TEST_F (Pagination, PagesBeyondThePageCountChangeNothing)
{
    bar->setItemCount (95, 10);
    bar->setCurrentPage (7);
    EXPECT_EQ (bar->getCurrentPage(), 7);
    EXPECT_EQ (labels(), "5 6 7 8 9");

    // Pages outside 1 to 10 are ignored, not clamped: 11 leaves page 7 and does not move to 10.
    for (auto page : { 11, 0, -3 })
    {
        bar->setCurrentPage (page);
        EXPECT_EQ (bar->getCurrentPage(), 7) << page;
        EXPECT_EQ (labels(), "5 6 7 8 9") << page;
    }

    // A list that shrinks under the current page shows its new last page.
    bar->setItemCount (35, 10);
    // Here the page is clamped: 35 items make 4 pages, so page 7 becomes 4. It is the last page,
    // so the fifth page button, Next and Last are disabled.
    EXPECT_EQ (bar->getCurrentPage(), 4);
    EXPECT_EQ (selectedIndex(), 3);
    EXPECT_EQ (enablement(), "111111000");

    bar->setItemCount (10, 10);
    EXPECT_EQ (bar->getCurrentPage(), 1);
    EXPECT_FALSE (bar->isVisible());

    bar->setItemCount (95, 10);
    bar->setCurrentPage (6);
    // This goes further than a count of 0, which keeps the first page button selected: after a
    // reset none is.
    bar->reset();
    EXPECT_EQ (bar->getCurrentPage(), 1);
    EXPECT_EQ (bar->getPageCount(), 0);
    EXPECT_EQ (bar->getItemCount(), 0);
    EXPECT_EQ (bar->getSelectedPageButton(), nullptr);
}

TEST_F (Pagination, PageButtonsAreAsWideAsTheirNumbersAndTheRightEdgeStays)
{
    // Taken before any label changes, as the edge that later layouts have to meet.
    const auto rightEdge = bar->getRight();
    // 200 items make 20 pages, so the last window shows two-digit numbers and the buttons have to
    // widen.
    bar->setItemCount (200, 10);
    click ('L');
    EXPECT_EQ (labels(), "16 17 18 19 20");

    auto* first = bar->getPageButton (0);
    const auto labelFont = first->getLabelFont().withHeight (first->getLabelFontSize());
    // This x is relative to the bar. The bar itself moves left as it widens, because its right
    // edge is fixed.
    EXPECT_EQ (first->getX(), 132) << "the first page button stays where the skin put it";

    for (int i = 0; i < QELPaginationComponent::numPageButtons; ++i)
    {
        auto* button = bar->getPageButton (i);
        const auto& label = button->getParamName();
        // Each button is as wide as its own number plus trailing spaces, measured in the button's
        // own font and rounded up to whole pixels.
        EXPECT_EQ (button->getWidth(), textWidthRoundedUp (labelFont, label + "  ")) << label;

        if (i > 0)
        {
            EXPECT_EQ (button->getX(), bar->getPageButton (i - 1)->getRight() + 10) << label;
        }

        // Divider i + 1 stands 2 px after page button i, inside the 10 px gap before the next
        // button. Divider 0 is not covered by this loop.
        EXPECT_EQ (bar->getDivider (i + 1)->getX(), button->getRight() + 2) << label;
    }

    auto* next = bar->getNavigationButton (Navigation::next);
    auto* last = bar->getNavigationButton (Navigation::last);
    // Every position hangs on the right edge of the button before it, so one wider number pushes
    // all that follows. The bar then ends exactly where Last ends.
    EXPECT_EQ (next->getX(), bar->getPageButton (4)->getRight() + 10);
    EXPECT_EQ (last->getX(), next->getRight() + 8);
    EXPECT_EQ (bar->getWidth(), last->getRight());
    EXPECT_EQ (bar->getRight(), rightEdge);

    // Narrower numbers move everything back, still ending at the same edge.
    const auto wideWidth = bar->getWidth();
    click ('F');
    EXPECT_EQ (labels(), "1 2 3 4 5");
    EXPECT_LT (bar->getWidth(), wideWidth);
    EXPECT_EQ (bar->getRight(), rightEdge);
    EXPECT_EQ (bar->getPageButton (0)->getWidth(), textWidthRoundedUp (labelFont, "1 "));
}
