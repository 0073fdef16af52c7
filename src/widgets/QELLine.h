#pragma once

#include "skin/SkinManager.h"

/** The skin side of a line widget, read by QELLine::readSkinProps(). The points are in the
    line's own coordinates. */
struct QelLineProperties
{
    juce::Rectangle<int> bounds;
    juce::Point<float> ptStart, ptStop;
    juce::Array<float> dashLengths; ///< dash, gap, dash, ...; empty for a solid line
    juce::Colour colour { 0xff000000 };
    float lineThickness = 1.0f;
};

/**
    A straight line drawn as decoration, solid or dashed, from a start to a stop point.

    A thickness of 0 or less draws the thinnest line, one device pixel thick.

    Dash lengths come from the skin. A pattern that cannot be drawn (a dash length below
    minimumDashLength, zero, negative or not a number) gives a solid line: the framework's dashed
    line would never get to the end of such a pattern. A pattern of an odd count is used twice
    over, so that every length serves as a dash and as a gap in turn.
*/
class QELLine : public juce::Component
{
public:
    /** The shortest dash or gap the line draws; anything shorter makes the line solid. */
    static constexpr float minimumDashLength = 0.1f;

    QELLine() = default;

    /** Resets the record to its default, then reads the element's attributes into it. The colour
        and thickness are always assigned, so an element without them gives the colour of an
        empty text and thickness 0, the thinnest line. Without a skin or an element only the reset
        happens. */
    static void readSkinProps (const SkinManager* skin, const juce::XmlElement* element, QelLineProperties& props);

    /** A new line with the record's look and bounds; the caller owns it. */
    static std::unique_ptr<QELLine> createFromProps (const QelLineProperties& props);

    /** Takes the record's look and bounds. */
    void applyProps (const QelLineProperties& props);

    /** The dash pattern the line is drawn with: empty for a solid line. */
    const juce::Array<float>& getDashPattern() const noexcept { return dashPattern; }

    void paint (juce::Graphics& g) override;

private:
    juce::Point<float> ptStart, ptStop;
    juce::Array<float> dashLengths;
    juce::Array<float> dashPattern;
    juce::Colour colour { 0xff000000 };
    float thickness = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELLine)
};
