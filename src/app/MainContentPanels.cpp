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

namespace
{
constexpr int pausedLargeTextId = 96;
constexpr int pausedSmallTextId = 97;

juce::String uiText (LanguageTextFile* texts, int id)
{
    juce::String text;

    if (texts != nullptr)
        texts->getText (id, text);

    return text;
}

/** Creates a hidden panel into its slot and adds it to the content's children, on top of them
    but below the progress bar. */
template <typename Panel, typename... Args>
void createHidden (MainContentComponent& parent, std::unique_ptr<Panel>& slot, Args&&... args)
{
    slot = std::make_unique<Panel> (std::forward<Args> (args)...);
    slot->setVisible (false);
    parent.addChildComponent (*slot, parent.getIndexOfChildComponent (parent.getProgressBar()));
}

/** Hides a panel and lets it stop wanting the keyboard focus. */
void hideWithoutFocus (juce::Component& panel)
{
    panel.setWantsKeyboardFocus (false);
    panel.setVisible (false);
}
} // namespace

MainContentPanels::MainContentPanels (MainContentComponent& contentToServe, std::function<void()> onPanelsMade)
    : content (contentToServe), panelsMadeCallback (std::move (onPanelsMade))
{
}

MainContentPanels::~MainContentPanels()
{
    cancelPendingUpdate();
}

MainContentPanels::Panels& MainContentPanels::getMade()
{
    // While they are made, a panel that looks for another finds it only once it is built.
    if (made == nullptr && beingMade != nullptr)
        return *beingMade;

    makeHiddenPanels();
    return *made;
}

void MainContentPanels::makeHiddenPanelsSoon()
{
    if (made == nullptr)
        triggerAsyncUpdate();
}

void MainContentPanels::handleAsyncUpdate()
{
    makeHiddenPanels();
}

void MainContentPanels::makeHiddenPanels()
{
    if (made != nullptr || beingMade != nullptr)
        return;

    // Until all are built, what looks at the panels finds none made.
    auto panels = std::make_unique<Panels>();
    beingMade = panels.get();
    auto& p = *panels;

    auto* app = Ded3Application::getApp();
    auto* skin = KR5SkinManager::getInstanceWithoutCreating();
    auto* texts = app != nullptr ? app->getLanguageTextFile() : nullptr;
    auto* settings = app != nullptr ? app->getConfiguration() : nullptr;
    constexpr auto designWidth = MainContentComponent::designWidth, designHeight = MainContentComponent::designHeight;

    createHidden (content, p.quickBuildPanel);
    createHidden (content, p.sceneManagerPanel, &content.getPanelHost());
    createHidden (content, p.kwSwitchEditor);
    createHidden (content, p.ppSwitchEditor);
    createHidden (content, p.performCtrlsPanel, &content.getPanelHost());
    createHidden (content, p.ampInfoPopup);
    p.ampInfoPopup->updateDeviceInfo(); // made after the device may have been read
    createHidden (content, p.preferencesDialog);
    createHidden (content, p.tunerPanel);
    createHidden (content, p.manageDialog);
    createHidden (content, p.browserChooser, texts, settings, skin);

    createHidden (content, p.pausedOverlay, skin, uiText (texts, pausedLargeTextId), uiText (texts, pausedSmallTextId));
    p.pausedOverlay->setBounds (p.pausedOverlay->getBackgroundBounds());

    if (app != nullptr)
    {
        p.pausedOverlay->setCommandManager (&app->getCommandManager());
        p.manageDialog->setCommandManager (&app->getCommandManager());
    }

    createHidden (content, p.sequencerDialog);
    createHidden (content, p.blockLibrarySaveDlg, skin, app != nullptr ? app->getBlockLibraryManager() : nullptr);
    createHidden (content, p.deviceSearchDialog, skin);
    createHidden (content, p.kwDevicesDlg);
    createHidden (content, p.kwConfigDlg);
    createHidden (content, p.kwCsMidiDlg);
    createHidden (content, p.kwLayoutLinksDlg);
    createHidden (content, p.bundleExportDlg, skin, settings, app != nullptr ? app->getImageDepot() : nullptr, texts);
    createHidden (content, p.bundleImportDlg, skin, app != nullptr ? app->getDeviceManager() : nullptr, settings,
                  KR5ControlManager::getInstanceWithoutCreating());
    createHidden (content, p.songSetListDlg);
    createHidden (content, p.modifierDialog);
    createHidden (content, p.pickerWindow, designWidth, designHeight, "PickerWindow");
    p.sequencerDialog->setControlManager (KR5ControlManager::getInstanceWithoutCreating(), p.pickerWindow.get());

    p.ppSwitchEditor->setHost (this);
    p.kwSwitchEditor->setHost (this);
    p.ppSwitchEditor->setPicker (p.pickerWindow.get());
    p.kwSwitchEditor->setPicker (p.pickerWindow.get());
    p.kwSwitchEditor->setPerPresetEditor (p.ppSwitchEditor.get(), app != nullptr ? app->getCommandTarget() : nullptr);
    p.songSetListDlg->setPresetPicker (p.pickerWindow.get());
    p.bundleImportDlg->setPicker (p.pickerWindow.get());
    p.sequencerDialog->setModifierEditorOpener ([&p] (int model, int blockId, int paramId, const juce::String& title)
    {
        p.modifierDialog->openForParameter (model, (juce::uint16) blockId, (juce::uint16) paramId, title);
    });

    // Top-level windows of their own, shown by their commands.
    p.exchangeWindow = std::make_unique<ZibChangeWindow> (skin, settings, app != nullptr ? app->getImageDepot() : nullptr);
    p.levelingWindow = std::make_unique<PresetLevelingWindow>();

    made = std::move (panels);
    beingMade = nullptr;
    setScale (content.getScaleFactor());

    if (panelsMadeCallback != nullptr)
        panelsMadeCallback();
}

void MainContentPanels::setScale (double scale)
{
    if (made == nullptr)
        return;

    auto& p = *made;

    for (auto* panel : { static_cast<QELResizableComponent*> (p.quickBuildPanel.get()),
                         static_cast<QELResizableComponent*> (p.sceneManagerPanel.get()),
                         static_cast<QELResizableComponent*> (p.kwSwitchEditor.get()),
                         static_cast<QELResizableComponent*> (p.ppSwitchEditor.get()),
                         static_cast<QELResizableComponent*> (p.performCtrlsPanel.get()),
                         static_cast<QELResizableComponent*> (p.ampInfoPopup.get()),
                         static_cast<QELResizableComponent*> (p.preferencesDialog.get()),
                         static_cast<QELResizableComponent*> (p.tunerPanel.get()),
                         static_cast<QELResizableComponent*> (p.manageDialog.get()),
                         static_cast<QELResizableComponent*> (p.browserChooser.get()),
                         static_cast<QELResizableComponent*> (p.pausedOverlay.get()),
                         static_cast<QELResizableComponent*> (p.sequencerDialog.get()),
                         static_cast<QELResizableComponent*> (p.blockLibrarySaveDlg.get()),
                         static_cast<QELResizableComponent*> (p.deviceSearchDialog.get()),
                         static_cast<QELResizableComponent*> (p.kwDevicesDlg.get()),
                         static_cast<QELResizableComponent*> (p.kwConfigDlg.get()),
                         static_cast<QELResizableComponent*> (p.kwCsMidiDlg.get()),
                         static_cast<QELResizableComponent*> (p.kwLayoutLinksDlg.get()),
                         static_cast<QELResizableComponent*> (p.bundleExportDlg.get()),
                         static_cast<QELResizableComponent*> (p.bundleImportDlg.get()),
                         static_cast<QELResizableComponent*> (p.songSetListDlg.get()),
                         static_cast<QELResizableComponent*> (p.modifierDialog.get()),
                         static_cast<QELResizableComponent*> (p.pickerWindow.get()) })
        panel->setScale (scale, true);
}

//==============================================================================
bool MainContentPanels::isPopupPanelVisible() const
{
    if (made == nullptr)
        return false;

    const auto& p = *made;

    for (auto* panel : { static_cast<juce::Component*> (p.quickBuildPanel.get()), static_cast<juce::Component*> (p.kwSwitchEditor.get()),
                         static_cast<juce::Component*> (p.sceneManagerPanel.get()) })
        if (panel != nullptr && panel->isVisible())
            return true;

    return false;
}

juce::Component* MainContentPanels::getVisiblePanel() const
{
    if (made == nullptr)
        return nullptr;

    const auto& p = *made;

    for (auto* panel : { static_cast<juce::Component*> (p.pickerWindow.get()),
                         static_cast<juce::Component*> (p.preferencesDialog.get()),
                         static_cast<juce::Component*> (p.tunerPanel.get()),
                         static_cast<juce::Component*> (p.modifierDialog.get()),
                         static_cast<juce::Component*> (p.sequencerDialog.get()),
                         static_cast<juce::Component*> (p.manageDialog.get()),
                         static_cast<juce::Component*> (p.browserChooser.get()),
                         static_cast<juce::Component*> (p.blockLibrarySaveDlg.get()),
                         static_cast<juce::Component*> (p.kwDevicesDlg.get()),
                         static_cast<juce::Component*> (p.kwConfigDlg.get()),
                         static_cast<juce::Component*> (p.kwCsMidiDlg.get()),
                         static_cast<juce::Component*> (p.kwLayoutLinksDlg.get()),
                         static_cast<juce::Component*> (p.bundleExportDlg.get()),
                         static_cast<juce::Component*> (p.bundleImportDlg.get()),
                         static_cast<juce::Component*> (p.deviceSearchDialog.get()),
                         static_cast<juce::Component*> (p.songSetListDlg.get()) })
    {
        if (panel->isVisible())
            return panel;
    }

    return nullptr;
}

void MainContentPanels::openLayoutLinks (int model, int layout, int switchIndex)
{
    auto& p = getMade();
    p.kwLayoutLinksDlg->open (model, layout, switchIndex);
}

void MainContentPanels::showDialog (Dialog dialog, int model)
{
    auto& p = getMade();

    switch (dialog)
    {
        case Dialog::devices: p.kwDevicesDlg->open (model); break;
        case Dialog::csMidi:  p.kwCsMidiDlg->open (model); break;
        case Dialog::config:  p.kwConfigDlg->show(); break;
        default:              break;
    }
}

bool MainContentPanels::hidePopups (bool includePerformPanel)
{
    if (made == nullptr)
        return false;

    auto& p = *made;
    bool anyVisible = false;

    if (p.quickBuildPanel->isVisible())
    {
        hideWithoutFocus (*p.quickBuildPanel);
        anyVisible = true;
    }

    if (p.sceneManagerPanel->isVisible())
    {
        p.sceneManagerPanel->hidePanel();
        anyVisible = true;
    }

    if (p.kwSwitchEditor->isVisible())
    {
        p.kwSwitchEditor->closeEditor();
        anyVisible = true;
    }

    if (p.ppSwitchEditor->isVisible())
    {
        p.ppSwitchEditor->hideEditor();
        p.ppSwitchEditor->cancelOutstandingRequests();
        anyVisible = true;
    }

    if (includePerformPanel && p.performCtrlsPanel->isVisible())
    {
        p.performCtrlsPanel->hidePanel();
        anyVisible = true;
    }

    return anyVisible;
}

juce::Array<Z3ComponentComm*> MainContentPanels::getRequestPanels() const
{
    if (made == nullptr)
        return { content.getControlBar(), content.getEditorPanel() };

    const auto& p = *made;
    return { content.getControlBar(), content.getEditorPanel(),       p.tunerPanel.get(),        p.modifierDialog.get(),
             p.sequencerDialog.get(),   p.ampInfoPopup.get(),      p.kwSwitchEditor.get(),    p.kwDevicesDlg.get(),
             p.kwConfigDlg.get(),       p.kwCsMidiDlg.get(),       p.kwLayoutLinksDlg.get(),  p.ppSwitchEditor.get(),
             p.performCtrlsPanel.get(), p.sceneManagerPanel.get(), p.manageDialog.get(),      p.songSetListDlg.get() };
}

bool MainContentPanels::closePanels (bool includePreferences, bool includeDeviceSearch)
{
    if (made == nullptr)
        return true;

    auto& p = *made;

    if (p.pickerWindow->isVisible())
        p.pickerWindow->hidePicker();

    if (includePreferences && p.preferencesDialog->isVisible())
        p.preferencesDialog->hideDialog();

    if (p.tunerPanel->isVisible())
        p.tunerPanel->hidePanel();

    if (p.modifierDialog->isVisible())
    {
        hideWithoutFocus (*p.modifierDialog);
        p.modifierDialog->clearControls();
        p.modifierDialog->requestUpdate (ModifierDialog::closed);
    }

    if (p.sequencerDialog->isVisible())
    {
        hideWithoutFocus (*p.sequencerDialog);
        p.sequencerDialog->clearControls();
    }

    if (p.bundleExportDlg->isVisible())
        hideWithoutFocus (*p.bundleExportDlg);

    if (p.bundleImportDlg->isVisible())
        hideWithoutFocus (*p.bundleImportDlg);

    if (p.songSetListDlg->isVisible())
        p.songSetListDlg->hidePanel();

    const auto managerClosed = ! p.manageDialog->isVisible() || p.manageDialog->tryClose();

    if (p.browserChooser->isVisible())
        p.browserChooser->finish (true);

    if (p.blockLibrarySaveDlg->isVisible())
    {
        hideWithoutFocus (*p.blockLibrarySaveDlg);
        p.blockLibrarySaveDlg->setListener (nullptr);
    }

    if (p.kwDevicesDlg->isVisible())
    {
        hideWithoutFocus (*p.kwDevicesDlg);
        p.kwDevicesDlg->clearControls();
    }

    if (p.kwConfigDlg->isVisible())
    {
        hideWithoutFocus (*p.kwConfigDlg);
        p.kwConfigDlg->clearControls();
    }

    if (p.kwCsMidiDlg->isVisible())
        p.kwCsMidiDlg->setVisible (false);

    if (p.kwLayoutLinksDlg->isVisible())
        p.kwLayoutLinksDlg->setVisible (false);

    if (includeDeviceSearch && p.deviceSearchDialog->isVisible())
        p.deviceSearchDialog->close (true);

    return managerClosed;
}

UndoManagerClient* MainContentPanels::getFocusedUndoClient() const
{
    juce::Array<juce::Component*> candidates { content.getEditorPanel() };

    if (made != nullptr)
    {
        const auto& p = *made;
        candidates.addArray (juce::Array<juce::Component*> { p.sequencerDialog.get(),   p.modifierDialog.get(),
                                                             p.kwDevicesDlg.get(),      p.kwConfigDlg.get(),
                                                             p.kwCsMidiDlg.get(),       p.pickerWindow.get(),
                                                             p.preferencesDialog.get(), p.tunerPanel.get(),
                                                             p.manageDialog.get(),      p.browserChooser.get(),
                                                             p.blockLibrarySaveDlg.get(), p.kwLayoutLinksDlg.get(),
                                                             p.bundleExportDlg.get(),   p.bundleImportDlg.get(),
                                                             p.levelingWindow.get(),    p.songSetListDlg.get() });
    }

    for (auto* panel : candidates)
    {
        if (! panel->isVisible() || ! panel->isShowing() || ! panel->hasKeyboardFocus (true))
            continue;

        if (auto* client = dynamic_cast<UndoManagerClient*> (panel))
            return client;
    }

    return nullptr;
}
