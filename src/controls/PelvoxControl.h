#pragma once

#include "effects/QELEffectParam.h"
#include "skin/SkinManager.h"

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

    static std::unique_ptr<PelvoxControl> create (const PelvoxControlProperties& props);

    /** Stores the bounds and a copy of the drawable (none for null). */
    void setImage (const juce::Drawable* drawable, juce::Rectangle<int> bounds);

    /** The handle's look and travel; the handle goes to value 0 on both axes. */
    void setupHandle (juce::Colour colour, int ringDiameter, int centreDiameter, juce::Rectangle<int> travel,
                      bool topIsZero);

    /** Moves the handle's centre to the value (clamped to 0..1) on one axis. */
    void setSpeakerPosition (int axis, float position);

    /** The handle's centre in the control. */
    juce::Point<int> getHandleCentre() const noexcept { return handleCentre; }

    void paint (juce::Graphics& g) override;
    void refreshDisplay() override { repaint(); }

private:
    std::unique_ptr<juce::Drawable> image;
    juce::Rectangle<int> imageBounds;
    juce::Rectangle<int> travel;
    bool topIsZero = true;
    juce::Colour handleColour;
    int ringDiameter = 0, centreDiameter = 0;
    juce::Point<int> handleCentre;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PelvoxControl)
};
