#pragma once

#include <juce_core/juce_core.h>

/**
    The file the utility window is to send: its bytes, where it came from, the name the window
    shows and the kind the driver gave it. A file held in memory (a downloaded firmware) has no
    path. The window keeps one only while the device stays connected.
*/
class UtilitySendFile
{
public:
    /** Keeps a copy of the bytes with their origin and kind. */
    void keep (const juce::MemoryBlock& bytes, const juce::String& path, const juce::String& displayName, int kind,
               bool heldInMemory);

    /** Drops the bytes, path and name; the kind becomes kind. */
    void drop (int kind);

    const juce::MemoryBlock& getData() const noexcept { return data; }
    const juce::String& getPath() const noexcept { return path; }
    const juce::String& getDisplayName() const noexcept { return name; }
    int getKind() const noexcept { return kind; }
    bool isHeldInMemory() const noexcept { return inMemory; }
    bool isLoaded() const noexcept { return ! data.isEmpty(); }

private:
    juce::MemoryBlock data;
    juce::String path, name;
    int kind = 0;
    bool inMemory = false;
};
