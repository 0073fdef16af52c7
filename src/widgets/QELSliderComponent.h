#pragma once

#include "params/QELEffectParam.h"
#include "skin/QELResizableComponent.h"
#include "widgets/QELSliderButton.h"
#include "widgets/ZibFxReadout.h"

/**
    The fader of the block editor pages: a track image with an optional slot image, a value
    indicator bar over them, a draggable thumb, the parameter name as a caption and, optionally,
    a readout that shows the value text and takes typed numbers. It is vertical (the value grows
    upwards) or horizontal, continuous or stepped.

    Clicks on the track and drags of the thumb move the thumb and report
    ParamChangeKind::continuousChange; getValue() then gives the new value. Double clicks, right
    clicks, the wheel, the arrow keys, M and gaining focus report their kinds; Return opens the
    readout's text entry, and a typed number reports ParamChangeKind::typedValue with the number
    in getFloatValue(). The owner places the thumb from device values with showDeviceValue() or
    setDisplayedValue(), which leave a dragged thumb alone but always update the readout.
*/
class QELSliderComponent : public juce::Component,
                           public juce::ChangeListener,
                           public QELEffectParam_Impl,
                           public QELResizableComponent
{
public:
    /** The value of orientation for a vertical slider; anything else is horizontal. */
    static constexpr juce::uint8 vertical = QELSliderButton::vertical;

    /** A slider named "Slider", of no size, without images. */
    QELSliderComponent();
    ~QELSliderComponent() override;

    /** Sets the defaults (vertical, continuous, travel 0..0, no limits, white 12 px caption
        centred on a transparent background), takes each valid image as a drawable with its
        rectangle at (0, 0), sets the bounds to the size without units and builds the thumb
        when there is a thumb image. */
    void init (juce::Rectangle<int> sizeWithUnits, juce::Rectangle<int> sizeWithoutUnits,
               const juce::String& thumbTooltip, const juce::Image& backgroundImage,
               const juce::Image& thumbImage, const juce::Image& thumbDownImage);

    /** Replaces the thumb with a new one from the thumb images, or none without a thumb image. */
    void rebuildThumb();

    //==============================================================================
    /** Copies the slot drawable and, twice, the thumb drawable (normal and pressed), with their
        rectangles and the orientation; rebuilds the thumb. */
    void setImages (const juce::Drawable* slotImage, juce::Rectangle<int> slotRect, const juce::Drawable* thumbImage,
                    juce::Rectangle<int> thumbRect, juce::uint8 newOrientation);

    /** The track image (when valid) and its rectangle. */
    void setBackgroundImage (const juce::Image& image, juce::Rectangle<int> rect);

    /** The track images drawn instead of the background while the parameter can carry a
        modifier, on while it is active; copies. A rectangle of no width or height means the
        background's rectangle. */
    void setModifierBackgrounds (const juce::Drawable* onImage, const juce::Drawable* offImage,
                                 juce::Rectangle<int> rect);

    /** The caption's area (a width or height of 0 takes the slider's), justification, font,
        colour and font height; a transparent background. */
    void setLabelStyle (juce::Rectangle<int> rect, int justification, const juce::Font& font, juce::Colour colour,
                        float fontSize);
    void setLabelColour (juce::Colour colour);
    void setLabelBackgroundColour (juce::Colour colour);

    /** The colour filled behind the whole slider, which marks it among others (transparent, the
        default, marks nothing); repaints only when it changes. */
    void setHighlightColour (juce::Colour colour);
    juce::Colour getHighlightColour() const noexcept { return highlightColour; }

    /** The indicator: mode (0-5, see paint()), area, corner radius, colour, alpha while disabled
        and the centre proportion of the centre-out modes. */
    void setIndicatorStyle (int mode, juce::Rectangle<float> rect, float radius, juce::Colour colour,
                            float alphaWhileDisabled, float centre);

    /** The range of the thumb's top-left x (horizontal) or y (vertical). */
    void setTravel (int newMin, int newMax) noexcept;
    std::pair<int, int> getTravel() const noexcept { return { travelMin, travelMax }; }

    /** Pointer limits measured from the track rectangle's x or y; -1 leaves them unset. */
    void setTravelLimits (int newMin, int newMax) noexcept;

    /** The pointer limits in slider coordinates, or (-1, -1) while they are unset. */
    std::pair<int, int> getTravelLimits() const noexcept;

    juce::uint8 getOrientation() const noexcept { return orientation; }

    /** 0 for a continuous slider, else the number of positions. */
    void setSteps (int newSteps);

    //==============================================================================
    /** Replaces the readout with a new one, limited to 100 characters of "0123456789.-"; the
        slider listens to it. */
    void createReadout (juce::Rectangle<int> bounds, const juce::Image& backgroundImage, const juce::Font& font,
                        float fontHeight, juce::Colour textColour, int justification, juce::Rectangle<int> textRect,
                        float minHorzScale);
    void setReadoutTextColours (juce::Colour normal, juce::Colour mouseOver);
    void setReadoutBackgroundColour (juce::Colour colour);

    /** Takes the text's number as typed value and shows the text in the readout. */
    void setReadoutText (const juce::String& text);

    ZibFxReadout* getReadout() noexcept { return readout.get(); }
    QELSliderButton* getThumb() noexcept { return thumb.get(); }

    //==============================================================================
    /** Unless the thumb is being dragged or the proportion is not a number, moves the thumb to
        it; with a readout, shows the
        text there and takes its number as typed value. */
    void setDisplayedValue (float proportion, const juce::String& text);

    /** The thumb's position 0..1 along its travel; 0 without a thumb or travel. */
    float getThumbProportion() const;

    /** The thumb's position as a normalised value. */
    SentValue getSentValue() const override { return { getThumbProportion(), true }; }

    /** Snaps the proportion to the steps and moves the thumb there. */
    void setThumbProportion (float proportion);

    /** The snapped proportion last given to the thumb. */
    float getProportion() const noexcept { return proportion; }

    /** Moves the thumb so that its grab point follows the pointer coordinate (y when vertical,
        x when horizontal, in slider coordinates), within the travel or the pointer limits.
        Nothing moves while editing is off. Returns whether the thumb moved. */
    bool moveThumbTo (int coordinate);

    /** The proportion (clamped to 0..1, NaN as 0) at the nearest step position: with n steps,
        of the n equal bins the one holding it gives (bin - 1) / (n - 1). */
    float snapToSteps (float proportion) const;

    /** 0 when continuous, 1 for one step, else 1 / (steps - 1). */
    float getStepSize() const noexcept;

    /** A device position 0..127 (above 127 counts as 127) as a proportion. */
    static float positionToProportion (int position) noexcept;

    /** A press on the slider or its thumb, in slider coordinates. */
    void handleMouseDown (const juce::MouseEvent& event);

    /** Moves the thumb to the event's pointer, as a drag of the thumb does, and reports
        ParamChangeKind::continuousChange when it moved; nothing while the slider is disabled. */
    void moveThumbToPointer (const juce::MouseEvent& event);

    //==============================================================================
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;

    /** The slider is one stop of its parent's walk: Tab leaves it for the parent's next stop. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    void resized() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void endTextEntry() override;
    bool isTextEntryActive() const override;
    void updateAccessibleTitle() override;

    /** Places the thumb at a device position 0..127. */
    void setValue (juce::uint16 position) override;

    /** A stepped kind (paramKind 1) with a range: the integer value; otherwise the proportion
        times 65534. */
    juce::uint16 getValue() const override;

    /** The number of the last value text shown or typed. */
    float getFloatValue() const override { return typedValue; }

    void showDeviceValue (juce::uint16 deviceValue, juce::uint16 position, const juce::String& text) override;

    /** Whether the event lies on the caption. */
    bool isOnDragHandle (const juce::MouseEvent& event) override;

    void modifierActiveChanged() override;
    void unitsChanged() override;
    void rangeChanged() override;
    void modifierAssignableChanged() override;
    void editEnabledChanged() override;
    void refreshDisplay() override { repaint(); }

    void applyScale (bool apply) override;

protected:
    /** The indicator bar of the proportion in the indicator rectangle for the mode; empty for a
        mode that draws nothing. */
    juce::Rectangle<float> getIndicatorRectangle() const;

    void drawIndicator (juce::Graphics& g);

    /** The track image stretched into its rectangle, at the slider's alpha; nothing without one. */
    void paintBackground (juce::Graphics& g);

    /** The parameter name in the caption's font, colour and rectangle, at most 2 lines. */
    void paintCaption (juce::Graphics& g);

private:
    bool hasTravelLimits() const noexcept { return limitMin != -1 && limitMax != -1; }
    int axisCoordinateOf (const juce::MouseEvent& event);
    void drawStretched (juce::Graphics& g, const juce::Drawable& drawable, juce::Rectangle<int> area) const;

    juce::uint8 orientation = vertical;
    int steps = 0;
    juce::Rectangle<int> sizeWithUnits, sizeWithoutUnits;
    float typedValue = 0.0f;
    float proportion = 0.0f;
    int travelMin = 0, travelMax = 0;
    int limitMin = -1, limitMax = -1;
    juce::String thumbTooltip;
    juce::Rectangle<int> captionRect;
    int captionJustification = juce::Justification::centred;
    juce::Font captionFont;
    juce::Colour captionColour { 0xffffffff };
    float captionFontSize = 12.0f;
    juce::Colour captionBackground;
    juce::Colour highlightColour;
    int indicatorMode = 0;
    juce::Rectangle<float> indicatorRect;
    float indicatorRadius = 1.0f;
    juce::Colour indicatorColour { 0xff000000 };
    float indicatorDisabledAlpha = 0.6f;
    float indicatorCentre = 0.5f;
    std::unique_ptr<QELSliderButton> thumb;
    std::unique_ptr<ZibFxReadout> readout;
    std::unique_ptr<juce::Drawable> background;
    juce::Rectangle<int> backgroundRect;
    std::unique_ptr<juce::Drawable> slot;
    juce::Rectangle<int> slotRect;
    std::unique_ptr<juce::Drawable> thumbImage;
    juce::Rectangle<int> thumbRect;
    std::unique_ptr<juce::Drawable> thumbDownImage;
    juce::Rectangle<int> thumbDownRect;
    std::unique_ptr<juce::Drawable> modifierOnBackground;
    juce::Rectangle<int> modifierRect;
    std::unique_ptr<juce::Drawable> modifierOffBackground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELSliderComponent)
};
