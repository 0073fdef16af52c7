#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

/** One cached parameter value as the device last reported it. */
struct CachedParamValue
{
    juce::int16 parameterId = 0;

    /** The value's 32 bits as they travelled (a float for values with text, else an integer). */
    juce::uint32 value = 0;
    juce::String displayText;
    juce::int32 kind = 0;
    juce::int32 status = 0;
};

/**
    The last value and display text the device reported for each parameter, per block and channel
    0-3. Entries are created on first use and kept; every call takes the cache's lock.
*/
class ParamValueCache
{
public:
    static constexpr int numChannels = 4;

    ParamValueCache() = default;

    /** Stores a value under the block, channel and parameter; a channel outside 0-3 stores nothing. */
    void store (int blockId, int channel, const CachedParamValue& entry);

    /** Copies a stored value; false when none is stored. */
    bool find (int blockId, int channel, int parameterId, CachedParamValue& out) const;

    /** The number of blocks with an entry. */
    int getNumBlocks() const;

private:
    struct BlockEntry
    {
        juce::uint16 blockId = 0;
        juce::uint16 marker = 255;
        juce::uint32 tag = 0xdead0000;
        std::array<juce::Array<CachedParamValue>, numChannels> channels;
    };

    const BlockEntry* findBlock (int blockId) const;
    BlockEntry& obtainBlock (int blockId);

    mutable juce::CriticalSection lock;
    std::vector<BlockEntry> blocks;

    JUCE_DECLARE_NON_COPYABLE (ParamValueCache)
};
