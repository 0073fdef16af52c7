/*
 * Builds gallery entries for controls that normally show device values, with no device behind
 * them. A factory function returns an entry holding a style name, its states and a builder; the
 * builder reads the style from the skin and XML element into a properties object, creates the
 * control from it and applies the state. Graphs get curves calculated here and chosen by style
 * name, while the other controls get fixed values. Toggles and painted buttons are wrapped in a
 * small owning panel that supplies the disabled state or extra room.
 */
#include "BoundControlGallery.h"

#include "controls/DropDownCtrl.h"
#include "controls/GlobalBlockCtrl.h"
#include "controls/Z3GraphCtrl.h"
#include "controls/Z3PaintedButton.h"
#include "controls/Z3ToggleCtrl.h"

#include <cmath>

namespace
{
using Component = std::unique_ptr<juce::Component>;

/** n samples of the function over 0..1. */
std::vector<float> samplesOf (int n, const std::function<float (float)>& function)
{
    // Dividing by n - 1 puts the first sample at exactly 0 and the last at exactly 1, so n must be
    // at least 2. With n = 40 the step is 1/39.
    std::vector<float> samples ((size_t) n);

    for (int i = 0; i < n; ++i)
        samples[(size_t) i] = function ((float) i / (float) (n - 1));

    return samples;
}

// A bell curve that is 1 at the centre and about 0.61 one width away from it. The width must not
// be zero.
float bump (float x, float centre, float width)
{
    return std::exp (-(x - centre) * (x - centre) / (2.0f * width * width));
}

/** A response on a logarithmic frequency axis about the middle line: a low shelf, a dip and a
    peak, moved by the offset. */
float response (float x, float offset)
{
    // The offset moves the shelf and the dip to the right but the peak to the left. With offset 0
    // the curve is about 0.25 at x = 0, -0.4 at the dip (x = 0.5) and 0.15 at the peak (x = 0.8).
    return 0.35f / (1.0f + std::exp ((x - 0.25f - offset) * 20.0f)) - 0.3f * bump (x, 0.5f + offset, 0.06f)
         + 0.25f * bump (x, 0.8f - offset, 0.05f) - 0.1f;
}

float envelope (float x)
{
    if (x < 0.15f)
        return -0.8f + 1.6f * x / 0.15f;

    if (x < 0.35f)
        return 0.8f - 0.5f * (x - 0.15f) / 0.2f;

    if (x < 0.75f)
        return 0.3f;

    return 0.3f - 1.1f * (x - 0.75f) / 0.25f;
}

// Makes a mouse event by hand, with no buttons or keys held. The press position and time equal the
// current ones and the dragged flag is false, so it reads as a plain hover over the component.
juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {},
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, 1, false);
}

/** Feeds the graph curves like those the device sends for the style. */
void feedGraph (Z3GraphCtrl& graph, const juce::String& name)
{
    // The sample vectors passed in are temporaries that last only for the call, so the graph must
    // have taken what it needs by the time setTraceData returns.
    const auto feed = [&graph] (int trace, const std::vector<float>& samples)
    { graph.setTraceData (trace, samples.data(), (int) samples.size()); };

    const auto showDot = [&graph] (int trace, float position)
    {
        graph.setTraceDotShown (trace, true);
        graph.setTraceDotPosition (trace, position);
    };

    // The branches compare the name from the skin element, and some match by prefix. A style that
    // matches none of them gets the single response curve at the end.
    if (name == "graph_lfo" || name == "graph_modifier")
    {
        feed (0, samplesOf (128, [] (float x) { return 0.8f * std::sin (x * juce::MathConstants<float>::twoPi); }));
        showDot (0, 0.3f);
    }
    else if (name == "graph_trem" || name == "graph_phaser")
    {
        // A triangle wave of two cycles between -0.8 and 0.8. At x = 0 the inner term is 0, giving
        // -0.8; at x = 0.25 it is 1 in size, giving 0.8; at x = 0.5 it is back at -0.8.
        feed (0, samplesOf (128, [] (float x) { return 0.8f * (2.0f * std::abs (2.0f * (x * 2.0f - std::floor (x * 2.0f + 0.5f))) - 1.0f); }));
    }
    else if (name.startsWith ("graph_adsr"))
    {
        feed (0, samplesOf (200, envelope));

        if (name == "graph_adsr_marker")
            showDot (0, 0.5f);
    }
    else if (name == "graph_comp_studio")
    {
        // Output over input level: straight up to the threshold, then a 4:1 slope.
        feed (0, samplesOf (128, [] (float x) { return -0.9f + 1.8f * (x < 0.55f ? x : 0.55f + (x - 0.55f) / 4.0f); }));
        // The dot's 0.7 lies beyond the threshold at 0.55, on the flatter part of the curve.
        showDot (0, 0.7f);
    }
    else if (name == "graph_megatap")
    {
        // One decaying cosine per trace, with starting heights of 0.9, 0.7, 0.5 and 0.3, so the
        // taps can be told apart.
        for (int tap = 0; tap < 4; ++tap)
        {
            const auto height = 0.9f - 0.2f * (float) tap;
            feed (tap, samplesOf (40, [height] (float x) { return height * std::exp (-4.0f * x) * std::cos (x * 18.0f); }));
        }
    }
    else if (name == "graph_rta")
    {
        // The level falls from 0.75 to 0.25 with a ripple of at most 0.12, so it stays between
        // 0.13 and 0.87. The limit to 0..1 takes effect only if these numbers are raised.
        feed (0, samplesOf (128, [] (float x)
                            { return juce::jlimit (0.0f, 1.0f, 0.75f - 0.5f * x + 0.12f * std::sin (x * 40.0f) * std::sin (x * 7.0f)); }));
    }
    else if (name == "graph_looper")
    {
        // The product of a fast and a slower sine, made positive by abs, imitates a recorded
        // waveform; the two bumps make it louder around 0.35 and 0.75. The dot at 0.55 falls
        // between the start shade at 0.2 and the end shade at 0.85.
        feed (0, samplesOf (422, [] (float x)
                            { return (0.3f + 0.5f * bump (x, 0.35f, 0.15f) + 0.3f * bump (x, 0.75f, 0.08f))
                                     * std::abs (std::sin (x * 260.0f) * std::sin (x * 37.0f)); }));
        showDot (0, 0.55f);
        graph.setStartShade (0.2f);
        graph.setEndShade (0.85f);
    }
    else if (name == "graph_filter")
    {
        // The first trace falls around x = 0.6 with a narrow peak at that point, and the second
        // rises around x = 0.3. Both run between about -0.4 and -0.1 apart from the peak.
        feed (0, samplesOf (256, [] (float x) { return 0.3f / (1.0f + std::exp ((x - 0.6f) * 25.0f)) - 0.4f + 0.25f * bump (x, 0.6f, 0.03f); }));
        feed (1, samplesOf (256, [] (float x) { return 0.3f / (1.0f + std::exp ((0.3f - x) * 25.0f)) - 0.4f; }));
    }
    else if (name.startsWith ("graph_cab"))
    {
        // Each trace is shifted by a further 0.04 and lowered by a further 0.1, so that the four
        // curves do not cover one another.
        for (int trace = 0; trace < 4; ++trace)
            feed (trace, samplesOf (256, [trace] (float x) { return response (x, 0.04f * (float) trace) - 0.1f * (float) trace; }));
    }
    else
    {
        feed (0, samplesOf (256, [] (float x) { return response (x, 0.0f); }));
    }

    // For styles with a pointer readout, a hover at 62% of the width and half the height makes it
    // part of the picture. This comes last, when the curves are already in place.
    if (auto* display = graph.getDisplay(); display != nullptr && graph.getProperties().pointerReadout)
        display->mouseMove (mouseAt (*display, { display->getWidth() * 0.62f, display->getHeight() * 0.5f }));
}

// The name given here labels the entry, but the curves are chosen by the name attribute of the
// element the builder receives. The builder captures nothing, so it does not depend on this
// pointer.
GalleryEntry graphStyle (const char* name)
{
    return { "GenericControls", name, { "curves" },
             [] (const SkinManager& skin, const juce::XmlElement& element, const juce::String&)
             {
                 Z3GraphCtrlProperties props;
                 readZ3GraphCtrlProperties (&skin, &element, props);
                 auto graph = Z3GraphCtrl::create (props);
                 graph->setTopLeftPosition (0, 0);
                 graph->setVisible (true);
                 feedGraph (*graph, element.getStringAttribute ("name"));
                 return Component (std::move (graph));
             } };
}

//==============================================================================
/** A panel that owns one control at an offset, enabled or not. */
struct Holder : juce::Component
{
    Holder (std::unique_ptr<juce::Component> control, juce::Point<int> offset, bool enabled) : owned (std::move (control))
    {
        owned->setTopLeftPosition (offset);
        // Right and bottom edges include the offset, so the panel grows by the blank strip to the
        // left of and above the control. The control must therefore have its size before it is
        // handed over.
        setSize (owned->getRight(), owned->getBottom());
        addAndMakeVisible (*owned);
        // Disabling the panel disables the control too, because a JUCE component counts as enabled
        // only while its parents are.
        setEnabled (enabled);
    }

    // Adding a child in JUCE does not pass ownership, so this pointer is what keeps the control
    // alive.
    std::unique_ptr<juce::Component> owned;
};

juce::Array<DropDownItem> ampTypes()
{
    juce::Array<DropDownItem> items;
    // The ids count up from 0 in list order, so an id equals its index: Crunch is 1.
    int id = 0;

    for (auto* name : { "Clean", "Crunch", "Lead", "Bass" })
    {
        DropDownItem item;
        item.name = name;
        item.id = id++;
        items.add (item);
    }

    return items;
}

/** A drop-down with an image label: the block icon of the current item beside its name. */
constexpr auto imageDropDownStyle = R"(<Widget name="sampleDropDownImage" bounds="0,0,180,44">
  <Widget name="label" bounds="0,0,180,16" font="Fonts/DejaVuSans.ttf" fontSize="11" fontColor="FFB8BDC2"
          textJustify="centred" borderSize="0"/>
  <Widget name="field" bounds="0.5,20.5,179,23" radius="3" fillColor="FF3A3D41" stroke="1" strokeColor="FF5A5E64"/>
  <Widget name="fieldDisabled" bounds="0.5,20.5,179,23" radius="3" fillColor="FF3A3D41" stroke="1"
          strokeColor="FF4A4E54"/>
  <Widget name="labelValue" bounds="24,20,156,24" font="Fonts/DejaVuSans.ttf" fontSize="13" textJustify="centredLeft"
          borderSize="6" normalTextColor="FFE0E3E6" normalBgColor="00000000" backgroundSvg="svg/dropdown/arrow.svg"
          backgroundSvgPlacement="140,9,10,6" useAlpha="1" alpha="0.4"/>
  <Widget name="labelImage" bounds="4,22,20,20"/>
  <Widget name="modifier" bounds="0,0,6,6" onFill="1" onColor="qelYellow" offColor="qelYellowDim"
          offLineThickness="1.5"/>
  <LabelImage image="svg/grid/amp.svg"/>
  <LabelImage image="svg/grid/drive.svg"/>
  <LabelImage image="svg/grid/delay.svg"/>
</Widget>)";

/** The device drop-down; the skin's own drop-down styles are shown by the widget gallery. */
GalleryEntry dropDown (const char* name, const char* sampleStyle)
{
    // Takes the style's XML text as an argument and passes it on as the entry's last field, unlike
    // the entries that name a skin section. The enabled state needs no branch, being how the
    // control stands after the common set-up.
    return { {}, name,
             { "enabled", "modifier", "disabled" },
             [] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 DropDownProperties props;
                 readDropDownProperties (&skin, &element, props);
                 auto built = Z3DropDownCtrl::create (props);
                 built->setTopLeftPosition (0, 0);
                 built->setParamName ("Amp Type");
                 // There is no picker behind the control; the list of types and the current value
                 // 1 are given directly.
                 built->attachPicker (nullptr, ampTypes(), 1);
                 built->setVisible (true);

                 if (state == "modifier")
                 {
                     built->setModifierAssignable (true);
                     built->setModifierActive (true);
                 }
                 else if (state == "disabled")
                 {
                     built->setEnabled (false);
                 }

                 return Component (std::move (built));
             },
             sampleStyle };
}

GalleryEntry toggleControl (const char* name)
{
    return { "GenericControls", name, { "off", "on", "modifierOn", "modifierOff", "disabled" },
             [] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 Z3ToggleCtrlProperties props;
                 readZ3ToggleCtrlProperties (&skin, &element, props);
                 auto built = Z3ToggleCtrl::create (props);
                 built->setTopLeftPosition (0, 0);
                 built->setParamName ("Boost");
                 // Both modifier states make the control assignable, but only modifierOn makes the
                 // modifier active, so modifierOff shows an assignable control without an active
                 // one.
                 built->setModifierAssignable (state.startsWith ("modifier"));
                 built->setModifierActive (state == "modifierOn");
                 // Only the off state shows value 0. The modifier and disabled states show 1, so
                 // they are drawn switched on.
                 built->showDeviceValue (state == "off" ? 0 : 1, 0, {});
                 built->setVisible (true);

                 // The toggle dims when its panel is disabled.
                 return Component (std::make_unique<Holder> (std::move (built), juce::Point<int>(), state != "disabled"));
             } };
}
// The builder keeps the text as a plain pointer, so the caller must pass a string that outlives
// the entry, such as a literal.
GalleryEntry paintedButton (const char* name, const char* text)
{
    return { "GenericControls", name, { "off", "on", "modifierOn", "modifierOff" },
             [text] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 Z3PaintedButtonProperties props;
                 readZ3PaintedButtonProperties (&skin, &element, props);
                 auto built = Z3PaintedButton::create (props);
                 jassert (built != nullptr);
                 built->setParamName (text);
                 built->setModifierAssignable (state.startsWith ("modifier"));
                 built->setModifierActive (state == "modifierOn");
                 built->setToggleState (state != "off", juce::dontSendNotification);
                 built->setVisible (true);

                 // The glyph sits across the top edge: a panel leaves room for it above the button.
                 return Component (std::make_unique<Holder> (std::move (built), juce::Point<int> (0, 4), true));
             } };
}

GalleryEntry globalBlock()
{
    return { "EffectEditorSkin", "dropdownGlobalBlock", { "linked", "unlinked" },
             [] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 GlobalBlockCtrlStyle style;
                 readGlobalBlockCtrlProperties (&skin, &element, style);
                 auto built = GlobalBlockCtrl::create (style);
                 built->setTopLeftPosition (0, 0);
                 built->setBlock (0x25);
                 // Number 5 is an example of a linked block, and 0 stands for no link.
                 built->setGlobalNumber (state == "linked" ? 5 : 0);
                 built->setVisible (true);
                 return Component (std::move (built));
             } };
}
} // namespace

// The graph, toggle, button and global-block names must match styles in the skin, since those
// entries carry no XML of their own. The drop-down brings its style with it.
std::vector<GalleryEntry> makeBoundControlEntries()
{
    std::vector<GalleryEntry> entries;

    for (auto* name : { "graph3", "graph4", "graph_eq", "graph_lfo", "graph_trem", "graph_phaser", "graph_reverb",
                        "graph_filter", "graph_megatap", "graph_modifier", "graph_comp_studio", "graph_peq",
                        "graph_adsr", "graph_adsr_marker", "graph_rta", "graph_eqMatch", "graph_eqMatch2",
                        "graph_eqMatch3", "graph_looper", "graph_cab", "graph_cabZoom", "graph_cab_mm",
                        "graph_cabZoom_mm" })
        entries.push_back (graphStyle (name));

    entries.push_back (dropDown ("sampleDropDownImage", imageDropDownStyle));
    entries.push_back (toggleControl ("toggle"));
    entries.push_back (toggleControl ("toggleHorz"));
    entries.push_back (paintedButton ("btnBypass", "Bypass"));
    entries.push_back (globalBlock());
    return entries;
}
