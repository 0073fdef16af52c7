#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

/**
    A typeface made from the data of an outline font file (TrueType or OpenType), such as the
    skin's ".ttf" entries.

    Where the framework draws text with FreeType (Linux), the font is read with FreeType here, as
    the framework's own typeface for font data does: each glyph's outline is loaded when the glyph
    is first measured or drawn, at the same scale, with the same kerning from the font's "kern"
    table. Three things differ, all to make the first text cheap:
    - the kerning of a new glyph comes from the table's pairs for that glyph, where the
      framework's asks the font about every other character it holds (about 6,000 lookups per
      glyph in DejaVu Sans);
    - the typeface keeps the data it is given rather than a copy, and needs no scan of the
      system's fonts;
    - a character the font does not hold is drawn by the framework's fallback typeface, where
      the framework's draws the font's ".notdef" glyph.
    Elsewhere the framework's own typeface for font data is made.
*/
class OutlineFontTypeface final : public juce::CustomTypeface
{
public:
    /** The typeface of this font data, or nullptr when it is not a font that can be read. */
    static juce::Typeface::Ptr create (juce::MemoryBlock fontData);

    /** As create(), reading the data where it lies, with no copy: for data that is never freed
        while the typeface may be used, such as data built into the program. */
    static juce::Typeface::Ptr createInPlace (const void* fontData, size_t numBytes);

    ~OutlineFontTypeface() override;

protected:
    bool loadGlyphIfPossible (juce::juce_wchar character) override;

private:
    struct Face;

    explicit OutlineFontTypeface (std::unique_ptr<Face> face);

    std::unique_ptr<Face> face;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutlineFontTypeface)
};
