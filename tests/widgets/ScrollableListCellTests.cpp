/*
 * Checks a list cell on its own and inside its list: the input it reports, its drawing, the refit
 * for wide texts and the editing of its name. Drawing tests use makeCell for a cell without a
 * list, set its state and count or probe pixels on a black ground. Input tests send mouse and key
 * events to a cell of the list and compare the event codes that recordEvents gathers. Those codes
 * arrive through the message queue, so pumpMessages has to run before they are read. Edits made to
 * the items count only once resetCells has passed them to the list.
 */
#include "ListTesting.h"
#include "support/ScriptedPromptService.h"

using namespace ListTesting;
using namespace WidgetTesting;

namespace
{
// The base class supplies the list, its items and access to its cells; this class adds cells
// without a list, whose size and columns are fixed, so pixel positions can be written as numbers.
class ScrollableListCellTest : public ListTest
{
protected:
    /** A cell of its own, 120 x 20, with the given texts, the test's colours and areas. */
    std::unique_ptr<ScrollableListCell> makeCell (const PickerItem& item)
    {
        auto made = std::make_unique<ScrollableListCell>();
        made->setSize (120, 20);
        // The fonts are locals handed over by address, while the cell is painted after this
        // function has returned. A setter that kept the pointer would break the tests.
        const auto regular = font (regularFont, 13.0f);
        const auto bold = font (boldFont, 13.0f);
        // The empty colour is the one for selected text; a test that looks at selected text sets
        // its own.
        made->getPainter().setNumberFont (&regular, 13.0f, numberColour, {});
        made->getPainter().setNameFonts (&regular, &bold, &regular, &bold, 13.0f, nameColour, {}, {});
        made->getPainter().setSelectionColours (hoverColour, selectedColour, selectedHoverColour);
        made->getSlot().setItem (&item);
        // The icon area has no width here, so number and name fill the cell: 30 + 90 = 120.
        made->getPainter().setAreas ({ 0, 0, 0, 20 }, numberArea, nameArea);
        return made;
    }

    // Either text alone would do to make the item non-empty; tests that need an empty cell clear
    // both.
    static PickerItem namedItem()
    {
        PickerItem item;
        item.numberText = "001";
        item.nameText = "Clean";
        return item;
    }

    const juce::Rectangle<int> numberArea { 0, 0, 30, 20 }, nameArea { 30, 0, 90, 20 };
};

//==============================================================================
TEST_F (ScrollableListCellTest, ADoubleClickPostsPressReleaseAndDoublePress)
{
    fill (3);
    auto& target = cell (1);
    const auto cellEvents = recordEvents (target);
    const auto listEvents = recordEvents (*list);

    // The last argument is the click count, 1 for the first press and 2 for the second.
    target.mouseDown (mouseAt (target, { 30, 10 }, left, 1));
    // The queue is emptied after each step, so the recorded order follows the mouse and not the
    // way messages are batched.
    pumpMessages();
    target.mouseUp (mouseAt (target, { 30, 10 }, left, 1));
    pumpMessages();
    // The second press is reported as a multiple press instead of a plain one, and the release
    // after it adds nothing: four mouse events give three codes.
    target.mouseDown (mouseAt (target, { 30, 10 }, left, 2));
    pumpMessages();
    target.mouseUp (mouseAt (target, { 30, 10 }, left, 2));
    pumpMessages();

    EXPECT_EQ (cellEvents->codes, (std::vector<int> { ScrollableListCell::pressEvent, ScrollableListCell::releaseEvent,
                                                      ScrollableListCell::multiPressEvent }));
    // The list turns the first press into its own event and the double press into an activation;
    // the release is not passed on.
    EXPECT_EQ (listEvents->codes, (std::vector<int> { QelScrollableListCtrl::cellPressedEvent,
                                                      QelScrollableListCtrl::activateEvent }));
}

TEST_F (ScrollableListCellTest, ARightClickReportsPressAndReleaseOnlyOnANonEmptyCell)
{
    // The layout has more cells than the two items fill, so cells 2 and 3 exist but stay empty.
    list->getLayout().setLayoutMode (1, 4);
    fill (2);
    const auto rightClick = [] (ScrollableListCell& target)
    {
        // A new recorder for each call keeps the events of the two cells apart.
        const auto events = recordEvents (target);
        target.mouseDown (mouseAt (target, { 30, 10 }, right));
        pumpMessages();
        target.mouseUp (mouseAt (target, { 30, 10 }, right));
        pumpMessages();
        return events->codes;
    };

    EXPECT_TRUE (rightClick (cell (3)).empty());
    EXPECT_EQ (rightClick (cell (1)),
               (std::vector<int> { ScrollableListCell::rightPressEvent, ScrollableListCell::rightReleaseEvent }));
}

TEST_F (ScrollableListCellTest, EmptyAndDisabledCellsReportNoInput)
{
    list->getLayout().setLayoutMode (1, 4);
    fill (2);
    const auto input = [] (ScrollableListCell& target)
    {
        const auto events = recordEvents (target);
        target.mouseDown (mouseAt (target, { 30, 10 }, left));
        target.mouseUp (mouseAt (target, { 30, 10 }, left));
        // The same key activates a filled cell of an enabled list, so the refusal here comes from
        // the cell's state.
        const auto handled = target.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // Without this the code list would be empty even if the cell had posted something, and the
        // test would prove nothing.
        pumpMessages();
        return std::make_pair (handled, events->codes);
    };

    EXPECT_EQ (input (cell (2)), std::make_pair (false, std::vector<int>())) << "empty";

    // Cell 0 holds an item, so only the disabled list, whose state its cells inherit, can explain
    // the silence.
    list->setEnabled (false);
    EXPECT_EQ (input (cell (0)), std::make_pair (false, std::vector<int>())) << "disabled";
}

TEST_F (ScrollableListCellTest, ReturnOnANonEmptyCellActivatesIt)
{
    fill (3);
    const auto events = recordEvents (*list);
    EXPECT_TRUE (cell (1).keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // Returning false lets the key travel on to the parent component, where the list can use it
    // for moving about.
    EXPECT_FALSE (cell (1).keyPressed (juce::KeyPress (juce::KeyPress::downKey))) << "other keys reach the list";
    pumpMessages();
    EXPECT_EQ (events->codes, std::vector<int> { QelScrollableListCtrl::activateEvent });
}

//==============================================================================
struct BackgroundCase
{
    // The five flags are the whole state of one case; expected is the ARGB value of the
    // background.
    const char* name;
    bool nonEmpty, selected, hover, dropHighlight, ownBackground;
    juce::uint32 expected; ///< 0: nothing drawn
};

TEST_F (ScrollableListCellTest, TheBackgroundFollowsTheFirstMatchingState)
{
    constexpr juce::uint32 own = 0xff808000;
    // The order of precedence is selected, then hover or drop highlight, then the item's own
    // background. Mouse and drag share one colour, and on a selected cell they give a third. An
    // empty cell ignores hover, drag and its own background but still shows its selection.
    const BackgroundCase cases[] = {
        { "plain", true, false, false, false, false, 0 },
        { "hover", true, false, true, false, false, 0xff40c040 },
        { "drop highlight", true, false, false, true, false, 0xff40c040 },
        { "own background", true, false, false, false, true, own },
        { "hover over own background", true, false, true, false, true, 0xff40c040 },
        { "selected", true, true, false, false, true, 0xff2040c0 },
        { "selected under the mouse", true, true, true, false, false, 0xffc040c0 },
        { "selected under a drag", true, true, false, true, false, 0xffc040c0 },
        { "empty under the mouse", false, false, true, true, true, 0 },
        { "empty and selected", false, true, false, false, false, 0xff2040c0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto item = namedItem();

        // A cell counts as empty when both texts are empty.
        if (! c.nonEmpty)
            item.numberText = item.nameText = {};

        item.backgroundSet = c.ownBackground;
        // The colour is set in every case, so the cases without backgroundSet also show that the
        // colour alone has no effect.
        item.backgroundColour = juce::Colour (own);
        auto target = makeCell (item);
        target->getSlot().setSelected (c.selected);
        target->setHover (c.hover);
        target->getSlot().setDropHighlight (c.dropHighlight);

        const auto image = paintToImage (*target, juce::Colours::black);
        const auto expected = c.expected == 0 ? juce::Colours::black : juce::Colour (c.expected);
        // At x = 115 the short name has ended, so the pixel shows the background and no text.
        EXPECT_TRUE (isNear (pixelAt (image, 115, 10), expected)) << pixelAt (image, 115, 10).toDisplayString (true);
        // A background covers x 1 to 118 of the 120 columns, which keeps neighbouring cells
        // visibly apart.
        EXPECT_TRUE (isNear (pixelAt (image, 0, 1), juce::Colours::black)) << "the first column is left out";
        EXPECT_TRUE (isNear (pixelAt (image, 119, 1), juce::Colours::black)) << "so is the last";
    }
}

TEST_F (ScrollableListCellTest, TextColoursFollowTheState)
{
    const juce::Colour nameHover (0xffffff00), nameSelected (0xff00ffff), numberSelected (0xffff00ff);
    auto target = makeCell (namedItem());
    const auto regular = font (regularFont, 13.0f);
    target->getPainter().setNumberFont (&regular, 13.0f, juce::Colours::white, numberSelected);
    // All four fonts are the regular one, so the colours are the only thing that changes with the
    // state. The last three arguments are the normal, selected and hover colours.
    target->getPainter().setNameFonts (&regular, &regular, &regular, &regular, 13.0f, juce::Colours::white, nameSelected, nameHover);
    // Paints afresh on each call, so it sees the state set just before.
    const auto inkOf = [&] (juce::Rectangle<int> area, juce::Colour colour)
    {
        return countPixelsNear (paintToImage (*target, juce::Colours::black), area, colour, 30);
    };

    EXPECT_GT (inkOf (nameArea, juce::Colours::white), 5);
    EXPECT_GT (inkOf (numberArea, juce::Colours::white), 5);

    target->setHover (true);
    EXPECT_GT (inkOf (nameArea, nameHover), 5);
    EXPECT_GT (inkOf (numberArea, juce::Colours::white), 5) << "the number keeps its colour under the mouse";

    // Hover is taken back first, so that the selected colours are tested without the mouse.
    target->setHover (false);
    target->getSlot().setSelected (true);
    EXPECT_GT (inkOf (nameArea, nameSelected), 5);
    EXPECT_GT (inkOf (numberArea, numberSelected), 5);

    target->getSlot().setMarked (true);
    // This grey is set nowhere in the test; it is the cell's own colour for marked numbers.
    EXPECT_GT (inkOf (numberArea, juce::Colour (0xff888888)), 5) << "the mark wins even when selected";
    EXPECT_EQ (inkOf (numberArea, numberSelected), 0);

    // The cell is deselected before the check because the selected colour would otherwise hide the
    // new one. It is still marked, which does not affect the name.
    target->getPainter().setTextColour (juce::Colours::red);
    target->getSlot().setSelected (false);
    EXPECT_GT (inkOf (nameArea, juce::Colours::red), 5);
}

TEST_F (ScrollableListCellTest, BoxesAreDrawnOnePixelInsideTheirColumns)
{
    auto item = namedItem();
    // The box behind the name comes from the item, the one behind the number from the slot.
    item.innerFillSet = true;
    item.innerFillColour = juce::Colour (0xff3060ff);
    auto target = makeCell (item);
    target->getSlot().setNumberBox (true, juce::Colour (0xffff6030));

    // The variables start with other values than those expected, so the checks prove that the
    // getter has written both.
    bool on = false;
    juce::Colour colour;
    target->getSlot().getNumberBox (on, colour);
    EXPECT_TRUE (on);
    EXPECT_EQ (colour, juce::Colour (0xffff6030));

    const auto image = paintToImage (*target, juce::Colours::black);
    // Row 2 is inside the box but above the text, row 0 is outside the box. For the name the same
    // is checked at the bottom, where row 19 is the last one of the cell.
    EXPECT_TRUE (isNear (pixelAt (image, numberArea.getCentreX(), 2), juce::Colour (0xffff6030)));
    EXPECT_TRUE (isNear (pixelAt (image, numberArea.getCentreX(), 0), juce::Colours::black));
    EXPECT_TRUE (isNear (pixelAt (image, nameArea.getRight() - 10, 2), juce::Colour (0xff3060ff)));
    EXPECT_TRUE (isNear (pixelAt (image, nameArea.getRight() - 10, 19), juce::Colours::black));
}

TEST_F (ScrollableListCellTest, TheCurrentNameIsBoldAndUnderlined)
{
    auto target = makeCell (namedItem());
    const auto regular = font (regularFont, 13.0f);
    const auto bold = font (boldFont, 13.0f);
    // The second and fourth fonts are the bold ones, used for the current item; white text stands
    // out best from the black ground.
    target->getPainter().setNameFonts (&regular, &bold, &regular, &bold, 13.0f, juce::Colours::white, {}, {});
    const auto ink = [&] { return countPixelsNotNear (paintToImage (*target, juce::Colours::black), nameArea, juce::Colours::black, 40); };
    const auto plain = ink();

    // Being current brings bold and underline together. Switching the underline off again leaves
    // the bold alone, so each effect can be measured: plain < bold < bold and underlined.
    target->getSlot().setCurrent (true);
    const auto currentInk = ink();
    target->getPainter().setUnderlineCurrent (false);
    const auto boldOnly = ink();

    EXPECT_GT (boldOnly, plain) << "bold";
    EXPECT_GT (currentInk, boldOnly) << "underlined";
}

//==============================================================================
struct IconCase
{
    const char* name;
    // A size of -1 draws the icon at its own width; expected is the rectangle of all drawn pixels.
    int columnWidth, size;
    juce::Rectangle<int> expected;
};

TEST_F (ScrollableListCellTest, TheIconIsCentredInItsColumnAtItsSize)
{
    juce::Image red (juce::Image::ARGB, 10, 10, true);
    red.clear (red.getBounds(), juce::Colours::red);
    juce::DrawableImage icon;
    icon.setImage (red);

    // The icon is centred both ways in a cell 20 high: (30 - 10) / 2 = 10 and (20 - 10) / 2 = 5,
    // or 7 and 2 at size 16. In a column of 6 the centred position would be negative, so the icon
    // starts at 0 and runs over the column's edge.
    const IconCase cases[] = {
        { "own width", 30, -1, { 10, 5, 10, 10 } },
        { "column narrower than the icon", 6, -1, { 0, 5, 10, 10 } },
        { "given size", 30, 16, { 7, 2, 16, 16 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto item = namedItem();
        // Without texts the icon is the only thing drawn, so the bounds of the ink are the bounds
        // of the icon.
        item.numberText = item.nameText = {};
        item.hasIcon = true;
        auto target = makeCell (item);
        target->getPainter().setIcon (&icon, c.columnWidth, c.size);
        EXPECT_EQ (inkBounds (paintToImage (*target, juce::Colours::black), juce::Colours::black), c.expected);
    }

    auto hidden = makeCell (namedItem());
    hidden->getPainter().setIcon (&icon, 30, -1);
    EXPECT_EQ (countPixelsNear (paintToImage (*hidden, juce::Colours::black), { 0, 0, 30, 20 }, juce::Colours::red), 0)
        << "an item without the show-icon flag draws no icon";
    // The flag alone brings the icon out; the drawable was given before and does not need setting
    // again.
    hidden->getSlot().setShowIcon (true);
    EXPECT_GT (countPixelsNear (paintToImage (*hidden, juce::Colours::black), { 0, 0, 30, 20 }, juce::Colours::red), 50);
}

TEST_F (ScrollableListCellTest, TheListGivesItemIconsOrItsMarker)
{
    juce::Image green (juce::Image::ARGB, 8, 8, true);
    green.clear (green.getBounds(), juce::Colours::lime);
    // This width holds for items that bring none of their own, as item 2 does below.
    list->getLayout().setIconColumnWidth (20);
    list->getStyle().setMarkerImage (green);

    makeItems (3);
    juce::DrawableRectangle square;
    square.setRectangle (juce::Rectangle<float> (0.0f, 0.0f, 12.0f, 12.0f));
    items[0]->icon = square.createCopy();
    items[0]->hasIcon = true;
    // The flag without a drawable makes the list supply its marker, 8 pixels wide.
    items[1]->hasIcon = true;
    items[2]->icon = square.createCopy();
    // The item's own column width and icon size take precedence over the list's 20 and the
    // drawable's 12.
    items[2]->iconAreaWidth = 40;
    items[2]->iconSize = 6;
    list->resetCells (itemPointers());

    EXPECT_EQ (cell (0).getPainter().getIconColumnWidth(), 20);
    EXPECT_EQ (cell (0).getPainter().getIconSize(), 12);
    EXPECT_EQ (cell (1).getPainter().getIconSize(), 8) << "the marker at its own width";
    EXPECT_EQ (cell (2).getPainter().getIconColumnWidth(), 40);
    EXPECT_EQ (cell (2).getPainter().getIconSize(), 6);
    // The marker has 8 x 8 = 64 pixels; asking for more than 40 leaves room for smoothed edges.
    EXPECT_GT (countPixelsNear (paintToImage (cell (1), juce::Colours::black), { 0, 0, 20, 20 }, juce::Colours::lime), 40);
    EXPECT_TRUE (cell (1).getPainter().hitTestIcon (0, 0));
    EXPECT_FALSE (cell (1).getPainter().hitTestIcon (20, 0)) << "the right edge is outside";
    EXPECT_FALSE (cell (3).getPainter().hitTestIcon (0, 0)) << "cells past the items get no icon";

    PickerItem other;
    other.nameText = "Other";
    // The icon lives in the painter and is set by the list, so replacing the slot's item does not
    // touch it.
    cell (0).getSlot().setItem (&other);
    EXPECT_TRUE (cell (0).getPainter().hasIconDrawable()) << "a new item leaves the icon the cell shows";
    EXPECT_EQ (cell (0).getPainter().getIconSize(), 12);
    EXPECT_EQ (cell (0).getSlot().getItem().icon, nullptr) << "the new item has none of its own";
}

//==============================================================================
TEST_F (ScrollableListCellTest, TextsWiderThanTheCellAskForARefitThatKeepsTheSelection)
{
    list->getLayout().setLayoutMode (1, 1);
    fill (3);
    list->getSelection().setCellSelected (1, true, true, false);
    // Kept for comparison: too wide a text must not change the width as long as auto refit is off.
    const auto width = list->getLayout().getCellWidth();
    const juce::String longName = "A name far longer than one cell of this list";

    {
        // The block ends the recorder on this cell before the refit further down rebuilds the
        // list.
        const auto events = recordEvents (cell (2));
        cell (2).setTexts ("002", "Short");
        pumpMessages();
        EXPECT_TRUE (events->codes.empty()) << "texts that fit";

        cell (2).setTexts ("002", longName);
        pumpMessages();
        EXPECT_EQ (events->codes, std::vector<int> { ScrollableListCell::textsTooWideEvent });
        EXPECT_EQ (list->getLayout().getCellWidth(), width) << "no rebuild without auto refit";
    }

    list->setAutoRefit();
    // The text differs from the last one, so that the cell has a change to measure again.
    cell (2).setTexts ("002", longName + " still");
    pumpMessages();

    const auto regular = font (regularFont, 13.0f);
    // Number and name are rounded up separately, and the name is measured with an extra "W" as
    // spare room.
    EXPECT_EQ (list->getLayout().getCellWidth(), textWidthRoundedUp (regular, "002") + textWidthRoundedUp (regular, longName + " stillW"));
    EXPECT_EQ (selection(), std::vector<int> { 1 });
    juce::String number, name;
    // The cell is fetched again after the refit, which shows that the text set on the cell has
    // survived the rebuild.
    cell (2).getSlot().getTexts (number, name);
    EXPECT_EQ (name, longName + " still");
}

TEST_F (ScrollableListCellTest, ARefitSelectsNothingWhenTheSelectedValueIsNoIndex)
{
    list->getLayout().setLayoutMode (1, 1);
    list->setAutoRefit();
    makeItems (3);
    // A refit finds the selected items again by their values, used as indices. With three items
    // 500 points at nothing, so the selection is lost.
    items[1]->value = 500;
    list->resetCells (itemPointers());
    list->getSelection().setCellSelected (1, true, true, false);

    cell (0).setTexts ("000", "A name far longer than one cell of this list");
    pumpMessages();
    EXPECT_TRUE (selection().empty());
    // Shows that the refit has really run; otherwise the empty selection would have another cause.
    EXPECT_GT (list->getLayout().getCellWidth(), 120);
}

//==============================================================================
TEST_F (ScrollableListCellTest, TheEditorIsHiddenUntilItOpensAndAfterItCloses)
{
    makeItems (2);
    // Only item 0 gets the flag, so cell 1 has to refuse.
    items[0]->setNameEditFlag (PickerItem::editable, true);
    list->resetCells (itemPointers());
    auto& editor = cell (0).getNameEditor().getLabel();

    EXPECT_FALSE (editor.isVisible());
    EXPECT_FALSE (cell (1).showEditor()) << "not editable";
    ASSERT_TRUE (cell (0).showEditor());
    EXPECT_TRUE (editor.isVisible());
    // The editor covers the whole cell, number column included, and not just the name area.
    EXPECT_EQ (editor.getBounds(), cell (0).getLocalBounds());
    // A second call changes nothing and reports false, so a caller can tell whether it opened the
    // editor.
    EXPECT_FALSE (cell (0).showEditor()) << "already open";
    ASSERT_NE (editor.getCurrentTextEditor(), nullptr);
    EXPECT_EQ (editor.getCurrentTextEditor()->getText(), "Preset 0");

    // Passing true discards the typed text; here just the closing matters.
    editor.hideEditor (true);
    EXPECT_FALSE (editor.isVisible());
    EXPECT_FALSE (cell (0).isEditing());
}

TEST_F (ScrollableListCellTest, TheEditorTakesTheListsRestrictionsOrTheItemsOwn)
{
    const juce::String lettersAndDigits = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    list->getStyle().setCellsEditable (true);
    list->getStyle().setEditRestrictions (16, lettersAndDigits);
    makeItems (2);

    for (auto* item : items)
        item->setNameEditFlag (PickerItem::editable, true);

    // With this flag the item's limits replace those of the list instead of adding to them:
    // letters are refused and the length is 4.
    items[1]->setNameEditFlag (PickerItem::ownEditRestrictions, true);
    items[1]->maxNameLength = 4;
    items[1]->allowedCharacters = "0123456789";
    list->resetCells (itemPointers());

    const auto typed = [this] (int index)
    {
        cell (index).showEditor();
        auto* editor = cell (index).getNameEditor().getLabel().getCurrentTextEditor();
        // Inserting goes through the editor's input filter, as typing does, whereas setText would
        // skip it. The filter drops the forbidden characters first and then cuts to the length, so
        // "-", "_" and blanks do not use up any of the 16 places. The old name is selected when
        // the editor opens and is replaced.
        editor->insertTextAtCaret ("Ab1-2 c3d4_e5f6 g7h8i9j0k");
        const auto text = editor->getText();
        // The text is discarded, so that the item keeps its name.
        cell (index).getNameEditor().getLabel().hideEditor (true);
        return text;
    };

    EXPECT_EQ (typed (0), "Ab12c3d4e5f6g7h8") << "16 letters and digits at most";
    EXPECT_EQ (typed (1), "1234");
}

TEST_F (ScrollableListCellTest, AReservedNameInAnotherCaseIsRefusedAndTheEditorReopens)
{
    // Takes the place of the real message box and records what would have been shown, so the test
    // needs nobody to close it.
    ScriptedPromptService prompts;
    makeItems (3);
    items[1]->setNameEditFlag (PickerItem::editable, true);
    list->resetCells (itemPointers());
    list->addReservedName ("Factory");
    const auto events = recordEvents (*list);

    ASSERT_TRUE (cell (1).showEditor());
    auto* editor = cell (1).getNameEditor().getLabel().getCurrentTextEditor();
    // Differs from the reserved name in case alone, so the comparison has to ignore case.
    editor->setText ("fACTORY");
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The refusal runs its course in the message queue; the box and the reopened editor can be
    // checked only after this.
    pumpMessages();

    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_FALSE (prompts.shown[0].modal) << "the box does not wait";
    EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);
    EXPECT_EQ (prompts.shown[0].prompt.title, "Warning");
    EXPECT_EQ (prompts.shown[0].prompt.text, "This name is reserved.\nPlease enter a different name.");
    EXPECT_TRUE (cell (1).isEditing()) << "the editor opens again";
    ASSERT_NE (cell (1).getNameEditor().getLabel().getCurrentTextEditor(), nullptr);
    // The refused text is kept for correction, while the item below still has its old name.
    EXPECT_EQ (cell (1).getNameEditor().getLabel().getCurrentTextEditor()->getText(), "fACTORY");
    EXPECT_TRUE (events->codes.empty());

    juce::String number, name;
    cell (1).getSlot().getTexts (number, name);
    EXPECT_EQ (name, "Preset 1");

    list->clearReservedNames();
    juce::String nameInCallback;
    // Reads the name inside the callback. Reading it after pumping could not tell whether it was
    // stored before or after the event went out.
    events->onEvent = [&] (int) { cell (1).getSlot().getTexts (number, nameInCallback); };
    // The editor opened first went away when it closed, so the old pointer must not be used; the
    // reopened one has to be fetched.
    editor = cell (1).getNameEditor().getLabel().getCurrentTextEditor();
    editor->setText ("Factory");
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages();

    EXPECT_EQ (events->codes, std::vector<int> { QelScrollableListCtrl::nameEditedEvent });
    EXPECT_EQ (nameInCallback, "Factory") << "the new name is there when the owner hears of it";
    // Still the one box from the first attempt: the accepted name raises no second one.
    EXPECT_EQ (prompts.shown.size(), 1u);
    EXPECT_FALSE (cell (1).isEditing());
}

TEST_F (ScrollableListCellTest, NothingIsDrawnWhileTheEditorIsOpen)
{
    makeItems (1);
    items[0]->setNameEditFlag (PickerItem::editable, true);
    list->resetCells (itemPointers());
    // A selected cell would normally paint its background, so an empty image shows that painting
    // is held back as a whole.
    cell (0).getSlot().setSelected (true);

    juce::Image image (juce::Image::ARGB, 120, 20, true);
    juce::Graphics g (image);
    cell (0).showEditor();
    // Calling paint directly leaves child components out, so the open editor itself does not show
    // up in the image.
    cell (0).paint (g);
    EXPECT_EQ (inkBounds (image, juce::Colours::transparentBlack), juce::Rectangle<int>());
}

TEST_F (ScrollableListCellTest, TheListHoldsTheFocusAfterAnEdit)
{
    juce::Component window;
    window.setBounds (20, 20, 400, 100);
    window.addAndMakeVisible (*list);
    makeItems (2);
    items[0]->setNameEditFlag (PickerItem::editable, true);
    list->resetCells (itemPointers());
    // Keyboard focus needs a real window on the desktop; a component outside of one cannot receive
    // it.
    window.addToDesktop (0);
    window.setVisible (true);
    window.toFront (true);
    ASSERT_TRUE (cell (0).showEditor());

    // Focus is granted by the window system with a delay, hence the wait of up to 3000 ms. Where
    // it never comes, the test is skipped, because nothing about the list could be learned.
    if (! pumpUntil ([&] { return cell (0).getNameEditor().getLabel().getCurrentTextEditor()->hasKeyboardFocus (false); }, 3000))
    {
        // The skip returns from the test at once, so the window has to be taken down here as well.
        window.removeFromDesktop();
        GTEST_SKIP() << "the display gives no keyboard focus";
    }

    // Passing false keeps the editor's contents, as at the normal end of an edit.
    cell (0).getNameEditor().getLabel().hideEditor (false);
    EXPECT_FALSE (cell (0).getNameEditor().getLabel().isVisible());
    // The focus may reach the list some time after the editor has closed, so this waits instead of
    // checking at once.
    EXPECT_TRUE (pumpUntil ([&] { return list->hasKeyboardFocus (false); }, 3000));
    window.removeFromDesktop();
}
} // namespace
