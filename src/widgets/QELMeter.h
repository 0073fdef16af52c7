#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of a bar meter, read from a skin "Widget" element by QELMeter::readSkinProps(). */
struct MeterProperties
{
    /** How QELMeter::setLevel() turns a linear value into a level. */
    enum ScaleMode
    {
        noScale = 0,
        gainScale = 1,      ///< 20 log10 of the value, floor -60 dB
        vuScale = 2,        ///< 10 log10 of the value, floor -50 dB; the clip zone starts at 0 dB
        internalVuScale = 3 ///< as vuScale, with the pre-clip zone from 0 dB and the clip zone from +12 dB
    };

    juce::Rectangle<int> bounds;
    bool horizontal = false;           ///< grows from the left edge; otherwise from the bottom
    juce::Colour onColour, offColour;  ///< lit and unlit part of the normal zone
    juce::Colour preClipOnColour, preClipOffColour;
    juce::Colour clipOnColour, clipOffColour;
    float preClipPosition = 0.0f;      ///< start of the pre-clip zone along the bar, 0..1
    float clipPosition = 0.0f;         ///< start of the clip zone along the bar, 0..1
    int scaleMode = noScale;
};

/**
    The bar meter of the widget library: a rectangle filled from its bottom (or left) edge in
    proportion to a level 0..1, with a normal, a pre-clip and a clip zone, each drawn in its own
    lit and unlit colour. The zones lie above (right of) their start positions, the clip zone
    over the pre-clip zone.

    setLevel() converts a linear value into the level by a decibel scale of the meter's scale
    mode; the VU modes also place the zones at 0 dB (and +12 dB).
*/
class QELMeter : public juce::Component
{
public:
    QELMeter() = default;

    /** Resets the record, then reads the element's attributes; without an element the record
        keeps its defaults. Colours are applied in the order fillColorOn, fillColorOff (each also
        the pre-clip colour of its kind), fillColorOnPreClip, fillColorOffPreClip,
        fillColorOnClip, fillColorOffClip; "type" is matched exactly. */
    static void readSkinProps (const juce::XmlElement* element, MeterProperties& props);

    /** A new meter with the record applied; the caller owns it. */
    static std::unique_ptr<QELMeter> createFromProps (const MeterProperties& props);

    /** Takes the record's look and bounds; the clip position is clamped to 0..1, the pre-clip
        position is not. */
    void applyProps (const MeterProperties& props);

    /** Shows the value on the decibel scale minimumDb..maximumDb of the scale mode and returns
        the decibel value clamped to that range (0 without a scale mode). NaN counts as the
        scale's floor. An empty range (maximum at or below minimum) gives an empty bar and
        leaves the zones where they are. */
    float setLevel (float value, float minimumDb, float maximumDb);

    /** Shows a level 0..1: NaN and negative values give 0, values above 1 give 1. Repaints
        only when the level changes. */
    void setNormalizedLevel (float level);

    float getLevel() const noexcept { return level; }
    int getScaleMode() const noexcept { return props.scaleMode; }
    const MeterProperties& getProperties() const noexcept { return props; }

    void paint (juce::Graphics& g) override;
    void resized() override {}

private:
    void paintVertical (juce::Graphics& g);
    void paintHorizontal (juce::Graphics& g);

    MeterProperties props;
    float level = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELMeter)
};
