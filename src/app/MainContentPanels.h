#pragma once

#include "footcontroller/FootControllerHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class AmpInfoPopup;
class BlockLibrarySaveDlg;
class BrowserChooserDlg;
class Ded3DeviceEnumerator;
class KR5KwSwitchEditor;
class KR5ZibManageDialog;
class KwConfigDlg;
class KwCsMidiDlg;
class KwDevicesDlg;
class KwLayoutLinksDlg;
class MainContentComponent;
class ModifierDialog;
class PausedCommContent;
class PerformCtrlsPanel;
class PickerWindow;
class PPSwitchEditor;
class PreferencesDialog;
class PresetCabBundleExport;
class PresetCabBundleImport;
class PresetLevelingWindow;
class QuickBuildPanel;
class SceneManagerPanel;
class SequencerDialog;
class SongSetListDlg;
class TunerContent;
class UndoManagerClient;
class Z3ComponentComm;
class ZibChangeWindow;

/**
    The main window's tool panels, popups and dialogs: it builds them once as hidden children of
    the content (in their fixed z-order, above the grid), scales them with it, and answers which
    one shows, hides the popups and closes the dialogs.

    The content owns one; the exchange and levelling windows are top-level windows of their own.
*/
class MainContentPanels final : public FootControllerHost
{
public:
    /** Builds the panels into the content (which outlives them), on top of its children. */
    explicit MainContentPanels (MainContentComponent& content);
    ~MainContentPanels();

    //==============================================================================
    /** The first visible one of the sixteen tool panels and dialogs, or nullptr. */
    juce::Component* getVisiblePanel() const override;

    /** Opens the layout links dialog of a layout's switch, or of a per-preset switch for a
        negative layout. */
    void openLayoutLinks (int model, int layout, int switchIndex) override;

    /** Opens the foot controller's devices, control-switch MIDI or configuration dialog. */
    void showDialog (Dialog dialog, int model) override;

    /** True while the quick build, the scene manager or the foot-controller editor shows. */
    bool isPopupPanelVisible() const;

    /** Hides the popup panels (quick build, scene manager, the two switch editors and, when
        asked, the performance controls); true when one was visible. */
    bool hidePopups (bool includePerformPanel);

    /** Closes every open dialog, the preferences and the device search only when asked.
        False only when the preset and cab manager refuses to close; the others close anyway. */
    bool closePanels (bool includePreferences, bool includeDeviceSearch);

    /** The sixteen panels that talk to the device, in the order in which the tick services
        their requests while the link is down. */
    juce::Array<Z3ComponentComm*> getRequestPanels() const;

    /** The undo history of the visible panel that holds the keyboard focus, or nullptr. */
    UndoManagerClient* getFocusedUndoClient() const;

    /** Scales every panel of the content's children by the design frame's scale. */
    void setScale (double scale);

    //==============================================================================
    PickerWindow* getPickerWindow() const noexcept { return pickerWindow.get(); }
    PreferencesDialog* getPreferencesDialog() const noexcept { return preferencesDialog.get(); }
    TunerContent* getTunerPanel() const noexcept { return tunerPanel.get(); }
    ModifierDialog* getModifierDialog() const noexcept { return modifierDialog.get(); }
    PausedCommContent* getPausedOverlay() const noexcept { return pausedOverlay.get(); }
    SequencerDialog* getSequencerDialog() const noexcept { return sequencerDialog.get(); }
    BrowserChooserDlg* getBrowserChooser() const noexcept { return browserChooser.get(); }
    KR5ZibManageDialog* getManageDialog() const noexcept { return manageDialog.get(); }
    BlockLibrarySaveDlg* getBlockLibrarySaveDlg() const noexcept { return blockLibrarySaveDlg.get(); }
    QuickBuildPanel* getQuickBuildPanel() const noexcept { return quickBuildPanel.get(); }
    Ded3DeviceEnumerator* getDeviceSearchDialog() const noexcept { return deviceSearchDialog.get(); }
    AmpInfoPopup* getAmpInfoPopup() const noexcept { return ampInfoPopup.get(); }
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

private:
    void createPanels();

    MainContentComponent& content;

    // Destroyed in the reverse of this order.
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

    JUCE_DECLARE_NON_COPYABLE (MainContentPanels)
};
