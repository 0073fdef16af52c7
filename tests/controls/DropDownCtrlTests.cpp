/*
 * Drives the drop-down controls through opening, choosing and closing, and checks how their image
 * label and disabled look are painted. showPopup runs the listener, then opens either the popup
 * menu or the shared picker, depending on the item count, the Shift key and whether a picker is
 * attached. The picker's answer comes back as a change message, so the tests pump the message loop
 * before they look at the control's state and the kinds of change it reported. A manual clock and
 * a scripted menu take the place of real time and a real popup.
 */
#include "controls/DropDownCtrl.h"

#include "platform/MillisecondClock.h"
#include "support/ScriptedMenuRunner.h"
#include "support/WidgetTesting.h"
#include "tools/PickerWindow.h"

using namespace WidgetTesting;

namespace
{
/** Holds the keys as the framework would have recorded them for the current event. */
class HeldKeys
{
public:
    // The keys held before are put back on destruction, so a test that returns early from a failed
    // assertion does not leave Shift or Ctrl down for the next one.
    explicit HeldKeys (int flags) : previous (juce::ModifierKeys::currentModifiers)
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys (flags);
    }

    ~HeldKeys() { juce::ModifierKeys::currentModifiers = previous; }

private:
    juce::ModifierKeys previous;
};

std::unique_ptr<juce::Drawable> solidSquare (juce::Colour colour)
{
    auto square = std::make_unique<juce::DrawableRectangle>();
    square->setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f)));
    square->setFill (colour);
    return square;
}

// Index, number text and id differ on purpose, so a test can tell which of them it got back: index
// 5 has the text "6", the name "Item 5" and the id 105.
juce::Array<DropDownItem> numberedItems (int count)
{
    juce::Array<DropDownItem> items;

    for (int i = 0; i < count; ++i)
    {
        DropDownItem item;
        item.text = juce::String (i + 1);
        item.name = "Item " + juce::String (i);
        item.id = 100 + i;
        items.add (item);
    }

    return items;
}

/** A device drop-down of the built-in style, the real shared picker (hidden: it is on no
    screen), a manual clock that steps past the picker's guard and a scripted popup menu. */
class DeviceDropDownTest : public BuiltInSkinTest
{
protected:
    DeviceDropDownTest()
    {
        DropDownProperties props;
        readDropDownProperties (&skin(), findWidget ("GenericControls", "dropdown1"), props);
        dropDown = Z3DropDownCtrl::create (props);
        parent.setBounds (0, 0, 300, 100);
        parent.addAndMakeVisible (*dropDown);
    }

    /** Opens the list as the value label's press would, then lets the picker's guard pass. */
    void open (int modifiers = 0)
    {
        const HeldKeys held (modifiers);
        dropDown->showPopup();
        // One millisecond beyond the guard, so that a choice made right after opening counts.
        clock.advance (PickerWindow::choiceGuardMs + 1);
    }

    /** The user picks the value in the picker; the answer arrives with the message loop. */
    void choose (int value)
    {
        // Selecting marks the value and committing sends it. The control hears of it through an
        // asynchronous change message, so without the pump the checks would run too early.
        picker.selectValue (value);
        picker.commitSelection (1);
        pumpMessages();
    }

    juce::Button* pickerButton (const juce::String& name) { return dynamic_cast<juce::Button*> (picker.findWidget (name)); }

    // Declaration order matters. The clock comes before the override that refers to it, and the
    // picker before the control, so on destruction the control goes first and can still reach its
    // picker.
    ManualClock clock;
    MillisecondClock::ScopedOverride useClock { clock };
    ScriptedMenuRunner menus;
    PickerWindow picker { 1280, 932, "PickerWindow", { &skin(), nullptr, nullptr } };
    juce::Component parent;
    std::unique_ptr<Z3DropDownCtrl> dropDown;
};

// Swaps the item list from inside the control's own callback. The count is taken before the swap,
// so it shows the list as it was when the popup was asked for.
struct RefillingListener : Z3DropDownCtrl::Listener
{
    void dropDownAboutToShow (Z3DropDownCtrl& control) override
    {
        ++calls;
        countAtCall = control.getItemCount();
        control.setItemRecords (numberedItems (refillCount), 0);
    }

    int calls = 0, countAtCall = -1, refillCount = 0;
};
} // namespace

TEST_F (DeviceDropDownTest, LongListsAndShiftOpenThePickerAndOtherwiseThePopupOpens)
{
    struct Case { int items; bool shift; bool attached; bool picker; };

    // 39 and 40 items sit on either side of the threshold. Shift opens the picker even for 2
    // items, and without an attached picker 100 items still go to the popup.
    for (auto c : { Case { 39, false, true, false }, Case { 40, false, true, true }, Case { 2, true, true, true },
                    Case { 100, false, false, false }, Case { 2, false, true, false } })
    {
        dropDown->attachPicker (c.attached ? &picker : nullptr, numberedItems (c.items), 0);
        const auto popupsBefore = menus.calls();
        open (c.shift ? juce::ModifierKeys::shiftModifier : 0);

        const auto scope = juce::String (c.items) + (c.shift ? " with Shift" : "") + (c.attached ? "" : " without a picker");
        EXPECT_EQ (picker.isVisible(), c.picker) << scope;
        EXPECT_EQ (dropDown->isPickerOpen(), c.picker) << scope;
        EXPECT_EQ (menus.calls() - popupsBefore, c.picker ? 0 : 1) << scope;

        if (c.picker)
        {
            EXPECT_EQ (picker.getItemCopies().size(), c.items) << scope;
        }

        // The picker is shared by the cases, so it has to be closed before the next one checks its
        // visibility.
        dropDown->closePicker();
    }

    EXPECT_EQ (dropDown->getPickerThreshold(), 40);
}

// The centred place works out as x = 0.5 + (119 - 6) / 2 = 57 and y = 20.5 + 23 - 3 = 40.5.
TEST_F (DeviceDropDownTest, TheBuiltInStyleCentresItsGlyphOnTheFieldsBottomEdge)
{
    // The field is (0.5, 20.5, 119, 23) and the glyph 6 by 6.
    EXPECT_EQ (dropDown->getModifierStyle().bounds, juce::Rectangle<float> (57.0f, 40.5f, 6.0f, 6.0f));

    dropDown->setModifierAssignable (true);
    dropDown->setModifierActive (true);
    const auto image = paintToImage (*dropDown);
    const auto yellow = dropDown->getModifierStyle().onColor;
    // The glyph starts on a half pixel, so its top row is blended with what lies behind it. The
    // wide tolerance and low count allow for that.
    EXPECT_GT (countPixelsNear (image, { 57, 40, 6, 4 }, yellow, 40), 4);
}

TEST_F (DeviceDropDownTest, TheListenerRunsFirstAndMayRefillTheList)
{
    RefillingListener listener;
    listener.refillCount = 50;
    dropDown->setListener (&listener);
    dropDown->attachPicker (&picker, numberedItems (3), 0);

    open();
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (listener.countAtCall, 3);
    EXPECT_TRUE (picker.isVisible()) << "the refilled 50 items decide";
    EXPECT_EQ (picker.getItemCopies().size(), 50);
    EXPECT_EQ (menus.calls(), 0);
    // The listener is a local that dies before the fixture's control, so it is detached here to
    // leave no dangling pointer.
    dropDown->setListener (nullptr);
}

TEST_F (DeviceDropDownTest, ThePickerGetsTheItemsByIndexWithManageAndRefreshHidden)
{
    const auto icon = solidSquare (juce::Colours::red);
    auto items = numberedItems (45);
    items.getReference (3).name = "  Clean Amp \t";
    items.getReference (3).flags = 7;
    items.getReference (3).marked = true;
    items.getReference (3).markColour = (int) 0xff00ff00;
    items.getReference (3).image = icon.get();

    dropDown->attachPicker (&picker, items, 4);
    dropDown->setPickerMarkMode (1, 3);
    ASSERT_NE (pickerButton ("btnManage"), nullptr);
    ASSERT_NE (pickerButton ("btnRefresh"), nullptr);
    // Both buttons are shown first, so that finding them hidden later proves that opening the
    // picker hides them.
    pickerButton ("btnManage")->setVisible (true);
    pickerButton ("btnRefresh")->setVisible (true);
    open();

    const auto& copies = picker.getItemCopies();
    ASSERT_EQ (copies.size(), 45);

    // The picker's value is the item's index, not its id of 100 + i. The answer is therefore an
    // index too, which the control has to check against its current list.
    for (int i = 0; i < copies.size(); ++i)
    {
        EXPECT_EQ (copies[i]->value, i);
        EXPECT_EQ (copies[i]->numberText, juce::String (i + 1));
        EXPECT_EQ (copies[i]->numberJustification, 36);
    }

    const auto& special = *copies[3];
    EXPECT_EQ (special.nameText, "Clean Amp");
    EXPECT_EQ (special.key, "7");
    EXPECT_TRUE (special.colourMarkSet);
    EXPECT_EQ (special.colourMark, juce::Colour (0xff00ff00));
    EXPECT_TRUE (special.hasIcon);
    ASSERT_NE (special.icon, nullptr);
    EXPECT_NE (special.icon.get(), icon.get()) << "the picker's icon is a copy";
    EXPECT_FALSE (copies[4]->hasIcon);
    EXPECT_FALSE (copies[4]->colourMarkSet);

    EXPECT_EQ (picker.getSelectedValue(), 4) << "the current index is the selected value";
    EXPECT_FALSE (pickerButton ("btnManage")->isVisible());
    EXPECT_FALSE (pickerButton ("btnRefresh")->isVisible());
    EXPECT_EQ (picker.getMarkMode(), 1);
    EXPECT_EQ (picker.getNameGroup(), 3);
}

TEST_F (DeviceDropDownTest, TheAnswersCloseTheOpenPickerAndReportKindsOneAndFour)
{
    ChangeRecorder<Z3DropDownCtrl> changes (*dropDown);
    dropDown->attachPicker (&picker, numberedItems (60), 0);

    // Cancel: closed, then kind 1.
    open();
    picker.requestClose();
    pumpMessages();
    EXPECT_FALSE (picker.isVisible());
    EXPECT_FALSE (dropDown->isPickerOpen());
    EXPECT_EQ (changes.kinds, std::vector<int> { 1 });

    // A choice of item 5: the pending index, kind 4, closed; the shown item stays.
    changes.kinds.clear();
    open();
    // A choice is only pending until the owner applies it. getChosenIndex and getSelectedId
    // already speak of item 5, with id 100 + 5 = 105, while getSelectedIndex still names the shown
    // item 0.
    choose (5);
    EXPECT_EQ (dropDown->getChosenIndex(), 5);
    EXPECT_EQ (dropDown->getSelectedId(), 105);
    EXPECT_EQ (dropDown->getSelectedIndex(), 0);
    EXPECT_EQ (changes.kinds, std::vector<int> { 4 });
    EXPECT_FALSE (picker.isVisible());

    // Opened with Ctrl: the picker stays open after the choice.
    changes.kinds.clear();
    // open() releases Ctrl before it returns, so the wish to keep the picker open must be
    // remembered from the moment of opening, not read when the choice arrives.
    open (juce::ModifierKeys::ctrlModifier);
    choose (7);
    EXPECT_EQ (dropDown->getChosenIndex(), 7);
    EXPECT_EQ (changes.kinds, std::vector<int> { 4 });
    EXPECT_TRUE (picker.isVisible());
    EXPECT_TRUE (dropDown->isPickerOpen());

    // Other event codes do nothing.
    changes.kinds.clear();
    picker.buttonClicked (pickerButton ("btnRefresh"));
    pumpMessages();
    EXPECT_TRUE (changes.kinds.empty());
    EXPECT_TRUE (dropDown->isPickerOpen());
}

TEST_F (DeviceDropDownTest, AnswersFromElsewhereOrOutsideTheListAreIgnored)
{
    ChangeRecorder<Z3DropDownCtrl> changes (*dropDown);
    dropDown->attachPicker (&picker, numberedItems (60), 2);
    open();

    // A broadcaster other than the attached picker.
    juce::ChangeBroadcaster stranger;
    dropDown->changeListenerCallback (&stranger);
    EXPECT_TRUE (dropDown->isPickerOpen());

    // The list was refilled shorter while the answer was on its way: index 50 is no item now.
    picker.selectValue (50);
    // The refill has to fall between selecting and committing: the picker still answers 50 while
    // the control holds 3 items. Using that index unchecked would reach past the end of the list.
    dropDown->setItemRecords (numberedItems (3), 0);
    picker.commitSelection (1);
    pumpMessages();
    EXPECT_TRUE (changes.kinds.empty()) << "no kind 4 for an index outside the list";
    EXPECT_EQ (dropDown->getChosenIndex(), -1);
    EXPECT_FALSE (picker.isVisible()) << "the answer still closes the picker";

    // Events reach no control without a picker.
    auto loose = Z3DropDownCtrl::create (DropDownProperties());
    ChangeRecorder<Z3DropDownCtrl> looseChanges (*loose);
    loose->setItemRecords (numberedItems (10), 0);
    loose->changeListenerCallback (&picker);
    pumpMessages();
    EXPECT_TRUE (looseChanges.kinds.empty());
    EXPECT_FALSE (loose->closePicker());
}

TEST_F (DeviceDropDownTest, ThePickerClosesOnVisibilityChangesAnotherPickerAndDestruction)
{
    PickerWindow otherPicker { 1280, 932, "PickerWindow", { &skin(), nullptr, nullptr } };

    // The order counts. Hiding shows the control again for the next case, the loop attaches the
    // first picker anew each time, and deletion comes last because no control is left after it.
    const std::vector<std::pair<const char*, std::function<void()>>> closers {
        { "hidden", [&] { dropDown->setVisible (false); dropDown->setVisible (true); } },
        { "another picker", [&] { dropDown->attachPicker (&otherPicker, numberedItems (60), 0); } },
        { "deleted", [&] { dropDown.reset(); } },
    };

    for (auto& [what, close] : closers)
    {
        ASSERT_NE (dropDown, nullptr);
        dropDown->attachPicker (&picker, numberedItems (60), 0);
        open();
        ASSERT_TRUE (picker.isVisible()) << what;
        close();
        EXPECT_FALSE (picker.isVisible()) << what;
        EXPECT_FALSE (otherPicker.isVisible()) << what;
    }
}

TEST_F (DeviceDropDownTest, HidingThePageItSitsOnClosesThePicker)
{
    // isShowing() is true only for a component whose parents are all visible up to a window on the
    // desktop, so the fixture's parent is put into a real one.
    juce::Component window;
    window.setSize (400, 200);
    window.addToDesktop (0);
    window.setVisible (true);
    window.addAndMakeVisible (parent);
    ASSERT_TRUE (dropDown->isShowing());

    dropDown->attachPicker (&picker, numberedItems (60), 0);
    open();
    ASSERT_TRUE (picker.isVisible());

    // The parent is hidden, not the control, whose own visible flag stays set. The control
    // therefore has to react to changes further up.
    parent.setVisible (false);
    EXPECT_FALSE (picker.isVisible());
    EXPECT_FALSE (dropDown->isPickerOpen());
    // The parent is a fixture member and outlives this local window, so it is taken out before the
    // window goes.
    window.removeChildComponent (&parent);
}

//==============================================================================
class DropDownImageTest : public BuiltInSkinTest
{
protected:
    DropDownImageTest()
    {
        props.bounds = { 0, 0, 120, 44 };
        props.labelImage.valid = true;
        props.labelImage.width = 10;
        props.labelImage.height = 10;
        // The record holds plain pointers, and the fixture's red and green members own the
        // drawables. The null in the middle is an image that does not exist.
        props.images = { red.get(), nullptr, green.get() };
    }

    /** The colour in the middle of the image label, as painted. */
    juce::Colour imageColour (DropDownCtrl& control)
    {
        auto* label = control.getImageLabel();
        const auto image = paintToImage (*label);
        return pixelAt (image, 5, 5);
    }

    std::unique_ptr<juce::Drawable> red = solidSquare (juce::Colours::red), green = solidSquare (juce::Colours::lime);
    DropDownProperties props;
};

TEST_F (DropDownImageTest, TheImageLabelFollowsTheCurrentItemsId)
{
    auto control = DropDownCtrl::create (props);
    juce::Array<DropDownItem> items;

    // The ids equal the indexes except for the last item, whose id 5 at index 3 has no entry among
    // the three images.
    for (int id : { 0, 1, 2, 5 })
    {
        DropDownItem item;
        item.name = "Id " + juce::String (id);
        item.id = id;
        items.add (item);
    }

    control->setItemRecords (items, 2);
    control->setSelectedIndex (-1);
    EXPECT_TRUE (isNear (imageColour (*control), juce::Colours::red)) << "no current item shows the first image";

    struct Case { int index; juce::Colour shown; const char* why; };

    // The order matters: id 5 leaves the label alone, so it must follow the lime case to show lime
    // again. The null entry then clears the label, and id 0 has to bring red back.
    for (auto c : { Case { 2, juce::Colours::lime, "id 2" },
                    Case { 3, juce::Colours::lime, "id 5 is beyond the images: unchanged" },
                    Case { 1, juce::Colours::transparentBlack, "id 1 names no image: removed" },
                    Case { 0, juce::Colours::red, "id 0" } })
    {
        control->setSelectedIndex (c.index);
        EXPECT_TRUE (isNear (imageColour (*control), c.shown)) << c.why;
    }
}

TEST_F (DropDownImageTest, UnknownImageNamesGiveNullEntries)
{
    // Names that cannot be resolved keep their place as null. Items find their image by position,
    // so leaving such entries out would shift the ones behind them.
    DropDownProperties read;
    const auto element = juce::parseXML ("<Widget bounds=\"0,0,120,44\">"
                                         "<LabelImage image=\"svg/dropdown/arrow.svg\"/>"
                                         "<LabelImage image=\"svg/no/such.svg\"/>"
                                         "<LabelImage image=\"\"/></Widget>");
    readDropDownProperties (&skin(), element.get(), read);
    ASSERT_EQ (read.images.size(), 3);
    EXPECT_NE (read.images[0], nullptr);
    EXPECT_EQ (read.images[1], nullptr);
    EXPECT_EQ (read.images[2], nullptr);
}

TEST_F (DropDownImageTest, ADisabledLookWithoutWidthKeepsTheEnabledLook)
{
    props.field.bounds = { 0, 20, 120, 24 };
    props.field.fillColor = juce::Colours::red;
    props.fieldDisabled.fillColor = juce::Colours::blue;

    struct Case { float disabledWidth; juce::Colour disabledShows; };

    // A disabled width of 0 means that no separate look was given, so the field stays red; with a
    // width of 120 it turns blue. The pixel (60, 30) lies inside the field in both cases.
    for (auto c : { Case { 0.0f, juce::Colours::red }, Case { 120.0f, juce::Colours::blue } })
    {
        props.fieldDisabled.bounds = { 0, 20, c.disabledWidth, 24 };
        juce::Component panel;
        auto control = DropDownCtrl::create (props);
        panel.addAndMakeVisible (*control);

        EXPECT_TRUE (isNear (pixelAt (paintToImage (*control), 60, 30), juce::Colours::red));
        // The control is disabled through its parent, so its own enabled flag is untouched and it
        // has to follow the inherited state.
        panel.setEnabled (false);
        EXPECT_TRUE (isNear (pixelAt (paintToImage (*control), 60, 30), c.disabledShows)) << c.disabledWidth;
    }
}
