/*
 * Hands downloaded presets and cabs to the device and keeps the dialog's controls in step with the
 * operations this starts. An audition starts its import at once, while a save keeps the data,
 * opens the location picker and goes on when the picker's answer arrives as a change message.
 * Device events arrive the same way, and the two pending flags decide whether an event belongs to
 * an operation started here.
 */
#include "exchange/Z3ZibChangeDlg.h"

#include "exchange/ExchangeLocationPicker.h"

#include "device/DeviceEvents.h"
#include "device/KR5DeviceManager.h"
#include "controls/factory/ControlManager.h"
#include "files/cabs/CabSysEx.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "tools/PickerWindow.h"

// Takes the managers only if they already exist; opening the dialog creates neither.
Z3ZibChangeDlg::Z3ZibChangeDlg (SkinManager* skinToUse, GlobalConfiguration* settingsToUse, ImageDepot* imageDepot)
    : Z3ZibChangeDlg (skinToUse, settingsToUse, imageDepot, KR5DeviceManager::getInstanceWithoutCreating(),
                      KR5ControlManager::getInstanceWithoutCreating())
{
}

Z3ZibChangeDlg::Z3ZibChangeDlg (SkinManager* skinToUse, GlobalConfiguration* settingsToUse, ImageDepot* imageDepot,
                                Ded3DeviceManager* deviceManager, Ded3ControlManager* controlManager)
    : ZibChange (skinToUse, settingsToUse, imageDepot), devices (deviceManager)
{
    // The cast gives null when the settings are of another type, so the picker's services may come
    // without them.
    const PickerWindow::Services services { skinToUse, dynamic_cast<Ded3GlobalConfiguration*> (settingsToUse), imageDepot };
    locationPicker = std::make_unique<ExchangeLocationPicker> (*this, *this, services, deviceManager, controlManager);

    setControlsEnabled (true);
}

// Stops listening while this object and its picker still exist, so the device manager keeps no
// pointer to a deleted listener.
Z3ZibChangeDlg::~Z3ZibChangeDlg()
{
    setActive (false);
}

// With both flags cleared, a late end event of an earlier import no longer enables the controls.
void Z3ZibChangeDlg::resetSearch (bool reset)
{
    presetImportPending = false;
    cabImportPending = false;
    ZibChange::resetSearch (reset);
}

void Z3ZibChangeDlg::setActive (bool active)
{
    // The listening flag pairs each registration with one removal, however often the same state is
    // set.
    if (devices != nullptr && active != listening)
    {
        if (active)
            devices->addChangeListener (this);
        else
            devices->removeChangeListener (this);

        listening = active;
    }

    // A picker left open would offer the old download again when the window reopens.
    if (! active)
        locationPicker->getPicker().hidePicker();

    ZibChange::setActive (active);
}

// Number 300 gives bank 300 / 128 = 2 and number 300 % 128 = 44.
Z3ZibChangeDlg::Location Z3ZibChangeDlg::presetLocationOf (int pickedNumber) noexcept
{
    if (pickedNumber < 0)
        return {};

    return { pickedNumber / 128, pickedNumber % 128 };
}

// Both banks share one number range: 1030 is slot 6 of the scratchpad bank. A negative value or
// one from 2048 up keeps its number under bank code -1.
Z3ZibChangeDlg::Location Z3ZibChangeDlg::cabLocationOf (int pickedValue) noexcept
{
    constexpr int slotsPerBank = 1024;

    if (juce::isPositiveAndBelow (pickedValue, slotsPerBank))
        return { userBankCode, pickedValue };

    if (juce::isPositiveAndBelow (pickedValue - slotsPerBank, slotsPerBank))
        return { scratchpadBankCode, pickedValue - slotsPerBank };

    return { -1, pickedValue };
}

void Z3ZibChangeDlg::sendPreset (const juce::MemoryBlock& data, bool audition)
{
    // Stored because a save needs the data again after the picker has been answered.
    presetData = data;

    // Without a device even a save skips the picker; it then starts nothing and ends by enabling
    // the controls.
    if (devices != nullptr && ! audition)
    {
        showPresetPicker();
        return;
    }

    // The flag is set only for an operation that started: nothing else would re-enable the dialog.
    presetImportPending = devices != nullptr
                          && devices->getPresets().startImportPreset (workingPresetNumber, workingPresetBank, presetData);

    if (! presetImportPending)
        setControlsEnabled (true);
}

void Z3ZibChangeDlg::sendCab (const juce::MemoryBlock& data, bool audition, juce::uint16 scratchpad)
{
    cabData = data;

    if (devices != nullptr && ! audition)
    {
        showCabPicker();
        return;
    }

    if (! importCab (scratchpadBankCode, scratchpad))
        setControlsEnabled (true);
}

// Parses the stored cab data and starts the import. Without a device, or with data that is
// unreadable or empty, it returns false and leaves the pending flag as it was.
bool Z3ZibChangeDlg::importCab (int bankCode, int slot)
{
    CabImage image;

    if (devices == nullptr || ! parseCabSysEx (cabData, image) || image.isEmpty())
        return false;

    // The size is given in bytes, four for each word, so 10 words make a block of 40.
    const juce::MemoryBlock words (image.words.data(), image.words.size() * sizeof (juce::uint32));
    cabImportPending = devices->getCabinets().importUserCab (bankCode, slot, words);
    return cabImportPending;
}

void Z3ZibChangeDlg::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The base class sees every change first, including those from sources not handled below.
    ZibChange::changeListenerCallback (source);

    if (devices != nullptr && source == devices)
        handleDeviceEvent();
    else if (source == &locationPicker->getPicker())
        handlePickerAnswer();
}

// An end event counts only while its own flag is set. Events of operations started elsewhere
// therefore leave the controls alone.
void Z3ZibChangeDlg::handleDeviceEvent()
{
    const auto code = devices->getEvents().getEventCode();
    auto ended = false;

    if (code == DeviceEvent::pastePresetEnded && presetImportPending)
    {
        presetImportPending = false;
        ended = true;
    }
    else if (code == DeviceEvent::importUserCabEnded && cabImportPending)
    {
        cabImportPending = false;
        ended = true;
    }
    else if (code == DeviceEvent::operationFailed && (presetImportPending || cabImportPending))
    {
        // A started operation that failed posts no end event; the dialog must not stay grey.
        presetImportPending = false;
        cabImportPending = false;
        ended = true;
    }

    if (ended)
        setControlsEnabled (true);
}

PickerWindow& Z3ZibChangeDlg::getPicker() const noexcept
{
    return locationPicker->getPicker();
}

void Z3ZibChangeDlg::showPresetPicker()
{
    // The preset number offset comes from the device's own settings type when the cast succeeds,
    // otherwise from the dialog.
    const auto* presetSettings = dynamic_cast<const Ded3GlobalConfiguration*> (getSettings());
    locationPicker->showPresetPicker (presetSettings != nullptr ? (int) presetSettings->getPresetNumberOffset() : (int) getPresetNumberOffset());
}

void Z3ZibChangeDlg::showCabPicker()
{
    locationPicker->showCabPicker();
}

void Z3ZibChangeDlg::handlePickerAnswer()
{
    int value = 0;

    // No choice was made, or there is no device left to send it to.
    if (! locationPicker->takeChoice (value) || devices == nullptr)
        return;

    // The picked number has no type of its own; the current tab decides whether it means a cab
    // slot or a preset number.
    if (isCabsTabCurrent())
    {
        const auto location = cabLocationOf (value);
        importCab (location.bank, location.index);
    }
    else
    {
        savePresetTo (value);
    }
}

void Z3ZibChangeDlg::savePresetTo (int pickedNumber)
{
    const auto location = presetLocationOf (pickedNumber);

    // The device changes to the preset only once the write is queued before it.
    if (! devices->getPresets().startImportPreset (location.index, location.bank, presetData))
        return;

    presetImportPending = true;
    // Takes the undivided number, 300 rather than bank 2 and number 44. A negative number becomes
    // 0, matching the location 0, 0 that presetLocationOf gives for it.
    devices->getPresets().startChangePreset (juce::jmax (0, pickedNumber), true);
    devices->getNames().startRefreshPresetNames();
}
