#pragma once

#include <juce_core/juce_core.h>

/**
    Writes files so that they reach the disk whole or not at all: the data goes to a temporary
    sibling, which is flushed and then moved over the target. A failed write leaves the old
    file as it was.
*/
struct SafeFileWriter
{
    /** Replaces the target's contents with the given bytes, creating its folder if needed.
        Returns an error text, empty on success. */
    static juce::String replaceContents (const juce::File& target, const void* data, size_t numBytes);

    /** Replaces the target's contents with the given text (UTF-8, no byte-order mark). */
    static juce::String replaceContents (const juce::File& target, const juce::String& text);
};
