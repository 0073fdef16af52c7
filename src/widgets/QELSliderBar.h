#pragma once

#include "params/QELEffectParam.h"
#include "skin/SkinManager.h"
#include "widgets/ModifierGlyph.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELSlider.h"

/**
    The look of a slider bar's slider, read from the skin's "slider" widget. The rectangles
    boundsSlider and boundsTextBox are local to the slider. fillMode is not a skin attribute: the
    owner sets it with QELSliderBar::setFillMode().
*/
struct QELSliderBarStyle
{
    juce::Rectangle<int> sliderBounds;
    juce::Rectangle<int> boundsSlider;
    juce::Rectangle<int> boundsTextBox;
    juce::Colour backgroundColour;
    juce::Colour trackColour;
    juce::Colour borderColour;
    float borderLineThickness = 1.0f;
    juce::Colour textBackgroundColour;
    juce::Colour textColour;
    juce::Colour textOutlineColour;
    juce::Colour textEditBackgroundColour;
    juce::Colour textEditColour;
    juce::Colour textEditHighlightColour;
    juce::Colour textEditHighlightedTextColour;
    juce::Colour textEditOutlineColour;
    int textJustify = juce::Justification::centred;
    juce::Font font;
    float fontSize = 10.0f;

    /** How the track is filled: 0 from the start to the value, 1 from the value to the end,
        2 from the middle to the value. */
    int fillMode = 0;
};

/** The skin record of a slider bar: its bounds, caption, modifier glyph and slider. */
struct QELSliderBarProperties
{
    juce::Rectangle<int> bounds;
    LabelStyle label;
    ModifierGlyphStyle modifier;
    QELSliderBarStyle slider;
};

/**
    Resets the record, then, with both a skin and an element, reads the element's "bounds" and
    its "Widget" children "label", "modifier" and "slider"; other children are skipped. In the
    "slider" widget an absent attribute reads as 0 (1 for borderLineThickness), and a
    boundsSlider or boundsTextBox narrower or lower than 1 covers the whole slider.
*/
void readQELSliderBarProperties (const SkinManager* skin, const juce::XmlElement* element,
                                 QELSliderBarProperties& props);

/**
    The compact value bar of the expert pages: a caption on the left, then a bar filled to the
    value's proportion with the device's value text over it, and the modifier glyph while the
    parameter can carry a modifier.

    A drag on the bar reports ParamChangeKind::continuousChange with the new proportion in
    getLastProportion(); a number typed into the value text reports ParamChangeKind::typedValue
    with the number in getFloatValue() and leaves the bar where it is. Clicks, right clicks, the
    arrow keys and M report their kinds too; Return opens the text entry. While the value text
    begins with the disable character (once setDisableOnLeadingChar() is on) the bar is disabled
    and shows no tooltip.
*/
class QELSliderBar : public juce::Component,
                     public juce::SettableTooltipClient,
                     public juce::Slider::Listener,
                     public QELSlider::BarListener,
                     public QELEffectParam_Impl
{
public:
    /**
        The slider's look: the filled bar, the slider and text box areas, the value text with
        a contrasting copy behind it, and the text entry's colours and character filter.
    */
    class LnF : public juce::LookAndFeel_V4,
                public juce::Label::Listener
    {
    public:
        LnF();

        void setStyle (const QELSliderBarStyle& newStyle) { style = newStyle; }
        const QELSliderBarStyle& getStyle() const noexcept { return style; }

        /** With a units text, the text entry opens on the number alone. */
        void setUnitsText (const juce::String& text) { unitsText = text; }
        const juce::String& getUnitsText() const noexcept { return unitsText; }

        /** The track rectangle of the fill mode for a slider position, in the slider's
            coordinates; an empty width or height stays empty. */
        static juce::Rectangle<float> getTrackRectangle (int fillMode, bool vertical, float x, float y,
                                                         float width, float height, float sliderPos);

        void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle sliderStyle,
                               juce::Slider& slider) override;
        juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override;
        juce::Label* createSliderTextBox (juce::Slider& slider) override;
        void drawLabel (juce::Graphics& g, juce::Label& label) override;

        void labelTextChanged (juce::Label*) override {}
        void editorShown (juce::Label* label, juce::TextEditor& editor) override;

    private:
        QELSliderBarStyle style;
        juce::String unitsText;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LnF)
    };

    /** The character of setDisableOnLeadingChar(): '('. */
    static constexpr juce::juce_wchar disableCharacter = '(';

    /** A bar without caption and slider; createFromProps() or the setters build them. */
    QELSliderBar();

    /** Takes the look-and-feel off the slider before the slider goes. */
    ~QELSliderBar() override;

    /** A bar built from the record: bounds, caption, modifier glyph and slider. The caller owns it. */
    static std::unique_ptr<QELSliderBar> createFromProps (const QELSliderBarProperties& props);

    //==============================================================================
    /** Replaces the caption with a label of this style, which ignores the mouse. */
    void setLabelProps (const LabelStyle& style);

    void setModifierStyle (const ModifierGlyphStyle& style);

    /** Replaces the slider with one of this style: a bar with its text box laid over it,
        editable, and this component listening to its values, typed numbers and mouse. */
    void setSliderProps (const QELSliderBarStyle& style);

    void setFillMode (int mode);

    const QELSliderBarProperties& getProps() const noexcept { return props; }
    QELSlider* getSlider() noexcept { return slider.get(); }
    QELLabelComponent* getCaption() noexcept { return caption.get(); }

    //==============================================================================
    /** Unless the user is dragging the bar, moves it to the proportion (clamped to 0..1) without
        a report; then shows the text by setValueText(). */
    void setDisplayValue (float proportion, const juce::String& text);

    /** Shows the text over the bar, after applying the disable rule to it. */
    void setValueText (const juce::String& text);

    /** The bar's position 0..1; 0 without a slider or with an empty range. */
    float getProportion() const;

    /** The bar's position as a normalised value. */
    SentValue getSentValue() const override { return { getProportion(), true }; }

    /** Moves the bar without a report. */
    void setProportion (float proportion);

    /** The proportion that the last user change reported. */
    float getLastProportion() const noexcept { return lastProportion; }

    /** Turns on the rule that disables the bar while its value text begins with '('. */
    void setDisableOnLeadingChar();

    /** The slider ignores the mouse wheel from now on. */
    void disableScrollWheel();

    //==============================================================================
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;

    /** The slider is one stop of its parent's walk: Tab leaves it for the parent's next stop. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    void sliderValueChanged (juce::Slider* changedSlider) override;
    void valueEntered (QELSlider& enteredSlider) override;

    /** The proportion scaled to 0..65534, rounded; 0 without a slider. */
    juce::uint16 getValue() const override;

    /** The number typed last; 0 without a slider. */
    float getFloatValue() const override;

    void modifierActiveChanged() override;
    void unitsChanged() override;
    void modifierAssignableChanged() override;

    /** Shows the parameter name in the caption. */
    void refreshDisplay() override;

private:
    QELSliderBarProperties props;
    float lastProportion = 0.0f;
    bool disableOnChar = false;
    juce::juce_wchar disableChar = disableCharacter;
    juce::String disabledTooltip; ///< nothing sets it: a disabled bar shows no tooltip
    juce::String savedTooltip;
    bool disabledByValueText = false;
    LnF feel;
    std::unique_ptr<QELLabelComponent> caption;
    std::unique_ptr<QELSlider> slider;

    void removeSlider();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELSliderBar)
};
