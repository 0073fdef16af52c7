#include "manager/PresetCabBundleExport.h"

#include "platform/gui/PromptService.h"

PresetCabBundleExport::PresetCabBundleExport()
{
    setBounds (0, 0, 1280, 932);
    setUnscaledBounds (0, 0, 1280, 932);
    setVisible (false);
}

void PresetCabBundleExport::openForPreset (const BundleMap&)
{
    PromptService::showMessageAsync (PromptService::Icon::warning, "KR5-Edit",
                                     "Exporting a Preset+Cab Bundle is not available yet.");
}
