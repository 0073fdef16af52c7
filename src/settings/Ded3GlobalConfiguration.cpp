/*
 * Derives the polling intervals from the refresh rate setting and keeps them current. They are
 * computed at construction, after each load and whenever that setting's key changes. Holding is
 * separate: it only counts and leaves the intervals alone, so pollers have to look at both.
 */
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
    GlobalConfiguration::loadSettings();
    updatePollIntervals();
}

void Ded3GlobalConfiguration::keyChanged (std::string_view name)
{
    if (name == Setting::globalRefreshRate.name)
        updatePollIntervals();
}

//==============================================================================
void Ded3GlobalConfiguration::updatePollIntervals()
{
    const auto rate = (juce::uint32) get (Setting::globalRefreshRate);

    // The first two do not depend on the rate. A rate of 3 gives 300, 99, 99, 1800, 300 and 1500
    // for the others; a rate of 0 turns those six off.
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
    // The zeros last only until updatePollIntervals runs again, through a load or a changed rate.
    for (auto* interval : { &statusPollInterval, &blockPollInterval, &paramPollInterval, &livePollInterval,
                            &livePollInterval2, &slowPollInterval, &panelPollInterval, &switchPollInterval })
        *interval = 0;
}

void Ded3GlobalConfiguration::holdPolling (bool release) noexcept
{
    // Holds nest: after two holds, one release still leaves polling held. A surplus release is
    // ignored, so it cannot cancel a later hold.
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
