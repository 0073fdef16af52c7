/*
 * Opens, closes and queries the tool panels and windows for callers that name them by a
 * TogglePanel value or pass a device model. Visibility and hiding go through findTogglePanel,
 * which finds nothing until the hidden panels are made; showing makes them first and then calls
 * the panel's own opening method. The set list, levelling and exchange windows skip that route and
 * come straight from their getters.
 */
#include "app/MainContentComponent.h"

#include "app/FirmwareUtilityRunner.h"
#include "app/MainContentPanels.h"
#include "editor/EffectEditorContent.h"
#include "editor/EffectEditorEdits.h"
#include "editor/GridUnitContent.h"
#include "exchange/ZibChangeWindow.h"
#include "footcontroller/KwSwitchEditor.h"
#include "footcontroller/PPSwitchEditor.h"
#include "setlists/SongSetListDlg.h"
#include "tools/PerformCtrlsPanel.h"
#include "tools/PresetLevelingWindow.h"
#include "tools/QuickBuildPanel.h"
#include "tools/SceneManagerPanel.h"

namespace
{
/** The fixed blocks the block editor stops showing when the scene manager opens: Setup,
    Controllers and Performance. */
bool isFixedBlock (int blockId)
{
    return blockId == 1 || blockId == 2 || blockId == 201;
}
} // namespace

juce::Component* MainContentComponent::findTogglePanel (TogglePanel panel) const
{
    // Tested before any getter is called, because a getter builds its panel: asking whether a
    // panel shows, or hiding it, must not create it.
    if (panels == nullptr || ! panels->areHiddenPanelsMade())
        return nullptr;

    switch (panel)
    {
        case TogglePanel::quickBuild:            return panels->getQuickBuildPanel();
        case TogglePanel::switchEditor:          return panels->getKwSwitchEditor();
        case TogglePanel::sceneManager:          return panels->getSceneManagerPanel();
        case TogglePanel::perPresetSwitchEditor: return panels->getPPSwitchEditor();
        case TogglePanel::performanceControls:   return panels->getPerformCtrlsPanel();
        default:                                 return nullptr;
    }
}

bool MainContentComponent::hasTogglePanel (TogglePanel) const
{
    // Every toggle panel is there once the panels are made, which showing one does first.
    return gridPanel != nullptr && panels != nullptr;
}

bool MainContentComponent::isTogglePanelVisible (TogglePanel panel) const
{
    auto* component = findTogglePanel (panel);
    return component != nullptr && component->isVisible();
}

void MainContentComponent::hideTogglePanel (TogglePanel panel)
{
    // Past this point panels is set and the getter for this value has returned a panel, so the
    // cases below use the pointers without testing them again.
    if (findTogglePanel (panel) == nullptr)
        return;

    switch (panel)
    {
        case TogglePanel::quickBuild:
            panels->getQuickBuildPanel()->hidePanel();
            break;

        case TogglePanel::switchEditor:
            panels->getKwSwitchEditor()->closeEditor();
            break;

        case TogglePanel::sceneManager:
            panels->getSceneManagerPanel()->hidePanel();
            break;

        case TogglePanel::perPresetSwitchEditor:
            panels->getPPSwitchEditor()->hideEditor();
            // Hiding this editor takes two steps: its outstanding requests are cancelled
            // separately once it is hidden.
            panels->getPPSwitchEditor()->cancelOutstandingRequests();
            break;

        case TogglePanel::performanceControls:
            panels->getPerformCtrlsPanel()->hidePanel();
            break;

        default:
            break;
    }
}

bool MainContentComponent::showTogglePanel (TogglePanel panel)
{
    if (! hasTogglePanel (panel))
        return false;

    // Has to run before the switch: findTogglePanel answers nullptr until the panels are made, and
    // both isTogglePanelVisible and hideTogglePanel depend on it.
    panels->makeHiddenPanels();

    switch (panel)
    {
        case TogglePanel::quickBuild:
            panels->getQuickBuildPanel()->populateBlocks();
            return true;

        case TogglePanel::switchEditor:
            panels->getKwSwitchEditor()->openEditor();
            return true;

        case TogglePanel::sceneManager:
            // With block 201 in the editor, for example, block 0 is shown before the scene manager
            // opens; a block such as 58 stays where it is.
            if (editorPanel != nullptr && isFixedBlock (editorPanel->getCurrentBlock()))
                editorPanel->showBlock (0, false);

            // The panel itself decides this answer, as it does for the performance controls; the
            // other cases report true as soon as their call is made.
            return panels->getSceneManagerPanel()->showPanel();

        case TogglePanel::perPresetSwitchEditor:
            panels->getPPSwitchEditor()->showEditor();
            return true;

        case TogglePanel::performanceControls:
            return panels->getPerformCtrlsPanel()->showPanel();

        default:
            return false;
    }
}

bool MainContentComponent::hidePopups (bool includePerformPanel)
{
    return panels != nullptr && panels->hidePopups (includePerformPanel);
}

void MainContentComponent::clearGridSelection()
{
    if (gridPanel != nullptr)
        gridPanel->clearSelection();
}

bool MainContentComponent::clickGridCell (int row, int column)
{
    auto* block = gridPanel != nullptr ? gridPanel->getBlock (row, column) : nullptr;

    // A cell whose block left the grid meanwhile is not selected again.
    if (block == nullptr || block->getBlockId() == 0)
        return false;

    gridPanel->selectCell (row, column);
    return true;
}

bool MainContentComponent::showSetLists (int model, const DeviceVersionInfo& version)
{
    auto* dialog = panels != nullptr ? panels->getSongSetListDlg() : nullptr;

    if (dialog == nullptr)
        return false;

    dialog->showPanel (model, version);
    return true;
}

bool MainContentComponent::toggleLevelingWindow (int model)
{
    auto* window = panels != nullptr ? panels->getLevelingWindow() : nullptr;

    if (window == nullptr)
        return false;

    // The model matters only for opening. A visible window is closed through its own close
    // handler, and that counts as success too.
    if (window->isVisible())
        window->closeButtonPressed();
    else
        window->showWindow (model);

    return true;
}

bool MainContentComponent::showExchangeWindow (const juce::Array<int>& models, const DeviceVersionInfo& identity,
                                               int presetNumberOffset)
{
    auto* window = panels != nullptr ? panels->getExchangeWindow() : nullptr;

    if (window == nullptr)
        return false;

    // The dialog gets its models and identity and is made active before the window is shown, so
    // the window does not appear with the contents of an earlier opening. The offset is passed on
    // as 16 bits, so callers must keep it between 0 and 65535.
    auto& dialog = window->getDialog();
    dialog.setProductList (models);
    dialog.open (identity, (juce::uint16) presetNumberOffset);
    dialog.setActive (true);
    window->setVisible (true);
    window->toFront (true);
    return true;
}

bool MainContentComponent::openFirmwareUtility (const juce::String& filePath)
{
    if (utilityRunner == nullptr)
        return false;

    // True says only that the request was handed to the runner, not that the utility has started.
    utilityRunner->openFirmwareUtility (filePath);
    return true;
}

bool MainContentComponent::importParamScript (const juce::String& filePath)
{
    auto* editor = getEditorPanel();
    return editor != nullptr && editor->getEdits().importParamScript (filePath);
}
