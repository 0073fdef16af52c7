#pragma once

#include "platform/SingletonHolder.h"
#include "settings/Ded3GlobalConfiguration.h"

/**
    The KR5's settings: ports named "KR5", the colour file "color-assignments_iii.dat", preset
    names read at start-up and cab names not.
*/
class KR5GlobalConfiguration : public Ded3GlobalConfiguration
{
public:
    /** The settings in the standard places of the running user. */
    KR5GlobalConfiguration();

    /** The settings in the given places. */
    explicit KR5GlobalConfiguration (const SettingsStorage& settingsStorage);

    KR5_DECLARE_SINGLETON (KR5GlobalConfiguration)
};
