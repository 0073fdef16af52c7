/*
 * Makes the tool panels, popups and dialogs of the main content on first demand, owns them, and
 * closes, scales and lists them as a group. A get method leads to obtain, which calls create when
 * the slot is empty, stores the new panel, adds it to the content if it is a
 * QELResizableComponent, and reports it to the callback. Methods that ask about panels or close
 * them use find, which gives nullptr for an unmade panel, so they make nothing. The order in
 * getChildPanels decides which panel lies in front, and placeHidden relies on it.
 */
#include "MainContentPanels.h"

#include "Ded3Application.h"
#include "MainContentComponent.h"
#include "MainContentPanelHost.h"
#include "PausedCommContent.h"
#include "device/KR5DeviceManager.h"
#include "devicelink/Ded3DeviceEnumerator.h"
#include "editor/AmpInfoPopup.h"
#include "editor/BlockLibrarySaveDlg.h"
#include "editor/ControlUnitContent.h"
#include "editor/EffectEditorContent.h"
#include "controls/factory/ControlManager.h"
#include "exchange/ZibChangeWindow.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "footcontroller/KwConfigDlg.h"
#include "footcontroller/KwCsMidiDlg.h"
#include "footcontroller/KwDevicesDlg.h"
#include "footcontroller/KwLayoutLinksDlg.h"
#include "footcontroller/KwSwitchEditor.h"
#include "footcontroller/PPSwitchEditor.h"
#include "manager/browser/BrowserChooserDlg.h"
#include "manager/PresetCabBundleExport.h"
#include "manager/PresetCabBundleImport.h"
#include "manager/ZibManageDialog.h"
#include "commands/PreferencesDialog.h"
#include "setlists/SongSetListDlg.h"
#include "settings/KR5GlobalConfiguration.h"
#include "settings/LanguageTextFile.h"
#include "skin/KR5ImageDepot.h"
#include "skin/KR5SkinManager.h"
#include "tools/ModifierDialog.h"
#include "tools/PerformCtrlsPanel.h"
#include "tools/PickerWindow.h"
#include "tools/PresetLevelingWindow.h"
#include "tools/QuickBuildPanel.h"
#include "tools/SceneManagerPanel.h"
#include "tools/SequencerDialog.h"
#include "tools/TunerContent.h"
#include "widgets/UndoManagerClient.h"

#include <algorithm>
#include <type_traits>

namespace
{
constexpr int pausedLargeTextId = 96;
constexpr int pausedSmallTextId = 97;

// A null text table gives an empty string, so create can pass on what it has without a check.
juce::String uiText (LanguageTextFile* texts, int id)
{
    juce::String text;

    if (texts != nullptr)
        texts->getText (id, text);

    return text;
}

/** Hides a panel and lets it stop wanting the keyboard focus. */
void hideWithoutFocus (juce::Component& panel)
{
    // This helper just clears the flag, so whatever shows the panel again has to set it if the
    // panel is to take keys.
    panel.setWantsKeyboardFocus (false);
    panel.setVisible (false);
}

/** True when the panel is made and visible. */
bool isShown (const juce::Component* panel)
{
    // This reads the panel's own flag; a hidden parent does not make it false, which is why
    // getFocusedUndoClient asks isShowing as well.
    return panel != nullptr && panel->isVisible();
}
} // namespace

// No panel is made here. The callback is kept for obtain and may be empty.
MainContentPanels::MainContentPanels (MainContentComponent& contentToServe, std::function<void (juce::Component&)> onPanelMade)
    : content (contentToServe), panelMadeCallback (std::move (onPanelMade))
{
}

MainContentPanels::~MainContentPanels()
{
    // The standard does not fix the order in which a tuple destroys its elements, so the slots are
    // emptied by hand, last to first, before the tuple itself goes.
    destroyInReverse (std::make_index_sequence<std::tuple_size_v<decltype (panels)>>());
}

template <std::size_t... index>
void MainContentPanels::destroyInReverse (std::index_sequence<index...>)
{
    // The comma fold runs left to right: with three slots last is 2, and the resets reach slots 2,
    // 1 and 0. reset empties a slot before it deletes the panel, so a lookup during a panel's
    // destructor gets nullptr for it and for those already gone. The pack must not be empty, or
    // last would wrap around.
    constexpr auto last = sizeof... (index) - 1;
    (std::get<last - index> (panels).reset(), ...);
}

//==============================================================================
template <typename Panel>
Panel* MainContentPanels::obtain()
{
    // The slot is picked by type, so a panel type may occur once in the tuple; a second entry
    // would not compile. The reference stays valid while create fills other slots, since tuple
    // elements do not move.
    auto& slot = std::get<std::unique_ptr<Panel>> (panels);

    if (slot != nullptr)
        return slot.get();

    // What the new panel needs is made first, by the panel's own getters.
    auto made = create<Panel>();
    auto& panel = *made;
    // The slot is filled before the panel is placed and reported: placeHidden has to find it
    // through getChildPanels, and a callback that asks for the same panel gets this one instead of
    // making a second. The slot is still empty while create runs, so two panels whose create
    // branches asked for each other would recurse without end.
    slot = std::move (made);

    // Panels with this base become children of the content and take its current scale. setScale
    // reaches the panels made by then, so one made later catches up here. Panels without this base
    // are not placed.
    if constexpr (std::is_base_of_v<QELResizableComponent, Panel>)
    {
        placeHidden (panel);
        static_cast<QELResizableComponent&> (panel).setScale (content.getScaleFactor(), true);
    }

    // Runs once per new panel, placed in the content or not, and after the placing, so the
    // callback sees the panel in its final parent.
    if (panelMadeCallback != nullptr)
        panelMadeCallback (panel);

    return &panel;
}

template <typename Panel>
std::unique_ptr<Panel> MainContentPanels::create()
{
    // Not every panel is made of these.
    [[maybe_unused]] auto* app = Ded3Application::getApp();
    // These may be null, and the branches pass them on as they are; where a branch calls through
    // app it checks it first.
    [[maybe_unused]] auto* skin = KR5SkinManager::getInstanceWithoutCreating();
    [[maybe_unused]] auto* texts = app != nullptr ? app->getLanguageTextFile() : nullptr;
    [[maybe_unused]] auto* settings = app != nullptr ? app->getConfiguration() : nullptr;
    [[maybe_unused]] auto* depot = app != nullptr ? app->getImageDepot() : nullptr;

    // Only the branch that fits Panel is compiled, which is needed because the constructors take
    // different arguments. A type without a branch of its own ends in the last else and must be
    // default constructible.
    if constexpr (std::is_same_v<Panel, SceneManagerPanel> || std::is_same_v<Panel, PerformCtrlsPanel>)
    {
        return std::make_unique<Panel> (&content.getPanelHost());
    }
    else if constexpr (std::is_same_v<Panel, AmpInfoPopup>)
    {
        auto popup = std::make_unique<AmpInfoPopup>();
        popup->updateDeviceInfo(); // made after the device may have been read
        return popup;
    }
    else if constexpr (std::is_same_v<Panel, KR5ZibManageDialog>)
    {
        auto manager = std::make_unique<KR5ZibManageDialog>();

        if (app != nullptr)
            manager->setCommandManager (&app->getCommandManager());

        return manager;
    }
    else if constexpr (std::is_same_v<Panel, BrowserChooserDlg>)
    {
        return std::make_unique<BrowserChooserDlg> (texts, settings, skin);
    }
    else if constexpr (std::is_same_v<Panel, PausedCommContent>)
    {
        auto overlay = std::make_unique<PausedCommContent> (skin, uiText (texts, pausedLargeTextId), uiText (texts, pausedSmallTextId));
        // The overlay takes its bounds from its own background here, before obtain can place and
        // scale it.
        overlay->setBounds (overlay->getBackgroundBounds());

        if (app != nullptr)
            overlay->setCommandManager (&app->getCommandManager());

        return overlay;
    }
    else if constexpr (std::is_same_v<Panel, SequencerDialog>)
    {
        auto sequencer = std::make_unique<SequencerDialog>();
        // Asking for the picker goes back into obtain and fills the picker's slot first. The
        // picker's own branch asks for no other panel, so the chain ends there.
        sequencer->setControlManager (KR5ControlManager::getInstanceWithoutCreating(), getPickerWindow());
        // The modifier dialog is fetched when the opener runs, so making the sequencer does not
        // make that dialog too. Capturing this works because this object owns the sequencer.
        sequencer->setModifierEditorOpener ([this] (int model, int blockId, int paramId, const juce::String& title)
        {
            // The ids are narrowed to 16 bits: 0 to 65535 pass unchanged, while -1 would arrive as
            // 65535 and 65536 as 0.
            getModifierDialog()->openForParameter (model, (juce::uint16) blockId, (juce::uint16) paramId, title);
        });
        return sequencer;
    }
    else if constexpr (std::is_same_v<Panel, BlockLibrarySaveDlg>)
    {
        return std::make_unique<BlockLibrarySaveDlg> (skin, app != nullptr ? app->getBlockLibraryManager() : nullptr);
    }
    else if constexpr (std::is_same_v<Panel, Ded3DeviceEnumerator>)
    {
        return std::make_unique<Ded3DeviceEnumerator> (skin);
    }
    else if constexpr (std::is_same_v<Panel, KR5KwSwitchEditor>)
    {
        auto editor = std::make_unique<KR5KwSwitchEditor>();
        editor->setHost (this);
        editor->setPicker (getPickerWindow());
        // This makes the per-preset editor as well. Its branch asks for the picker, which the line
        // above has already put in its slot, so both editors share one picker.
        editor->setPerPresetEditor (getPPSwitchEditor(), app != nullptr ? app->getCommandTarget() : nullptr);
        return editor;
    }
    else if constexpr (std::is_same_v<Panel, PPSwitchEditor>)
    {
        auto editor = std::make_unique<PPSwitchEditor>();
        editor->setHost (this);
        editor->setPicker (getPickerWindow());
        return editor;
    }
    else if constexpr (std::is_same_v<Panel, PresetCabBundleExport>)
    {
        return std::make_unique<PresetCabBundleExport> (skin, settings, depot, texts);
    }
    else if constexpr (std::is_same_v<Panel, PresetCabBundleImport>)
    {
        auto import = std::make_unique<PresetCabBundleImport> (skin, app != nullptr ? app->getDeviceManager() : nullptr, settings,
                                                              KR5ControlManager::getInstanceWithoutCreating());
        import->setPicker (getPickerWindow());
        return import;
    }
    else if constexpr (std::is_same_v<Panel, SongSetListDlg>)
    {
        auto setLists = std::make_unique<SongSetListDlg>();
        setLists->setPresetPicker (getPickerWindow());
        return setLists;
    }
    else if constexpr (std::is_same_v<Panel, PickerWindow>)
    {
        return std::make_unique<PickerWindow> (MainContentComponent::designWidth, MainContentComponent::designHeight, "PickerWindow");
    }
    else if constexpr (std::is_same_v<Panel, ZibChangeWindow>)
    {
        // A top-level window of its own, shown by its command.
        return std::make_unique<ZibChangeWindow> (skin, settings, depot);
    }
    else
    {
        return std::make_unique<Panel>();
    }
}

// These getters return what obtain gives, which is not null, because make_unique throws rather
// than return null; openLayoutLinks and showDialog rely on that. The first call makes the panel
// and later ones return the same object. Use find where a question alone should not bring a panel
// into being.
PickerWindow* MainContentPanels::getPickerWindow() { return obtain<PickerWindow>(); }
PreferencesDialog* MainContentPanels::getPreferencesDialog() { return obtain<PreferencesDialog>(); }
TunerContent* MainContentPanels::getTunerPanel() { return obtain<TunerContent>(); }
ModifierDialog* MainContentPanels::getModifierDialog() { return obtain<ModifierDialog>(); }
PausedCommContent* MainContentPanels::getPausedOverlay() { return obtain<PausedCommContent>(); }
SequencerDialog* MainContentPanels::getSequencerDialog() { return obtain<SequencerDialog>(); }
BrowserChooserDlg* MainContentPanels::getBrowserChooser() { return obtain<BrowserChooserDlg>(); }
KR5ZibManageDialog* MainContentPanels::getManageDialog() { return obtain<KR5ZibManageDialog>(); }
BlockLibrarySaveDlg* MainContentPanels::getBlockLibrarySaveDlg() { return obtain<BlockLibrarySaveDlg>(); }
QuickBuildPanel* MainContentPanels::getQuickBuildPanel() { return obtain<QuickBuildPanel>(); }
Ded3DeviceEnumerator* MainContentPanels::getDeviceSearchDialog() { return obtain<Ded3DeviceEnumerator>(); }
AmpInfoPopup* MainContentPanels::getAmpInfoPopup() { return obtain<AmpInfoPopup>(); }
ZibChangeWindow* MainContentPanels::getExchangeWindow() { return obtain<ZibChangeWindow>(); }
KR5KwSwitchEditor* MainContentPanels::getKwSwitchEditor() { return obtain<KR5KwSwitchEditor>(); }
KwDevicesDlg* MainContentPanels::getKwDevicesDlg() { return obtain<KwDevicesDlg>(); }
KwConfigDlg* MainContentPanels::getKwConfigDlg() { return obtain<KwConfigDlg>(); }
KwCsMidiDlg* MainContentPanels::getKwCsMidiDlg() { return obtain<KwCsMidiDlg>(); }
KwLayoutLinksDlg* MainContentPanels::getKwLayoutLinksDlg() { return obtain<KwLayoutLinksDlg>(); }
PPSwitchEditor* MainContentPanels::getPPSwitchEditor() { return obtain<PPSwitchEditor>(); }
PerformCtrlsPanel* MainContentPanels::getPerformCtrlsPanel() { return obtain<PerformCtrlsPanel>(); }
SceneManagerPanel* MainContentPanels::getSceneManagerPanel() { return obtain<SceneManagerPanel>(); }
PresetLevelingWindow* MainContentPanels::getLevelingWindow() { return obtain<PresetLevelingWindow>(); }
PresetCabBundleExport* MainContentPanels::getBundleExportDlg() { return obtain<PresetCabBundleExport>(); }
PresetCabBundleImport* MainContentPanels::getBundleImportDlg() { return obtain<PresetCabBundleImport>(); }
SongSetListDlg* MainContentPanels::getSongSetListDlg() { return obtain<SongSetListDlg>(); }

//==============================================================================
std::vector<juce::Component*> MainContentPanels::getChildPanels() const
{
    // The list runs from back to front: placeHidden puts a panel below the next made one after it,
    // so the picker belongs in front of the others, just under the progress bar. Unmade panels
    // stay in as nullptr, which callers must skip. A panel based on QELResizableComponent has to
    // be listed, or placeHidden would step past the end of the list.
    return { find<QuickBuildPanel>(),       find<SceneManagerPanel>(),     find<KR5KwSwitchEditor>(),
             find<PPSwitchEditor>(),        find<PerformCtrlsPanel>(),     find<AmpInfoPopup>(),
             find<PreferencesDialog>(),     find<TunerContent>(),          find<KR5ZibManageDialog>(),
             find<BrowserChooserDlg>(),     find<PausedCommContent>(),     find<SequencerDialog>(),
             find<BlockLibrarySaveDlg>(),   find<Ded3DeviceEnumerator>(),  find<KwDevicesDlg>(),
             find<KwConfigDlg>(),           find<KwCsMidiDlg>(),           find<KwLayoutLinksDlg>(),
             find<PresetCabBundleExport>(), find<PresetCabBundleImport>(), find<SongSetListDlg>(),
             find<ModifierDialog>(),        find<PickerWindow>() };
}

void MainContentPanels::placeHidden (juce::Component& panel)
{
    const auto order = getChildPanels();
    const auto above = std::find_if (std::find (order.begin(), order.end(), &panel) + 1, order.end(),
                                     [] (juce::Component* other) { return other != nullptr; });
    // Inserting at the index of the next made panel pushes that one up. Say the content's children
    // are the editor at 0, the tuner at 1 and the progress bar at 2: a new quick build panel has
    // the tuner as its next made panel, goes in at 1 and moves the tuner to 2. With none after it,
    // as for the picker, the progress bar's index is used and the panel lands just below the bar.
    const auto index = content.getIndexOfChildComponent (above != order.end() ? *above : content.getProgressBar());

    // Hidden before it becomes a child, so that making a panel does not show it;
    // addChildComponent, unlike addAndMakeVisible, leaves the flag alone.
    panel.setVisible (false);
    content.addChildComponent (panel, index);
}

void MainContentPanels::setScale (double scale)
{
    // A dynamic_cast of nullptr gives nullptr, so unmade panels drop out here; obtain gives them
    // the scale when they are made.
    for (auto* panel : getChildPanels())
        if (auto* resizable = dynamic_cast<QELResizableComponent*> (panel))
            resizable->setScale (scale, true);
}
//==============================================================================
bool MainContentPanels::isPopupPanelVisible() const
{
    // Counts these three. The per-preset editor and the performance panel, which hidePopups can
    // also close, have no say here.
    return isShown (find<QuickBuildPanel>()) || isShown (find<KR5KwSwitchEditor>()) || isShown (find<SceneManagerPanel>());
}

juce::Component* MainContentPanels::getVisiblePanel() const
{
    // The order is a priority: with the picker open over the preferences, the picker is returned.
    // The casts give the braced list a single element type, and a null pointer stays null through
    // them. Tool panels such as quick build are left out, so they do not count as an overlay for
    // MainContentPanelHost, whose isPollingPanelInFront and isOverlayShown depend on this answer.
    for (auto* panel : { static_cast<juce::Component*> (find<PickerWindow>()),
                         static_cast<juce::Component*> (find<PreferencesDialog>()),
                         static_cast<juce::Component*> (find<TunerContent>()),
                         static_cast<juce::Component*> (find<ModifierDialog>()),
                         static_cast<juce::Component*> (find<SequencerDialog>()),
                         static_cast<juce::Component*> (find<KR5ZibManageDialog>()),
                         static_cast<juce::Component*> (find<BrowserChooserDlg>()),
                         static_cast<juce::Component*> (find<BlockLibrarySaveDlg>()),
                         static_cast<juce::Component*> (find<KwDevicesDlg>()),
                         static_cast<juce::Component*> (find<KwConfigDlg>()),
                         static_cast<juce::Component*> (find<KwCsMidiDlg>()),
                         static_cast<juce::Component*> (find<KwLayoutLinksDlg>()),
                         static_cast<juce::Component*> (find<PresetCabBundleExport>()),
                         static_cast<juce::Component*> (find<PresetCabBundleImport>()),
                         static_cast<juce::Component*> (find<Ded3DeviceEnumerator>()),
                         static_cast<juce::Component*> (find<SongSetListDlg>()) })
    {
        if (isShown (panel))
            return panel;
    }

    return nullptr;
}

void MainContentPanels::openLayoutLinks (int model, int layout, int switchIndex)
{
    getKwLayoutLinksDlg()->open (model, layout, switchIndex);
}

void MainContentPanels::showDialog (Dialog dialog, int model)
{
    // Fetching a dialog makes it on first use. The config dialog takes no model, and a value
    // outside these three opens nothing.
    switch (dialog)
    {
        case Dialog::devices: getKwDevicesDlg()->open (model); break;
        case Dialog::csMidi:  getKwCsMidiDlg()->open (model); break;
        case Dialog::config:  getKwConfigDlg()->show(); break;
        default:              break;
    }
}

// Returns whether something was closed, so with just quick build open the first call gives true
// and the next one false. Panels with closing steps of their own are closed through their own
// methods rather than by the visible flag.
bool MainContentPanels::hidePopups (bool includePerformPanel)
{
    bool anyVisible = false;

    if (auto* quickBuild = find<QuickBuildPanel>(); isShown (quickBuild))
    {
        hideWithoutFocus (*quickBuild);
        anyVisible = true;
    }

    if (auto* sceneManager = find<SceneManagerPanel>(); isShown (sceneManager))
    {
        sceneManager->hidePanel();
        anyVisible = true;
    }

    if (auto* switchEditor = find<KR5KwSwitchEditor>(); isShown (switchEditor))
    {
        switchEditor->closeEditor();
        anyVisible = true;
    }

    if (auto* perPreset = find<PPSwitchEditor>(); isShown (perPreset))
    {
        perPreset->hideEditor();
        perPreset->cancelOutstandingRequests();
        anyVisible = true;
    }

    // Without the flag the performance panel stays open and is not counted, so the result can be
    // false while it still shows.
    if (auto* perform = find<PerformCtrlsPanel>(); includePerformPanel && isShown (perform))
    {
        perform->hidePanel();
        anyVisible = true;
    }

    return anyVisible;
}

juce::Array<Z3ComponentComm*> MainContentPanels::getRequestPanels() const
{
    // The control bar and the block editor come first, then the made panels in the order of the
    // list below. Visibility does not matter: a hidden panel stays in, and an unmade one is left
    // out.
    juce::Array<Z3ComponentComm*> requestPanels { content.getControlBar(), content.getEditorPanel() };

    for (auto* panel : { static_cast<Z3ComponentComm*> (find<TunerContent>()),
                         static_cast<Z3ComponentComm*> (find<ModifierDialog>()),
                         static_cast<Z3ComponentComm*> (find<SequencerDialog>()),
                         static_cast<Z3ComponentComm*> (find<AmpInfoPopup>()),
                         static_cast<Z3ComponentComm*> (find<KR5KwSwitchEditor>()),
                         static_cast<Z3ComponentComm*> (find<KwDevicesDlg>()),
                         static_cast<Z3ComponentComm*> (find<KwConfigDlg>()),
                         static_cast<Z3ComponentComm*> (find<KwCsMidiDlg>()),
                         static_cast<Z3ComponentComm*> (find<KwLayoutLinksDlg>()),
                         static_cast<Z3ComponentComm*> (find<PPSwitchEditor>()),
                         static_cast<Z3ComponentComm*> (find<PerformCtrlsPanel>()),
                         static_cast<Z3ComponentComm*> (find<SceneManagerPanel>()),
                         static_cast<Z3ComponentComm*> (find<KR5ZibManageDialog>()),
                         static_cast<Z3ComponentComm*> (find<SongSetListDlg>()) })
    {
        if (panel != nullptr)
            requestPanels.add (panel);
    }

    return requestPanels;
}

// Takes each open dialog through its own closing steps, so that controls, updates and listeners
// are dealt with and not just visibility. Hidden dialogs are skipped, so their clean-up is not run
// again. The tool panels that hidePopups handles stay as they are.
bool MainContentPanels::closePanels (bool includePreferences, bool includeDeviceSearch)
{
    if (auto* picker = find<PickerWindow>(); isShown (picker))
        picker->hidePicker();

    if (auto* preferences = find<PreferencesDialog>(); includePreferences && isShown (preferences))
        preferences->hideDialog();

    if (auto* tuner = find<TunerContent>(); isShown (tuner))
        tuner->hidePanel();

    if (auto* modifier = find<ModifierDialog>(); isShown (modifier))
    {
        hideWithoutFocus (*modifier);
        modifier->clearControls();
        // The closed update is requested last, once the dialog is hidden and its controls are
        // cleared.
        modifier->requestUpdate (ModifierDialog::closed);
    }

    if (auto* sequencer = find<SequencerDialog>(); isShown (sequencer))
    {
        hideWithoutFocus (*sequencer);
        sequencer->clearControls();
    }

    if (auto* bundleExport = find<PresetCabBundleExport>(); isShown (bundleExport))
        hideWithoutFocus (*bundleExport);

    if (auto* bundleImport = find<PresetCabBundleImport>(); isShown (bundleImport))
        hideWithoutFocus (*bundleImport);

    if (auto* setLists = find<SongSetListDlg>(); isShown (setLists))
        setLists->hidePanel();

    auto* manager = find<KR5ZibManageDialog>();
    // The short circuit leaves tryClose uncalled for an unmade or hidden manager, which counts as
    // closed. A refusal is kept for the return value instead of ending the method here, so the
    // dialogs below still get closed.
    const auto managerClosed = ! isShown (manager) || manager->tryClose();

    if (auto* chooser = find<BrowserChooserDlg>(); isShown (chooser))
        chooser->finish (true);

    if (auto* librarySave = find<BlockLibrarySaveDlg>(); isShown (librarySave))
    {
        hideWithoutFocus (*librarySave);
        // Clearing the listener keeps one from the last opening from staying with a closed dialog;
        // MainContentPanelHost::openLibraryNameDialog hands its link over again when it opens the
        // dialog.
        librarySave->setListener (nullptr);
    }

    if (auto* footDevices = find<KwDevicesDlg>(); isShown (footDevices))
    {
        hideWithoutFocus (*footDevices);
        footDevices->clearControls();
    }

    if (auto* footConfig = find<KwConfigDlg>(); isShown (footConfig))
    {
        hideWithoutFocus (*footConfig);
        footConfig->clearControls();
    }

    // This dialog and the layout links one below are just made invisible; unlike hideWithoutFocus,
    // that leaves their keyboard focus flag as it was.
    if (auto* csMidi = find<KwCsMidiDlg>(); isShown (csMidi))
        csMidi->setVisible (false);

    if (auto* layoutLinks = find<KwLayoutLinksDlg>(); isShown (layoutLinks))
        layoutLinks->setVisible (false);

    if (auto* search = find<Ded3DeviceEnumerator>(); includeDeviceSearch && isShown (search))
        search->close (true);

    return managerClosed;
}

UndoManagerClient* MainContentPanels::getFocusedUndoClient() const
{
    // Keyboard focus sits in one component at a time, so the order matters just when one listed
    // panel contains another; the earlier entry then wins.
    for (auto* panel : { static_cast<juce::Component*> (content.getEditorPanel()),
                         static_cast<juce::Component*> (find<SequencerDialog>()),
                         static_cast<juce::Component*> (find<ModifierDialog>()),
                         static_cast<juce::Component*> (find<KwDevicesDlg>()),
                         static_cast<juce::Component*> (find<KwConfigDlg>()),
                         static_cast<juce::Component*> (find<KwCsMidiDlg>()),
                         static_cast<juce::Component*> (find<PickerWindow>()),
                         static_cast<juce::Component*> (find<PreferencesDialog>()),
                         static_cast<juce::Component*> (find<TunerContent>()),
                         static_cast<juce::Component*> (find<KR5ZibManageDialog>()),
                         static_cast<juce::Component*> (find<BrowserChooserDlg>()),
                         static_cast<juce::Component*> (find<BlockLibrarySaveDlg>()),
                         static_cast<juce::Component*> (find<KwLayoutLinksDlg>()),
                         static_cast<juce::Component*> (find<PresetCabBundleExport>()),
                         static_cast<juce::Component*> (find<PresetCabBundleImport>()),
                         static_cast<juce::Component*> (find<PresetLevelingWindow>()),
                         static_cast<juce::Component*> (find<SongSetListDlg>()) })
    {
        // isShown comes first to rule out nullptr before the calls through panel. isShowing also
        // needs the parents to be visible, and hasKeyboardFocus (true) accepts focus in a child,
        // such as a text field inside the panel.
        if (! isShown (panel) || ! panel->isShowing() || ! panel->hasKeyboardFocus (true))
            continue;

        // The cast goes sideways from Component to UndoManagerClient. A focused panel that is no
        // such client gives nullptr, and the search moves on to the next entry.
        if (auto* client = dynamic_cast<UndoManagerClient*> (panel))
            return client;
    }

    return nullptr;
}
