#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/**
    The entries of a zip archive in memory that the archive stores as they are, without
    compression: their bytes can be used where they lie, with no copy.

    The entries are numbered as juce::ZipFile numbers them, in the order of the archive's central
    directory. Every record read is checked against the archive's bounds; an archive whose records
    do not hold together simply has no entries here.
*/
class ZipStoredEntries
{
public:
    /** A stored entry's bytes inside the archive's data. */
    struct Bytes
    {
        const void* data = nullptr;
        size_t size = 0;
    };

    /** Reads the central directory of this zip data, which must outlive this object. */
    ZipStoredEntries (const void* zipData, size_t numBytes);

    /** The bytes of entry number `index` if the archive stores it without compression and under
        this name (the name guards against a different numbering); else no bytes (nullptr, 0). */
    Bytes find (int index, const juce::String& name) const;

private:
    const juce::uint8* zip;
    size_t zipSize;
    std::vector<size_t> recordOffsets;
};
