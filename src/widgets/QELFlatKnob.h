#pragma once

#include "params/QELEffectParam.h"
#include "widgets/ControlGestures.h"

/**
    The vector-drawn sibling of the rotary knob: a shadow disc, a ring, an inner disc, a circular
    track and a value arc, with a caption under it and an optional value label. It carries no
    look of its own: whoever creates one fills its look, caption and label.

    It turns with the rotary knob's drag model (KnobDragModel), but its own way: every drag
    event moves the reference to the pointer and reports ParamChangeKind::continuousChange, and
    the arc never gets shorter than 2.5 % of the sweep, so that an empty value still shows.
    Clicks on the caption open the modifier (or reset the value with a double click); the wheel,
    the arrow keys, M and Return work as on the rotary knob.

    Values from the device (showDeviceValue()) do not move a knob the user is dragging, unless a
    modifier drives the parameter. A value text that begins with the disabling character (once
    set) disables the knob.
*/
class QELFlatKnob : public juce::Component,
                    public juce::SettableTooltipClient,
                    public QELEffectParam_Impl
{
public:
    /** A colour for the normal state and one for while the knob or a child has the focus. */
    struct ColourPair
    {
        juce::Colour normal, focused;
    };

    /** The knob's geometry and colours. */
    struct Look
    {
        juce::Rectangle<float> knobRect;
        float arcDiameter = 0.0f;
        float arcThickness = 0.0f;
        juce::Point<float> shadowOffset;
        int ringInset = 0;
        int innerDiscInset = 0;
        ColourPair shadow, ring, innerDisc, valueArc;
        juce::Colour track;
    };

    /** The text under the knob. The active colour shows while the parameter can carry a
        modifier and either one drives it or the mouse is over the caption. */
    struct Caption
    {
        bool shown = false;
        juce::Rectangle<int> rect;
        juce::Font font;
        float fontHeight = 0.0f;
        juce::Colour normalColour, activeColour;
        juce::Justification justification { juce::Justification::centred };
        juce::String text;
    };

    /** The arc starts at 2.5 % of the sweep at least. */
    static constexpr float minimumArcShare = 0.025f;

    /** A knob without a look, caption or label: it wants the keyboard focus. */
    QELFlatKnob();
    ~QELFlatKnob() override;

    //==============================================================================
    void setLook (const Look& newLook);
    const Look& getLook() const noexcept { return look; }

    void setCaption (const Caption& newCaption);
    const Caption& getCaption() const noexcept { return caption; }

    /** The sweep's ends in radians (0 straight up, clockwise positive). */
    void setAngleRange (float lowest, float highest);

    /** 0 linear drag, 1 circular drag. */
    void setKnobMode (int mode) noexcept { knobMode = mode; }

    /** Replaces the value label: it shows the device's value text and, while value entry is
        enabled, opens for typing on a double click or Return. */
    void createValueLabel (juce::Rectangle<int> rect, const juce::Font& font, juce::Colour colour,
                           juce::Justification justification);
    juce::Label* getValueLabel() const noexcept { return valueLabel.get(); }
    void setValueEntryEnabled (bool shouldEnable);

    void setDisablingChar (bool isOn, juce::juce_wchar character) noexcept;

    /** Turns the knob to the proportion of its sweep (clamped to 0..1). */
    void setProportion (float proportion);

    //==============================================================================
    float getAngle() const noexcept { return angle; }
    float getDisplayAngle() const noexcept { return displayAngle; }
    float getMinimumAngle() const noexcept { return minimumAngle; }
    float getMaximumAngle() const noexcept { return maximumAngle; }
    bool isDragging() const noexcept { return drag.isDragging(); }
    bool isOverCaption() const noexcept { return overCaption; }
    juce::uint16 getRawValue() const noexcept { return rawValue; }

    /** The angle as a proportion of the sweep; 0 for an empty sweep. */
    float getNormalisedValue() const noexcept;

    /** The knob's position as a normalised value. */
    SentValue getSentValue() const override { return { getNormalisedValue(), true }; }

    //==============================================================================
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;

    //==============================================================================
    /** Closes the value label's editor, discarding what was typed. */
    void endTextEntry() override;

    /** The proportion of the sweep times 65534, rounded to the nearest. */
    juce::uint16 getValue() const override;

    /** The value label's text as a decimal number; 0 without a label. */
    float getFloatValue() const override;

    /** Stores the raw value, turns the knob to the position 0..127 unless the user drags it
        (always while a modifier drives it), applies the disabling character and shows the text
        in the value label. */
    void showDeviceValue (juce::uint16 deviceValue, juce::uint16 position, const juce::String& text) override;

    void modifierActiveChanged() override;
    void modifierAssignableChanged() override;
    void refreshDisplay() override;

private:
    juce::Colour pick (const ColourPair& pair) const;
    void setAngles (float newAngle, float aimedAngle);
    void updateHover (juce::Point<int> position);
    bool handleCaptionPress (bool doubleClick);
    void updateValueLabelEditing();

    Look look;
    Caption caption;
    float minimumAngle = 0.0f, maximumAngle = 0.0f;
    float angle = 0.0f, displayAngle = 0.0f;
    DragTracker drag;
    bool overCaption = false;
    int knobMode = 0;
    std::unique_ptr<juce::Label> valueLabel;
    bool valueEntryEnabled = true;
    juce::uint16 rawValue = 0;
    bool disablingCharOn = false;
    juce::juce_wchar disablingChar = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELFlatKnob)
};
