/*
 * Manages a bundle's contents: copying clears the target before duplicating the other map's
 * entries, and removal uses the same first-match search as lookup.
 */
#include "BundleMap.h"

void BundleMap::clear()
{
    cabs.clear();
    version = currentVersion;
    deviceId = 0;
    deviceMajor = deviceMinor = 0;
    preset = {};
    importPreset = false;
}

void BundleMap::copyFrom (const BundleMap& other)
{
    // Without this check, copying a map to itself would clear it before reading.
    if (&other == this)
        return;

    clear();
    version = other.version;
    deviceId = other.deviceId;
    deviceMajor = other.deviceMajor;
    deviceMinor = other.deviceMinor;
    preset = other.preset;
    importPreset = other.importPreset;

    // Each entry is duplicated, since both maps delete their own.
    for (const auto* entry : other.cabs)
        cabs.add (new BundleCabEntry (*entry));
}

namespace
{
// Only the low 16 bits count, so -1 matches 65535.
bool sameAs16Bit (int a, int b) noexcept
{
    return (juce::uint16) a == (juce::uint16) b;
}
} // namespace

BundleCabEntry* BundleMap::findCabEntry (int cabId, int channel, int slotIndex) const
{
    for (auto* entry : cabs)
        if (sameAs16Bit (entry->cabId, cabId) && sameAs16Bit (entry->channel, channel) && sameAs16Bit (entry->slotIndex, slotIndex))
            return entry;

    return nullptr;
}

bool BundleMap::removeCabEntry (int cabId, int channel, int slotIndex)
{
    auto* entry = findCabEntry (cabId, channel, slotIndex);

    if (entry == nullptr)
        return false;

    // The array deletes the entry too, so pointers to it from findCabEntry() become dangling.
    cabs.removeObject (entry);
    return true;
}

BundleMap::Preset& BundleMap::Preset::operator= (const Preset& other)
{
    if (&other != this)
    {
        location = other.location;
        name = other.name;
        file = other.file;
        data.replaceAll (other.data.getData(), other.data.getSize());
    }

    return *this;
}
