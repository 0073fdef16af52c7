/*
 * Keeps preset numbers in an array, newest first, and their names in a map beside it. Additions,
 * loading and capacity changes end in applyCapacity(), which trims both together.
 */
#include "MostRecentPresetList.h"

void MostRecentPresetList::setCapacity (int newCapacity)
{
    capacity = juce::jmax (1, newCapacity);
    applyCapacity();
}

void MostRecentPresetList::addPreset (int preset, const juce::String& nameWhenLoaded)
{
    // Removing first prevents duplicates: adding 3 to 12, 3 gives 3, 12.
    entries.removeAllInstancesOf (preset);
    entries.insert (0, preset);

    // Without a new name, one remembered earlier stays.
    if (nameWhenLoaded.isNotEmpty())
        names[preset] = nameWhenLoaded;

    applyCapacity();
}

juce::String MostRecentPresetList::getName (int preset) const
{
    const auto found = names.find (preset);
    return found != names.end() ? found->second : juce::String();
}

void MostRecentPresetList::removePreset (int preset)
{
    entries.removeAllInstancesOf (preset);
    names.erase (preset);
}

void MostRecentPresetList::clear()
{
    entries.clear();
    names.clear();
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

    // "12,3,12," gives 12, 3: the first occurrence keeps its place.
    for (const auto& piece : juce::StringArray::fromTokens (text, ",", {}))
        if (piece.isNotEmpty())
            entries.addIfNotAlreadyThere (piece.getIntValue());

    applyCapacity();
}

void MostRecentPresetList::applyCapacity()
{
    // The oldest entry is last, and its name goes with it. A capacity of at least 1 keeps the
    // preset just added.
    while (entries.size() > capacity)
        names.erase (entries.removeAndReturn (entries.size() - 1));
}
