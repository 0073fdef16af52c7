/*
 * Tests a small pop-up that shows a parameter's name and value: reading its style, showing and
 * hiding it with or without delay, fading and painting. Attribute strings become a skin element,
 * the element a style record, and the record a bubble. Delays run on a manual clock that replaces
 * the program's clock, so a test moves time on and calls the timer callback itself instead of
 * waiting. The fade is the exception: it belongs to JUCE's animator and needs the message loop to
 * run. A delayed request stays pending until it falls due, is replaced by a newer one, or is
 * dropped by an immediate show or a click.
 */
#include "controls/ParamValueBubble.h"
#include "platform/MillisecondClock.h"
#include "RepaintProbe.h"
#include "skin/SkinValues.h"
#include "support/WidgetTesting.h"

#include <gtest/gtest.h>

using namespace WidgetTesting;

namespace
{
constexpr auto bubbleDrawable = "svg/knob/knob_body.svg";

/** Counts the times a component was shown or hidden. */
struct VisibilityCounter : public juce::ComponentListener
{
    // Registers itself with the component and signs off in the destructor, so the component must
    // outlive the counter. The tests declare the bubble first, which makes it the last to be
    // destroyed.
    explicit VisibilityCounter (juce::Component& c) : component (c) { component.addComponentListener (this); }
    ~VisibilityCounter() override { component.removeComponentListener (this); }

    void componentVisibilityChanged (juce::Component& c) override
    {
        ++changes;
        shownAt.push_back (c.isVisible());
    }

    juce::Component& component;
    int changes = 0;
    std::vector<bool> shownAt;
};

class ParamValueBubbleTest : public BuiltInSkinTest
{
protected:
    ParamValueBubbleStyle read (const juce::String& attributes)
    {
        ParamValueBubbleStyle style;
        // The element is a temporary that is gone after this statement, so the style must not keep
        // pointers into it.
        readParamValueBubbleProperties (&skin(), widgetElement (attributes).get(), style);
        return style;
    }

    std::unique_ptr<ParamValueBubble> bubbleOf (const juce::String& attributes)
    {
        return ParamValueBubble::create (read (attributes));
    }

    /** Moves the program's clock on and lets the bubble's timer look at it. */
    void step (ParamValueBubble& bubble, juce::uint32 milliseconds)
    {
        // The clock moves first, because the callback compares the current time with the time of
        // the request. The callback is called directly, even if the timer has stopped, so it must
        // also cope with nothing being pending.
        clock.advance (milliseconds);
        bubble.timerCallback();
    }

    // Must be declared before the override that is built from it. Members are destroyed in reverse
    // order, so the override ends while this clock still exists.
    ManualClock clock;
    MillisecondClock::ScopedOverride useClock { clock };
};

TEST_F (ParamValueBubbleTest, ReadsEveryAttributeOfTheSection)
{
    const auto style = read ("bounds=\"0,0,120,44\" paramFontColor=\"FF112233\" paramJustify=\"centred\""
                             " paramFontSize=\"11\" paramFont=\"Fonts/DejaVuSans-Bold.ttf\" paramBounds=\"4,2,112,16\""
                             " valueFontColor=\"qelAqua\" valueJustify=\"centredRight\" valueFontSize=\"15\""
                             " valueFont=\"Fonts/DejaVuSans.ttf\" valueBounds=\"4,20,112,20\""
                             " fade=\"true\" fadeInTime=\"120\" alwaysOnTop=\"0\" background=\""
                             + juce::String (bubbleDrawable) + "\"");

    EXPECT_EQ (style.bounds, juce::Rectangle<int> (0, 0, 120, 44));
    EXPECT_EQ (style.paramFontColor, juce::Colour (0xff112233));
    EXPECT_EQ (style.paramJustify, juce::Justification::centred);
    EXPECT_EQ (style.paramFontSize, 11.0f);
    // Compares typeface pointers, so the style has to use the very typeface the skin hands out and
    // not an equal one loaded again.
    EXPECT_EQ (style.paramFont.getTypefacePtr(), skin().getTypeface (boldFont));
    EXPECT_EQ (style.paramBounds, juce::Rectangle<int> (4, 2, 112, 16));
    EXPECT_EQ (style.valueFontColor, parseSkinColour ("qelAqua"));
    EXPECT_EQ (style.valueJustify, juce::Justification::centredRight);
    EXPECT_EQ (style.valueFontSize, 15.0f);
    EXPECT_EQ (style.valueBounds, juce::Rectangle<int> (4, 20, 112, 20));
    EXPECT_TRUE (style.fade);
    EXPECT_EQ (style.fadeInTime, 120);
    EXPECT_FALSE (style.alwaysOnTop);
    // The same holds for the background: the style refers to the skin's own drawable.
    EXPECT_EQ (style.background, skin().getDrawable (bubbleDrawable, false));
}

TEST_F (ParamValueBubbleTest, MissingAndUnknownAttributesGiveTheDefaults)
{
    struct Case { const char* attributes; bool fade; int fadeInTime; bool onTop; };

    // Only the exact text "true" turns the fade on; "True" and "1" do not. The fade time is read
    // separately, so 80 is kept even with the fade off. On top is the default, and a drawable that
    // cannot be found gives a null background.
    for (auto c : { Case { "", false, 0, true }, Case { "fade=\"True\"", false, 0, true },
                    Case { "fade=\"1\" fadeInTime=\"80\"", false, 80, true }, Case { "fade=\"true\"", true, 0, true },
                    Case { "alwaysOnTop=\"1\" background=\"svg/none.svg\"", false, 0, true } })
    {
        const auto style = read (c.attributes);
        EXPECT_EQ (style.fade, c.fade) << c.attributes;
        EXPECT_EQ (style.fadeInTime, c.fadeInTime) << c.attributes;
        EXPECT_EQ (style.alwaysOnTop, c.onTop) << c.attributes;
        EXPECT_EQ (style.background, nullptr) << c.attributes;
        EXPECT_TRUE (style.bounds.isEmpty()) << c.attributes;
    }

    // Without a skin or an element the record is only reset.
    auto style = read ("fade=\"true\"");
    // The style starts with both flags set, so the checks prove that old values are cleared. A
    // bare reset leaves alwaysOnTop false, unlike reading an element that lacks the attribute,
    // which gives true.
    readParamValueBubbleProperties (nullptr, widgetElement ("fade=\"true\"").get(), style);
    EXPECT_FALSE (style.fade);
    EXPECT_FALSE (style.alwaysOnTop);
}

TEST_F (ParamValueBubbleTest, IsCreatedHiddenWithoutAParameterAndOnTopUnlessTheSkinSaysOtherwise)
{
    // Being created with an area does not show the bubble; it stays hidden until asked for.
    auto bubble = bubbleOf ("bounds=\"10,20,120,44\" fade=\"true\"");
    EXPECT_FALSE (bubble->isVisible());
    EXPECT_EQ (bubble->getBounds(), juce::Rectangle<int> (10, 20, 120, 44));
    EXPECT_TRUE (bubble->isAlwaysOnTop());
    EXPECT_TRUE (bubble->fadesIn());
    EXPECT_EQ (bubble->getFadeInTime(), 0) << "\"true\" without \"fadeInTime\": a fade of no length";
    EXPECT_EQ (bubble->paramId, 0xFFFF);
    EXPECT_EQ (bubble->effectId, 0);

    EXPECT_FALSE (bubbleOf ("alwaysOnTop=\"0\"")->isAlwaysOnTop());
}

TEST_F (ParamValueBubbleTest, OnlyTheLastRequestWithinTheDelayIsCarriedOutAfterIt)
{
    auto bubble = bubbleOf ("bounds=\"0,0,120,44\"");
    VisibilityCounter visibility (*bubble);

    // Each request replaces the one before and starts the delay again. The requests come at 0, 40
    // and 80 ms, so the last falls due at 80 + 250 = 330 ms, although the first alone would have
    // been due at 250.
    bubble->showDelayed (true);
    step (*bubble, 40);
    bubble->showDelayed (false);
    step (*bubble, 40);
    bubble->showDelayed (true);
    EXPECT_TRUE (bubble->isShowPending());

    // Now at 329 ms, one short. A callback that comes too early must leave both the request and
    // the timer alone, or the bubble would never appear.
    step (*bubble, ParamValueBubble::showDelayMs - 1);
    EXPECT_FALSE (bubble->isVisible()) << "not yet 250 ms after the last request";
    EXPECT_TRUE (bubble->isTimerRunning()) << "the timer waits on for the program's clock";

    // At 330 ms the request is carried out, and the timer stops because nothing is left to wait
    // for.
    step (*bubble, 1);
    EXPECT_TRUE (bubble->isVisible());
    EXPECT_FALSE (bubble->isChangePending());
    EXPECT_FALSE (bubble->isTimerRunning());
    EXPECT_EQ (visibility.changes, 1) << "shown once";
}

TEST_F (ParamValueBubbleTest, ARequestForTheStateAlreadyShownChangesNothing)
{
    auto bubble = bubbleOf ("bounds=\"0,0,120,44\"");
    VisibilityCounter visibility (*bubble);

    // The bubble is hidden from the start, so this hide request runs its full delay and then has
    // nothing to change.
    bubble->showDelayed (false);
    step (*bubble, ParamValueBubble::showDelayMs);
    EXPECT_FALSE (bubble->isVisible());
    EXPECT_EQ (visibility.changes, 0);

    bubble->showNow (true);
    // showNow has just made the bubble visible, which counted as a change. Without this reset the
    // check below would include it.
    visibility.changes = 0;
    bubble->showDelayed (true);
    step (*bubble, ParamValueBubble::showDelayMs);
    EXPECT_TRUE (bubble->isVisible());
    EXPECT_EQ (visibility.changes, 0);
    EXPECT_FALSE (bubble->isChangePending());
}

TEST_F (ParamValueBubbleTest, ShowingAtOnceCancelsAWaitingRequest)
{
    auto bubble = bubbleOf ("bounds=\"0,0,120,44\"");
    // Leaves a hide request waiting that would fall due in the step below. If showNow did not drop
    // it, the bubble would vanish again after 250 ms.
    bubble->showDelayed (false);
    bubble->showNow (true);
    EXPECT_FALSE (bubble->isChangePending());

    step (*bubble, ParamValueBubble::showDelayMs);
    EXPECT_TRUE (bubble->isVisible()) << "the cancelled hide must not fire";
}

TEST_F (ParamValueBubbleTest, FadesInOnlyWhenTheSkinSaysExactlyTrue)
{
    // The desktop's animator is shared by all components, so the checks ask about one particular
    // bubble.
    auto& animator = juce::Desktop::getInstance().getAnimator();

    // A fade time alone must not start a fade: "True" is not "true", so the bubble is opaque at
    // once in spite of the 200 ms.
    auto plain = bubbleOf ("bounds=\"0,0,120,44\" fade=\"True\" fadeInTime=\"200\"");
    plain->showNow (true);
    EXPECT_TRUE (plain->isVisible());
    EXPECT_EQ (plain->getAlpha(), 1.0f);
    EXPECT_FALSE (animator.isAnimating (plain.get()));

    auto fading = bubbleOf ("bounds=\"0,0,120,44\" fade=\"true\"");
    fading->showNow (true);
    EXPECT_TRUE (fading->isVisible());
    EXPECT_EQ (fading->getAlpha(), 0.0f) << "a fade starts from transparent";
    EXPECT_TRUE (animator.isAnimating (fading.get()));
    // The animator follows its own timer and not the test's manual clock, so step() would not help
    // here. Even a fade of no length needs the message loop to run before the alpha goes from 0 to
    // 1.
    EXPECT_TRUE (pumpUntil ([&] { return fading->getAlpha() == 1.0f; })) << "a fade of no length ends at once";
    EXPECT_EQ (fading->getBounds(), juce::Rectangle<int> (0, 0, 120, 44)) << "the fade does not move the bubble";
}

TEST_F (ParamValueBubbleTest, TheSameTextRepaintsNothing)
{
    auto bubble = bubbleOf ("bounds=\"0,0,120,44\"");
    bubble->showNow (true);
    bubble->setValueText ("2.50");
    bubble->setParamText ("Drive");

    // Both texts are set before the probe is attached, so their first repaints are not counted.
    // Repeating them must give none, and one new text exactly one.
    RepaintProbe probe (*bubble);
    bubble->setValueText ("2.50");
    bubble->setParamText ("Drive");
    EXPECT_EQ (probe.getCount(), 0);

    bubble->setValueText ("2.60");
    EXPECT_EQ (probe.getCount(), 1);
    EXPECT_EQ (bubble->getValueText(), "2.60");
}

TEST_F (ParamValueBubbleTest, AClickHidesItAndDropsAWaitingRequest)
{
    auto bubble = bubbleOf ("bounds=\"0,0,120,44\"");
    bubble->showNow (true);
    // Asks for the state already shown, to leave a request pending. If the click only hid the
    // bubble, this request would bring it back after the delay.
    bubble->showDelayed (true);

    bubble->mouseDown (mouseEventIn (*bubble));
    EXPECT_FALSE (bubble->isVisible());
    EXPECT_FALSE (bubble->isChangePending());

    step (*bubble, ParamValueBubble::showDelayMs);
    EXPECT_FALSE (bubble->isVisible());
}

TEST_F (ParamValueBubbleTest, PaintsTheBackgroundAndBothTextsInTheirAreas)
{
    auto bubble = bubbleOf ("bounds=\"0,0,120,44\" background=\"" + juce::String (bubbleDrawable) + "\""
                            " paramFontColor=\"FFFF0000\" paramFontSize=\"12\" paramFont=\"Fonts/DejaVuSans.ttf\""
                            " paramBounds=\"0,0,120,20\" paramJustify=\"centred\""
                            " valueFontColor=\"FF00FF00\" valueFontSize=\"14\" valueFont=\"Fonts/DejaVuSans.ttf\""
                            " valueBounds=\"0,22,120,20\" valueJustify=\"centred\"");
    bubble->setParamText ("Drive");
    bubble->setValueText ("7.25");
    // Shown directly, without a delay or a fade, so that the bubble is painted at full opacity.
    bubble->setVisible (true);

    // A reference picture of the background alone, stretched to the same 120 x 44. Comparing with
    // it avoids fixing the drawable's own colours in the test.
    juce::Image plain (juce::Image::ARGB, 120, 44, true);
    {
        juce::Graphics g (plain);
        skin().getDrawable (bubbleDrawable, false)->drawWithin (g, { 0.0f, 0.0f, 120.0f, 44.0f },
                                                                 juce::RectanglePlacement::stretchToFit, 1.0f);
    }

    const auto image = paintToImage (*bubble);
    // The tolerance of 40 lets in slightly blended pixels at the edges of the letters. The two
    // areas are two rows apart, so red in the lower one would mean that the name is painted
    // outside its place.
    EXPECT_GT (countPixelsNear (image, { 0, 0, 120, 20 }, juce::Colour (0xffff0000), 40), 10) << "the name in red";
    EXPECT_EQ (countPixelsNear (image, { 0, 22, 120, 20 }, juce::Colour (0xffff0000), 40), 0);
    EXPECT_GT (countPixelsNear (image, { 0, 22, 120, 20 }, juce::Colour (0xff00ff00), 40), 10) << "the value in green";
    // Column 2 lies far to the left of the short centred value, so only the background shows there
    // even though the point is inside the value's area.
    EXPECT_EQ (image.getPixelAt (2, 40), plain.getPixelAt (2, 40)) << "the background stretched over the bubble";
    EXPECT_GT (image.getPixelAt (60, 22).getAlpha(), 0);
}
} // namespace

namespace
{
TEST_F (ParamValueBubbleTest, TheBuiltInSkinGivesAFadingBubbleWithItsOwnBackground)
{
    ParamValueBubbleStyle style;
    // Reads the skin's real section instead of a string written for the test. Areas and fade time
    // are checked only as conditions, so they can be adjusted in the skin freely; the regular
    // typeface and the value's font size of 13 are fixed, and changing them means changing this
    // test.
    readParamValueBubbleProperties (&skin(), skin().getSection ("ParamValueBubble"), style);

    EXPECT_FALSE (style.bounds.isEmpty());
    EXPECT_NE (style.background, nullptr);
    EXPECT_TRUE (style.fade);
    EXPECT_GT (style.fadeInTime, 0);
    EXPECT_TRUE (style.alwaysOnTop);
    EXPECT_TRUE (style.bounds.contains (style.paramBounds));
    EXPECT_TRUE (style.bounds.contains (style.valueBounds));
    EXPECT_EQ (style.paramFont.getTypefacePtr(), skin().getTypeface (regularFont));
    EXPECT_EQ (style.valueFontSize, 13.0f);
}
} // namespace
