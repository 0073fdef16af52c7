#pragma once

#include "protocol/DeviceInfo.h"

#include <juce_core/juce_core.h>

class BundleMap;
class DeviceSearchControls;
class ListPicker;
class PreferencesDialog;
class UndoManagerClient;
class ZibFxReadout;

/**
    What the commands read of the main window's tool panels, popups and dialogs and ask of them,
    and the control bar's readouts they edit. Part of CommandContent.
*/
class CommandPanelContent
{
public:
    virtual ~CommandPanelContent() = default;

    /** True while one of the content's tool panels or dialogs shows (the performance controls
        are not among them). */
    virtual bool isToolPanelVisible() const = 0;

    /** True while the performance controls show. */
    virtual bool isPerformPanelVisible() const = 0;

    /** The undo history of the visible panel that holds the keyboard focus, or nullptr. */
    virtual UndoManagerClient* getFocusedUndoClient() const = 0;

    /** Hides every tool panel and dialog (the preferences and the device search only when
        asked); false when the manager refuses to close. */
    virtual bool closePanels (bool includePreferences, bool includeDeviceSearch) = 0;

    //==============================================================================
    // What the tool panel commands ask of the content.

    /** The panels that the Tools commands show and hide again. */
    enum class TogglePanel
    {
        quickBuild,
        switchEditor,
        sceneManager,
        perPresetSwitchEditor,
        performanceControls
    };

    /** True when the content has the grid and the panel. */
    virtual bool hasTogglePanel (TogglePanel /*panel*/) const { return false; }
    virtual bool isTogglePanelVisible (TogglePanel /*panel*/) const { return false; }

    /** Hides the panel with its own hide operation. */
    virtual void hideTogglePanel (TogglePanel /*panel*/) {}

    /** Prepares and shows the panel (the scene manager after the block editor stops showing
        Setup, Controllers or Performance); false when it did not show. */
    virtual bool showTogglePanel (TogglePanel /*panel*/) { return false; }

    /** Hides the popup panels (quick build, scene manager, the switch editors and, when asked,
        the performance controls); true when one was visible. */
    virtual bool hidePopups (bool /*includePerformPanel*/) { return false; }

    /** Shows the set-list dialog for the device model and version; false without one. */
    virtual bool showSetLists (int /*model*/, const DeviceVersionInfo& /*version*/) { return false; }

    /** Shows the preset levelling window for the device model when it is hidden, closes it as its
        close button does when it shows; false without one. */
    virtual bool toggleLevelingWindow (int /*model*/) { return false; }

    /** Gives the exchange window the device models it offers, the device identity, the
        preset-number offset and the number of the device's scratchpads, and shows it; false
        without one. */
    virtual bool showExchangeWindow (const juce::Array<int>& /*models*/, const DeviceVersionInfo& /*identity*/,
                                     int /*presetNumberOffset*/, int /*scratchpadCount*/)
    {
        return false;
    }

    /** Opens the firmware and backup utility with the file ready to send (none for an empty
        path), unless it is open; false without one. */
    virtual bool openFirmwareUtility (const juce::String& /*filePath*/) { return false; }

    /** Opens the bundle import dialog on a copy of the bundle; false when there is none. */
    virtual bool openBundleImport (const BundleMap& /*bundle*/) { return false; }

    /** Shows the tuner page, which puts the device into tuner mode; false without one. */
    virtual bool showTuner() { return false; }

    /** The preferences dialog that "Preferences..." shows, or nullptr. */
    virtual PreferencesDialog* getPreferencesDialog() const = 0;

    /** The device search dialog that "Show Available Devices..." shows, or nullptr. */
    virtual DeviceSearchControls* getDeviceSearch() const = 0;

    /** The shared picker window that the preset list shows in, or nullptr. */
    virtual ListPicker* getListPicker() const { return nullptr; }

    /** The control bar's readout of that name ("editPresetName", "editPresetNumber",
        "editSceneName", "editSceneNumber"), or nullptr while the bar has none. */
    virtual ZibFxReadout* findControlBarReadout (const juce::String& /*name*/) const { return nullptr; }
};
