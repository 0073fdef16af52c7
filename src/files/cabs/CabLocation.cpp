/*
 * Turns a location kind and a slot into the 16-bit number of a cab header. slotOffset gives the
 * base of kind 1 from the model, the firmware major or the reported counts, and a switch on the
 * model then picks the formula. The arithmetic is unsigned 32-bit and wraps, so every slot gives a
 * number, and only its low 16 bits are returned.
 */
#include "files/cabs/CabLocation.h"

namespace
{
constexpr int lastEarlierFirmware = 19;
constexpr juce::uint32 noCab = 0x3FFF, noCabOnModel3 = 127;

int firmwareMajor (const DeviceVersionInfo& device) noexcept
{
    return device.major & ~firmwareBetaFlag;
}

/** The offset of location kind 1. */
juce::uint32 slotOffset (const DeviceVersionInfo& device, const CabSlotCounts* counts) noexcept
{
    // A negative count is sign-extended, so the unsigned sum wraps to the right low 16 bits: slot
    // 5 with a count of -1 gives 4.
    const auto second = counts != nullptr ? (juce::uint32) (juce::int32) counts->secondCount : 0u;

    switch (device.model)
    {
        case DeviceModel::zibFx2:
            return firmwareMajor (device) <= lastEarlierFirmware ? 100u : second;
        case DeviceModel::zibFx2Xl:
        case DeviceModel::zibFx2XlPlus:
            return firmwareMajor (device) <= lastEarlierFirmware ? 512u : second;
        case DeviceModel::tz6:
            return counts != nullptr ? second : 512u;
        default:
            break;
    }

    // Reached only by models without a case above. The comparison relies on the third generation
    // having the higher model numbers.
    if (device.model >= DeviceModel::zibFx3)
        return counts != nullptr ? (juce::uint32) ((juce::int32) counts->firstCount + counts->secondCount) : 4096u;

    return 0;
}
} // namespace

juce::uint16 cabNumberForLocation (const DeviceVersionInfo& device, const CabSlotCounts* counts, int locationKind, int slot)
{
    const auto index = (juce::uint32) slot;
    const auto offsetSlot = index + slotOffset (device, counts);
    juce::uint32 number = 0;

    switch (device.model)
    {
        case DeviceModel::zibFx2:
            // Slot 3 of kind 1 under firmware 19 gives 103; slot 300 of kind 2 keeps its low byte,
            // 44.
            number = locationKind == 1 ? offsetSlot : (locationKind == 2 ? (index & 0xFF) : noCabOnModel3);
            break;

        case DeviceModel::zibFx2Xl:
        case DeviceModel::zibFx2XlPlus:
        case DeviceModel::tz6:
            number = locationKind == 1 ? offsetSlot : (locationKind == 2 ? index : noCab);
            break;

        case DeviceModel::zibFx3:
        case DeviceModel::kr2:
        case DeviceModel::kr5:
            number = locationKind == 1 ? offsetSlot
                   : locationKind == 2 ? index + 2048
                   : locationKind == 3 ? index
                                       : noCab;
            break;

        case DeviceModel::jd7:
        case DeviceModel::pl6:
            number = (locationKind == 1 ? offsetSlot : (locationKind == 2 || locationKind == 3 ? index : noCab));
            break;

        default:
            break;
    }

    return (juce::uint16) (number & 0xFFFF);
}
