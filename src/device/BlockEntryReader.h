#pragma once

#include "device/GridBlockRecord.h"
#include "files/blocklib/BlockLibraryEntry.h"

class EffectManager;

/**
    Reads a block as the device holds it into a block library entry: the block's type and id, its
    data as the replies of the block-data request arrived, and, for every parameter whose
    definition says it can carry a modifier and that has one attached, the modifier's data as a
    record keyed by the parameter.

    The device manager's worker (copying blocks) and the preset manager's worker (saving the
    blocks of stored presets to the library) both read blocks through it, each over its own
    requests.
*/
class BlockEntryReader
{
public:
    /** What the reader asks of the worker thread it runs on. */
    class Requests
    {
    public:
        virtual ~Requests() = default;

        /** Kind 1: the block's 80-byte record; false when it was not answered with status 0. */
        virtual bool requestBlockRecord (int block, GridBlockRecord& record) = 0;

        /** The 0x1F block-data request with its attempts; the replies, as they arrived, go
            into replies. */
        virtual bool requestBlockReplies (int block, juce::MemoryBlock& replies) = 0;

        /** Kind 57: the modifier attached to the block's parameter, 0 for none. */
        virtual bool requestModifierId (int block, int parameter, juce::uint32& modifier) = 0;

        /** True once the worker has been asked to stop. */
        virtual bool shouldStop() const = 0;
    };

    /** A reader over the worker's requests, which outlive it; without an effect manager no
        parameter is known to carry a modifier. */
    BlockEntryReader (Requests& requestsToUse, const EffectManager* effectsToUse);

    /**
        Fills the entry with the block of the effect id. A shunt leaves the entry untouched and
        reads nothing. Otherwise the entry takes the block's type and id; without the block's
        record nothing more is read. Data that could not be read leaves the entry's data as it
        was; a modifier that could not be read is left out.

        Returns true when everything was read: false for a shunt, a stop request, or a record,
        data, modifier query or modifier's data that could not be read.
    */
    bool read (BlockLibraryEntry& entry, int effectId) const;

private:
    /** Adds a keyed record for each modifier of the block's parameters; false when a query or a
        modifier's data went unanswered, or a stop request cut the walk short. */
    bool readModifiers (BlockLibraryEntry& entry, int effectId, int parameterCount) const;

    Requests& requests;
    const EffectManager* const effects;

    JUCE_DECLARE_NON_COPYABLE (BlockEntryReader)
};
