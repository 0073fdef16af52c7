#include "MostRecentPresetList.h"

void MostRecentPresetList::setCapacity (int newCapacity)
{
    capacity = juce::jmax (1, newCapacity);
    applyCapacity();
}

void MostRecentPresetList::addPreset (int preset)
{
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

int MostRecentPresetList::addItemsToMenu (juce::PopupMenu& menu, const MenuSource* device) const
{
    if (device == nullptr || entries.isEmpty())
    {
        menu.addItem (clearCommand, "<Empty>", false);
        return 1;
    }

    const auto digits = device->presetCount >= 1000 ? 4 : 3;

    for (auto preset : entries)
    {
        const auto name = device->getPresetName != nullptr ? device->getPresetName (preset).trimEnd() : juce::String();
        const auto number = juce::String (device->presetNumberOffset + preset).paddedLeft ('0', digits);
        menu.addItem ((preset << 16) + recentPresetCommand, number + ": " + name);
    }

    menu.addSeparator();
    menu.addItem (clearCommand, "Clear");
    return entries.size() + 1;
}

void MostRecentPresetList::applyCapacity()
{
    if (entries.size() > capacity)
        entries.removeRange (capacity, entries.size() - capacity);
}
