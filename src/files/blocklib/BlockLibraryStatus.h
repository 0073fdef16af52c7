#pragma once

#include <juce_core/juce_core.h>

class BlockLibraryEntry;

/** The status codes of reading a block file and of adding an entry to the block library. */
namespace BlockLibraryStatus
{
constexpr int okay = 0;
constexpr int cannotOpen = 1;            ///< the file cannot be opened
constexpr int invalidFormat = 2;         ///< a directory, an empty file, a layout that does not end at the checksum
constexpr int incompatibleVersion = 3;   ///< a layout version other than 1 to 5
constexpr int badChecksum = 4;           ///< the last byte is not the checksum of the others
constexpr int invalidEffectType = 5;
constexpr int invalidXyState = 6;
constexpr int deviceMismatch = 7;        ///< the entry's device model is not accepted
constexpr int firmwareMismatch = 8;      ///< the entry's firmware is not accepted
constexpr int incompatibleEffectType = 9; ///< the device has no such block, or the data cannot be converted
} // namespace BlockLibraryStatus

/** The text of a status code for an entry: a fixed sentence, for code 8 one naming the entry's
    model and firmware, and "Unknown error (0x..)" for a code without a text. */
juce::String blockLibraryStatusText (const BlockLibraryEntry& entry, int status);
