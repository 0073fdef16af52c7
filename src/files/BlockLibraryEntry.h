#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

/**
    One block stored in the block library. An entry whose effect type is 0 is empty.

    A block copied from the device keeps its full parameter data as the stored block-data message
    sequence it arrived as (its first data block), and, for every parameter that carries a
    modifier, the modifier's own data in the same form as a record keyed by the parameter id.
    Copies are deep: an entry is a plain value.
*/
struct BlockLibraryEntry
{
    /** The 16 bytes that identify an entry across files and sessions. */
    using Id = std::array<juce::uint8, 16>;

    /** Data kept under a key: for a block's modifier, the parameter id and the modifier's stored
        block-data message sequence. */
    struct KeyedRecord
    {
        juce::uint16 key = 0;
        juce::MemoryBlock data;
    };

    Id id {};
    int effectType = 0;
    juce::uint16 effectId = 0;
    juce::uint16 index = 0;  ///< the library's number of the entry; 0 until the library takes it
    juce::uint8 headerModel = 0;   ///< the model byte of the entry's file header
    juce::uint8 headerVersion = 0; ///< the version byte of the entry's file header
    bool oneChannel = false; ///< true when the entry holds one channel of a block
    int channel = 0;         ///< the channel a one-channel entry holds
    juce::String name;
    std::vector<juce::MemoryBlock> dataBlocks; ///< the first holds the block's stored message sequence
    std::vector<KeyedRecord> records;          ///< one per parameter that carries a modifier
    bool modified = false;                     ///< changed since it was read or stored

    /** A new random id. */
    static Id makeNewId()
    {
        Id newId {};
        const juce::Uuid uuid;
        std::copy (uuid.getRawData(), uuid.getRawData() + newId.size(), newId.begin());
        return newId;
    }

    /** Appends a record under the key. */
    void addRecord (juce::uint16 key, const juce::MemoryBlock& bytes) { records.push_back ({ key, bytes }); }

    /** Deletes every data block; with setModified, marks the entry modified. */
    void clearDataBlocks (bool setModified)
    {
        dataBlocks.clear();

        if (setModified)
            modified = true;
    }

    /** Takes another entry's data blocks and records in place of its own, and marks itself
        modified; its id, index, name and type stay. */
    void copyDataFrom (const BlockLibraryEntry& other)
    {
        dataBlocks = other.dataBlocks;
        records = other.records;
        modified = true;
    }

    /** The block's stored message sequence: the first data block, or nullptr without one. */
    const juce::MemoryBlock* getFirstDataBlock() const noexcept { return dataBlocks.empty() ? nullptr : &dataBlocks.front(); }
};
