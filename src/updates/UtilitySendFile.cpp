/*
 * Replaces or clears all the fields together, so that they describe one file; keeping empty bytes
 * still leaves isLoaded() false.
 */
#include "updates/UtilitySendFile.h"

void UtilitySendFile::keep (const juce::MemoryBlock& bytes, const juce::String& newPath,
                            const juce::String& displayName, int newKind, bool heldInMemory)
{
    data = bytes;
    path = newPath;
    name = displayName;
    kind = newKind;
    inMemory = heldInMemory;
}

void UtilitySendFile::drop (int newKind)
{
    data.reset();
    path.clear();
    name.clear();
    kind = newKind;
    inMemory = false;
}
