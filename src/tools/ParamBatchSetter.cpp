/*
 * Carries one parameter edit from a request to a batch write into several presets. start() keeps
 * the edit and channel, reads the preset names and either opens the picker at once or sets
 * waitingForNames. The later steps arrive through changeListenerCallback(): the end of a name
 * refresh opens the picker, and a change from the picker leads to takeAnswer(), which starts the
 * batch write. The kept edit and presetNames must stay unchanged while the picker is open, since
 * the choices are indexes into that list.
 */
#include "ParamBatchSetter.h"

#include "device/KR5DeviceManager.h"
#include "device/DeviceEvents.h"
#include "settings/KR5GlobalConfiguration.h"
#include "settings/TextHelpers.h"
#include "tools/PickerWindow.h"

ParamBatchSetter::ParamBatchSetter (PickerWindow& pickerToUse)
    : ParamBatchSetter (pickerToUse, KR5DeviceManager::getInstanceWithoutCreating(),
                        KR5GlobalConfiguration::getInstanceWithoutCreating())
{
}

ParamBatchSetter::ParamBatchSetter (PickerWindow& pickerToUse, Ded3DeviceManager* devicesToUse,
                                    Ded3GlobalConfiguration* settingsToUse)
    : picker (pickerToUse), devices (devicesToUse), settings (settingsToUse)
{
    if (devices != nullptr)
        devices->addChangeListener (this);
}

ParamBatchSetter::~ParamBatchSetter()
{
    releasePicker();

    if (devices != nullptr)
        devices->removeChangeListener (this);
}

//==============================================================================
void ParamBatchSetter::start (const ParamEdit& edit, int channelSelector)
{
    batchEdit = edit;
    batchChannel = channelSelector;

    if (devices == nullptr)
        return;

    readPresetNames();

    // An unknown count is -1, which no list size equals, so that case goes through a refresh too.
    if (presetNames.size() == getExpectedPresetCount())
    {
        showPresetPicker (false);
        return;
    }

    // The picker waits for the end of the refresh; a refresh that cannot start (no device
    // identified yet) leaves it waiting for the next start.
    waitingForNames = true;

    // A refresh that is already running is not started twice; its end event serves this wait as
    // well.
    if (! devices->getOperations().refreshPresetNames.isRunning())
        devices->getNames().startRefreshPresetNames();
}

int ParamBatchSetter::getExpectedPresetCount() const
{
    if (devices == nullptr)
        return -1;

    DeviceVersionInfo version;
    DeviceSystemInfo system;
    devices->getIdentity().getVersionInfo (version, false);
    const auto systemValid = devices->getIdentity().getSystemInfo (system);
    return getPresetCountForModel (version, systemValid ? &system : nullptr);
}

void ParamBatchSetter::readPresetNames()
{
    devices->getNames().getPresetNames (presetNames, false);
}

void ParamBatchSetter::showPresetPicker (bool refresh)
{
    if (refresh && devices != nullptr)
        readPresetNames();

    int selected = 0;

    if (devices == nullptr || ! devices->getRecords().getPresetNumber (selected))
        selected = 0;

    juce::StringArray numbers;
    makeNumberedNames (settings != nullptr ? settings->getPresetNumberOffset() : 0, presetNames.size(), {}, " ", numbers);

    juce::OwnedArray<PickerItem> items;

    for (int i = 0; i < presetNames.size(); ++i)
    {
        auto* item = items.add (new PickerItem());
        item->numberText = numbers[i];
        item->nameText = presetNames[i].trim();
        // The value is the zero-based index into presetNames that takeAnswer() checks; the number
        // offset affects just the shown number.
        item->value = i;

        if (settings != nullptr)
        {
            const auto colour = settings->getColourAssignments().find (presetColourList, item->nameText);
            // A colour of 0 counts as no assignment and leaves the mark unset.
            item->colourMarkSet = colour != 0;
            item->colourMark = juce::Colour (colour);
        }
    }

    juce::Array<PickerItem*> pointers;
    // The entries belong to items, which frees them on return; the picker is handed bare pointers.
    pointers.addArray (items.begin(), items.size());

    picker.showPicker (this, pointers, nullptr, selected, true, {});
    picker.setSaveCancelVisible (true);
    picker.setManageVisible (false);
    picker.setRefreshVisible (false);
    picker.enableListMultiSelection();
    pickerShown = true;
}

bool ParamBatchSetter::releasePicker()
{
    if (! pickerShown)
        return false;

    // Cleared before the call, so a callback into this method while the picker hides finds nothing
    // left to release.
    pickerShown = false;
    picker.hidePicker();
    return true;
}

//==============================================================================
void ParamBatchSetter::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (devices != nullptr && source == devices)
    {
        // The flag ties the event to a waiting start; without it any name refresh would open the
        // picker.
        if (devices->getEvents().getEventCode() == DeviceEvent::refreshPresetNamesEnded && waitingForNames)
        {
            waitingForNames = false;
            showPresetPicker (true);
        }

        return;
    }

    if (source == &picker)
        takeAnswer();
}

void ParamBatchSetter::takeAnswer()
{
    juce::Array<int> chosen;
    const auto code = picker.getChosenValues (chosen);

    // Other codes leave the picker open and pickerShown set.
    if (code != pickerChosen && code != pickerClosed)
        return;

    if (code == pickerChosen && devices != nullptr && ! devices->getOperations().batchSetParameter.isRunning())
    {
        // Only presets of the list the user saw can be chosen.
        juce::Array<juce::int32> presets;

        // With 128 names, a choice of 5, 5 and 200 gives the single preset 5.
        for (auto value : chosen)
            if (juce::isPositiveAndBelow (value, presetNames.size()))
                presets.addIfNotAlreadyThere (value);

        if (! presets.isEmpty())
            devices->getPresets().startBatchSetParameter (presets, batchChannel, batchEdit);
    }

    releasePicker();
}
