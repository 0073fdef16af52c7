#include "skin/FontData.h"

#include <ft2build.h>
#include FT_FREETYPE_H

bool isReadableFontData (const juce::MemoryBlock& fontData)
{
    if (fontData.isEmpty())
        return false;

    FT_Library library = nullptr;

    if (FT_Init_FreeType (&library) != 0)
        return false;

    FT_Face face = nullptr;
    const auto error = FT_New_Memory_Face (library, static_cast<const FT_Byte*> (fontData.getData()),
                                           (FT_Long) fontData.getSize(), 0, &face);
    const auto readable = error == 0 && face != nullptr && face->num_glyphs > 0;

    if (face != nullptr)
        FT_Done_Face (face);

    FT_Done_FreeType (library);
    return readable;
}
