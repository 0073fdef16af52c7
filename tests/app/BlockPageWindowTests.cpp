/*
 * Drives the program's window against the simulated KR5 and checks that a block's pages show, and
 * can change, what the device holds. A test clicks a block, takes controls from the editor and
 * compares them with deviceText and deviceNormalisedValue, which give the simulator's side. Values
 * need ticks of the window to travel, so a comparison that depends on an answer waits in tickUntil
 * with a limit. Knobs are turned by mouse events sent straight to them. One derived fixture
 * changes the simulator's definitions in prepareDevice, for a list that has no named values.
 */
#include "BlockPageWindowFixture.h"
#include "controls/DropDownCtrl.h"
#include "controls/Z3GraphCtrl.h"
#include "controls/Z3RotaryKnob.h"
#include "support/ScriptedMenuRunner.h"
#include "widgets/QELGraphDisplay.h"

using namespace BlockPageWindowTesting;

namespace
{
// Block ids and parameter ids share these two lines: deviceText (delay1, delayTime) asks for
// parameter 12 of block 70. A parameter id means something only together with its block, which is
// why 12 can serve both the delay time and the chorus balance.
constexpr int delay1 = 70, delayTime = 12, amp1 = 58, chorus1 = 78;
constexpr int chorusType = 0, chorusMix = 10, chorusHighCut = 5, chorusBalance = 12, ampBalance = 2;

/** The number a value text starts with ("-6.00 dB" gives -6). */
float numberIn (const juce::String& text)
{
    // Reading stops at the first character outside the set, so a text that starts with a letter or
    // is empty gives 0. A unit is dropped without scaling, so the result compares with a knob's
    // range only when both use the same unit.
    return text.initialSectionContainingOnly ("-0123456789.").getFloatValue();
}

/** The value at an angle of a knob's arc, counted over the pointer's sweep in its range. */
float valueAt (const Z3RotaryKnob& knob, float angle)
{
    // Inverts the linear mapping from value to angle. With a sweep of -2 to 2 and a range of 0 to
    // 100, angle 1 gives 100 * 3 / 4 = 75. An angle outside the sweep is clamped to its nearer
    // end, and the two ends must differ because their distance is the divisor.
    const auto from = knob.getMinimumAngle(), to = knob.getMaximumAngle();
    return knob.getMinimum() + (knob.getMaximum() - knob.getMinimum()) * (juce::jlimit (from, to, angle) - from) / (to - from);
}
} // namespace

TEST_F (BlockPageWindowTest, Delay1ShowsItsFirstPageWithTheDevicesValuesAndItsTimeKnobChangesTheDevice)
{
    ASSERT_TRUE (clickBlock (delay1));

    // The first page of the Delay, its tab selected, the time among its knobs.
    ASSERT_NE (editor->getPages().getPageButton (0), nullptr);
    EXPECT_TRUE (editor->getPages().getPageButton (0)->isVisible());
    EXPECT_EQ (editor->getPages().getPageButton (0)->getText(), "Delay");
    ASSERT_NE (editor->getPages().getCurrentPage(), nullptr);
    EXPECT_EQ (editor->getPages().getCurrentPage()->name, "Delay");

    auto* time = knobOf (delayTime);
    ASSERT_NE (time, nullptr) << "the page has a knob on the delay time";
    EXPECT_TRUE (time->getParamName().startsWith ("Time")) << time->getParamName(); // "Time L" when the device holds the Dual type
    EXPECT_TRUE (time->isShowing());

    // Every knob of the page shows what the simulated KR5 holds.
    ASSERT_TRUE (tickUntil ([&]
    {
        // An empty readout counts as not yet answered, so two empty texts don't pass as equal.
        // Controls that aren't showing are skipped.
        for (auto* control : editor->getPageControls())
            if (auto* knob = dynamic_cast<QELRotaryKnob*> (control); knob != nullptr && knob->isShowing())
                if (knob->getValueText().isEmpty() || knob->getValueText() != deviceText (delay1, knob->getParamId()))
                    return false;

        return true;
    }, 60)) << time->getValueText() << " / " << deviceText (delay1, delayTime);

    // Turning the time knob moves the device's delay time.
    const auto before = deviceNormalisedValue (delay1, delayTime);
    // The text is taken before the drag, as the later check needs it to tell that the device's own
    // wording changed along with the number.
    const auto textBefore = deviceText (delay1, delayTime);
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto grip = time->getPointerRect().getCentre();
    // Drags left from the upper half of the range and right from the lower half, so the nearer end
    // doesn't stop the knob early: a start of 0.8 gives -60 pixels, a start of 0.2 gives 60.
    const auto pixels = before > 0.5f ? -60.0f : 60.0f;
    time->mouseDown (mouseEventAt (*time, grip, left));

    // The four drags lie 15, 30, 45 and 60 pixels from the grip, each measured from where the
    // mouse went down and not from the step before. The release repeats the last position and adds
    // no movement.
    for (int step = 1; step <= 4; ++step)
        time->mouseDrag (mouseEventAt (*time, grip + juce::Point<float> (pixels * (float) step / 4.0f, 0.0f), left));

    time->mouseUp (mouseEventAt (*time, grip + juce::Point<float> (pixels, 0.0f), left));
    const auto turned = time->getNormalisedValue();
    ASSERT_GT (std::abs (turned - before), 0.05f) << "the drag turned the knob";

    // The normalised value is waited for first; only then is the device's text the one that
    // belongs to the new position, and the readout can be held against it.
    ASSERT_TRUE (tickUntil ([&] { return std::abs (deviceNormalisedValue (delay1, delayTime) - turned) < 1.0e-5f; }))
        << deviceNormalisedValue (delay1, delayTime) << " / " << turned;
    EXPECT_NE (deviceText (delay1, delayTime), textBefore);
    EXPECT_TRUE (tickUntil ([&] { return time->getValueText() == deviceText (delay1, delayTime); }, 30))
        << time->getValueText() << " / " << deviceText (delay1, delayTime);
}

TEST_F (BlockPageWindowTest, APageLeftOutByItsConditionLeavesNoGapBetweenThePageButtons)
{
    constexpr int reverb1 = 66;
    ASSERT_TRUE (device->frontPanelChangePreset (1)); // Drive, Amp 1, Cab, Reverb 1
    // The preset change has to reach the window before the block can be clicked: the records must
    // list Reverb 1 and the window must be idle. A click made sooner would meet the previous
    // preset.
    ASSERT_TRUE (tickUntil ([this] { return isIdle() && devices->getRecords().findBlockCell (reverb1) >= 0; }, 3000));
    ASSERT_TRUE (clickBlock (reverb1));
    auto& pages = editor->getPages();

    juce::StringArray shown;
    juce::Array<int> tops;

    for (int slot = 0; slot < EffectEditorPages::numPageButtons; ++slot)
    {
        // Collects names and top edges in slot order, so entry i of both arrays belongs to the
        // same button. A slot without a button, or with a hidden one, adds nothing.
        if (auto* button = pages.getPageButton (slot); button != nullptr && button->isVisible())
        {
            shown.add (button->getText());
            tops.add (button->getY());
        }
    }

    // Three buttons are the least that give two distances to compare; with two, the loop below
    // would only hold the first distance against itself.
    ASSERT_GE (shown.size(), 3) << shown.joinIntoString (", ");
    EXPECT_FALSE (shown.contains ("Spring")) << "the reverb the simulated KR5 holds is no spring";

    for (int i = 1; i < tops.size(); ++i)
        EXPECT_EQ (tops[i] - tops[i - 1], tops[1] - tops[0]) << shown[i] << " after " << shown[i - 1];

    // Equal distances alone would also hold if the whole column had moved down, so the first
    // visible button must stand where slot 0 does.
    EXPECT_EQ (tops[0], pages.getPageButton (0)->getY());

    // The longest name stays inside its button's field: no text beside it.
    for (int slot = 0; slot < EffectEditorPages::numPageButtons; ++slot)
    {
        auto* button = pages.getPageButton (slot);

        if (button == nullptr || button->getText() != "Predelay & Ducking")
            continue;

        const auto image = button->createComponentSnapshot (button->getLocalBounds(), false);
        const auto text = button->findColour (juce::Label::textColourId);
        const auto width = image.getWidth();
        // Looks at the three pixel columns along each side edge; in an image 100 wide these are
        // columns 0 to 2 and 97 to 99. A pixel near the text colour there means that the name runs
        // up to the edge.
        EXPECT_EQ (WidgetTesting::countPixelsNear (image, { 0, 0, 3, image.getHeight() }, text, 60)
                       + WidgetTesting::countPixelsNear (image, { width - 3, 0, 3, image.getHeight() }, text, 60),
                   0);
    }
}

TEST_F (BlockPageWindowTest, TheChorusDelayAndAmpPagesOfferTheDevicesValuesWithTheirUnitsWhereTheKnobsPoint)
{
    ScriptedMenuRunner menus;

    for (const auto block : { chorus1, delay1, amp1 })
    {
        ASSERT_TRUE (clickBlock (block)) << block;

        // Every drop-down names the device's values and opens on them when clicked.
        int dropDowns = 0;

        for (auto* control : editor->getPageControls())
        {
            auto* dropDown = dynamic_cast<Z3DropDownCtrl*> (control);

            if (dropDown == nullptr || ! dropDown->isShowing())
                continue;

            ++dropDowns;
            const auto where = juce::String (block) + "/" + juce::String (dropDown->getParamId()) + " " + dropDown->getParamName();
            EXPECT_GT (dropDown->getItemCount(), 1) << where;
            EXPECT_FALSE (dropDown->isShowingNoValues()) << where;
            // The page can be showing before the device has answered for the current value, so the
            // label gets some ticks to fill.
            EXPECT_TRUE (tickUntil ([&] { return dropDown->getValueLabel()->getText().isNotEmpty(); }, 60)) << where;

            // One menu runner counts over all three blocks, so a click is judged by the count
            // taken just before it and not by a fixed number.
            const auto opened = menus.calls();
            pressOn (*dropDown->getValueLabel());
            EXPECT_TRUE (tickUntil ([&] { return menus.calls() == opened + 1; }, 30)) << where << " opens";

            // The expectation above doesn't end the test when it fails. Without this condition the
            // size of an earlier drop-down's menu, or of none, would be compared.
            if (menus.calls() > opened)
            {
                EXPECT_EQ ((int) menus.lastMenu().size(), dropDown->getItemCount()) << where;
            }
        }

        EXPECT_GT (dropDowns, 0) << block;

        // Every knob's readout shows the device's text, with its units, and the pointer and the
        // arc's end stand where that value lies in the knob's range.
        int knobs = 0;

        for (auto* control : editor->getPageControls())
        {
            auto* knob = dynamic_cast<Z3RotaryKnob*> (control);

            if (knob == nullptr || ! knob->isShowing())
                continue;

            ++knobs;
            const auto where = juce::String (block) + "/" + juce::String (knob->getParamId()) + " " + knob->getParamName();
            const auto text = deviceText (block, knob->getParamId());
            EXPECT_TRUE (tickUntil ([&] { return knob->getValueText() == text; }, 60))
                << where << ": " << knob->getValueText() << " / " << text;
            // The string is a set of characters, not a list of units: one of them anywhere in the
            // text is enough, and a bare number such as "12.5" fails.
            EXPECT_TRUE (text.containsAnyOf ("%HzBdBmsctstdeg")) << where << ": " << text;

            if (knob->getMaximum() > knob->getMinimum())
            {
                // One percent of the range leaves room for the rounding in the displayed text: a
                // knob from 0 to 500 may differ by 5. A knob whose range is empty has no position
                // to compare and is passed over.
                const auto tolerance = (knob->getMaximum() - knob->getMinimum()) * 0.01f;
                EXPECT_NEAR (valueAt (*knob, knob->getAngle()), numberIn (text), tolerance) << where << ": " << text;
                EXPECT_NEAR (valueAt (*knob, knob->getArcEnd()), numberIn (text), tolerance) << where << ": " << text;
            }
        }

        EXPECT_GT (knobs, 2) << block;
    }

    // What a new Chorus and Amp start with: the high cut open, the balances centred, without an arc.
    ASSERT_TRUE (clickBlock (chorus1));
    auto* highCut = dynamic_cast<Z3RotaryKnob*> (knobOf (chorusHighCut));
    auto* balance = dynamic_cast<Z3RotaryKnob*> (knobOf (chorusBalance));
    ASSERT_NE (highCut, nullptr);
    ASSERT_NE (balance, nullptr);
    // Waiting for the unit makes sure that the number read below comes from a filled readout;
    // numberIn would turn an empty one into 0.
    EXPECT_TRUE (tickUntil ([&] { return highCut->getValueText().endsWith (" Hz"); }, 60)) << highCut->getValueText();
    EXPECT_FLOAT_EQ (highCut->getNormalisedValue(), 1.0f);
    EXPECT_EQ (numberIn (highCut->getValueText()), highCut->getMaximum());
    EXPECT_EQ (balance->getValueText(), "0.00 %");
    EXPECT_NEAR (balance->getAngle(), 0.0f, 1.0e-4f) << "twelve o'clock";
    // The arc is drawn from its origin to its end, so when both are at the same angle it has no
    // length.
    EXPECT_NEAR (balance->getArcOrigin(), balance->getArcEnd(), 1.0e-4f) << "no arc at the centre";

    ASSERT_TRUE (clickBlock (amp1));
    auto* ampBalanceKnob = dynamic_cast<Z3RotaryKnob*> (knobOf (ampBalance));
    ASSERT_NE (ampBalanceKnob, nullptr);
    EXPECT_TRUE (tickUntil ([&] { return ampBalanceKnob->getValueText() == "0.00 %"; }, 60)) << ampBalanceKnob->getValueText();
    EXPECT_NEAR (ampBalanceKnob->getArcOrigin(), ampBalanceKnob->getArcEnd(), 1.0e-4f) << "no arc at 0 %";
}

/** The block pages of a simulated KR5 whose firmware names no values for the Chorus type. */
struct UnnamedChorusTypeWindowTest : public BlockPageWindowTest
{
    bool startsWithPreparedDefinitions() const override { return false; }

    void prepareDevice() override
    {
        // Replaces the definition of parameter 0 of block 78 with an empty one, which leaves the
        // drop-down without value names. The other parameters keep their definitions.
        device->changeParameters ([] (SimulatedParameters& p) { p.replaceDefinition (chorus1, chorusType, {}); });
    }
};

TEST_F (UnnamedChorusTypeWindowTest, ADropDownTheDeviceNamesNoValuesForShowsADashLooksDisabledAndSaysWhy)
{
    ASSERT_TRUE (clickBlock (chorus1));

    auto* type = controlOf<Z3DropDownCtrl> (chorusType);
    ASSERT_NE (type, nullptr);
    EXPECT_EQ (type->getItemCount(), 0);
    EXPECT_TRUE (type->isShowingNoValues());
    EXPECT_EQ (type->getValueLabel()->getText(), "-");
    EXPECT_TRUE (type->getValueLabel()->getTooltip().contains ("not named the values")) << type->getValueLabel()->getTooltip();

    ScriptedMenuRunner menus;
    pressOn (*type->getValueLabel());
    // The condition is never true, so this runs to its limit of five ticks and gives a menu the
    // time to open. Checking right after the press could miss one that opens late.
    tickUntil ([] { return false; }, 5);
    EXPECT_EQ (menus.calls(), 0) << "nothing opens";
}

TEST_F (BlockPageWindowTest, AReadoutTheDeviceSendsNoTextForShowsTheValueWhereItsKnobPoints)
{
    ASSERT_TRUE (clickBlock (chorus1));
    auto* mix = dynamic_cast<Z3RotaryKnob*> (knobOf (chorusMix));
    ASSERT_NE (mix, nullptr);
    // The device's own text must have arrived once before it is taken away, so that the readout
    // has to move on from a value it was already showing.
    ASSERT_TRUE (tickUntil ([&] { return mix->getValueText().endsWith (" %"); }, 60)) << mix->getValueText();

    // From now on the device answers for the mix with no text at all.
    device->changeParameters ([] (SimulatedParameters& p) { p.setDisplayText (chorus1, chorusMix, {}); });

    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto grip = mix->getPointerRect().getCentre();
    mix->mouseDown (mouseEventAt (*mix, grip, left));
    mix->mouseDrag (mouseEventAt (*mix, grip + juce::Point<float> (40.0f, 0.0f), left));
    mix->mouseUp (mouseEventAt (*mix, grip + juce::Point<float> (40.0f, 0.0f), left));
    const auto turned = mix->getNormalisedValue();

    ASSERT_TRUE (tickUntil ([&] { return std::abs (deviceNormalisedValue (chorus1, chorusMix) - turned) < 1.0e-5f; }));
    // With the device's text still empty after the turn, the wording on the readout can only have
    // been made on the window's side.
    ASSERT_TRUE (deviceText (chorus1, chorusMix).isEmpty());

    // The expected text maps the normalised value linearly onto the knob's range with two
    // decimals: in a range of 0 to 100, 0.625 becomes "62.50 %".
    const auto expected = juce::String (mix->getMinimum() + (mix->getMaximum() - mix->getMinimum()) * turned, 2) + " %";
    EXPECT_TRUE (tickUntil ([&] { return mix->getValueText() == expected; }, 60)) << mix->getValueText() << " / " << expected;
    EXPECT_EQ (mix->getReadout()->getValueText(), expected);
}

TEST_F (BlockPageWindowTest, TheAmpsEqGraphIsAFlatLineAtZeroWhileEveryBandIsAtZero)
{
    ASSERT_TRUE (clickBlock (amp1));
    ASSERT_TRUE (clickPage ("EQ"));

    Z3GraphCtrl* graph = nullptr;

    for (auto* control : editor->getPageControls())
        if (auto* found = dynamic_cast<Z3GraphCtrl*> (control))
            graph = found;

    ASSERT_NE (graph, nullptr);
    auto* display = graph->getDisplay();
    ASSERT_NE (display, nullptr);

    // Gives the first curve that has samples, or null. It searches again on each call, so the wait
    // below sees the curve once it is filled and no pointer is kept across ticks.
    const auto curve = [&]() -> const QELGraphDisplay::Curve*
    {
        for (int i = 0; i < display->getNumCurves(); ++i)
            if (auto* c = display->getCurve (i); c != nullptr && c->sampleCount > 0)
                return c;

        return nullptr;
    };

    ASSERT_TRUE (tickUntil ([&] { return curve() != nullptr; }, 120));

    for (int i = 0; i < curve()->sampleCount; ++i)
        EXPECT_EQ (curve()->samples[i], 0.0f) << "point " << i;

    // Drawn, the line runs along the middle of the graph and nowhere else.
    const auto image = display->createComponentSnapshot (display->getLocalBounds());
    // The snapshot is taken at its default scale of 1, so image rows equal the display's
    // coordinates and half its height is the row of the zero line.
    const auto middle = display->getHeight() / 2;
    int lit = 0, litAway = 0;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // The trace's blue, not the grey of the frequency cursor.
            if (const auto pixel = image.getPixelAt (x, y); pixel.getAlpha() > 128 && pixel.getBlue() > pixel.getRed() + 60)
            {
                ++lit;
                // Two rows either side of the middle are allowed for the line's thickness: with a
                // middle of 50, rows 48 to 52 pass and row 53 counts as away.
                litAway += std::abs (y - middle) > 2 ? 1 : 0;
            }
        }
    }

    // More lit pixels than columns are asked for, so in an image 200 wide a line one pixel thick,
    // with 200 of them, would not be enough.
    EXPECT_GT (lit, image.getWidth()) << "a line across the width";
    EXPECT_EQ (litAway, 0);
}
