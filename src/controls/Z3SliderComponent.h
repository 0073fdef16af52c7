#pragma once

#include "widgets/ModifierGlyph.h"
#include "widgets/QELSliderComponent.h"

/** The skin record of one slider style of "GenericControls", read by readZ3SliderProperties(). */
struct Z3SliderComponentProperties
{
    bool valid = false; ///< set once the record was read from the skin
    juce::Rectangle<int> bounds;
    juce::Image background;
    juce::Rectangle<int> backgroundRect;
    const juce::Drawable* slotImage = nullptr;  ///< owned by the skin
    juce::Rectangle<int> slotRect;
    const juce::Drawable* faderImage = nullptr; ///< owned by the skin
    juce::Rectangle<int> faderRect;
    int faderTravelMin = 0, faderTravelMax = 0;
    bool vertical = false;
    juce::Font labelFont;
    juce::Colour labelFontColor;
    float labelFontSize = 0.0f;
    int labelTextJustify = 0;
    juce::Rectangle<int> labelTextRect;
    juce::Rectangle<int> fieldRect;
    juce::Colour fieldColor;
    juce::Font fieldFont;
    float fieldFontSize = 0.0f;
    int fieldTextJustify = 0;
    juce::Colour fieldFontColor;
    float fieldMinHorzScaling = 1.0f;
    juce::Rectangle<int> fieldTextRect;
    ModifierGlyphStyle modifier;
    int indicatorType = 0;
    juce::Rectangle<float> indicatorRect;
    float indicatorRadius = 1.0f;
    juce::Colour indicatorColor { 0xff000000 };
    float indicatorDisabledAlpha = 0.6f;
    float indicatorCenter = 0.5f;
};

/** The indicator type of an "indicatorType" text: "vertical" 0, "vertical_inv" 1, "horizontal" 2,
    "horizontal_inv" 3, "h_center_out" 4, "v_center_out" 5; any other text 2. */
int parseSliderIndicatorType (const juce::String& text);

/** Fills the record from the element without resetting it first (the record starts from its
    defaults once); with a skin and an element only, and then marks it valid. */
void readZ3SliderProperties (const SkinManager* skin, const juce::XmlElement* element, Z3SliderComponentProperties& props);

/**
    The fader of the editor pages: the base slider built from one skin style in one step, with
    the modifier glyph drawn while the parameter can carry a modifier.
*/
class Z3SliderComponent : public QELSliderComponent
{
public:
    Z3SliderComponent() = default;

    /** A slider of the style with the parameter name, or none when the record was never read. */
    static std::unique_ptr<Z3SliderComponent> create (const Z3SliderComponentProperties& props,
                                                      const juce::String& paramName);

    void paint (juce::Graphics& g) override;

private:
    ModifierGlyphStyle modifierStyle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Z3SliderComponent)
};
