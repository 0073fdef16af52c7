#pragma once

#include "commands/CommandPanelContent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MainContentComponent;

/**
    What the commands read of the main window's tool panels, popups and dialogs and ask of them:
    which one shows, closing them, the panels the Tools commands toggle, the tuner, set lists,
    levelling, exchange, firmware utility and bundle import, the preferences, the device search,
    the shared picker and the control bar's readouts. Part of MainContentCommands.
*/
class MainContentPanelCommands final : public CommandPanelContent
{
public:
    /** Serves the content, which outlives it. */
    explicit MainContentPanelCommands (MainContentComponent& content);

    bool isToolPanelVisible() const override;
    bool isPerformPanelVisible() const override;
    UndoManagerClient* getFocusedUndoClient() const override;

    /** Closes every open dialog, the preferences and the device search only when asked.
        False only when the preset and cab manager refuses to close; the others close anyway. */
    bool closePanels (bool includePreferences, bool includeDeviceSearch) override;

    bool hasTogglePanel (TogglePanel panel) const override;
    bool isTogglePanelVisible (TogglePanel panel) const override;
    void hideTogglePanel (TogglePanel panel) override;
    bool showTogglePanel (TogglePanel panel) override;
    bool hidePopups (bool includePerformPanel) override;
    bool showTuner() override;
    bool showSetLists (int model, const DeviceVersionInfo& version) override;
    bool toggleLevelingWindow (int model) override;
    bool showExchangeWindow (const juce::Array<int>& models, const DeviceVersionInfo& identity,
                             int presetNumberOffset, int scratchpadCount) override;
    bool openFirmwareUtility (const juce::String& filePath) override;
    bool openBundleImport (const BundleMap& bundle) override;
    PreferencesDialog* getPreferencesDialog() const override;
    DeviceSearchControls* getDeviceSearch() const override;
    ListPicker* getListPicker() const override;

    /** The control bar's child readout with the component name, searched through the bar. */
    ZibFxReadout* findControlBarReadout (const juce::String& name) const override;

private:
    juce::Component* findTogglePanel (TogglePanel panel) const;

    MainContentComponent& content;

    JUCE_DECLARE_NON_COPYABLE (MainContentPanelCommands)
};
