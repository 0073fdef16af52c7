#pragma once

#include "protocol/DeviceInfo.h"

#include <juce_core/juce_core.h>

class BundleMap;
class DeviceSearchControls;
class ListPicker;
class ManagerListener;
class PreferencesDialog;
class UndoManagerClient;
class ZibFxReadout;

/**
    What the commands read of the main window's content and ask of it. The content implements it
    and the main window hands it to the command target when the content is built.
*/
class CommandContent
{
public:
    virtual ~CommandContent() = default;

    /** True while one of the content's tool panels or dialogs shows (the performance controls
        are not among them). */
    virtual bool isToolPanelVisible() const = 0;

    /** True while the preset and cab manager shows. */
    virtual bool isManagerVisible() const = 0;

    /** True while the performance controls show. */
    virtual bool isPerformPanelVisible() const = 0;

    /** The block the block editor shows; 0 for none. */
    virtual int getEditorBlockId() const = 0;

    /** The block editor's label of a channel (0 for A) of the block it shows, as the device names
        it; empty when the editor shows another block or knows no label. */
    virtual juce::String getEditorChannelLabel (int /*blockId*/, int /*channel*/) const { return {}; }

    /** The grid's selected cell (row 0-5, column 0-13); false when none is selected. */
    virtual bool getSelectedCell (int& row, int& column) const = 0;

    /** True while the block editor's library list has an entry selected. */
    virtual bool hasLibraryEntrySelected() const = 0;

    /** The manager's file browser as the browser commands see it. */
    struct BrowserState
    {
        bool exists = false;
        int numEntries = 0;
        int numSelectedRows = 0;
        bool favoritesOnly = false;
        bool autoAudition = false;
        int scratchpad = -1; ///< 0-15, -1 for none
    };

    virtual BrowserState getBrowserState() const = 0;

    /** Performs a command of the manager's file browser (2200-2224, 2497-2508) through the
        manager; false when there is no manager. */
    virtual bool performBrowserCommand (int /*commandId*/) { return false; }

    /** The undo history of the visible panel that holds the keyboard focus, or nullptr. */
    virtual UndoManagerClient* getFocusedUndoClient() const = 0;

    /** Hides every tool panel and dialog (the preferences and the device search only when
        asked); false when the manager refuses to close. */
    virtual bool closePanels (bool includePreferences, bool includeDeviceSearch) = 0;

    /** Starts inserting a block of this type at the grid's selected cell; false when no cell is
        selected or the device refuses to start. */
    virtual bool insertBlockAtSelection (int blockId) = 0;

    /** Opens the block editor's next (step 1) or previous (step -1) filled page, wrapping past
        either end; false where no editor pages show. */
    virtual bool stepEditorPage (int /*step*/) { return false; }

    //==============================================================================
    // What the block commands ask of the grid and the block editor; each is false where the
    // content has no grid or editor.

    /** Deletes the block of the grid's selected cell (a shunt too) and reselects the cell after
        the grid's next rebuild; false when no block is selected. */
    virtual bool deleteSelectedBlock() { return false; }

    /** Removes every cable of the grid's selected block; false when there is none to remove. */
    virtual bool disconnectSelectedBlock() { return false; }

    /** Selects the grid cell holding the block, as a click on it does; false when no cell
        holds it. */
    virtual bool selectGridBlock (int /*blockId*/) { return false; }

    /** After the grid's next rebuild, selects the cell again, or the cell then holding the block. */
    virtual bool reselectGridCell (int /*row*/, int /*column*/) { return false; }
    virtual bool reselectGridBlock (int /*blockId*/) { return false; }

    /** Unless a tool panel shows, gives the keyboard to the grid in navigation mode. */
    virtual bool focusGrid() { return false; }

    /** Switches the grid between block information and the normal display. */
    virtual bool toggleBlockInformation() { return false; }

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

    /** Clears the grid's selection. */
    virtual void clearGridSelection() {}

    /** Switches the block of the grid cell on with notification, as a click does, so that the
        block editor shows it again; false when the cell holds no block. */
    virtual bool clickGridCell (int /*row*/, int /*column*/) { return false; }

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

    /** Has the block editor apply a parameter import script (an XML file naming parameters and
        their values) to the device; false when it was not read and applied, or without one. */
    virtual bool importParamScript (const juce::String& /*filePath*/) { return false; }

    /** Hides the popup panels, clears the grid's selection and has the block editor show the
        fixed block (1 Setup, 2 Controllers), asking the device for it unless it shows already. */
    virtual bool showFixedBlock (int /*blockId*/) { return false; }

    /** Shows the tuner page, which puts the device into tuner mode; false without one. */
    virtual bool showTuner() { return false; }

    /** Has the block editor assign the control it was last given (the sequencer's focused one
        while that shows) to performance slot 0-9, global or the preset's; false when nothing
        was assigned. */
    virtual bool assignPerformControl (int /*slot*/, bool /*global*/) { return false; }

    //==============================================================================
    // What the block library commands ask of the block editor.

    /** Has the block editor start saving the block it shows into the block library (mode 0
        "Save", 1 "Save As..."): the device is asked for the block's data, and the editor stores
        it when it arrives. False when nothing started: no editor, no block, a shunt, or the
        device's copy running already. */
    virtual bool beginSaveToLibrary (int /*mode*/) { return false; }

    /** Has the block editor rename or delete the library entry selected in its drop-down, or
        show its folder (the library folder without a selection); each is false where the content
        has no block editor. */
    virtual bool renameLibraryItem() { return false; }
    virtual bool deleteLibraryItem() { return false; }
    virtual bool showLibraryItemFolder() { return false; }

    /** The preferences dialog that "Preferences..." shows, or nullptr. */
    virtual PreferencesDialog* getPreferencesDialog() const = 0;

    /** The device search dialog that "Show Available Devices..." shows, or nullptr. */
    virtual DeviceSearchControls* getDeviceSearch() const = 0;

    /** The shared picker window that the preset list shows in, or nullptr. */
    virtual ListPicker* getListPicker() const { return nullptr; }

    /** Shows the preset and cab manager on the tab (0 presets, 1 cabs, 2 full-resolution cabs,
        3 profiles), telling the listener when it closes and what it asks for; false without a
        manager. */
    virtual bool showManager (ManagerListener& /*listener*/, int /*tab*/) { return false; }

    /** The control bar's readout of that name ("editPresetName", "editPresetNumber",
        "editSceneName", "editSceneNumber"), or nullptr while the bar has none. */
    virtual ZibFxReadout* findControlBarReadout (const juce::String& /*name*/) const { return nullptr; }
};
