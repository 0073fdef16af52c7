#pragma once

#include "params/QELEffectParam.h"
#include "skin/SkinManager.h"
#include "widgets/RectTextButton.h"

/** The skin record of the dynamic cabinet's position control, read by readPelvoxControlProperties().
    Copies share the speaker image. */
struct PelvoxControlProperties
{
    juce::Rectangle<int> bounds;
    juce::Rectangle<int> imageBounds;
    std::shared_ptr<const juce::Drawable> image;
    juce::Rectangle<int> travel; ///< the area the handle's centre moves in
    juce::Colour colour;
    int ringDiameter = 0;
    int centreDiameter = 0;
    bool topIsZero = false;
};

/** Resets the record; with both a skin and an element reads "bounds" and the "Widget" children
    "imageSpeaker" ("imagePlacement", "image": an ".svg" drawable or a ".png" image) and "mic"
    ("travel_bounds", "color", "diameter_ring", "diameter_center", "topIsZero"). */
void readPelvoxControlProperties (const SkinManager* skin, const juce::XmlElement* element,
                                  PelvoxControlProperties& props);

/**
    The speaker-position control of the dynamic cabinet: a speaker image with a round microphone
    handle inside a travel rectangle. The horizontal position is the bound parameter, the
    vertical one the secondary parameter, each a normalised value.

    Dragging the handle moves it and announces ParamChangeKind::continuousChange; the owner reads
    the new position of both axes with getPosition(). A double click on the handle announces
    ParamChangeKind::doubleClick (the owner resets both parameters). Device values that arrive
    while the handle is dragged are ignored.
*/
class PelvoxControl : public juce::Component,
                      public QELEffectParam_Impl
{
public:
    enum Axis
    {
        horizontal = 0,
        vertical = 1
    };

    PelvoxControl() = default;
    ~PelvoxControl() override;

    static std::unique_ptr<PelvoxControl> create (const PelvoxControlProperties& props);

    /** Stores the bounds and a copy of the drawable (none for null). */
    void setImage (const juce::Drawable* drawable, juce::Rectangle<int> bounds);

    /** Replaces the handle by a new one of the colour, with a filled centre and a ring of these
        diameters; the handle goes to value 0 on both axes. */
    void setupHandle (juce::Colour colour, int ringDiameter, int centreDiameter, juce::Rectangle<int> travel,
                      bool topIsZero);

    /** Moves the handle's centre to the value (clamped to 0..1) on one axis. */
    void setSpeakerPosition (int axis, float position);

    /** A normalised device value of the bound (horizontal) or secondary (vertical) parameter:
        stored and shown, unless the handle is being dragged. Other parameters are ignored. */
    void setParamValue (juce::uint16 parameterId, float value);

    /** The last dragged position of an axis, 0..1. */
    float getPosition (int axis) const noexcept { return axis == horizontal ? xFraction : yFraction; }

    /** The last device value of an axis. */
    float getDeviceValue (int axis) const noexcept { return axis == horizontal ? xValue : yValue; }

    bool isDragging() const noexcept { return dragging; }

    /** The handle's centre in the control. */
    juce::Point<int> getHandleCentre() const noexcept;

    RectTextButton* getHandle() const noexcept { return handle.get(); }

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void refreshDisplay() override { repaint(); }

private:
    bool isOnHandle (const juce::MouseEvent& event) const;

    juce::Rectangle<int> travel;
    bool topIsZero = true;
    bool dragging = false;
    float xFraction = 0.0f, yFraction = 0.0f;
    float xValue = 0.0f, yValue = 0.0f;
    std::unique_ptr<juce::Drawable> image;
    juce::Rectangle<int> imageBounds;
    std::unique_ptr<RectTextButton> handle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PelvoxControl)
};
