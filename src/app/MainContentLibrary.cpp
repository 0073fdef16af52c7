// What the block library commands ask of the block editor.

#include "MainContentComponent.h"

#include "editor/EffectEditorContent.h"
#include "editor/EffectEditorLibrary.h"

namespace
{
/** Runs the editor's command; false without an editor. */
template <typename Command>
bool runOnEditor (EffectEditorContent* editor, Command command)
{
    // Checked here once, so the commands passed in can take the editor by reference.
    if (editor == nullptr)
        return false;

    command (*editor);
    return true;
}
} // namespace

bool MainContentComponent::hasLibraryEntrySelected() const
{
    // Index 0 counts as no entry selected, as does a missing editor.
    return editorPanel != nullptr && editorPanel->getLibrary().getSelectedEntryIndex() != 0;
}

bool MainContentComponent::beginSaveToLibrary (int mode)
{
    // With an editor, the result is the library's own answer.
    return editorPanel != nullptr && editorPanel->getLibrary().beginSaveToLibrary (mode);
}

bool MainContentComponent::renameLibraryItem()
{
    // True says that the editor was asked, not that an item was renamed; the same holds for
    // deleting and for showing the folder.
    return runOnEditor (editorPanel.get(), [] (EffectEditorContent& editor) { editor.getLibrary().renameLibraryItem(); });
}

bool MainContentComponent::deleteLibraryItem()
{
    return runOnEditor (editorPanel.get(), [] (EffectEditorContent& editor) { editor.getLibrary().deleteLibraryItem(); });
}

bool MainContentComponent::showLibraryItemFolder()
{
    return runOnEditor (editorPanel.get(), [] (EffectEditorContent& editor) { editor.getLibrary().showLibraryItemFolder(); });
}
