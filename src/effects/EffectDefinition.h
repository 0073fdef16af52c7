#pragma once

#include "ParamDefinition.h"

#include <unordered_map>

/**
    The parameter definitions of one block type, in the order they were learnt (the order of the
    cache file), each id at most once, with an index by id beside the list.

    The effect manager's lock guards the list of every definition of a manager: a device worker
    appends while panels look parameters up, so each operation takes that lock, for reading or
    for writing, for its own length. Definitions are reference-counted, like the parameter
    definitions they hold, so that one a caller holds survives the manager clearing its list.
*/
class EffectDefinition : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<EffectDefinition>;

    /** An empty definition of the block type, its list guarded by the given lock (which must
        outlive it). */
    EffectDefinition (int blockType, juce::ReadWriteLock& listLock);

    int getBlockType() const noexcept { return type; }

    /** The definition of the parameter id, or null. */
    ParamDefinition::Ptr findParamDefinition (juce::uint16 parameterId) const;

    /** The definition of the parameter id, appended when there is none yet; a new one starts
        with its changed flag set. */
    ParamDefinition::Ptr addParamDefinition (juce::uint16 parameterId);

    int getNumParamDefinitions() const;

    /** The parameter definition at a place in the learnt order, or null outside the list. */
    ParamDefinition::Ptr getParamDefinition (int index) const;

    /** True when any parameter definition has its changed flag set. */
    bool isAnyParamChanged() const;

    //==============================================================================
    /** Writes the cache record: the block type, the parameter count and every parameter record
        in the given format version. False when a write fails. */
    bool writeTo (juce::OutputStream& out, int formatVersion) const;

    /** Reads a cache record of the given format version into this empty definition: its block
        type and every parameter record. False at the first record that cannot be read whole, and
        for a parameter id read twice. */
    bool readFrom (juce::InputStream& in, int formatVersion);

private:
    friend class EffectManager;

    /** The definition of the parameter id, or null; the caller holds the lock. */
    ParamDefinition* findLocked (juce::uint16 parameterId) const;

    /** Appends a definition whose id the list does not hold yet; the caller holds the write lock. */
    void append (ParamDefinition::Ptr definition);

    int type;
    juce::ReadWriteLock& lock;
    juce::ReferenceCountedArray<ParamDefinition> parameters;
    std::unordered_map<juce::uint16, ParamDefinition*> index;

    JUCE_DECLARE_NON_COPYABLE (EffectDefinition)
};
