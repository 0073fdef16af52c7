/*
 * Compares OutlineFontTypeface with the typeface JUCE makes from the same font bytes, by names,
 * metrics, widths, glyph positions, outlines and rendered pixels. The fonts are DejaVu files read
 * from the built-in archive. Two tests rewrite the font's kern table in memory before both
 * typefaces are made from the changed bytes, so the reference always sees the same table as the
 * typeface under test. Comparisons of rendered text come with a count of lit pixels in several
 * places, because two blank images would agree as well.
 */
#include "skin/OutlineFontTypeface.h"
#include "support/BuiltInResources.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The returned block is independent of the archive, which is closed on return.
juce::MemoryBlock readFont (const juce::String& name)
{
    auto archive = BuiltInResources::openArchive();
    return BuiltInResources::readEntry (*archive, name);
}

/** The text drawn white on black with the typeface, for a comparison of pixels. */
juce::Image render (juce::Typeface::Ptr typeface, const juce::String& text, float height)
{
    // The third argument of 40 rows leaves room above and below the baseline at y = 30 for the
    // largest height used, 24.
    juce::Image image (juce::Image::RGB, 420, 40, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (typeface).withHeight (height));
    g.drawSingleLineText (text, 4, 30);
    return image;
}

// Both images must have the same size, as the loops follow the first one. Brightness differences
// up to 0.02, about 5 steps of 255, are ignored.
int countDifferentPixels (const juce::Image& a, const juce::Image& b)
{
    int different = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (std::abs (a.getPixelAt (x, y).getBrightness() - b.getPixelAt (x, y).getBrightness()) > 0.02f)
                ++different;

    return different;
}

// Used as a guard against comparing empty images; the limit of 0.1 leaves out the faintest
// antialiased edges.
int countLitPixels (const juce::Image& image)
{
    int lit = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            lit += image.getPixelAt (x, y).getBrightness() > 0.1f ? 1 : 0;

    return lit;
}
} // namespace

// The framework's own typeface for the same data is the reference: the same outlines, advances,
// kerning and metrics, whatever glyphs were loaded before.
TEST (OutlineFontTypeface, MeasuresAndDrawsAsTheFrameworksTypefaceForTheSameFont)
{
    for (const auto* fontName : { "Fonts/DejaVuSans.ttf", "Fonts/DejaVuSans-Bold.ttf", "Fonts/DejaVuSans-Oblique.ttf" })
    {
        SCOPED_TRACE (fontName);
        const auto data = readFont (fontName);
        // Stops here if the archive has no such entry, before the typefaces are made from an empty
        // block.
        ASSERT_GT (data.getSize(), 0u);

        auto ours = OutlineFontTypeface::create (data);
        auto reference = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
        ASSERT_NE (ours, nullptr);
        ASSERT_NE (reference, nullptr);

        EXPECT_EQ (ours->getName(), reference->getName());
        EXPECT_EQ (ours->getStyle(), reference->getStyle());
        EXPECT_FLOAT_EQ (ours->getAscent(), reference->getAscent());
        EXPECT_FLOAT_EQ (ours->getDescent(), reference->getDescent());

        // Kerned pairs (AV, Te, Yo, LT, "P."), digits and units, accented Latin and Greek.
        for (const auto* text : { "AVATAR", "Tower Yoke LT P.", "Level -12.5 dB 440 Hz", "Wah 100 %", "\xc3\x84rger \xc3\xa0 \xc3\x89t\xc3\xa9",
                                  "\xce\xa9 \xce\xbc" "s", "Amp 1: Type / Drive & Tone" })
        {
            // The literals hold UTF-8 bytes beyond ASCII, which need the explicit conversion.
            const auto string = juce::String::fromUTF8 (text);
            SCOPED_TRACE (string);
            // A typeface measures for a font height of 1, so the tolerance is a hundred-thousandth
            // of the text's height.
            EXPECT_NEAR (ours->getStringWidth (string), reference->getStringWidth (string), 1.0e-5f);

            juce::Array<int> ourGlyphs, referenceGlyphs;
            juce::Array<float> ourOffsets, referenceOffsets;
            ours->getGlyphPositions (string, ourGlyphs, ourOffsets);
            reference->getGlyphPositions (string, referenceGlyphs, referenceOffsets);
            EXPECT_EQ (ourGlyphs, referenceGlyphs);
            // The sizes are settled first, because juce::Array returns a default value for an
            // index past its end and would hide a missing offset.
            ASSERT_EQ (ourOffsets.size(), referenceOffsets.size());

            for (int i = 0; i < ourOffsets.size(); ++i)
                EXPECT_NEAR (ourOffsets[i], referenceOffsets[i], 1.0e-5f) << "offset " << i;

            for (const auto height : { 9.0f, 13.0f, 24.0f })
            {
                const auto ourImage = render (ours, string, height), referenceImage = render (reference, string, height);
                // Without some lit pixels, a count of 0 differences would prove nothing.
                EXPECT_GT (countLitPixels (ourImage), 20);
                EXPECT_EQ (countDifferentPixels (ourImage, referenceImage), 0) << "height " << height;
            }
        }

        juce::Path ourOutline, referenceOutline;
        // The character code serves as the glyph number, as it does for the ideograph in the
        // fallback test.
        ASSERT_TRUE (ours->getOutlineForGlyph ('g', ourOutline));
        ASSERT_TRUE (reference->getOutlineForGlyph ('g', referenceOutline));
        EXPECT_EQ (ourOutline.getBounds(), referenceOutline.getBounds());
    }
}

TEST (OutlineFontTypeface, KeepsTheDataItWasMadeFrom)
{
    // The block is a temporary that is gone after this statement, so the typeface can't depend on
    // the caller's copy.
    auto typeface = OutlineFontTypeface::create (readFont ("Fonts/DejaVuSans.ttf"));
    ASSERT_NE (typeface, nullptr);

    // The data was moved in: glyphs loaded long after still read it.
    EXPECT_GT (typeface->getStringWidth ("Quick brown fox"), 0.0f);
    EXPECT_GT (countLitPixels (render (typeface, "Quick brown fox", 14.0f)), 100);
}

TEST (OutlineFontTypeface, ACharacterTheFontLacksIsLeftToTheFallbackTypeface)
{
    auto typeface = OutlineFontTypeface::create (readFont ("Fonts/DejaVuSans.ttf"));
    ASSERT_NE (typeface, nullptr);

    // DejaVu Sans holds no CJK ideographs: the character is measured as the fallback measures it.
    const auto ideograph = juce::String::charToString ((juce::juce_wchar) 0x4E2D);
    // The height of 10 has no effect on the comparison, since widths from a typeface are for a
    // height of 1.
    auto fallback = juce::Font (juce::Font::getFallbackFontName(), juce::Font::getFallbackFontStyle(), 10.0f).getTypefacePtr();
    // On a system without a fallback typeface, the missing character is expected to have no width
    // and, below, no outline.
    const auto expected = fallback != nullptr ? fallback->getStringWidth (ideograph) : 0.0f;
    EXPECT_FLOAT_EQ (typeface->getStringWidth (ideograph), expected);

    juce::Path outline;
    const auto fallbackHasOutline = fallback != nullptr && fallback->getOutlineForGlyph (0x4E2D, outline);
    // Only the two return values are compared; the path is reused and its contents don't matter.
    EXPECT_EQ (typeface->getOutlineForGlyph (0x4E2D, outline), fallbackHasOutline);
}

TEST (OutlineFontTypeface, ReadInPlaceItMeasuresAndDrawsAsFromItsOwnCopy)
{
    const auto data = readFont ("Fonts/DejaVuSans-Bold.ttf");
    // Only a pointer and a size are passed, so the block has to stay alive and unchanged for as
    // long as glyphs are read from it.
    auto inPlace = OutlineFontTypeface::createInPlace (data.getData(), data.getSize());
    auto copied = OutlineFontTypeface::create (data);
    ASSERT_NE (inPlace, nullptr);
    ASSERT_NE (copied, nullptr);

    EXPECT_EQ (inPlace->getName(), copied->getName());
    EXPECT_FLOAT_EQ (inPlace->getAscent(), copied->getAscent());

    for (const auto* text : { "AVATAR", "Level -12.5 dB 440 Hz" })
    {
        EXPECT_FLOAT_EQ (inPlace->getStringWidth (text), copied->getStringWidth (text)) << text;
        EXPECT_EQ (countDifferentPixels (render (inPlace, text, 13.0f), render (copied, text, 13.0f)), 0) << text;
    }
}

TEST (OutlineFontTypeface, DataThatIsNoFontGivesNoTypeface)
{
    // The 64 bytes used below keep the font's 12-byte header but only three whole 16-byte table
    // records and a quarter of the fourth, so the start looks right while the tables are out of
    // reach.
    const auto font = readFont ("Fonts/DejaVuSans.ttf");

    for (const auto& data : { juce::MemoryBlock(), juce::MemoryBlock ("not a font", 10),
                              juce::MemoryBlock (font.getData(), 64) })
    {
        EXPECT_EQ (OutlineFontTypeface::create (data), nullptr) << data.getSize() << " bytes";
        EXPECT_EQ (OutlineFontTypeface::createInPlace (data.getData(), data.getSize()), nullptr)
            << data.getSize() << " bytes";
    }

    // The size alone would pass for real data here, so the null pointer has to be noticed by
    // itself.
    EXPECT_EQ (OutlineFontTypeface::createInPlace (nullptr, 100), nullptr);
}

// A kern table whose counts run past its end (here its subtable claims 65,535 pairs and bytes) is
// read only as far as it goes: the typeface still measures and draws, with the pairs that are there.
TEST (OutlineFontTypeface, AKernTableWhoseCountsRunPastItsEndIsReadOnlyAsFarAsItGoes)
{
    auto data = readFont ("Fonts/DejaVuSans.ttf");
    auto* bytes = static_cast<juce::uint8*> (data.getData());
    // Font files store numbers with the high byte first, whatever the machine's own order is.
    const auto read16 = [bytes] (size_t at) { return (size_t) ((bytes[at] << 8) | bytes[at + 1]); };
    const auto read32 = [&read16] (size_t at) { return (read16 (at) << 16) | read16 (at + 2); };

    size_t kern = 0;

    // The table directory starts after 12 bytes, with the number of tables at offset 4. Each
    // record has 16 bytes: tag, checksum, offset and length, so the table's position is at record
    // + 8. With 20 tables the loop would run from 12 to below 332.
    for (size_t record = 12; record < 12 + 16 * read16 (4); record += 16)
        if (std::memcmp (bytes + record, "kern", 4) == 0)
            kern = read32 (record + 8);

    // 0 can serve as "not found", because the font's header occupies that position.
    ASSERT_GT (kern, 0u) << "DejaVu Sans has a kern table";
    // Skips the table's version and its number of subtables, 2 bytes each.
    const auto subtable = kern + 4;
    bytes[subtable + 2] = bytes[subtable + 3] = 0xFF; // the subtable's length
    bytes[subtable + 6] = bytes[subtable + 7] = 0xFF; // its number of pairs

    // The pairs themselves are unchanged, so correct widths show that kerning still works with the
    // inflated counts. The checksum in the directory isn't renewed, and both typefaces are
    // expected to load all the same.
    auto typeface = OutlineFontTypeface::create (data);
    auto reference = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    ASSERT_NE (typeface, nullptr);
    ASSERT_NE (reference, nullptr);

    for (const auto* text : { "AVATAR", "Tower Yoke LT P." })
        EXPECT_NEAR (typeface->getStringWidth (text), reference->getStringWidth (text), 1.0e-5f) << text;

    EXPECT_GT (countLitPixels (render (typeface, "AVATAR", 14.0f)), 20);
}

// Where a kern table has several subtables, their amounts for one pair add up, or a subtable
// marked to override replaces what the earlier ones gave, as in FreeType. DejaVu Sans's one
// subtable is split here into two: the first keeps most of the pairs, the second gives some of
// them again with other amounts.
TEST (OutlineFontTypeface, TheSubtablesOfAKernTableCombineAsFreeTypeCombinesThem)
{
    for (const auto overrides : { false, true })
    {
        SCOPED_TRACE (overrides ? "overriding" : "adding");
        // Each round starts from a fresh copy, since the splitting below overwrites the table.
        auto data = readFont ("Fonts/DejaVuSans.ttf");
        auto* bytes = static_cast<juce::uint8*> (data.getData());
        const auto read16 = [bytes] (size_t at) { return (size_t) ((bytes[at] << 8) | bytes[at + 1]); };
        // Keeps only the low 16 bits, so a larger value would be cut off.
        const auto write16 = [bytes] (size_t at, size_t value)
        {
            bytes[at] = (juce::uint8) (value >> 8);
            bytes[at + 1] = (juce::uint8) value;
        };

        size_t kern = 0;

        for (size_t record = 12; record < 12 + 16 * read16 (4); record += 16)
            if (std::memcmp (bytes + record, "kern", 4) == 0)
                kern = (read16 (record + 8) << 16) | read16 (record + 10);

        ASSERT_GT (kern, 0u);
        ASSERT_EQ (read16 (kern + 2), 1u) << "one subtable to split";
        // The subtable's number of pairs follows its version, length and coverage fields.
        const auto first = kern + 4, numPairs = read16 (first + 6);
        // A pair is two glyph numbers and an amount, 2 bytes each. The header is 6 bytes common to
        // all subtables plus 8 for the pair count and three search fields.
        constexpr size_t pairSize = 6, headerSize = 14, numRepeated = 200;
        // More than 1000 pairs are needed. With 1001, the first subtable keeps 1001 - 200 - 3 =
        // 798; the 203 freed places give 1218 bytes, enough for the second subtable's 14 + 1200 =
        // 1214, so the table needn't grow.
        ASSERT_GT (numPairs, 5 * numRepeated);

        // The second subtable's header takes the room of the last pairs of the first.
        const auto numKept = numPairs - numRepeated - (headerSize + pairSize - 1) / pairSize;
        write16 (kern + 2, 2);
        // The length and the pair count must shrink together, as the second subtable begins where
        // the first one now ends.
        write16 (first + 2, headerSize + numKept * pairSize);
        write16 (first + 6, numKept);

        std::vector<juce::uint8> repeated;

        for (size_t i = 0; i < numRepeated; ++i)
        {
            // Spreads the choice evenly over the kept pairs: with 2000 kept, every tenth is taken.
            // As more than 200 are kept, no pair is chosen twice, and the ascending order that
            // kern pairs need is preserved.
            const auto pair = first + headerSize + (i * numKept / numRepeated) * pairSize;
            // Amounts are signed; without the cast to 16 bits, a negative one would be read as a
            // large positive number.
            const auto amount = (int) (juce::int16) read16 (pair + 4);
            // Gives an amount that tells the two modes apart: from -100 comes -50 - 37 = -87, so
            // adding gives -187 and overriding gives -87.
            const auto newAmount = (juce::uint16) (juce::int16) (amount / 2 - 37);
            // Copies the two glyph numbers as they stand; the changed amount follows, high byte
            // first.
            repeated.insert (repeated.end(), bytes + pair, bytes + pair + 4);
            repeated.push_back ((juce::uint8) (newAmount >> 8));
            repeated.push_back ((juce::uint8) newAmount);
        }

        const auto second = first + headerSize + numKept * pairSize;
        write16 (second, 0);
        write16 (second + 2, headerSize + numRepeated * pairSize);
        // Bit 0 marks horizontal kerning and bit 3 the override. The high byte is the format, 0,
        // which is a sorted list of pairs.
        write16 (second + 4, overrides ? 0x0009 : 0x0001);
        write16 (second + 6, numRepeated);
        // The three search fields are only hints derived from the pair count. They are left at 0,
        // so the pairs have to be found from the count itself.
        write16 (second + 8, 0);
        write16 (second + 10, 0);
        write16 (second + 12, 0);
        std::memcpy (bytes + second + headerSize, repeated.data(), repeated.size());

        auto ours = OutlineFontTypeface::create (data);
        auto reference = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
        ASSERT_NE (ours, nullptr);
        ASSERT_NE (reference, nullptr);

        int kerned = 0;

        // Covers the printable ASCII characters 32 to 126, which makes 95 x 95 = 9025 pairs.
        for (juce::juce_wchar left = 32; left < 127; ++left)
        {
            for (juce::juce_wchar right = 32; right < 127; ++right)
            {
                const auto text = juce::String::charToString (left) + juce::String::charToString (right);
                const auto width = ours->getStringWidth (text);
                ASSERT_NEAR (width, reference->getStringWidth (text), 1.0e-5f) << text;
                // The kerning is what remains of the pair's width after both single widths are
                // taken off; anything above rounding noise counts as a kerned pair.
                kerned += std::abs (width - ours->getStringWidth (text.substring (0, 1))
                                    - ours->getStringWidth (text.substring (1))) > 1.0e-5f ? 1 : 0;
            }
        }

        // If neither typeface applied any kerning, their widths would agree too, so a fair number
        // of kerned pairs is required.
        EXPECT_GT (kerned, 100) << "pairs are kerned";
    }
}
