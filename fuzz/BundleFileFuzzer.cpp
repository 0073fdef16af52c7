// Reading a preset-and-cab bundle (readBundleData, the reader of ".qelBundle" files). Beyond the
// sanitizers it checks that a refusal says why, that a bundle that reads has version 1 and a
// preset with data, and that every cab entry has data (the archive's, or the 8192-byte
// placeholder of an empty cab) within the reader's size caps.

#include "FuzzSupport.h"

#include "files/BundleFile.h"

namespace
{
using FuzzSupport::require;

void readBundle (const juce::MemoryBlock& bytes)
{
    BundleMap map;
    juce::String error;

    if (! readBundleData (map, bytes, error))
    {
        require (error.isNotEmpty(), "a bundle that does not read says why");
        return;
    }

    require (map.version == BundleMap::currentVersion && ! map.preset.data.isEmpty(), "a bundle that reads has version 1 and its preset");

    for (const auto* entry : map.cabs)
        require (! entry->data.isEmpty() && (juce::int64) entry->data.getSize() <= maxBundleSysExBytes,
                 "every cab of a bundle that reads has data within the size cap");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    readBundle (FuzzSupport::toBlock (data, size));
    return 0;
}
