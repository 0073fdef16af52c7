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
    if (&other == this)
        return;

    clear();
    version = other.version;
    deviceId = other.deviceId;
    deviceMajor = other.deviceMajor;
    deviceMinor = other.deviceMinor;
    preset = other.preset;
    importPreset = other.importPreset;

    for (const auto* entry : other.cabs)
        cabs.add (new BundleCabEntry (*entry));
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
