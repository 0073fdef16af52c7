#pragma once

#include "commands/CommandContent.h"
#include "editor/ControlBarHost.h"
#include "editor/EffectEditorHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class AmpInfoPopup;
class BlockLibrarySaveDlg;
class BrowserChooserDlg;
class ControlUnitContent;
class Ded3DeviceEnumerator;
class EffectEditorContent;
class GridUnitContent;
class KR5KwSwitchEditor;
class KR5ZibManageDialog;
class KwConfigDlg;
class KwCsMidiDlg;
class KwDevicesDlg;
class KwLayoutLinksDlg;
class MainAppWindow;
class ModifierDialog;
class PausedCommContent;
class PerformCtrlsPanel;
class PickerWindow;
class PPSwitchEditor;
class PreferencesDialog;
class PresetCabBundleExport;
class PresetCabBundleImport;
class PresetLevelingWindow;
class QELProgressBar;
class QuickBuildPanel;
class ResourceArchive;
class SceneManagerPanel;
class SequencerDialog;
class SongSetListDlg;
class TunerContent;
class UndoManagerClient;
class VandrelBotDialog;
class Z3BubbleMessage;
class Z3ComponentComm;
class ZibChangeWindow;

/**
    The main window's content: it builds every panel, tool window and dialog of the editor once,
    lays them out in the 1280 x 932 design frame and scales them as a whole, shows timed notices
    and the progress bar of device operations, opens and closes the dialogs, and runs the
    firmware and backup utility as a modal dialog.

    The panels are created in a fixed order, which is also their z-order (a later one lies
    above an earlier one). At start-up only the control bar, the grid and the block editor show.
*/
class MainContentComponent final : public juce::Component,
                                   public juce::DragAndDropContainer,
                                   public CommandContent,
                                   public EffectEditorHost,
                                   public ControlBarHost,
                                   private juce::AsyncUpdater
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

    /** Hides the popup panels (quick build, scene manager, the two switch editors and, when
        asked, the performance controls); true when one was visible. */
    bool hidePopups (bool includePerformPanel);

    /** The sixteen panels that talk to the device, in the order in which the tick services
        their requests while the link is down. */
    juce::Array<Z3ComponentComm*> getRequestPanels() const;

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

    /** The block editor keeps no library list yet, so no entry is ever selected. */
    bool hasLibraryEntrySelected() const override { return false; }

    /** The manager has no file browser yet. */
    BrowserState getBrowserState() const override { return {}; }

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
    /** Asks for the firmware utility to run, from the message loop, with the given file ready to
        send (empty: none). Ignored while the utility runs; a later call before the run replaces
        the file. */
    void openFirmwareUtility (const juce::String& filePath);

    /** True while the firmware utility runs. */
    bool isFirmwareUtilityRunning() const noexcept { return firmwareUtility != nullptr; }

    /** True from a request for the utility until it has closed or was skipped. */
    bool isFirmwareUtilityAskedFor() const noexcept { return isUpdatePending() || isFirmwareUtilityRunning(); }

    /** The running utility's window, or nullptr. */
    VandrelBotDialog* getFirmwareUtility() const noexcept { return firmwareUtility.get(); }

    /** Ends the utility's modal run with result 0; false when it does not run. */
    bool endFirmwareUtility();

    /** Where the utility's resource archive comes from; the one built into the program unless
        replaced. */
    using ArchiveSource = std::function<std::unique_ptr<ResourceArchive>()>;
    void setUtilityArchiveSource (ArchiveSource source) { utilityArchiveSource = std::move (source); }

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
    PickerWindow* getPickerWindow() const noexcept override { return pickerWindow.get(); }
    PreferencesDialog* getPreferencesDialog() const noexcept override { return preferencesDialog.get(); }
    TunerContent* getTunerPanel() const noexcept { return tunerPanel.get(); }
    ModifierDialog* getModifierDialog() const noexcept override { return modifierDialog.get(); }
    PausedCommContent* getPausedOverlay() const noexcept { return pausedOverlay.get(); }
    SequencerDialog* getSequencerDialog() const noexcept override { return sequencerDialog.get(); }
    BrowserChooserDlg* getBrowserChooser() const noexcept { return browserChooser.get(); }
    KR5ZibManageDialog* getManageDialog() const noexcept { return manageDialog.get(); }
    BlockLibrarySaveDlg* getBlockLibrarySaveDlg() const noexcept { return blockLibrarySaveDlg.get(); }
    QuickBuildPanel* getQuickBuildPanel() const noexcept { return quickBuildPanel.get(); }
    Ded3DeviceEnumerator* getDeviceSearchDialog() const noexcept { return deviceSearchDialog.get(); }
    AmpInfoPopup* getAmpInfoPopup() const noexcept override { return ampInfoPopup.get(); }
    ZibChangeWindow* getExchangeWindow() const noexcept { return exchangeWindow.get(); }
    KR5KwSwitchEditor* getKwSwitchEditor() const noexcept { return kwSwitchEditor.get(); }
    KwDevicesDlg* getKwDevicesDlg() const noexcept { return kwDevicesDlg.get(); }
    KwConfigDlg* getKwConfigDlg() const noexcept { return kwConfigDlg.get(); }
    KwCsMidiDlg* getKwCsMidiDlg() const noexcept { return kwCsMidiDlg.get(); }
    KwLayoutLinksDlg* getKwLayoutLinksDlg() const noexcept { return kwLayoutLinksDlg.get(); }
    PPSwitchEditor* getPPSwitchEditor() const noexcept { return ppSwitchEditor.get(); }
    PerformCtrlsPanel* getPerformCtrlsPanel() const noexcept { return performCtrlsPanel.get(); }
    SceneManagerPanel* getSceneManagerPanel() const noexcept { return sceneManagerPanel.get(); }
    PresetLevelingWindow* getLevelingWindow() const noexcept { return levelingWindow.get(); }
    PresetCabBundleExport* getBundleExportDlg() const noexcept { return bundleExportDlg.get(); }
    PresetCabBundleImport* getBundleImportDlg() const noexcept { return bundleImportDlg.get(); }
    SongSetListDlg* getSongSetListDlg() const noexcept { return songSetListDlg.get(); }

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
    void disconnectPanels();
    void layoutProgressBar (double scale);
    void handleAsyncUpdate() override;

    MainAppWindow& mainWindow;

    juce::Font bubbleFont;
    float bubbleFontSize = 12.0f;
    juce::Colour bubbleFontColour { 0xff000000 };
    juce::Colour bubbleBackgroundColour { 0xffffffff };
    int bubbleDisplayMilliseconds = 2000;

    juce::Rectangle<int> progressBarRect { progressBarX, progressBarY, progressBarWidth, progressBarHeight };
    juce::String pendingUtilityFile;
    ArchiveSource utilityArchiveSource;

    // Members go in reverse: the panels first (the reverse of this order), then the bubble and
    // the progress bar.
    std::unique_ptr<QELProgressBar> progressBar;
    std::unique_ptr<Z3BubbleMessage> bubbleMessage;
    std::unique_ptr<ControlUnitContent> controlBar;
    std::unique_ptr<GridUnitContent> gridPanel;
    std::unique_ptr<EffectEditorContent> editorPanel;
    std::unique_ptr<PickerWindow> pickerWindow;
    std::unique_ptr<PreferencesDialog> preferencesDialog;
    std::unique_ptr<TunerContent> tunerPanel;
    std::unique_ptr<ModifierDialog> modifierDialog;
    std::unique_ptr<PausedCommContent> pausedOverlay;
    std::unique_ptr<SequencerDialog> sequencerDialog;
    std::unique_ptr<BrowserChooserDlg> browserChooser;
    std::unique_ptr<KR5ZibManageDialog> manageDialog;
    std::unique_ptr<BlockLibrarySaveDlg> blockLibrarySaveDlg;
    std::unique_ptr<QuickBuildPanel> quickBuildPanel;
    std::unique_ptr<Ded3DeviceEnumerator> deviceSearchDialog;
    std::unique_ptr<AmpInfoPopup> ampInfoPopup;
    std::unique_ptr<ZibChangeWindow> exchangeWindow;
    std::unique_ptr<KR5KwSwitchEditor> kwSwitchEditor;
    std::unique_ptr<KwDevicesDlg> kwDevicesDlg;
    std::unique_ptr<KwConfigDlg> kwConfigDlg;
    std::unique_ptr<KwCsMidiDlg> kwCsMidiDlg;
    std::unique_ptr<KwLayoutLinksDlg> kwLayoutLinksDlg;
    std::unique_ptr<PPSwitchEditor> ppSwitchEditor;
    std::unique_ptr<PerformCtrlsPanel> performCtrlsPanel;
    std::unique_ptr<SceneManagerPanel> sceneManagerPanel;
    std::unique_ptr<PresetLevelingWindow> levelingWindow;
    std::unique_ptr<PresetCabBundleExport> bundleExportDlg;
    std::unique_ptr<PresetCabBundleImport> bundleImportDlg;
    std::unique_ptr<SongSetListDlg> songSetListDlg;

    std::unique_ptr<VandrelBotDialog> firmwareUtility;

    juce::Array<juce::ChangeListener*> deviceListeners;

    JUCE_DECLARE_NON_COPYABLE (MainContentComponent)
};
