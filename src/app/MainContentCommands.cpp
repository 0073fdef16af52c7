/*
 * Carries out what the commands ask of the main window by passing each request on to the grid, the
 * block editor, the tool panels or the manager. Each target is fetched from the content at the
 * moment of the call and no pointer to it is kept, so a panel made or removed between two commands
 * is noticed. Where a lookup gives null, the request does nothing and the answer is false, null or
 * an empty value; closePanels is the exception and answers true. Lookups through find serve
 * questions about a panel, while the named getters serve requests that need the panel itself.
 */
#include "MainContentCommands.h"

#include "FirmwareUtilityRunner.h"
#include "MainContentComponent.h"
#include "MainContentPanelHost.h"
#include "MainContentPanels.h"
#include "devicelink/Ded3DeviceEnumerator.h"
#include "editor/ControlUnitContent.h"
#include "editor/EffectEditorContent.h"
#include "editor/EffectEditorEdits.h"
#include "editor/EffectEditorLibrary.h"
#include "editor/EffectEditorValues.h"
#include "editor/EffectEditorPages.h"
#include "editor/GridUnitConnections.h"
#include "editor/GridUnitContent.h"
#include "editor/GridUnitKeys.h"
#include "exchange/ZibChangeWindow.h"
#include "footcontroller/KwSwitchEditor.h"
#include "footcontroller/PPSwitchEditor.h"
#include "manager/PresetCabBundleImport.h"
#include "manager/ZibManageDialog.h"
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

/** Runs the editor's command; false without an editor. */
template <typename Command>
bool runOnEditor (EffectEditorContent* editor, Command command)
{
    if (editor == nullptr)
        return false;

    command (*editor);
    // True says only that the command was run. The lambdas passed in discard whatever the library
    // call achieved, so a caller cannot read success from it.
    return true;
}
} // namespace

// Only stores the reference. The content creates this object inside its own constructor, before
// its panels exist, so nothing may be asked of the content here.
MainContentCommands::MainContentCommands (MainContentComponent& contentToServe)
    : content (contentToServe)
{
}

//==============================================================================
bool MainContentCommands::isToolPanelVisible() const
{
    return content.getPanelHost().getVisiblePanel() != nullptr;
}

// Uses find so that a manager that is not there simply counts as not visible.
bool MainContentCommands::isManagerVisible() const
{
    auto* panels = content.findPanels();
    auto* manager = panels != nullptr ? panels->find<KR5ZibManageDialog>() : nullptr;
    return manager != nullptr && manager->isVisible();
}

bool MainContentCommands::isPerformPanelVisible() const
{
    return content.getPanelHost().isPerformPanelVisible();
}

int MainContentCommands::getEditorBlockId() const
{
    return content.getPanelHost().getEditorBlockId();
}

// The name comes back through the last argument of getChannelName. Without an editor the label
// keeps its initial empty value, and that is the answer for any block and channel.
juce::String MainContentCommands::getEditorChannelLabel (int blockId, int channel) const
{
    juce::String label;

    if (auto* editor = content.getEditorPanel())
        editor->getValues().getChannelName (blockId, channel, label);

    return label;
}

// Without a grid the && stops before the call, leaving row and column as the caller set them. They
// may be used only after a true result.
bool MainContentCommands::getSelectedCell (int& row, int& column) const
{
    auto* grid = content.getGridPanel();
    return grid != nullptr && grid->getSelectedCell (row, column);
}

UndoManagerClient* MainContentCommands::getFocusedUndoClient() const
{
    auto* panels = content.findPanels();
    return panels != nullptr ? panels->getFocusedUndoClient() : nullptr;
}

// Having no panels counts as success, since nothing is open that could refuse to close. A false
// result can therefore only come from the panels themselves.
bool MainContentCommands::closePanels (bool includePreferences, bool includeDeviceSearch)
{
    auto* panels = content.findPanels();
    return panels == nullptr || panels->closePanels (includePreferences, includeDeviceSearch);
}

//==============================================================================
bool MainContentCommands::insertBlockAtSelection (int blockId)
{
    auto* grid = content.getGridPanel();
    // Block ids reach the grid as 16-bit values. The cast keeps the low 16 bits, so an id must lie
    // between 0 and 65535; 65537 would arrive as 1. The same holds for the other casts of a block
    // id below.
    return grid != nullptr && grid->insertBlockAtSelection ((juce::uint16) blockId);
}

// False has two causes that the caller cannot tell apart: no editor, or a step the pages turned
// down.
bool MainContentCommands::stepEditorPage (int step)
{
    auto* editor = content.getEditorPanel();
    return editor != nullptr && editor->getPages().stepPage (step);
}

bool MainContentCommands::deleteSelectedBlock()
{
    auto* grid = content.getGridPanel();
    return grid != nullptr && grid->getKeys().deleteSelectedBlock();
}

bool MainContentCommands::disconnectSelectedBlock()
{
    auto* grid = content.getGridPanel();
    return grid != nullptr && grid->getConnections().disconnectSelectedBlock();
}

bool MainContentCommands::selectGridBlock (int blockId)
{
    auto* grid = content.getGridPanel();
    return grid != nullptr && grid->selectBlockById ((juce::uint16) blockId);
}

bool MainContentCommands::reselectGridCell (int row, int column)
{
    auto* grid = content.getGridPanel();

    if (grid == nullptr)
        return false;

    // The cell is only handed to the grid, and neither row nor column is checked here. The true
    // that follows means that a grid took the request, not that the cell is now selected;
    // reselectGridBlock answers in the same way.
    grid->setReselectCell (row, column);
    return true;
}

bool MainContentCommands::reselectGridBlock (int blockId)
{
    auto* grid = content.getGridPanel();

    if (grid == nullptr)
        return false;

    grid->setReselectId ((juce::uint16) blockId);
    return true;
}

// A visible tool panel keeps the keyboard: the grid is then left alone, and false tells the caller
// that nothing was changed.
bool MainContentCommands::focusGrid()
{
    auto* grid = content.getGridPanel();

    if (grid == nullptr || isToolPanelVisible())
        return false;

    grid->getKeys().setKeyboardNavigation (true);
    return true;
}

bool MainContentCommands::toggleBlockInformation()
{
    auto* grid = content.getGridPanel();

    if (grid == nullptr)
        return false;

    // The new state is derived from the grid's own flag rather than from a copy kept here, so the
    // toggle stays right when something else changes the flag.
    grid->setBlockInfoShown (! grid->isBlockInfoShown());
    return true;
}

bool MainContentCommands::showFixedBlock (int blockId)
{
    auto* grid = content.getGridPanel();
    auto* editor = content.getEditorPanel();

    // Both targets are checked before anything is touched, so a failed request leaves the popups
    // and the grid's selection as they were.
    if (grid == nullptr || editor == nullptr)
        return false;

    // The false leaves the performance panel out of the hiding. The result is dropped because
    // having no popup to hide is no reason to stop.
    hidePopups (false);
    grid->clearSelection();

    // A block already in the editor is not shown a second time. Asking for block 2 while block 2
    // is current still hides the popups, clears the selection and returns true, but skips
    // showBlock.
    if (editor->getCurrentBlock() != blockId)
        editor->showBlock ((juce::uint16) blockId, true);

    return true;
}

void MainContentCommands::clearGridSelection()
{
    if (auto* grid = content.getGridPanel())
        grid->clearSelection();
}

bool MainContentCommands::clickGridCell (int row, int column)
{
    auto* grid = content.getGridPanel();
    auto* block = grid != nullptr ? grid->getBlock (row, column) : nullptr;

    // A cell whose block left the grid meanwhile is not selected again.
    if (block == nullptr || block->getBlockId() == 0)
        return false;

    // The block was obtained from the grid, so getting past the check above also proves that grid
    // is not null.
    grid->selectCell (row, column);
    return true;
}

bool MainContentCommands::importParamScript (const juce::String& filePath)
{
    auto* editor = content.getEditorPanel();
    return editor != nullptr && editor->getEdits().importParamScript (filePath);
}

bool MainContentCommands::assignPerformControl (int slot, bool global)
{
    return content.getPanelHost().assignPerformControl (slot, global, -1, -1);
}

//==============================================================================
juce::Component* MainContentCommands::findTogglePanel (TogglePanel panel) const
{
    // Gives null both when the panel cannot be found and when the value is none of the five
    // listed, so callers handle the two alike. It answers through find only, which lets the
    // visibility and hide requests ask without needing the panel to exist.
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

// The argument is ignored, so the answer is the same for all values. One outside the five listed
// passes this test too, and is turned away by the default case of showTogglePanel.
bool MainContentCommands::hasTogglePanel (TogglePanel) const
{
    // Every toggle panel is there once made, which showing it does first.
    return content.getGridPanel() != nullptr && content.findPanels() != nullptr;
}

bool MainContentCommands::isTogglePanelVisible (TogglePanel panel) const
{
    auto* component = findTogglePanel (panel);
    return component != nullptr && component->isVisible();
}

void MainContentCommands::hideTogglePanel (TogglePanel panel)
{
    // Looking the panel up first keeps a hide request from making a panel just to hide it. It also
    // proves that the panels object exists before getPanels is used below.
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
            // Hiding this editor and cancelling its requests are separate calls. Without the
            // second, answers could still arrive for an editor that is out of view.
            panels.getPPSwitchEditor()->cancelOutstandingRequests();
            break;

        case TogglePanel::performanceControls:
            panels.getPerformCtrlsPanel()->hidePanel();
            break;

        default:
            break;
    }
}

bool MainContentCommands::showTogglePanel (TogglePanel panel)
{
    if (! hasTogglePanel (panel))
        return false;

    auto& panels = content.getPanels();

    switch (panel)
    {
        case TogglePanel::quickBuild:
            // Filling in the blocks is the only step taken for this panel, and the answer is true
            // whatever comes of it. The scene manager and the performance controls report the
            // result of their own showPanel instead.
            panels.getQuickBuildPanel()->populateBlocks();
            return true;

        case TogglePanel::switchEditor:
            panels.getKwSwitchEditor()->openEditor();
            return true;

        case TogglePanel::sceneManager:
            // The editor lets go of a fixed block before the scene manager opens: with block 201
            // current it is switched to 0, while a block such as 3 stays. This happens before
            // showPanel gives its answer, so the editor remains on 0 even if that answer is false.
            if (auto* editor = content.getEditorPanel(); editor != nullptr && isFixedBlock (editor->getCurrentBlock()))
                editor->showBlock (0, false);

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

bool MainContentCommands::hidePopups (bool includePerformPanel)
{
    auto* panels = content.findPanels();
    return panels != nullptr && panels->hidePopups (includePerformPanel);
}

bool MainContentCommands::showTuner()
{
    auto* panels = content.findPanels();

    if (panels == nullptr)
        return false;

    panels->getTunerPanel()->showPanel();
    return true;
}

bool MainContentCommands::showSetLists (int model, const DeviceVersionInfo& version)
{
    auto* panels = content.findPanels();
    // Missing panels and a missing dialog both end up as a null dialog, so the single test below
    // covers both. The leveling window, the exchange window and the bundle import use the same
    // form.
    auto* dialog = panels != nullptr ? panels->getSongSetListDlg() : nullptr;

    if (dialog == nullptr)
        return false;

    dialog->showPanel (model, version);
    return true;
}

// The model matters only when the window is being opened. True means that the window was there to
// toggle, not that it is now visible.
bool MainContentCommands::toggleLevelingWindow (int model)
{
    auto* panels = content.findPanels();
    auto* window = panels != nullptr ? panels->getLevelingWindow() : nullptr;

    if (window == nullptr)
        return false;

    if (window->isVisible())
        window->closeButtonPressed();
    else
        window->showWindow (model);

    return true;
}

bool MainContentCommands::showExchangeWindow (const juce::Array<int>& models, const DeviceVersionInfo& identity,
                                              int presetNumberOffset, int scratchpadCount)
{
    auto* panels = content.findPanels();
    auto* window = panels != nullptr ? panels->getExchangeWindow() : nullptr;

    if (window == nullptr)
        return false;

    auto& dialog = window->getDialog();
    // The dialog gets its product list, is opened with the device's identity and is made active
    // before the window becomes visible, so the user does not see it half set up. The preset
    // offset is cut to 16 bits on the way and must lie between 0 and 65535.
    dialog.setProductList (models);
    dialog.open (identity, (juce::uint16) presetNumberOffset, scratchpadCount);
    dialog.setActive (true);
    window->setVisible (true);
    // Bringing the window to the front also asks for the keyboard focus, which a component can
    // take only while it is showing. It therefore has to follow setVisible.
    window->toFront (true);
    return true;
}

// Needs neither the grid nor the panels, as the runner belongs to the content itself. The result
// is always true and says nothing about whether the utility started.
bool MainContentCommands::openFirmwareUtility (const juce::String& filePath)
{
    content.getUtilityRunner().openFirmwareUtility (filePath);
    return true;
}

bool MainContentCommands::openBundleImport (const BundleMap& bundle)
{
    auto* panels = content.findPanels();
    auto* dialog = panels != nullptr ? panels->getBundleImportDlg() : nullptr;

    if (dialog == nullptr)
        return false;

    // The dialog receives the address of the caller's bundle and no copy is made here, so the
    // bundle must stay alive for as long as the dialog reads through that pointer.
    dialog->openBundleFile (&bundle);
    return true;
}

PreferencesDialog* MainContentCommands::getPreferencesDialog() const
{
    auto* panels = content.findPanels();
    return panels != nullptr ? panels->getPreferencesDialog() : nullptr;
}

DeviceSearchControls* MainContentCommands::getDeviceSearch() const
{
    auto* panels = content.findPanels();
    return panels != nullptr ? panels->getDeviceSearchDialog() : nullptr;
}

// The picker comes from the panel host, not from the panels object that supplies the preferences
// and the device search.
ListPicker* MainContentCommands::getListPicker() const
{
    return content.getPanelHost().getPickerWindow();
}

//==============================================================================
bool MainContentCommands::hasLibraryEntrySelected() const
{
    auto* editor = content.getEditorPanel();
    // Index 0 stands for no selection, so entry 3 gives true, while 0 or a missing editor gives
    // false.
    return editor != nullptr && editor->getLibrary().getSelectedEntryIndex() != 0;
}

bool MainContentCommands::beginSaveToLibrary (int mode)
{
    auto* editor = content.getEditorPanel();
    return editor != nullptr && editor->getLibrary().beginSaveToLibrary (mode);
}

// Unlike beginSaveToLibrary, which passes on the library's own answer, this and the two requests
// after it report only whether there was an editor to ask.
bool MainContentCommands::renameLibraryItem()
{
    return runOnEditor (content.getEditorPanel(), [] (EffectEditorContent& editor) { editor.getLibrary().renameLibraryItem(); });
}

bool MainContentCommands::deleteLibraryItem()
{
    return runOnEditor (content.getEditorPanel(), [] (EffectEditorContent& editor) { editor.getLibrary().deleteLibraryItem(); });
}

bool MainContentCommands::showLibraryItemFolder()
{
    return runOnEditor (content.getEditorPanel(), [] (EffectEditorContent& editor) { editor.getLibrary().showLibraryItemFolder(); });
}

//==============================================================================
CommandContent::BrowserState MainContentCommands::getBrowserState() const
{
    auto* panels = content.findPanels();
    auto* manager = panels != nullptr ? panels->find<KR5ZibManageDialog>() : nullptr;
    // Without a manager the caller gets a default-built state rather than an error, so the state
    // can be read at any time.
    return manager != nullptr ? manager->getBrowserPane().getBrowserState() : BrowserState();
}

bool MainContentCommands::performBrowserCommand (int commandId)
{
    auto* panels = content.findPanels();
    // A command needs a pane to act on, so the manager is fetched with its getter here and not
    // merely looked up as in getBrowserState.
    return panels != nullptr && panels->getManageDialog()->getBrowserPane().performBrowserCommand (commandId);
}

bool MainContentCommands::showManager (ManagerListener& listener, int tab)
{
    auto* panels = content.findPanels();

    if (panels == nullptr)
        return false;

    // The listener is passed by address, so it must outlive any use the dialog makes of it.
    panels->getManageDialog()->setTab (&listener, tab);
    return true;
}

ZibFxReadout* MainContentCommands::findControlBarReadout (const juce::String& name) const
{
    // A lambda held in auto cannot call itself by name, hence the std::function. It captures
    // itself and the name by reference, which holds because it is used only before this method
    // returns.
    std::function<ZibFxReadout* (const juce::Component&)> search = [&] (const juce::Component& parent) -> ZibFxReadout*
    {
        for (auto* child : parent.getChildren())
        {
            // Type and name must both match. A child that fails either test still has its own
            // children searched before the next sibling is looked at, so with duplicate names the
            // first one met in that depth-first order is returned.
            if (auto* readout = dynamic_cast<ZibFxReadout*> (child); readout != nullptr && readout->getName() == name)
                return readout;

            if (auto* found = search (*child))
                return found;
        }

        return nullptr;
    };

    auto* bar = content.getControlBar();
    // The search starts with the bar's children, so the bar itself is never a candidate.
    return bar != nullptr ? search (*bar) : nullptr;
}
