/*
 * Keeps the target and the parameter entries of one modifier in a fixed array, with index checks
 * that reject anything outside it. The id survives a reset, so a record can be emptied and reused.
 */
#include "ModifierRecord.h"

void ModifierRecord::reset()
{
    targetEffect = targetParameter = 0;
    flag = 0;
    clearEntries();
}

void ModifierRecord::getTarget (juce::uint16& effectId, juce::uint16& parameterId) const noexcept
{
    effectId = targetEffect;
    parameterId = targetParameter;
}

void ModifierRecord::setTarget (juce::uint16 effectId, juce::uint16 parameterId) noexcept
{
    targetEffect = effectId;
    targetParameter = parameterId;
}

bool ModifierRecord::getSource (juce::uint16& source) const noexcept
{
    // A source of 0 still counts as an answer here; isUsed tells whether one is set.
    source = entries[0].value;
    return true;
}

bool ModifierRecord::getEntry (int index, Entry& out) const
{
    if (! juce::isPositiveAndBelow (index, numEntries))
        return false;

    out = entries[(size_t) index];
    return true;
}

bool ModifierRecord::setEntry (int index, const Entry& entry)
{
    if (! juce::isPositiveAndBelow (index, numEntries))
        return false;

    entries[(size_t) index] = entry;
    return true;
}

void ModifierRecord::clearEntry (int index)
{
    if (juce::isPositiveAndBelow (index, numEntries))
        entries[(size_t) index] = {};
}

void ModifierRecord::clearEntries()
{
    for (auto& entry : entries)
        entry = {};
}
