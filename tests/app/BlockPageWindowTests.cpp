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
