#pragma once

#include <juce_core/juce_core.h>

#include <array>

/**
    One block stored in the block library. An entry whose effect type is 0 is empty.
*/
struct BlockLibraryEntry
{
    /** The 16 bytes that identify an entry across files and sessions. */
    using Id = std::array<juce::uint8, 16>;

    Id id {};
    int effectType = 0;
    juce::uint16 effectId = 0;
    juce::uint16 index = 0;  ///< the library's number of the entry; 0 until the library takes it
    bool oneChannel = false; ///< true when the entry holds one channel of a block
    int channel = 0;         ///< the channel a one-channel entry holds
    juce::String name;
};
