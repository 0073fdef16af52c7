#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

/** The contrast of a text against what it is drawn on, as the web's accessibility guidelines
    measure it: the ratio of the two relative luminances, each plus 0.05. */
namespace TextContrast
{
/** The least ratio at which a text counts as readable. */
constexpr double minimum = 4.5;

inline double linearChannel (juce::uint8 value)
{
    const auto c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
}

/** The relative luminance of a colour, taken as opaque. */
inline double relativeLuminance (juce::Colour colour)
{
    return 0.2126 * linearChannel (colour.getRed()) + 0.7152 * linearChannel (colour.getGreen())
           + 0.0722 * linearChannel (colour.getBlue());
}

/** The ratio of a text colour drawn on a ground, both laid over the underlay first where they
    are not opaque. */
inline double ratio (juce::Colour text, juce::Colour ground, juce::Colour underlay = juce::Colours::black)
{
    const auto base = underlay.overlaidWith (ground);
    const auto a = relativeLuminance (base.overlaidWith (text));
    const auto b = relativeLuminance (base);
    return (juce::jmax (a, b) + 0.05) / (juce::jmin (a, b) + 0.05);
}
} // namespace TextContrast
