/*
 * Exercises a skinnable image button end to end, using the program's built-in skin instead of mock
 * resources. Attribute text becomes an XML element, the element and the skin fill a properties
 * record, and the record creates the button under test. Tests then call the mouse, focus and timer
 * handlers directly and check state, listener calls or painted pixels, taking expected pixels from
 * the same skin. Menus go to a scripted runner, which has to exist before the click that opens
 * one. Change reports arrive through the message loop, so tests pump it before counting them.
 */
#include "support/BuiltInResources.h"
#include "support/ScriptedMenuRunner.h"
#include "support/WidgetTesting.h"
#include "widgets/QELDrawableButton.h"

#include <gtest/gtest.h>

namespace
{
// Gives a test its own loaded skin. The archive handle is local to the constructor, so afterwards
// the tests work through the skin member alone.
struct BuiltInSkin
{
    BuiltInSkin()
    {
        auto archive = BuiltInResources::openArchive();
        skin.loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0);
        skin.loadResources (*archive);
    }

    SkinManager skin;
};

// Pastes the attributes into the tag unescaped, so callers supply complete name="value" pairs that
// are valid XML. Text that doesn't parse yields a null pointer.
std::unique_ptr<juce::XmlElement> widget (const juce::String& attributes)
{
    return juce::parseXML ("<Widget " + attributes + "/>");
}
} // namespace

TEST (QELDrawableButton, LayeredImagesStackDrawingsAndImagesInOrder)
{
    BuiltInSkin builtIn;
    std::unique_ptr<juce::Drawable> slot;

    // The second name has a space after the comma. Two children below mean that the space is not
    // taken as part of the file name.
    QELDrawableButton::loadLayeredDrawable (&builtIn.skin, "svg/titlebar/pause.svg, png/dialog/icon_stop_small.png",
                                            slot);
    auto* composite = dynamic_cast<juce::DrawableComposite*> (slot.get());
    ASSERT_NE (composite, nullptr);
    ASSERT_EQ (composite->getNumChildComponents(), 2);
    // Child 1 is the second name in the list, so later names lie above earlier ones. The PNG
    // arrives as a DrawableImage.
    EXPECT_NE (dynamic_cast<juce::DrawableImage*> (composite->getChildComponent (1)), nullptr);
    // The composite's bounds cover both layers. Alone, the drawing gives a 22 by 18 button and the
    // icon a 24 by 24 one, so the larger icon sets the result.
    EXPECT_EQ (composite->getDrawableBounds(), juce::Rectangle<float> (0, 0, 24, 24));

    // Neither name exists in the skin. A missing PNG is replaced by the fallback image while a
    // missing SVG adds nothing, which gives one child. The count also shows that the new composite
    // replaces the two layers loaded before, and that a semicolon separates names too.
    QELDrawableButton::loadLayeredDrawable (&builtIn.skin, "png/absent.png; svg/absent.svg", slot);
    composite = dynamic_cast<juce::DrawableComposite*> (slot.get());
    ASSERT_NE (composite, nullptr);
    ASSERT_EQ (composite->getNumChildComponents(), 1);
    auto* fallback = dynamic_cast<juce::DrawableImage*> (composite->getChildComponent (0));
    ASSERT_NE (fallback, nullptr);
    EXPECT_EQ (fallback->getImage().getWidth(), builtIn.skin.getImage (SkinManager::fallbackImageName).getWidth());

    // An empty list leaves the slot untouched, so the same object must still be there. A list of
    // bare separators behaves differently and is tested further down.
    auto* before = slot.get();
    QELDrawableButton::loadLayeredDrawable (&builtIn.skin, {}, slot);
    EXPECT_EQ (slot.get(), before);
}

TEST (QELDrawableButton, ReadsItsRecordFromASkinElement)
{
    BuiltInSkin builtIn;
    DrawableButtonProperties props;

    // Mixes valid values with ones that need correcting: a style name that matches nothing, one
    // opacity above 1 and one below 0. Only a position is given, no size.
    auto element = widget ("imageNormal=\"svg/titlebar/pause.svg\" positionX=\"7\" positionY=\"9\" style=\"Fancy\" "
                           "useOpacity=\"1\" opacityDown=\"1.7\" opacityOver=\"-2\" toolTip=\"Pause\"");
    QELDrawableButton::readSkinProps (&builtIn.skin, element.get(), props);

    // With no size in the element, width and height come from the normal image, here 22 by 18. The
    // unknown style falls back to ImageRaw.
    EXPECT_EQ (props.bounds, juce::Rectangle<int> (7, 9, 22, 18));
    EXPECT_EQ (props.style, juce::DrawableButton::ImageRaw);
    EXPECT_EQ (props.toolTip, "Pause");
    // The element has no opacityNormal, so this is the default: fully opaque.
    EXPECT_EQ (props.opacityNormal, 1.0f);

    auto button = QELDrawableButton::createFromProps (props);
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (7, 9, 22, 18));
    EXPECT_EQ (button->getTooltip(), "Pause");
    EXPECT_TRUE (button->isUsingOpacity());
    // Opacities are limited to the range 0 to 1: the 1.7 reads back as 1 and the -2 as 0.
    EXPECT_EQ (button->getOpacityDown(), 1.0f);
    EXPECT_EQ (button->getOpacityOver(), 0.0f);

    // Reads into the record that the first element filled. The image and the opacity switch are
    // absent here, so the checks below prove that old values are reset and not carried over.
    auto fitted = widget ("bounds=\"1;2;30;40\" style=\"ImageFitted\"");
    QELDrawableButton::readSkinProps (&builtIn.skin, fitted.get(), props);
    EXPECT_EQ (props.bounds, juce::Rectangle<int> (1, 2, 30, 40));
    EXPECT_EQ (props.style, juce::DrawableButton::ImageFitted);
    EXPECT_EQ (props.imageNormal, nullptr);
    EXPECT_FALSE (props.useOpacity);

    // The element still has valid bounds and the record still holds them from the previous call.
    // Empty bounds therefore show that a null skin resets the record instead of leaving it alone.
    QELDrawableButton::readSkinProps (nullptr, fitted.get(), props);
    EXPECT_TRUE (props.bounds.isEmpty());
}

TEST (QELDrawableButton, PaintsItsSkinImage)
{
    BuiltInSkin builtIn;
    auto element = widget ("imageNormal=\"png/dialog/icon_stop_small.png\" positionX=\"0\" positionY=\"0\"");
    DrawableButtonProperties props;
    QELDrawableButton::readSkinProps (&builtIn.skin, element.get(), props);
    auto button = QELDrawableButton::createFromProps (props);
    // The pixel comparison depends on this: with the button at the icon's own size, a point in the
    // snapshot is the same point in the skin image.
    ASSERT_EQ (button->getBounds(), juce::Rectangle<int> (0, 0, 24, 24));

    const auto image = button->createComponentSnapshot (button->getLocalBounds(), false, 1.0f);
    const auto centre = image.getPixelAt (4, 12);
    EXPECT_EQ (centre.getARGB(), builtIn.skin.getImage ("png/dialog/icon_stop_small.png").getPixelAt (4, 12).getARGB());
    // Without this check, a button that painted nothing would pass if the chosen icon pixel were
    // transparent too.
    EXPECT_GT (centre.getAlpha(), 0);
}

//==============================================================================
namespace
{
using namespace WidgetTesting;

// The normal and pressed pictures differ so that a painted pixel can tell the two states apart.
constexpr auto stopImage = "png/dialog/icon_stop_small.png";
constexpr auto questionImage = "png/dialog/icon_question_small.png";

/** A visible button showing the stop icon normally and the question icon pressed. */
std::unique_ptr<QELDrawableButton> makeButton (const SkinManager& skin, const juce::String& extraAttributes = {})
{
    // The over state reuses the normal picture, so pixels can't tell those two apart and tests ask
    // getState() instead. The first literal is wrapped in a juce::String because two plain
    // character pointers can't be joined with +.
    auto element = widget (juce::String ("imageNormal=\"") + stopImage + "\" imageOver=\"" + stopImage
                           + "\" imageDown=\"" + questionImage + "\" positionX=\"0\" positionY=\"0\" " + extraAttributes);
    DrawableButtonProperties props;
    QELDrawableButton::readSkinProps (&skin, element.get(), props);
    auto button = QELDrawableButton::createFromProps (props);
    // JUCE components start out hidden, so the button is shown explicitly.
    button->setVisible (true);
    return button;
}

juce::MouseEvent press (QELDrawableButton& button, juce::ModifierKeys buttons)
{
    return mouseEventIn (button, buttons);
}

/** A table of two plain items and a submenu, as an owner hands one to a button. */
std::unique_ptr<MenuTableEntry[]> makeMenuTable()
{
    // Nesting is expressed by marker rows: Paste lies between the submenu's start and end, so it
    // belongs to More. The last row marks the end of the table, since the array pointer handed
    // over carries no length.
    const MenuTableEntry rows[] = {
        { 3001, "Copy", "", "", 1, 0 },
        { menuSubmenuStartId, "More", "", "", 0, 0 },
        { 3002, "Paste", "", "", 1, 0 },
        { menuSubmenuEndId, "", "", "", 0, 0 },
        { menuTableEndId, "", "", "", 0, 0 },
    };
    auto table = std::make_unique<MenuTableEntry[]> (std::size (rows));
    std::copy (std::begin (rows), std::end (rows), table.get());
    return table;
}

/** Counts the clicks that reach the button's listeners. */
struct ClickCounter : public juce::Button::Listener
{
    void buttonClicked (juce::Button*) override { ++clicks; }
    int clicks = 0;
};

/** Holds the framework's current modifier keys for its lifetime. */
struct ScopedModifiers
{
    // The modifier state is a static shared by the whole process. The old value is saved before
    // the body overwrites it, and the destructor puts it back, so a failed assertion that leaves
    // the test early can't affect the next test.
    explicit ScopedModifiers (juce::ModifierKeys keys) : previous (juce::ModifierKeys::currentModifiers)
    {
        juce::ModifierKeys::currentModifiers = keys;
    }

    ~ScopedModifiers() { juce::ModifierKeys::currentModifiers = previous; }

    juce::ModifierKeys previous;
};
} // namespace

TEST (QELDrawableButton, OpacitiesApplyOnlyWhileSwitchedOn)
{
    BuiltInSkin builtIn;
    const auto icon = builtIn.skin.getImage (stopImage).getPixelAt (4, 12);

    // The 0.2 is stored even while the switch is off. Only painting ignores it, so the icon's
    // alpha comes out unchanged.
    auto off = makeButton (builtIn.skin, "useOpacity=\"0\" opacityNormal=\"0.2\"");
    EXPECT_EQ (off->getOpacityNormal(), 0.2f);
    EXPECT_EQ (pixelAt (paintToImage (*off), 4, 12).getAlpha(), icon.getAlpha());

    auto on = makeButton (builtIn.skin, "useOpacity=\"1\" opacityNormal=\"0.2\" opacityDown=\"3\"");
    // The tolerance allows for rounding to whole alpha steps. An icon alpha of 255 would give 51,
    // and 49 to 53 would pass.
    EXPECT_NEAR (pixelAt (paintToImage (*on), 4, 12).getAlpha(), icon.getAlpha() * 0.2, 2.0);

    // The pressed state uses its own opacity, where 3 is limited to 1. The pressed icon therefore
    // paints at its full alpha although the normal opacity is still 0.2.
    on->setState (juce::Button::buttonDown);
    EXPECT_EQ (on->getOpacityDown(), 1.0f);
    const auto pressedIcon = builtIn.skin.getImage (questionImage).getPixelAt (12, 12);
    EXPECT_EQ (pixelAt (paintToImage (*on), 12, 12).getAlpha(), pressedIcon.getAlpha());
}

TEST (QELDrawableButton, ClickTestByMouseButtonAndEditing)
{
    BuiltInSkin builtIn;
    auto button = makeButton (builtIn.skin);
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);

    struct Case
    {
        // The first two fields configure the button, keys is the mouse button held, and accepted
        // is the expected answer.
        bool rightAccepted, editEnabled;
        juce::ModifierKeys keys;
        bool accepted;
    };

    // Turning off right clicks rejects only the right button, while turning off editing rejects
    // left and right alike. A query with no mouse button held is accepted when both settings are
    // on.
    const Case cases[] = {
        { true, true, left, true },     { true, true, right, true },   { true, true, {}, true },
        { false, true, left, true },    { false, true, right, false }, { true, false, left, false },
        { true, false, right, false },
    };

    for (const auto& c : cases)
    {
        // Both settings are written for each case because one button serves them all. Otherwise a
        // case would inherit the settings of the one before.
        button->setAcceptsRightClick (c.rightAccepted);
        button->setEditEnabled (c.editEnabled);
        EXPECT_EQ (button->acceptsClick (c.keys), c.accepted)
            << "right accepted " << c.rightAccepted << ", editing " << c.editEnabled << ", keys "
            << c.keys.getRawFlags();
    }
}

TEST (QELDrawableButton, RightClickWithoutATableClicksLikeTheLeftButton)
{
    BuiltInSkin builtIn;
    ScriptedMenuRunner runner;
    auto button = makeButton (builtIn.skin);
    ClickCounter counter;
    button->addListener (&counter);

    // Right clicks aren't switched on here, so this also relies on them being accepted by default.
    // Each press and release pair adds one click, giving 2 in total, and the runner sees no menu
    // because the button has no table.
    for (auto keys : { juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::rightButtonModifier })
    {
        button->mouseDown (press (*button, keys));
        EXPECT_EQ (button->getState(), juce::Button::buttonDown);
        button->mouseUp (press (*button, keys));
    }

    EXPECT_EQ (counter.clicks, 2);
    EXPECT_EQ (runner.calls(), 0);
    EXPECT_TRUE (button->isTimerRunning()) << "every click starts the modal watch";
    button->removeListener (&counter);
}

TEST (QELDrawableButton, RightClickShowsTheTablesMenu)
{
    BuiltInSkin builtIn;
    ScriptedMenuRunner runner;
    // Makes the runner answer as if Copy had been chosen, whose id in the table is 3001.
    runner.answer = 3001;
    auto button = makeButton (builtIn.skin);
    button->menuTable = makeMenuTable();
    ClickCounter counter;
    button->addListener (&counter);

    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    button->mouseDown (press (*button, right));
    button->mouseUp (press (*button, right));

    ASSERT_EQ (runner.calls(), 1);
    const auto& menu = runner.lastMenu();
    // Five rows become three entries: the submenu's start row turns into More, while its end row
    // and the table's end row only give structure. Paste follows its parent in this flat list and
    // has depth 1.
    ASSERT_EQ (menu.size(), 3u);
    EXPECT_EQ (menu[0].id, 3001);
    EXPECT_EQ (menu[0].text, "Copy");
    EXPECT_EQ (menu[1].text, "More");
    EXPECT_EQ (menu[2].text, "Paste");
    EXPECT_EQ (menu[2].depth, 1);
    EXPECT_EQ (runner.targets.back(), button.get());
    EXPECT_EQ (counter.clicks, 1) << "the listeners hear the click as usual";

    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    button->mouseDown (press (*button, left));
    button->mouseUp (press (*button, left));
    EXPECT_EQ (runner.calls(), 1) << "the left button shows no menu";
    button->removeListener (&counter);
}

TEST (QELDrawableButton, AButtonDeletedWhileItsMenuIsOpenIsLeftAlone)
{
    BuiltInSkin builtIn;
    ScriptedMenuRunner runner;
    auto button = makeButton (builtIn.skin);
    button->menuTable = makeMenuTable();
    // Destroys the button from inside its own mouseUp call, while the menu is open. After the menu
    // returns, that handler must not touch any member of the button.
    runner.whileOpen = [&button] { button.reset(); };

    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    // The unique_ptr is emptied during the release, so the calls go through a raw pointer. This
    // relies on the menu opening on release: if it opened on the press, the mouseUp call would
    // already use a deleted button.
    auto* raw = button.get();
    raw->mouseDown (press (*raw, right));
    raw->mouseUp (press (*raw, right));

    EXPECT_EQ (runner.calls(), 1);
    EXPECT_EQ (button, nullptr);
}

TEST (QELDrawableButton, WithoutEditingPressesAreIgnoredButTheCaptionFollowsTheMouse)
{
    BuiltInSkin builtIn;
    auto button = makeButton (builtIn.skin);
    const juce::Colour normal (0xff102030), over (0xff405060), down (0xff708090);
    button->setLabel ({ 0, 14, 0, 10 }, juce::Justification::centred, nullptr, normal, 9.0f);
    button->setLabelColours (normal, over, down);
    button->setEditEnabled (false);
    // Switched on so that the missing reports below are due to editing being off and not to the
    // flag's default.
    button->notifyOnMouseUp = true;
    ClickCounter counter;
    button->addListener (&counter);
    ChangeRecorder<QELDrawableButton> recorder (*button);

    auto* caption = button->getCaptionLabel();
    ASSERT_NE (caption, nullptr);
    // Looks the colour up anew on each call, so that every step sees the caption's current colour.
    const auto captionColour = [caption] { return caption->findColour (juce::Label::textColourId); };
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    button->mouseEnter (press (*button, {}));
    EXPECT_EQ (captionColour(), over);
    button->mouseDown (press (*button, left));
    EXPECT_EQ (captionColour(), down);
    // The caption shows the pressed colour, yet the button itself must not enter its down state.
    // The two are tracked separately.
    EXPECT_NE (button->getState(), juce::Button::buttonDown);
    button->mouseDrag (press (*button, left));
    button->mouseUp (press (*button, left));
    button->mouseExit (press (*button, {}));
    EXPECT_EQ (captionColour(), normal);

    // Any report still waiting would be delivered here, so the zero counts below are meaningful
    // only after this call.
    pumpMessages();
    EXPECT_EQ (counter.clicks, 0);
    EXPECT_EQ (recorder.calls, 0);
    EXPECT_FALSE (button->isTimerRunning());
    button->removeListener (&counter);
}

TEST (QELDrawableButton, NotifyOnMouseUpAnnouncesADiscreteChange)
{
    BuiltInSkin builtIn;
    auto button = makeButton (builtIn.skin);
    ChangeRecorder<QELDrawableButton> recorder (*button);
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    button->mouseDown (press (*button, left));
    button->mouseUp (press (*button, left));
    pumpMessages();
    EXPECT_EQ (recorder.calls, 0) << "off by default";

    // The flag takes effect on an existing button. The release above sent nothing, so the single
    // recorded report belongs to the second click.
    button->notifyOnMouseUp = true;
    button->mouseDown (press (*button, left));
    button->mouseUp (press (*button, left));
    pumpMessages();
    ASSERT_EQ (recorder.calls, 1);
    EXPECT_EQ (recorder.kinds[0], ParamChangeKind::discreteChange);
}

TEST (QELDrawableButton, DeviceValuesHoldTheButtonDown)
{
    BuiltInSkin builtIn;
    auto button = makeButton (builtIn.skin);
    EXPECT_EQ (button->getValue(), 0);

    // Any nonzero device value is meant to press the button, and getValue() reduces it to a
    // switch: 5 reads back as 1.
    button->showDeviceValue (5, 0, {});
    EXPECT_EQ (button->getState(), juce::Button::buttonDown);
    EXPECT_EQ (button->getValue(), 1);
    // The pressed icon has to be painted as well, which shows that the state change reaches the
    // picture and not just getState().
    const auto pressed = builtIn.skin.getImage (questionImage).getPixelAt (12, 12);
    EXPECT_EQ (pixelAt (paintToImage (*button), 12, 12).getARGB(), pressed.getARGB());

    button->showDeviceValue (0, 0, {});
    EXPECT_EQ (button->getState(), juce::Button::buttonNormal);
    EXPECT_EQ (button->getValue(), 0);
}

TEST (QELDrawableButton, CaptionTakesTheButtonsSizeAndShowsTheValueText)
{
    BuiltInSkin builtIn;
    auto button = makeButton (builtIn.skin);
    const auto font = builtIn.skin.getFont (regularFont);
    // A width and height of zero mean the button's own size, so (2, 3, 0, 0) becomes (2, 3, 24,
    // 24) on this 24 by 24 button.
    button->setLabel ({ 2, 3, 0, 0 }, juce::Justification::centredLeft, &font, juce::Colours::white, 11.0f);

    auto* caption = button->getCaptionLabel();
    ASSERT_NE (caption, nullptr);
    EXPECT_EQ (caption->getName(), "label");
    EXPECT_EQ (caption->getBounds(), juce::Rectangle<int> (2, 3, 24, 24));
    EXPECT_EQ (button->getCaptionBounds(), caption->getBounds());
    EXPECT_TRUE (caption->isAlwaysOnTop());
    // Both flags start as true so that the false checked below must have been written by the call.
    bool clicks = true, childClicks = true;
    caption->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks) << "clicks go to the button";
    EXPECT_EQ (caption->getFont().getHeight(), 11.0f);
    EXPECT_EQ (caption->getJustificationType(), juce::Justification::centredLeft);

    button->setValueText ("On");
    button->refreshDisplay();
    EXPECT_EQ (caption->getText(), "On");

    // The height of 9 comes without a font and is ignored, so the caption keeps the 11 set
    // earlier. The pointer comparison makes sure that code holding the label can go on using it.
    button->setLabel ({ 0, 0, 10, 10 }, juce::Justification::centred, nullptr, juce::Colours::red, 9.0f);
    EXPECT_EQ (button->getCaptionLabel(), caption) << "one caption, restyled";
    EXPECT_EQ (caption->getFont().getHeight(), 11.0f) << "no font given: the font stays";
}

TEST (QELDrawableButton, FocusByARejectedClickOnlyShowsTheOverState)
{
    BuiltInSkin builtIn;
    auto button = makeButton (builtIn.skin);
    button->setAcceptsRightClick (false);

    {
        // focusGained() receives no mouse event, only the cause, so the mouse button is supplied
        // through the framework's global state. The inner block restores that state before the
        // second case sets its own.
        const ScopedModifiers keys (juce::ModifierKeys::rightButtonModifier);
        button->focusGained (juce::Component::focusChangedByMouseClick);
    }

    EXPECT_EQ (button->getState(), juce::Button::buttonOver);

    // Accepted focus is the framework's: the mouse is not over the button, so it is normal.
    const ScopedModifiers keys (juce::ModifierKeys::leftButtonModifier);
    button->focusGained (juce::Component::focusChangedByMouseClick);
    EXPECT_EQ (button->getState(), juce::Button::buttonNormal);
}

TEST (QELDrawableButton, ModalWatchStopsWhenTheModalStateChanges)
{
    BuiltInSkin builtIn;
    auto button = makeButton (builtIn.skin);
    juce::Component modal;

    // Align the shared last-seen state with a blocking modal component (the button cannot be
    // clicked while it is blocked, so the watch is started as a click starts it).
    modal.enterModalState (false);
    // The timer callback is called by hand, so the test doesn't wait for the interval. The first
    // call may notice a changed modal state and stop the timer, which is why it is started again
    // before the real checks.
    button->startTimer (100);
    button->timerCallback();
    button->startTimer (100);

    button->setState (juce::Button::buttonDown);
    button->timerCallback();
    EXPECT_TRUE (button->isTimerRunning()) << "still blocked: keeps watching";
    EXPECT_EQ (button->getState(), juce::Button::buttonDown);

    // Ending the modal state is the change the watch waits for: the next callback stops the timer
    // and works out the button's state afresh.
    modal.exitModalState (0);
    button->timerCallback();
    EXPECT_FALSE (button->isTimerRunning());
    EXPECT_EQ (button->getState(), juce::Button::buttonNormal) << "redrawn for the mouse that is not over it";
    // Leaving a modal state queues asynchronous work in JUCE. It is run here while the modal
    // component still exists.
    pumpMessages();
}

TEST (QELDrawableButton, RefreshEnabledStateLooksAtTheStateAgain)
{
    BuiltInSkin builtIn;
    auto button = makeButton (builtIn.skin);
    // Forces a state that doesn't match the mouse, which isn't over the button. The refresh has to
    // correct it to normal.
    button->setState (juce::Button::buttonOver);
    button->refreshEnabledState();
    EXPECT_TRUE (button->isEnabled());
    EXPECT_EQ (button->getState(), juce::Button::buttonNormal);

    juce::Component parent;
    parent.addAndMakeVisible (*button);
    parent.setEnabled (false);
    // While the parent is disabled, isEnabled() answers false for the button too. If the refresh
    // wrote that answer into the button's own flag, the button would stay disabled after the
    // parent is enabled again.
    button->refreshEnabledState();
    parent.setEnabled (true);
    EXPECT_TRUE (button->isEnabled()) << "a disabled parent does not change the button's own flag";
    // The parent never owned the button, which still belongs to the unique_ptr, so it is only
    // detached here.
    parent.removeChildComponent (button.get());
}

TEST (QELDrawableButton, ReadsTheAccessibilityLabelIntoTheParameter)
{
    BuiltInSkin builtIn;
    auto button = makeButton (builtIn.skin, "accessibilityLabel=\"Pause link\"");
    EXPECT_EQ (button->getAccessibilityLabel(), "Pause link");
    EXPECT_EQ (button->getTitle(), "Pause link");
}

TEST (QELDrawableButton, EmptyAndUnknownTokensAddNothing)
{
    BuiltInSkin builtIn;
    std::unique_ptr<juce::Drawable> slot;

    // Of the five tokens only the first adds a layer. The others are an empty one, a blank one, a
    // file type that isn't drawn and a missing SVG.
    QELDrawableButton::loadLayeredDrawable (&builtIn.skin, "svg/titlebar/pause.svg,, ;readme.txt;svg/absent.svg", slot);
    auto* composite = dynamic_cast<juce::DrawableComposite*> (slot.get());
    ASSERT_NE (composite, nullptr);
    EXPECT_EQ (composite->getNumChildComponents(), 1);

    QELDrawableButton::loadLayeredDrawable (&builtIn.skin, ",;", slot);
    composite = dynamic_cast<juce::DrawableComposite*> (slot.get());
    ASSERT_NE (composite, nullptr) << "separators alone still replace the slot";
    EXPECT_EQ (composite->getNumChildComponents(), 0);
}
