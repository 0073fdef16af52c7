#pragma once

#include <juce_core/juce_core.h>

/**
    Texts stored one byte per character, as cab names and .ir file names are: each byte is the
    character of that code, and a character is stored as the low 8 bits of its code.
*/
namespace ByteText
{
    /** The text of count bytes, one character per byte. */
    inline juce::String fromBytes (const juce::uint8* bytes, int count)
    {
        juce::String text;

        for (int i = 0; i < count; ++i)
            text += juce::String::charToString ((juce::juce_wchar) bytes[i]);

        return text;
    }

    /** Stores the first count characters of the text, padded with blanks, into count bytes. */
    inline void toBytes (const juce::String& text, juce::uint8* bytes, int count)
    {
        auto character = text.getCharPointer();

        for (int i = 0; i < count; ++i)
            bytes[i] = character.isEmpty() ? (juce::uint8) ' ' : (juce::uint8) (character.getAndAdvance() & 0xFF);
    }
} // namespace ByteText
