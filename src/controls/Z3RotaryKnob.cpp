/*
 * Adds a value arc to the base knob and builds it from a skin record. The reader fills the record
 * and marks it valid, and create() copies it into a new knob. The arc lies within arcMin and
 * arcMax, which setSweepAngle() sets; setAngle() moves its end, and placeArcOrigin() finds its
 * start from the direction and the value range. The limits must be set before the end and the
 * start, because both are derived from them. paint() only reads this state.
 */
#include "Z3RotaryKnob.h"

#include "controls/SkinReading.h"
#include "skin/SkinValues.h"

namespace
{
// Six degrees, about 0.105 radians, by which the arc track runs past the pointer's sweep at each
// end.
constexpr float arcOverhangRadians = juce::MathConstants<float>::pi * 6.0f / 180.0f;

// The codes are those of setArcDirection(): 1 starts at the upper end, 2 in the middle and 0, also
// for empty or unknown text, at the lower end. A value range that holds 0 can override 0 and 2.
int readArcDirection (const juce::String& text)
{
    if (text == "reverse")
        return 1;

    if (text == "bipolar")
        return 2;

    return 0;
}

juce::Rectangle<float> centredOn (juce::Rectangle<float> rect, juce::Point<float> centre)
{
    // The size stays and only the position changes: a 40 by 40 rectangle centred on (50, 50) moves
    // to (30, 30).
    return rect.withPosition (centre.x - rect.getWidth() / 2.0f, centre.y - rect.getHeight() / 2.0f);
}
} // namespace

Z3RotaryKnobProperties::Z3RotaryKnobProperties()
{
    // Equals the fallback the reader uses for a missing "fieldMinHorzScaling", so a record that
    // was never read has the same scale.
    field.minHorzScale = 1.0f;
}

void readZ3RotaryKnobProperties (const SkinManager* skin, const juce::XmlElement* element, Z3RotaryKnobProperties& props)
{
    props = Z3RotaryKnobProperties();

    if (skin == nullptr || element == nullptr)
        return;

    const auto& e = *element;
    props.bounds = SkinReading::readControlBounds (e);
    SkinReading::readBackground (*skin, e, props.background, props.backgroundRect);

    props.knobBase = SkinReading::findDrawable (*skin, e.getStringAttribute ("knobBase"));
    props.knobBaseRect = parseFloatRectangle (e.getStringAttribute ("knobBaseRect"));
    props.knobTop = SkinReading::findDrawable (*skin, e.getStringAttribute ("knobTop"));
    props.knobTopRect = parseFloatRectangle (e.getStringAttribute ("knobTopRect"));
    // The point is read with the rectangle parser, and only its x and y are used.
    const auto centre = parseFloatRectangle (e.getStringAttribute ("knobCenter"));
    props.knobCenter = { centre.getX(), centre.getY() };

    props.labelFontSize = (float) e.getDoubleAttribute ("labelFontSize");
    props.labelFont = SkinReading::readFont (*skin, e, "labelFont", props.labelFontSize);
    props.labelFontColor = parseSkinColour (e.getStringAttribute ("labelFontColor"));
    props.labelTextJustify = parseJustification (e.getStringAttribute ("labelTextJustify"));
    props.labelTextRect = parseIntRectangle (e.getStringAttribute ("labelTextRect"));

    auto& field = props.field;
    field.bounds = parseIntRectangle (e.getStringAttribute ("fieldRect"));
    field.fieldColour = parseSkinColour (e.getStringAttribute ("fieldColor"));
    field.fontHeight = (float) e.getDoubleAttribute ("fieldFontSize");
    field.font = SkinReading::readFont (*skin, e, "fieldFont", field.fontHeight);
    field.justification = parseJustification (e.getStringAttribute ("fieldTextJustify"));
    field.fontColour = parseSkinColour (e.getStringAttribute ("fieldFontColor"));
    field.minHorzScale = (float) e.getDoubleAttribute ("fieldMinHorzScaling", 1.0);
    field.textRect = parseIntRectangle (e.getStringAttribute ("fieldTextRect"));
    field.hideUntilTyping = e.getBoolAttribute ("fieldHide");

    forEachSkinWidget (e,
                       [&props] (const juce::String& name, const juce::XmlElement* child)
                       {
                           if (name == "modifier")
                               readModifierGlyphStyle (child, props.modifier);
                       });

    props.globalMixUp = SkinReading::findDrawable (*skin, e.getStringAttribute ("globalmix_up"));
    props.globalMixDown = SkinReading::findDrawable (*skin, e.getStringAttribute ("globalmix_down"));
    props.globalMixPlacement = parseIntRectangle (e.getStringAttribute ("globalmix_placement"));

    props.arcBounds = parseFloatRectangle (e.getStringAttribute ("arcBounds"));
    props.arcValueColor = parseSkinColour (e.getStringAttribute ("arcValueColor"));
    props.arcTrackColor = parseSkinColour (e.getStringAttribute ("arcTrackColor"));

    // Without the attribute the record keeps its default colour instead of the result of parsing
    // an empty text.
    if (isSkinAttributeSet (e, "disabledColor"))
        props.disabledColor = parseSkinColour (e.getStringAttribute ("disabledColor"));
    props.arcWidth = (float) e.getDoubleAttribute ("arcWidth");
    props.arcDirection = readArcDirection (e.getStringAttribute ("arcDirection"));
    // Set only once both the skin and the element were present; create() refuses a record without
    // it.
    props.valid = true;

    // This must follow the reading of the three rectangles, since it overrides their positions and
    // keeps their sizes. Without the attribute they stay where the skin put them.
    if (isSkinAttributeSet (e, "knobCenter"))
    {
        props.knobBaseRect = centredOn (props.knobBaseRect, props.knobCenter);
        props.knobTopRect = centredOn (props.knobTopRect, props.knobCenter);
        props.arcBounds = centredOn (props.arcBounds, props.knobCenter);
    }
}

//==============================================================================
Z3RotaryKnob::Z3RotaryKnob() = default;

std::unique_ptr<Z3RotaryKnob> Z3RotaryKnob::create (const Z3RotaryKnobProperties& props, const juce::String& paramName,
                                                    bool withGlobalMix, juce::uint16 globalMixParamId)
{
    if (! props.valid)
        return nullptr;

    auto knob = std::make_unique<Z3RotaryKnob>();
    knob->setBounds (props.bounds);
    knob->setKnobDrawables (props.knobBase, props.knobBaseRect, props.knobTop, props.knobTopRect);
    knob->repaint();
    knob->setReadoutProps (props.field);
    knob->modifierStyle = props.modifier;
    knob->arcBounds = props.arcBounds;
    knob->arcValueColor = props.arcValueColor;
    knob->arcTrackColor = props.arcTrackColor;
    knob->arcOpacity = props.arcOpacity;
    knob->arcWidth = props.arcWidth;
    knob->arcDirection = props.arcDirection;
    // Places the arc's start for the range and limits the knob has now; rangeChanged() places it
    // again when the range changes.
    knob->setArcDirection (props.arcDirection);
    knob->setBackgroundImage (props.background, props.backgroundRect);
    knob->createNameLabel (props.labelTextRect, props.labelFontColor, props.labelFont, props.labelTextJustify,
                           props.labelFontSize);
    knob->setDisabledColour (props.disabledColor);
    knob->setParamName (paramName);
    knob->setWantsKeyboardFocus (true);

    if (withGlobalMix)
    {
        // The record holds two images for three image arguments, so the up image is given twice.
        knob->createGlobalMixButton (props.globalMixUp, props.globalMixUp, props.globalMixDown, props.globalMixPlacement);

        if (auto* button = knob->getGlobalMixButton())
            button->setVisible (true);

        knob->setSecondaryParamId (globalMixParamId);
    }

    return knob;
}

float Z3RotaryKnob::setSweepAngle (float degrees)
{
    const auto result = QELRotaryKnob::setSweepAngle (degrees);
    const auto half = getMaximumAngle(); // the base's clamped sweep, NaN counting as none
    // With a half sweep of 135 degrees the arc's limits become -141 and 141 degrees.
    arcMin = -(half + arcOverhangRadians);
    arcMax = half + arcOverhangRadians;
    return result;
}

void Z3RotaryKnob::setAngle (float radians)
{
    QELRotaryKnob::setAngle (radians);
    // The base gets the angle as given; only the arc's end is clamped, so that the value arc never
    // leaves its track.
    arcEnd = juce::jlimit (arcMin, arcMax, radians);
}

void Z3RotaryKnob::setArcOpacity (float opacity)
{
    // NaN differs from every stored opacity, so it would be kept and force a repaint each time.
    if (std::isnan (opacity))
        return;

    const auto clamped = juce::jlimit (0.0f, 1.0f, opacity);

    if (clamped != arcOpacity)
    {
        arcOpacity = clamped;
        repaint();
    }
}

void Z3RotaryKnob::setArcDirection (int direction)
{
    // Values other than 1 and 2 count as 0, so placeArcOrigin() has three cases to handle.
    originDirection = direction == 1 || direction == 2 ? direction : 0;
    placeArcOrigin();
}

void Z3RotaryKnob::rangeChanged()
{
    QELRotaryKnob::rangeChanged();
    // The start depends on where 0 lies in the range, so a new range makes the old start wrong.
    placeArcOrigin();
}

void Z3RotaryKnob::placeArcOrigin()
{
    // The arc grows from the value 0 when the range holds it, so that it never shows a value
    // the readout does not; a range at either side of 0 keeps the direction's origin.
    const auto low = getMinimum(), high = getMaximum();
    // Requiring high above low rules out an empty range and with it a division by zero below.
    const auto holdsZero = high > low && low <= 0.0f && high >= 0.0f;

    // Direction 1 wins over the range. Otherwise -20..0 starts at the upper end and 0..10 at the
    // lower. A range with 0 inside starts at that share of the pointer's sweep, without the
    // overhang: for -10..30 over -2.4..2.4 radians it is a quarter of the way, at -1.2. Without 0
    // in the range, direction 2 starts at angle 0, the middle.
    if (originDirection == 1 || (holdsZero && high == 0.0f))
        arcOrigin = arcMax;
    else if (holdsZero && low == 0.0f)
        arcOrigin = arcMin;
    else if (holdsZero)
        arcOrigin = getMinimumAngle() + (getMaximumAngle() - getMinimumAngle()) * (-low / (high - low));
    else
        arcOrigin = originDirection == 2 ? 0.0f : arcMin;

    repaint();
}

void Z3RotaryKnob::strokeArc (juce::Graphics& g, float from, float to, juce::Colour colour) const
{
    // A stroke is centred on its path, so half its width is taken off to keep the outer edge
    // within the bounds: width 60 and stroke 4 give radius 28 and an outer edge at 30. Only the
    // width is used, so the arc is a circle.
    const auto radius = arcBounds.getWidth() / 2.0f - arcWidth / 2.0f;
    juce::Path arc;
    // JUCE measures these angles clockwise from the top. The start may be greater than the end, as
    // for an arc growing back from the upper limit.
    arc.addCentredArc (arcBounds.getCentreX(), arcBounds.getCentreY(), radius, radius, 0.0f, from, to, true);
    g.setColour (colour);
    g.strokePath (arc, juce::PathStrokeType (arcWidth, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

void Z3RotaryKnob::paint (juce::Graphics& g)
{
    // The order sets the layers: the arc covers the body, the overlay covers the arc and the glyph
    // comes last.
    paintBackground (g);
    paintBodyAndPointer (g);

    // Empty arc bounds switch off both the track and the value arc.
    if (arcBounds.getWidth() > 0.0f && arcBounds.getHeight() > 0.0f)
    {
        strokeArc (g, arcMin, arcMax, arcTrackColor);

        if (arcOrigin != arcEnd)
        {
            // The opacity applies to the value arc alone and replaces the alpha of its colour,
            // also when disabled; the track keeps its own.
            const auto alpha = arcOpacity <= 0.0f ? 0 : (arcOpacity >= 1.0f ? 255 : juce::roundToInt (arcOpacity * 255.0f));
            const auto colour = isEnabled() ? arcValueColor : getDisabledColour();
            strokeArc (g, arcOrigin, arcEnd, colour.withAlpha ((juce::uint8) alpha));
        }
    }

    paintOverlay (g);

    if (isModifierAssignable())
        ModifierGlyph::draw (g, modifierStyle, isModifierActive());
}
