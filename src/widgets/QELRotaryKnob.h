#pragma once

#include "params/QELEffectParam.h"
#include "skin/QELResizableComponent.h"
#include "widgets/ControlGestures.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/ZibFxReadout.h"

/**
    The rotary knob of the editor pages: a knob body and a pointer drawing turned to the current
    angle, over an optional background fill and image and under an optional overlay image, with
    three optional children: a value readout that takes typed numbers, a name label and a small
    "Global Mix" toggle for a second parameter of the same block.

    The angle runs over a sweep symmetric about straight up (0 radians, clockwise positive). A
    press inside the pointer's rectangle starts a drag: linear (right or up turns clockwise,
    1.5 / 180 radians a pixel, 0.1 / 180 with the fine keys) or circular (the pointer follows the
    mouse about the centre), the alternate keys swapping the two for one event. A drag that
    overshoots an end leaves the knob there until the mouse comes back to where the end was
    reached. Every turn reports ParamChangeKind::continuousChange; wheel steps, the arrow keys,
    clicks, double clicks, right clicks, M, G, Return and gaining focus report their kinds.

    Values from the device (setDisplayedValue()) do not move a knob the user is dragging, unless
    a modifier drives the parameter, but always update the readout. A value text that begins
    with the disabling character (once set) disables the knob and shows its disabled tooltip.
*/
class QELRotaryKnob : public juce::Component,
                      public juce::ChangeListener,
                      public juce::Button::Listener,
                      public juce::SettableTooltipClient,
                      public QELEffectParam_Impl,
                      public QELResizableComponent
{
public:
    /** The look of the value readout. */
    struct ReadoutProperties
    {
        juce::Rectangle<int> bounds;
        juce::Image backgroundImage;
        juce::Colour fieldColour;
        juce::Font font;
        float fontHeight = 0.0f;
        juce::Colour fontColour;
        int justification = 0;
        float minHorzScale = 1.0f;
        juce::Rectangle<int> textRect;
        bool hideUntilTyping = false;
    };

    /** Half the default sweep: the pointer turns 135 degrees either way from straight up. */
    static constexpr float defaultHalfSweep = 2.3561945f;

    /** A knob of no size, with the default sweep, linear drag and no children; it wants the
        keyboard focus and is a keyboard focus container. */
    QELRotaryKnob();
    ~QELRotaryKnob() override;

    //==============================================================================
    /** Replaces the readout with one of this look, limited to 100 characters of "0123456789.-";
        the knob listens to it. It is visible unless it hides until typing. */
    virtual void setReadoutProps (const ReadoutProperties& props);

    /** setReadoutProps() with a record of these values; the field colour stays transparent and
        the readout visible. */
    virtual void setReadout (juce::Rectangle<int> bounds, const juce::Image& backgroundImage, const juce::Font& font,
                             float fontHeight, juce::Colour fontColour, int justification,
                             juce::Rectangle<int> textRect, float minHorzScale);

    /** The sweep, clamped to 0..360 degrees, symmetric about straight up. Returns the new
        minimum angle in radians. */
    virtual float setSweepAngle (float degrees);

    /** Stores the pointer angle in radians: no clamping, no repaint. Every turn goes through it. */
    virtual void setAngle (float radians);

    //==============================================================================
    /** Turns the knob to the proportion of its sweep (clamped to 0..1, NaN as 0); repaints when
        the angle changes. The text is not used. */
    void setValue (float proportion, const juce::String& text);

    /** The angle as a proportion of the sweep; 0 for an empty sweep. */
    float getNormalisedValue() const;

    /** The knob's position as a normalised value. */
    SentValue getSentValue() const override { return { getNormalisedValue(), true }; }

    /** Shows a value from the device: turns the knob unless the user drags it (always while a
        modifier drives it) or the proportion is not a number, applies the disabling character, passes the text to the readout and
        rebuilds the accessible title. */
    void setDisplayedValue (float proportion, const juce::String& text);

    /** The disabling character's rule and the readout text of setDisplayedValue(), without
        turning the knob. */
    void setDisplayText (const juce::String& text);

    /** Opens the readout's typed entry, showing a readout that hides until typing first.
        False without a readout or while value entry is off. */
    bool showValueEditor();

    /** Replaces the name label: a zero width or height means the knob's; the knob hears its
        mouse events. */
    void createNameLabel (juce::Rectangle<int> bounds, juce::Colour colour, const juce::Font& font,
                          int justification, float fontHeight);

    /** Replaces the Global Mix toggle: off (normal and disabled), over, and on (down and every
        toggled-on state) images, stretched to the bounds, always in front. */
    void createGlobalMixButton (const juce::Drawable* offImage, const juce::Drawable* overImage,
                                const juce::Drawable* onImage, juce::Rectangle<int> bounds);

    /** Copies of the body and pointer drawings (either may be null) with their rectangles. */
    void setKnobDrawables (const juce::Drawable* body, juce::Rectangle<float> bodyRect, const juce::Drawable* pointer,
                           juce::Rectangle<float> pointerRect);

    void setBackgroundImage (const juce::Image& image, juce::Rectangle<float> rect);

    /** Filled over the whole knob before anything else; nothing while transparent. */
    void setBackgroundColour (juce::Colour colour);

    /** 0 linear drag, 1 circular drag; any other mode aims every drag step at angle 0. */
    void setKnobMode (int mode) noexcept { knobMode = mode; }
    int getKnobMode() const noexcept { return knobMode; }

    void setDisablingChar (bool isOn, juce::juce_wchar character) noexcept;

    /** The tooltip shown while the disabling character holds the knob disabled. */
    void setDisabledTooltip (const juce::String& text) { disabledTooltip = text; }

    /** The readout's own alpha while the knob is enabled. */
    void setReadoutAlpha (float alpha);

    /** Turns typed entry off, for the knob and its readout. */
    void disableValueEntry();

    void setLabelColour (juce::Colour colour);

    /** Leaves the pointer out while the knob is disabled. */
    void setHidePointerWhenDisabled (bool shouldHide);

    /** The colour of the caption, the value and the value arc while the knob is disabled; the
        body keeps its look, and the knob's alpha stays that of an enabled one. */
    void setDisabledColour (juce::Colour colour);
    juce::Colour getDisabledColour() const noexcept { return disabledColour; }

    //==============================================================================
    float getAngle() const noexcept { return angle; }
    float getMinimumAngle() const noexcept { return minimumAngle; }
    float getMaximumAngle() const noexcept { return maximumAngle; }
    bool isDragging() const noexcept { return drag.isDragging(); }
    juce::Rectangle<float> getPointerRect() const noexcept { return pointerRect; }

    ZibFxReadout* getReadout() const noexcept { return readout.get(); }
    QELLabelComponent* getNameLabel() const noexcept { return nameLabel.get(); }
    QELDrawableButton* getGlobalMixButton() const noexcept { return globalMixButton.get(); }

    /** Rotates a drawing with the bounds source by the angle about its centre and stretches it
        into the target rectangle. */
    static juce::AffineTransform getPointerTransform (juce::Rectangle<float> source, juce::Rectangle<float> target,
                                                      float angle);

    //==============================================================================
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;

    /** The knob is one stop of its parent's walk: Tab leaves it for the parent's next stop. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** Passes on the readout's click and typed value. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** A click of the Global Mix toggle reports ParamChangeKind::companionButton. */
    void buttonClicked (juce::Button* button) override;

    void applyScale (bool apply) override;

    //==============================================================================
    void endTextEntry() override;
    bool isTextEntryActive() const override;
    void updateAccessibleTitle() override;

    /** Turns the knob to a device position 0..127 (above 127 counts as 127). */
    void setValue (juce::uint16 position) override;

    /** An integer kind (paramKind 1) with a range: the integer value; otherwise the proportion
        times 65534. */
    juce::uint16 getValue() const override;

    /** The Global Mix toggle's state, without notification. */
    void setSecondValue (juce::uint16 newValue) override;
    juce::uint16 getSecondValue() const override;

    /** The readout's number. */
    float getFloatValue() const override;

    /** setDisplayedValue() with the position 0..127 as proportion. */
    void showDeviceValue (juce::uint16 deviceValue, juce::uint16 position, const juce::String& text) override;

    QELEffectParam* getCompanionParam() override { return globalMixButton.get(); }
    juce::Component* getCaptionComponent() override { return nameLabel.get(); }

    void modifierActiveChanged() override;
    void unitsChanged() override;
    void rangeChanged() override;
    void modifierAssignableChanged() override;
    void editEnabledChanged() override;

    /** Shows the parameter name in the name label. */
    void refreshDisplay() override;

protected:
    /** The drawings and images in their rectangles, for knobs that paint more around them. */
    void paintBackground (juce::Graphics& g);
    void paintBodyAndPointer (juce::Graphics& g);
    void paintOverlay (juce::Graphics& g);

private:
    void removeReadout();

    juce::Image backgroundImage;
    juce::Rectangle<float> backgroundRect;
    juce::Colour backgroundColour;
    juce::Image overlayImage;
    juce::Rectangle<float> overlayRect;
    std::unique_ptr<juce::Drawable> body;
    juce::Rectangle<float> bodyRect;
    std::unique_ptr<juce::Drawable> pointer;
    juce::Rectangle<float> pointerRect;
    bool disablingCharOn = false;
    juce::juce_wchar disablingChar = 0;
    juce::String disabledTooltip;
    juce::String savedTooltip;
    bool heldByDisablingChar = false;
    std::unique_ptr<ZibFxReadout> readout;
    std::unique_ptr<QELLabelComponent> nameLabel;
    std::unique_ptr<QELDrawableButton> globalMixButton;
    bool valueEntryEnabled = true;
    bool readoutAlphaSet = false;
    float readoutAlpha = 1.0f;
    float angle = 0.0f;
    DragTracker drag;
    float minimumAngle = -defaultHalfSweep, maximumAngle = defaultHalfSweep;
    int knobMode = 0;
    bool hidePointerWhenDisabled = false;
    juce::Colour disabledColour { 0xFF7A7E84 };

    /** The caption's and the readout's colours while enabled, kept while the disabled colour shows. */
    bool showsDisabledColours = false;
    juce::Colour enabledLabelColour, enabledReadoutColour, enabledReadoutColourOver;

    void showDisabledColours (bool shouldShow);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELRotaryKnob)
};
