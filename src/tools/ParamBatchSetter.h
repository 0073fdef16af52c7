#pragma once

#include "device/ParamEdit.h"

#include <juce_events/juce_events.h>

class Ded3DeviceManager;
class Ded3GlobalConfiguration;
class PickerWindow;

/**
    "Set In Multiple Presets": lets the user choose presets in the picker and starts "Batch set a
    block's parameter", which writes one parameter value into each chosen preset.

    A start reads the device's preset names; when the list is not complete it refreshes the names
    first ("Refresh Preset Names") and shows the picker once that operation has ended. Accepting
    the picker (Save) starts the batch operation with the chosen presets, unless it runs already;
    a choice or a close hides the picker.

    Everything runs on the message thread; it hears the device manager and the picker.
*/
class ParamBatchSetter final : public juce::ChangeListener
{
public:
    /** The colour list of the preset names in the colour assignments. */
    static constexpr int presetColourList = 0;

    /** Works with the program's device manager and settings (either may be absent). */
    explicit ParamBatchSetter (PickerWindow& pickerToUse);

    /** Works with the given device manager and settings (either may be null). */
    ParamBatchSetter (PickerWindow& pickerToUse, Ded3DeviceManager* devicesToUse, Ded3GlobalConfiguration* settingsToUse);

    /** Hides the picker when this setter has it open. */
    ~ParamBatchSetter() override;

    /** Takes the edit and the channel selector (-1 = every channel) and lets the user choose the
        presets, after refreshing their names when the list is not complete. */
    void start (const ParamEdit& edit, int channelSelector);

    /** Fills the picker with the presets (reading the names again when asked) and shows it with
        Save and Cancel and multi-selection, the current preset chosen. */
    void showPresetPicker (bool refresh);

    /** Hides the picker when this setter has it open; true when it did. */
    bool releasePicker();

    /** The number of presets the connected device has, as its model and firmware say; -1 when
        it is not known. */
    int getExpectedPresetCount() const;

    bool isPickerShown() const noexcept { return pickerShown; }
    bool isWaitingForNames() const noexcept { return waitingForNames; }
    const juce::StringArray& getPresetNames() const noexcept { return presetNames; }

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    void readPresetNames();
    void takeAnswer();

    PickerWindow& picker;
    Ded3DeviceManager* devices = nullptr;
    Ded3GlobalConfiguration* settings = nullptr;

    bool pickerShown = false, waitingForNames = false;
    juce::StringArray presetNames;
    ParamEdit batchEdit;
    int batchChannel = -1;

    JUCE_DECLARE_NON_COPYABLE (ParamBatchSetter)
};
