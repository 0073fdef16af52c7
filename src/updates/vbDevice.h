#pragma once

#include "updates/DeviceModelEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;

/**
    The base of the firmware utility's device drivers: the utility window talks to the driver of
    the selected model through it. A driver keeps the list of models it serves, the utility's
    skin from which it builds its send dialogs, and the backup-options panel that the window
    shows for a backup.
*/
class vbDevice
{
public:
    vbDevice();
    virtual ~vbDevice();

    /** The models this driver serves. */
    const juce::Array<DeviceModelEntry>& getModelList() const noexcept { return modelList; }

    /** True when the driver serves the model. */
    bool hasModel (int modelId) const;

    /** Keeps the utility's skin for the driver's dialogs. */
    virtual void loadSkin (SkinManager& skin);

    /** The skin given to loadSkin(), or nullptr before it. */
    SkinManager* getSkin() const noexcept { return skin; }

    /** Takes over the backup-options panel that the window shows for a backup. */
    void setBackupPanel (std::unique_ptr<juce::Component> panel);
    juce::Component* getBackupPanel() const noexcept { return backupPanel.get(); }

protected:
    juce::Array<DeviceModelEntry> modelList;

private:
    SkinManager* skin = nullptr;
    std::unique_ptr<juce::Component> backupPanel;

    JUCE_DECLARE_NON_COPYABLE (vbDevice)
};
