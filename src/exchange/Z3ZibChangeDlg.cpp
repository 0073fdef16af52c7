#include "exchange/Z3ZibChangeDlg.h"

#include "device/DeviceEvents.h"
#include "device/KR5DeviceManager.h"
#include "files/cabs/CabSysEx.h"

Z3ZibChangeDlg::Z3ZibChangeDlg (SkinManager* skinToUse, GlobalConfiguration* settingsToUse, ImageDepot* imageDepot)
    : Z3ZibChangeDlg (skinToUse, settingsToUse, imageDepot, KR5DeviceManager::getInstanceWithoutCreating())
{
}

Z3ZibChangeDlg::Z3ZibChangeDlg (SkinManager* skinToUse, GlobalConfiguration* settingsToUse, ImageDepot* imageDepot,
                                Ded3DeviceManager* deviceManager)
    : ZibChange (skinToUse, settingsToUse, imageDepot), devices (deviceManager)
{
    setControlsEnabled (true);
}

Z3ZibChangeDlg::~Z3ZibChangeDlg()
{
    setActive (false);
}

void Z3ZibChangeDlg::resetSearch (bool reset)
{
    presetImportPending = false;
    cabImportPending = false;
    ZibChange::resetSearch (reset);
}

void Z3ZibChangeDlg::setActive (bool active)
{
    if (devices != nullptr && active != listening)
    {
        if (active)
            devices->addChangeListener (this);
        else
            devices->removeChangeListener (this);

        listening = active;
    }

    ZibChange::setActive (active);
}

void Z3ZibChangeDlg::sendPreset (const juce::MemoryBlock& data, bool audition)
{
    presetData = data;

    // Saving to a location is not offered (canSaveToDevice()), so only auditions arrive here.
    const auto started = devices != nullptr && audition
                         && devices->getPresets().startImportPreset (workingPresetNumber, workingPresetBank, presetData);
    presetImportPending = started;

    if (! started)
        setControlsEnabled (true);
}

void Z3ZibChangeDlg::sendCab (const juce::MemoryBlock& data, bool audition, juce::uint16 scratchpad)
{
    cabData = data;

    if (devices == nullptr || ! audition || ! importCab (scratchpadBankCode, scratchpad))
        setControlsEnabled (true);
}

bool Z3ZibChangeDlg::importCab (int bankCode, int slot)
{
    CabImage image;

    if (devices == nullptr || ! parseCabSysEx (cabData, image) || image.isEmpty())
        return false;

    const juce::MemoryBlock words (image.words.data(), image.words.size() * sizeof (juce::uint32));
    cabImportPending = devices->getCabinets().importUserCab (bankCode, slot, words);
    return cabImportPending;
}

void Z3ZibChangeDlg::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    ZibChange::changeListenerCallback (source);

    if (devices != nullptr && source == devices)
        handleDeviceEvent();
}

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
