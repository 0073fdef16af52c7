#pragma once

#include <juce_core/juce_core.h>

/** True when FreeType can open the data as a font face. The framework's own font loader
    does not survive data it cannot open, so font entries are checked with this first. */
bool isReadableFontData (const void* fontData, size_t numBytes);

/** True when the data is a whole serialised typeface as juce::CustomTypeface writes it (zlib
    compressed: name, style, ascent, default character, the glyphs with their outlines, then the
    kerning pairs), with every count and size inside the data and every number finite. The
    framework's reader trusts the counts and would loop on for a count the data does not hold,
    so ".stf" entries are checked with this first. */
bool isReadableTypefaceStream (const juce::MemoryBlock& serialisedTypeface);
