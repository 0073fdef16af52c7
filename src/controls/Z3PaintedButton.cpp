/*
 * Reads a button style from a skin, builds the button from it and draws a modifier glyph over the
 * base class's painting.
 */
#include "Z3PaintedButton.h"

#include "skin/SkinValues.h"

void readZ3PaintedButtonProperties (const SkinManager* skin, const juce::XmlElement* element,
                                    Z3PaintedButtonProperties& props)
{
    props = Z3PaintedButtonProperties();

    if (skin == nullptr || element == nullptr)
        return;

    forEachSkinWidget (*element,
                       [&] (const juce::String& name, const juce::XmlElement* child)
                       {
                           if (name == "btn")
                               QELPaintedButton::readSkinProps (skin, child, props.style);
                           else if (name == "modifier")
                               readModifierGlyphStyle (child, props.modifier);
                       });
}

std::unique_ptr<Z3PaintedButton> Z3PaintedButton::create (const Z3PaintedButtonProperties& props)
{
    // Callers must expect null here, as a style not marked valid makes no button.
    if (! props.style.valid)
        return nullptr;

    const auto& b = props.style.bounds;
    auto button = std::make_unique<Z3PaintedButton> (b.getX(), b.getY(), b.getWidth(), b.getHeight());
    button->applyProps (props.style);
    button->setModifierStyle (props.modifier);
    button->setWantsKeyboardFocus (true);
    return button;
}

void Z3PaintedButton::setModifierStyle (const ModifierGlyphStyle& style)
{
    modifierStyle = style;
    // The glyph is drawn only in paintButton(), so a new style shows after a repaint.
    repaint();
}

void Z3PaintedButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The base paints first; in the other order it could cover the glyph.
    QELPaintedButton::paintButton (g, highlighted, down);

    // Being assignable decides whether the glyph appears, being active is only passed on to its
    // drawing.
    if (isModifierAssignable())
        ModifierGlyph::draw (g, modifierStyle, isModifierActive());
}
