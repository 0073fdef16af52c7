#pragma once

#include "commands/CommandContent.h"
#include "editor/ControlBarHost.h"
#include "editor/EffectEditorHost.h"
#include "tools/PerformPanelHost.h"
#include "tools/SceneManagerHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

class AmpInfoPopup;
class ControlUnitContent;
class EffectEditorContent;
struct PerformLibraryLink;
class FirmwareUtilityRunner;
class GridUnitContent;
class MainAppWindow;
class MainContentPanels;
class PickerWindow;
class PreferencesDialog;
class QELProgressBar;
class ModifierDialog;
class SequencerDialog;
class UndoManagerClient;
class Z3BubbleMessage;
class Z3ComponentComm;

/**
    The main window's content: it builds the control bar, the grid and the block editor, lays
    them out in the 1280 x 932 design frame and scales them as a whole, shows timed notices and
    the progress bar of device operations. It owns its services, reached through accessors: the
    tool panels, popups and dialogs (`getPanels()`, `MainContentPanels`) and the firmware and
    backup utility's modal run (`getUtilityRunner()`, `FirmwareUtilityRunner`).

    The panels are created in a fixed order, which is also their z-order (a later one lies
    above an earlier one). At start-up only the control bar, the grid and the block editor show,
    and only they are made before the window: the rest after its first paint (MainContentPanels).
*/
class MainContentComponent final : public juce::Component,
                                   public juce::DragAndDropContainer,
                                   public CommandContent,
                                   public EffectEditorHost,
                                   public ControlBarHost,
                                   public SceneManagerHost,
                                   public PerformPanelHost
{
public:
    static constexpr int designWidth = 1280;
    static constexpr int designHeight = 932;

    /** The colour behind the panels. */
    static constexpr juce::uint32 backgroundColour = 0xff2a2a2a;

    /** The progress bar's place in the design frame: centred, three quarters of the width wide,
        20 pixels high and 4 above the bottom. */
    static constexpr int progressBarX = designWidth / 8, progressBarY = designHeight - 24,
                         progressBarWidth = designWidth * 3 / 4, progressBarHeight = 20;

    explicit MainContentComponent (MainAppWindow& window);
    ~MainContentComponent() override;

    //==============================================================================
    /** The first visible one of the sixteen tool panels and dialogs, or nullptr. */
    juce::Component* getVisiblePanel() const override;

    /** What the block editor asks of the window it lives in. */
    bool isPopupPanelVisible() const override;
    juce::ChangeBroadcaster* getWindowBroadcaster() const override;
    bool getCommStateFlag() const override;

    /** Closes every open dialog, the preferences and the device search only when asked.
        False only when the preset and cab manager refuses to close; the others close anyway. */
    bool closePanels (bool includePreferences, bool includeDeviceSearch) override;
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
    bool showTuner() override;

    /** What the tool panel commands ask of the content (MainContentToolPanels.cpp). */
    bool hasTogglePanel (TogglePanel panel) const override;
    bool isTogglePanelVisible (TogglePanel panel) const override;
    void hideTogglePanel (TogglePanel panel) override;
    bool showTogglePanel (TogglePanel panel) override;
    bool hidePopups (bool includePerformPanel) override;
    void clearGridSelection() override;
    bool clickGridCell (int row, int column) override;
    bool showSetLists (int model, const DeviceVersionInfo& version) override;
    bool toggleLevelingWindow (int model) override;
    bool showExchangeWindow (const juce::Array<int>& models, const DeviceVersionInfo& identity,
                             int presetNumberOffset) override;
    bool openFirmwareUtility (const juce::String& filePath) override;
    bool openBundleImport (const BundleMap& bundle) override;
    bool importParamScript (const juce::String& filePath) override;

    /** Hands the performance slot command to the block editor (the control it was last given). */
    bool assignPerformControl (int slot, bool global) override;

    /** What the scene manager asks of the window. */
    int getSelectedGridBlockId() const override;
    void openModifierEditor (int model, juce::uint16 blockId, juce::uint16 parameterId, const juce::String& title) override;

    //==============================================================================
    // What the performance controls panel asks of the window.
    bool assignPerformControl (int slot, bool global, int effectId, int parameterId) override;
    bool isOverlayShown() const override { return getVisiblePanel() != nullptr; }
    void openLibraryNameDialog (int mode, const juce::String& name) override;
    void closeLibraryNameDialog() override;
    void focusLibraryNameEditor() override;

    /** The undo history of the visible panel that holds the keyboard focus, or nullptr. */
    UndoManagerClient* getFocusedUndoClient() const override;

    //==============================================================================
    // What the commands read of the content.
    bool isToolPanelVisible() const override { return getVisiblePanel() != nullptr; }
    bool isManagerVisible() const override;
    bool isPerformPanelVisible() const override;
    int getEditorBlockId() const override;

    //==============================================================================
    // What the control bar reads of the content.
    bool isToolPanelShown (ToolPanel panel) const override;
    bool isPollingPanelInFront() const override { return getVisiblePanel() != nullptr; }
    bool isGridShowingBlockInfo() const override;
    bool getSelectedCell (int& row, int& column) const override;

    /** What the block library commands ask of the block editor (MainContentLibrary.cpp). */
    bool hasLibraryEntrySelected() const override;
    bool beginSaveToLibrary (int mode) override;
    bool renameLibraryItem() override;
    bool deleteLibraryItem() override;
    bool showLibraryItemFolder() override;

    /** The manager has no file browser yet. */
    BrowserState getBrowserState() const override;
    bool performBrowserCommand (int commandId) override;

    DeviceSearchControls* getDeviceSearch() const override;
    ListPicker* getListPicker() const override;
    bool showManager (ManagerListener& listener, int tab) override;

    /** The control bar's child readout with the component name, searched through the bar. */
    ZibFxReadout* findControlBarReadout (const juce::String& name) const override;

    /** Shows a timed notice in a bubble pointing at the top centre of the content; a negative
        time means the skin's display time. A mouse click anywhere removes it earlier. */
    void showBubbleMessage (const juce::String& text, int displayMilliseconds) override;

    /** Hands the job to the main window's queue. */
    void addPendingCode (int code) override;

    //==============================================================================
    /** The tool panels, popups and dialogs. */
    MainContentPanels& getPanels() const noexcept { return *panels; }

    /** The firmware and backup utility's modal run. */
    FirmwareUtilityRunner& getUtilityRunner() const noexcept { return *utilityRunner; }

    //==============================================================================
    /** The device manager's listeners that the content registered, in registration order. */
    const juce::Array<juce::ChangeListener*>& getDeviceEventListeners() const noexcept { return deviceListeners; }

    /** The scale of the design frame: the smaller of the content width over the window's default
        width and the content height over the design height, so that all of the frame shows. */
    double getScaleFactor() const;

    //==============================================================================
    Z3BubbleMessage* getBubbleMessage() const noexcept { return bubbleMessage.get(); }
    QELProgressBar* getProgressBar() const noexcept { return progressBar.get(); }

    ControlUnitContent* getControlBar() const noexcept { return controlBar.get(); }
    GridUnitContent* getGridPanel() const noexcept { return gridPanel.get(); }
    EffectEditorContent* getEditorPanel() const noexcept override { return editorPanel.get(); }
    // The panels' getters make the hidden panels first unless they are made.
    PickerWindow* getPickerWindow() const override;
    PreferencesDialog* getPreferencesDialog() const override;
    ModifierDialog* getModifierDialog() const override;
    SequencerDialog* getSequencerDialog() const override;
    BlockLibrarySaveDlg* getBlockLibrarySaveDlg() const override;
    AmpInfoPopup* getAmpInfoPopup() const override;
    AmpInfoPopup* findAmpInfoPopup() const override;
    SceneManagerPanel* getSceneManagerPanel() const override;
    void openBundleExport (const BundleMap& bundle) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void loadSkinSettings();
    void readBubbleStyle (const juce::XmlElement& section);
    void readColourFilterMenu (const juce::XmlElement& section);
    void readBlockLibraryMenu (const juce::XmlElement& section);
    void readCabPickerIcons (const juce::XmlElement& section);
    void createPanels();
    void connectPanels();
    void connectHiddenPanels();
    void disconnectPanels();
    void layoutProgressBar (double scale);
    juce::Component* findTogglePanel (TogglePanel panel) const;

    MainAppWindow& mainWindow;

    juce::Font bubbleFont;
    float bubbleFontSize = 12.0f;
    juce::Colour bubbleFontColour { 0xff000000 };
    juce::Colour bubbleBackgroundColour { 0xffffffff };
    int bubbleDisplayMilliseconds = 2000;

    juce::Rectangle<int> progressBarRect { progressBarX, progressBarY, progressBarWidth, progressBarHeight };

    // Members go in reverse: the utility runner, the panels, the editor, grid and control bar (the
    // reverse of this order), then the bubble and the progress bar.
    std::unique_ptr<QELProgressBar> progressBar;
    std::unique_ptr<Z3BubbleMessage> bubbleMessage;
    std::unique_ptr<ControlUnitContent> controlBar;
    std::unique_ptr<GridUnitContent> gridPanel;
    std::unique_ptr<EffectEditorContent> editorPanel;
    std::unique_ptr<MainContentPanels> panels;
    std::unique_ptr<PerformLibraryLink> performLibraryLink; ///< the name dialog's answers for the performance panel
    std::unique_ptr<FirmwareUtilityRunner> utilityRunner;

    /** Hands the device manager's events to the hidden panels that hear them (the preferences
        and the manager) once they are made, in the place among the listeners that they would
        have had if made with the window. */
    struct PanelEvents final : public juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster* source) override;
        juce::Array<juce::ChangeListener*> listeners;
    };

    PanelEvents panelEvents;
    juce::Array<juce::ChangeListener*> deviceListeners;

    JUCE_DECLARE_NON_COPYABLE (MainContentComponent)
};
