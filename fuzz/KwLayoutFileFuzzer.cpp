// A foot-controller layout file (.kwlayout) of either version through KwLayoutFile::read, as the
// switch editor opens one, for a device that the first input byte picks (so that the block
// references are remapped between models and firmware versions); the rest of the input is the
// file. Beyond the sanitizers it checks that a file that does not read adds no layout, and that
// what reads is written (KwLayoutFile::write, version 2) as a file that reads back, for the same
// device, to the same layouts and the device's identity, and is written again with the same bytes.

#include "FuzzSupport.h"

#include "footcontroller/KwLayoutFile.h"
#include "protocol/DeviceModels.h"

namespace
{
using FuzzSupport::require;

struct Device
{
    juce::uint8 model;
    int major, minor;
};

/** Devices whose block lists differ: KR5 firmware of two generations, the KR2 and the Zib-Fx III,
    one of them with the beta flag. */
constexpr Device devices[] {
    { DeviceModel::kr5, 12, 0 },
    { DeviceModel::kr5, 5, 1 },
    { DeviceModel::kr5, 0x40 | 11, 5 },
    { DeviceModel::kr2, 11, 1 },
    { DeviceModel::zibFx3, 21, 0 },
};

bool sameLayouts (const KwLayoutArray& a, const KwLayoutArray& b)
{
    if (a.size() != b.size())
        return false;

    for (int i = 0; i < a.size(); ++i)
        if (a[i]->valid != b[i]->valid || a[i]->name != b[i]->name || a[i]->switches != b[i]->switches)
            return false;

    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    const auto& chosen = devices[data[0] % std::size (devices)];
    DeviceVersionInfo device;
    device.model = chosen.model;
    device.major = chosen.major;
    device.minor = chosen.minor;

    const auto scratch = FuzzSupport::getScratchFolder();
    const auto input = scratch.getChildFile ("Input.kwlayout");
    input.replaceWithData (data + 1, size - 1);

    KwLayoutArray layouts;
    DeviceVersionInfo fileIdentity;

    if (KwLayoutFile::read (input, layouts, fileIdentity, device).isNotEmpty())
    {
        require (layouts.isEmpty(), "a file that does not read adds no layout");
        return 0;
    }

    const auto written = scratch.getChildFile ("Written.kwlayout");
    require (KwLayoutFile::write (written, layouts, device).isEmpty(), "what reads is written");

    KwLayoutArray readBack;
    DeviceVersionInfo writtenIdentity;
    require (KwLayoutFile::read (written, readBack, writtenIdentity, device).isEmpty(), "a written file reads");
    require (writtenIdentity.model == device.model && writtenIdentity.major == (device.major & ~0x40)
                 && writtenIdentity.minor == device.minor,
             "a written file names the device, without the beta flag");
    require (sameLayouts (readBack, layouts), "a written file reads back to the same layouts");

    const auto again = scratch.getChildFile ("Again.kwlayout");
    require (KwLayoutFile::write (again, readBack, device).isEmpty()
                 && FuzzSupport::sameBytes (FuzzSupport::contentsOf (again), FuzzSupport::contentsOf (written)),
             "what was read back is written again with the same bytes");
    return 0;
}
