/*
 * Answers and carries out the commands for the block library and for the preset and cab manager.
 * Library calls go to the block editor, manager calls to its dialog. Questions look the manager up
 * with find(), which leaves an unmade dialog unmade, while performBrowserCommand() and
 * showManager() use the getter that makes it.
 */
#include "MainContentLibraryCommands.h"

#include "MainContentComponent.h"
#include "MainContentPanels.h"
#include "editor/EffectEditorContent.h"
#include "editor/EffectEditorLibrary.h"
#include "manager/ZibManageDialog.h"

namespace
{
/** Runs the editor's command; false without an editor. */
template <typename Command>
bool runOnEditor (EffectEditorContent* editor, Command command)
{
    // The commands run here return nothing, so the result only tells whether there was an editor
    // to run them on.
    if (editor == nullptr)
        return false;

    command (*editor);
    return true;
}
} // namespace

MainContentLibraryCommands::MainContentLibraryCommands (MainContentComponent& contentToServe)
    : content (contentToServe)
{
}

//==============================================================================
bool MainContentLibraryCommands::isManagerVisible() const
{
    auto* panels = content.findPanels();
    auto* manager = panels != nullptr ? panels->find<KR5ZibManageDialog>() : nullptr;
    // A manager that was never made counts as hidden.
    return manager != nullptr && manager->isVisible();
}

bool MainContentLibraryCommands::hasLibraryEntrySelected() const
{
    auto* editor = content.getEditorPanel();
    // Entry index 0 means that nothing is selected.
    return editor != nullptr && editor->getLibrary().getSelectedEntryIndex() != 0;
}

CommandLibraryContent::BrowserState MainContentLibraryCommands::getBrowserState() const
{
    auto* panels = content.findPanels();
    auto* manager = panels != nullptr ? panels->find<KR5ZibManageDialog>() : nullptr;
    // Before the manager is made, callers get a default-constructed state and need no null check.
    return manager != nullptr ? manager->getBrowserPane().getBrowserState() : BrowserState();
}

bool MainContentLibraryCommands::performBrowserCommand (int commandId)
{
    auto* panels = content.findPanels();
    // May make the manager, since the browser that performs the command belongs to it; the result
    // is the browser's answer.
    return panels != nullptr && panels->getManageDialog()->getBrowserPane().performBrowserCommand (commandId);
}

bool MainContentLibraryCommands::showManager (ManagerListener& listener, int tab)
{
    auto* panels = content.findPanels();

    if (panels == nullptr)
        return false;

    // Makes the manager on first use. True reports that the tab was requested.
    panels->getManageDialog()->setTab (&listener, tab);
    return true;
}

bool MainContentLibraryCommands::beginSaveToLibrary (int mode)
{
    auto* editor = content.getEditorPanel();
    return editor != nullptr && editor->getLibrary().beginSaveToLibrary (mode);
}

bool MainContentLibraryCommands::renameLibraryItem()
{
    return runOnEditor (content.getEditorPanel(), [] (EffectEditorContent& editor) { editor.getLibrary().renameLibraryItem(); });
}

bool MainContentLibraryCommands::deleteLibraryItem()
{
    return runOnEditor (content.getEditorPanel(), [] (EffectEditorContent& editor) { editor.getLibrary().deleteLibraryItem(); });
}

bool MainContentLibraryCommands::showLibraryItemFolder()
{
    return runOnEditor (content.getEditorPanel(), [] (EffectEditorContent& editor) { editor.getLibrary().showLibraryItemFolder(); });
}
