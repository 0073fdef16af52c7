#pragma once

#include "exchange/ZibChange.h"

class Ded3DeviceManager;

/**
    The exchange dialog of the KR5's exchange window: the dialog that hands downloads to the
    device.

    AUDITION (a selected row with Auto ticked, or a double click) writes a preset into the
    device's working preset ("Paste Preset" to bank 127, number 127) or a cab into the scratchpad
    chosen in the details pane ("Import User Cab" to bank code 4). The dialog stays disabled
    until the device manager reports the end of the operation it started (event 42 or 80) or its
    failure (event 1); a hand-off that does not start re-enables it at once. Ends of operations
    that the dialog did not start change nothing.

    Saving to a device location needs the location picker, which is not built yet: SAVE TO
    DEVICE stays disabled.
*/
class Z3ZibChangeDlg : public ZibChange
{
public:
    /** The dialog for the program's device manager, or for the one given (none: no hand-off). */
    Z3ZibChangeDlg (SkinManager* skinToUse, GlobalConfiguration* settingsToUse, ImageDepot* imageDepot);
    Z3ZibChangeDlg (SkinManager* skinToUse, GlobalConfiguration* settingsToUse, ImageDepot* imageDepot,
                    Ded3DeviceManager* deviceManager);
    ~Z3ZibChangeDlg() override;

    /** Also forgets the operations the dialog started. */
    void resetSearch (bool reset) override;

    /** Listens to the device manager only while active. */
    void setActive (bool active) override;

    void sendPreset (const juce::MemoryBlock& data, bool audition) override;
    void sendCab (const juce::MemoryBlock& data, bool audition, juce::uint16 scratchpad) override;
    bool hasDeviceHandOff() const override { return devices != nullptr; }
    bool canSaveToDevice() const override { return false; }

    /** Starts "Import User Cab" of the last cab into a slot of a bank; true when it started. */
    bool importCab (int bankCode, int slot);

    bool isPresetImportPending() const noexcept { return presetImportPending; }
    bool isCabImportPending() const noexcept { return cabImportPending; }

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The bank of the device's working preset, which loads a preset without storing it. */
    static constexpr int workingPresetBank = 127, workingPresetNumber = 127;

    /** The bank code of the scratchpad cabs. */
    static constexpr int scratchpadBankCode = 4;

private:
    void handleDeviceEvent();

    Ded3DeviceManager* devices = nullptr;
    bool listening = false;
    bool presetImportPending = false, cabImportPending = false;
    juce::MemoryBlock presetData, cabData;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Z3ZibChangeDlg)
};
