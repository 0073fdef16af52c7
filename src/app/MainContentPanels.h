#pragma once

#include "footcontroller/FootControllerHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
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
    the content (in their fixed z-order, above the grid and below the progress bar), scales them
    with it, and answers which one shows, hides the popups and closes the dialogs.

    None of them shows in the window's first frame, so none is built before it: the window's
    first paint posts makeHiddenPanels(), and whatever needs a panel earlier (a command, a menu,
    a click) builds them all on the spot through the panel's getter. What only looks at the
    panels (which one shows, the tick's polls, closing and hiding them) builds nothing: before
    the panels are made none shows and none waits for a reply.

    The content owns one; the exchange and levelling windows are top-level windows of their own.
*/
class MainContentPanels final : public FootControllerHost,
                                private juce::AsyncUpdater
{
public:
    /** Serves the content (which outlives it); builds no panel yet. Once the panels are made,
        it calls the callback, which connects them to the rest of the program. */
    MainContentPanels (MainContentComponent& content, std::function<void()> onPanelsMade);
    ~MainContentPanels() override;

    //==============================================================================
    /** True once the panels are made. */
    bool areHiddenPanelsMade() const noexcept { return made != nullptr; }

    /** Builds every panel now unless they are made: hidden, in their z-order, at the content's
        scale, then lets the content connect them. */
    void makeHiddenPanels();

    /** Posts makeHiddenPanels() to the message loop unless they are made: the window's paint
        calls it. */
    void makeHiddenPanelsSoon();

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
    // Each getter builds the panels first unless they are made.
    PickerWindow* getPickerWindow() { return getMade().pickerWindow.get(); }
    PreferencesDialog* getPreferencesDialog() { return getMade().preferencesDialog.get(); }
    TunerContent* getTunerPanel() { return getMade().tunerPanel.get(); }
    ModifierDialog* getModifierDialog() { return getMade().modifierDialog.get(); }
    PausedCommContent* getPausedOverlay() { return getMade().pausedOverlay.get(); }
    SequencerDialog* getSequencerDialog() { return getMade().sequencerDialog.get(); }
    BrowserChooserDlg* getBrowserChooser() { return getMade().browserChooser.get(); }
    KR5ZibManageDialog* getManageDialog() { return getMade().manageDialog.get(); }
    BlockLibrarySaveDlg* getBlockLibrarySaveDlg() { return getMade().blockLibrarySaveDlg.get(); }
    QuickBuildPanel* getQuickBuildPanel() { return getMade().quickBuildPanel.get(); }
    Ded3DeviceEnumerator* getDeviceSearchDialog() { return getMade().deviceSearchDialog.get(); }
    AmpInfoPopup* getAmpInfoPopup() { return getMade().ampInfoPopup.get(); }
    ZibChangeWindow* getExchangeWindow() { return getMade().exchangeWindow.get(); }
    KR5KwSwitchEditor* getKwSwitchEditor() { return getMade().kwSwitchEditor.get(); }
    KwDevicesDlg* getKwDevicesDlg() { return getMade().kwDevicesDlg.get(); }
    KwConfigDlg* getKwConfigDlg() { return getMade().kwConfigDlg.get(); }
    KwCsMidiDlg* getKwCsMidiDlg() { return getMade().kwCsMidiDlg.get(); }
    KwLayoutLinksDlg* getKwLayoutLinksDlg() { return getMade().kwLayoutLinksDlg.get(); }
    PPSwitchEditor* getPPSwitchEditor() { return getMade().ppSwitchEditor.get(); }
    PerformCtrlsPanel* getPerformCtrlsPanel() { return getMade().performCtrlsPanel.get(); }
    SceneManagerPanel* getSceneManagerPanel() { return getMade().sceneManagerPanel.get(); }
    PresetLevelingWindow* getLevelingWindow() { return getMade().levelingWindow.get(); }
    PresetCabBundleExport* getBundleExportDlg() { return getMade().bundleExportDlg.get(); }
    PresetCabBundleImport* getBundleImportDlg() { return getMade().bundleImportDlg.get(); }
    SongSetListDlg* getSongSetListDlg() { return getMade().songSetListDlg.get(); }

private:
    /** The panels themselves, destroyed in the reverse of their order. */
    struct Panels
    {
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
    };

    Panels& getMade();
    void handleAsyncUpdate() override;

    MainContentComponent& content;
    std::function<void()> panelsMadeCallback;

    std::unique_ptr<Panels> made;
    Panels* beingMade = nullptr; ///< the panels while they are built, before they count as made

    JUCE_DECLARE_NON_COPYABLE (MainContentPanels)
};
