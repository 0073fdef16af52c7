/*
 * Drives two drop-down widgets with buttons, keys, presses and device values, and checks which
 * item is selected and which kinds of change are reported. Both are built with the same three
 * items and wrapped in DropDownUnderTest, so that one table of cases can serve either. A
 * ScriptedMenuRunner answers the popups in the user's place: the test sets its answer before the
 * input and reads the menu afterwards. Clicks and reports can wait in the message queue, so
 * recorded changes are read only after pumpMessages.
 */
#include "support/ScriptedMenuRunner.h"
#include "support/WidgetTesting.h"
#include "widgets/QELDropDownEx.h"
#include "widgets/QELDropDownThreeSlice.h"

using namespace WidgetTesting;

namespace
{
// Grey differs from the white of the value's text and from the black a widget is painted over, so
// one pixel tells the frame from both.
const juce::Colour black (0xff000000), white (0xffffffff), grey (0xff808080);

juce::Image solidImage (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}

/** Clean (id 10), Crunch (20) and Lead (30), numbered 1 to 3. */
juce::Array<DropDownItem> threeItems()
{
    juce::Array<DropDownItem> items;
    const char* names[] = { "Clean", "Crunch", "Lead" };

    for (int i = 0; i < 3; ++i)
    {
        DropDownItem item;
        item.text = juce::String (i + 1);
        item.name = names[i];
        // The ids 10, 20 and 30 differ from the indices 0 to 2 and from the popup's answers 1 to
        // 3, so a test fails if one is taken for another.
        item.id = 10 * (i + 1);
        items.add (item);
    }

    return items;
}

// Both fonts have the same height unless a test asks otherwise, so which of the two is used shows
// only where the heights differ.
DropDownItemList::ValueStyle valueStyle (float height = 14.0f, float secondHeight = 14.0f)
{
    DropDownItemList::ValueStyle style;
    style.font = juce::Font (height);
    style.secondFont = juce::Font (secondHeight);
    style.colour = white;
    style.justification = juce::Justification::centred;
    return style;
}

/**
    A 200 x 40 QELDropDownEx whose value area is (30, 5, 140, 30), with its previous and next
    buttons on the left and its list and edit buttons on the right; the items with Crunch shown.
*/
std::unique_ptr<QELDropDownEx> makeDropDownEx (bool withButtons = true)
{
    auto dropDown = std::make_unique<QELDropDownEx>();
    dropDown->setBounds (0, 0, 200, 40);
    // Covers x from 30 to 170. The buttons end at 25 and begin again at 175, which leaves a strip
    // of 5 pixels on each side that belongs to neither.
    dropDown->setValueArea ({ 30, 5, 140, 30 });
    dropDown->setBackgroundImage (0, solidImage (10, 10, grey));
    dropDown->setValueStyle (valueStyle());
    dropDown->setItems (threeItems(), 1);

    // Without buttons the picture holds only frame and text, and the keys that stand for a button
    // have nothing to act on.
    if (withButtons)
    {
        juce::DrawableRectangle face;
        face.setRectangle (juce::Rectangle<float> (0.0f, 0.0f, 25.0f, 20.0f));
        dropDown->createButton (QELDropDownEx::previousButton, &face, &face, &face, { 0, 0, 25, 20 });
        dropDown->createButton (QELDropDownEx::nextButton, &face, &face, &face, { 0, 20, 25, 20 });
        dropDown->createButton (QELDropDownEx::listButton, &face, &face, &face, { 175, 0, 25, 20 });
        dropDown->createButton (QELDropDownEx::editButton, &face, &face, &face, { 175, 20, 25, 20 });
    }

    dropDown->setVisible (true);
    return dropDown;
}

/**
    A 240 x 40 QELDropDownThreeSlice: its frame covers (0, 0, 200, 40), where a press opens the
    popup, and its label area (200, 0, 40, 40) lies beside it; the items with Crunch shown.
*/
std::unique_ptr<QELDropDownThreeSlice> makeThreeSlice()
{
    auto dropDown = std::make_unique<QELDropDownThreeSlice>();
    dropDown->setBounds (0, 0, 240, 40);
    // The slices meet without a gap: 0 to 10, 10 to 190 and 190 to 200, the width of the frame.
    dropDown->setSlice (QELDropDownThreeSlice::leftSlice, solidImage (4, 4, grey), { 0, 0, 10, 40 });
    dropDown->setSlice (QELDropDownThreeSlice::middleSlice, solidImage (4, 4, grey), { 10, 0, 180, 40 });
    dropDown->setSlice (QELDropDownThreeSlice::rightSlice, solidImage (4, 4, grey), { 190, 0, 10, 40 });
    dropDown->setAreas ({ 0, 0, 200, 40 }, { 200, 0, 40, 40 }, { 0, 0, 200, 40 });
    dropDown->setValueStyle (valueStyle(), { 12, 0, 176, 40 });
    dropDown->setItems (threeItems(), 1);
    dropDown->setVisible (true);
    return dropDown;
}

/** Either drop-down, driven through its component and parameter interface. */
struct DropDownUnderTest
{
    // Owns the widget. The raw pointers below are other views of the same object and are valid
    // only as long as this one holds it; of ex and threeSlice, the one for the other kind is null.
    std::unique_ptr<juce::Component> component;
    QELEffectParam* param = nullptr;
    std::function<int()> selectedIndex;
    QELDropDownEx* ex = nullptr;
    QELDropDownThreeSlice* threeSlice = nullptr;
    juce::Point<float> inValue, outsideValue;
};

DropDownUnderTest exUnderTest (bool withButtons = true)
{
    auto dropDown = makeDropDownEx (withButtons);
    // Taken before the unique_ptr is moved into the result, after which dropDown is empty. The
    // widget itself does not move, so the pointer and the lambda stay valid.
    auto* raw = dropDown.get();
    // The outside point x = 27 lies between the buttons, which end at 25, and the value area,
    // which starts at 30, so the press belongs to the drop-down's own surface.
    return { std::move (dropDown), raw, [raw] { return raw->getSelectedIndex(); }, raw, nullptr, { 100.0f, 20.0f },
             { 27.0f, 20.0f } };
}

DropDownUnderTest threeSliceUnderTest()
{
    auto dropDown = makeThreeSlice();
    auto* raw = dropDown.get();
    // Here the outside point x = 220 lies in the label area, which runs from 200 to 240.
    return { std::move (dropDown), raw, [raw] { return raw->getSelectedIndex(); }, nullptr, raw, { 100.0f, 20.0f },
             { 220.0f, 20.0f } };
}

void pressAt (juce::Component& component, juce::Point<float> at, int clicks = 1)
{
    // Calls the handler directly and sends no release, so whatever a test expects must follow from
    // the press alone.
    component.mouseDown (mouseEventAt (component, at, juce::ModifierKeys::leftButtonModifier, clicks));
}

enum Which
{
    exOnly,
    threeSliceOnly,
    both
};
} // namespace

TEST (ToolkitDropDowns, WhatEachInputSelectsAndReports)
{
    using Act = std::function<void (DropDownUnderTest&)>;

    // These helpers only build the act; it runs later on the widget made for the case.
    // triggerClick posts the click, which takes effect in the pumpMessages after the act.
    const auto clickButton = [] (QELDropDownEx::ButtonRole role)
    { return Act ([role] (DropDownUnderTest& d) { d.ex->getButton (role)->triggerClick(); }); };
    // Handed straight to the component, so no keyboard focus is needed.
    const auto key = [] (juce::KeyPress keyPress)
    { return Act ([keyPress] (DropDownUnderTest& d) { d.component->keyPressed (keyPress); }); };
    // The answer is the item's place in the popup counted from 1, so 3 selects index 2, and 0
    // stands for a popup that was dismissed.
    const auto choose = [] (int answer)
    {
        return Act (
            [answer] (DropDownUnderTest& d)
            {
                // In place before the press, as the popup is asked for during the press itself:
                // the call is counted straight after it.
                ScriptedMenuRunner runner;
                runner.answer = answer;
                pressAt (*d.component, d.inValue);
                EXPECT_EQ (runner.calls(), 1);
                EXPECT_EQ (runner.lastMenu().size(), 3u);
                // Entry 1 is Crunch. This holds because no case that chooses from the popup
                // changes the selection beforehand.
                EXPECT_TRUE (runner.lastMenu()[1].ticked) << "the shown item is ticked";
            });
    };
    // Id 10 is the first item, so that "previous" has to wrap from index 0 to index 2.
    const auto selectFirst = [] (DropDownUnderTest& d) { d.param->showDeviceValue (10, 0, {}); };

    struct Case
    {
        const char* what;
        Which which;
        // Null where the case starts from the state the widget was built with.
        std::function<void (DropDownUnderTest&)> before;
        Act act;
        int index;
        // The whole sequence is compared, so an empty list means that nothing may be reported, and
        // a second report of the same kind fails too.
        std::vector<int> kinds;
    };

    // Indices start from 1, where Crunch is shown. The two widgets differ when the popup changes
    // nothing: QELDropDownEx stays silent unless it is told to notify always, while
    // QELDropDownThreeSlice reports a click, both for the shown item and for a dismissed popup.
    const std::vector<Case> cases {
        { "previous", exOnly, nullptr, clickButton (QELDropDownEx::previousButton), 0, { ParamChangeKind::continuousChange } },
        { "previous wraps", exOnly, selectFirst, clickButton (QELDropDownEx::previousButton), 2, { ParamChangeKind::continuousChange } },
        { "next", exOnly, nullptr, clickButton (QELDropDownEx::nextButton), 2, { ParamChangeKind::continuousChange } },
        { "next wraps", exOnly, [] (DropDownUnderTest& d) { d.param->showDeviceValue (30, 0, {}); },
          clickButton (QELDropDownEx::nextButton), 0, { ParamChangeKind::continuousChange } },
        { "up arrow", exOnly, nullptr, key (juce::KeyPress (juce::KeyPress::upKey)), 0, { ParamChangeKind::continuousChange } },
        { "down arrow", exOnly, nullptr, key (juce::KeyPress (juce::KeyPress::downKey)), 2, { ParamChangeKind::continuousChange } },
        { "edit button", exOnly, nullptr, clickButton (QELDropDownEx::editButton), 1, { ParamChangeKind::openModifier } },
        { "M key", exOnly, nullptr, key (juce::KeyPress ('m', {}, 'm')), 1, { ParamChangeKind::openModifier } },
        { "Ctrl+M", exOnly, nullptr, key (juce::KeyPress ('m', juce::ModifierKeys::ctrlModifier, 'm')), 1, {} },
        { "double click outside the value area", exOnly, nullptr,
          [] (DropDownUnderTest& d) { pressAt (*d.component, d.outsideValue, 2); }, 1, { ParamChangeKind::doubleClick } },
        { "single click outside the value area", exOnly, nullptr,
          [] (DropDownUnderTest& d) { pressAt (*d.component, d.outsideValue); }, 1, {} },
        { "double click on the label area", threeSliceOnly, nullptr,
          [] (DropDownUnderTest& d) { pressAt (*d.component, d.outsideValue, 2); }, 1, { ParamChangeKind::doubleClick } },
        { "single click on the label area", threeSliceOnly, nullptr,
          [] (DropDownUnderTest& d) { pressAt (*d.component, d.outsideValue); }, 1, { ParamChangeKind::click } },
        { "another item chosen", both, nullptr, choose (3), 2, { ParamChangeKind::continuousChange } },
        { "the shown item chosen", exOnly, nullptr, choose (2), 1, {} },
        { "the shown item chosen, notifying always", exOnly,
          [] (DropDownUnderTest& d) { d.ex->setNotifyAlways (true); }, choose (2), 1, { ParamChangeKind::continuousChange } },
        { "the shown item chosen", threeSliceOnly, nullptr, choose (2), 1, { ParamChangeKind::click } },
        { "the popup dismissed", exOnly, nullptr, choose (0), 1, {} },
        { "the popup dismissed", threeSliceOnly, nullptr, choose (0), 1, { ParamChangeKind::click } },
    };

    for (const auto& c : cases)
    {
        for (auto isEx : { true, false })
        {
            if ((isEx && c.which == threeSliceOnly) || (! isEx && c.which == exOnly))
                continue;

            // Each case gets a new widget, so no selection or setting carries over to the next.
            auto d = isEx ? exUnderTest() : threeSliceUnderTest();

            if (c.before)
                c.before (d);

            // Counted before the act, since opening a popup adds an anchor as a child, which has
            // to be gone again at the end.
            const auto children = d.component->getNumChildComponents();
            // Delivers what the set-up left in the queue before the recorder listens, so that only
            // the act's own reports are counted.
            pumpMessages();
            ChangeRecorder<QELEffectParam> recorder (*d.param);
            c.act (d);
            pumpMessages();

            const auto name = juce::String (isEx ? "QELDropDownEx: " : "QELDropDownThreeSlice: ") + c.what;
            EXPECT_EQ (d.selectedIndex(), c.index) << name;
            EXPECT_EQ (recorder.kinds, c.kinds) << name;
            EXPECT_EQ (d.component->getNumChildComponents(), children) << name << ": the popup's anchor is gone";
        }
    }
}

TEST (ToolkitDropDowns, ADeviceValueSelectsTheFirstItemWithItsIdOrTheFirstItem)
{
    struct Case
    {
        int id, index;
        juce::String text;
    };

    // No item has the ids 99 and 0, so both fall back to index 0.
    const Case cases[] = { { 30, 2, "3" }, { 20, 1, "2" }, { 99, 0, "1" }, { 0, 0, "1" } };

    for (auto isEx : { true, false })
    {
        for (const auto& c : cases)
        {
            auto d = isEx ? exUnderTest() : threeSliceUnderTest();
            auto items = threeItems();
            items.add (items[2]); // a second item with id 30 is never the one selected
            // The items are set before the recorder exists, so a change caused by setting them
            // would not be counted.
            isEx ? d.ex->setItems (items, 1) : d.threeSlice->setItems (items, 1);
            ChangeRecorder<QELEffectParam> recorder (*d.param);

            d.param->showDeviceValue ((juce::uint16) c.id, 0, {});
            EXPECT_EQ (d.selectedIndex(), c.index) << c.id;
            // The value is the id of the selected item: index 2 gives 2 * 10 + 10 = 30. After the
            // unknown id 99 it is therefore 10 and not 99.
            EXPECT_EQ (d.param->getValue(), c.index * 10 + 10);
            EXPECT_EQ (d.param->getFloatValue(), (float) (c.index * 10 + 10));
            juce::String text;
            d.param->getSelectedItemText (text);
            EXPECT_EQ (text, c.text) << "the item's text, not its name";
            // A report could still be waiting in the queue, and a count of 0 taken before this
            // would prove little.
            pumpMessages();
            EXPECT_EQ (recorder.calls, 0) << "a device value is not a user's change";
        }
    }
}

TEST (ToolkitDropDowns, TheListButtonOpensTheSecondaryListOrTheMenuTable)
{
    auto dropDown = makeDropDownEx();
    dropDown->setSecondaryList ({ "Off", "Slow", "Fast" }, 0);
    ChangeRecorder<QELDropDownEx> recorder (*dropDown);
    // One runner serves all the popups of this test, and its count runs on: 1 after the first, 3
    // at the end.
    ScriptedMenuRunner runner;

    runner.answer = 3;
    // The plus key does what the list button does.
    EXPECT_TRUE (dropDown->keyPressed (juce::KeyPress ('+', {}, '+')));
    pumpMessages();
    ASSERT_EQ (runner.calls(), 1);
    EXPECT_EQ (runner.lastMenu()[0].text, "Off");
    EXPECT_TRUE (runner.lastMenu()[0].ticked);
    // For a list the result is an index, one less than the popup's answer: 3 gives 2. For a menu
    // table, further down, it is the row's id.
    EXPECT_EQ (dropDown->getSecondarySelection(), 2);
    EXPECT_EQ (recorder.kinds, std::vector<int> { ParamChangeKind::companionButton });

    runner.answer = 0;
    dropDown->getButton (QELDropDownEx::listButton)->triggerClick();
    pumpMessages();
    // Dismissing keeps the earlier choice but still reports a click.
    EXPECT_EQ (dropDown->getSecondarySelection(), 2);
    EXPECT_EQ (recorder.kinds.back(), ParamChangeKind::click) << "dismissed";

    // Static, so the table outlives the drop-down that is given a pointer to it.
    static const MenuTableEntry table[] = {
        { 41, "Follow tempo", "", "", 1, 0 },
        { 42, "Free", "", "", 1, 1 },
        { menuTableEndId, "", "", "", 0, 0 },
    };

    // From here on the button opens the table in place of the secondary list.
    dropDown->setMenuTable (table, nullptr);
    runner.answer = 42;
    dropDown->getButton (QELDropDownEx::listButton)->triggerClick();
    pumpMessages();
    EXPECT_EQ (runner.lastMenu()[1].text, "Free");
    EXPECT_EQ (dropDown->getSecondarySelection(), 42) << "the table's id as it is";
    EXPECT_EQ (recorder.kinds.back(), ParamChangeKind::companionButton);
    EXPECT_EQ (recorder.kinds.size(), 3u);

    // A disabled button does nothing, nor does a key for a missing one.
    dropDown->getButton (QELDropDownEx::listButton)->setEnabled (false);
    // Called directly, because a triggered click on a disabled button would never get this far; so
    // it is the drop-down's own handling that is checked.
    dropDown->buttonClicked (dropDown->getButton (QELDropDownEx::listButton));
    auto bare = makeDropDownEx (false);
    EXPECT_FALSE (bare->keyPressed (juce::KeyPress ('+', {}, '+')));
    // The up arrow acts through the previous button, so without that button the key is refused and
    // left for others to handle.
    EXPECT_FALSE (bare->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    pumpMessages();
    // Still the three popups from above, so neither the disabled button nor the bare drop-down
    // opened another.
    EXPECT_EQ (runner.calls(), 3);
}

TEST (ToolkitDropDowns, AnEmptyListPaintsItsFrameAndReportsNothing)
{
    for (auto isEx : { true, false })
    {
        auto d = isEx ? exUnderTest() : threeSliceUnderTest();
        // The index 0 has no item to refer to here, and the selection becomes -1.
        isEx ? d.ex->setItems ({}, 0) : d.threeSlice->setItems ({}, 0);
        ScriptedMenuRunner runner;
        ChangeRecorder<QELEffectParam> recorder (*d.param);

        pressAt (*d.component, d.inValue);
        // With no first item to fall back on, a device value changes nothing either.
        d.param->showDeviceValue (10, 0, {});

        if (isEx)
        {
            d.ex->selectPrevious();
            d.ex->selectNext();
        }

        pumpMessages();
        EXPECT_EQ (runner.calls(), 0);
        EXPECT_EQ (recorder.calls, 0);
        EXPECT_EQ (d.selectedIndex(), -1);
        EXPECT_EQ (d.param->getValue(), 0);

        const auto image = paintToImage (*d.component, black);
        // The point (100, 20) is the middle of the value text's area in both widgets, where a
        // centred text would be drawn.
        EXPECT_TRUE (isNear (pixelAt (image, 100, 20), grey)) << "the frame, without a text";
    }
}

TEST (ToolkitDropDowns, TheValueShowsTheNameWithItsPrefixInTheItemsFont)
{
    auto dropDown = makeDropDownEx (false);
    EXPECT_EQ (dropDown->getItemList().getShownText(), "Crunch");
    dropDown->setShowPrefix (true);
    EXPECT_EQ (dropDown->getItemList().getShownText(), "2: Crunch");

    auto items = threeItems();
    items.getReference (1).text = "  ";
    // The flags decide the font: Lead now takes the second one, while Crunch keeps the first.
    items.getReference (2).flags = 1;
    dropDown->setItems (items, 1);
    EXPECT_EQ (dropDown->getItemList().getShownText(), "Crunch") << "a blank text shows no prefix";

    // The second font (here three times as tall) for an item with flags.
    dropDown->setValueStyle (valueStyle (10.0f, 30.0f));
    // Painted over the same grey as the frame, so only the text counts as ink. The drop-down was
    // made without buttons for this reason.
    const auto first = inkBounds (paintToImage (*dropDown, grey), grey);
    dropDown->showDeviceValue (30, 0, {});
    const auto second = inkBounds (paintToImage (*dropDown, grey), grey);
    // The fonts are 10 and 30 high, but the two texts have different letters, so the check asks
    // for twice the height and not exactly three times.
    EXPECT_GT (second.getHeight(), first.getHeight() * 2);
}

TEST (ToolkitDropDowns, ModifierStateEnablementAndScale)
{
    auto dropDown = makeDropDownEx();
    ChangeRecorder<QELDropDownEx> recorder (*dropDown);
    auto* list = dropDown->getButton (QELDropDownEx::listButton);

    // The modifier's state is shown by the list button's toggle. Being set from code, it must not
    // be reported, which the count at the end of this part confirms.
    dropDown->setModifierActive (true);
    EXPECT_TRUE (list->getToggleState());
    dropDown->setModifierActive (false);
    EXPECT_FALSE (list->getToggleState());

    dropDown->setEnabled (false);
    EXPECT_FLOAT_EQ (dropDown->getAlpha(), dropDown->disabledAlpha);
    // No ScriptedMenuRunner stands ready in this test, so the press relies on a disabled drop-down
    // opening no popup.
    pressAt (*dropDown, { 100.0f, 20.0f });
    EXPECT_FALSE (dropDown->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    dropDown->setEnabled (true);
    EXPECT_FLOAT_EQ (dropDown->getAlpha(), dropDown->enabledAlpha);
    pumpMessages();
    // Covers all the steps so far: the modifier, the press and the key while disabled, and both
    // changes of enablement.
    EXPECT_EQ (recorder.calls, 0);

    // The drop-down's transform scales its buttons with it, once.
    dropDown->setScale (2.0, true);
    EXPECT_EQ (dropDown->getTransform(), juce::AffineTransform::scale (2.0f));
    // The button keeps its own bounds, because a component's transform applies to its children
    // too. At scale 2 it appears 50 wide; scaling its bounds as well would make it 100.
    EXPECT_EQ (list->getBounds(), juce::Rectangle<int> (175, 0, 25, 20));
    EXPECT_EQ (dropDown->getUnscaledBounds(), juce::Rectangle<int> (0, 0, 200, 40));

    auto threeSlice = makeThreeSlice();
    threeSlice->setScale (2.0, true);
    // QELDropDownThreeSlice takes the same call without using a transform, so code that places it
    // cannot read its scale from there.
    EXPECT_TRUE (threeSlice->getTransform().isIdentity());
    threeSlice->setEnabled (false);
    EXPECT_FLOAT_EQ (threeSlice->getAlpha(), threeSlice->disabledAlpha);
}
