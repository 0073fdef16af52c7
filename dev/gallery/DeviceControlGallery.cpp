/*
 * Builds single device controls from the styles in the skin's "GenericControls" section and puts
 * each into the condition that a state name describes. The functions that make entries only list
 * state names and capture the style; the control itself is created later, when the entry's builder
 * runs with a skin and one of those names. Each builder reads the style into a property struct,
 * creates the control from it, then gives it a value and any glyph, typing or disabled state. The
 * value bubble is the exception, as it is shown together with a knob in a small component of its
 * own.
 */
#include "DeviceControlGallery.h"

#include "controls/ParamValueBubble.h"
#include "controls/Z3MeterCtrl.h"
#include "controls/Z3ReadoutCtrl.h"
#include "controls/Z3RotaryKnob.h"
#include "controls/Z3SliderComponent.h"

namespace
{
// Gives null when the skin has no "GenericControls" section, and otherwise whatever the search for
// the name in that section returns.
const juce::XmlElement* styleOf (const SkinManager& skin, const juce::String& name)
{
    auto* section = skin.getSection ("GenericControls");
    return section != nullptr ? SkinManager::findWidget (*section, name) : nullptr;
}

/** A knob of a style as the factory leaves it: 300 degrees, the contrast's full opacity. */
std::unique_ptr<Z3RotaryKnob> makeKnob (const SkinManager& skin, const juce::String& style, bool globalMix)
{
    Z3RotaryKnobProperties props;
    readZ3RotaryKnobProperties (&skin, styleOf (skin, style), props);
    auto knob = Z3RotaryKnob::create (props, "Drive", globalMix, 4);
    knob->setSweepAngle (300.0f);
    knob->refreshDisplay();
    return knob;
}

/** A knob at 0, 0.5 or 1 in each arc direction ("reverse-0.5"), with its glyph on or off,
    typing a value, disabled, and the full knobs with the Global Mix toggle on as well. */
GalleryEntry knob (const juce::String& style, bool globalMix)
{
    // The names double as input for the builder below, which reads the direction from the start
    // and the value from the part after the hyphen. A new name with a hyphen in it would be read
    // as a value too.
    juce::StringArray states;

    for (auto direction : { "forward", "reverse", "bipolar" })
        for (auto value : { "0", "0.5", "1" })
            states.add (juce::String (direction) + "-" + value);

    states.addArray ({ "glyphOn", "glyphOff", "editing", "disabled" });

    if (globalMix)
        states.add ("glyphAndGlobalMix");

    // Style and flag are captured by copy, since the builder runs after this function has returned
    // and its arguments are gone.
    return { {}, "device-" + style, states,
             [style, globalMix] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state)
             {
                 // The flag is given at creation, so just this one state gets a knob with the
                 // Global Mix toggle. The other states of the same style are built without it.
                 auto knob = makeKnob (skin, style, globalMix && state == "glyphAndGlobalMix");
                 // Names that start with neither word, such as "editing" or "glyphOn", get
                 // direction 0 like the forward ones.
                 const auto direction = state.startsWith ("reverse") ? 1 : state.startsWith ("bipolar") ? 2 : 0;
                 knob->setArcDirection (direction);
                 // "reverse-0.5" gives 0.5, as the hyphen itself is left out of the number. A name
                 // without a hyphen, such as "disabled", gets 0.7, which shows a partly filled
                 // arc.
                 const auto value = state.containsChar ('-') ? state.fromFirstOccurrenceOf ("-", false, false).getFloatValue()
                                                             : 0.7f;
                 // The control takes the position from 0 to 1 and its text separately. The text is
                 // on a scale of ten with one decimal, so 0.5 reads "5.0" and 0.7 reads "7.0".
                 knob->setDisplayedValue (value, juce::String (value * 10.0f, 1));
                 knob->setTopLeftPosition (0, 0);
                 knob->setVisible (true);

                 if (state.startsWith ("glyph"))
                 {
                     knob->setModifierAssignable (true);
                     // Compared with "glyphOff" and not with "glyphOn", so that
                     // "glyphAndGlobalMix" has its glyph on as well.
                     knob->setModifierActive (state != "glyphOff");
                 }

                 if (state == "glyphAndGlobalMix")
                     knob->setSecondValue (1);
                 else if (state == "editing")
                     knob->showValueEditor();
                 else if (state == "disabled")
                     knob->setEnabled (false);

                 return std::unique_ptr<juce::Component> (std::move (knob));
             },
             "<Widget/>" };
}

GalleryEntry fader (const juce::String& style)
{
    return { {}, "device-" + style, { "0", "0.5", "1", "glyphOn", "glyphOff", "disabled" },
             [style] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state)
             {
                 Z3SliderComponentProperties props;
                 readZ3SliderProperties (&skin, styleOf (skin, style), props);
                 auto fader = Z3SliderComponent::create (props, "Level");
                 fader->setTopLeftPosition (0, 0);
                 fader->setVisible (true);
                 // Fader states carry no direction, so a name made only of digits and points is
                 // the value itself: "0.5" gives 0.5, while "glyphOn" and "disabled" fall back to
                 // 0.7.
                 const auto value = state.containsOnly ("0123456789.") ? state.getFloatValue() : 0.7f;
                 fader->setDisplayedValue (value, juce::String (value * 10.0f, 1));

                 if (state.startsWith ("glyph"))
                 {
                     fader->setModifierAssignable (true);
                     fader->setModifierActive (state == "glyphOn");
                 }
                 else if (state == "disabled")
                 {
                     fader->setEnabled (false);
                 }

                 return std::unique_ptr<juce::Component> (std::move (fader));
             },
             "<Widget/>" };
}

/** A readout idle and, when its box takes typing, typing after Enter. */
GalleryEntry readout (const juce::String& style, const juce::String& text, bool editable = true)
{
    // A readout that is not editable gets no "editing" state, so the builder never sends it the
    // Return key.
    return { {}, "device-" + style, editable ? juce::StringArray { "idle", "editing" } : juce::StringArray { "idle" },
             [style, text] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state)
             {
                 Z3ReadoutCtrlProperties props;
                 readZ3ReadoutCtrlProperties (&skin, styleOf (skin, style), props);
                 auto readout = Z3ReadoutCtrl::create (props);
                 readout->setParamName ("Delay Time");
                 readout->refreshDisplay();
                 readout->showDeviceValue (0, 0, text);
                 readout->setTopLeftPosition (0, 0);
                 readout->setVisible (true);

                 // Typing is started through the key handler, the way a user's Return key would
                 // start it, and after the value is shown so that the readout already has its
                 // text.
                 if (state == "editing")
                     readout->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

                 return std::unique_ptr<juce::Component> (std::move (readout));
             },
             "<Widget/>" };
}

/** A meter low, in the middle and high on its range, with a yellow marker at three quarters. */
GalleryEntry meter (const juce::String& style)
{
    return { {}, "device-" + style, { "low", "mid", "high" },
             [style] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state)
             {
                 Z3MeterCtrlProperties props;
                 readZ3MeterCtrlProperties (&skin, styleOf (skin, style), props);
                 auto meter = Z3MeterCtrl::create (props);
                 meter->setParamName ("Input Level");
                 meter->refreshDisplay();
                 meter->setRange (-60.0f, 12.0f);
                 meter->setMarker (true, juce::Colour (0xffffbc00));
                 meter->setMarkerPosition (0.75f);

                 // A meter with a scale mode takes a linear level, made here from decibels:
                 // divided by 20 for a gain scale and by 10 for the others. At -40 dB that is 0.01
                 // as gain and 0.0001 otherwise; at 6 dB it is about 2.0 and 4.0. A meter without
                 // a scale gets 0.2, 0.55 or 0.95 directly, so the decibel figure is not used.
                 const auto typed = props.meter.scaleMode != MeterProperties::noScale;
                 const auto gain = props.meter.scaleMode == MeterProperties::gainScale;
                 const auto decibels = state == "low" ? -40.0f : state == "mid" ? -12.0f : 6.0f;
                 const auto level = typed ? std::pow (10.0f, decibels / (gain ? 20.0f : 10.0f))
                                          : (state == "low" ? 0.2f : state == "mid" ? 0.55f : 0.95f);
                 meter->setMeterValue (level, {});
                 meter->setTopLeftPosition (0, 0);
                 meter->setVisible (true);
                 return std::unique_ptr<juce::Component> (std::move (meter));
             },
             "<Widget/>" };
}

/** A knob with the value bubble over it, placed as the editor panel places it. */
class BubbleOverKnob : public juce::Component
{
public:
    explicit BubbleOverKnob (const SkinManager& skin)
    {
        knob = makeKnob (skin, "knob", false);
        ParamValueBubbleStyle style;
        readParamValueBubbleProperties (&skin, skin.getSection ("ParamValueBubble"), style);
        bubble = ParamValueBubble::create (style);

        const auto width = juce::jmax (knob->getWidth(), bubble->getWidth());
        // The wider of the two parts sets the width, with 4 pixels left on both sides. With a
        // bubble 20 high and a knob 50 high the view is 74 high: the bubble starts at 4, the knob
        // at 24, and the knob ends at the lower edge.
        setSize (width + 8, bubble->getHeight() + knob->getHeight() + 4);
        knob->setTopLeftPosition ((getWidth() - knob->getWidth()) / 2, bubble->getHeight() + 4);
        knob->setDisplayedValue (0.62f, "6.2");
        addAndMakeVisible (*knob);

        // Placed from the knob's final position, so the knob has to be positioned first. The
        // bubble is centred on it and its lower edge touches the knob's top.
        bubble->setTopLeftPosition (knob->getX() + knob->getWidth() / 2 - bubble->getWidth() / 2,
                                    knob->getY() - bubble->getHeight());
        bubble->setParamText ("Drive");
        bubble->setValueText ("6.2");
        addChildComponent (*bubble);
        bubble->setAlwaysOnTop (true);
        bubble->showNow (true);
        bubble->setAlpha (1.0f); // the picture shows the bubble once faded in
    }

private:
    // Adding a child to a JUCE component does not hand over ownership, so these pointers keep both
    // controls alive as long as the view.
    std::unique_ptr<Z3RotaryKnob> knob;
    std::unique_ptr<ParamValueBubble> bubble;
};

GalleryEntry bubbleOverKnob()
{
    return { {}, "device-paramValueBubble", { "shown" },
             [] (const SkinManager& skin, const juce::XmlElement&, const juce::String&)
             { return std::unique_ptr<juce::Component> (new BubbleOverKnob (skin)); },
             "<Widget/>" };
}
} // namespace

std::vector<GalleryEntry> makeDeviceControlEntries()
{
    std::vector<GalleryEntry> entries;

    // Passing true adds the Global Mix state, so these two styles have 14 states and the knob
    // styles below have 13.
    for (auto style : { "knob", "knobCompact" })
        entries.push_back (knob (style, true));

    for (auto style : { "knobSmall", "knobMini", "knobMiniWide", "knobMiniReadout", "knobMiniReadout2", "knobPerform" })
        entries.push_back (knob (style, false));

    for (auto style : { "slider", "hslider", "sliderMiniA", "sliderMiniB" })
        entries.push_back (fader (style));

    entries.push_back (readout ("readoutCtrl", "250 ms"));
    entries.push_back (readout ("readoutCtrl8", "Lead 1"));
    entries.push_back (readout ("readoutNameLong", "Crunch Rhythm Left"));
    entries.push_back (readout ("readoutNameShort", "Crunch L"));
    // The false makes this the one readout with just an idle picture.
    entries.push_back (readout ("readoutNameShortRO", "Crunch L", false));
    entries.push_back (readout ("readoutLeftLabel", "-12"));

    for (auto style : { "meterGainHeadroom", "meterGainVert", "meterGainVertShort", "meterGainVertNoReadout",
                        "meterVuVert", "meterRelVertNoReadout", "meterRelHorzNoReadout" })
        entries.push_back (meter (style));

    entries.push_back (bubbleOverKnob());
    return entries;
}
