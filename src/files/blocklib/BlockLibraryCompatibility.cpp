#include "BlockLibraryManager.h"

#include "protocol/DeviceInfo.h"

// The test of entries against the connected device and the conversion of their data.

int BlockLibraryManager::checkCompatible (const DeviceVersionInfo* version, int, bool& needsConversion) const
{
    if (version == nullptr)
        return BlockLibraryStatus::deviceMismatch;

    const juce::ScopedLock sl (lock);

    for (const auto& row : modelVersionTable)
    {
        if (row.modelId != version->model)
            continue;

        // The first row of a model decides; its firmware is compared beta bit included.
        needsConversion = row.flag != 0;
        const auto older = version->major < row.majorVersion
                        || (version->major == row.majorVersion && version->minor < row.minorVersion);
        return older ? BlockLibraryStatus::firmwareMismatch : BlockLibraryStatus::okay;
    }

    return BlockLibraryStatus::deviceMismatch;
}

int BlockLibraryManager::convertBlockData (const DeviceVersionInfo&, juce::MemoryBlock&)
{
    return BlockLibraryStatus::okay;
}

int BlockLibraryManager::convertEntry (BlockLibraryEntry& entry)
{
    const auto version = entry.getDeviceVersionInfo();
    juce::MemoryBlock data;
    entry.getFirstDataBlock (data);
    auto status = convertBlockData (version, data);

    if (status == BlockLibraryStatus::okay)
        entry.setDataBlock (data, false);

    for (int i = 0; i < entry.getNumRecords() && status == BlockLibraryStatus::okay; ++i)
    {
        auto* record = entry.getRecord (i);
        auto converted = record->data;
        status = convertBlockData (version, converted);

        if (status == BlockLibraryStatus::okay)
            record->data = std::move (converted);
    }

    return status;
}

//==============================================================================
int KR5BlockLibraryManager::convertBlockData (const DeviceVersionInfo&, juce::MemoryBlock&)
{
    return BlockLibraryStatus::incompatibleEffectType;
}
