#include "protocol/DeviceInfo.h"

std::atomic<juce::uint8> currentSysExModel { kr5ModelId };

const DeviceModelRow deviceModelTable[] {
    { 0, "Zib-Fx Standard" },
    { 1, "Zib-Fx Ultra" },
    { 2, "Dask-202 Original/MK II" },
    { 3, "Zib-Fx II Original/MK II" },
    { 4, "Dask-202 MK3" },
    { 5, "WQ3" },
    { 10, "WQ3 MK II" },
    { 6, "Zib-Fx II XL" },
    { 7, "Zib-Fx II XL+" },
    { 8, "TZ6" },
    { 16, "Zib-Fx III" },
    { 17, "KR2" },
    { 18, "KR5" },
    { 20, "JD7" },
    { 21, "PL6" },
    { -1, nullptr },
};

namespace
{
constexpr int betaFlag = 0x40;

bool isTranslatableModel (juce::uint8 model) noexcept
{
    switch (model)
    {
        case 3: case 6: case 7: case 8: case 16: case 17: case 18: case 20: case 21: return true;
        default: return false;
    }
}

bool isThirdGenerationFamilyMember (int model) noexcept
{
    return model == 16 || model == 17 || model == 18 || model == 20 || model == 21;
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

bool DeviceVersionInfo::getDescription (juce::String& name, juce::String& firmware,
                                        const DeviceSystemInfo* system) const
{
    if (! findDeviceModelName (model, name))
    {
        name = "Device Id " + juce::String (model);
        firmware = juce::String::formatted ("%.2f", (double) version);
        return false;
    }

    if (model == 16 && system != nullptr && system->presetCount == 1024)
        name << " mk II";

    const auto hundredths = (double) minor / 100.0;

    if ((model == 3 || model == 6 || model == 7) && major > 30)
        firmware = "Velkin" + juce::String::formatted (" %.2f", (double) (major - 30) + hundredths);
    else if ((model == 3 || model == 6 || model == 7) && major > 20)
        firmware = "Corvane" + juce::String::formatted (" %.2f", (double) (major - 20) + hundredths);
    else if (isThirdGenerationFamilyMember (model))
        firmware = juce::String::formatted ("%d.%02d", major & ~betaFlag, minor)
                 + ((major & betaFlag) != 0 ? " - beta" : "");
    else
        firmware = juce::String::formatted ("%.2f", (double) version);

    return true;
}

juce::int32 getPresetCountForModel (const DeviceVersionInfo& version, const DeviceSystemInfo* system)
{
    switch (version.model)
    {
        case 3: return 384;
        case 5:
        case 10: return 128;
        case 6:
        case 7: return version.major > 15 || (version.major == 15 && version.minor >= 4) ? 768 : 512;
        case 16: return system != nullptr && system->presetCount != 0 ? system->presetCount : 512;
        case 8:
        case 17:
        case 18: return 512;
        default: return system != nullptr ? system->presetCount : -1;
    }
}

bool canTranslatePreset (juce::uint8 from, juce::uint8 to, bool& needsTranslation)
{
    needsTranslation = false;

    if (from == to)
        return true;

    if (! isTranslatableModel (from) || ! isTranslatableModel (to))
        return false;

    needsTranslation = true;
    return true;
}
