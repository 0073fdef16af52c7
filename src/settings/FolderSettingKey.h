#pragma once

/**
    A settings key that names a folder, kept in the settings file as its full path. Its default
    lies in one of the places that SettingsStorage gives; a key that falls back to Documents
    reads as the documents folder once its folder no longer exists.

    The keys are constants, declared once in SettingKeys.h; GlobalConfiguration::get() and set()
    take them.
*/
struct FolderSettingKey
{
    /** The places a folder's default lies in. */
    enum class Place
    {
        workFolder,      ///< Documents/Vandrel Audio/KR5-Edit
        documents,       ///< the user's documents folder
        applicationData  ///< the program's folder under the user's application data
    };

    /** The key's name in the settings file. */
    const char* name;

    /** The place of the default folder. */
    Place place;

    /** The default folder's path below its place; none for the place itself. */
    const char* subPath = nullptr;

    /** True when a folder that no longer exists reads, and is then kept, as Documents. */
    bool fallsBackToDocuments = false;
};
