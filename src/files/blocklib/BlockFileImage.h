#pragma once

#include "BlockLibraryEntry.h"

/**
    The images of block files: the bytes a block library entry is written as, in the layout of
    version 5 or of version 1, each ending with its checksum byte.
*/
class BlockFileImage
{
public:
    /** True for the models before the third generation, whose entries are written as version 1. */
    static bool isWrittenAsVersionOne (juce::uint16 model);

    /** The version-5 image of the entry. */
    static juce::MemoryBlock create (const BlockLibraryEntry& entry);

    /** The version-1 image of the entry: the first data block and records of exactly 68 bytes,
        cut or padded with zeros. */
    static juce::MemoryBlock createVersionOne (const BlockLibraryEntry& entry);
};
