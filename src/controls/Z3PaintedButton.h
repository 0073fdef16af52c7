#pragma once

#include "widgets/ModifierGlyph.h"
#include "widgets/QELPaintedButton.h"

/** The skin record of one device-button style of "GenericControls" (bypass, ignore scene,
    square reverse), read by readZ3PaintedButtonProperties(). */
struct Z3PaintedButtonProperties
{
    QELPaintedButtonStyle style; ///< from the "btn" child, with its bounds
    ModifierGlyphStyle modifier;
};

/** Resets the record; with both a skin and an element reads the "Widget" children "btn" and
    "modifier". */
void readZ3PaintedButtonProperties (const SkinManager* skin, const juce::XmlElement* element,
                                    Z3PaintedButtonProperties& props);

/** The painted button of a device parameter, with the modifier glyph drawn over it while the
    parameter can carry a modifier. */
class Z3PaintedButton : public QELPaintedButton
{
public:
    using QELPaintedButton::QELPaintedButton;

    /** A button of the style, or none when the style was never read. */
    static std::unique_ptr<Z3PaintedButton> create (const Z3PaintedButtonProperties& props);

    void setModifierStyle (const ModifierGlyphStyle& style);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    ModifierGlyphStyle modifierStyle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Z3PaintedButton)
};
