#include "skin/OutlineFontTypeface.h"

#if JUCE_LINUX || JUCE_BSD
    #define KR5_OUTLINE_FONTS_WITH_FREETYPE 1
#else
    #define KR5_OUTLINE_FONTS_WITH_FREETYPE 0
#endif

#if KR5_OUTLINE_FONTS_WITH_FREETYPE

    #include <ft2build.h>
    #include FT_FREETYPE_H
    #include FT_OUTLINE_H
    #include FT_TRUETYPE_TABLES_H
    #include FT_TRUETYPE_TAGS_H

    #include <algorithm>
    #include <tuple>
    #include <vector>

namespace
{
/** One kerning pair of the font's "kern" table, in font units. */
struct KerningPair
{
    FT_UInt left = 0, right = 0;
    int amount = 0;
};

/** A character of the font's character map and its glyph. */
struct MappedCharacter
{
    FT_UInt glyph = 0;
    FT_ULong character = 0;
};

int readUnsigned16 (const std::vector<FT_Byte>& table, size_t offset)
{
    return offset + 2 <= table.size() ? (table[offset] << 8) | table[offset + 1] : -1;
}

/** The horizontal kerning of the table's format-0 subtables (the table FreeType itself reads:
    version 0), the amounts of subtables for the same pair added up, as FreeType does. Pairs are
    sorted by their left and then right glyph. */
std::vector<KerningPair> readKerningTable (const std::vector<FT_Byte>& table)
{
    constexpr int horizontal = 0x01, minimum = 0x02, crossStream = 0x04, overrides = 0x08;

    /** A pair as a subtable gives it; the subtables' order decides how amounts combine. */
    struct SubtablePair
    {
        KerningPair pair;
        bool overridesEarlier = false;
    };

    std::vector<SubtablePair> read;

    if (readUnsigned16 (table, 0) != 0)
        return {};

    const auto numSubtables = readUnsigned16 (table, 2);
    size_t subtable = 4;

    for (int i = 0; i < numSubtables; ++i)
    {
        const auto length = readUnsigned16 (table, subtable + 2);
        const auto coverage = readUnsigned16 (table, subtable + 4);

        if (length < 6 || coverage < 0)
            break;

        const auto format = coverage >> 8;

        if (format == 0 && (coverage & (horizontal | minimum | crossStream)) == horizontal)
        {
            // The pairs are read no further than the subtable's own end, nor the table's.
            const auto numPairs = std::max (0, readUnsigned16 (table, subtable + 6));
            const auto firstPair = subtable + 14;
            const auto end = std::min (subtable + (size_t) length, table.size());

            for (int p = 0; p < numPairs && firstPair + (size_t) p * 6 + 6 <= end; ++p)
            {
                const auto at = firstPair + (size_t) p * 6;
                read.push_back ({ { (FT_UInt) readUnsigned16 (table, at), (FT_UInt) readUnsigned16 (table, at + 2),
                                    (int) (juce::int16) readUnsigned16 (table, at + 4) },
                                  (coverage & overrides) != 0 });
            }
        }

        subtable += (size_t) length;
    }

    // A stable sort keeps each pair's subtables in their order, so they combine as read.
    const auto byGlyphs = [] (const SubtablePair& a, const SubtablePair& b)
    { return std::tie (a.pair.left, a.pair.right) < std::tie (b.pair.left, b.pair.right); };
    std::stable_sort (read.begin(), read.end(), byGlyphs);

    std::vector<KerningPair> pairs;

    for (auto first = read.begin(); first != read.end();)
    {
        auto combined = first->pair;
        auto next = first;

        for (++next; next != read.end() && ! byGlyphs (*first, *next); ++next)
            combined.amount = next->overridesEarlier ? next->pair.amount : combined.amount + next->pair.amount;

        if (combined.amount != 0)
            pairs.push_back (combined);

        first = next;
    }

    return pairs;
}

/** The glyph outline in the typeface's units: 1.0 is the font's height, y grows downwards. */
struct OutlineToPath
{
    juce::Path path;
    float scale = 1.0f;
    bool hasSubPath = false;

    juce::Point<float> toPoint (const FT_Vector* v) const { return { scale * (float) v->x, -scale * (float) v->y }; }

    static OutlineToPath& of (void* user) { return *static_cast<OutlineToPath*> (user); }

    static int moveTo (const FT_Vector* to, void* user)
    {
        auto& self = of (user);

        if (self.hasSubPath)
            self.path.closeSubPath();

        self.path.startNewSubPath (self.toPoint (to));
        self.hasSubPath = true;
        return 0;
    }

    static int lineTo (const FT_Vector* to, void* user)
    {
        auto& self = of (user);
        self.path.lineTo (self.toPoint (to));
        return 0;
    }

    static int conicTo (const FT_Vector* control, const FT_Vector* to, void* user)
    {
        auto& self = of (user);
        self.path.quadraticTo (self.toPoint (control), self.toPoint (to));
        return 0;
    }

    static int cubicTo (const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
    {
        auto& self = of (user);
        self.path.cubicTo (self.toPoint (control1), self.toPoint (control2), self.toPoint (to));
        return 0;
    }
};
} // namespace

/** The FreeType face over the font data, with its own library, so typefaces on different threads
    share nothing; the kerning pairs, and the character map by glyph, read once when a glyph first
    needs them. */
struct OutlineFontTypeface::Face
{
    juce::MemoryBlock ownedData; // empty when the font is read in place
    const void* data = nullptr;
    size_t numBytes = 0;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<KerningPair> kerning;
    bool kerningRead = false;
    std::vector<MappedCharacter> charactersByGlyph;

    ~Face()
    {
        if (face != nullptr)
            FT_Done_Face (face);

        if (library != nullptr)
            FT_Done_FreeType (library);
    }

    bool open()
    {
        if (FT_Init_FreeType (&library) != 0
            || FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data), (FT_Long) numBytes, 0, &face) != 0)
            return false;

        if (FT_Select_Charmap (face, FT_ENCODING_UNICODE) != 0 && face->num_charmaps > 0)
            FT_Set_Charmap (face, face->charmaps[0]);

        return face->ascender - face->descender > 0;
    }

    std::vector<FT_Byte> loadTable (FT_ULong tag) const
    {
        FT_ULong length = 0;

        if (FT_Load_Sfnt_Table (face, tag, 0, nullptr, &length) != 0 || length == 0)
            return {};

        std::vector<FT_Byte> table (length);

        if (FT_Load_Sfnt_Table (face, tag, 0, table.data(), &length) != 0)
            return {};

        return table;
    }

    float getHeight() const { return (float) (face->ascender - face->descender); }

    /** The kerning pairs of the font's "kern" table, read when a glyph first needs them. */
    const std::vector<KerningPair>& getKerning()
    {
        if (! kerningRead)
        {
            kerningRead = true;

            if (FT_HAS_KERNING (face))
                kerning = readKerningTable (loadTable (TTAG_kern));
        }

        return kerning;
    }

    /** The characters of every glyph, read from the character map when kerning first needs it. */
    const std::vector<MappedCharacter>& getCharactersByGlyph()
    {
        if (charactersByGlyph.empty())
        {
            FT_UInt glyph = 0;

            for (auto character = FT_Get_First_Char (face, &glyph); glyph != 0;
                 character = FT_Get_Next_Char (face, character, &glyph))
                charactersByGlyph.push_back ({ glyph, character });

            std::stable_sort (charactersByGlyph.begin(), charactersByGlyph.end(),
                              [] (const MappedCharacter& a, const MappedCharacter& b) { return a.glyph < b.glyph; });
        }

        return charactersByGlyph;
    }
};

juce::Typeface::Ptr OutlineFontTypeface::create (juce::MemoryBlock fontData)
{
    auto face = std::make_unique<Face>();
    face->ownedData = std::move (fontData);
    face->data = face->ownedData.getData();
    face->numBytes = face->ownedData.getSize();

    if (! face->open())
        return nullptr;

    return new OutlineFontTypeface (std::move (face));
}

juce::Typeface::Ptr OutlineFontTypeface::createInPlace (const void* fontData, size_t numBytes)
{
    auto face = std::make_unique<Face>();
    face->data = fontData;
    face->numBytes = numBytes;

    if (fontData == nullptr || ! face->open())
        return nullptr;

    return new OutlineFontTypeface (std::move (face));
}

OutlineFontTypeface::OutlineFontTypeface (std::unique_ptr<Face> openedFace) : face (std::move (openedFace))
{
    auto* ft = face->face;
    setCharacteristics (juce::String (ft->family_name), juce::String (ft->style_name),
                        (float) ft->ascender / face->getHeight(), L' ');
}

OutlineFontTypeface::~OutlineFontTypeface() = default;

bool OutlineFontTypeface::loadGlyphIfPossible (juce::juce_wchar character)
{
    auto* ft = face->face;
    const auto glyph = FT_Get_Char_Index (ft, (FT_ULong) character);

    if (glyph == 0
        || FT_Load_Glyph (ft, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING)
               != 0
        || ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;

    const auto scale = 1.0f / face->getHeight();
    OutlineToPath outline;
    outline.scale = scale;

    FT_Outline_Funcs funcs {};
    funcs.move_to = &OutlineToPath::moveTo;
    funcs.line_to = &OutlineToPath::lineTo;
    funcs.conic_to = &OutlineToPath::conicTo;
    funcs.cubic_to = &OutlineToPath::cubicTo;

    if (FT_Outline_Decompose (&ft->glyph->outline, &funcs, &outline) != 0)
        return false;

    if (outline.hasSubPath)
        outline.path.closeSubPath();

    addGlyph (character, outline.path, (float) ft->glyph->metrics.horiAdvance * scale);

    const auto& kerning = face->getKerning();
    const auto byLeft = [] (const KerningPair& pair, FT_UInt left) { return pair.left < left; };
    const auto first = std::lower_bound (kerning.begin(), kerning.end(), glyph, byLeft);

    if (first == kerning.end() || first->left != glyph)
        return true;

    const auto& characters = face->getCharactersByGlyph();
    const auto byGlyph = [] (const MappedCharacter& mapped, FT_UInt g) { return mapped.glyph < g; };

    for (auto pair = first; pair != kerning.end() && pair->left == glyph; ++pair)
    {
        for (auto right = std::lower_bound (characters.begin(), characters.end(), pair->right, byGlyph);
             right != characters.end() && right->glyph == pair->right; ++right)
            addKerningPair (character, (juce::juce_wchar) right->character, (float) pair->amount * scale);
    }

    return true;
}

#else

    #include "skin/FontData.h"

struct OutlineFontTypeface::Face
{
};

juce::Typeface::Ptr OutlineFontTypeface::create (juce::MemoryBlock fontData)
{
    return createInPlace (fontData.getData(), fontData.getSize()); // the framework's typeface copies it
}

juce::Typeface::Ptr OutlineFontTypeface::createInPlace (const void* fontData, size_t numBytes)
{
    // The framework's font loader does not survive data it cannot open.
    if (! isReadableFontData (fontData, numBytes))
        return nullptr;

    return juce::Typeface::createSystemTypefaceFor (fontData, numBytes);
}

OutlineFontTypeface::OutlineFontTypeface (std::unique_ptr<Face> openedFace) : face (std::move (openedFace)) {}

OutlineFontTypeface::~OutlineFontTypeface() = default;

bool OutlineFontTypeface::loadGlyphIfPossible (juce::juce_wchar)
{
    return false;
}

#endif
