#include "MainContentComponent.h"

#include "Ded3Application.h"
#include "FirmwareUtilityRunner.h"
#include "PerformLibraryLink.h"
#include "MainAppWindow.h"
#include "MainContentPanels.h"
#include "WindowPlacement.h"
#include "commands/Ded3CommandTarget.h"
#include "commands/PreferencesDialog.h"
#include "controls/Z3BubbleMessage.h"
#include "devicelink/Ded3DeviceEnumerator.h"
#include "device/KR5DeviceManager.h"
#include "editor/KR5ControlUnitContent.h"
#include "editor/KR5EffectEditorContent.h"
#include "editor/EffectEditorMenus.h"
#include "editor/EffectEditorPages.h"
#include "editor/GridUnitConnections.h"
#include "editor/GridUnitContent.h"
#include "editor/GridUnitKeys.h"
#include "footcontroller/KwSwitchEditor.h"
#include "footcontroller/PPSwitchEditor.h"
#include "manager/PresetCabBundleExport.h"
#include "manager/PresetCabBundleImport.h"
#include "manager/browser/BrowserChooserDlg.h"
#include "manager/ZibManageDialog.h"
#include "setlists/SongSetListDlg.h"
#include "skin/KR5ImageDepot.h"
#include "skin/KR5SkinManager.h"
#include "skin/SkinValues.h"
#include "tools/ModifierDialog.h"
#include "tools/PerformCtrlsPanel.h"
#include "tools/PickerWindow.h"
#include "tools/QuickBuildPanel.h"
#include "tools/SceneManagerPanel.h"
#include "tools/TunerContent.h"
#include "widgets/QELProgressBar.h"
#include "widgets/ZibFxReadout.h"

namespace
{
constexpr float bubbleLayoutWidth = 640.0f;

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

/** A copy of a skin drawing, or nullptr when the skin has none of that name. */
std::unique_ptr<juce::Drawable> copyDrawable (const SkinManager& skin, const juce::String& name)
{
    return std::unique_ptr<juce::Drawable> (skin.getDrawable (name, true));
}
} // namespace

MainContentComponent::MainContentComponent (MainAppWindow& window)
    : mainWindow (window)
{
    loadSkinSettings();
    createPanels();
    utilityRunner = std::make_unique<FirmwareUtilityRunner> (*this);
    connectPanels();
    setBounds (getX(), getY(), designWidth, designHeight);
}

MainContentComponent::~MainContentComponent()
{
    // A utility still running is ended and deleted before the panels go.
    utilityRunner.reset();
    disconnectPanels();

    // The panels go before the editor, whose clean-up looks for the picker: it then finds none
    // rather than having the panels made again.
    performLibraryLink.reset();
    panels.reset();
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
    createChild (*this, bubbleMessage, false);
    bubbleMessage->setLayoutWidth (bubbleLayoutWidth);
    // The bubble points at the middle of the top edge: only below it is there room, also in a low window.
    bubbleMessage->setAllowedPlacement (juce::BubbleComponent::below);

    createChildAs<KR5ControlUnitContent> (*this, controlBar, true, this);
    createChildAs<KR5EffectEditorContent> (*this, editorPanel, true, this);
    createChild (*this, gridPanel, true, editorPanel.get());
    panels = std::make_unique<MainContentPanels> (*this, [this] { connectHiddenPanels(); });

    createChild (*this, progressBar, false);
    layoutProgressBar (getScaleFactor());
}

void MainContentComponent::connectPanels()
{
    mainWindow.addChangeListener (controlBar.get());
    mainWindow.addChangeListener (gridPanel.get());
    gridPanel->setCommStateSource (&mainWindow, [&window = mainWindow] { return window.getLinkSupervisor().getCommStateFlag(); });
    controlBar->setCommStateSource (&mainWindow, [&window = mainWindow] { return window.getLinkSupervisor().getCommStateFlag(); });
    mainWindow.addChangeListener (editorPanel.get());

    auto* devices = KR5DeviceManager::getInstanceWithoutCreating();

    if (devices == nullptr)
        return;

    auto* app = Ded3Application::getApp();
    deviceListeners = { editorPanel.get(), controlBar.get(), gridPanel.get(), &panelEvents };

    if (auto* commandTarget = app != nullptr ? app->getCommandTarget() : nullptr)
        deviceListeners.add (commandTarget);

    deviceListeners.add (&mainWindow.getDeviceEventListener());

    for (auto* listener : deviceListeners)
        devices->addChangeListener (listener);
}

void MainContentComponent::connectHiddenPanels()
{
    auto& made = *panels;
    made.getModifierDialog()->addChangeListener (editorPanel.get());
    made.getModifierDialog()->setPicker (made.getPickerWindow());
    made.getBrowserChooser()->addChangeListener (made.getManageDialog());
    made.getPreferencesDialog()->addChangeListener (editorPanel.get());

    auto* app = Ded3Application::getApp();

    // The command target hears how the device search ends.
    if (auto* commandTarget = app != nullptr ? app->getCommandTarget() : nullptr)
        made.getDeviceSearchDialog()->addChangeListener (commandTarget);

    panelEvents.listeners = { made.getPreferencesDialog(), made.getManageDialog() };
    mainWindow.hiddenPanelsMade();
}

void MainContentComponent::disconnectPanels()
{
    if (auto* devices = KR5DeviceManager::getInstanceWithoutCreating())
        for (auto* listener : deviceListeners)
            devices->removeChangeListener (listener);

    deviceListeners.clear();
    panelEvents.listeners.clear();
    editorPanel->getMenus().releaseBatchSetter(); // before the picker it may hold goes

    if (panels->areHiddenPanelsMade())
    {
        auto& made = *panels;
        auto* app = Ded3Application::getApp();

        if (auto* commandTarget = app != nullptr ? app->getCommandTarget() : nullptr)
            made.getDeviceSearchDialog()->removeChangeListener (commandTarget);

        made.getPreferencesDialog()->removeChangeListener (editorPanel.get());
        made.getBrowserChooser()->removeChangeListener (made.getManageDialog());
        made.getModifierDialog()->removeChangeListener (editorPanel.get());
    }

    mainWindow.removeChangeListener (editorPanel.get());
    mainWindow.removeChangeListener (gridPanel.get());
    mainWindow.removeChangeListener (controlBar.get());
}

void MainContentComponent::PanelEvents::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // As the framework calls the device manager's listeners: the one added last first.
    for (int i = listeners.size(); --i >= 0;)
        listeners.getUnchecked (i)->changeListenerCallback (source);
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
                         static_cast<QELResizableComponent*> (gridPanel.get()) })
        panel->setScale (scale, true);

    if (panels != nullptr)
        panels->setScale (scale);

    layoutProgressBar (scale);
}

void MainContentComponent::layoutProgressBar (double scale)
{
    progressBar->setBounds (QELResizableComponent::getScaledRectangle (progressBarRect, scale));
}

//==============================================================================
bool MainContentComponent::isPopupPanelVisible() const
{
    return panels != nullptr && panels->isPopupPanelVisible();
}

juce::Component* MainContentComponent::getVisiblePanel() const
{
    return panels != nullptr ? panels->getVisiblePanel() : nullptr;
}

bool MainContentComponent::showTuner()
{
    if (panels == nullptr)
        return false;

    panels->getTunerPanel()->showPanel();
    return true;
}

bool MainContentComponent::assignPerformControl (int slot, bool global)
{
    return assignPerformControl (slot, global, -1, -1);
}

bool MainContentComponent::closePanels (bool includePreferences, bool includeDeviceSearch)
{
    return panels == nullptr || panels->closePanels (includePreferences, includeDeviceSearch);
}

UndoManagerClient* MainContentComponent::getFocusedUndoClient() const
{
    return panels != nullptr ? panels->getFocusedUndoClient() : nullptr;
}

PickerWindow* MainContentComponent::getPickerWindow() const
{
    return panels != nullptr ? panels->getPickerWindow() : nullptr;
}

PreferencesDialog* MainContentComponent::getPreferencesDialog() const
{
    return panels != nullptr ? panels->getPreferencesDialog() : nullptr;
}

ModifierDialog* MainContentComponent::getModifierDialog() const
{
    return panels != nullptr ? panels->getModifierDialog() : nullptr;
}

SequencerDialog* MainContentComponent::getSequencerDialog() const
{
    return panels != nullptr ? panels->getSequencerDialog() : nullptr;
}

BlockLibrarySaveDlg* MainContentComponent::getBlockLibrarySaveDlg() const
{
    return panels != nullptr ? panels->getBlockLibrarySaveDlg() : nullptr;
}

AmpInfoPopup* MainContentComponent::getAmpInfoPopup() const
{
    return panels != nullptr ? panels->getAmpInfoPopup() : nullptr;
}

AmpInfoPopup* MainContentComponent::findAmpInfoPopup() const
{
    return panels != nullptr && panels->areHiddenPanelsMade() ? panels->getAmpInfoPopup() : nullptr;
}

bool MainContentComponent::openBundleImport (const BundleMap& bundle)
{
    auto* dialog = panels != nullptr ? panels->getBundleImportDlg() : nullptr;

    if (dialog == nullptr)
        return false;

    dialog->openBundleFile (&bundle);
    return true;
}

void MainContentComponent::openBundleExport (const BundleMap& bundle)
{
    if (auto* dialog = panels != nullptr ? panels->getBundleExportDlg() : nullptr)
        dialog->openForPreset (&bundle);
}

juce::ChangeBroadcaster* MainContentComponent::getWindowBroadcaster() const
{
    return &mainWindow;
}

bool MainContentComponent::getCommStateFlag() const
{
    return mainWindow.getLinkSupervisor().getCommStateFlag();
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

bool MainContentComponent::isManagerVisible() const
{
    return panels != nullptr && panels->areHiddenPanelsMade() && panels->getManageDialog()->isVisible();
}

CommandContent::BrowserState MainContentComponent::getBrowserState() const
{
    return panels != nullptr && panels->areHiddenPanelsMade() ? panels->getManageDialog()->getBrowserPane().getBrowserState()
                                                               : BrowserState();
}

bool MainContentComponent::performBrowserCommand (int commandId)
{
    return panels != nullptr && panels->getManageDialog()->getBrowserPane().performBrowserCommand (commandId);
}

bool MainContentComponent::isPerformPanelVisible() const
{
    return panels != nullptr && panels->areHiddenPanelsMade() && panels->getPerformCtrlsPanel()->isVisible();
}

bool MainContentComponent::isToolPanelShown (ToolPanel panel) const
{
    const auto shows = [] (const juce::Component* component) { return component != nullptr && component->isVisible(); };

    if (panels == nullptr || ! panels->areHiddenPanelsMade())
        return false;

    switch (panel)
    {
        case ToolPanel::quickBuild: return shows (panels->getQuickBuildPanel());
        case ToolPanel::performance: return shows (panels->getPerformCtrlsPanel());
        case ToolPanel::footControl: return shows (panels->getKwSwitchEditor());
        case ToolPanel::perPresetSwitch: return shows (panels->getPPSwitchEditor());
        case ToolPanel::sceneManager: return shows (panels->getSceneManagerPanel());
        case ToolPanel::setLists: return shows (panels->getSongSetListDlg());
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
    return panels != nullptr ? panels->getDeviceSearchDialog() : nullptr;
}

ListPicker* MainContentComponent::getListPicker() const
{
    return getPickerWindow();
}

bool MainContentComponent::showManager (ManagerListener& listener, int tab)
{
    if (panels == nullptr)
        return false;

    panels->getManageDialog()->setTab (&listener, tab);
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
