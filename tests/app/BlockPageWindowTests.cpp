#include "BlockPageWindowFixture.h"

using namespace BlockPageWindowTesting;

namespace
{
constexpr int delay1 = 70, delayTime = 12;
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
        for (auto* control : editor->getPageControls())
            if (auto* knob = dynamic_cast<QELRotaryKnob*> (control); knob != nullptr && knob->isShowing())
                if (knob->getValueText().isEmpty() || knob->getValueText() != deviceText (delay1, knob->getParamId()))
                    return false;

        return true;
    }, 60)) << time->getValueText() << " / " << deviceText (delay1, delayTime);

    // Turning the time knob moves the device's delay time.
    const auto before = deviceNormalisedValue (delay1, delayTime);
    const auto textBefore = deviceText (delay1, delayTime);
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto grip = time->getPointerRect().getCentre();
    const auto pixels = before > 0.5f ? -60.0f : 60.0f;
    time->mouseDown (mouseEventAt (*time, grip, left));

    for (int step = 1; step <= 4; ++step)
        time->mouseDrag (mouseEventAt (*time, grip + juce::Point<float> (pixels * (float) step / 4.0f, 0.0f), left));

    time->mouseUp (mouseEventAt (*time, grip + juce::Point<float> (pixels, 0.0f), left));
    const auto turned = time->getNormalisedValue();
    ASSERT_GT (std::abs (turned - before), 0.05f) << "the drag turned the knob";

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
    ASSERT_TRUE (tickUntil ([this] { return isIdle() && devices->getRecords().findBlockCell (reverb1) >= 0; }, 3000));
    ASSERT_TRUE (clickBlock (reverb1));
    auto& pages = editor->getPages();

    juce::StringArray shown;
    juce::Array<int> tops;

    for (int slot = 0; slot < EffectEditorPages::numPageButtons; ++slot)
    {
        if (auto* button = pages.getPageButton (slot); button != nullptr && button->isVisible())
        {
            shown.add (button->getText());
            tops.add (button->getY());
        }
    }

    ASSERT_GE (shown.size(), 3) << shown.joinIntoString (", ");
    EXPECT_FALSE (shown.contains ("Spring")) << "the reverb the simulated KR5 holds is no spring";

    for (int i = 1; i < tops.size(); ++i)
        EXPECT_EQ (tops[i] - tops[i - 1], tops[1] - tops[0]) << shown[i] << " after " << shown[i - 1];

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
        EXPECT_EQ (WidgetTesting::countPixelsNear (image, { 0, 0, 3, image.getHeight() }, text, 60)
                       + WidgetTesting::countPixelsNear (image, { width - 3, 0, 3, image.getHeight() }, text, 60),
                   0);
    }
}
