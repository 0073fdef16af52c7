#pragma once

#include <juce_core/juce_core.h>

/**
    How a skin text becomes an ARGB colour, for readers below the user interface (the layout
    documents take their colours in the skin's syntax). parseSkinColour and parseSkinHexColour
    give the same values as juce::Colour.
*/

/** A colour name of the skin ("qelYellow", "black", ...), compared exactly, or else the
    hexadecimal digits of the text (other characters skipped, low 32 bits kept). */
juce::uint32 parseSkinColourArgb (const juce::String& text);

/** The hexadecimal digits of the text (other characters skipped, low 32 bits kept), with no
    colour names; an empty text gives 0. */
juce::uint32 parseSkinHexArgb (const juce::String& text);
