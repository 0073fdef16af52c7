#include "Ded3GlobalConfiguration.h"

Ded3GlobalConfiguration::Ded3GlobalConfiguration (const juce::String& defaultMidiInName,
                                                  const juce::String& defaultMidiOutName,
                                                  const juce::String& colourFile,
                                                  const SettingsStorage& settingsStorage)
    : GlobalConfiguration (defaultMidiInName, defaultMidiOutName, colourFile, settingsStorage)
{
    updatePollIntervals();
}

void Ded3GlobalConfiguration::loadSettings()
{
    if (auto* file = getUserSettings())
    {
        exportStripGlobals = file->getBoolValue ("EXPORT_STRIP_GLOBALS", false);
        snapshotStripGlobals = file->getBoolValue ("SNAPSHOT_STRIP_GLOBALS", false);
        promptEdited = file->getBoolValue ("PROMPT_EDITED", false);
        defaultAllBanks = file->getBoolValue ("DEFAULT_ALL_BANKS", true);
        kwDevice = file->getIntValue ("KW_DEVICE", 0);
        promptKwMlm = file->getBoolValue ("PROMPT_KW_MLM", true);
        defaultAmpIdeal = file->getBoolValue ("DEFAULT_AMP_IDEAL", false);
        refreshScratchpads = file->getBoolValue ("REFRESH_SCRATCHPADS", true);
        readPresetsAtStartup = file->getBoolValue ("READ_PRESETS_AT_STARTUP", readPresetsDefault);
        readCabsAtStartup = file->getBoolValue ("READ_CABS_AT_STARTUP", readCabsDefault);
        presetPickerSort = file->getBoolValue ("PRESET_PICKER_SORT", presetPickerSort);
        globalRefreshRate = limitGlobalRefreshRate (file->getIntValue ("GLOBAL_REFRESH_RATE", 1));
        levelingWindowState = file->getValue ("LEVELING_WINDOW_STATE");
        presetMru = file->getValue ("PRESET_MRU");
        knobContrast = limitKnobContrast (file->getIntValue ("KNOB_CONTRAST", 3));
    }

    GlobalConfiguration::loadSettings();
    updatePollIntervals();
}

void Ded3GlobalConfiguration::saveSettings()
{
    if (auto* file = getUserSettings())
    {
        file->setValue ("EXPORT_STRIP_GLOBALS", exportStripGlobals);
        file->setValue ("SNAPSHOT_STRIP_GLOBALS", snapshotStripGlobals);
        file->setValue ("PROMPT_EDITED", promptEdited);
        file->setValue ("DEFAULT_ALL_BANKS", defaultAllBanks);
        file->setValue ("KW_DEVICE", kwDevice);
        file->setValue ("PROMPT_KW_MLM", promptKwMlm);
        file->setValue ("DEFAULT_AMP_IDEAL", defaultAmpIdeal);
        file->setValue ("REFRESH_SCRATCHPADS", refreshScratchpads);
        file->setValue ("READ_PRESETS_AT_STARTUP", readPresetsAtStartup);
        file->setValue ("READ_CABS_AT_STARTUP", readCabsAtStartup);
        file->setValue ("GLOBAL_REFRESH_RATE", globalRefreshRate);
        file->setValue ("LEVELING_WINDOW_STATE", levelingWindowState);
        file->setValue ("PRESET_MRU", presetMru);
        file->setValue ("PRESET_PICKER_SORT", presetPickerSort);
        file->setValue ("KNOB_CONTRAST", knobContrast);
    }

    GlobalConfiguration::saveSettings();
}

void Ded3GlobalConfiguration::setGlobalRefreshRate (int rate)
{
    clearPollIntervals();
    globalRefreshRate = limitGlobalRefreshRate (rate);
    updatePollIntervals();
}

void Ded3GlobalConfiguration::setKnobContrast (int contrast)
{
    knobContrast = limitKnobContrast (contrast);
}

//==============================================================================
void Ded3GlobalConfiguration::updatePollIntervals()
{
    const auto rate = (juce::uint32) globalRefreshRate;

    statusPollInterval = 750;
    blockPollInterval = 500;
    paramPollInterval = rate * 100;
    livePollInterval = rate * 33;
    livePollInterval2 = rate * 33;
    slowPollInterval = rate * 600;
    panelPollInterval = rate * 100;
    switchPollInterval = rate * 500;
}

void Ded3GlobalConfiguration::clearPollIntervals()
{
    for (auto* interval : { &statusPollInterval, &blockPollInterval, &paramPollInterval, &livePollInterval,
                            &livePollInterval2, &slowPollInterval, &panelPollInterval, &switchPollInterval })
        *interval = 0;
}

void Ded3GlobalConfiguration::holdPolling (bool release) noexcept
{
    if (!release)
        ++pollHoldCount;
    else if (pollHoldCount > 0)
        --pollHoldCount;
}

void Ded3GlobalConfiguration::setChosenPortIndexes (int inputIndex, int outputIndex) noexcept
{
    chosenInputIndex = inputIndex;
    chosenOutputIndex = outputIndex;
}
