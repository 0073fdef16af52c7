#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    How a control draws the small round sign that a modifier drives its parameter: an "on" look
    for an enabled modifier and an "off" look for a disabled one, each a filled disc or a ring.
    A record of all zeros draws nothing visible.
*/
struct ModifierGlyphStyle
{
    juce::Colour onColor;
    bool onFill = false;
    float onLineThickness = 0.0f;
    juce::Colour offColor;
    bool offFill = false;
    float offLineThickness = 0.0f;
    juce::Rectangle<float> bounds; ///< in the control's own coordinates
};

/**
    Reads a "modifier" skin widget into the style without resetting it first: "bounds" only when
    it is set; the fill flags, colours and line thicknesses always, an absent attribute giving
    false, transparent black or 0. With no element the style stays as it was.
*/
void readModifierGlyphStyle (const juce::XmlElement* element, ModifierGlyphStyle& style);

/** The drawing of the modifier glyph; it has no state of its own. */
struct ModifierGlyph
{
    /** Draws the glyph into the style's bounds: when on, in onColor as a ring of onLineThickness
        unless onFill is set; with onFill set and offFill clear as a ring of offLineThickness
        with the disc inside it; with both set as the disc alone. When off, in offColor as the
        disc when offFill is set, else as a ring of offLineThickness. */
    static void draw (juce::Graphics& g, const ModifierGlyphStyle& style, bool on);
};
