// Painting a page of skinned widgets, as an editor page repaints on the main window's 33 ms tick:
// 100 labels, 50 value readouts and 20 painted buttons of the built-in skin's styles, each
// showing a text, drawn into one 1280 x 640 image.

#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/ZibFxReadout.h"

#include "BuiltInSkin.h"
#include <benchmark/benchmark.h>

namespace
{
constexpr int labelCount = 100, readoutCount = 50, buttonCount = 20;

/** The built-in skin, and a page of widgets built from its "GenericControls" styles. */
struct WidgetPage
{
    // The skin is loaded first because getSection() reads from it, and the section it returns
    // feeds all three add steps.
    WidgetPage()
    {
        BuiltInSkin::load (skin);
        auto* section = skin.getSection ("GenericControls");

        page.setSize (1280, 640);
        addLabels (*section);
        addReadouts (*section);
        addButtons (*section);
    }

    void addLabels (const juce::XmlElement& section)
    {
        const char* styles[] = { "labelBold", "sectionLabel", "labelCabName", "labelModifier", "labelExpertHeader" };

        for (int i = 0; i < labelCount; ++i)
        {
            // A fresh style for each label, so nothing carries over from the one before. The
            // styles take turns by i % 5, as the columns do, so each column shows one style in 20
            // rows.
            LabelStyle style;
            QELLabelComponent::readSkinProps (&skin, SkinManager::findWidget (section, styles[i % 5]), style);
            // Set after the skin is read, so the style's own text cannot replace it.
            style.text = "Parameter " + juce::String (i + 1);
            auto label = QELLabelComponent::createFromProps (style);
            // The last label, i = 99, sits at x 1008, y 464 and ends at y 486, above the readouts
            // that start at 500.
            label->setBounds (8 + (i % 5) * 250, 8 + (i / 5) * 24, 240, 22);
            add (std::move (label));
        }
    }

    void addReadouts (const juce::XmlElement& section)
    {
        // All readouts share one style, so it is read once, outside the loop.
        ZibFxReadoutProperties props;
        ZibFxReadout::readSkinProps (&skin, SkinManager::findWidget (section, "readoutValueFloat"), props);

        for (int i = 0; i < readoutCount; ++i)
        {
            auto readout = ZibFxReadout::createFromProps (props);
            readout->setUnitsText ("ms");
            // One decimal, from 0.0 to 24.5.
            readout->setValueText (juce::String (i * 0.5, 1));
            readout->setTopLeftPosition (8 + (i % 10) * 64, 500 + (i / 10) * 24);
            add (std::move (readout));
        }
    }

    void addButtons (const juce::XmlElement& section)
    {
        QELPaintedButtonStyle style;
        QELPaintedButton::readSkinProps (&skin, SkinManager::findWidget (section, "btnRectangle"), style);

        for (int i = 0; i < buttonCount; ++i)
        {
            auto button = QELPaintedButton::createFromProps (style);
            button->setParamName ("Button " + juce::String (i + 1));
            // Six to a row, right of the readouts; i = 19 lands in column 1 of row 3, at 776, 590.
            button->setTopLeftPosition (680 + (i % 6) * 96, 500 + (i / 6) * 30);
            add (std::move (button));
        }
    }

    void add (std::unique_ptr<juce::Component> widget)
    {
        // The page only refers to its children; the vector owns them and keeps them alive between
        // paints.
        page.addAndMakeVisible (*widget);
        widgets.push_back (std::move (widget));
    }

    SkinManager skin;
    juce::Component page;
    std::vector<std::unique_ptr<juce::Component>> widgets;
};

void paintPage (benchmark::State& state)
{
    // Built before the loop, so loading the skin and creating the widgets are not timed.
    WidgetPage widgets;
    juce::Image image (juce::Image::ARGB, 1280, 640, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        // The image is reused, so the opaque fill covers the previous pass before the widgets are
        // drawn again.
        g.fillAll (juce::Colour (0xff2e3034));
        widgets.page.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }

    state.counters["widgets"] = (double) widgets.widgets.size();
}
} // namespace

BENCHMARK (paintPage)->Unit (benchmark::kMillisecond);
