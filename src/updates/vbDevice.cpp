#include "updates/vbDevice.h"

vbDevice::vbDevice() = default;

vbDevice::~vbDevice() = default;

bool vbDevice::hasModel (int modelId) const
{
    for (const auto& entry : modelList)
        if (entry.modelId == modelId)
            return true;

    return false;
}

void vbDevice::loadSkin (SkinManager& skinToUse)
{
    skin = &skinToUse;
}

void vbDevice::setBackupPanel (std::unique_ptr<juce::Component> panel)
{
    backupPanel = std::move (panel);
}
