#pragma once

#include "exchange/ZibChange.h"

class Ded3ControlManager;
class Ded3DeviceManager;
class ExchangeLocationPicker;
class PickerWindow;

/**
    The exchange dialog of the KR5's exchange window: the dialog that hands downloads to the
    device.

    AUDITION (a selected row with Auto ticked, or a double click) writes a preset into the
    device's working preset ("Paste Preset" to bank 127, number 127) or a cab into the scratchpad
    chosen in the details pane ("Import User Cab" to bank code 4). The dialog stays disabled
    until the device manager reports the end of the operation it started (event 42 or 80) or its
    failure (event 1); a hand-off that does not start re-enables it at once. Ends of operations
    that the dialog did not start change nothing.

    SAVE TO DEVICE opens the location picker over the dialog (skin section
    "PickerWindowZibChange"): a preset goes to the picked preset location, after which the device
    changes to that preset and the preset names are read again; a cab goes to the picked user cab
    slot. Saving leaves the controls enabled; the picker covers the dialog until the user chooses
    or cancels.
*/
class Z3ZibChangeDlg : public ZibChange
{
public:
    /** The dialog for the program's device manager and control manager. */
    Z3ZibChangeDlg (SkinManager* skinToUse, GlobalConfiguration* settingsToUse, ImageDepot* imageDepot);

    /** The dialog for the managers given; without a device manager there is no hand-off, without
        a control manager the cab picker shows no type icons. */
    Z3ZibChangeDlg (SkinManager* skinToUse, GlobalConfiguration* settingsToUse, ImageDepot* imageDepot,
                    Ded3DeviceManager* deviceManager, Ded3ControlManager* controlManager = nullptr);
    ~Z3ZibChangeDlg() override;

    /** Also forgets the operations the dialog started. */
    void resetSearch (bool reset) override;

    /** Listens to the device manager only while active; deactivating also closes the picker. */
    void setActive (bool active) override;

    void sendPreset (const juce::MemoryBlock& data, bool audition) override;
    void sendCab (const juce::MemoryBlock& data, bool audition, juce::uint16 scratchpad) override;
    bool hasDeviceHandOff() const override { return devices != nullptr; }

    /** Starts "Import User Cab" of the last cab into a slot of a bank; true when it started. */
    bool importCab (int bankCode, int slot);

    /** Opens the picker over the device's preset locations, the current preset selected. */
    void showPresetPicker();

    /** Opens the picker over the device's user cab slots. */
    void showCabPicker();

    bool isPresetImportPending() const noexcept { return presetImportPending; }
    bool isCabImportPending() const noexcept { return cabImportPending; }

    /** The location picker, a hidden child of the dialog at the dialog's size. */
    PickerWindow& getPicker() const noexcept;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The bank of the device's working preset, which loads a preset without storing it. */
    static constexpr int workingPresetBank = 127, workingPresetNumber = 127;

    /** The bank codes of the user cabs and of the scratchpad cabs. */
    static constexpr int userBankCode = 2, scratchpadBankCode = 4;

    /** A device location: a preset bank and number, or a cab bank code and slot. */
    struct Location
    {
        int bank = 0, index = 0;
        bool operator== (const Location& other) const noexcept { return bank == other.bank && index == other.index; }
    };

    /** The location of a picked preset number: 128 presets a bank; 0, 0 for a negative number. */
    static Location presetLocationOf (int pickedNumber) noexcept;

    /** The location of a picked cab value: the user bank below 1024, the scratchpad bank from
        1024 to 2047, else bank code -1, which the device refuses. */
    static Location cabLocationOf (int pickedValue) noexcept;

private:
    void handleDeviceEvent();
    void handlePickerAnswer();
    void savePresetTo (int pickedNumber);

    Ded3DeviceManager* devices = nullptr;
    std::unique_ptr<ExchangeLocationPicker> locationPicker;
    bool listening = false;
    bool presetImportPending = false, cabImportPending = false;
    juce::MemoryBlock presetData, cabData;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Z3ZibChangeDlg)
};
