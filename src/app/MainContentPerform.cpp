/*
 * Lets the performance controls borrow the block library's save dialog for entering names, and
 * hands control assignments to the block editor's menus. Opening ties the dialog to a link object
 * that the content keeps, while closing and focusing go straight to the dialog.
 */
#include "app/MainContentComponent.h"

#include "app/MainContentPanels.h"
#include "app/PerformLibraryLink.h"

#include "editor/BlockLibrarySaveDlg.h"
#include "editor/EffectEditorContent.h"
#include "editor/EffectEditorMenus.h"
#include "tools/PerformCtrlsPanel.h"

bool MainContentComponent::assignPerformControl (int slot, bool global, int effectId, int parameterId)
{
    return editorPanel != nullptr && editorPanel->getMenus().assignPerformControl (slot, global, 0, effectId, parameterId);
}

void MainContentComponent::openLibraryNameDialog (int mode, const juce::String& name)
{
    auto* dialog = panels != nullptr ? panels->getBlockLibrarySaveDlg() : nullptr;

    if (dialog == nullptr)
        return;

    // Built on the first opening and kept, because the dialog is handed only a raw pointer to it;
    // later openings reuse the same link.
    if (performLibraryLink == nullptr)
        performLibraryLink = std::make_unique<PerformLibraryLink> (*panels->getPerformCtrlsPanel(), *dialog);

    dialog->open (performLibraryLink.get(), mode, {}, name);
}

void MainContentComponent::closeLibraryNameDialog()
{
    if (auto* dialog = panels != nullptr ? panels->getBlockLibrarySaveDlg() : nullptr)
        dialog->close();
}

void MainContentComponent::focusLibraryNameEditor()
{
    if (auto* dialog = panels != nullptr ? panels->getBlockLibrarySaveDlg() : nullptr)
        dialog->focusNameEditor();
}
