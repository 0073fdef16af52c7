/*
 * Passes the KR5's port names and colour file to the base settings, then changes one start-up
 * default.
 */
#include "KR5GlobalConfiguration.h"

KR5GlobalConfiguration::KR5GlobalConfiguration()
    : KR5GlobalConfiguration (SettingsStorage::standard())
{
}

KR5GlobalConfiguration::KR5GlobalConfiguration (const SettingsStorage& settingsStorage)
    : Ded3GlobalConfiguration ("KR5", "KR5", "color-assignments_iii.dat", settingsStorage)
{
    // This must follow the base constructor, whose start values it overwrites.
    setProductDefault (Setting::readCabsAtStartup, false);
}
