#include "BlockLibraryManager.h"

#include "BlockDataConverter.h"
#include "protocol/DeviceInfo.h"

// The test of entries against the connected device and the conversion of their data.

namespace
{
/** Whether firmware a is older than b, (major, minor) compared as given. */
bool isOlder (int majorA, int minorA, int majorB, int minorB) noexcept
{
    return majorA < majorB || (majorA == majorB && minorA < minorB);
}

/** Whether the entry's firmware is newer than the connected device's, both without the beta flag. */
bool isNewerThanConnected (const DeviceVersionInfo& entry, const DeviceVersionInfo& connected) noexcept
{
    return isOlder (connected.major & ~firmwareBetaFlag, connected.minor, entry.major & ~firmwareBetaFlag, entry.minor);
}
} // namespace

DeviceVersionInfo BlockLibraryManager::getConnectedVersion() const
{
    const juce::ScopedLock sl (lock);
    DeviceVersionInfo connected;
    connected.model = (juce::uint8) (connectedModelId & 0xFF);
    connected.major = connectedFirmwareMajor;
    connected.minor = connectedFirmwareMinor;
    return connected;
}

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
        return isOlder (version->major, version->minor, row.majorVersion, row.minorVersion)
                   ? BlockLibraryStatus::firmwareMismatch
                   : BlockLibraryStatus::okay;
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
int Ded3BlockLibraryManager::checkCompatible (const DeviceVersionInfo* version, int effectType, bool& needsConversion) const
{
    if (version == nullptr)
        return BlockLibraryStatus::deviceMismatch;

    const auto connected = getConnectedVersion();

    // Model 0 is no device: before one is connected, every entry (one of model 0 too) goes by
    // the table.
    if (connected.model == 0 || version->model != connected.model)
        return BlockLibraryManager::checkCompatible (version, effectType, needsConversion);

    return isNewerThanConnected (*version, connected) ? BlockLibraryStatus::firmwareMismatch : BlockLibraryStatus::okay;
}

//==============================================================================
KR5BlockLibraryManager::KR5BlockLibraryManager() : converter (std::make_unique<BlockDataConverter>())
{
}

KR5BlockLibraryManager::~KR5BlockLibraryManager() = default;

int KR5BlockLibraryManager::checkCompatible (const DeviceVersionInfo* version, int effectType, bool& needsConversion) const
{
    // One reading of the connected device serves the whole test.
    const juce::ScopedLock sl (lock);
    const auto status = Ded3BlockLibraryManager::checkCompatible (version, effectType, needsConversion);
    const auto connected = getConnectedVersion();

    if (status != BlockLibraryStatus::okay || connected.model == 0 || version->model != connected.model)
        return status;

    if (BlockDataConverter::needsConversion (effectType, { version->major, version->minor }, { connected.major, connected.minor }))
        needsConversion = true;

    return status;
}

int KR5BlockLibraryManager::convertBlockData (const DeviceVersionInfo& entryVersion, juce::MemoryBlock& data)
{
    return converter->convert (entryVersion, getConnectedVersion(), data);
}
