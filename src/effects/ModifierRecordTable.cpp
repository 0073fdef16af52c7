/*
 * Owns one record per modifier id, created in id order, beside a list of source names that lookups
 * search from the front. Emptying the table resets the records in place, so pointers from find
 * stay valid until rebuild has to recreate them.
 */
#include "ModifierRecordTable.h"

ModifierRecordTable::ModifierRecordTable()
{
    rebuild();
}

juce::String ModifierRecordTable::formatNumber (int number)
{
    // Padding the absolute value keeps the sign out of the width: 7 gives "07" and -5 gives "-05".
    const auto digits = juce::String (std::abs (number)).paddedLeft ('0', 2);
    return number < 0 ? "-" + digits : digits;
}

ModifierRecord* ModifierRecordTable::find (int modifierId) const
{
    if (modifierId < firstModifierId || modifierId >= firstModifierId + modifierCount)
        return nullptr;

    for (auto* record : records)
        if (record->getId() == modifierId)
            return record;

    return nullptr;
}

void ModifierRecordTable::rebuild()
{
    if (records.size() == modifierCount)
        return;

    records.clear();

    for (int i = 0; i < modifierCount; ++i)
        records.add (std::make_unique<ModifierRecord> ((juce::uint16) (firstModifierId + i)));
}

void ModifierRecordTable::clear()
{
    for (auto* record : records)
        record->reset();
}

void ModifierRecordTable::addSourceName (juce::uint16 sourceId, const juce::String& name)
{
    // A repeated id is kept but hidden by its earlier entry.
    sourceNames.emplace_back (sourceId, name);
}

void ModifierRecordTable::clearSourceNames()
{
    sourceNames.clear();
}

juce::String ModifierRecordTable::getSourceName (juce::uint16 sourceId) const
{
    for (const auto& [id, name] : sourceNames)
        if (id == sourceId)
            return name;

    return {};
}
