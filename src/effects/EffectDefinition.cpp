/*
 * Keeps one block type's parameter definitions in a list that fixes their order and a map that
 * finds them by id, and streams the list to and from the cache. The list and the map are filled
 * together in append, which keeps them in step. Public lookups take the shared lock themselves,
 * while findLocked and append expect the caller to hold it.
 */
#include "EffectDefinition.h"

#include "CacheFileFields.h"

#include <algorithm>

EffectDefinition::EffectDefinition (int blockType, juce::ReadWriteLock& listLock) : type (blockType), lock (listLock)
{
}

ParamDefinition::Ptr EffectDefinition::findParamDefinition (juce::uint16 parameterId) const
{
    const juce::ScopedReadLock sl (lock);
    // The counted pointer is built before the lock is released, so the definition cannot be
    // deleted in between.
    return findLocked (parameterId);
}

ParamDefinition* EffectDefinition::findLocked (juce::uint16 parameterId) const
{
    const auto found = index.find (parameterId);
    return found != index.end() ? found->second : nullptr;
}

ParamDefinition::Ptr EffectDefinition::addParamDefinition (juce::uint16 parameterId)
{
    if (auto existing = findParamDefinition (parameterId))
        return existing;

    const juce::ScopedWriteLock sl (lock);

    // Another thread may have added the id after the read lock was released and before the write
    // lock was gained; this second look prevents a duplicate.
    if (auto* existing = findLocked (parameterId))
        return existing;

    ParamDefinition::Ptr created = new ParamDefinition (parameterId);
    append (created);
    return created;
}

void EffectDefinition::append (ParamDefinition::Ptr definition)
{
    // The map is filled first because the move below empties the pointer. It holds plain pointers,
    // which the list keeps alive.
    index[definition->getId()] = definition.get();
    parameters.add (std::move (definition));
}

int EffectDefinition::getNumParamDefinitions() const
{
    const juce::ScopedReadLock sl (lock);
    return parameters.size();
}

ParamDefinition::Ptr EffectDefinition::getParamDefinition (int place) const
{
    const juce::ScopedReadLock sl (lock);
    return parameters[place];
}

bool EffectDefinition::isAnyParamChanged() const
{
    const juce::ScopedReadLock sl (lock);
    return std::any_of (parameters.begin(), parameters.end(), [] (const ParamDefinition* p) { return p->hasChanged(); });
}

//==============================================================================
bool EffectDefinition::writeTo (juce::OutputStream& out, int formatVersion) const
{
    const juce::ScopedReadLock sl (lock);

    if (! (out.writeInt (type) && out.writeInt (parameters.size())))
        return false;

    for (const auto* parameter : parameters)
        if (parameter == nullptr || ! parameter->writeTo (out, formatVersion))
            return false;

    return true;
}

bool EffectDefinition::readFrom (juce::InputStream& in, int formatVersion)
{
    juce::int32 blockType = 0, count = 0;

    if (! (CacheFileFields::readInt32 (in, blockType)
           && CacheFileFields::readCount (in, count, ParamDefinition::getMinimumRecordSize (formatVersion))))
        return false;

    type = blockType;

    for (int i = 0; i < count; ++i)
    {
        ParamDefinition::Ptr parameter = new ParamDefinition();

        if (! parameter->readFrom (in, formatVersion))
            return false;

        // Taken after the stream read and for one parameter at a time, so other users of the
        // shared lock wait only for the append.
        const juce::ScopedWriteLock sl (lock);

        // Ids 5, 7, 5 fail at the third record, with 5 and 7 still held.
        if (index.count (parameter->getId()) != 0)
            return false;

        append (std::move (parameter));
    }

    return true;
}
