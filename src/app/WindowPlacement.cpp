/*
 * Computes window bounds from a default size, a minimum size and the user areas of the displays.
 * restore() parses the stored text, picks a display and passes the bounds to fitInside(); resize()
 * first works out how much room the fixed edges leave and ends in fitInside() too. Both rely on
 * fitSize() for the size, where the area outranks the minimum. The object does not change after
 * construction, so calls may come in any order.
 */
#include "WindowPlacement.h"

namespace
{
/** A whole number of at most nine digits, with an optional minus sign. */
bool isCoordinate (const juce::String& token)
{
    // Nine digits keep each value within an int, and also the sum of a position and a size:
    // 999999999 twice is 1999999998, below 2147483647.
    const auto digits = token.startsWithChar ('-') ? token.substring (1) : token;
    return digits.isNotEmpty() && digits.length() <= 9 && digits.containsOnly ("0123456789");
}
} // namespace

// Defaults are raised to 1 so that the ratio has no zero divisor. Minimum sizes round up, and the
// tiny subtraction stops floating-point error from adding a pixel: 100 * 0.55 comes out slightly
// above 55 and would otherwise become 56.
WindowPlacement::WindowPlacement (int defaultWidthToUse, int defaultHeightToUse, double minimumScale)
    : defaultWidth (juce::jmax (1, defaultWidthToUse)),
      defaultHeight (juce::jmax (1, defaultHeightToUse)),
      minimumWidth (juce::jmax (1, (int) std::ceil (defaultWidth * minimumScale - 1.0e-9))),
      minimumHeight (juce::jmax (1, (int) std::ceil (defaultHeight * minimumScale - 1.0e-9))),
      aspectRatio ((double) defaultWidth / (double) defaultHeight)
{
}

double WindowPlacement::scaleToFit (double width, double height, double designWidth, double designHeight)
{
    if (designWidth <= 0.0 || designHeight <= 0.0)
        return 1.0;

    return juce::jmin (width / designWidth, height / designHeight);
}

juce::Point<int> WindowPlacement::fitSize (int width, int height, juce::Rectangle<int> userArea) const
{
    // The area is applied after the minimum, so a small display wins over it. With ratio 2 and
    // ample room, a request of 600 x 400 is limited by its width and gives 600 x 300; 900 x 300 is
    // limited by its height and gives 600 x 300 as well.
    const auto widthLimit = juce::jmin (userArea.getWidth(), juce::jmax (minimumWidth, width));
    const auto heightLimit = juce::jmin (userArea.getHeight(), juce::jmax (minimumHeight, height));

    // Half a pixel of slack keeps a size that was already rounded to the ratio as it is.
    if (widthLimit / aspectRatio <= heightLimit + 0.5)
        return { widthLimit, juce::jmin (heightLimit, juce::roundToInt (widthLimit / aspectRatio)) };

    return { juce::jmin (widthLimit, juce::roundToInt (heightLimit * aspectRatio)), heightLimit };
}

juce::Rectangle<int> WindowPlacement::fitInside (juce::Rectangle<int> bounds, juce::Rectangle<int> userArea) const
{
    const auto size = fitSize (bounds.getWidth(), bounds.getHeight(), userArea);

    // fitSize() returns nothing larger than the area, so the upper limit of each range cannot fall
    // below the lower one.
    return { juce::jlimit (userArea.getX(), userArea.getRight() - size.x, bounds.getX()),
             juce::jlimit (userArea.getY(), userArea.getBottom() - size.y, bounds.getY()),
             size.x,
             size.y };
}

juce::Rectangle<int> WindowPlacement::resize (juce::Rectangle<int> previous, juce::Rectangle<int> requested,
                                              juce::Rectangle<int> userArea, bool isStretchingTop,
                                              bool isStretchingLeft) const
{
    // The edges that stay where they were, brought into the area; the room from them to the
    // area's far edges limits the new size.
    const auto fixedX = juce::jlimit (userArea.getX(), userArea.getRight(),
                                      isStretchingLeft ? previous.getRight() : requested.getX());
    const auto fixedY = juce::jlimit (userArea.getY(), userArea.getBottom(),
                                      isStretchingTop ? previous.getBottom() : requested.getY());
    // Room is measured towards the dragged side. With the left edge dragged, the right edge at 500
    // and the area starting at 0, a request 700 wide is cut to 500 instead of pushing the right
    // edge along.
    const auto roomX = isStretchingLeft ? fixedX - userArea.getX() : userArea.getRight() - fixedX;
    const auto roomY = isStretchingTop ? fixedY - userArea.getY() : userArea.getBottom() - fixedY;
    const auto size = fitSize (juce::jmin (requested.getWidth(), roomX), juce::jmin (requested.getHeight(), roomY),
                               userArea);

    // A minimum size that does not fit the room moves the window back inside the area.
    return fitInside ({ isStretchingLeft ? fixedX - size.x : fixedX, isStretchingTop ? fixedY - size.y : fixedY,
                        size.x, size.y },
                      userArea);
}

juce::Rectangle<int> WindowPlacement::centreIn (juce::Rectangle<int> userArea) const
{
    // Only the size of this result matters, since the position is replaced by the centring.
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
        // The product is taken in 64 bits because the stored size may be huge. The strict
        // comparison below keeps the earlier display on a tie, and the first one when nothing
        // overlaps.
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

    // Indexing a StringArray out of range gives an empty string, so this also holds for empty
    // text.
    if (tokens[0].startsWithIgnoreCase ("fs"))
        tokens.remove (0);

    if (tokens.size() < 4)
        return {};

    // getIntValue() would turn a word into 0, so each token is checked before it is converted.
    // Tokens after the fourth are ignored.
    for (int i = 0; i < 4; ++i)
        if (! isCoordinate (tokens[i]))
            return {};

    const juce::Rectangle<int> bounds (tokens[0].getIntValue(), tokens[1].getIntValue(), tokens[2].getIntValue(),
                                       tokens[3].getIntValue());
    return bounds.getWidth() > 0 && bounds.getHeight() > 0 ? bounds : juce::Rectangle<int>();
}
