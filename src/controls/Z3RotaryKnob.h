#pragma once

#include "widgets/ModifierGlyph.h"
#include "widgets/QELRotaryKnob.h"

/** The skin record of one knob style of "GenericControls", read by readZ3RotaryKnobProperties(). */
struct Z3RotaryKnobProperties
{
    bool valid = false; ///< set once the record was read from the skin
    juce::Rectangle<int> bounds;
    juce::Image background;
    juce::Rectangle<float> backgroundRect;
    const juce::Drawable* knobBase = nullptr; ///< owned by the skin
    juce::Rectangle<float> knobBaseRect;
    const juce::Drawable* knobTop = nullptr; ///< owned by the skin
    juce::Rectangle<float> knobTopRect;
    juce::Point<float> knobCenter;
    juce::Font labelFont;
    juce::Colour labelFontColor;
    float labelFontSize = 0.0f;
    int labelTextJustify = 0;
    juce::Rectangle<int> labelTextRect;
    QELRotaryKnob::ReadoutProperties field; ///< the value field; its minimum horizontal scale starts at 1
    ModifierGlyphStyle modifier;
    const juce::Drawable* globalMixUp = nullptr;   ///< owned by the skin
    const juce::Drawable* globalMixDown = nullptr; ///< owned by the skin
    juce::Rectangle<int> globalMixPlacement;
    juce::Rectangle<float> arcBounds;
    juce::Colour arcValueColor, arcTrackColor;
    /** The caption, value and value arc of a disabled knob ("disabledColor"). */
    juce::Colour disabledColor { 0xFF7A7E84 };
    float arcOpacity = 1.0f;
    float arcWidth = 0.0f;
    int arcDirection = 0; ///< 0 forward, 1 reverse, 2 bipolar

    Z3RotaryKnobProperties();
};

/** Resets the record; with both a skin and an element reads every attribute and the "modifier"
    child, marks the record valid and centres the knob's rectangles and the arc on "knobCenter". */
void readZ3RotaryKnobProperties (const SkinManager* skin, const juce::XmlElement* element,
                                 Z3RotaryKnobProperties& props);

/**
    The knob of the editor pages: the base knob with a value arc around it, the modifier glyph
    while the parameter can carry a modifier, and an optional Global Mix toggle for a second
    parameter of the same block.

    The arc has a track over the whole travel (6 degrees beyond each end of the pointer's sweep)
    and a value arc from an origin (the start, the end or twelve o'clock) to the pointer's angle.
*/
class Z3RotaryKnob : public QELRotaryKnob
{
public:
    /** The track arc's ends at construction: 138 degrees either side of straight up. */
    static constexpr float defaultArcEnd = 2.4085543f;

    Z3RotaryKnob();

    /** A knob of the style with the parameter name, or none when the record was never read.
        With withGlobalMix it carries the Global Mix toggle, bound to globalMixParamId as the
        secondary parameter. */
    static std::unique_ptr<Z3RotaryKnob> create (const Z3RotaryKnobProperties& props, const juce::String& paramName,
                                                 bool withGlobalMix, juce::uint16 globalMixParamId);

    /** The sweep (clamped to 0..360 degrees) of the base knob; the arc ends follow 6 degrees
        beyond. Neither moves the arc origin nor repaints. */
    float setSweepAngle (float degrees) override;

    /** Stores the angle and clamps the value arc's end to the track. */
    void setAngle (float radians) override;

    /** The alpha of the value arc, clamped to 0..1; repaints on a change. NaN changes nothing. */
    void setArcOpacity (float opacity);

    /** Moves the arc origin: 1 to the end of the travel, 2 to straight up, anything else to the
        start. With 0 and 2 a range that holds zero puts it where the value 0 lies instead (the
        start for 0 to a maximum, the pointer's angle for 0 inside the range), now and whenever
        the range changes, so that the arc grows from the 0 the readout counts from. Keeps the
        style's direction. */
    void setArcDirection (int direction);

    /** The origin follows the new range (setArcDirection()). */
    void rangeChanged() override;

    float getArcOpacity() const noexcept { return arcOpacity; }
    float getArcOrigin() const noexcept { return arcOrigin; }
    float getArcEnd() const noexcept { return arcEnd; }
    float getArcMin() const noexcept { return arcMin; }
    float getArcMax() const noexcept { return arcMax; }
    int getStyleArcDirection() const noexcept { return arcDirection; }

    void paint (juce::Graphics& g) override;

private:
    void strokeArc (juce::Graphics& g, float from, float to, juce::Colour colour) const;
    void placeArcOrigin();

    ModifierGlyphStyle modifierStyle;
    juce::Rectangle<float> arcBounds;
    juce::Colour arcValueColor, arcTrackColor;
    float arcOpacity = 1.0f;
    float arcWidth = 0.0f;
    int arcDirection = 0;
    int originDirection = 0; ///< the direction the origin follows: 0 forward, 1 reverse, 2 bipolar
    float arcMin = -defaultArcEnd, arcMax = defaultArcEnd;
    float arcOrigin = -defaultArcEnd;
    float arcEnd = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Z3RotaryKnob)
};
