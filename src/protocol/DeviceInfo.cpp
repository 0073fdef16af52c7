/*
 * Keeps the model byte shared by the message builders and answers questions that depend on the
 * device model: its name, its firmware text, its preset count and whether its presets suit another
 * model. Names come from a table, the other answers from model lists in the code, so a new model
 * has to be considered in each of them.
 */
#include "protocol/DeviceInfo.h"

#include <cstring>

std::atomic<juce::uint8> currentSysExModel { DeviceModel::kr5 };

// Searches stop only at the -1 row, so it must stay last and new models go before it.
const DeviceModelRow deviceModelTable[] {
    { DeviceModel::zibFxStandard, "Zib-Fx Standard" },
    { DeviceModel::zibFxUltra, "Zib-Fx Ultra" },
    { DeviceModel::dask202, "Dask-202 Original/MK II" },
    { DeviceModel::zibFx2, "Zib-Fx II Original/MK II" },
    { DeviceModel::dask202Mk3, "Dask-202 MK3" },
    { DeviceModel::wq3, "WQ3" },
    { DeviceModel::wq3Mk2, "WQ3 MK II" },
    { DeviceModel::zibFx2Xl, "Zib-Fx II XL" },
    { DeviceModel::zibFx2XlPlus, "Zib-Fx II XL+" },
    { DeviceModel::tz6, "TZ6" },
    { DeviceModel::zibFx3, "Zib-Fx III" },
    { DeviceModel::kr2, "KR2" },
    { DeviceModel::kr5, "KR5" },
    { DeviceModel::jd7, "JD7" },
    { DeviceModel::pl6, "PL6" },
    { -1, nullptr },
};

using namespace DeviceModel;

namespace
{
bool isTranslatableModel (juce::uint8 model) noexcept
{
    switch (model)
    {
        case zibFx2: case zibFx2Xl: case zibFx2XlPlus: case tz6: case zibFx3: case kr2: case kr5: case jd7: case pl6:
            return true;
        default: return false;
    }
}

bool isThirdGenerationFamilyMember (int model) noexcept
{
    return model == zibFx3 || model == kr2 || model == kr5 || model == jd7 || model == pl6;
}
} // namespace

bool findDeviceModelName (int model, juce::String& name)
{
    for (auto* row = deviceModelTable; row->id != -1; ++row)
    {
        if (row->id == model)
        {
            name = row->name;
            return true;
        }
    }

    return false;
}

std::array<juce::uint8, 32> DeviceVersionInfo::getFirmwareIdentity() const
{
    // The 31 text bytes and the flags byte fill the array exactly. The text is copied by size
    // because it has no terminator.
    static_assert (sizeof (text) + sizeof (flags) == 32, "the identity is the text and the flags byte");
    std::array<juce::uint8, 32> identity {};
    std::memcpy (identity.data(), text, sizeof (text));
    identity.back() = flags;
    return identity;
}

bool DeviceVersionInfo::getDescription (juce::String& name, juce::String& firmware,
                                        const DeviceSystemInfo* system) const
{
    if (! findDeviceModelName (model, name))
    {
        name = "Device Id " + juce::String (model);
        firmware = juce::String::formatted ("%.2f", (double) version);
        return false;
    }

    if (model == zibFx3 && system != nullptr && system->presetCount == 1024)
        name << " mk II";

    const auto hundredths = (double) minor / 100.0;

    // The test for 30 must precede the one for 20, which larger majors also pass. Major 32 with
    // minor 5 gives "Velkin 2.05" and major 21 with minor 5 "Corvane 1.05". For the third
    // generation, major 0x41 with minor 3 gives "1.03 - beta", the flag bit being removed from the
    // number.
    if ((model == zibFx2 || model == zibFx2Xl || model == zibFx2XlPlus) && major > 30)
        firmware = "Velkin" + juce::String::formatted (" %.2f", (double) (major - 30) + hundredths);
    else if ((model == zibFx2 || model == zibFx2Xl || model == zibFx2XlPlus) && major > 20)
        firmware = "Corvane" + juce::String::formatted (" %.2f", (double) (major - 20) + hundredths);
    else if (isThirdGenerationFamilyMember (model))
        firmware = juce::String::formatted ("%d.%02d", major & ~firmwareBetaFlag, minor)
                 + ((major & firmwareBetaFlag) != 0 ? " - beta" : "");
    else
        firmware = juce::String::formatted ("%.2f", (double) version);

    return true;
}

juce::int32 getPresetCountForModel (const DeviceVersionInfo& version, const DeviceSystemInfo* system)
{
    switch (version.model)
    {
        case zibFx2: return 384;
        case wq3:
        case wq3Mk2: return 128;
        case zibFx2Xl:
        // The larger count begins at firmware 15.04: 15.03 gives 512, while 15.04 and 16.00 give
        // 768.
        case zibFx2XlPlus: return version.major > 15 || (version.major == 15 && version.minor >= 4) ? 768 : 512;
        // A reported count of 0 means that the reply did not carry one, so 512 is assumed.
        case zibFx3: return system != nullptr && system->presetCount != 0 ? system->presetCount : 512;
        case tz6:
        case kr2:
        case kr5: return 512;
        default: return system != nullptr ? system->presetCount : -1;
    }
}

bool canTranslatePreset (juce::uint8 from, juce::uint8 to, bool& needsTranslation)
{
    needsTranslation = false;

    // Tested before the translatable set, so a model outside that set still accepts its own
    // presets.
    if (from == to)
        return true;

    if (! isTranslatableModel (from) || ! isTranslatableModel (to))
        return false;

    needsTranslation = true;
    return true;
}
