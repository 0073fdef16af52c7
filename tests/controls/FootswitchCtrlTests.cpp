/*
 * Checks two on-screen foot switch controls: how their styles are read from skin XML, what their
 * labels show, how they paint and blink, and how one switch dropped on another is reported. Most
 * tests build a style, either from XML or from plain colours, make a control from it, and then
 * inspect labels, pixels or recorded calls. The drop tests first call the drag methods by hand,
 * then repeat the gesture with mouse events sent through a real window. Keyboard modifiers are
 * global state shared by the whole process, so whatever sets them has to clear them again.
 */
#include "controls/FootswitchCtrl.h"
#include "controls/PPFootSwitchCtrl.h"
#include "skin/KR5ImageDepot.h"
#include "skin/SkinValues.h"
#include "support/WidgetTesting.h"

using namespace WidgetTesting;

namespace
{
/** The drops a layout editor would receive. */
struct RecordingDragListener final : public FootswitchCtrl::DragListener
{
    struct Drop
    {
        // Plain pointers to switches the tests own. The source is null when the dragged component
        // is not a switch of this kind.
        FootswitchCtrl* source;
        FootswitchCtrl* target;
        // Held as int, since a failed gtest comparison prints a uint8 as a character.
        int mode;
    };

    void switchDropped (FootswitchCtrl* source, FootswitchCtrl* target, juce::uint8 mode) override
    {
        drops.push_back ({ source, target, (int) mode });
    }

    // In order of arrival. Nothing empties the list by itself, so a test that loops over cases
    // clears it before each one.
    std::vector<Drop> drops;
};

/** Holds keyboard modifiers, as the framework sees them, for its lifetime. */
struct HeldKeys
{
    explicit HeldKeys (int flags) { juce::ModifierKeys::currentModifiers = juce::ModifierKeys (flags); }
    // Clears every flag instead of restoring the earlier ones, so holders must not be nested: the
    // end of an inner one would also release the keys of the outer one.
    ~HeldKeys() { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(); }
};

constexpr int ctrl = juce::ModifierKeys::ctrlModifier, shift = juce::ModifierKeys::shiftModifier;

/** The modifier table of the drag modes: Ctrl alone moves, Shift alone copies, anything else
    swaps. */
struct ModeCase
{
    const char* keys;
    int flags;
    // From 1 to 3. A switch reports 0 from getShownDragMode() while no drag of it is showing a
    // mode.
    int mode;
};

// The last row has both keys down, which tells an exact match from a test of single flags: a check
// for "Ctrl is held" would give 1 here instead of 3.
constexpr ModeCase modeCases[] = {
    { "Ctrl", ctrl, 1 },
    { "Shift", shift, 2 },
    { "no key", 0, 3 },
    { "Ctrl and Shift", ctrl | shift, 3 },
};

/** Distinct cursors for the depot's drag cursors, so that each mode's is recognisable. */
void installDepotCursors()
{
    auto* depot = KR5ImageDepot::getInstance();
    ASSERT_NE (depot, nullptr);
    depot->setGridCursor (ImageDepot::GridCursor::move,
                          std::make_unique<juce::MouseCursor> (juce::MouseCursor::DraggingHandCursor));
    depot->setGridCursor (ImageDepot::GridCursor::copy, std::make_unique<juce::MouseCursor> (juce::MouseCursor::CopyingCursor));
    depot->setGridCursor (ImageDepot::GridCursor::swap, std::make_unique<juce::MouseCursor> (juce::MouseCursor::CrosshairCursor));
}

// The cursor installed for a mode; any value other than 1 or 2 gives the swap cursor. The depot's
// pointer is dereferenced unchecked, so installDepotCursors() has to run first.
juce::MouseCursor depotCursor (int mode)
{
    const auto which = mode == 1 ? ImageDepot::GridCursor::move
                     : mode == 2 ? ImageDepot::GridCursor::copy
                                 : ImageDepot::GridCursor::swap;
    return *KR5ImageDepot::getInstance()->getGridCursor (which);
}

/** A frame of plain colours, easy to tell apart in a painted image; no labels. */
FootswitchStyle plainStyle()
{
    FootswitchStyle style;
    style.bounds = { 0, 0, 129, 103 };
    // The three states differ in both width and colour, 2, 3 and 4 pixels, so one pixel column can
    // tell which state was painted.
    style.borderWidth = 2;
    style.borderColor = juce::Colour (0xff0000ff);
    style.borderWidthOver = 3;
    style.borderColorOver = juce::Colour (0xff00ff00);
    style.borderWidthDown = 4;
    style.borderColorDown = juce::Colour (0xffff0000);
    style.fillColor = juce::Colour (0xff102030);
    // The two rings differ in size and do not overlap: x 52 to 76 in one view, 96 to 116 in the
    // other. Both start below the fields, which end at y 52, so a ring's pixels can be counted
    // without a field mixing in.
    style.boundsLedRingLcd = { 52, 56, 24, 24 };
    style.boundsLedRingFunc = { 96, 70, 20, 20 };
    style.fieldTap.bounds = { 8.0f, 8.0f, 113.0f, 20.0f };
    style.fieldTap.fillColor = juce::Colour (0xff808080);
    style.fieldHold.bounds = { 8.0f, 32.0f, 113.0f, 20.0f };
    style.fieldHold.fillColor = juce::Colour (0xff808080);
    return style;
}

std::unique_ptr<FootswitchCtrl> makeSwitch (const FootswitchStyle& style, juce::uint16 number = 0)
{
    // The style comes before the number because the labels come with the style, and the number is
    // shown in one of them. Bounds are set here explicitly from the same style. Numbers count from
    // 0.
    auto control = std::make_unique<FootswitchCtrl> ("footswitch");
    control->applyStyle (style);
    control->setBounds (style.bounds);
    control->setSwitchNumber (number);
    return control;
}

juce::DragAndDropTarget::SourceDetails dragOf (const juce::String& description, juce::Component& source)
{
    return { description, &source, { 10, 10 } };
}

/** One full 40-tick run of the blink counters: L lit, D dark, starting at phase 1. */
constexpr auto blinkPattern = "LLDD"
                              "LLLDD" "LLLDD" "LLLLL" "LLLDD"
                              "LLLDD" "LLLDD" "LLLLL" "L";

class FootswitchSkinTest : public BuiltInSkinTest
{
};
} // namespace

//==============================================================================
TEST_F (FootswitchSkinTest, TheReaderFillsEveryFieldFromAllThreeGroupsAndIgnoresOtherNames)
{
    const auto element = juce::parseXML (R"(
        <KwFootSwitch bounds="1,2,129,103" boundsLedRingLcd="52,56,24,24" boundsLedRingFunc="54,64,20,20"
                      borderWidth="1" borderColor="FF010203" borderWidthOver="2" borderColorOver="qelYellow"
                      borderWidthDown="3" borderColorDown="FF0A0B0C" borderRadius="3.5" fillColor="">
          <Widget name="labelOverride" bounds="1,0,10,10"/>
          <Widget name="labelIndex" bounds="2,0,10,10"/>
          <Widget name="labelTap" bounds="99,0,10,10"/>
          <Widget-LCD name="fieldTap" bounds="3,0,10,10" fillColor="FF111111"/>
          <Widget-LCD name="fieldHold" bounds="4,0,10,10" fillColor="FF222222"/>
          <Widget-LCD name="labelTap" bounds="5,0,10,10"/>
          <Widget-LCD name="labelHold" bounds="6,0,10,10"/>
          <Widget-LCD name="labeltap" bounds="98,0,10,10"/>
          <Widget-Function name="tagTap" bounds="7,0,10,10" text="TAP"/>
          <Widget-Function name="tagHold" bounds="8,0,10,10"/>
          <Widget-Function name="labelTapCategory" bounds="9,0,10,10"/>
          <Widget-Function name="labelTapFunction" bounds="10,0,10,10"/>
          <Widget-Function name="labelHoldCategory" bounds="11,0,10,10"/>
          <Widget-Function name="labelHoldFunction" bounds="12,0,10,10"/>
          <Widget-Function name="labelOverride" bounds="97,0,10,10"/>
          <Widget-Other name="labelIndex" bounds="96,0,10,10"/>
        </KwFootSwitch>)");

    FootswitchStyle style;
    // Starts as opaque white, so the 0 expected further down shows that the reader clears the old
    // style before filling it.
    style.fillColor = juce::Colour (0xffffffff);
    readFootswitchProperties (&skin(), element.get(), style);

    EXPECT_EQ (style.bounds, juce::Rectangle<int> (1, 2, 129, 103));
    EXPECT_EQ (style.boundsLedRingLcd, juce::Rectangle<int> (52, 56, 24, 24));
    EXPECT_EQ (style.boundsLedRingFunc, juce::Rectangle<int> (54, 64, 20, 20));
    EXPECT_EQ (style.borderWidth, 1);
    EXPECT_EQ (style.borderColor, juce::Colour (0xff010203));
    EXPECT_EQ (style.borderWidthOver, 2);
    // Compared through the same colour parser, so the test checks that a named colour is accepted
    // without fixing which colour the name stands for.
    EXPECT_EQ (style.borderColorOver, parseSkinColour ("qelYellow"));
    EXPECT_EQ (style.borderWidthDown, 3);
    EXPECT_EQ (style.borderColorDown, juce::Colour (0xff0a0b0c));
    EXPECT_FLOAT_EQ (style.borderRadius, 3.5f);
    EXPECT_EQ (style.fillColor.getARGB(), 0u) << "an empty fill colour keeps the reset value";
    EXPECT_EQ (style.fieldTap.bounds.getX(), 3.0f);
    EXPECT_EQ (style.fieldTap.fillColor, juce::Colour (0xff111111));
    EXPECT_EQ (style.fieldHold.bounds.getX(), 4.0f);

    // Each label style by the x its element gave; 96 to 99 came from names in the wrong group
    // or the wrong case and must not be read.
    const std::pair<const LabelStyle*, int> labels[] = {
        { &style.labelOverride, 1 },    { &style.labelIndex, 2 },         { &style.labelTap, 5 },
        { &style.labelHold, 6 },        { &style.tagTap, 7 },             { &style.tagHold, 8 },
        { &style.labelTapCategory, 9 }, { &style.labelTapFunction, 10 },  { &style.labelHoldCategory, 11 },
        { &style.labelHoldFunction, 12 },
    };

    // The x coordinate serves as a tag for each element. The entries tagged 96, 97 and 98 stand
    // after the right ones, so a reader going through the document in order and accepting them
    // would overwrite 2, 1 and 5.
    for (const auto& [label, x] : labels)
    {
        SCOPED_TRACE (x);
        EXPECT_TRUE (label->valid);
        EXPECT_EQ (label->x, x);
    }

    EXPECT_EQ (style.tagTap.text, "TAP");
}

TEST_F (FootswitchSkinTest, WithoutAnElementOrWithBadValuesTheStylesStayAtZero)
{
    FootswitchStyle style;
    // A value left from before, to show that a missing element still resets the style instead of
    // leaving it untouched.
    style.borderWidth = 5;
    readFootswitchProperties (&skin(), nullptr, style);
    EXPECT_EQ (style.borderWidth, 0);
    EXPECT_FALSE (style.labelIndex.valid);

    const auto element = juce::parseXML (R"(<KwFootSwitch borderColor="ghost" fillColor="ghost" bounds="">
                                               <Widget name="LabelIndex" bounds="1,1,1,1"/>
                                             </KwFootSwitch>)");
    // Reads into the same style again. The colour name is unknown and gives 0, and the label name
    // differs from the real one by its capital L, so the label stays invalid.
    readFootswitchProperties (&skin(), element.get(), style);
    EXPECT_EQ (style.borderColor.getARGB(), 0u);
    EXPECT_EQ (style.fillColor.getARGB(), 0u);
    EXPECT_TRUE (style.bounds.isEmpty());
    EXPECT_FALSE (style.labelIndex.valid);

    PPFootSwitchStyle ppStyle;
    ppStyle.borderRadius = 4.0f;
    readPPFootSwitchProperties (&skin(), nullptr, ppStyle);
    EXPECT_EQ (ppStyle.borderRadius, 0.0f);
    EXPECT_FALSE (ppStyle.label.valid);
}

TEST_F (FootswitchSkinTest, ThePerPresetReaderTakesItsFrameRingAndThreeLabels)
{
    const auto element = juce::parseXML (R"(
        <PerPresetFootSwitch bounds="0,0,202,70" boundsLedRing="90,4,24,24" borderWidth="1" borderColor="FF010203"
                             borderWidthOver="2" borderColorOver="FF040506" borderWidthDown="3"
                             borderColorDown="FF070809" borderRadius="3" fillColor="FF3A3D41">
          <Widget name="label" bounds="1,0,10,10"/>
          <Widget name="labelTap" bounds="2,0,10,10"/>
          <Widget name="labelHold" bounds="3,0,10,10"/>
          <Widget name="labelhold" bounds="99,0,10,10"/>
          <Widget-LCD name="label" bounds="98,0,10,10"/>
        </PerPresetFootSwitch>)");

    PPFootSwitchStyle style;
    readPPFootSwitchProperties (&skin(), element.get(), style);

    EXPECT_EQ (style.bounds, juce::Rectangle<int> (0, 0, 202, 70));
    EXPECT_EQ (style.boundsLedRing, juce::Rectangle<int> (90, 4, 24, 24));
    EXPECT_EQ (style.borderWidthOver, 2);
    EXPECT_EQ (style.borderColorDown, juce::Colour (0xff070809));
    EXPECT_EQ (style.fillColor, juce::Colour (0xff3a3d41));
    // The two stray entries follow the right ones in the XML. Had the reader ignored letter case
    // or the element's group, labelHold would be 99 and label would be 98.
    EXPECT_EQ (style.label.x, 1);
    EXPECT_EQ (style.labelTap.x, 2);
    EXPECT_EQ (style.labelHold.x, 3);
}

TEST_F (FootswitchSkinTest, TheBuiltInSkinStylesBothSwitchesAtTheirEditorSizes)
{
    FootswitchStyle kw;
    readFootswitchProperties (&skin(), skin().getSection ("KwFootSwitch"), kw);
    EXPECT_EQ (kw.bounds.getWidth(), 129);
    EXPECT_EQ (kw.bounds.getHeight(), 103);

    for (auto* label : { &kw.tagTap, &kw.tagHold, &kw.labelTapCategory, &kw.labelTapFunction, &kw.labelHoldCategory,
                         &kw.labelHoldFunction, &kw.labelOverride, &kw.labelTap, &kw.labelHold, &kw.labelIndex })
    {
        EXPECT_TRUE (label->valid);
        // Label bounds are relative to the switch, while the switch's own bounds carry its place
        // in the parent. That place is dropped before the comparison, otherwise a switch away from
        // the origin would seem to miss its labels.
        EXPECT_TRUE (kw.bounds.withZeroOrigin().contains (juce::Rectangle<int> (label->x, label->y, label->width, label->height)));
    }

    EXPECT_EQ (kw.labelIndex.x, kw.boundsLedRingLcd.getX()) << "the number starts inside the LCD view's ring";

    PPFootSwitchStyle pp;
    readPPFootSwitchProperties (&skin(), skin().getSection ("PerPresetFootSwitch"), pp);
    EXPECT_EQ (pp.bounds, juce::Rectangle<int> (0, 0, 202, 70));
    EXPECT_EQ (pp.boundsLedRing, juce::Rectangle<int> (90, 4, 24, 24));
    EXPECT_TRUE (pp.label.valid && pp.labelTap.valid && pp.labelHold.valid);
    EXPECT_NE (skin().getDrawable ("svg/footswitch/led_ring.svg", false), nullptr);
}

//==============================================================================
TEST_F (FootswitchSkinTest, TheLabelsShowTheNumberAndTextsAndIgnoreTheMouse)
{
    FootswitchStyle style;
    readFootswitchProperties (&skin(), skin().getSection ("KwFootSwitch"), style);
    auto control = makeSwitch (style, 11);

    using Label = FootswitchCtrl::Label;
    // The stored number counts from 0 and the shown one from 1, so 11 reads "12".
    EXPECT_EQ (control->getLabel (Label::index)->getText(), "12");

    control->setLcdText ("TAP TEXT", true);
    control->setLcdText ("HOLD TEXT", false);
    control->setCategoryText ("Preset", true);
    control->setCategoryText ("Scene", false);
    control->setFunctionText ("Increment", true);
    control->setFunctionText ("Scene 3", false);
    control->setOverrideText ("Override: PP# 4");

    const std::pair<Label, const char*> texts[] = {
        { Label::tap, "TAP TEXT" },        { Label::hold, "HOLD TEXT" },      { Label::tapCategory, "Preset" },
        { Label::holdCategory, "Scene" },  { Label::tapFunction, "Increment" }, { Label::holdFunction, "Scene 3" },
        { Label::switchOverride, "Override: PP# 4" }, { Label::tagTap, "TAP" },
    };

    for (const auto& [which, text] : texts)
    {
        auto* label = control->getLabel (which);
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getText(), text);
        // Both start as true, so the check below can pass only if the call really writes false
        // into them.
        bool self = true, children = true;
        label->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self || children) << text << ": presses and drags go to the button";
        EXPECT_FALSE (label->isUsingDisabledAlpha());
    }

    // Without label styles every label is absent and every setter leaves it so.
    auto bare = makeSwitch (plainStyle(), 3);
    bare->setLcdText ("x", true);
    bare->setCategoryText ("x", false);
    bare->setFunctionText ("x", true);
    bare->setOverrideText ("x");
    bare->setViewMode (false);
    EXPECT_EQ (bare->getNumChildComponents(), 0);
    // The number is kept by the switch itself, so it can be read back although there is no label
    // to show it.
    EXPECT_EQ (bare->getSwitchNumber(), 3);
}

TEST_F (FootswitchSkinTest, ThePerPresetSwitchShowsItsNumberAndTwoLines)
{
    PPFootSwitchStyle style;
    readPPFootSwitchProperties (&skin(), skin().getSection ("PerPresetFootSwitch"), style);
    PPFootSwitchCtrl control ("footswitch");
    control.applyStyle (style);

    control.setSwitchNumber (0);
    EXPECT_EQ (control.getNameLabel()->getText(), "PP#1");
    control.setSwitchNumber (23);
    EXPECT_EQ (control.getNameLabel()->getText(), "PP#24");

    control.setFirstText ({}, true);
    // The line is put together from a prefix and two remembered texts. Both separators stay when
    // the texts are empty, so the line keeps its shape: "TAP: , ".
    EXPECT_EQ (control.getTapLabel()->getText(), "TAP: , ");
    control.setSecondText ({}, true);
    EXPECT_EQ (control.getTapLabel()->getText(), "TAP: , ");

    control.setFirstText ("Amp 1", false);
    EXPECT_EQ (control.getHoldLabel()->getText(), "HOLD: Amp 1, ");
    control.setSecondText ("Bypass", false);
    // The second text joins the first one set earlier: "Amp 1" and "Bypass" give "HOLD: Amp 1,
    // Bypass". Each setter rebuilds the whole line, and tap and hold keep separate texts.
    EXPECT_EQ (control.getHoldLabel()->getText(), "HOLD: Amp 1, Bypass");
    EXPECT_EQ (control.getTapLabel()->getText(), "TAP: , ") << "a hold text leaves the tap line alone";

    for (auto* label : { control.getNameLabel(), control.getTapLabel(), control.getHoldLabel() })
    {
        EXPECT_TRUE (label->isVisible());
        bool self = true, children = true;
        label->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self || children);
    }

    // Without the skin's labels the setters have nothing to write into.
    PPFootSwitchCtrl bare ("footswitch");
    bare.applyStyle (PPFootSwitchStyle());
    bare.setSwitchNumber (4);
    bare.setFirstText ("Amp 1", true);
    bare.setFunctionText (nullptr, true);
    EXPECT_EQ (bare.getNumChildComponents(), 0);
    EXPECT_EQ (bare.getSwitchNumber(), 4);
}

TEST_F (FootswitchSkinTest, TheViewsSwapTheLabelsAndMoveTheNumberIntoTheRing)
{
    FootswitchStyle style;
    readFootswitchProperties (&skin(), skin().getSection ("KwFootSwitch"), style);
    style.labelIndex.x = 1; // apart from both rings, to see when it moves
    auto control = makeSwitch (style);

    using Label = FootswitchCtrl::Label;
    const Label lcdLabels[] = { Label::tap, Label::hold };
    const Label functionLabels[] = { Label::tagTap,      Label::tagHold,      Label::tapCategory,
                                     Label::tapFunction, Label::holdCategory, Label::holdFunction };

    // Checks the whole set of labels for one view: the two LCD labels and the six function labels
    // are shown in turn, while the override text and the number stay visible in both.
    const auto expectView = [&] (bool lcd)
    {
        for (auto which : lcdLabels)
            EXPECT_EQ (control->getLabel (which)->isVisible(), lcd);

        for (auto which : functionLabels)
            EXPECT_EQ (control->getLabel (which)->isVisible(), ! lcd);

        EXPECT_TRUE (control->getLabel (Label::switchOverride)->isVisible());
        EXPECT_TRUE (control->getLabel (Label::index)->isVisible());
    };

    ASSERT_TRUE (control->isLcdView());
    expectView (true);

    control->setViewMode (true);
    // Still at the x given by the style, not at the ring: the number moves into a ring only when
    // the view really changes, and a new switch already starts in the LCD view.
    EXPECT_EQ (control->getLabel (Label::index)->getX(), 1) << "the current view again moves nothing";

    control->setViewMode (false);
    EXPECT_FALSE (control->isLcdView());
    expectView (false);
    EXPECT_EQ (control->getLabel (Label::index)->getBounds(), style.boundsLedRingFunc);

    control->setViewMode (true);
    expectView (true);
    EXPECT_EQ (control->getLabel (Label::index)->getBounds(), style.boundsLedRingLcd);

    // Moves the number by hand, so that a needless second layout would show. Asking for the view
    // already active must leave it at (2, 2) and not put it back into the ring.
    control->getLabel (Label::index)->setTopLeftPosition (2, 2);
    control->setViewMode (true);
    EXPECT_EQ (control->getLabel (Label::index)->getPosition(), juce::Point<int> (2, 2));
}

//==============================================================================
TEST (FootswitchPainting, TheFrameFollowsTheButtonStateAndTheFieldsTheView)
{
    const auto style = plainStyle();
    auto control = makeSwitch (style);
    control->setVisible (true);
    const auto fill = style.fillColor, field = style.fieldTap.fillColor;

    struct Case
    {
        const char* state;
        std::function<void (FootswitchCtrl&)> set;
        juce::Colour frame;
        // The frame's expected thickness in pixels, from which the sampled columns are worked out.
        int width;
    };

    // A switch that is toggled on has the look of a pressed one, though its button state is still
    // normal.
    const Case cases[] = {
        { "normal", [] (FootswitchCtrl&) {}, style.borderColor, style.borderWidth },
        { "over", [] (FootswitchCtrl& c) { c.setState (juce::Button::buttonOver); }, style.borderColorOver, style.borderWidthOver },
        { "down", [] (FootswitchCtrl& c) { c.setState (juce::Button::buttonDown); }, style.borderColorDown, style.borderWidthDown },
        { "toggled on", [] (FootswitchCtrl& c) { c.setToggleState (true, juce::dontSendNotification); },
          style.borderColorDown, style.borderWidthDown },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.state);
        // The same control goes through all cases, so the state and the toggle of the case before
        // are undone first. Otherwise "toggled on" would start from a pressed button and prove
        // nothing.
        control->setState (juce::Button::buttonNormal);
        control->setToggleState (false, juce::dontSendNotification);
        c.set (*control);

        const auto image = paintToImage (*control);
        const auto middleRow = image.getHeight() / 2;
        // Samples the middle and the innermost column of the frame, then the second column past
        // it. For a width of 3 these are x = 1 and 2 in the frame colour and x = 4 in the fill.
        // The column between is left out. All samples lie left of x 8, where the fields begin.
        EXPECT_TRUE (isNear (pixelAt (image, c.width / 2, middleRow), c.frame));
        EXPECT_TRUE (isNear (pixelAt (image, c.width - 1, middleRow), c.frame));
        EXPECT_TRUE (isNear (pixelAt (image, c.width + 1, middleRow), fill)) << "inside the frame: the fill";
        EXPECT_TRUE (isNear (pixelAt (image, 20, 18), field)) << "the tap field in the LCD view";
    }

    control->setState (juce::Button::buttonNormal);
    control->setToggleState (false, juce::dontSendNotification);
    control->setViewMode (false);
    const auto functions = paintToImage (*control);
    // (20, 18) lies in the tap field and (20, 42) in the hold field, which span y 8 to 28 and 32
    // to 52. With the fields gone, both points show the fill.
    EXPECT_TRUE (isNear (pixelAt (functions, 20, 18), fill)) << "no fields in the Functions view";
    EXPECT_TRUE (isNear (pixelAt (functions, 20, 42), fill));
}

TEST (FootswitchPainting, TheRingImageFillsTheCurrentViewsRing)
{
    const auto style = plainStyle();
    auto control = makeSwitch (style);
    control->setVisible (true);

    // A 10 by 10 square in a colour the style does not use. It has to be stretched to cover a ring
    // of 24 by 24 or 20 by 20, so a full count of pixels also proves the scaling.
    juce::DrawableRectangle ring;
    ring.setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f)));
    ring.setFill (juce::Colour (0xffffff00));

    // Refused calls come first, while no ring is set, so the name must still be empty afterwards.
    control->setRingImage ({}, &ring);
    control->setRingImage ("ring", nullptr);
    EXPECT_TRUE (control->getRingImageName().isEmpty()) << "an empty name or no drawing changes nothing";

    control->setRingImage ("ring", &ring);
    EXPECT_EQ (control->getRingImageName(), "ring");

    const auto expectRingIn = [&] (juce::Rectangle<int> area)
    {
        const auto image = paintToImage (*control);
        // Counts twice. Every pixel of the ring must match, 576 for the LCD ring, and the count
        // over the whole image must be the same number, which leaves none outside the ring.
        EXPECT_EQ (countPixelsNear (image, area, juce::Colour (0xffffff00)), area.getWidth() * area.getHeight());
        EXPECT_EQ (countPixelsNear (image, image.getBounds(), juce::Colour (0xffffff00)), area.getWidth() * area.getHeight())
            << "only inside the ring";
    };

    expectRingIn (style.boundsLedRingLcd);
    control->setViewMode (false);
    expectRingIn (style.boundsLedRingFunc);

    // The same name keeps the first picture even with another drawing.
    juce::DrawableRectangle other;
    other.setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f)));
    other.setFill (juce::Colour (0xff00ffff));
    // The name decides whether the picture is replaced: this cyan drawing comes under the name
    // already set, so the yellow one stays. A changed drawing needs a new name to be shown.
    control->setRingImage ("ring", &other);
    expectRingIn (style.boundsLedRingFunc);

    PPFootSwitchStyle ppStyle;
    // Assigns just the base part that both styles share, such as the borders and the fill. The
    // ring is then set separately, and the labels stay invalid.
    static_cast<SwitchFrameStyle&> (ppStyle) = style;
    ppStyle.boundsLedRing = { 90, 4, 24, 24 };
    PPFootSwitchCtrl pp ("footswitch");
    pp.applyStyle (ppStyle);
    pp.setBounds (0, 0, 202, 70);
    pp.setRingImage ("ring", &ring);
    const auto image = paintToImage (pp);
    EXPECT_EQ (countPixelsNear (image, ppStyle.boundsLedRing, juce::Colour (0xffffff00)), 24 * 24);
    // Column 1 at half height lies within the frame whether it is 2 pixels wide or, toggled on, 4.
    EXPECT_TRUE (isNear (pixelAt (image, 1, 35), style.borderColor));
    pp.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (isNear (pixelAt (paintToImage (pp), 1, 35), style.borderColorDown));
}

TEST (FootswitchBlinking, TheFrameBlinksInTwoSecondCyclesWhileToggledOn)
{
    const auto style = plainStyle();
    auto control = makeSwitch (style);
    control->setVisible (true);
    control->setToggleState (true, juce::dontSendNotification);

    // Reads column 1, which is inside the frame at each of its widths (2, 3 and 4), so a change of
    // colour always comes from the state and not from the sampling point.
    const auto frameColour = [&control]
    {
        const auto image = paintToImage (*control);
        return pixelAt (image, 1, image.getHeight() / 2);
    };

    control->setBlinking (true);
    EXPECT_TRUE (control->isTimerRunning());
    // At 100 ms a tick, the pattern's period of 20 ticks makes the two seconds.
    EXPECT_EQ (control->getTimerInterval(), 100);

    juce::String seen;

    for (int tick = 1; tick <= 40; ++tick)
    {
        // Ticks are made by calling the callback directly. No message loop runs in this test, so
        // the real timer adds none and the count stays exact.
        control->timerCallback();
        seen << (control->isBlinkOn() ? "L" : "D");

        SCOPED_TRACE (tick);
        EXPECT_TRUE (isNear (frameColour(), control->isBlinkOn() ? style.borderColorDown : style.borderColor));
    }

    // Counting ticks from 1, a tick is dark when its remainder by 5 is 3 or 4, except in the last
    // group of each 20. Ticks 3 and 4 are dark, 18 and 19 are lit, and 23 and 24 are dark again.
    EXPECT_EQ (seen, blinkPattern);

    // Blinking again changes nothing: the counters run on.
    control->setBlinking (true);
    control->timerCallback();
    // 41 leaves 1 when divided by 5, so it is lit.
    EXPECT_TRUE (control->isBlinkOn()) << "tick 41 continues the pattern";

    // Not toggled on, the frame follows the button state even while blinking.
    control->setToggleState (false, juce::dontSendNotification);
    EXPECT_TRUE (isNear (frameColour(), style.borderColor));
    control->setState (juce::Button::buttonOver);
    EXPECT_TRUE (isNear (frameColour(), style.borderColorOver));

    control->setBlinking (false);
    EXPECT_FALSE (control->isTimerRunning());
    EXPECT_TRUE (isNear (frameColour(), style.borderColorOver)) << "the look the button state gives";
    control->setState (juce::Button::buttonNormal);
    control->setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (isNear (frameColour(), style.borderColorDown));

    // Switching on again starts the pattern from its first tick.
    control->setBlinking (true);
    seen.clear();

    for (int tick = 1; tick <= 5; ++tick)
    {
        control->timerCallback();
        seen << (control->isBlinkOn() ? "L" : "D");
    }

    // Shows that the counters were reset. Running on after tick 41 they would have given "LDDLL"
    // for ticks 42 to 46.
    EXPECT_EQ (seen, "LLDDL");
}

//==============================================================================
TEST (FootswitchDrops, ADropReportsSourceTargetAndTheModeHeldAtTheDrop)
{
    auto source = makeSwitch (plainStyle(), 0);
    auto target = makeSwitch (plainStyle(), 5);
    RecordingDragListener listener;
    // The listener sits on the target alone, which shows that the switch receiving the drop is the
    // one that reports it.
    target->setDragListener (&listener);

    for (const auto& c : modeCases)
    {
        SCOPED_TRACE (c.keys);
        EXPECT_EQ ((int) FootswitchCtrl::getDragMode (juce::ModifierKeys (c.flags)), c.mode);

        listener.drops.clear();
        // Released at the end of each round, so no case inherits the keys of the one before. The
        // drop methods get no modifiers as an argument; the mode is taken from this global state.
        HeldKeys keys (c.flags);
        const auto details = dragOf (FootswitchCtrl::dragDescription, *source);
        ASSERT_TRUE (target->isInterestedInDragSource (details));
        target->itemDragEnter (details);
        EXPECT_EQ (target->getState(), juce::Button::buttonOver);
        target->itemDragMove (details);
        EXPECT_EQ (target->getState(), juce::Button::buttonOver);
        target->itemDropped (details);

        ASSERT_EQ (listener.drops.size(), 1u);
        EXPECT_EQ (listener.drops[0].source, source.get());
        EXPECT_EQ (listener.drops[0].target, target.get());
        EXPECT_EQ (listener.drops[0].mode, c.mode);
    }

    target->itemDragExit (dragOf (FootswitchCtrl::dragDescription, *source));
    EXPECT_EQ (target->getState(), juce::Button::buttonNormal);
}

TEST (FootswitchDrops, OwnDropsAndForeignDescriptionsAreRefused)
{
    auto source = makeSwitch (plainStyle(), 0);
    auto target = makeSwitch (plainStyle(), 1);
    RecordingDragListener listener;
    source->setDragListener (&listener);
    target->setDragListener (&listener);

    EXPECT_FALSE (target->isInterestedInDragSource (dragOf ("drag_str_kw_switch", *source)));
    EXPECT_FALSE (target->isInterestedInDragSource (dragOf ("Grid Block", *source)));
    // The description is the right one here; the switch refuses because it is itself the source.
    EXPECT_FALSE (source->isInterestedInDragSource (dragOf (FootswitchCtrl::dragDescription, *source)));

    // Calls the drop directly, past the interest check above, so itemDropped() has to recognise
    // its own switch too.
    source->itemDropped (dragOf (FootswitchCtrl::dragDescription, *source));
    EXPECT_TRUE (listener.drops.empty()) << "a switch dropped on itself calls nothing";

    // A component of another kind arrives as no source; the listener decides.
    juce::Component stranger;
    target->itemDropped (dragOf (FootswitchCtrl::dragDescription, stranger));
    ASSERT_EQ (listener.drops.size(), 1u);
    EXPECT_EQ (listener.drops[0].source, nullptr);
    EXPECT_EQ (listener.drops[0].target, target.get());

    // Without a listener a drop is harmless.
    auto lonely = makeSwitch (plainStyle(), 2);
    lonely->itemDropped (dragOf (FootswitchCtrl::dragDescription, *source));
}

TEST (FootswitchDrops, WithoutAContainerOrWhileDisabledADragChangesNothing)
{
    // With distinct cursors in place, a drag that started by mistake would replace the normal
    // cursor and be noticed below.
    installDepotCursors();
    juce::Component parent;
    auto control = makeSwitch (plainStyle(), 0);
    parent.addAndMakeVisible (*control);
    HeldKeys keys (ctrl);

    control->mouseDrag (mouseEventIn (*control, juce::ModifierKeys (ctrl | juce::ModifierKeys::leftButtonModifier)));
    EXPECT_EQ (control->getShownDragMode(), 0) << "no drag-and-drop container";
    EXPECT_EQ (control->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    struct Container : public juce::Component, public juce::DragAndDropContainer
    {
    } container;
    // There is now a container above the switch, so the disabled parent is the one thing left to
    // stop the drag. Disabling a JUCE component also disables its children.
    container.addAndMakeVisible (parent);
    parent.setEnabled (false);
    control->mouseDrag (mouseEventIn (*control, juce::ModifierKeys (ctrl | juce::ModifierKeys::leftButtonModifier)));
    EXPECT_EQ (control->getShownDragMode(), 0) << "a disabled parent stops the drag";
}

TEST (FootswitchScaling, ScalingKeepsTheDesignBoundsAndScalesTheWhole)
{
    auto control = makeSwitch (plainStyle(), 0);
    control->setTopLeftPosition (200, 119);
    control->setScale (2.0, true);
    EXPECT_EQ (control->getUnscaledBounds(), juce::Rectangle<int> (200, 119, 129, 103));
    // The factor is held in the transform while the bounds keep the design values. The switch at
    // (200, 119) with 129 by 103 pixels therefore appears in its parent at (400, 238) with 258 by
    // 206.
    EXPECT_EQ (control->getTransform(), juce::AffineTransform::scale (2.0f));
}

//==============================================================================
namespace
{
/** A window holding a drag-and-drop container with two switches, used through its peer as the
    display would deliver the mouse. */
class SwitchDragWindow : public ::testing::Test
{
protected:
    struct Container : public juce::Component, public juce::DragAndDropContainer
    {
    };

    void SetUp() override
    {
        installDepotCursors();
        // A failed ASSERT in a helper returns from that helper alone, so setup has to ask for it
        // here to stop as well.
        ASSERT_FALSE (HasFatalFailure());
        container.setBounds (100, 100, 400, 200);
        left = makeSwitch (plainStyle(), 0);
        right = makeSwitch (plainStyle(), 1);
        // The left switch covers x 20 to 149 and the right one 220 to 349, with a gap between
        // them. Their centres are (84, 91) and (284, 91).
        left->setTopLeftPosition (20, 40);
        right->setTopLeftPosition (220, 40);

        for (auto* control : { left.get(), right.get() })
        {
            control->setDragListener (&listener);
            container.addAndMakeVisible (*control);
        }

        // Mouse events are delivered through the native window's peer, which exists only once the
        // container is on the desktop.
        container.addToDesktop (0);
        container.setVisible (true);
        ASSERT_NE (container.getPeer(), nullptr);
    }

    // Runs even when a test returns early from a failed assertion, so held keys do not leak into
    // the next test.
    void TearDown() override { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(); }

    // Sends one mouse event at a point in the container's coordinates. The keys come from the
    // global modifiers and any button flags there are replaced by the one asked for. Each event is
    // 30 ms later than the last, and queued messages then get 2 ms to run, so that work posted by
    // the drag can go on between events.
    void sendMouse (juce::Point<float> at, bool buttonDown)
    {
        const auto mods = juce::ModifierKeys::currentModifiers.withoutMouseButtons()
                              .withFlags (buttonDown ? juce::ModifierKeys::leftButtonModifier : 0);
        container.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                               juce::MouseInputSource::defaultPressure,
                                               juce::MouseInputSource::defaultOrientation, time += 30);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }

    juce::Point<float> centreOf (juce::Component& c) const
    {
        return container.getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
    }

    /** Presses on the left switch with the keys, moves onto the right one in steps (pressing
        the late keys half way) and lets go there. */
    void dragLeftOntoRight (int keys, int lateKeys, int& modeShownAtStart)
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys (keys);
        const auto start = centreOf (*left), end = centreOf (*right);
        sendMouse (start, true);
        // Stands for "no mode seen yet". If the drag never starts it stays -1 and fails the
        // caller's comparison.
        modeShownAtStart = -1;

        // Each step covers 200 / 12, about 16.7 pixels. The pointer leaves the left switch at step
        // 4 (x about 151) and reaches the right one at step 9 (x 234), so the late keys at step 7
        // go down in the gap, before the target is entered.
        for (int step = 1; step <= 12; ++step)
        {
            if (step == 7)
                juce::ModifierKeys::currentModifiers = juce::ModifierKeys (lateKeys);

            sendMouse (start + (end - start) * ((float) step / 12.0f), true);

            // Takes the first mode shown and ignores later ones, since the late keys may change
            // the mode during the drag. A drag begins only after some movement, so the first steps
            // can still show 0.
            if (modeShownAtStart < 0 && left->getShownDragMode() != 0)
            {
                modeShownAtStart = left->getShownDragMode();
                EXPECT_EQ (left->getMouseCursor(), depotCursor (modeShownAtStart));
            }
        }

        sendMouse (end, false);
        // Moves on without a button to y 241, below the container's height of 200, so that the
        // pointer rests on neither switch when the next drag begins.
        sendMouse (end.translated (0.0f, 150.0f), false);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();

        // The dropped picture fades out before the container takes the next drag of this switch.
        EXPECT_TRUE (pumpUntil ([this] { return ! container.isDragAndDropActive(); }));
    }

    // Members are destroyed in reverse order, so the switches are gone before the container that
    // holds them as children.
    Container container;
    std::unique_ptr<FootswitchCtrl> left, right;
    RecordingDragListener listener;
    // Event time starts from the real clock and then advances by fixed steps in sendMouse().
    juce::int64 time = juce::Time::currentTimeMillis();
};
} // namespace

TEST_F (SwitchDragWindow, ARealDragOntoAnotherSwitchReachesTheListenerWithTheModeOfItsKeys)
{
    // All modes run in the same window, so each drag also depends on the one before having ended
    // completely.
    for (const auto& c : modeCases)
    {
        SCOPED_TRACE (c.keys);
        listener.drops.clear();
        int shown = 0;
        dragLeftOntoRight (c.flags, c.flags, shown);

        EXPECT_EQ (shown, c.mode) << "the cursor at the start of the drag";
        ASSERT_EQ (listener.drops.size(), 1u);
        EXPECT_EQ (listener.drops[0].source, left.get());
        EXPECT_EQ (listener.drops[0].target, right.get());
        EXPECT_EQ (listener.drops[0].mode, c.mode) << "the mode at the drop";

        // Let go, the arrow comes back and the mode is forgotten, so the next drag with the
        // same keys shows its cursor again.
        EXPECT_EQ (left->getShownDragMode(), 0);
        EXPECT_EQ (left->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    }
}

TEST_F (SwitchDragWindow, ShiftPressedDuringASwapDragMakesTheDropACopy)
{
    int shown = 0;
    dragLeftOntoRight (0, shift, shown);

    // The mode at the start is still swap, as no key was held then. The one reported is read at
    // release, when Shift has been down since step 7.
    EXPECT_EQ (shown, 3);
    ASSERT_EQ (listener.drops.size(), 1u);
    EXPECT_EQ (listener.drops[0].mode, 2);
}

TEST_F (SwitchDragWindow, ADragThatEndsOnItselfOrOutsideDropsNothing)
{
    const auto start = centreOf (*left);
    sendMouse (start, true);

    // Six steps of 4 pixels end at y 115, still inside the left switch, which reaches down to y
    // 143.
    for (int step = 1; step <= 6; ++step)
        sendMouse (start.translated (0.0f, (float) step * 4.0f), true);

    sendMouse (start.translated (0.0f, 24.0f), false);
    EXPECT_TRUE (listener.drops.empty()) << "dropped on itself";
    // A new drag of this switch is not taken while the last one is still active, so the second
    // half must wait.
    ASSERT_TRUE (pumpUntil ([this] { return ! container.isDragAndDropActive(); }));

    sendMouse (start, true);

    // Now 20 pixels a step: the pointer is out of the switch by step 3 and ends at y 211, past the
    // container's lower edge at 200.
    for (int step = 1; step <= 6; ++step)
        sendMouse (start.translated (0.0f, (float) step * 20.0f), true);

    // Without this check the empty list below would prove nothing, as a drag that had not begun
    // would leave it empty too.
    EXPECT_TRUE (container.isDragAndDropActive()) << "the second drag started";
    sendMouse (start.translated (0.0f, 120.0f), false);
    EXPECT_TRUE (listener.drops.empty()) << "dropped beside the switches";
    EXPECT_EQ (left->getShownDragMode(), 0);
}
