#include "controls/Z3BlockComponent.h"
#include "skin/KR5ImageDepot.h"
#include "skin/SkinManager.h"

#include <gtest/gtest.h>

namespace
{
GridBlockRecord makeRecord (juce::uint16 blockId, bool bypassed, int channel, int globalNumber = 0)
{
    GridBlockRecord record;
    record.setBlockId (blockId);
    record.setBypassed (bypassed);
    record.setChannel (channel);
    record.setChannelCount (4);
    record.setGlobalNumber (globalNumber);
    return record;
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    return juce::parseXML (text);
}
} // namespace

TEST (BlockStyle, ReadsTheElementAndKeepsWhatItLeavesUnset)
{
    SkinManager skin;
    BlockStyle style;
    style.fillColor = juce::Colour (0xff112233);
    style.fontColor = juce::Colour (0xff445566);

    const auto element = parse ("<BlockProperty borderWidth=\"1\" borderWidthDown=\"3\" borderColor=\"FF102030\""
                                " borderColorOver=\"white\" borderRadius=\"4.5\" fontSize=\"12\"/>");
    readBlockStyle (skin, element.get(), style);

    EXPECT_EQ (style.borderWidth, 1);
    EXPECT_EQ (style.borderWidthDown, 3);
    EXPECT_EQ (style.borderWidthOver, 0);
    EXPECT_EQ (style.borderColor, juce::Colour (0xff102030));
    EXPECT_EQ (style.borderColorOver, juce::Colours::white);
    EXPECT_EQ (style.borderColorDown.getARGB(), 0u) << "a missing border colour is transparent";
    EXPECT_FLOAT_EQ (style.borderRadius, 4.5f);
    EXPECT_EQ (style.fillColor, juce::Colour (0xff112233)) << "an unset fill keeps its colour";
    EXPECT_EQ (style.fontColor, juce::Colour (0xff445566));
    EXPECT_FALSE (style.hasFont);
    EXPECT_FLOAT_EQ (style.font.getHeight(), 12.0f);
    EXPECT_EQ (style.getLargestBorderWidth(), 3);

    readBlockStyle (skin, nullptr, style);
    EXPECT_EQ (style.borderWidth, 1) << "nothing is read without an element";
}

TEST (BlockStyle, ANamedFontIsTakenFromTheSkinAtTheGivenSize)
{
    SkinManager skin;
    BlockStyle style;
    const auto element = parse ("<BlockProperty font=\"Fonts/none.ttf\" fontSize=\"11\" fontColor=\"FFE0E3E6\"/>");
    readBlockStyle (skin, element.get(), style);

    EXPECT_TRUE (style.hasFont);
    EXPECT_FLOAT_EQ (style.font.getHeight(), 11.0f);
    EXPECT_EQ (style.fontColor, juce::Colour (0xffe0e3e6));
}

TEST (BlockComponent, TheTitleNamesTheCellTheBlockItsChannelAndItsState)
{
    struct Case
    {
        int row, column;
        juce::uint16 blockId;
        bool bypassed;
        int channel;
        const char* title;
    };

    const Case cases[] = {
        { 0, 0, 0, false, 0, "Grid row 0 column 0: Empty" },
        { 2, 5, 58, false, 0, "Grid row 2 column 5: Amp 1A, Active" },
        { 5, 13, 46, true, 1, "Grid row 5 column 13: Compressor 1B, Bypassed" },
        { 1, 3, 1030, true, 2, "Grid row 1 column 3: Shunt" },
        { 0, 1, 37, false, 0, "Grid row 0 column 1: Input 1A, Active" },
    };

    for (const auto& c : cases)
    {
        Z3BlockComponent block (c.row, c.column, { 0, 0, 72, 48 });
        block.setBlockRecord (makeRecord (c.blockId, c.bypassed, c.channel));
        EXPECT_EQ (block.getTitle(), c.title);
    }
}

TEST (Z3BlockComponent, TakesTheDevicesRecordOfANormalABypassedAndAShuntBlock)
{
    Z3BlockComponent block (1, 2, { 0, 0, 72, 48 });
    EXPECT_FALSE (block.isEngaged()) << "a new cell draws as bypassed until it gets a record";

    block.setBlockRecord (makeRecord (58, false, 2));
    EXPECT_EQ (block.getBlockId(), 58);
    EXPECT_TRUE (block.isEngaged());
    EXPECT_EQ (block.getChannel(), 2);

    block.setBlockRecord (makeRecord (59, true, 1));
    EXPECT_EQ (block.getBlockId(), 59);
    EXPECT_FALSE (block.isEngaged());
    EXPECT_EQ (block.getChannel(), 1);

    // A shunt is always engaged on channel A, whatever its record says.
    block.setBlockRecord (makeRecord (1024, true, 3));
    EXPECT_EQ (block.getBlockId(), 1024);
    EXPECT_TRUE (block.isEngaged());
    EXPECT_EQ (block.getChannel(), 0);
    EXPECT_EQ (block.getBlockRecord(), makeRecord (1024, true, 3));
}

TEST (Z3BlockComponent, ClearingEmptiesTheCellButKeepsTheDisplayModeAndHighlight)
{
    Z3BlockComponent block (3, 4, { 0, 0, 72, 48 });
    block.setBlockRecord (makeRecord (70, true, 3));
    block.setDisplayMode (2);
    block.setOverHighlight (true);

    block.clearBlock();

    EXPECT_EQ (block.getBlockId(), 0);
    EXPECT_TRUE (block.getBlockRecord().isEmpty());
    EXPECT_TRUE (block.isEngaged());
    EXPECT_EQ (block.getChannel(), 0);
    EXPECT_EQ (block.getTitle(), "Grid row 3 column 4: Empty");
    EXPECT_EQ (block.getDisplayMode(), 2);
    EXPECT_TRUE (block.isOverHighlighted());
}

TEST (Z3BlockComponent, TheBadgeShowsTheGlobalBlockOnlyInTheNormalDisplay)
{
    Z3BlockComponent block (0, 0, { 0, 0, 72, 48 });
    block.setBlockRecord (makeRecord (58, false, 0, 3));
    EXPECT_TRUE (block.getTooltip().isEmpty()) << "without a badge nothing is shown";

    block.createGlobalBlockLabel ({ { 3, 3, 66, 21 }, juce::Font (18.0f), juce::Colours::black,
                                    juce::Colour (0xff00ffff), juce::Colours::black });
    auto* badge = block.getGlobalBlockLabel();
    ASSERT_NE (badge, nullptr);
    EXPECT_FALSE (badge->isVisible()) << "a new badge is hidden";
    bool clicks = true, childClicks = true;
    badge->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks) << "clicks reach the cell";

    block.updateGlobalBlockLabel();
    EXPECT_TRUE (badge->isVisible());
    EXPECT_EQ (badge->getText(), "3");
    EXPECT_EQ (block.getTooltip(), "Linked to Global Block");

    block.setDisplayMode (2);
    EXPECT_FALSE (badge->isVisible());
    EXPECT_TRUE (block.getTooltip().isEmpty());

    block.setDisplayMode (0);
    block.setBlockRecord (makeRecord (58, false, 0, 0));
    EXPECT_FALSE (badge->isVisible());
    EXPECT_TRUE (block.getTooltip().isEmpty());
}

TEST (Z3BlockComponent, TakesItsIconsFromTheImageDepot)
{
    auto* depot = KR5ImageDepot::getInstance();
    ASSERT_NE (depot, nullptr);
    juce::DrawableRectangle engagedIcon;
    auto images = std::make_unique<Z3BLOCK_IMAGES>();
    images->name = "Amp";
    images->svgNormal = &engagedIcon;
    depot->addBlockImages (std::move (images));
    depot->assignEffectIds();

    {
        Z3BlockComponent block (0, 0, { 0, 0, 72, 48 });
        block.setBlockRecord (makeRecord (59, false, 0));
        EXPECT_NE (block.getNormalIcon(), nullptr);
        EXPECT_NE (block.getNormalIcon(), &engagedIcon) << "the cell draws its own copy";
        EXPECT_EQ (block.getBypassedIcon(), nullptr) << "the record has no bypassed icon";

        block.setBlockRecord (makeRecord (46, false, 0));
        EXPECT_EQ (block.getNormalIcon(), nullptr) << "the depot has no icon for this block";

        block.setBlockRecord (makeRecord (58, false, 0));
        block.clearBlock();
        EXPECT_EQ (block.getNormalIcon(), nullptr);
    }

    KR5ImageDepot::deleteInstance();
}

TEST (Z3BlockComponent, TheBorderFollowsSelectionHighlightAndBypass)
{
    BlockStyle empty, block;
    empty.borderWidth = empty.borderWidthOver = empty.borderWidthDown = empty.borderWidthBypassed = 4;
    block.borderWidth = block.borderWidthOver = block.borderWidthDown = block.borderWidthBypassed = 4;
    empty.borderColor = juce::Colour (0xff101010);
    empty.borderColorDown = juce::Colour (0xff202020);
    block.borderColor = juce::Colour (0xff303030);
    block.borderColorOver = juce::Colour (0xff404040);
    block.borderColorDown = juce::Colour (0xff505050);
    block.borderColorBypassed = juce::Colour (0xff606060);

    struct Case
    {
        juce::uint16 blockId;
        bool bypassed, selected, highlighted;
        juce::uint32 border;
    };

    const Case cases[] = {
        { 0, false, false, false, 0xff101010 },    // empty
        { 0, false, true, false, 0xff202020 },     // empty and selected
        { 58, false, false, false, 0xff303030 },   // engaged
        { 58, true, false, false, 0xff606060 },    // bypassed
        { 1024, false, false, false, 0xff606060 }, // a shunt draws as bypassed
        { 1024, false, true, false, 0xff505050 },  // unless it is selected
        { 58, true, false, true, 0xff404040 },     // highlighted
        { 58, true, true, true, 0xff505050 },      // selection wins over the highlight
    };

    for (const auto& c : cases)
    {
        Z3BlockComponent cell (0, 0, { 0, 0, 40, 30 });
        cell.setStyles (empty, block);
        cell.setBlockRecord (makeRecord (c.blockId, c.bypassed, 0));
        cell.setToggleState (c.selected, juce::dontSendNotification);
        cell.setOverHighlight (c.highlighted);

        juce::Image image (juce::Image::ARGB, 40, 30, true);
        juce::Graphics g (image);
        cell.paintEntireComponent (g, false);

        EXPECT_EQ (image.getPixelAt (1, 15).getARGB(), c.border) << c.blockId << " " << c.bypassed << " " << c.selected;
    }
}
