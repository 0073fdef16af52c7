/*
 * Keeps preset numbers in one array, newest at index 0, and trims it from the back whenever it may
 * have outgrown the capacity.
 */
#include "MostRecentPresetList.h"

void MostRecentPresetList::setCapacity (int newCapacity)
{
    capacity = juce::jmax (1, newCapacity);
    applyCapacity();
}

void MostRecentPresetList::addPreset (int preset)
{
    // Removing first keeps the number unique: adding 3 to 12, 3, 250 gives 3, 12, 250.
    entries.removeAllInstancesOf (preset);
    entries.insert (0, preset);
    applyCapacity();
}

void MostRecentPresetList::removePreset (int preset)
{
    entries.removeAllInstancesOf (preset);
}

void MostRecentPresetList::clear()
{
    entries.clear();
}

juce::String MostRecentPresetList::toString() const
{
    juce::String text;

    for (auto preset : entries)
        text << preset << ",";

    return text;
}

void MostRecentPresetList::fromString (const juce::String& text)
{
    clear();

    for (const auto& piece : juce::StringArray::fromTokens (text, ",", {}))
        if (piece.isNotEmpty())
            entries.addIfNotAlreadyThere (piece.getIntValue());

    applyCapacity();
}

void MostRecentPresetList::applyCapacity()
{
    // With capacity 10 and 12 entries, this drops indices 10 and 11, the oldest two.
    if (entries.size() > capacity)
        entries.removeRange (capacity, entries.size() - capacity);
}
