#pragma once

#include "tools/PickerWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class Ded3ControlManager;
class Ded3DeviceManager;

/**
    The location picker of the exchange dialog's Save to Device (skin section
    "PickerWindowZibChange"): a hidden child of the dialog at the dialog's size that offers the
    device's preset locations or its user cab slots, and reports the user's answer to the
    listener. The dialog owns it.
*/
class ExchangeLocationPicker
{
public:
    /** The picker over the dialog; without a device manager it offers nothing, without a
        control manager the cab slots show no type icons. */
    ExchangeLocationPicker (juce::Component& dialogToCover, juce::ChangeListener& listener, const PickerWindow::Services& services,
                            Ded3DeviceManager* devices, Ded3ControlManager* controls);

    ~ExchangeLocationPicker();

    /** Opens the picker over the device's preset locations, numbered from firstNumber, the
        current preset selected. */
    void showPresetPicker (int firstNumber);

    /** Opens the picker over the device's user cab slots. */
    void showCabPicker();

    /** After the picker reported: true, with the picked value, when the user chose a location;
        the picker closes on any answer. */
    bool takeChoice (int& value);

    /** The picker window. */
    PickerWindow& getPicker() const noexcept { return *picker; }

private:
    void showPickerItems (juce::OwnedArray<PickerItem>& items, const juce::Array<PickerBank>* banks, int selected,
                          bool presetNumbering);

    juce::ChangeListener& listener;
    Ded3DeviceManager* devices = nullptr;
    Ded3ControlManager* controls = nullptr;
    std::unique_ptr<PickerWindow> picker;

    JUCE_DECLARE_NON_COPYABLE (ExchangeLocationPicker)
};
