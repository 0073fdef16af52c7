/*
 * Forwards the calls of four host interfaces to the content, its MainContentPanels and the main
 * window. Panel questions start at content.findPanels(), and a null answer there turns into
 * nullptr or false. Calls that go on with find look a panel up as it is, while those that go on
 * with a get method make it first, so a mere question about what is on screen should use find. The
 * one object owned here is the link for the library name dialog, made on its first opening and
 * then reused.
 */
#include "MainContentPanelHost.h"

#include "MainAppWindow.h"
#include "MainContentComponent.h"
#include "MainContentPanels.h"
#include "PerformLibraryLink.h"
#include "editor/BlockLibrarySaveDlg.h"
#include "editor/EffectEditorContent.h"
#include "editor/EffectEditorMenus.h"
#include "editor/GridUnitContent.h"
#include "footcontroller/KwSwitchEditor.h"
#include "footcontroller/PPSwitchEditor.h"
#include "manager/PresetCabBundleExport.h"
#include "setlists/SongSetListDlg.h"
#include "tools/ModifierDialog.h"
#include "tools/PerformCtrlsPanel.h"
#include "tools/QuickBuildPanel.h"
#include "tools/SceneManagerPanel.h"

MainContentPanelHost::MainContentPanelHost (MainContentComponent& contentToServe, MainAppWindow& window)
    : content (contentToServe), mainWindow (window)
{
}

// Defined here, where PerformLibraryLink is a complete type: the header only declares it, and the
// unique_ptr member needs the full type to delete the link.
MainContentPanelHost::~MainContentPanelHost() = default;

//==============================================================================
juce::Component* MainContentPanelHost::getVisiblePanel() const
{
    auto* panels = content.findPanels();
    return panels != nullptr ? panels->getVisiblePanel() : nullptr;
}

bool MainContentPanelHost::isPopupPanelVisible() const
{
    auto* panels = content.findPanels();
    return panels != nullptr && panels->isPopupPanelVisible();
}

bool MainContentPanelHost::isPerformPanelVisible() const
{
    auto* panels = content.findPanels();
    // Uses find, as asking for the state must not make the panel; until it is made the answer is
    // false.
    auto* perform = panels != nullptr ? panels->find<PerformCtrlsPanel>() : nullptr;
    return perform != nullptr && perform->isVisible();
}

juce::ChangeBroadcaster* MainContentPanelHost::getWindowBroadcaster() const
{
    return &mainWindow;
}

bool MainContentPanelHost::getCommStateFlag() const
{
    return mainWindow.getLinkSupervisor().getCommStateFlag();
}

void MainContentPanelHost::addPendingCode (int code)
{
    // The number is passed on unchanged, so both classes must give this job the same value; a
    // difference stops the build here.
    static_assert (EffectEditorHost::queryAllParamDefinitionsCode == LinkSupervisor::queryAllParamDefinitions);
    mainWindow.addPendingCode (code);
}

void MainContentPanelHost::showBubbleMessage (const juce::String& text, int displayMilliseconds)
{
    content.showBubbleMessage (text, displayMilliseconds);
}

PickerWindow* MainContentPanelHost::getPickerWindow() const
{
    auto* panels = content.findPanels();
    return panels != nullptr ? panels->getPickerWindow() : nullptr;
}

SequencerDialog* MainContentPanelHost::getSequencerDialog() const
{
    auto* panels = content.findPanels();
    return panels != nullptr ? panels->getSequencerDialog() : nullptr;
}

ModifierDialog* MainContentPanelHost::getModifierDialog() const
{
    auto* panels = content.findPanels();
    return panels != nullptr ? panels->getModifierDialog() : nullptr;
}

BlockLibrarySaveDlg* MainContentPanelHost::getBlockLibrarySaveDlg() const
{
    auto* panels = content.findPanels();
    return panels != nullptr ? panels->getBlockLibrarySaveDlg() : nullptr;
}

//==============================================================================
juce::Component* MainContentPanelHost::findToolPanel (ToolPanel panel) const
{
    auto* panels = content.findPanels();

    if (panels == nullptr)
        return nullptr;

    // There is no default case, so a compiler can warn when ToolPanel gains a value. A new value
    // also belongs in the list that isCoveredByToolPanel walks, or that panel will not count as
    // covering others.
    switch (panel)
    {
        case ToolPanel::quickBuild: return panels->find<QuickBuildPanel>();
        case ToolPanel::performance: return panels->find<PerformCtrlsPanel>();
        case ToolPanel::footControl: return panels->find<KR5KwSwitchEditor>();
        case ToolPanel::perPresetSwitch: return panels->find<PPSwitchEditor>();
        case ToolPanel::sceneManager: return panels->find<SceneManagerPanel>();
        case ToolPanel::setLists: return panels->find<SongSetListDlg>();
    }

    return nullptr;
}

// Compares siblings in the parent's child list, where JUCE draws a higher index in front. With the
// component at index 3 and bounds 0, 0, 800, 600, a visible panel at index 5 with bounds 0, 0,
// 1000, 700 covers it; moved to x = 10, or placed at index 2, it does not. One panel must cover
// the whole area, so two that hide a half each do not count.
bool MainContentPanelHost::isCoveredByToolPanel (const juce::Component& component) const
{
    auto* parent = component.getParentComponent();

    if (parent == nullptr)
        return false;

    const auto index = parent->getIndexOfChildComponent (&component);

    for (auto panel : { ToolPanel::quickBuild, ToolPanel::performance, ToolPanel::footControl,
                        ToolPanel::perPresetSwitch, ToolPanel::sceneManager, ToolPanel::setLists })
    {
        auto* inFront = findToolPanel (panel);

        // The same parent is required first, because child indices and bounds can be compared only
        // within one parent.
        if (inFront != nullptr && inFront != &component && inFront->isVisible()
            && inFront->getParentComponent() == parent && parent->getIndexOfChildComponent (inFront) > index
            && inFront->getBounds().contains (component.getBounds()))
            return true;
    }

    return false;
}

bool MainContentPanelHost::isToolPanelShown (ToolPanel panel) const
{
    auto* component = findToolPanel (panel);
    return component != nullptr && component->isVisible() && ! isCoveredByToolPanel (*component);
}

int MainContentPanelHost::getEditorBlockId() const
{
    auto* editor = content.getEditorPanel();
    return editor != nullptr ? (int) editor->getCurrentBlock() : 0;
}

bool MainContentPanelHost::isGridShowingBlockInfo() const
{
    auto* grid = content.getGridPanel();
    return grid != nullptr && grid->isBlockInfoShown() && ! isCoveredByToolPanel (*grid);
}

AmpInfoPopup* MainContentPanelHost::getAmpInfoPopup() const
{
    auto* panels = content.findPanels();
    return panels != nullptr ? panels->getAmpInfoPopup() : nullptr;
}

AmpInfoPopup* MainContentPanelHost::findAmpInfoPopup() const
{
    // Looks the popup up without making it, unlike getAmpInfoPopup, so the answer is nullptr until
    // the popup has been made.
    auto* panels = content.findPanels();
    return panels != nullptr ? panels->find<AmpInfoPopup>() : nullptr;
}

EffectEditorContent* MainContentPanelHost::getEditorPanel() const
{
    return content.getEditorPanel();
}

SceneManagerPanel* MainContentPanelHost::getSceneManagerPanel() const
{
    auto* panels = content.findPanels();
    return panels != nullptr ? panels->getSceneManagerPanel() : nullptr;
}

void MainContentPanelHost::openBundleExport (const BundleMap& bundle)
{
    auto* panels = content.findPanels();

    if (auto* dialog = panels != nullptr ? panels->getBundleExportDlg() : nullptr)
        dialog->openForPreset (&bundle);
}

//==============================================================================
int MainContentPanelHost::getSelectedGridBlockId() const
{
    auto* grid = content.getGridPanel();
    return grid != nullptr ? grid->getSelectedBlockId() : 0;
}

void MainContentPanelHost::openModifierEditor (int model, juce::uint16 blockId, juce::uint16 parameterId,
                                               const juce::String& title)
{
    if (auto* dialog = getModifierDialog())
        dialog->openForParameter (model, blockId, parameterId, title);
}

//==============================================================================
bool MainContentPanelHost::assignPerformControl (int slot, bool global, int effectId, int parameterId)
{
    auto* editor = content.getEditorPanel();
    return editor != nullptr && editor->getMenus().assignPerformControl (slot, global, 0, effectId, parameterId);
}

void MainContentPanelHost::openLibraryNameDialog (int mode, const juce::String& name)
{
    // The getter makes the dialog on first use. A dialog that is not null also shows that the
    // panels exist, so the getPanels call below finds them in place.
    auto* dialog = getBlockLibrarySaveDlg();

    if (dialog == nullptr)
        return;

    // The link is built once, from the performance panel and the dialog. MainContentPanels keeps
    // both in slots that are filled once, so a later opening can reuse the same link.
    if (performLibraryLink == nullptr)
        performLibraryLink =
            std::make_unique<PerformLibraryLink> (*content.getPanels().getPerformCtrlsPanel(), *dialog);

    // The link is passed at each opening, since MainContentPanels::closePanels clears the dialog's
    // listener.
    dialog->open (performLibraryLink.get(), mode, {}, name);
}

void MainContentPanelHost::closeLibraryNameDialog()
{
    if (auto* dialog = getBlockLibrarySaveDlg())
        dialog->close();
}

void MainContentPanelHost::focusLibraryNameEditor()
{
    if (auto* dialog = getBlockLibrarySaveDlg())
        dialog->focusNameEditor();
}
