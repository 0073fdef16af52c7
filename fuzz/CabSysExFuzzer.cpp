// Reading cab SysEx: a 0x7A or 0x5A family sequence (parseCabSysEx), the same bytes re-addressed to
// locations of three devices (buildCabSysExForLocation) and read as a legacy 0x67 sequence
// (parseLegacyCabSysEx). Beyond the sanitizers it checks that a cab that reads is written for each
// location as messages that read back to the same words, and written again from those messages
// with the same bytes; that re-addressing fails only for a cab too long for a 0x7A header; that
// what does not read is not re-addressed; and that a legacy cab holds at least its 8192 samples.

#include "FuzzSupport.h"

#include "files/cabs/CabSysEx.h"

namespace
{
using FuzzSupport::require;

struct Target
{
    juce::uint8 model;
    int firmwareMajor, locationKind;
    juce::uint32 location;
};

/** A KR5 user slot by number, an older model 16 (0x7A family) and a newer one (always 0x5A), and
    an earlier-generation model. */
constexpr Target targets[] {
    { DeviceModel::kr5, 3, 3, 5 },
    { DeviceModel::zibFx3, 21, 2, 7 },
    { DeviceModel::zibFx3, 22, 3, 2 * 1024 + 9 },
    { DeviceModel::zibFx2XlPlus, 19, 1, 5 },
};

/** The largest count a 0x7A header carries. */
constexpr size_t largestStandardCount = 0x3FFF;

DeviceVersionInfo deviceOf (const Target& target)
{
    DeviceVersionInfo device;
    device.model = target.model;
    device.major = target.firmwareMajor;
    return device;
}

void readCab (const juce::MemoryBlock& sysEx)
{
    CabImage image;
    const auto parsed = parseCabSysEx (sysEx, image);

    if (parsed)
        require (! image.isEmpty() && image.words.size() <= largestCabWordCount, "a cab that reads has words, no more than a header can announce");

    for (const auto& target : targets)
    {
        const auto device = deviceOf (target);
        juce::MemoryBlock written;
        const auto addressed = buildCabSysExForLocation (sysEx, target.locationKind, target.location, device, nullptr, written);

        if (! parsed)
        {
            require (! addressed && written.isEmpty(), "what does not read is not re-addressed");
            continue;
        }

        if (! addressed)
        {
            require (written.isEmpty() && image.words.size() > largestStandardCount, "re-addressing fails only for a cab too long for a 0x7A header");
            continue;
        }

        CabImage again;
        require (parseCabSysEx (written, again) && again.words == image.words, "a re-addressed cab reads back the same words");

        juce::MemoryBlock writtenAgain;
        require (buildCabSysExForLocation (written, target.locationKind, target.location, device, nullptr, writtenAgain)
                     && FuzzSupport::sameBytes (writtenAgain, written),
                 "a re-addressed cab written again for the same location keeps its bytes");
    }
}

void readLegacyCab (const juce::MemoryBlock& sysEx)
{
    CabImage image;

    if (parseLegacyCabSysEx (sysEx, image))
        require (image.words.size() >= (size_t) CabImage::legacyWords && image.words.size() <= largestCabWordCount,
                 "a legacy cab holds its 8192 samples, and no more words than a header can announce");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto sysEx = FuzzSupport::toBlock (data, size);
    readCab (sysEx);
    readLegacyCab (sysEx);
    return 0;
}
