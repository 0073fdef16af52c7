#pragma once

#include "footcontroller/FootControllerHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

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
    The main window's tool panels, popups and dialogs: each is built when it is first needed, as
    a hidden child of the content at its place in their fixed z-order (above the grid and below
    the progress bar), at the content's scale; the content scales them with it, and this answers
    which one shows, hides the popups and closes the dialogs.

    Most are never opened in a run, so only a panel's getter builds it (and what the panel needs,
    such as the picker that several of them use). What only looks at the panels (which one shows,
    the tick's polls, closing and hiding them) builds none: a panel not made shows nothing and
    waits for no reply.

    The content owns one; the exchange and levelling windows are top-level windows of their own.
*/
class MainContentPanels final : public FootControllerHost
{
public:
    /** Serves the content (which outlives it); builds no panel yet. Each time a panel is made,
        it calls the callback with it, which connects it to the rest of the program. */
    MainContentPanels (MainContentComponent& content, std::function<void (juce::Component& panel)> onPanelMade);
    ~MainContentPanels() override;

    //==============================================================================
    /** The panel of that type if it is made, else nullptr; builds nothing. */
    template <typename Panel>
    Panel* find() const noexcept
    {
        return std::get<std::unique_ptr<Panel>> (panels).get();
    }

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

    /** Of the sixteen panels that talk to the device, those made, in the order in which the
        tick services their requests while the link is down. */
    juce::Array<Z3ComponentComm*> getRequestPanels() const;

    /** The undo history of the visible panel that holds the keyboard focus, or nullptr. */
    UndoManagerClient* getFocusedUndoClient() const;

    /** Scales every panel made among the content's children by the design frame's scale. */
    void setScale (double scale);

    //==============================================================================
    // Each getter builds its panel first unless it is made.
    PickerWindow* getPickerWindow();
    PreferencesDialog* getPreferencesDialog();
    TunerContent* getTunerPanel();
    ModifierDialog* getModifierDialog();
    PausedCommContent* getPausedOverlay();
    SequencerDialog* getSequencerDialog();
    BrowserChooserDlg* getBrowserChooser();
    KR5ZibManageDialog* getManageDialog();
    BlockLibrarySaveDlg* getBlockLibrarySaveDlg();
    QuickBuildPanel* getQuickBuildPanel();
    Ded3DeviceEnumerator* getDeviceSearchDialog();
    AmpInfoPopup* getAmpInfoPopup();
    ZibChangeWindow* getExchangeWindow();
    KR5KwSwitchEditor* getKwSwitchEditor();
    KwDevicesDlg* getKwDevicesDlg();
    KwConfigDlg* getKwConfigDlg();
    KwCsMidiDlg* getKwCsMidiDlg();
    KwLayoutLinksDlg* getKwLayoutLinksDlg();
    PPSwitchEditor* getPPSwitchEditor();
    PerformCtrlsPanel* getPerformCtrlsPanel();
    SceneManagerPanel* getSceneManagerPanel();
    PresetLevelingWindow* getLevelingWindow();
    PresetCabBundleExport* getBundleExportDlg();
    PresetCabBundleImport* getBundleImportDlg();
    SongSetListDlg* getSongSetListDlg();

private:
    /** The panel of that type; unless it is made, builds it, places and scales a child panel and
        lets the callback connect it. */
    template <typename Panel>
    Panel* obtain();

    /** Builds the panel of that type from what it is made of, asking the getters for the panels
        it needs. */
    template <typename Panel>
    std::unique_ptr<Panel> create();

    /** The panels that are children of the content, bottom up; nullptr for those not made. */
    std::vector<juce::Component*> getChildPanels() const;

    /** Adds a new panel, hidden, to the content below the panels made above it in the z-order,
        or else below the progress bar. */
    void placeHidden (juce::Component& panel);

    template <std::size_t... index>
    void destroyInReverse (std::index_sequence<index...>);

    MainContentComponent& content;
    std::function<void (juce::Component&)> panelMadeCallback;

    /** The panels, nullptr until made, destroyed in the reverse of this order. */
    std::tuple<std::unique_ptr<PickerWindow>,
               std::unique_ptr<PreferencesDialog>,
               std::unique_ptr<TunerContent>,
               std::unique_ptr<ModifierDialog>,
               std::unique_ptr<PausedCommContent>,
               std::unique_ptr<SequencerDialog>,
               std::unique_ptr<BrowserChooserDlg>,
               std::unique_ptr<KR5ZibManageDialog>,
               std::unique_ptr<BlockLibrarySaveDlg>,
               std::unique_ptr<QuickBuildPanel>,
               std::unique_ptr<Ded3DeviceEnumerator>,
               std::unique_ptr<AmpInfoPopup>,
               std::unique_ptr<ZibChangeWindow>,
               std::unique_ptr<KR5KwSwitchEditor>,
               std::unique_ptr<KwDevicesDlg>,
               std::unique_ptr<KwConfigDlg>,
               std::unique_ptr<KwCsMidiDlg>,
               std::unique_ptr<KwLayoutLinksDlg>,
               std::unique_ptr<PPSwitchEditor>,
               std::unique_ptr<PerformCtrlsPanel>,
               std::unique_ptr<SceneManagerPanel>,
               std::unique_ptr<PresetLevelingWindow>,
               std::unique_ptr<PresetCabBundleExport>,
               std::unique_ptr<PresetCabBundleImport>,
               std::unique_ptr<SongSetListDlg>>
        panels;

    JUCE_DECLARE_NON_COPYABLE (MainContentPanels)
};
