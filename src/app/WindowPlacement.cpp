#include "WindowPlacement.h"

namespace
{
/** A whole number of at most nine digits, with an optional minus sign. */
bool isCoordinate (const juce::String& token)
{
    const auto digits = token.startsWithChar ('-') ? token.substring (1) : token;
    return digits.isNotEmpty() && digits.length() <= 9 && digits.containsOnly ("0123456789");
}
} // namespace

WindowPlacement::WindowPlacement (int defaultWidthToUse, int defaultHeightToUse)
    : defaultWidth (juce::jmax (1, defaultWidthToUse)),
      defaultHeight (juce::jmax (1, defaultHeightToUse)),
      minimumWidth (defaultWidth / 4),
      minimumHeight (defaultHeight / 4),
      aspectRatio ((double) defaultWidth / (double) defaultHeight)
{
}

juce::Rectangle<int> WindowPlacement::fitInside (juce::Rectangle<int> bounds, juce::Rectangle<int> userArea) const
{
    const auto widthLimit = juce::jmin (userArea.getWidth(), juce::jmax (minimumWidth, bounds.getWidth()));
    const auto heightLimit = juce::jmin (userArea.getHeight(), juce::jmax (minimumHeight, bounds.getHeight()));
    int width, height;

    // Half a pixel of slack keeps a size that was already rounded to the ratio as it is.
    if (widthLimit / aspectRatio <= heightLimit + 0.5)
    {
        width = widthLimit;
        height = juce::jmin (heightLimit, juce::roundToInt (widthLimit / aspectRatio));
    }
    else
    {
        height = heightLimit;
        width = juce::jmin (widthLimit, juce::roundToInt (heightLimit * aspectRatio));
    }

    return { juce::jlimit (userArea.getX(), userArea.getRight() - width, bounds.getX()),
             juce::jlimit (userArea.getY(), userArea.getBottom() - height, bounds.getY()),
             width,
             height };
}

juce::Rectangle<int> WindowPlacement::centreIn (juce::Rectangle<int> userArea) const
{
    const auto fitted = fitInside ({ defaultWidth, defaultHeight }, userArea);
    return fitted.withCentre (userArea.getCentre()).constrainedWithin (userArea);
}

juce::Rectangle<int> WindowPlacement::restore (const juce::String& storedState,
                                               const juce::Array<juce::Rectangle<int>>& userAreas) const
{
    if (userAreas.isEmpty())
        return { defaultWidth, defaultHeight };

    const auto stored = parseStoredBounds (storedState);

    if (stored.isEmpty())
        return centreIn (userAreas.getFirst());

    auto best = userAreas.getFirst();
    juce::int64 bestOverlap = 0;

    for (const auto& area : userAreas)
    {
        const auto overlap = area.getIntersection (stored);
        const auto size = (juce::int64) overlap.getWidth() * overlap.getHeight();

        if (size > bestOverlap)
        {
            best = area;
            bestOverlap = size;
        }
    }

    return fitInside (stored, best);
}

juce::Rectangle<int> WindowPlacement::parseStoredBounds (const juce::String& storedState)
{
    auto tokens = juce::StringArray::fromTokens (storedState, false);
    tokens.removeEmptyStrings();

    if (tokens[0].startsWithIgnoreCase ("fs"))
        tokens.remove (0);

    if (tokens.size() < 4)
        return {};

    for (int i = 0; i < 4; ++i)
        if (! isCoordinate (tokens[i]))
            return {};

    const juce::Rectangle<int> bounds (tokens[0].getIntValue(), tokens[1].getIntValue(), tokens[2].getIntValue(),
                                       tokens[3].getIntValue());
    return bounds.getWidth() > 0 && bounds.getHeight() > 0 ? bounds : juce::Rectangle<int>();
}
