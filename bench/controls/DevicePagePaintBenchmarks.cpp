// Painting the device-bound controls of a block editor page as the main window's timer may have
// to: a page of 30 knobs with their arcs and modifier glyphs, 8 faders and 8 meters of the
// built-in styles, drawn into one 1100 x 660 image (goal: under 16 ms a frame); and the 8 meters
// alone, which the editor repaints with every level poll (goal: under 2 ms a frame).

#include "BuiltInSkin.h"
#include "controls/Z3MeterCtrl.h"
#include "controls/Z3RotaryKnob.h"
#include "controls/Z3SliderComponent.h"

#include <benchmark/benchmark.h>

namespace
{
// Both benchmarks paint this one set of controls. The meters sit in a child component of their
// own, so they can be painted with the rest of the page or alone. The controls are owned by the
// arrays, not by the components that show them.
struct DevicePage
{
    DevicePage()
    {
        BuiltInSkin::load (skin);
        // The skin has to be loaded before this lookup, and must hold this section, because the
        // result is dereferenced at once.
        auto& section = *skin.getSection ("GenericControls");
        page.setSize (1100, 660);
        meterPage.setSize (1100, 330);

        const char* const knobStyles[] = { "knob", "knobCompact", "knobSmall", "knobMiniReadout" };

        for (int i = 0; i < 30; ++i)
        {
            Z3RotaryKnobProperties props;
            readZ3RotaryKnobProperties (&skin, SkinManager::findWidget (section, knobStyles[i % 4]), props);
            // The array takes over the released pointer and hands it back, so the knob can still
            // be set up here.
            auto* knob = knobs.add (Z3RotaryKnob::create (props, "Drive", i % 4 == 0, 4).release());
            knob->setSweepAngle (300.0f);
            // Cycling by 3 here against 4 for the styles pairs each style with each direction
            // within 12 knobs.
            knob->setArcDirection (i % 3);
            knob->setModifierAssignable (true);
            knob->setModifierActive (i % 2 == 0);
            knob->setDisplayedValue ((float) i / 29.0f, juce::String (i));
            // Ten knobs to a row by integer division: knob 27 lands in column 7 of row 2, at (644,
            // 280).
            knob->setTopLeftPosition ((i % 10) * 92, (i / 10) * 140);
            page.addAndMakeVisible (knob);
        }

        for (int i = 0; i < 8; ++i)
        {
            Z3SliderComponentProperties props;
            readZ3SliderProperties (&skin, SkinManager::findWidget (section, i % 2 == 0 ? "sliderMiniA" : "sliderMiniB"),
                                    props);
            auto* fader = faders.add (Z3SliderComponent::create (props, "Level").release());
            fader->setDisplayedValue ((float) i / 7.0f, juce::String (i));
            fader->setTopLeftPosition (920 + (i % 4) * 44, (i / 4) * 300);
            page.addAndMakeVisible (fader);
        }

        const char* const meterStyles[] = { "meterGainVert", "meterVuVert", "meterGainVertNoReadout",
                                            "meterRelVertNoReadout" };

        for (int i = 0; i < 8; ++i)
        {
            Z3MeterCtrlProperties props;
            readZ3MeterCtrlProperties (&skin, SkinManager::findWidget (section, meterStyles[i % 4]), props);
            auto* meter = meters.add (Z3MeterCtrl::create (props).release());
            meter->setRange (-60.0f, 12.0f);
            meter->setMarker (true, juce::Colour (0xffffbc00));
            meter->setMarkerPosition (0.75f);
            meter->setMeterValue (0.05f * (float) (i + 1), {});
            meter->setTopLeftPosition (i * 92, 0);
            meterPage.addAndMakeVisible (meter);
        }

        page.addAndMakeVisible (meterPage);
        meterPage.setTopLeftPosition (0, 420);
    }

    /** A new level for every meter, as a poll reply brings them. */
    void moveMeters (int frame)
    {
        // The sine keeps levels between 0.05 and 0.95, and adding the index puts neighbouring
        // meters out of step. Frame 1 gives meter 0 about 0.63, and each new frame gives a meter
        // the level its right neighbour had before.
        for (int i = 0; i < meters.size(); ++i)
            meters[i]->setMeterValue (0.5f + 0.45f * std::sin (0.3f * (float) (frame + i)), {});
    }

    // Declared first, so it is destroyed last, after the controls that were created from it.
    SkinManager skin;
    juce::Component page, meterPage;
    juce::OwnedArray<Z3RotaryKnob> knobs;
    juce::OwnedArray<Z3SliderComponent> faders;
    juce::OwnedArray<Z3MeterCtrl> meters;
};

DevicePage& devicePage()
{
    // Built on the first call, which both benchmarks make before their timed loop, so loading the
    // skin and creating controls stay out of the results.
    static DevicePage page;
    return page;
}

void paintDevicePage (benchmark::State& state)
{
    auto& device = devicePage();
    juce::Image image (juce::Image::ARGB, device.page.getWidth(), device.page.getHeight(), true);
    int frame = 0;

    for (auto _ : state)
    {
        // Setting the levels is part of the measured time, as is creating the graphics context.
        device.moveMeters (++frame);
        juce::Graphics g (image);
        // Draws the component with its children straight into the image, so no window is needed.
        device.page.paintEntireComponent (g, false);
        // Reading a pixel gives the painting a used result.
        benchmark::DoNotOptimize (image.getPixelAt (40, 60));
    }
}

void paintMeters (benchmark::State& state)
{
    auto& device = devicePage();
    juce::Image image (juce::Image::ARGB, device.meterPage.getWidth(), device.meterPage.getHeight(), true);
    int frame = 0;

    for (auto _ : state)
    {
        device.moveMeters (++frame);
        juce::Graphics g (image);
        // Painting starts at this component's own origin, so its offset within the page plays no
        // part.
        device.meterPage.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (40, 160));
    }
}
} // namespace

// Reported in milliseconds, to compare directly with the goals per frame.
BENCHMARK (paintDevicePage)->Unit (benchmark::kMillisecond);
BENCHMARK (paintMeters)->Unit (benchmark::kMillisecond);
