/*
 * Reads the look of a modifier glyph from a skin widget and paints it as a disc, a ring or both.
 * Reading overwrites everything but the bounds, so a style read a second time keeps its place
 * unless the new widget gives one.
 */
#include "widgets/ModifierGlyph.h"

#include "skin/SkinValues.h"

void readModifierGlyphStyle (const juce::XmlElement* element, ModifierGlyphStyle& style)
{
    if (element == nullptr)
        return;

    const auto& e = *element;

    if (isSkinAttributeSet (e, "bounds"))
        style.bounds = parseFloatRectangle (e.getStringAttribute ("bounds"));

    style.onFill = e.getBoolAttribute ("onFill");
    style.onColor = parseSkinColour (e.getStringAttribute ("onColor"));
    style.onLineThickness = (float) e.getDoubleAttribute ("onLineThickness");
    style.offFill = e.getBoolAttribute ("offFill");
    style.offColor = parseSkinColour (e.getStringAttribute ("offColor"));
    style.offLineThickness = (float) e.getDoubleAttribute ("offLineThickness");
}

void ModifierGlyph::draw (juce::Graphics& g, const ModifierGlyphStyle& style, bool on)
{
    const auto& bounds = style.bounds;

    if (on)
    {
        g.setColour (style.onColor);

        // The line is centred on the edge of the ellipse, so half its thickness lies outside the
        // bounds: a ring of 2 in bounds 10 wide covers 12.
        if (! style.onFill)
        {
            g.drawEllipse (bounds, style.onLineThickness);
            return;
        }

        // A filled "on" look over a ring "off" look keeps the ring's outline, now in the on colour.
        if (! style.offFill)
            g.drawEllipse (bounds, style.offLineThickness);

        g.fillEllipse (bounds);
        return;
    }

    g.setColour (style.offColor);

    if (style.offFill)
        g.fillEllipse (bounds);
    else
        g.drawEllipse (bounds, style.offLineThickness);
}
