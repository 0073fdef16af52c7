#include "MainContentPanels.h"

#include "Ded3Application.h"
#include "MainContentComponent.h"
#include "PausedCommContent.h"
#include "device/KR5DeviceManager.h"
#include "device/gui/Ded3DeviceEnumerator.h"
#include "editor/AmpInfoPopup.h"
#include "editor/BlockLibrarySaveDlg.h"
#include "editor/ControlUnitContent.h"
#include "editor/EffectEditorContent.h"
#include "effects/factory/ControlManager.h"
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
#include "shell/KR5GlobalConfiguration.h"
#include "shell/LanguageTextFile.h"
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

/** Creates a hidden panel into its slot and adds it on top of the content's children. */
template <typename Panel, typename... Args>
void createHidden (juce::Component& parent, std::unique_ptr<Panel>& slot, Args&&... args)
{
    slot = std::make_unique<Panel> (std::forward<Args> (args)...);
    slot->setVisible (false);
    parent.addChildComponent (*slot);
}

/** Hides a panel and lets it stop wanting the keyboard focus. */
void hideWithoutFocus (juce::Component& panel)
{
    panel.setWantsKeyboardFocus (false);
    panel.setVisible (false);
}
} // namespace

MainContentPanels::MainContentPanels (MainContentComponent& contentToServe) : content (contentToServe)
{
    createPanels();
}

MainContentPanels::~MainContentPanels() = default;

void MainContentPanels::createPanels()
{
    auto* app = Ded3Application::getApp();
    auto* skin = KR5SkinManager::getInstanceWithoutCreating();
    auto* texts = app != nullptr ? app->getLanguageTextFile() : nullptr;
    auto* settings = app != nullptr ? app->getConfiguration() : nullptr;
    constexpr auto designWidth = MainContentComponent::designWidth, designHeight = MainContentComponent::designHeight;

    createHidden (content, quickBuildPanel);
    createHidden (content, sceneManagerPanel, &content);
    createHidden (content, kwSwitchEditor);
    createHidden (content, ppSwitchEditor);
    createHidden (content, performCtrlsPanel, &content);
    createHidden (content, ampInfoPopup);
    createHidden (content, preferencesDialog);
    createHidden (content, tunerPanel);
    createHidden (content, manageDialog);
    createHidden (content, browserChooser, texts, settings, skin);

    createHidden (content, pausedOverlay, skin, uiText (texts, pausedLargeTextId), uiText (texts, pausedSmallTextId));
    pausedOverlay->setBounds (pausedOverlay->getBackgroundBounds());

    if (app != nullptr)
    {
        pausedOverlay->setCommandManager (&app->getCommandManager());
        manageDialog->setCommandManager (&app->getCommandManager());
    }

    createHidden (content, sequencerDialog);
    createHidden (content, blockLibrarySaveDlg, skin, app != nullptr ? app->getBlockLibraryManager() : nullptr);
    createHidden (content, deviceSearchDialog, skin);
    createHidden (content, kwDevicesDlg);
    createHidden (content, kwConfigDlg);
    createHidden (content, kwCsMidiDlg);
    createHidden (content, kwLayoutLinksDlg);
    createHidden (content, bundleExportDlg, skin, settings, app != nullptr ? app->getImageDepot() : nullptr, texts);
    createHidden (content, bundleImportDlg, skin, app != nullptr ? app->getDeviceManager() : nullptr, settings,
                  KR5ControlManager::getInstanceWithoutCreating());
    createHidden (content, songSetListDlg);
    createHidden (content, modifierDialog);
    createHidden (content, pickerWindow, designWidth, designHeight, "PickerWindow");
    sequencerDialog->setControlManager (KR5ControlManager::getInstanceWithoutCreating(), pickerWindow.get());
    ppSwitchEditor->setHost (this);
    kwSwitchEditor->setHost (this);
    ppSwitchEditor->setPicker (pickerWindow.get());
    kwSwitchEditor->setPicker (pickerWindow.get());
    kwSwitchEditor->setPerPresetEditor (ppSwitchEditor.get(), app != nullptr ? app->getCommandTarget() : nullptr);
    songSetListDlg->setPresetPicker (pickerWindow.get());
    bundleImportDlg->setPicker (pickerWindow.get());
    sequencerDialog->setModifierEditorOpener ([this] (int model, int blockId, int paramId, const juce::String& title)
    {
        modifierDialog->openForParameter (model, (juce::uint16) blockId, (juce::uint16) paramId, title);
    });

    // Top-level windows of their own, shown by their commands.
    exchangeWindow = std::make_unique<ZibChangeWindow> (skin, settings, app != nullptr ? app->getImageDepot() : nullptr);
    levelingWindow = std::make_unique<PresetLevelingWindow>();
}

void MainContentPanels::setScale (double scale)
{
    for (auto* panel : { static_cast<QELResizableComponent*> (quickBuildPanel.get()),
                         static_cast<QELResizableComponent*> (sceneManagerPanel.get()),
                         static_cast<QELResizableComponent*> (kwSwitchEditor.get()),
                         static_cast<QELResizableComponent*> (ppSwitchEditor.get()),
                         static_cast<QELResizableComponent*> (performCtrlsPanel.get()),
                         static_cast<QELResizableComponent*> (ampInfoPopup.get()),
                         static_cast<QELResizableComponent*> (preferencesDialog.get()),
                         static_cast<QELResizableComponent*> (tunerPanel.get()),
                         static_cast<QELResizableComponent*> (manageDialog.get()),
                         static_cast<QELResizableComponent*> (browserChooser.get()),
                         static_cast<QELResizableComponent*> (pausedOverlay.get()),
                         static_cast<QELResizableComponent*> (sequencerDialog.get()),
                         static_cast<QELResizableComponent*> (blockLibrarySaveDlg.get()),
                         static_cast<QELResizableComponent*> (deviceSearchDialog.get()),
                         static_cast<QELResizableComponent*> (kwDevicesDlg.get()),
                         static_cast<QELResizableComponent*> (kwConfigDlg.get()),
                         static_cast<QELResizableComponent*> (kwCsMidiDlg.get()),
                         static_cast<QELResizableComponent*> (kwLayoutLinksDlg.get()),
                         static_cast<QELResizableComponent*> (bundleExportDlg.get()),
                         static_cast<QELResizableComponent*> (bundleImportDlg.get()),
                         static_cast<QELResizableComponent*> (songSetListDlg.get()),
                         static_cast<QELResizableComponent*> (modifierDialog.get()),
                         static_cast<QELResizableComponent*> (pickerWindow.get()) })
        panel->setScale (scale, true);
}

//==============================================================================
bool MainContentPanels::isPopupPanelVisible() const
{
    for (auto* panel : { static_cast<juce::Component*> (quickBuildPanel.get()), static_cast<juce::Component*> (kwSwitchEditor.get()),
                         static_cast<juce::Component*> (sceneManagerPanel.get()) })
        if (panel != nullptr && panel->isVisible())
            return true;

    return false;
}

juce::Component* MainContentPanels::getVisiblePanel() const
{
    for (auto* panel : { static_cast<juce::Component*> (pickerWindow.get()),
                         static_cast<juce::Component*> (preferencesDialog.get()),
                         static_cast<juce::Component*> (tunerPanel.get()),
                         static_cast<juce::Component*> (modifierDialog.get()),
                         static_cast<juce::Component*> (sequencerDialog.get()),
                         static_cast<juce::Component*> (manageDialog.get()),
                         static_cast<juce::Component*> (browserChooser.get()),
                         static_cast<juce::Component*> (blockLibrarySaveDlg.get()),
                         static_cast<juce::Component*> (kwDevicesDlg.get()),
                         static_cast<juce::Component*> (kwConfigDlg.get()),
                         static_cast<juce::Component*> (kwCsMidiDlg.get()),
                         static_cast<juce::Component*> (kwLayoutLinksDlg.get()),
                         static_cast<juce::Component*> (bundleExportDlg.get()),
                         static_cast<juce::Component*> (bundleImportDlg.get()),
                         static_cast<juce::Component*> (deviceSearchDialog.get()),
                         static_cast<juce::Component*> (songSetListDlg.get()) })
    {
        if (panel->isVisible())
            return panel;
    }

    return nullptr;
}

void MainContentPanels::openLayoutLinks (int model, int layout, int switchIndex)
{
    kwLayoutLinksDlg->open (model, layout, switchIndex);
}

void MainContentPanels::showDialog (Dialog dialog, int model)
{
    switch (dialog)
    {
        case Dialog::devices: kwDevicesDlg->open (model); break;
        case Dialog::csMidi:  kwCsMidiDlg->open (model); break;
        case Dialog::config:  kwConfigDlg->show(); break;
        default:              break;
    }
}

bool MainContentPanels::hidePopups (bool includePerformPanel)
{
    bool anyVisible = false;

    if (quickBuildPanel->isVisible())
    {
        hideWithoutFocus (*quickBuildPanel);
        anyVisible = true;
    }

    if (sceneManagerPanel->isVisible())
    {
        sceneManagerPanel->hidePanel();
        anyVisible = true;
    }

    if (kwSwitchEditor->isVisible())
    {
        kwSwitchEditor->closeEditor();
        anyVisible = true;
    }

    if (ppSwitchEditor->isVisible())
    {
        ppSwitchEditor->hideEditor();
        ppSwitchEditor->cancelOutstandingRequests();
        anyVisible = true;
    }

    if (includePerformPanel && performCtrlsPanel->isVisible())
    {
        performCtrlsPanel->hidePanel();
        anyVisible = true;
    }

    return anyVisible;
}

juce::Array<Z3ComponentComm*> MainContentPanels::getRequestPanels() const
{
    return { content.getControlBar(), content.getEditorPanel(),       tunerPanel.get(),        modifierDialog.get(),
             sequencerDialog.get(),   ampInfoPopup.get(),      kwSwitchEditor.get(),    kwDevicesDlg.get(),
             kwConfigDlg.get(),       kwCsMidiDlg.get(),       kwLayoutLinksDlg.get(),  ppSwitchEditor.get(),
             performCtrlsPanel.get(), sceneManagerPanel.get(), manageDialog.get(),      songSetListDlg.get() };
}

bool MainContentPanels::closePanels (bool includePreferences, bool includeDeviceSearch)
{
    if (pickerWindow->isVisible())
        pickerWindow->hidePicker();

    if (includePreferences && preferencesDialog->isVisible())
        preferencesDialog->hideDialog();

    if (tunerPanel->isVisible())
        tunerPanel->hidePanel();

    if (modifierDialog->isVisible())
    {
        hideWithoutFocus (*modifierDialog);
        modifierDialog->clearControls();
        modifierDialog->requestUpdate (ModifierDialog::closed);
    }

    if (sequencerDialog->isVisible())
    {
        hideWithoutFocus (*sequencerDialog);
        sequencerDialog->clearControls();
    }

    if (bundleExportDlg->isVisible())
        hideWithoutFocus (*bundleExportDlg);

    if (bundleImportDlg->isVisible())
        hideWithoutFocus (*bundleImportDlg);

    if (songSetListDlg->isVisible())
        songSetListDlg->hidePanel();

    const auto managerClosed = ! manageDialog->isVisible() || manageDialog->tryClose();

    if (browserChooser->isVisible())
        browserChooser->finish (true);

    if (blockLibrarySaveDlg->isVisible())
    {
        hideWithoutFocus (*blockLibrarySaveDlg);
        blockLibrarySaveDlg->setListener (nullptr);
    }

    if (kwDevicesDlg->isVisible())
    {
        hideWithoutFocus (*kwDevicesDlg);
        kwDevicesDlg->clearControls();
    }

    if (kwConfigDlg->isVisible())
    {
        hideWithoutFocus (*kwConfigDlg);
        kwConfigDlg->clearControls();
    }

    if (kwCsMidiDlg->isVisible())
        kwCsMidiDlg->setVisible (false);

    if (kwLayoutLinksDlg->isVisible())
        kwLayoutLinksDlg->setVisible (false);

    if (includeDeviceSearch && deviceSearchDialog->isVisible())
        deviceSearchDialog->close (true);

    return managerClosed;
}

UndoManagerClient* MainContentPanels::getFocusedUndoClient() const
{
    for (auto* panel : { static_cast<juce::Component*> (content.getEditorPanel()),
                         static_cast<juce::Component*> (sequencerDialog.get()),
                         static_cast<juce::Component*> (modifierDialog.get()),
                         static_cast<juce::Component*> (kwDevicesDlg.get()),
                         static_cast<juce::Component*> (kwConfigDlg.get()),
                         static_cast<juce::Component*> (kwCsMidiDlg.get()),
                         static_cast<juce::Component*> (pickerWindow.get()),
                         static_cast<juce::Component*> (preferencesDialog.get()),
                         static_cast<juce::Component*> (tunerPanel.get()),
                         static_cast<juce::Component*> (manageDialog.get()),
                         static_cast<juce::Component*> (browserChooser.get()),
                         static_cast<juce::Component*> (blockLibrarySaveDlg.get()),
                         static_cast<juce::Component*> (kwLayoutLinksDlg.get()),
                         static_cast<juce::Component*> (bundleExportDlg.get()),
                         static_cast<juce::Component*> (bundleImportDlg.get()),
                         static_cast<juce::Component*> (levelingWindow.get()),
                         static_cast<juce::Component*> (songSetListDlg.get()) })
    {
        if (! panel->isVisible() || ! panel->isShowing() || ! panel->hasKeyboardFocus (true))
            continue;

        if (auto* client = dynamic_cast<UndoManagerClient*> (panel))
            return client;
    }

    return nullptr;
}
