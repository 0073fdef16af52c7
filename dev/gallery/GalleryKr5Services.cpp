/*
 * Fills the effect manager, device identity and image depot in one constructor, so that views can
 * read them as if a device had answered. The depot comes first, from the skin, then the identity,
 * then the preset and cab lists.
 */
#include "GalleryKr5Services.h"

#include "grid/GridSkinArt.h"
#include "protocol/DeviceModels.h"
#include "skin/SkinManager.h"

GalleryKr5Services::GalleryKr5Services (const SkinManager& skin)
{
    GridSkinArt::fillImageDepot (skin, depot);

    // A skin without this section leaves the depot's icon width and cab icons as they were.
    if (auto* icons = skin.getSection ("CabPickerIcons"))
    {
        depot.cabPickerIconWidth = icons->getIntAttribute ("iconWidth");
        const std::pair<const char*, ImageDepot::CabResolution> names[] = { { "iconStandard", ImageDepot::CabResolution::standard },
                                                                            { "iconFinedex", ImageDepot::CabResolution::finedex },
                                                                            { "iconPlenex", ImageDepot::CabResolution::plenex } };

        for (const auto& [attribute, resolution] : names)
            depot.setCabResolutionIcon (resolution, std::unique_ptr<juce::Drawable> (skin.getDrawable (icons->getStringAttribute (attribute), true)));
    }

    DeviceVersionInfo version;
    version.major = 12;
    version.model = DeviceModel::kr5;
    devices.getIdentity().setDeviceVersion (version);
    devices.getIdentity().setSystemInfo ({}, true);

    // The call takes no index, so order alone places a name; empty slots are therefore added too.
    for (int i = 0; i < 512; ++i)
        effects.addParamValueName (1, 0xFFFF, i % 5 == 2 ? "" : "Preset " + juce::String (i + 1));

    for (int i = 0; i < 1024; ++i)
    {
        effects.addParamValueName (Ded3DeviceManager::cabinetBlockId, 0xFFF3,
                                   i < 24 && i % 4 != 3 ? "User Cab " + juce::String (i + 1) : juce::String());
        // Independent of the name: i = 5 gives 1, and so do 13 and 21.
        effects.addCabinetParamValue (0, 0xFFF3, i % 8 == 5 ? 1 : 0);
    }
}
