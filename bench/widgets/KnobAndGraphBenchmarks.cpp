// The knobs and graphs of an editor page: turning a knob through 1000 drag events, with a listener
// as the owning panel would have; painting 30 knobs (drawings, readout, caption, Global Mix toggle)
// into one image; and painting a graph display of four 512-sample traces in each of its modes, as
// a graph repaints for every curve the device sends.

#include "widgets/QELGraphDisplay.h"
#include "widgets/QELRotaryKnob.h"

#include "BuiltInSkin.h"
#include <benchmark/benchmark.h>

namespace
{
constexpr int knobCount = 30, dragEvents = 1000, traceCount = 4, traceSamples = 512;

/** The editor pages' large knob, 83 x 136, from the built-in knob drawings, turning over 300 degrees. */
std::unique_ptr<QELRotaryKnob> makeKnob (const SkinManager& skin)
{
    auto knob = std::make_unique<QELRotaryKnob>();
    knob->setBounds (0, 0, 83, 136);
    knob->setKnobDrawables (skin.getDrawable ("svg/knob/knob_body.svg", false), { 12.075f, 30.575f, 58.85f, 58.85f },
                            skin.getDrawable ("svg/knob/knob_pointer.svg", false), { 18.4f, 36.9f, 46.2f, 46.2f });
    knob->setReadout ({ 2, 6, 79, 18 }, {}, skin.getFont ("Fonts/DejaVuSans.ttf"), 13.0f, juce::Colour (0xffe0e3e6),
                      juce::Justification::centred, {}, 0.8f);
    knob->createNameLabel ({ 0, 100, 83, 36 }, juce::Colour (0xffb8bdc2), skin.getFont ("Fonts/DejaVuSans.ttf"),
                           juce::Justification::centredTop, 11.0f);
    knob->createGlobalMixButton (skin.getDrawable ("svg/knob/globalmix_up.svg", false),
                                 skin.getDrawable ("svg/knob/globalmix_up.svg", false),
                                 skin.getDrawable ("svg/knob/globalmix_down.svg", false), { 0, 96, 20, 20 });
    knob->setSweepAngle (300.0f);
    return knob;
}

struct NullListener : public juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}
};

juce::MouseEvent eventAt (QELRotaryKnob& knob, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &knob, &knob,
                             now, position, now, 1, true);
}

void dragKnob (benchmark::State& state)
{
    SkinManager skin;
    BuiltInSkin::load (skin);
    auto knob = makeKnob (skin);
    NullListener panel;
    knob->addChangeListener (&panel);
    const juce::Point<float> grab (41.0f, 60.0f);

    for (auto _ : state)
    {
        knob->mouseDown (eventAt (*knob, grab));

        // Back and forth over the whole sweep, a pixel or two per event, as a quick drag moves.
        for (int i = 0; i < dragEvents; ++i)
            knob->mouseDrag (eventAt (*knob, grab + juce::Point<float> ((float) ((i * 2) % 640) - 320.0f, 0.0f)));

        knob->mouseUp (eventAt (*knob, grab));
        benchmark::DoNotOptimize (knob->getValue());
    }

    knob->removeChangeListener (&panel);
    state.counters["events"] = dragEvents;
}

void paintKnobs (benchmark::State& state)
{
    SkinManager skin;
    BuiltInSkin::load (skin);
    juce::Component page;
    page.setSize (1280, 420);
    std::vector<std::unique_ptr<QELRotaryKnob>> knobs;

    for (int i = 0; i < knobCount; ++i)
    {
        auto knob = makeKnob (skin);
        knob->setParamName ("Knob " + juce::String (i + 1));
        knob->setDisplayedValue ((float) i / (float) (knobCount - 1), juce::String (i * 10.0f / (knobCount - 1), 1));
        knob->setTopLeftPosition (8 + (i % 15) * 84, (i / 15) * 140);
        page.addAndMakeVisible (*knob);
        knobs.push_back (std::move (knob));
    }

    juce::Image image (juce::Image::ARGB, page.getWidth(), page.getHeight(), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff2e3034));
        page.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }

    state.counters["knobs"] = knobCount;
}

/** A graph of the size of the editor's equaliser graph with four traces of 512 samples. */
void paintGraph (benchmark::State& state)
{
    const auto mode = (int) state.range (0);
    QELGraphDisplay display;
    display.setSize (506, 182);
    display.setBarMode (mode == 1, 1);
    display.setConcatenate (mode == 2);
    display.setBipolar (true);
    display.setDotColour (juce::Colours::yellow);
    display.setCursor (true, 20.0f, 20000.0f, "Hz", juce::Font (14.0f), juce::Colour (0xffd3d3d3), { 4, 4 });
    display.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 200.0f, 50.0f }, {},
                                         0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &display, &display, juce::Time(),
                                         { 200.0f, 50.0f }, juce::Time(), 0, false));

    std::vector<float> samples (traceSamples);
    juce::Image image (juce::Image::ARGB, display.getWidth(), display.getHeight(), true);

    for (auto _ : state)
    {
        // Every repaint follows new curves from the device.
        for (int trace = 0; trace < traceCount; ++trace)
        {
            for (int i = 0; i < traceSamples; ++i)
                samples[(size_t) i] = 0.8f * std::sin ((float) (i + trace * 40) * 0.05f) / (float) (trace + 1);

            display.setCurveData (trace, samples.data(), traceSamples, juce::Colour (0xff00ccff), 2.0f, -1);
        }

        display.setDotShown (0, true);
        display.setDotIndex (0, 100);

        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        display.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }

    state.SetLabel (mode == 0 ? "lines" : mode == 1 ? "bars" : "concatenated");
    state.counters["samples"] = traceCount * traceSamples;
}
} // namespace

BENCHMARK (dragKnob)->Unit (benchmark::kMillisecond);
BENCHMARK (paintKnobs)->Unit (benchmark::kMillisecond);
BENCHMARK (paintGraph)->Unit (benchmark::kMillisecond)->DenseRange (0, 2);
