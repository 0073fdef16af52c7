#pragma once

#include "params/QELEffectParam.h"
#include "skin/SkinManager.h"

/** The three state images of a button (normal, over, down), each owned and possibly null. */
struct PaintedButtonImages
{
    std::unique_ptr<juce::Drawable> normal, over, down;
};

/**
    The skin side of a painted button, read by QELPaintedButton::readSkinProps(). The drawables
    belong to the skin; the button copies them.
*/
struct QELPaintedButtonStyle
{
    bool valid = false;
    juce::Rectangle<int> bounds;
    bool toggleMode = false;
    bool hasOverColours = false;
    bool useFocusRect = false;
    juce::String toolTip;
    juce::String accessibilityLabel;
    float cornerSize = 0.0f;
    float borderThickness = 0.0f;
    juce::Colour borderNormal, borderOver, borderDown;
    bool fillNormalGradient = false;
    juce::Colour fillNormal1, fillNormal2;
    bool fillOverGradient = false;
    juce::Colour fillOver1, fillOver2;
    bool fillDownGradient = false;
    juce::Colour fillDown1, fillDown2;
    juce::Colour labelNormal, labelOver, labelDown;
    juce::String labelText;
    int labelJustify = juce::Justification::centred;
    juce::Font labelFont;
    float labelFontSize = 0.0f;
    int labelLineCount = 1;
    juce::Rectangle<int> labelBounds;
    const juce::Drawable* imageNormal = nullptr;
    const juce::Drawable* imageOver = nullptr;
    const juce::Drawable* imageDown = nullptr;
    juce::Rectangle<float> imageBounds;
    bool useOpacity = false;
    float opacityNormal = 0.0f, opacityDown = 0.0f, opacityOver = 0.0f;
    bool useAlpha = false;
    float alphaEnabled = 0.0f, alphaDisabled = 0.0f;
    bool mouseOverChangesLabelOnly = false;
};

/**
    The vector-painted push or toggle button of the widget library: a rounded (or, with a
    negative corner size, square) border ring around a filled inside, an optional state image
    and a label, with colours (or fill opacity) chosen by the button's state.

    It is a parameter control. A click reports ParamChangeKind::discreteChange with the value it
    asks for: the inverse of the shown toggle state for a toggleable button, which keeps showing
    its old state until the owner passes the new one to showDeviceValue(). A right click, the M
    key (when the parameter can carry a modifier) and gaining focus by click or tab report their
    kinds too. The label is the parameter name.
*/
class QELPaintedButton : public juce::Button,
                         public QELEffectParam_Impl
{
public:
    /** A plain button with these bounds that wants keyboard focus, labelled "<No Label>". */
    QELPaintedButton (int x, int y, int width, int height);
    ~QELPaintedButton() override;

    //==============================================================================
    /** Resets the style, then reads the element's attributes and marks it valid. Without a skin
        or an element the style stays invalid. */
    static void readSkinProps (const SkinManager* skin, const juce::XmlElement* element, QELPaintedButtonStyle& style);

    /** A new button from a valid style, or nullptr for an invalid one; the caller owns it. */
    static std::unique_ptr<QELPaintedButton> createFromProps (const QELPaintedButtonStyle& style);

    /** A new button read in one step from the element, with this factory's own attribute set
        ("toolTip", the bounds, "toggleMode", "buttonCornerSize", "borderThickness", the border,
        fill and label colours of the normal, over and down states, the three gradient flags,
        "labelText", "labelFont", "labelFontSecondary", "labelJustify", "labelFontSize", the
        opacity and alpha states, "useFocusRect"). Any over colour given turns the over colours
        on, the missing ones taking the normal ones. It wants keyboard focus only when asked.
        None without a skin or an element; the caller owns it. */
    static std::unique_ptr<QELPaintedButton> createFromSkin (const SkinManager* skin, const juce::XmlElement* element,
                                                             bool wantsKeyboardFocus);

    /** Configures the button from a valid style; an invalid one changes nothing. The alphas take
        effect at the next enablement change. */
    void applyProps (const QELPaintedButtonStyle& style);

    //==============================================================================
    /** Replaces the state images with copies of these (none for null) and the area they are
        stretched into. */
    void setImages (const juce::Drawable* normal, const juce::Drawable* down, const juce::Drawable* over,
                    juce::Rectangle<float> bounds);

    /** The over state's border, fill and label colours; turns the over colours on and the over
        gradient off. */
    void setMouseOverColours (juce::Colour border, juce::Colour fill, juce::Colour label);

    /** Solid fills of the normal and down states (their gradients off). */
    void setFillColours (juce::Colour normal, juce::Colour down);

    void setUseFocusRect (bool shouldUseFocusRect);

    /** The component alpha while enabled and while disabled, applied at enablement changes. */
    void setAlphaStates (bool shouldUseAlpha, float whenEnabled, float whenDisabled);

    /** States differ by the inside fill's opacity instead of colours; each clamped to 0..1. */
    void setOpacityStates (bool shouldUseOpacity, float normal, float down, float over);

    void setLabelBounds (juce::Rectangle<int> bounds);

    /** Font slots 0 and 1 for selectFont(); none gives a default font. */
    void setPrimaryFont (const juce::Font* font);
    void setSecondaryFont (const juce::Font* font);

    /** The font the label is drawn with (none gives a default font), its height and placement. */
    void setLabelFont (const juce::Font* font, float size, int justification);

    /** Makes the slot's font (0 primary, 1 secondary) the label font, keeping size and
        justification. Any other index is ignored. */
    void selectFont (int index);
    juce::Font getLabelFont() const { return currentFont; }
    float getLabelFontSize() const noexcept { return fontSize; }

    void setNormalGradient (juce::Colour colour1, juce::Colour colour2);
    void setOverGradient (juce::Colour colour1, juce::Colour colour2);
    void setDownGradient (juce::Colour colour1, juce::Colour colour2);
    void setLabelColours (juce::Colour normal, juce::Colour down);
    void setBorderColours (juce::Colour normal, juce::Colour down);
    void setBorderThickness (float thickness);
    void setCornerSize (float size);
    void setHasMouseOverColours (bool hasColours);
    void setMouseOverChangesLabelOnly (bool labelOnly);
    void setLabelLineCount (int count);

    float getCornerSize() const noexcept { return cornerSize; }
    float getBorderThickness() const noexcept { return borderThickness; }
    bool hasMouseOverColours() const noexcept { return mouseOverColours; }
    bool isUsingAlpha() const noexcept { return useAlpha; }
    float getAlphaDisabled() const noexcept { return alphaDisabled; }

    //==============================================================================
    void mouseDown (const juce::MouseEvent& event) override;
    void enablementChanged() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void clicked() override;

    /** A release of the secondary button is no click: its press has reported its own kind. */
    void clicked (const juce::ModifierKeys& modifiers) override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    /** The value text "On" or "Off" (toggleable) or none (plain), then the standard title. */
    void updateAccessibleTitle() override;
    juce::uint16 getValue() const override { return lastClickValue ? 1 : 0; }
    float getFloatValue() const override { return lastClickValue ? 1.0f : 0.0f; }

    /** Shows the toggle state (value not 0) without a click; the last click value stays. */
    void showDeviceValue (juce::uint16 deviceValue, juce::uint16 position, const juce::String& text) override;
    void modifierActiveChanged() override { repaint(); }
    void modifierAssignableChanged() override { repaint(); }
    void refreshDisplay() override;

private:
    /** The fill of one state: a solid colour 1, or a vertical gradient to colour 2. */
    struct StateFill
    {
        bool gradient = false;
        juce::Colour colour1 { 0xff113a2f }, colour2 { 0xff113a2f };
    };

    /** What one paint draws: chosen by the state from the colour-state table. */
    struct Look
    {
        juce::Colour border;
        const StateFill* fill;
        juce::Colour label;
        float opacity = 1.0f;
    };

    Look chooseLook (bool highlighted, bool down) const;
    bool isToggleButton() const;
    void setFill (StateFill& fill, bool gradient, juce::Colour colour1, juce::Colour colour2);
    template <typename Value>
    void change (Value& member, Value newValue);

    float cornerSize = 6.0f;
    float borderThickness = 2.0f;
    juce::Colour borderNormal { 0xff00674c }, borderOver { 0xff00674c }, borderDown { 0xff00674c };
    StateFill fillNormal, fillOver, fillDown;
    juce::Colour labelNormal { 0xfff5f5f5 }, labelOver { 0xfff5f5f5 }, labelDown { 0xfff5f5f5 };
    bool mouseOverColours = false;
    int labelJustification = juce::Justification::centred;
    juce::Font currentFont;
    juce::Font fonts[2];
    float fontSize = 12.0f;
    int labelLineCount = 1;
    juce::Rectangle<int> labelBounds;
    bool useOpacity = false;
    float opacityNormal = 1.0f, opacityDown = 1.0f, opacityOver = 1.0f;
    bool useAlpha = false;
    float alphaEnabled = 1.0f, alphaDisabled = 1.0f;
    bool useFocusRect = false;
    bool mouseOverChangesLabelOnly = false;
    bool lastClickValue = false;
    PaintedButtonImages images;
    juce::Rectangle<float> imageBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELPaintedButton)
};
