// Painting the rect text buttons of a window such as the firmware utility: 20 buttons whose labels
// carry drop shadows, each drawn into an image of its own and then through its shadow on every
// paint, into one 1280 x 200 image.

#include "widgets/RectTextButton.h"

#include "BuiltInSkin.h"
#include <benchmark/benchmark.h>

namespace
{
constexpr int buttonCount = 20;

/** The built-in skin's fonts and a row of buttons with shadowed labels. */
struct ButtonRow
{
    ButtonRow()
    {
        BuiltInSkin::load (skin);
        row.setSize (1280, 200);

        for (int i = 0; i < buttonCount; ++i)
        {
            const auto element = juce::parseXML (
                R"(<Widget name="tab" bounds="0,0,120,32" isToggle="1">
                     <shape type="rect_fill" bounds="0,0,120,32" radius="3" color="FF3A3D41"/>
                     <shape type="rect_line" bounds="0.5,0.5,119,31" radius="3" color="FF5A5E64" lineThickness="1"/>
                     <label text="Backup )" + juce::String (i + 1) + R"(" color="FFE0E3E6" textJustify="centred"
                            font="Fonts/DejaVuSans.ttf" fontSize="13" useDropshadow="1" dropshadowRadius="3"
                            dropshadowColor="C0000000" dropshadowOffset="0,1,0,0"/>
                   </Widget>)");
            auto button = RectTextButton::createFromSkin (&skin, element.get());
            button->setTopLeftPosition (8 + (i % 10) * 126, 8 + (i / 10) * 40);
            row.addAndMakeVisible (*button);
            buttons.push_back (std::move (button));
        }
    }

    SkinManager skin;
    juce::Component row;
    std::vector<std::unique_ptr<RectTextButton>> buttons;
};

void paintShadowedButtons (benchmark::State& state)
{
    ButtonRow buttons;
    juce::Image image (juce::Image::ARGB, 1280, 200, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        buttons.row.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }

    state.counters["buttons"] = (double) buttons.buttons.size();
}
} // namespace

BENCHMARK (paintShadowedButtons)->Unit (benchmark::kMillisecond);
