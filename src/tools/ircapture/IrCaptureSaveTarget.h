#pragma once

#include "widgets/picker/PickerItem.h"

struct DeviceVersionInfo;
class CabinetBanks;

/**
    Where a captured cab is saved: the picker's list of the device's user cab slots, the location
    the save request carries and the name it stores.
*/
namespace IrCaptureSaveTarget
{
    /** The slots of a bank and the banks a location counts in. */
    constexpr int slotsPerBank = 1024;

    /** The most characters a stored name keeps, and the name of a blank one. */
    constexpr int maxNameLength = 31;
    constexpr const char* blankName = "unnamed";

    /** Fills the picker's items and banks with the device's user cab banks (for a full-resolution
        capture, those of full-resolution cabs): banks "User %d" (full resolution "User PL %d")
        by bank number, slots "U%d." ("UPL%d.") by slot number from 1 followed by the cab name,
        each item's value its pickerValue(). The items are the caller's. */
    void fillPicker (const CabinetBanks& cabinets, bool fullResolution, juce::OwnedArray<PickerItem>& items,
                     juce::Array<PickerBank>& banks);

    /** The value that stands for a slot of a bank in the picker, and in the cab-name request that
        follows a save: bank * 1024 + slot. */
    constexpr int pickerValue (int bank, int slot) noexcept { return bank * slotsPerBank + slot; }

    /** The location of the save request: pickerValue(), with bank 0 for a model-16 device whose
        firmware major (beta bit cleared) is above 16. */
    int saveLocation (int bank, int slot, const DeviceVersionInfo& version) noexcept;

    /** The name to store: trimmed, blankName when nothing is left, at most maxNameLength
        characters. */
    juce::String nameToSave (const juce::String& typedName);
} // namespace IrCaptureSaveTarget
