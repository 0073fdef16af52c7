#include "controls/BlockGridGeometry.h"

#include <gtest/gtest.h>

namespace
{
BlockGridGeometry readSection (const juce::String& text)
{
    const auto section = juce::parseXML (text);
    BlockGridGeometry geometry;
    geometry.read (section.get());
    return geometry;
}
} // namespace

TEST (BlockGridGeometry, PlacesEachCellByTheSkinsSpacing)
{
    const auto geometry = readSection ("<GridUnitSkin><Grid blockSpacingX=\"84\" blockSpacingY=\"64\"/>"
                                       "<Widget name=\"gridBlock\" bounds=\"10 12 80 60\"/></GridUnitSkin>");

    EXPECT_EQ (geometry.getCellBounds (0, 0), juce::Rectangle<int> (10, 12, 80, 60));
    EXPECT_EQ (geometry.getCellBounds (5, 13), juce::Rectangle<int> (10 + 13 * 84, 12 + 5 * 64, 80, 60));
}

TEST (BlockGridGeometry, KeepsTheSkinsValuesWithin0To4096)
{
    // Found by fuzzing: a spacing of 200000000 overflowed the position of the eleventh column.
    const auto geometry = readSection ("<GridUnitSkin><Grid blockSpacingX=\"200000000\" blockSpacingY=\"-64\"/>"
                                       "<Widget name=\"gridBlock\" bounds=\"-5 99999999 2147483647 60\"/></GridUnitSkin>");

    EXPECT_EQ (geometry.spacingX, BlockGridGeometry::largestSkinValue);
    EXPECT_EQ (geometry.spacingY, 0);
    EXPECT_EQ (geometry.firstCell, juce::Rectangle<int> (0, 4096, 4096, 60));
    EXPECT_EQ (geometry.getCellBounds (5, 17), juce::Rectangle<int> (17 * 4096, 4096, 4096, 60));
}
