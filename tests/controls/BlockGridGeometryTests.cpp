/*
 * Feeds the geometry reader small XML sections and checks the cell rectangles derived from them:
 * the first cell, moved right by column times the horizontal spacing and down by row times the
 * vertical spacing, with numbers held to 0 to largestValue.
 */
#include "controls/BlockGridGeometry.h"

#include <gtest/gtest.h>

namespace
{
BlockGridGeometry readGeometry (const juce::String& spacingX, const juce::String& spacingY, const juce::String& bounds)
{
    const auto section = juce::parseXML ("<Grid_Unit><Grid blockSpacingX=\"" + spacingX + "\" blockSpacingY=\"" + spacingY
                                         + "\"/><Widget name=\"gridBlock\" bounds=\"" + bounds + "\"/></Grid_Unit>");
    BlockGridGeometry geometry;
    geometry.read (section.get());
    return geometry;
}
} // namespace

TEST (BlockGridGeometry, PlacesCellsFromTheFirstCellByTheSpacing)
{
    const auto geometry = readGeometry ("70", "60", "10,20,64,48");
    EXPECT_EQ (geometry.getCellBounds (0, 0), juce::Rectangle<int> (10, 20, 64, 48));
    // Row comes first, column second: row 5, column 13 gives x = 10 + 13 * 70 = 920 and y = 20 + 5
    // * 60 = 320.
    EXPECT_EQ (geometry.getCellBounds (5, 13), juce::Rectangle<int> (10 + 13 * 70, 20 + 5 * 60, 64, 48));
}

TEST (BlockGridGeometry, HoldsTheSkinsValuesToASaneRange)
{
    constexpr auto largest = BlockGridGeometry::largestValue;
    const auto huge = readGeometry ("200000000", "2000000000", "300000000,-5,9999999,70000");
    EXPECT_EQ (huge.spacingX, largest);
    EXPECT_EQ (huge.spacingY, largest);
    // The height of 70000 ends at the limit too, so largestValue is at most 70000.
    EXPECT_EQ (huge.firstCell, juce::Rectangle<int> (largest, 0, largest, largest));
    EXPECT_EQ (huge.getCellBounds (5, 11), juce::Rectangle<int> (largest + 11 * largest, 5 * largest, largest, largest));

    const auto negative = readGeometry ("-70", "-2147483647", "10,20,-64,48");
    EXPECT_EQ (negative.spacingX, 0);
    EXPECT_EQ (negative.spacingY, 0);
    EXPECT_EQ (negative.getCellBounds (5, 13), juce::Rectangle<int> (10, 20, 0, 48));
}
