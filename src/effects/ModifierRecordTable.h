#pragma once

#include "ModifierRecord.h"

#include <vector>

/**
    The records of the 32 modifiers (ids 3 to 34) and the display names of the modifier sources,
    as the effect manager keeps them for the modifier labels and files. Message thread only.
*/
class ModifierRecordTable
{
public:
    /** A table with one record per modifier id. */
    ModifierRecordTable();

    int getFirstModifierId() const noexcept { return firstModifierId; }
    int getModifierCount() const noexcept { return modifierCount; }

    /** The record of a modifier id, or null outside the modifier range. */
    ModifierRecord* find (int modifierId) const;

    /** The records in the order of their ids. */
    const juce::OwnedArray<ModifierRecord>& getRecords() const noexcept { return records; }

    /** Deletes and recreates the records when their number differs from the modifier count. */
    void rebuild();

    /** Empties every record. */
    void clear();

    /** Adds the display name of a modifier source value. */
    void addSourceName (juce::uint16 sourceId, const juce::String& name);
    void clearSourceNames();

    /** The first display name added for the source value; empty without one. */
    juce::String getSourceName (juce::uint16 sourceId) const;

    /** A modifier's number as its label shows it: at least two digits ("01"). */
    static juce::String formatNumber (int number);

private:
    const int firstModifierId = 3, modifierCount = 32;
    juce::OwnedArray<ModifierRecord> records;
    std::vector<std::pair<juce::uint16, juce::String>> sourceNames;

    JUCE_DECLARE_NON_COPYABLE (ModifierRecordTable)
};
