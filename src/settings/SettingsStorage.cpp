/*
 * Works out where the running user's settings files and folders lie, using the special locations
 * that JUCE reports.
 */
#include "SettingsStorage.h"

juce::File SettingsStorage::programFolderIn (const juce::File& root)
{
    // An empty root is passed on as an empty File, so standard() can tell an unknown location from
    // a real path.
    if (root == juce::File())
        return {};

    return root.getChildFile (makerFolderName).getChildFile (programName);
}

SettingsStorage SettingsStorage::standard()
{
    const auto settingsFileName = juce::String (programName) + settingsFileSuffix;
    const auto special = [] (juce::File::SpecialLocationType type) { return juce::File::getSpecialLocation (type); };

    SettingsStorage storage;
    storage.applicationDataFolder = programFolderIn (special (juce::File::userApplicationDataDirectory));
    storage.documentsFolder = special (juce::File::userDocumentsDirectory);

    // Without this check, an unknown folder would still yield a settings file path instead of the
    // empty File that switches settings off.
    if (storage.applicationDataFolder != juce::File())
        storage.userSettingsFile = storage.applicationDataFolder.getChildFile (settingsFileName);

    const auto commonFolder = programFolderIn (special (juce::File::commonApplicationDataDirectory));

    if (commonFolder != juce::File())
        storage.commonSettingsFile = commonFolder.getChildFile (settingsFileName);

    return storage;
}
