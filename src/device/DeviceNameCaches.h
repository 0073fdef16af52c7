#pragma once

#include "effects/ParamDefinition.h"
#include "settings/MostRecentPresetList.h"

#include <juce_core/juce_core.h>

class Ded3DeviceManager;

/**
    The names the editor keeps of the device: the preset-name cache (held by the effect manager),
    the presets the user went to last, the effect-definitions cache on disk, and the starters of
    the operations that read names and definitions from the device.
*/
class DeviceNameCaches
{
public:
    /** The name caches of a manager; the manager outlives them. */
    explicit DeviceNameCaches (Ded3DeviceManager& ownerToUse) : owner (ownerToUse) {}

    //==============================================================================
    /** The preset names of the name cache, trimmed, "<EMPTY>" for a blank one; with useCurrent,
        the edited current preset's own name in its place. */
    void getPresetNames (juce::StringArray& out, bool useCurrent) const;

    /** The cached name at an index; false outside the cache. */
    bool getPresetNameAt (int index, juce::String& out) const;

    /** Replaces a cached name inside the cache and marks it changed. */
    void setPresetNameAt (int index, const juce::String& name);

    /** Empties the preset-name cache. */
    void clearPresetNames();

    /** The preset-name cache of the effect manager; null without one. */
    ParamDefinition::Ptr getPresetNameCache() const;

    //==============================================================================
    /** The presets the user went to last. */
    MostRecentPresetList& getRecentPresets() noexcept { return recentPresets; }
    const MostRecentPresetList& getRecentPresets() const noexcept { return recentPresets; }

    /** Empties the list of recent presets. */
    void clearRecentPresets();

    /** Replaces the recent presets by the numbers of a stored list (the PRESET_MRU setting):
        decimal numbers separated by commas, the most recent first. */
    void loadRecentPresets (const juce::String& text);

    /** Writes the recent presets as they are stored: each number followed by a comma, empty for
        an empty list. */
    void getRecentPresetsText (juce::String& text) const;

    //==============================================================================
    /** When any definition of the effect manager has changed, writes the effect-definitions cache
        of the connected model and firmware to the settings' cache folder. Called after the
        definitions were read and when the manager is deleted; nothing is written without an
        effect manager, settings or a folder that is a full path. */
    void saveEffectDefinitionsCache();

    /** Starts "Query All Param Definitions": every definition and value name, the factory, legacy
        and user cabinet names, the scratchpad's and the preset names. False while it runs. */
    bool startQueryAllParamDefinitions();

    /** "Refresh Preset Names"; false until the firmware version has been read. */
    bool startRefreshPresetNames();

    bool startQueryDeviceName();

private:
    Ded3DeviceManager& owner;
    MostRecentPresetList recentPresets;
    juce::CriticalSection presetNameLock;

    JUCE_DECLARE_NON_COPYABLE (DeviceNameCaches)
};
