/*
 * Turns the device's user cab banks into picker entries, and the chosen slot and typed name into
 * what a save request carries. Picker and request share pickerValue(), but saveLocation() may
 * replace the bank with 0, so the two numbers can differ for one slot.
 */
#include "tools/ircapture/IrCaptureSaveTarget.h"

#include "device/CabinetBanks.h"
#include "protocol/DeviceInfo.h"
#include "protocol/DeviceModels.h"

namespace IrCaptureSaveTarget
{
namespace
{
/** The firmware major above which a model-16 device saves into bank 0. */
constexpr int lastBankedFirmware = 16;
// Cleared before the comparison, or a beta of old firmware would pass as new: 0x4A is 74 as it
// stands but 10 without the bit, while 0x51 becomes 17 and counts as above 16.
constexpr int betaFlag = 0x40;
} // namespace

void fillPicker (const CabinetBanks& cabinets, bool fullResolution, juce::OwnedArray<PickerItem>& items,
                 juce::Array<PickerBank>& banks)
{
    juce::Array<int> writable;
    cabinets.listWritableBanks (true, false, false, writable);

    for (auto bank : writable)
    {
        if (cabinets.isHighResCabBank (bank) != fullResolution || ! cabinets.isUserBank (bank))
            continue;

        juce::StringArray names;
        juce::Array<int> values, ids;
        const auto count = cabinets.getCabList (bank, names, values, ids);
        const auto prefix = juce::String (fullResolution ? "UPL" : "U");

        for (int slot = 0; slot < count; ++slot)
        {
            auto* item = items.add (new PickerItem());
            // The value counts slots from 0 and the text from 1: the first slot of bank 2 has
            // value 2048 and reads "U1.".
            item->value = pickerValue (bank, slot);
            item->numberText = prefix + juce::String (slot + 1) + ".";
            item->nameText = names[slot];
        }

        banks.add ({ (fullResolution ? "User PL " : "User ") + juce::String (bank), count });
    }
}

int saveLocation (int bank, int slot, const DeviceVersionInfo& version) noexcept
{
    const auto unbanked = version.model == DeviceModel::zibFx3 && (version.major & ~betaFlag) > lastBankedFirmware;
    return pickerValue (unbanked ? 0 : bank, slot);
}

juce::String nameToSave (const juce::String& typedName)
{
    const auto trimmed = typedName.trim();
    return trimmed.isEmpty() ? juce::String (blankName) : trimmed.substring (0, maxNameLength);
}
} // namespace IrCaptureSaveTarget
