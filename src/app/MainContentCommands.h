#pragma once

#include "commands/CommandContent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MainContentComponent;

/**
    What the commands read of the main window's content and ask of it: the grid's selection and
    block operations, the block editor's pages and library, the tool panels they show and hide,
    the dialogs they open and the manager's file browser. The content owns one, which the main
    window hands to the command target.

    The content's panels are there for as long as the command target holds this.
*/
class MainContentCommands final : public CommandContent
{
public:
    /** Serves the content, which outlives it. */
    explicit MainContentCommands (MainContentComponent& content);

    //==============================================================================
    bool isToolPanelVisible() const override;
    bool isManagerVisible() const override;
    bool isPerformPanelVisible() const override;
    int getEditorBlockId() const override;
    juce::String getEditorChannelLabel (int blockId, int channel) const override;
    bool getSelectedCell (int& row, int& column) const override;
    UndoManagerClient* getFocusedUndoClient() const override;

    /** Closes every open dialog, the preferences and the device search only when asked.
        False only when the preset and cab manager refuses to close; the others close anyway. */
    bool closePanels (bool includePreferences, bool includeDeviceSearch) override;

    //==============================================================================
    // The grid and the block editor.
    bool insertBlockAtSelection (int blockId) override;
    bool stepEditorPage (int step) override;
    bool deleteSelectedBlock() override;
    bool disconnectSelectedBlock() override;
    bool selectGridBlock (int blockId) override;
    bool reselectGridCell (int row, int column) override;
    bool reselectGridBlock (int blockId) override;
    bool focusGrid() override;
    bool toggleBlockInformation() override;
    bool showFixedBlock (int blockId) override;
    void clearGridSelection() override;
    bool clickGridCell (int row, int column) override;
    bool importParamScript (const juce::String& filePath) override;

    /** Hands the performance slot command to the block editor (the control it was last given). */
    bool assignPerformControl (int slot, bool global) override;

    //==============================================================================
    // The tool panels and dialogs.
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

    //==============================================================================
    // The block editor's library.
    bool hasLibraryEntrySelected() const override;
    bool beginSaveToLibrary (int mode) override;
    bool renameLibraryItem() override;
    bool deleteLibraryItem() override;
    bool showLibraryItemFolder() override;

    //==============================================================================
    // The manager and its file browser.
    BrowserState getBrowserState() const override;
    bool performBrowserCommand (int commandId) override;
    bool showManager (ManagerListener& listener, int tab) override;

    /** The control bar's child readout with the component name, searched through the bar. */
    ZibFxReadout* findControlBarReadout (const juce::String& name) const override;

private:
    juce::Component* findTogglePanel (TogglePanel panel) const;

    MainContentComponent& content;

    JUCE_DECLARE_NON_COPYABLE (MainContentCommands)
};
