/*
 * Decides whether a stored block needs converting between firmware versions, and rebuilds its
 * message sequence for the KR5. The conversion parses the messages into one flat list of values,
 * translates it channel by channel and frames the result again. The checks come before the
 * translation and the data is replaced only in the last step, so a refused block stays as it was.
 */
#include "BlockDataConverter.h"

#include "BlockLibraryStatus.h"
#include "files/presets/BlockParamConversion.h"
#include "files/presets/ParamTranslationTables.h"
#include "protocol/BlockDataTransfer.h"
#include "protocol/BlockTypes.h"
#include "protocol/DeviceInfo.h"
#include "protocol/SysExFrame.h"

#include <algorithm>
#include <vector>

namespace
{
FirmwareVersion firmwareOf (const DeviceVersionInfo& version) noexcept
{
    return { version.major, version.minor };
}

/** One change of the KR5's parameter set: blocks of these types saved on a firmware before the
    version need converting on a device at or after it. */
struct ParameterSetChange
{
    int major, minor;
    std::vector<int> types;
};
} // namespace

bool BlockDataConverter::needsConversion (int effectType, FirmwareVersion entry, FirmwareVersion connected) noexcept
{
    using namespace BlockType;
    static const ParameterSetChange changes[] {
        { 2, 3, { amplifier, reverb, delay } },
        { 4, 0, { amplifier } },
        { 12, 0, { amplifier, pitchShifter, gateExpander, input1, input2, input3, inputUsb, inputUsbSecond } },
        { 7, 1, { cabinet } },
    };

    // A row applies when the upgrade crosses its version: an amplifier saved at 3.0 for a device
    // at 4.0 passes over the 2.3 row and matches the 4.0 row. The order of the rows does not
    // matter, and going to an older firmware gives false.
    for (const auto& change : changes)
        if (std::find (change.types.begin(), change.types.end(), effectType) != change.types.end()
            && connected.isAtLeast (change.major, change.minor) && ! entry.isAtLeast (change.major, change.minor))
            return true;

    return false;
}

int BlockDataConverter::convert (const DeviceVersionInfo& entryVersion, const DeviceVersionInfo& connected,
                                 juce::MemoryBlock& data) const
{
    constexpr auto refused = BlockLibraryStatus::incompatibleEffectType;

    // Has to come before the model byte is read, as it rejects data too short to hold one.
    if (! startsWithSysExHeader (data.getData(), data.getSize()))
        return refused;

    const auto sourceModel = (int) static_cast<const juce::uint8*> (data.getData())[SysExFrame::modelPosition];
    BlockData block;

    if (! parseBlockDataMessages (data, block))
        return refused;

    const auto channels = getChannelCountForModel (sourceModel, block.id);
    const auto targetCount = getParamCountForModel (targetModel, block.id);

    // The remainder test lets an empty value list through; the perChannel check below catches it.
    if (channels <= 0 || targetCount <= 0 || block.values.size() % channels != 0)
        return refused;

    const auto perChannel = block.values.size() / channels;
    const auto total = targetCount * channels;

    // A header counts at most 0xFFFF values.
    if (perChannel == 0 || total > 0xFFFF)
        return refused;

    std::vector<juce::uint16> source ((size_t) block.values.size());

    for (int i = 0; i < block.values.size(); ++i)
        source[(size_t) i] = (juce::uint16) (block.values.getUnchecked (i) & 0xFFFF);

    const auto targetVersion = firmwareToParamSetVersion (connected.model, firmwareOf (connected));
    const auto sourceVersion = firmwareToParamSetVersion (entryVersion.model, firmwareOf (entryVersion));
    // Starts at zero, so a value the translation does not set goes out as 0.
    std::vector<juce::uint16> converted ((size_t) total, 0);

    // Channels lie one after another: 100 values in 2 channels give a perChannel of 50, so channel
    // 1 reads from index 50 and writes from index targetCount.
    for (int channel = 0; channel < channels; ++channel)
        BlockParamConversion::translate (targetModel, sourceModel, targetVersion, sourceVersion, block.id,
                                         perChannel, source.data() + (size_t) (channel * perChannel),
                                         converted.data() + (size_t) (channel * targetCount), targetCount);

    juce::Array<juce::int32> values;
    values.ensureStorageAllocated (total);

    for (auto value : converted)
        values.add (value);

    juce::MemoryBlock rebuilt;
    buildBlockDataStream ((juce::uint8) targetModel, block.id, values, rebuilt);
    data = std::move (rebuilt);
    return BlockLibraryStatus::okay;
}
