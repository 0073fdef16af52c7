#pragma once

#include "settings/GlobalConfiguration.h"

#include <atomic>

/**
    The settings of the third device generation: the poll intervals that every polling panel and
    the polling thread compare against, set from Setting::globalRefreshRate, the poll hold count,
    and the run-time values of the connected device and of the device dialog's choice.

    The poll intervals may be read from any thread; everything else belongs to the message thread.
*/
class Ded3GlobalConfiguration : public GlobalConfiguration
{
public:
    Ded3GlobalConfiguration (const juce::String& defaultMidiInName, const juce::String& defaultMidiOutName,
                             const juce::String& colourFile, const SettingsStorage& settingsStorage);

    /** Reads the keys, then sets the poll intervals. */
    void loadSettings() override;

    //==============================================================================
    /** Sets the eight poll intervals from Setting::globalRefreshRate (r): 750, 500, r x 100, r x 33,
        r x 33, r x 600, r x 100 and r x 500 ms. */
    void updatePollIntervals();

    /** Sets all eight poll intervals to 0, which switches every poll off. */
    void clearPollIntervals();

    juce::uint32 getStatusPollInterval() const noexcept { return statusPollInterval; }
    juce::uint32 getBlockPollInterval() const noexcept { return blockPollInterval; }
    juce::uint32 getParamPollInterval() const noexcept { return paramPollInterval; }
    juce::uint32 getLivePollInterval() const noexcept { return livePollInterval; }
    juce::uint32 getLivePollInterval2() const noexcept { return livePollInterval2; }
    juce::uint32 getSlowPollInterval() const noexcept { return slowPollInterval; }
    juce::uint32 getPanelPollInterval() const noexcept { return panelPollInterval; }
    juce::uint32 getSwitchPollInterval() const noexcept { return switchPollInterval; }

    /** Holds polling (release false) or releases one hold (release true, never below 0). */
    void holdPolling (bool release) noexcept;

    /** True while any hold is in place. */
    bool isPollingHeld() const noexcept { return pollHoldCount > 0; }

    int getPollHoldCount() const noexcept { return pollHoldCount; }

    //==============================================================================
    /** The connected device's MIDI channel, 1 to 16. */
    juce::uint8 getMidiChannel() const noexcept { return midiChannel; }
    void setMidiChannel (juce::uint8 channel) noexcept { midiChannel = channel; }

    /** The number added to a 0-based preset index wherever a preset number is shown. */
    juce::uint16 getPresetNumberOffset() const noexcept { return presetNumberOffset; }
    void setPresetNumberOffset (juce::uint16 offset) noexcept { presetNumberOffset = offset; }

    /** The device's bank size, which the preset manager uses to shade bank groups. */
    juce::uint16 getPresetsPerBank() const noexcept { return presetsPerBank; }
    void setPresetsPerBank (juce::uint16 count) noexcept { presetsPerBank = count; }

    /** The port pair picked in the device dialog, opened once by its list indexes. */
    bool getUseChosenPortIndexes() const noexcept { return useChosenPortIndexes; }
    void setUseChosenPortIndexes (bool shouldUse) noexcept { useChosenPortIndexes = shouldUse; }
    int getChosenInputIndex() const noexcept { return chosenInputIndex; }
    int getChosenOutputIndex() const noexcept { return chosenOutputIndex; }
    void setChosenPortIndexes (int inputIndex, int outputIndex) noexcept;

    /** Set with the device dialog's choice; the block editor clears it after resetting its
        per-device caches. */
    bool getDeviceChanged() const noexcept { return deviceChanged; }
    void setDeviceChanged (bool changed) noexcept { deviceChanged = changed; }

private:
    /** Sets the poll intervals anew when the refresh rate changes. */
    void keyChanged (std::string_view name) override;

    std::atomic<juce::uint32> statusPollInterval{ 0 }, blockPollInterval{ 0 }, paramPollInterval{ 0 },
        livePollInterval{ 0 }, livePollInterval2{ 0 }, slowPollInterval{ 0 }, panelPollInterval{ 0 },
        switchPollInterval{ 0 };
    int pollHoldCount = 0;

    juce::uint8 midiChannel = 1;
    juce::uint16 presetNumberOffset = 0;
    juce::uint16 presetsPerBank = 0;
    bool useChosenPortIndexes = false;
    int chosenInputIndex = -1;
    int chosenOutputIndex = -1;
    bool deviceChanged = false;
};
