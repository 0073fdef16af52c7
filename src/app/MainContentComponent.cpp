#include "MainContentComponent.h"

#include "Ded3Application.h"
#include "MainAppWindow.h"
#include "PausedCommContent.h"
#include "ResourceArchive.h"
#include "WindowPlacement.h"
#include "commands/Ded3CommandTarget.h"
#include "commands/PreferencesDialog.h"
#include "controls/Z3BubbleMessage.h"
#include "device/gui/Ded3DeviceEnumerator.h"
#include "device/KR5DeviceManager.h"
#include "editor/AmpInfoPopup.h"
#include "editor/BlockLibrarySaveDlg.h"
#include "editor/ControlUnitContent.h"
#include "editor/EffectEditorContent.h"
#include "editor/EffectEditorPages.h"
#include "editor/GridUnitContent.h"
#include "editor/GridUnitKeys.h"
#include "effects/factory/ControlManager.h"
#include "exchange/ZibChangeWindow.h"
#include "files/BlockLibraryManager.h"
#include "footcontroller/KwConfigDlg.h"
#include "footcontroller/KwCsMidiDlg.h"
#include "footcontroller/KwDevicesDlg.h"
#include "footcontroller/KwLayoutLinksDlg.h"
#include "footcontroller/KwSwitchEditor.h"
#include "footcontroller/PPSwitchEditor.h"
#include "manager/BrowserChooserDlg.h"
#include "manager/PresetCabBundleExport.h"
#include "manager/PresetCabBundleImport.h"
#include "manager/ZibManageDialog.h"
#include "protocol/MidiProcessing.h"
#include "setlists/SongSetListDlg.h"
#include "shell/KR5GlobalConfiguration.h"
#include "shell/LanguageTextFile.h"
#include "skin/KR5ImageDepot.h"
#include "skin/KR5SkinManager.h"
#include "skin/SkinValues.h"
#include "tools/ModifierDialog.h"
#include "tools/PerformCtrlsPanel.h"
#include "tools/PickerWindow.h"
#include "tools/PresetLevelingWindow.h"
#include "tools/QuickBuildPanel.h"
#include "tools/SceneManagerPanel.h"
#include "tools/SequencerDialog.h"
#include "tools/TunerContent.h"
#include "updates/KR5BackupDialog.h"
#include "updates/KR5Device.h"
#include "updates/VandrelBotDialog.h"
#include "updates/VandrelBotLookAndFeel.h"
#include "widgets/QELProgressBar.h"
#include "widgets/ZibFxReadout.h"
#include "widgets/UndoManagerClient.h"

#include <utility>

namespace
{
constexpr float bubbleLayoutWidth = 640.0f;
constexpr int pausedLargeTextId = 96;
constexpr int pausedSmallTextId = 97;

constexpr auto utilitySkinFileName = "__components.xml";
constexpr double utilitySkinEngineVersion = 2.0;
constexpr auto utilityTitle = "Vandrel-Bot";
constexpr juce::uint32 utilityBackgroundColour = 0xffd3d3d3;

juce::String uiText (LanguageTextFile* texts, int id)
{
    juce::String text;

    if (texts != nullptr)
        texts->getText (id, text);

    return text;
}

/** Creates a panel of the concrete class into its slot and adds it on top: a visible one shown,
    a hidden one without showing it. */
template <typename Concrete, typename Panel, typename... Args>
void createChildAs (juce::Component& parent, std::unique_ptr<Panel>& slot, bool visible, Args&&... args)
{
    slot = std::make_unique<Concrete> (std::forward<Args> (args)...);

    if (visible)
    {
        slot->setVisible (true);
        parent.addAndMakeVisible (*slot);
    }
    else
    {
        slot->setVisible (false);
        parent.addChildComponent (*slot);
    }
}

template <typename Panel, typename... Args>
void createChild (juce::Component& parent, std::unique_ptr<Panel>& slot, bool visible, Args&&... args)
{
    createChildAs<Panel> (parent, slot, visible, std::forward<Args> (args)...);
}

/** Hides a panel and lets it stop wanting the keyboard focus. */
void hideWithoutFocus (juce::Component& panel)
{
    panel.setWantsKeyboardFocus (false);
    panel.setVisible (false);
}

/** A copy of a skin drawing, or nullptr when the skin has none of that name. */
std::unique_ptr<juce::Drawable> copyDrawable (const SkinManager& skin, const juce::String& name)
{
    return std::unique_ptr<juce::Drawable> (skin.getDrawable (name, true));
}
} // namespace

MainContentComponent::MainContentComponent (MainAppWindow& window)
    : mainWindow (window),
      utilityArchiveSource ([] { return ResourceArchive::openBuiltInUtility(); })
{
    loadSkinSettings();
    createPanels();
    connectPanels();
    setBounds (getX(), getY(), designWidth, designHeight);
}

MainContentComponent::~MainContentComponent()
{
    cancelPendingUpdate();
    disconnectPanels();

    // A utility still running is ended and deleted before the panels go.
    if (endFirmwareUtility())
        firmwareUtility.reset();
}

//==============================================================================
void MainContentComponent::loadSkinSettings()
{
    auto* skin = KR5SkinManager::getInstanceWithoutCreating();

    if (skin == nullptr || skin->getSkinXml() == nullptr)
        return;

    if (auto* section = skin->getSection ("PauseModeBubbleMsgSkin"))
        readBubbleStyle (*section);

    if (auto* section = skin->getSection ("ColorFilterMenu"))
        readColourFilterMenu (*section);

    if (auto* section = skin->getSection ("BlockLibraryMenu"))
        readBlockLibraryMenu (*section);

    if (auto* section = skin->getSection ("CabPickerIcons"))
        readCabPickerIcons (*section);
}

void MainContentComponent::readBubbleStyle (const juce::XmlElement& section)
{
    auto& skin = *KR5SkinManager::getInstanceWithoutCreating();

    if (isSkinAttributeSet (section, "font"))
        bubbleFont = skin.getFont (section.getStringAttribute ("font"));

    if (section.getIntAttribute ("fontBold") != 0)
        bubbleFont = bubbleFont.boldened();

    bubbleFontSize = (float) section.getDoubleAttribute ("fontSize", bubbleFontSize);

    if (isSkinAttributeSet (section, "fontColor"))
        bubbleFontColour = parseSkinHexColour (section.getStringAttribute ("fontColor"));

    if (isSkinAttributeSet (section, "backgroundColor"))
        bubbleBackgroundColour = parseSkinHexColour (section.getStringAttribute ("backgroundColor"));

    bubbleDisplayMilliseconds = section.getIntAttribute ("bubblePopTime", bubbleDisplayMilliseconds);
}

void MainContentComponent::readColourFilterMenu (const juce::XmlElement& section)
{
    auto* depot = KR5ImageDepot::getInstanceWithoutCreating();

    if (depot == nullptr)
        return;

    auto& skin = *KR5SkinManager::getInstanceWithoutCreating();
    depot->colourItemWidth = section.getIntAttribute ("width");
    depot->colourItemHeight = section.getIntAttribute ("height");

    // The skin's list replaces the depot's, so that a content built again does not repeat it.
    depot->colourItems.clear();

    for (auto* widget : section.getChildWithTagNameIterator ("Widget"))
    {
        auto* item = depot->colourItems.add (new ColoredMenuItem (widget->getStringAttribute ("name"),
                                                                  parseSkinHexColour (widget->getStringAttribute ("color"))));
        const auto fontSize = (float) widget->getDoubleAttribute ("fontSize");
        item->setTextStyle (skin.getFont (widget->getStringAttribute ("font"), fontSize), fontSize,
                            parseSkinHexColour (widget->getStringAttribute ("fontColor")));
    }
}

void MainContentComponent::readBlockLibraryMenu (const juce::XmlElement& section)
{
    auto* depot = KR5ImageDepot::getInstanceWithoutCreating();

    if (depot == nullptr)
        return;

    auto& skin = *KR5SkinManager::getInstanceWithoutCreating();

    for (auto* widget : section.getChildWithTagNameIterator ("Widget"))
    {
        const auto name = widget->getStringAttribute ("name");

        if (name == "menuBlock")
            depot->setWholeBlockLibraryIcon (copyDrawable (skin, widget->getStringAttribute ("image")));
        else if (name == "menuChannel")
            depot->setChannelLibraryIcon (copyDrawable (skin, widget->getStringAttribute ("image")));
    }
}

void MainContentComponent::readCabPickerIcons (const juce::XmlElement& section)
{
    auto* depot = KR5ImageDepot::getInstanceWithoutCreating();

    if (depot == nullptr)
        return;

    auto& skin = *KR5SkinManager::getInstanceWithoutCreating();
    depot->cabPickerIconWidth = section.getIntAttribute ("iconWidth");

    const std::pair<const char*, ImageDepot::CabResolution> icons[] = { { "iconStandard", ImageDepot::CabResolution::standard },
                                                                        { "iconFinedex", ImageDepot::CabResolution::finedex },
                                                                        { "iconPlenex", ImageDepot::CabResolution::plenex } };

    for (const auto& [attribute, resolution] : icons)
        if (const auto name = section.getStringAttribute (attribute); name.isNotEmpty())
            depot->setCabResolutionIcon (resolution, copyDrawable (skin, name));
}

//==============================================================================
void MainContentComponent::createPanels()
{
    auto* app = Ded3Application::getApp();
    auto* skin = KR5SkinManager::getInstanceWithoutCreating();
    auto* texts = app != nullptr ? app->getLanguageTextFile() : nullptr;
    auto* settings = app != nullptr ? app->getConfiguration() : nullptr;

    createChild (*this, bubbleMessage, false);
    bubbleMessage->setLayoutWidth (bubbleLayoutWidth);
    // The bubble points at the middle of the top edge: only below it is there room, also in a low window.
    bubbleMessage->setAllowedPlacement (juce::BubbleComponent::below);

    createChildAs<KR5ControlUnitContent> (*this, controlBar, true, this);
    createChildAs<KR5EffectEditorContent> (*this, editorPanel, true, this);
    createChild (*this, gridPanel, true, editorPanel.get());
    createChild (*this, quickBuildPanel, false);
    createChild (*this, sceneManagerPanel, false);
    createChild (*this, kwSwitchEditor, false);
    createChild (*this, ppSwitchEditor, false);
    createChild (*this, performCtrlsPanel, false);
    createChild (*this, ampInfoPopup, false);
    createChild (*this, preferencesDialog, false);
    createChild (*this, tunerPanel, false);
    createChild (*this, manageDialog, false);
    createChild (*this, browserChooser, false, texts, settings, skin);

    createChild (*this, pausedOverlay, false, skin, uiText (texts, pausedLargeTextId), uiText (texts, pausedSmallTextId));
    pausedOverlay->setBounds (pausedOverlay->getBackgroundBounds());

    if (app != nullptr)
        pausedOverlay->setCommandManager (&app->getCommandManager());

    createChild (*this, sequencerDialog, false);
    createChild (*this, blockLibrarySaveDlg, false, skin, app != nullptr ? app->getBlockLibraryManager() : nullptr);
    createChild (*this, deviceSearchDialog, false, skin);
    createChild (*this, kwDevicesDlg, false);
    createChild (*this, kwConfigDlg, false);
    createChild (*this, kwCsMidiDlg, false);
    createChild (*this, kwLayoutLinksDlg, false);
    createChild (*this, bundleExportDlg, false);
    createChild (*this, bundleImportDlg, false);
    createChild (*this, songSetListDlg, false);
    createChild (*this, modifierDialog, false);
    createChild (*this, pickerWindow, false, designWidth, designHeight, "PickerWindow");

    createChild (*this, progressBar, false);
    layoutProgressBar (getScaleFactor());

    // Top-level windows of their own, shown by their commands.
    exchangeWindow = std::make_unique<ZibChangeWindow> (skin, settings, app != nullptr ? app->getImageDepot() : nullptr);
    levelingWindow = std::make_unique<PresetLevelingWindow>();
}

void MainContentComponent::connectPanels()
{
    mainWindow.addChangeListener (controlBar.get());
    mainWindow.addChangeListener (gridPanel.get());
    gridPanel->setCommStateSource (&mainWindow, [&window = mainWindow] { return window.getLinkSupervisor().getCommStateFlag(); });
    controlBar->setCommStateSource (&mainWindow, [&window = mainWindow] { return window.getLinkSupervisor().getCommStateFlag(); });
    mainWindow.addChangeListener (editorPanel.get());
    modifierDialog->addChangeListener (editorPanel.get());
    sequencerDialog->setControlManager (KR5ControlManager::getInstanceWithoutCreating(), pickerWindow.get());
    browserChooser->addChangeListener (manageDialog.get());
    preferencesDialog->addChangeListener (editorPanel.get());

    auto* devices = KR5DeviceManager::getInstanceWithoutCreating();

    if (devices == nullptr)
        return;

    auto* app = Ded3Application::getApp();
    deviceListeners = { editorPanel.get(), controlBar.get(), gridPanel.get(), preferencesDialog.get(),
                        manageDialog.get() };

    if (auto* commandTarget = app != nullptr ? app->getCommandTarget() : nullptr)
        deviceListeners.add (commandTarget);

    deviceListeners.add (&mainWindow.getDeviceEventListener());

    for (auto* listener : deviceListeners)
        devices->addChangeListener (listener);
}

void MainContentComponent::disconnectPanels()
{
    if (auto* devices = KR5DeviceManager::getInstanceWithoutCreating())
        for (auto* listener : deviceListeners)
            devices->removeChangeListener (listener);

    deviceListeners.clear();
    preferencesDialog->removeChangeListener (editorPanel.get());
    browserChooser->removeChangeListener (manageDialog.get());
    modifierDialog->removeChangeListener (editorPanel.get());
    mainWindow.removeChangeListener (editorPanel.get());
    mainWindow.removeChangeListener (gridPanel.get());
    mainWindow.removeChangeListener (controlBar.get());
}

//==============================================================================
void MainContentComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

double MainContentComponent::getScaleFactor() const
{
    const auto defaultWidth = mainWindow.getDefaultWidth();

    if (defaultWidth <= 0)
        return 1.0;

    // The smaller of the width and height ratios, so that all of the content shows in a window
    // of any shape.
    return WindowPlacement::scaleToFit (getWidth(), getHeight(), defaultWidth, designHeight);
}

void MainContentComponent::resized()
{
    const auto scale = getScaleFactor();

    for (auto* panel : { static_cast<QELResizableComponent*> (controlBar.get()),
                         static_cast<QELResizableComponent*> (editorPanel.get()),
                         static_cast<QELResizableComponent*> (gridPanel.get()),
                         static_cast<QELResizableComponent*> (quickBuildPanel.get()),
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

    layoutProgressBar (scale);
}

void MainContentComponent::layoutProgressBar (double scale)
{
    progressBar->setBounds (QELResizableComponent::getScaledRectangle (progressBarRect, scale));
}

//==============================================================================
bool MainContentComponent::isPopupPanelVisible() const
{
    for (auto* panel : { static_cast<juce::Component*> (quickBuildPanel.get()), static_cast<juce::Component*> (kwSwitchEditor.get()),
                         static_cast<juce::Component*> (sceneManagerPanel.get()) })
        if (panel != nullptr && panel->isVisible())
            return true;

    return false;
}

juce::ChangeBroadcaster* MainContentComponent::getWindowBroadcaster() const
{
    return &mainWindow;
}

bool MainContentComponent::getCommStateFlag() const
{
    return mainWindow.getLinkSupervisor().getCommStateFlag();
}

juce::Component* MainContentComponent::getVisiblePanel() const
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

bool MainContentComponent::hidePopups (bool includePerformPanel)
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
        sceneManagerPanel->cancelOutstandingRequests();
        anyVisible = true;
    }

    if (kwSwitchEditor->isVisible())
    {
        kwSwitchEditor->hidePanel();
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

juce::Array<Z3ComponentComm*> MainContentComponent::getRequestPanels() const
{
    return { controlBar.get(),        editorPanel.get(),       tunerPanel.get(),        modifierDialog.get(),
             sequencerDialog.get(),   ampInfoPopup.get(),      kwSwitchEditor.get(),    kwDevicesDlg.get(),
             kwConfigDlg.get(),       kwCsMidiDlg.get(),       kwLayoutLinksDlg.get(),  ppSwitchEditor.get(),
             performCtrlsPanel.get(), sceneManagerPanel.get(), manageDialog.get(),      songSetListDlg.get() };
}

bool MainContentComponent::insertBlockAtSelection (int blockId)
{
    return gridPanel != nullptr && gridPanel->insertBlockAtSelection ((juce::uint16) blockId);
}

bool MainContentComponent::stepEditorPage (int step)
{
    return editorPanel != nullptr && editorPanel->getPages().stepPage (step);
}

bool MainContentComponent::deleteSelectedBlock()
{
    return gridPanel != nullptr && gridPanel->getKeys().deleteSelectedBlock();
}

bool MainContentComponent::disconnectSelectedBlock()
{
    return gridPanel != nullptr && gridPanel->getConnections().disconnectSelectedBlock();
}

bool MainContentComponent::selectGridBlock (int blockId)
{
    return gridPanel != nullptr && gridPanel->selectBlockById ((juce::uint16) blockId);
}

bool MainContentComponent::reselectGridCell (int row, int column)
{
    if (gridPanel == nullptr)
        return false;

    gridPanel->setReselectCell (row, column);
    return true;
}

bool MainContentComponent::reselectGridBlock (int blockId)
{
    if (gridPanel == nullptr)
        return false;

    gridPanel->setReselectId ((juce::uint16) blockId);
    return true;
}

bool MainContentComponent::focusGrid()
{
    if (gridPanel == nullptr || isToolPanelVisible())
        return false;

    gridPanel->getKeys().setKeyboardNavigation (true);
    return true;
}

bool MainContentComponent::toggleBlockInformation()
{
    if (gridPanel == nullptr)
        return false;

    gridPanel->setBlockInfoShown (! gridPanel->isBlockInfoShown());
    return true;
}

bool MainContentComponent::showFixedBlock (int blockId)
{
    if (gridPanel == nullptr || editorPanel == nullptr)
        return false;

    hidePopups (false);
    gridPanel->clearSelection();

    if (editorPanel->getCurrentBlock() != blockId)
        editorPanel->showBlock ((juce::uint16) blockId, true);

    return true;
}

bool MainContentComponent::closePanels (bool includePreferences, bool includeDeviceSearch)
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

bool MainContentComponent::isManagerVisible() const
{
    return manageDialog != nullptr && manageDialog->isVisible();
}

bool MainContentComponent::isPerformPanelVisible() const
{
    return performCtrlsPanel != nullptr && performCtrlsPanel->isVisible();
}

bool MainContentComponent::isToolPanelShown (ToolPanel panel) const
{
    const auto shows = [] (const juce::Component* component) { return component != nullptr && component->isVisible(); };

    switch (panel)
    {
        case ToolPanel::quickBuild: return shows (quickBuildPanel.get());
        case ToolPanel::performance: return shows (performCtrlsPanel.get());
        case ToolPanel::footControl: return shows (kwSwitchEditor.get());
        case ToolPanel::perPresetSwitch: return shows (ppSwitchEditor.get());
        case ToolPanel::sceneManager: return shows (sceneManagerPanel.get());
        case ToolPanel::setLists: return shows (songSetListDlg.get());
    }

    return false;
}

bool MainContentComponent::isGridShowingBlockInfo() const
{
    return gridPanel != nullptr && gridPanel->isBlockInfoShown();
}

int MainContentComponent::getEditorBlockId() const
{
    return editorPanel != nullptr ? (int) editorPanel->getCurrentBlock() : 0;
}

bool MainContentComponent::getSelectedCell (int& row, int& column) const
{
    return gridPanel != nullptr && gridPanel->getSelectedCell (row, column);
}

DeviceSearchControls* MainContentComponent::getDeviceSearch() const
{
    return deviceSearchDialog.get();
}

ListPicker* MainContentComponent::getListPicker() const
{
    return pickerWindow.get();
}

bool MainContentComponent::showManager (ManagerListener& listener, int tab)
{
    if (manageDialog == nullptr)
        return false;

    manageDialog->setTab (&listener, tab);
    return true;
}

ZibFxReadout* MainContentComponent::findControlBarReadout (const juce::String& name) const
{
    std::function<ZibFxReadout* (const juce::Component&)> search = [&] (const juce::Component& parent) -> ZibFxReadout*
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* readout = dynamic_cast<ZibFxReadout*> (child); readout != nullptr && readout->getName() == name)
                return readout;

            if (auto* found = search (*child))
                return found;
        }

        return nullptr;
    };

    return controlBar != nullptr ? search (*controlBar) : nullptr;
}

UndoManagerClient* MainContentComponent::getFocusedUndoClient() const
{
    for (auto* panel : { static_cast<juce::Component*> (editorPanel.get()),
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

void MainContentComponent::addPendingCode (int code)
{
    static_assert (EffectEditorHost::queryAllParamDefinitionsCode == LinkSupervisor::queryAllParamDefinitions);
    mainWindow.addPendingCode (code);
}

void MainContentComponent::showBubbleMessage (const juce::String& text, int displayMilliseconds)
{
    bubbleFont.setHeight (bubbleFontSize * (float) getScaleFactor());

    juce::AttributedString attributedText;
    attributedText.append (text, bubbleFont, bubbleFontColour);

    bubbleMessage->setAlwaysOnTop (true);
    bubbleMessage->setColour (juce::BubbleComponent::backgroundColourId, bubbleBackgroundColour);
    bubbleMessage->createLayout (attributedText);
    bubbleMessage->setPosition (juce::Rectangle<int> (getX() + getWidth() / 2, 0, 1, 1));
    bubbleMessage->showMessage (displayMilliseconds < 0 ? bubbleDisplayMilliseconds : displayMilliseconds);
}

//==============================================================================
void MainContentComponent::openFirmwareUtility (const juce::String& filePath)
{
    if (firmwareUtility != nullptr)
        return;

    pendingUtilityFile = filePath;
    triggerAsyncUpdate();
}

bool MainContentComponent::endFirmwareUtility()
{
    if (firmwareUtility == nullptr)
        return false;

    if (auto* dialog = firmwareUtility->findParentComponentOfClass<juce::DialogWindow>())
        dialog->exitModalState (0);

    return true;
}

void MainContentComponent::handleAsyncUpdate()
{
    KR5Device driver;
    SkinManager utilitySkin;

    juce::String inputName, outputName;

    if (auto* midi = MidiProcessing::getInstanceWithoutCreating())
    {
        midi->getInputPortName (true, inputName);
        midi->getOutputPortName (true, outputName);
    }

    auto archive = utilityArchiveSource != nullptr ? utilityArchiveSource() : nullptr;

    if (archive == nullptr || archive->getZipFile().getNumEntries() == 0)
        return; // not a valid skin: the utility is skipped without a word

    auto error = utilitySkin.loadSkinXml (archive->readEntry (utilitySkinFileName), utilitySkinEngineVersion);

    if (error.isEmpty())
        error = utilitySkin.loadResources (archive->getZipFile());

    if (error.isNotEmpty())
        return;

    auto utilityLook = std::make_unique<VandrelBotLookAndFeel> (utilitySkin);
    utilityLook->loadPopupMenuSkin();
    utilityLook->loadMenuBarSkin();
    utilityLook->loadAlertWindowSkin();
    utilityLook->loadTitlebarSkin();

    driver.setBackupPanel (std::make_unique<KR5BackupDialog> (utilitySkin));
    driver.loadSkin (utilitySkin);
    firmwareUtility = std::make_unique<VandrelBotDialog> (MidiProcessing::getInstanceWithoutCreating(), utilitySkin);

    firmwareUtility->setLookAndFeel (utilityLook.get());
    firmwareUtility->addDriver (driver);
    firmwareUtility->disablePortSelection();
    firmwareUtility->initVersionText();
    firmwareUtility->selectServedDevice (inputName, outputName);

    if (pendingUtilityFile.isNotEmpty())
        firmwareUtility->loadSendFile (std::exchange (pendingUtilityFile, {}));

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = utilityTitle;
    options.dialogBackgroundColour = juce::Colour (utilityBackgroundColour);
    options.content.setNonOwned (firmwareUtility.get());
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;

    // The message loop, timers included, keeps running while the utility shows. The content may
    // be deleted meanwhile (the program quits): its destructor then deletes the utility.
    juce::Component::SafePointer<MainContentComponent> self (this);
    options.runModal();

    if (self == nullptr)
        return;

    firmwareUtility->setLookAndFeel (nullptr);
    firmwareUtility.reset();
}
