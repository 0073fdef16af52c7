#pragma once

#include "device/KR5DeviceManager.h"
#include "effects/KR5EffectManager.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "skin/KR5ImageDepot.h"

class SkinManager;

/**
    The services a view reads, filled as a connected KR5 would leave them, without a link: a KR5
    at firmware 12.00, 512 preset names (every fifth from the third empty), 1024 user cabs (the
    first 24 named but every fourth, every eighth from the sixth a Finedex cab) and an image
    depot with the skin's block images and cab type icons.
*/
struct GalleryKr5Services
{
    explicit GalleryKr5Services (const SkinManager& skin);

    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    KR5EffectManager effects;
    KR5DeviceManager devices { &settings, nullptr, &effects };
    KR5ImageDepot depot;
};
