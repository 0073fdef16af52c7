/*
 * Keeps the last stored parameter infos of one effect, as a list per channel with a hash map from
 * parameter id to list position. storeParamInfo() fills the lists; the getters find an entry
 * through the map and copy it out under the lock, so no caller keeps a reference into data that
 * another thread may replace. The state byte and the marker word share the lock but do not affect
 * the lists.
 */
#include "EffectInstanceRecord.h"

EffectInstanceRecord::EffectInstanceRecord (juce::uint16 id) : effectId (id)
{
}

juce::uint16 EffectInstanceRecord::getEffectId() const
{
    const juce::ScopedLock sl (lock);
    return effectId;
}

// Changes the id alone: entries stored under the earlier id stay in the lists.
void EffectInstanceRecord::setEffectId (juce::uint16 newEffectId)
{
    const juce::ScopedLock sl (lock);
    effectId = newEffectId;
}

juce::uint8 EffectInstanceRecord::getState() const
{
    const juce::ScopedLock sl (lock);
    return state;
}

void EffectInstanceRecord::setState (juce::uint8 newState)
{
    const juce::ScopedLock sl (lock);
    state = newState;
}

void EffectInstanceRecord::resetState()
{
    setState (initialState);
}

juce::uint32 EffectInstanceRecord::getMarker() const
{
    const juce::ScopedLock sl (lock);
    return marker;
}

void EffectInstanceRecord::setMarker (juce::uint32 newMarker)
{
    const juce::ScopedLock sl (lock);
    marker = newMarker;
}

void EffectInstanceRecord::resetMarker()
{
    setMarker (initialMarker);
}

//==============================================================================
bool EffectInstanceRecord::storeParamInfo (int channel, const ParamInfo& info)
{
    const juce::ScopedLock sl (lock);

    // Id 0 is tested on its own, because an unset info also carries 0 and would match an unset
    // record.
    if (effectId == 0 || info.effectId != effectId || ! juce::isPositiveAndBelow (channel, numChannels))
        return false;

    auto& list = channels[(size_t) channel];
    const auto found = list.index.find (info.parameterId);

    if (found != list.index.end())
    {
        list.entries.getReference (found->second) = info;
        return true;
    }

    // The size before the append is the new entry's position: 0 for the first, 1 for the second.
    list.index[info.parameterId] = list.entries.size();
    list.entries.add (info);
    return true;
}

// Takes no lock: the caller must hold it while using the pointer, which leads into the list
// itself.
const ParamInfo* EffectInstanceRecord::find (int parameterId, int channel) const
{
    // The id must fit 16 bits before the cast below: 65537 would become 1 and find another
    // parameter.
    if (! juce::isPositiveAndBelow (channel, numChannels) || ! juce::isPositiveAndBelow (parameterId, 0x10000))
        return nullptr;

    const auto& list = channels[(size_t) channel];
    const auto found = list.index.find ((juce::uint16) parameterId);
    return found != list.index.end() ? &list.entries.getReference (found->second) : nullptr;
}

bool EffectInstanceRecord::getParamInfo (int parameterId, int channel, ParamInfo& out) const
{
    const juce::ScopedLock sl (lock);

    if (const auto* info = find (parameterId, channel))
    {
        out = *info;
        return true;
    }

    return false;
}

bool EffectInstanceRecord::getParamLabel (int parameterId, int channel, ParamLabel& out) const
{
    const juce::ScopedLock sl (lock);
    const auto* info = find (parameterId, channel);

    if (info == nullptr)
        return false;

    out = { info->effectId, info->parameterId, info->text, info->word, info->byte, info->secondWord, info->thirdWord };
    return true;
}

void EffectInstanceRecord::clearChannel (int channel)
{
    const juce::ScopedLock sl (lock);

    if (juce::isPositiveAndBelow (channel, numChannels))
        channels[(size_t) channel] = {};
}

bool EffectInstanceRecord::getChannelList (int channel, juce::Array<ParamInfo>& out) const
{
    const juce::ScopedLock sl (lock);

    if (! juce::isPositiveAndBelow (channel, numChannels))
        return false;

    out = channels[(size_t) channel].entries;
    return true;
}
