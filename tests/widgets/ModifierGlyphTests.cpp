/*
 * Checks how a modifier glyph is painted in its on and off states, and how its style record is
 * filled from a skin element. The drawing tests paint into cleared images and look at chosen
 * pixels, since a ring and a disc differ at known distances from the edge of the bounds. The
 * reading test passes one record through several reads in a row, so its later checks depend on
 * what the earlier reads left behind.
 */
#include "support/WidgetTesting.h"
#include "widgets/ModifierGlyph.h"

using namespace WidgetTesting;

namespace
{
const juce::Colour onColour (0xffff0000), offColour (0xff00ff00), none (0x00000000);

/** A glyph in (10, 10, 40, 40) with a thin "on" ring (4) and a thick "off" ring (8), drawn
    into a transparent 60 x 60 image. */
juce::Image drawGlyph (bool onFill, bool offFill, bool on)
{
    ModifierGlyphStyle style;
    style.onColor = onColour;
    style.onFill = onFill;
    // A ring is stroked along the edge of the bounds, half its thickness on either side. With the
    // left edge at x = 10, the 4 px ring spans 8 to 12 and the 8 px ring 6 to 14, which is why the
    // two can be told apart at x = 7.
    style.onLineThickness = 4.0f;
    style.offColor = offColour;
    style.offFill = offFill;
    style.offLineThickness = 8.0f;
    style.bounds = { 10.0f, 10.0f, 40.0f, 40.0f };

    // The image starts out cleared, so a pixel the glyph leaves alone compares equal to none.
    juce::Image image (juce::Image::ARGB, 60, 60, true);
    juce::Graphics g (image);
    ModifierGlyph::draw (g, style, on);
    return image;
}
} // namespace

TEST (ModifierGlyph, DrawsRingsDiscsOrBothByItsFillFlags)
{
    // Sampled: the centre, 1 px inside the left edge of the bounds (inside the disc and either
    // ring) and 3 px outside the bounds (inside only the 8 px ring).
    struct Case
    {
        const char* name;
        bool onFill, offFill, on;
        juce::Colour centre, edge, outside;
    };

    const Case cases[] = {
        { "rings, enabled: the thin on ring", false, false, true, none, onColour, none },
        { "rings, disabled: the thick off ring", false, false, false, none, offColour, offColour },
        { "on disc, enabled: a disc inside a ring of the off thickness", true, false, true, onColour, onColour, onColour },
        { "on disc, disabled: the off ring", true, false, false, none, offColour, offColour },
        { "both discs, enabled: the disc only", true, true, true, onColour, onColour, none },
        { "both discs, disabled: the off disc", true, true, false, offColour, offColour, none },
        { "off disc, enabled: the on ring", false, true, true, none, onColour, none },
    };

    for (auto& c : cases)
    {
        const auto image = drawGlyph (c.onFill, c.offFill, c.on);
        EXPECT_TRUE (isNear (pixelAt (image, 30, 30), c.centre)) << c.name;
        EXPECT_TRUE (isNear (pixelAt (image, 11, 30), c.edge)) << c.name;
        EXPECT_TRUE (isNear (pixelAt (image, 7, 30), c.outside)) << c.name;
    }
}

TEST (ModifierGlyph, AnAllZeroStyleDrawsNothingVisible)
{
    const ModifierGlyphStyle zero;

    // Both states are tried, since on and off have their own colour, fill and thickness fields.
    for (auto on : { true, false })
    {
        juce::Image image (juce::Image::ARGB, 20, 20, true);
        juce::Graphics g (image);
        ModifierGlyph::draw (g, zero, on);
        EXPECT_EQ (maxAlpha (image, image.getBounds()), 0);
    }
}

TEST (ModifierGlyph, ReadsItsStyleWithoutResettingItFirst)
{
    ModifierGlyphStyle style;
    auto full = widgetElement ("name=\"modifier\" bounds=\"1.5,2,6,6\" onFill=\"1\" onColor=\"qelYellow\" "
                               "onLineThickness=\"1.25\" offFill=\"true\" offColor=\"FF102030\" offLineThickness=\"1.5\"");
    readModifierGlyphStyle (full.get(), style);
    EXPECT_EQ (style.bounds, juce::Rectangle<float> (1.5f, 2.0f, 6.0f, 6.0f));
    EXPECT_TRUE (style.onFill);
    EXPECT_EQ (style.onColor, juce::Colour (0xffffbc00));
    EXPECT_EQ (style.onLineThickness, 1.25f);
    EXPECT_TRUE (style.offFill);
    EXPECT_EQ (style.offColor, juce::Colour (0xff102030));
    EXPECT_EQ (style.offLineThickness, 1.5f);

    // Absent attributes read as false, transparent and 0; absent bounds keep theirs.
    auto sparse = widgetElement ("name=\"modifier\" offColor=\"FF00FF00\"");
    // The record still holds the full element's values, so a reader that skipped absent attributes
    // would leave onFill true and onLineThickness at 1.25 here.
    readModifierGlyphStyle (sparse.get(), style);
    EXPECT_EQ (style.bounds, juce::Rectangle<float> (1.5f, 2.0f, 6.0f, 6.0f));
    EXPECT_FALSE (style.onFill);
    EXPECT_EQ (style.onColor, juce::Colour());
    EXPECT_EQ (style.onLineThickness, 0.0f);
    EXPECT_FALSE (style.offFill);
    EXPECT_EQ (style.offColor, offColour);
    EXPECT_EQ (style.offLineThickness, 0.0f);

    // Without an element the record stays as it was.
    readModifierGlyphStyle (full.get(), style);
    // The record was refilled just before, so a reset on a null element would show as empty bounds
    // and cleared flags.
    readModifierGlyphStyle (nullptr, style);
    EXPECT_EQ (style.bounds, juce::Rectangle<float> (1.5f, 2.0f, 6.0f, 6.0f));
    EXPECT_TRUE (style.onFill);
    EXPECT_EQ (style.onColor, juce::Colour (0xffffbc00));
    EXPECT_EQ (style.offLineThickness, 1.5f);
}
