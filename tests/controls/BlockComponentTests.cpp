/*
 * Checks how a grid cell turns its block record, styles and highlights into a title, a badge,
 * icons and pixels. Most records come from makeRecord; the paint tests render a cell into an
 * off-screen image and read single pixels or scan areas, using border colours that tell the states
 * apart. Icons reach a cell through the shared KR5ImageDepot, so the tests add images, assign the
 * effect IDs, set the record and clear the depot in that order. The style readers are tested on
 * small XML elements and, for the badge, on the built-in skin.
 */
#include "controls/GlobalBlockLabel.h"
#include "controls/Z3BlockComponent.h"
#include "support/BuiltInResources.h"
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
    // Four channels for every record; a test that needs a single channel has to overwrite this.
    record.setChannelCount (4);
    // Number 0 stands for a block that isn't linked to a global block.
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
    // These two colours are set beforehand because the element below doesn't name them, which
    // shows that reading leaves them alone.
    style.fillColor = juce::Colour (0xff112233);
    style.fontColor = juce::Colour (0xff445566);

    // Colours are given as hex digits with alpha first or as a colour name. The width for the over
    // state is left out on purpose and has to read as 0.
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
    // The size is applied although no font is named, so hasFont tells about the name alone.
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
    // No resources are loaded into this skin. Naming a font is enough to set hasFont, and the size
    // holds whatever typeface comes back.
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

    // Rows and columns are shown counting from 0, and channels 0 and 1 become the letters A and B
    // behind the instance number. A shunt shows neither channel nor state, even when its record
    // has channel 2 and is bypassed.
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
    // The record is kept as it was given, bypassed and on channel 3; the cell overrides the values
    // it reports, not the stored record.
    EXPECT_EQ (block.getBlockRecord(), makeRecord (1024, true, 3));
}

TEST (Z3BlockComponent, ClearingEmptiesTheCellButKeepsTheDisplayModeAndHighlight)
{
    Z3BlockComponent block (3, 4, { 0, 0, 72, 48 });
    block.setBlockRecord (makeRecord (70, true, 3));
    // Display mode and highlight belong to the cell and not to its block, so they are set here to
    // something other than their defaults and must outlive the clearing.
    block.setDisplayMode (2);
    block.setOverHighlight (true);

    block.clearBlock();

    EXPECT_EQ (block.getBlockId(), 0);
    EXPECT_TRUE (block.getBlockRecord().isEmpty());
    // A cleared cell reports itself engaged, unlike a newly made one, which isn't engaged until it
    // gets a record.
    EXPECT_TRUE (block.isEngaged());
    EXPECT_EQ (block.getChannel(), 0);
    EXPECT_EQ (block.getTitle(), "Grid row 3 column 4: Empty");
    EXPECT_EQ (block.getDisplayMode(), 2);
    EXPECT_TRUE (block.isOverHighlighted());
}

TEST (Z3BlockComponent, TheBadgeShowsTheGlobalBlockOnlyInTheNormalDisplay)
{
    Z3BlockComponent block (0, 0, { 0, 0, 72, 48 });
    // The record arrives before the badge exists, so its global number 3 can't show yet.
    block.setBlockRecord (makeRecord (58, false, 0, 3));
    EXPECT_TRUE (block.getTooltip().isEmpty()) << "without a badge nothing is shown";

    block.createGlobalBlockLabel ({ { 3, 3, 66, 21 }, juce::Font (18.0f), juce::Colours::black,
                                    juce::Colour (0xff00ffff), juce::Colours::black });
    auto* badge = block.getGlobalBlockLabel();
    ASSERT_NE (badge, nullptr);
    EXPECT_FALSE (badge->isVisible()) << "a new badge is hidden";
    // Both flags start as true, so a false result must have been written by the badge.
    bool clicks = true, childClicks = true;
    badge->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks) << "clicks reach the cell";

    // Creating the badge doesn't fill it from the record already set; this call does. The change
    // of display mode below then hides it without a further update.
    block.updateGlobalBlockLabel();
    EXPECT_TRUE (badge->isVisible());
    EXPECT_EQ (badge->getText(), "3");
    EXPECT_EQ (block.getTooltip(), "Linked to Global Block");

    block.setDisplayMode (2);
    EXPECT_FALSE (badge->isVisible());
    EXPECT_TRUE (block.getTooltip().isEmpty());

    block.setDisplayMode (0);
    // The cell is back in the normal display here, so it is the global number 0 that keeps the
    // badge hidden.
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
    // The depot gets a plain pointer to a local drawable, so it has to be emptied before this test
    // returns.
    images->svgNormal = &engagedIcon;
    depot->addBlockImages (std::move (images));
    // The images are known by the effect name alone; assigning the IDs lets the cell find them for
    // block 59.
    depot->assignEffectIds();

    {
        // The inner scope destroys the cell before the depot is cleared.
        Z3BlockComponent block (0, 0, { 0, 0, 72, 48 });
        block.setBlockRecord (makeRecord (59, false, 0));
        EXPECT_NE (block.getNormalIcon(), nullptr);
        EXPECT_NE (block.getNormalIcon(), &engagedIcon) << "the cell draws its own copy";
        EXPECT_EQ (block.getBypassedIcon(), nullptr) << "the record has no bypassed icon";

        block.setBlockRecord (makeRecord (46, false, 0));
        EXPECT_EQ (block.getNormalIcon(), nullptr) << "the depot has no icon for this block";

        // Block 58 has an icon, so the null check after clearing shows that clearBlock drops it.
        block.setBlockRecord (makeRecord (58, false, 0));
        block.clearBlock();
        EXPECT_EQ (block.getNormalIcon(), nullptr);
    }

    depot->clearBlockImages();
}

TEST (Z3BlockComponent, TheBorderFollowsSelectionHighlightAndBypass)
{
    // All widths are equal, so the colour is the one thing that tells which border was drawn.
    // Colours that no case expects are left unset.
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
        // A fresh cell for every case keeps highlights and selection from carrying over.
        Z3BlockComponent cell (0, 0, { 0, 0, 40, 30 });
        cell.setStyles (empty, block);
        cell.setBlockRecord (makeRecord (c.blockId, c.bypassed, 0));
        // The toggle state is what marks a cell as selected.
        cell.setToggleState (c.selected, juce::dontSendNotification);
        cell.setOverHighlight (c.highlighted);

        juce::Image image (juce::Image::ARGB, 40, 30, true);
        juce::Graphics g (image);
        cell.paintEntireComponent (g, false);

        // The point (1, 15) lies inside the 4 pixel left border at half the cell's height, away
        // from the corners.
        EXPECT_EQ (image.getPixelAt (1, 15).getARGB(), c.border) << c.blockId << " " << c.bypassed << " " << c.selected;
    }
}

TEST (Z3BlockComponent, AShuntWithAStyleOfItsOwnHasNoBypassedOutline)
{
    BlockStyle empty, block, shunt;
    block.borderWidthBypassed = shunt.borderWidth = shunt.borderWidthBypassed = 4;
    block.borderColorBypassed = juce::Colour (0xff8a4a3c);
    shunt.borderColor = shunt.borderColorBypassed = juce::Colour (0xff5a5e64);

    // Without a style of its own the shunt falls back to the block style and its bypassed outline;
    // with one it takes the border from there.
    for (auto withShuntStyle : { false, true })
    {
        Z3BlockComponent cell (0, 0, { 0, 0, 40, 30 });
        cell.setStyles (empty, block);

        if (withShuntStyle)
            cell.setShuntStyle (shunt);

        cell.setBlockRecord (makeRecord (1024, false, 0));
        juce::Image image (juce::Image::ARGB, 40, 30, true);
        juce::Graphics g (image);
        cell.paintEntireComponent (g, false);

        EXPECT_EQ (image.getPixelAt (1, 15), withShuntStyle ? shunt.borderColor : block.borderColorBypassed)
            << withShuntStyle;

        // The same cell now holds a bypassed ordinary block, which must ignore the shunt style
        // even where one is set.
        cell.setBlockRecord (makeRecord (58, true, 0));
        juce::Image bypassed (juce::Image::ARGB, 40, 30, true);
        juce::Graphics bypassedGraphics (bypassed);
        cell.paintEntireComponent (bypassedGraphics, false);
        EXPECT_EQ (bypassed.getPixelAt (1, 15), block.borderColorBypassed) << "a bypassed block keeps its outline";
    }
}

TEST (GlobalBlockLabel, TheBuiltInBadgeSitsInTheTopRightCornerClearOfTheIcon)
{
    SkinManager skin;
    auto archive = BuiltInResources::openArchive();
    // The XML and the resources come from the archive built into the program, so this test fails
    // when the badge in that skin is moved or recoloured without adapting the numbers here.
    ASSERT_EQ (skin.loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0), "");
    ASSERT_EQ (skin.loadResources (*archive), "");

    auto* section = skin.getSection ("GridUnitSkin");
    ASSERT_NE (section, nullptr);
    auto* widget = SkinManager::findWidget (*section, "globalBlockBadge");
    ASSERT_NE (widget, nullptr);

    // For a cell of 72 by 48 the icon area below runs from x = 36 - 14 = 22 to 50 and from y = 4
    // to 24, which leaves 22 pixels for the badge on its right.
    constexpr int cellWidth = 72, cellHeight = 48;
    const auto badge = readGlobalBlockLabelStyle (&skin, widget, cellWidth);

    // The icon stands in the middle of the cell's upper half, its name below it.
    const juce::Rectangle<int> icon (cellWidth / 2 - 14, 4, 28, cellHeight / 2 - 4);
    EXPECT_FALSE (badge.bounds.intersects (icon)) << badge.bounds.toString();
    EXPECT_TRUE (juce::Rectangle<int> (cellWidth, cellHeight).contains (badge.bounds));
    EXPECT_LE (badge.bounds.getHeight(), 16);
    EXPECT_EQ (badge.fillColour, juce::Colour (0xffe0a030)) << "the accent";
    EXPECT_EQ (badge.textColour, juce::Colour (0xff26282b));

    // Without skin and widget the built-in defaults apply, and they have to keep clear of the icon
    // as well.
    const auto fallback = readGlobalBlockLabelStyle (nullptr, nullptr, cellWidth);
    EXPECT_FALSE (fallback.bounds.intersects (icon)) << "without a skin too";
}

//==============================================================================
namespace
{
/** Block styles whose every state has its own border colour, 4 pixels wide. */
void setDistinctStyles (Z3BlockComponent& cell)
{
    BlockStyle empty, block;

    for (auto* style : { &empty, &block })
    {
        style->borderWidth = style->borderWidthOver = style->borderWidthDown = style->borderWidthBypassed = 4;
        // The opaque black fill gives faded icons and backgrounds a known colour to blend with.
        style->fillColor = juce::Colour (0xff000000);
    }

    block.borderColor = juce::Colour (0xff303030);
    block.borderColorOver = juce::Colour (0xff404040);
    block.borderColorDown = juce::Colour (0xff505050);
    block.borderColorBypassed = juce::Colour (0xff606060);
    block.fontColor = juce::Colours::white;
    block.hasFont = true;
    block.font = juce::Font (12.0f);
    cell.setStyles (empty, block);
}

juce::Image paintCell (Z3BlockComponent& cell)
{
    // The image has the size of the cell and starts transparent, so pixel positions are cell
    // positions and whatever is visible was painted by the cell.
    juce::Image image (juce::Image::ARGB, cell.getWidth(), cell.getHeight(), true);
    juce::Graphics g (image);
    cell.paintEntireComponent (g, false);
    return image;
}

/** A drawable filling (0, 0, 10, 10) in one colour, as the skin's composite icons are built. */
std::unique_ptr<juce::DrawableComposite> squareIcon (juce::Colour colour)
{
    auto icon = std::make_unique<juce::DrawableComposite>();
    auto square = std::make_unique<juce::DrawablePath>();
    juce::Path path;
    path.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    square->setPath (path);
    square->setFill (colour);
    // The composite deletes its children when it is destroyed, so ownership of the square passes
    // to it here.
    icon->addAndMakeVisible (square.release());
    // Fits the bounding box to the 10 by 10 square; the cell scales the icon by that box, so the
    // square can fill the whole cell.
    icon->resetBoundingBoxToContentArea();
    return icon;
}

/** Fills the depot with one "Amp" record and removes it again. */
struct AmpImages
{
    AmpImages (bool withIcons)
    {
        auto images = std::make_unique<Z3BLOCK_IMAGES>();
        images->name = "Amp";
        // Created without clearing, because the next line overwrites every pixel with white.
        background = juce::Image (juce::Image::ARGB, 8, 8, false);
        background.clear (background.getBounds(), juce::Colours::white);
        images->bgNormal = background;

        if (withIcons)
        {
            // The depot gets plain pointers. The icons are initialised where they are declared,
            // before this body runs, and stay owned by this object.
            images->svgNormal = normal.get();
            images->svgBypassed = bypassed.get();
        }

        KR5ImageDepot::getInstance()->addBlockImages (std::move (images));
        KR5ImageDepot::getInstance()->assignEffectIds();
    }

    // The body of the destructor runs before the members go, so the depot drops its pointers while
    // the icons still exist. It also keeps the shared depot from passing images on to the next
    // test.
    ~AmpImages() { KR5ImageDepot::getInstanceWithoutCreating()->clearBlockImages(); }

    std::unique_ptr<juce::DrawableComposite> normal = squareIcon (juce::Colour (0xff00ff00));
    std::unique_ptr<juce::DrawableComposite> bypassed = squareIcon (juce::Colour (0xffff0000));
    juce::Image background;
};
} // namespace

TEST (Z3BlockComponent, DownAndDragHighlightsDrawTheDownAndOverBorders)
{
    struct Case
    {
        bool down, dragOver, over;
        juce::uint32 border;
    };

    // A drag over the cell and the over highlight lead to the same border, and having both at once
    // changes nothing.
    const Case cases[] = {
        { false, false, false, 0xff303030 },
        { true, false, false, 0xff505050 },
        { false, true, false, 0xff404040 },
        { true, true, false, 0xff505050 }, // Down wins over Over
        { false, true, true, 0xff404040 },
    };

    // The drag needs a source component; another cell that holds a block plays that part.
    Z3BlockComponent source (0, 0, { 0, 0, 40, 30 });
    source.setBlockId (46);

    for (const auto& c : cases)
    {
        Z3BlockComponent cell (0, 1, { 0, 0, 40, 30 });
        setDistinctStyles (cell);
        // This is the description that the drag below carries, so the cell accepts it.
        cell.addAcceptedDragDescription ("Grid Block");
        cell.setBlockRecord (makeRecord (58, false, 0));
        cell.setDownHighlight (c.down);
        cell.setOverHighlight (c.over);

        if (c.dragOver)
            cell.itemDragEnter ({ "Grid Block", &source, {} });

        EXPECT_EQ (paintCell (cell).getPixelAt (1, 15).getARGB(), c.border) << c.down << c.dragOver << c.over;
    }
}

TEST (Z3BlockComponent, ABypassedBlockFadesItsIconUnderTheBypassedIcon)
{
    // Declared before the cells, so the icons and the depot record outlive them.
    AmpImages images (true);

    struct Case
    {
        const char* name;
        bool bypassed, showBypassedIcon;
        juce::uint32 centre; ///< 0: the normal icon at 0.48 over the black fill
    };

    // The icons stretch over the whole cell; the bypassed icon covers the faded normal one.
    const Case cases[] = {
        { "engaged", false, true, 0xff00ff00 },
        { "bypassed", true, true, 0xffff0000 },
        { "bypassed, no bypassed icon", true, false, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Z3BlockComponent cell (0, 0, { 0, 0, 40, 30 });
        setDistinctStyles (cell);
        cell.setBlockRecord (makeRecord (58, c.bypassed, 0));
        // The record has already set the engaged state; this call comes after it to choose, with
        // the second argument, whether the bypassed icon is drawn.
        cell.setEngaged (! c.bypassed, c.showBypassedIcon);

        const auto centre = paintCell (cell).getPixelAt (20, 15);

        if (c.centre != 0)
        {
            EXPECT_EQ (centre.getARGB(), c.centre);
        }
        else
        {
            // No red means that the bypassed icon is absent. The green icon at 0.48 over black
            // gives 255 * 0.48 = 122.4, and the tolerance of 2 allows for rounding.
            EXPECT_EQ (centre.getRed(), 0);
            EXPECT_NEAR (centre.getGreen(), 0xff * 0.48, 2);
        }
    }
}

TEST (Z3BlockComponent, ADimmedCellDrawsItsBackgroundAtFortyPercent)
{
    // Without icons, which would cover the whole cell, the white background image can be read at
    // the centre.
    AmpImages images (false);

    for (auto dimmed : { false, true })
    {
        Z3BlockComponent cell (0, 0, { 0, 0, 40, 30 });
        setDistinctStyles (cell);
        cell.setBlockRecord (makeRecord (58, false, 0));
        cell.setDimmed (dimmed);

        const auto pixel = paintCell (cell).getPixelAt (20, 15);
        // White at 0.4 over the black fill gives 255 * 0.4 = 102.
        EXPECT_NEAR (pixel.getRed(), dimmed ? 0xff * 0.4 : 0xff, 2) << "white over the black fill";
    }
}

TEST (Z3BlockComponent, ACellWithoutIconsDrawsItsFillAndBorderOnly)
{
    for (auto mode : { 0, 1 })
    {
        Z3BlockComponent cell (0, 0, { 0, 0, 72, 48 });
        setDistinctStyles (cell);
        cell.setDisplayMode (mode);
        // Block 46 has no images in the depot, so there is no icon to draw.
        cell.setBlockRecord (makeRecord (46, false, 0));

        const auto image = paintCell (cell);
        int otherPixels = 0;

        // The scan leaves out the 4 pixel border on every side, so in a 72 by 48 cell it covers x
        // from 4 to 67 and y from 4 to 43.
        for (int y = 4; y < 44; ++y)
            for (int x = 4; x < 68; ++x)
                if (image.getPixelAt (x, y).getARGB() != 0xff000000)
                    ++otherPixels;

        // Mode 1 writes the instance number in the upper half, and nothing else.
        if (mode == 0)
            EXPECT_EQ (otherPixels, 0) << "no name is written in place of an icon";
        else
            EXPECT_GT (otherPixels, 0);
    }
}

TEST (Z3BlockComponent, BlockInformationWritesNameInstanceChannelAndGlobalBlock)
{
    struct Case
    {
        juce::uint16 id;
        int instance, channel, channelCount, global;
        juce::uint8 flag;
        bool upperText, lowerText;
    };

    // The instance index counts from 0, so 1 is written as 2, and channel 1 is written as B. The
    // lower line needs something to say: with one channel and no global block it is left out.
    const Case cases[] = {
        { 58, 1, 1, 4, 3, 1, true, true },   // "AMP 2", "B (G3)"
        { 58, 0, 0, 1, 0, 1, true, false },  // a single channel, not linked: no lower line
        { 37, 0, 0, 1, 0, 1, true, false },  // an input: no number, still its name
        { 58, 0, 0, 4, 2, 0, false, false }, // flag 0: the icons (none here)
    };

    for (const auto& c : cases)
    {
        Z3BlockComponent cell (0, 0, { 0, 0, 72, 48 });
        setDistinctStyles (cell);
        auto record = makeRecord (c.id, false, c.channel, c.global);
        record.setInstanceIndex (c.instance);
        // Replaces the four channels that makeRecord sets, which the cases with a single channel
        // depend on.
        record.setChannelCount (c.channelCount);
        record.setInformationFlag (c.flag);
        record.setShortName ("AMP");
        cell.setBlockRecord (record);
        cell.setDisplayMode (2);

        const auto image = paintCell (cell);
        // Looks for a bright pixel in a band of the cell. The text is white, while the fill is
        // black and the brightest border grey, 0x60, is about 0.38, so a limit of 0.5 finds text
        // and nothing else. The two bands meet at y = 24, the middle of the cell.
        const auto hasText = [&image] (int top, int bottom)
        {
            for (int y = top; y < bottom; ++y)
                for (int x = 4; x < 68; ++x)
                    if (image.getPixelAt (x, y).getBrightness() > 0.5f)
                        return true;

            return false;
        };

        EXPECT_EQ (hasText (8, 24), c.upperText) << c.id << " " << (int) c.flag;
        EXPECT_EQ (hasText (24, 44), c.lowerText) << c.id << " " << (int) c.flag;
    }
}

TEST (Z3BlockComponent, InstanceNumbersFadeWhileBypassed)
{
    // No fill or border is set, so the alpha of a pixel is that of the text itself.
    BlockStyle style;
    style.fontColor = juce::Colours::white;
    style.hasFont = true;
    style.font = juce::Font (20.0f);

    for (auto bypassed : { false, true })
    {
        Z3BlockComponent cell (0, 0, { 0, 0, 72, 48 });
        cell.setStyles (style, style);
        // Mode 1 writes the instance number in the upper half, which is the area scanned below.
        cell.setDisplayMode (1);
        cell.setBlockRecord (makeRecord (58, bypassed, 0));

        const auto image = paintCell (cell);
        // The edges of the digits are smoothed and their place depends on the font, so the
        // strongest pixel is taken instead of a fixed one.
        int brightest = 0;

        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 72; ++x)
                brightest = std::max (brightest, (int) image.getPixelAt (x, y).getAlpha());

        // 0x7a is 122, the same 0.48 of full strength to which the icon of a bypassed block fades.
        EXPECT_NEAR (brightest, bypassed ? 0x7a : 0xff, 2);
    }
}
