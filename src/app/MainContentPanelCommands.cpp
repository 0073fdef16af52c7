/*
 * Opens, closes and queries the tool panels, dialogs and windows on behalf of the commands. Most
 * calls start from findPanels(), which gives null once the content is being torn down, and then
 * return a harmless result instead of making a panel again. Questions about toggle panels look up
 * only what exists, whereas showing one goes through a getter that makes it on first use. The
 * firmware utility, the visible panel and the picker are reached through the content's other
 * collaborators.
 */
#include "MainContentPanelCommands.h"

#include "FirmwareUtilityRunner.h"
#include "MainContentComponent.h"
#include "MainContentPanelHost.h"
#include "MainContentPanels.h"
#include "devicelink/Ded3DeviceEnumerator.h"
#include "editor/ControlUnitContent.h"
#include "editor/EffectEditorContent.h"
#include "exchange/ZibChangeWindow.h"
#include "footcontroller/KwSwitchEditor.h"
#include "footcontroller/PPSwitchEditor.h"
#include "manager/PresetCabBundleImport.h"
#include "setlists/SongSetListDlg.h"
#include "tools/PerformCtrlsPanel.h"
#include "tools/PickerWindow.h"
#include "tools/PresetLevelingWindow.h"
#include "tools/QuickBuildPanel.h"
#include "tools/SceneManagerPanel.h"
#include "tools/TunerContent.h"
#include "widgets/ZibFxReadout.h"

namespace
{
/** The fixed blocks the block editor stops showing when the scene manager opens: Setup,
    Controllers and Performance. */
bool isFixedBlock (int blockId)
{
    return blockId == 1 || blockId == 2 || blockId == 201;
}
} // namespace

MainContentPanelCommands::MainContentPanelCommands (MainContentComponent& contentToServe)
    : content (contentToServe)
{
}

//==============================================================================
bool MainContentPanelCommands::isToolPanelVisible() const
{
    // The host answers with one visible panel or null; focusGrid() of the grid commands relies on
    // the same test.
    return content.getPanelHost().getVisiblePanel() != nullptr;
}

bool MainContentPanelCommands::isPerformPanelVisible() const
{
    return content.getPanelHost().isPerformPanelVisible();
}

UndoManagerClient* MainContentPanelCommands::getFocusedUndoClient() const
{
    auto* panels = content.findPanels();
    return panels != nullptr ? panels->getFocusedUndoClient() : nullptr;
}

bool MainContentPanelCommands::closePanels (bool includePreferences, bool includeDeviceSearch)
{
    auto* panels = content.findPanels();
    // No panels means nothing is left open, so this counts as success, unlike the methods that
    // return false in that case.
    return panels == nullptr || panels->closePanels (includePreferences, includeDeviceSearch);
}

// Gives null for a panel not made yet, so asking about its state or hiding it does not build it.
juce::Component* MainContentPanelCommands::findTogglePanel (TogglePanel panel) const
{
    auto* panels = content.findPanels();

    if (panels == nullptr)
        return nullptr;

    switch (panel)
    {
        case TogglePanel::quickBuild:            return panels->find<QuickBuildPanel>();
        case TogglePanel::switchEditor:          return panels->find<KR5KwSwitchEditor>();
        case TogglePanel::sceneManager:          return panels->find<SceneManagerPanel>();
        case TogglePanel::perPresetSwitchEditor: return panels->find<PPSwitchEditor>();
        case TogglePanel::performanceControls:   return panels->find<PerformCtrlsPanel>();
        default:                                 return nullptr;
    }
}

bool MainContentPanelCommands::hasTogglePanel (TogglePanel) const
{
    // Every toggle panel is there once made, which showing it does first.
    return content.getGridPanel() != nullptr && content.findPanels() != nullptr;
}

bool MainContentPanelCommands::isTogglePanelVisible (TogglePanel panel) const
{
    auto* component = findTogglePanel (panel);
    // A panel never made counts as hidden. isVisible() reads the component's own flag and does not
    // look at its parents.
    return component != nullptr && component->isVisible();
}

void MainContentPanelCommands::hideTogglePanel (TogglePanel panel)
{
    // Covers two cases: a panel not yet made, which the getters below would build just to hide it,
    // and missing panels, which getPanels() would dereference.
    if (findTogglePanel (panel) == nullptr)
        return;

    auto& panels = content.getPanels();

    switch (panel)
    {
        case TogglePanel::quickBuild:
            panels.getQuickBuildPanel()->hidePanel();
            break;

        case TogglePanel::switchEditor:
            panels.getKwSwitchEditor()->closeEditor();
            break;

        case TogglePanel::sceneManager:
            panels.getSceneManagerPanel()->hidePanel();
            break;

        case TogglePanel::perPresetSwitchEditor:
            panels.getPPSwitchEditor()->hideEditor();
            // Hiding alone leaves requests under way, so they are cancelled as a separate step.
            panels.getPPSwitchEditor()->cancelOutstandingRequests();
            break;

        case TogglePanel::performanceControls:
            panels.getPerformCtrlsPanel()->hidePanel();
            break;

        default:
            break;
    }
}

bool MainContentPanelCommands::showTogglePanel (TogglePanel panel)
{
    // Must come before getPanels(), which dereferences the panels without a check.
    if (! hasTogglePanel (panel))
        return false;

    auto& panels = content.getPanels();

    switch (panel)
    {
        case TogglePanel::quickBuild:
            panels.getQuickBuildPanel()->populateBlocks();
            return true;

        case TogglePanel::switchEditor:
            panels.getKwSwitchEditor()->openEditor();
            return true;

        case TogglePanel::sceneManager:
            // A fixed block leaves the editor before the scene manager opens: with block 2 on show
            // the editor switches to block 0, while a block such as 58 stays.
            if (auto* editor = content.getEditorPanel(); editor != nullptr && isFixedBlock (editor->getCurrentBlock()))
                editor->showBlock (0, false);

            // This panel and the performance controls report for themselves whether they opened;
            // the other cases return true once the call is made.
            return panels.getSceneManagerPanel()->showPanel();

        case TogglePanel::perPresetSwitchEditor:
            panels.getPPSwitchEditor()->showEditor();
            return true;

        case TogglePanel::performanceControls:
            return panels.getPerformCtrlsPanel()->showPanel();

        default:
            return false;
    }
}

bool MainContentPanelCommands::hidePopups (bool includePerformPanel)
{
    auto* panels = content.findPanels();
    return panels != nullptr && panels->hidePopups (includePerformPanel);
}

bool MainContentPanelCommands::showTuner()
{
    auto* panels = content.findPanels();

    if (panels == nullptr)
        return false;

    panels->getTunerPanel()->showPanel();
    return true;
}

bool MainContentPanelCommands::showSetLists (int model, const DeviceVersionInfo& version)
{
    auto* panels = content.findPanels();
    // One null test below covers both missing panels and a missing dialog.
    auto* dialog = panels != nullptr ? panels->getSongSetListDlg() : nullptr;

    if (dialog == nullptr)
        return false;

    dialog->showPanel (model, version);
    return true;
}

bool MainContentPanelCommands::toggleLevelingWindow (int model)
{
    auto* panels = content.findPanels();
    auto* window = panels != nullptr ? panels->getLevelingWindow() : nullptr;

    if (window == nullptr)
        return false;

    // The model matters only when the window opens. Closing takes the same path as the window's
    // close button, so whatever that handler does happens here too, and the result is true either
    // way.
    if (window->isVisible())
        window->closeButtonPressed();
    else
        window->showWindow (model);

    return true;
}

bool MainContentPanelCommands::showExchangeWindow (const juce::Array<int>& models, const DeviceVersionInfo& identity,
                                              int presetNumberOffset, int scratchpadCount)
{
    auto* panels = content.findPanels();
    auto* window = panels != nullptr ? panels->getExchangeWindow() : nullptr;

    if (window == nullptr)
        return false;

    // The dialog gets its product list, is opened and made active before the window becomes
    // visible, so the window does not appear with the previous contents.
    auto& dialog = window->getDialog();
    dialog.setProductList (models);
    // The offset is narrowed to 16 unsigned bits: 65536 would become 0 and -1 would become 65535,
    // so it must lie between 0 and 65535.
    dialog.open (identity, (juce::uint16) presetNumberOffset, scratchpadCount);
    dialog.setActive (true);
    window->setVisible (true);
    window->toFront (true);
    return true;
}

bool MainContentPanelCommands::openFirmwareUtility (const juce::String& filePath)
{
    // The runner reports nothing back, so true says only that the request was passed on.
    content.getUtilityRunner().openFirmwareUtility (filePath);
    return true;
}

bool MainContentPanelCommands::openBundleImport (const BundleMap& bundle)
{
    auto* panels = content.findPanels();
    auto* dialog = panels != nullptr ? panels->getBundleImportDlg() : nullptr;

    if (dialog == nullptr)
        return false;

    // Passes the address of the caller's map, which therefore has to stay alive at least for this
    // call.
    dialog->openBundleFile (&bundle);
    return true;
}

PreferencesDialog* MainContentPanelCommands::getPreferencesDialog() const
{
    auto* panels = content.findPanels();
    // Uses the getter, not find(), so asking for the dialog may make it; the device search below
    // works the same way.
    return panels != nullptr ? panels->getPreferencesDialog() : nullptr;
}

DeviceSearchControls* MainContentPanelCommands::getDeviceSearch() const
{
    auto* panels = content.findPanels();
    return panels != nullptr ? panels->getDeviceSearchDialog() : nullptr;
}

ListPicker* MainContentPanelCommands::getListPicker() const
{
    return content.getPanelHost().getPickerWindow();
}

ZibFxReadout* MainContentPanelCommands::findControlBarReadout (const juce::String& name) const
{
    // A std::function because the lambda calls itself by name, which an auto variable could not do
    // in its own initialiser. It captures itself by reference and so must not outlive this call.
    std::function<ZibFxReadout* (const juce::Component&)> search = [&] (const juce::Component& parent) -> ZibFxReadout*
    {
        for (auto* child : parent.getChildren())
        {
            // Both type and name must match; a component of another type with the same name is
            // passed over, but its children are still searched.
            if (auto* readout = dynamic_cast<ZibFxReadout*> (child); readout != nullptr && readout->getName() == name)
                return readout;

            // Goes down into a child before trying the next sibling, so with two readouts of the
            // same name, one nested in the first child beats one that is itself the second child.
            if (auto* found = search (*child))
                return found;
        }

        return nullptr;
    };

    auto* bar = content.getControlBar();
    // The bar itself is not tested, only what lies inside it.
    return bar != nullptr ? search (*bar) : nullptr;
}
