/*
 * Keeps the latest value per block, channel and parameter in nested lists that are searched
 * linearly. Storing creates the block on demand, whereas finding never adds one. The public
 * methods take the lock, and the two block helpers rely on their caller holding it.
 */
#include "ParamValueCache.h"

const ParamValueCache::BlockEntry* ParamValueCache::findBlock (int blockId) const
{
    // Block ids are compared as 16 bits, so 65541 finds block 5.
    for (auto& block : blocks)
        if (block.blockId == (juce::uint16) blockId)
            return &block;

    return nullptr;
}

ParamValueCache::BlockEntry& ParamValueCache::obtainBlock (int blockId)
{
    for (auto& block : blocks)
        if (block.blockId == (juce::uint16) blockId)
            return block;

    blocks.emplace_back();
    blocks.back().blockId = (juce::uint16) blockId;
    return blocks.back();
}

void ParamValueCache::store (int blockId, int channel, const CachedParamValue& entry)
{
    const juce::ScopedLock sl (lock);
    auto& block = obtainBlock (blockId);

    if (! juce::isPositiveAndBelow (channel, numChannels))
        return;

    auto& list = block.channels[(size_t) channel];

    // Overwriting a match keeps at most one entry per parameter in a channel.
    for (auto& existing : list)
    {
        if (existing.parameterId == entry.parameterId)
        {
            existing = entry;
            return;
        }
    }

    list.add (entry);
}

bool ParamValueCache::find (int blockId, int channel, int parameterId, CachedParamValue& out) const
{
    const juce::ScopedLock sl (lock);
    const auto* block = findBlock (blockId);

    if (block == nullptr || ! juce::isPositiveAndBelow (channel, numChannels))
        return false;

    for (auto& existing : block->channels[(size_t) channel])
    {
        // The id is narrowed to a signed 16-bit value, so 65535 is looked up as -1.
        if (existing.parameterId == (juce::int16) parameterId)
        {
            out = existing;
            return true;
        }
    }

    return false;
}

int ParamValueCache::getNumBlocks() const
{
    const juce::ScopedLock sl (lock);
    return (int) blocks.size();
}
