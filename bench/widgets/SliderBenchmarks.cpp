// The faders and slider bars of a mixer page: dragging a fader's thumb through 1000 mouse events,
// with a listener as the owning panel would have, and painting a page of 16 faders (with readout,
// caption and indicator, from the built-in fader images) and 20 expert-page slider bars of the
// built-in skin into one 1280 x 640 image.

#include "widgets/QELSliderBar.h"
#include "widgets/QELSliderComponent.h"

#include "BuiltInSkin.h"
#include <benchmark/benchmark.h>

namespace
{
constexpr int faderCount = 16, barCount = 20, dragEvents = 1000;

/** A vertical fader of the built-in fader images, 73 x 320, its thumb travelling y 28 to 205. */
std::unique_ptr<QELSliderComponent> makeFader (const SkinManager& skin)
{
    auto fader = std::make_unique<QELSliderComponent>();
    fader->init ({ 0, 0, 73, 320 }, { 0, 0, 73, 320 }, {}, {}, {}, {});
    fader->setImages (skin.getDrawable ("svg/fader/slider_slot.svg", false), { 0, 38, 73, 230 },
                      skin.getDrawable ("svg/fader/slider_thumb.svg", false), { 0, 205, 73, 73 },
                      QELSliderComponent::vertical);
    fader->setTravel (28, 205);
    fader->createReadout ({ 2, 6, 69, 18 }, {}, skin.getFont ("Fonts/DejaVuSans.ttf"), 13.0f,
                          juce::Colour (0xffe0e3e6), juce::Justification::centred, {}, 0.8f);
    fader->setReadoutBackgroundColour (juce::Colour (0xff3a3d41));
    fader->setLabelStyle ({ 0, 280, 73, 40 }, juce::Justification::centred, skin.getFont ("Fonts/DejaVuSans.ttf"),
                          juce::Colour (0xffb8bdc2), 11.0f);
    fader->setIndicatorStyle (5, { 34.5f, 64.5f, 4.0f, 177.0f }, 2.0f, juce::Colour (0xffe0a030), 0.6f, 0.0f);
    return fader;
}

struct NullListener : public juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}
};

juce::MouseEvent eventOnThumb (QELSliderComponent& fader, float y)
{
    auto& thumb = *fader.getThumb();
    const auto position = thumb.getLocalPoint (&fader, juce::Point<float> (36.0f, y));
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &thumb,
                             &thumb, now, position, now, 1, true);
}

void dragFader (benchmark::State& state)
{
    SkinManager skin;
    BuiltInSkin::load (skin);
    auto fader = makeFader (skin);
    NullListener panel;
    fader->addChangeListener (&panel);
    auto& thumb = *fader->getThumb();

    for (auto _ : state)
    {
        // Up and down the whole travel, a pixel or two per event, as a quick drag moves.
        for (int i = 0; i < dragEvents; ++i)
            thumb.mouseDrag (eventOnThumb (*fader, 60.0f + (float) ((i * 2) % 180)));

        thumb.mouseUp (eventOnThumb (*fader, 60.0f));
        benchmark::DoNotOptimize (fader->getValue());
    }

    fader->removeChangeListener (&panel);
    state.counters["events"] = dragEvents;
}

/** A mixer page: a row of 16 faders above 20 slider bars in four columns. */
struct MixerPage
{
    MixerPage()
    {
        BuiltInSkin::load (skin);
        page.setSize (1280, 640);

        for (int i = 0; i < faderCount; ++i)
        {
            auto fader = makeFader (skin);
            fader->setParamName ("Level " + juce::String (i + 1));
            fader->setDisplayedValue ((float) i / (float) faderCount, juce::String (i - 8) + ".0 dB");
            fader->setTopLeftPosition (8 + i * 78, 0);
            add (std::move (fader));
        }

        QELSliderBarProperties props;
        readQELSliderBarProperties (&skin, SkinManager::findWidget (*skin.getSection ("GenericControls"), "sliderExpert"),
                                    props);

        for (int i = 0; i < barCount; ++i)
        {
            auto bar = QELSliderBar::createFromProps (props);
            bar->setParamName ("Send " + juce::String (i + 1));
            bar->setDisplayValue ((float) i / (float) barCount, juce::String (i * 5) + ".0 %");
            bar->setTopLeftPosition (8 + (i % 4) * 316, 340 + (i / 4) * 28);
            add (std::move (bar));
        }
    }

    void add (std::unique_ptr<juce::Component> widget)
    {
        page.addAndMakeVisible (*widget);
        widgets.push_back (std::move (widget));
    }

    SkinManager skin;
    juce::Component page;
    std::vector<std::unique_ptr<juce::Component>> widgets;
};

void paintMixerPage (benchmark::State& state)
{
    MixerPage mixer;
    juce::Image image (juce::Image::ARGB, 1280, 640, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff2e3034));
        mixer.page.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }

    state.counters["widgets"] = (double) mixer.widgets.size();
}
} // namespace

BENCHMARK (dragFader)->Unit (benchmark::kMillisecond);
BENCHMARK (paintMixerPage)->Unit (benchmark::kMillisecond);
