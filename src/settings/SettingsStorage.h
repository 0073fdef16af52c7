#pragma once

#include <juce_core/juce_core.h>

/**
    Where the settings object keeps its files and finds its folders.

    The standard places on Linux:
    - settings: ~/.config/Vandrel Audio/KR5-Edit/KR5-Edit.settings, with the colour assignments
      file beside it;
    - a read-only fallback for absent keys: the same relative path under the common
      application-data folder;
    - work folders: Documents/Vandrel Audio/KR5-Edit/ (presets/snapshots, blocks, presets/templates);
    - the effect-definition cache: ~/.config/Vandrel Audio/KR5-Edit/.
    Tests point these at a folder of their own and shorten the save delay.
*/
struct SettingsStorage
{
    /** The per-user settings file; no file means settings are neither read nor written. */
    juce::File userSettingsFile;

    /** The all-users settings file, read for keys the user file lacks; never written. */
    juce::File commonSettingsFile;

    /** The user's documents folder: the root of the work folders and the fallback of the
        recently used folders. */
    juce::File documentsFolder;

    /** The program's folder under the user's application data (effect-definition cache). */
    juce::File applicationDataFolder;

    /** How long after a change the settings file is written. */
    int saveDelayMilliseconds = 3000;

    /** The standard places of the running user. */
    static SettingsStorage standard();

    static constexpr const char* makerFolderName = "Vandrel Audio";
    static constexpr const char* programName = "KR5-Edit";
    static constexpr const char* settingsFileSuffix = ".settings";

    /** The maker and program folders below a root folder; no folder when the root is unknown. */
    static juce::File programFolderIn (const juce::File& root);
};
