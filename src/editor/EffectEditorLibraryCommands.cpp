// The block library commands of the block editor: saving the block shown, and renaming,
// deleting and showing the library entry selected in the header's drop-down.

#include "EffectEditorContent.h"

#include "BlockLibrarySaveDlg.h"
#include "EffectEditorHost.h"
#include "EffectEditorLibrary.h"
#include "device/Ded3DeviceManager.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "platform/ExternalLauncher.h"
#include "desktop/PromptService.h"
#include "protocol/ShuntIds.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/LanguageTextFile.h"

namespace
{
constexpr int yesTextId = 6, noTextId = 7, deleteTitleTextId = 10, deleteTextId = 11;
} // namespace

bool EffectEditorContent::beginSaveToLibrary (int mode)
{
    libraryView->setSaveAction (currentBlockId, EffectEditorLibrary::noAction);

    if (currentBlockId == 0 || isShuntId (currentBlockId) || deviceManager == nullptr)
        return false;

    libraryView->setSaveAction (currentBlockId, mode + 1);
    return deviceManager->getBlocks().startCopyBlockToLibrary (currentBlockId);
}

void EffectEditorContent::renameLibraryItem()
{
    auto* entry = blockLibrary != nullptr ? blockLibrary->findEntryByIndex (libraryView->getSelectedEntryIndex()) : nullptr;
    auto* dialog = host != nullptr ? host->getBlockLibrarySaveDlg() : nullptr;

    if (entry != nullptr && dialog != nullptr)
        dialog->open (libraryView.get(), BlockLibrarySaveDlg::renameMode, entry->getId(), entry->getName());
}

void EffectEditorContent::deleteLibraryItem()
{
    const auto index = libraryView->getSelectedEntryIndex();
    const auto* entry = blockLibrary != nullptr ? blockLibrary->findEntryByIndex (index) : nullptr;

    if (entry == nullptr
        || ! PromptService::confirm (PromptService::Icon::warning, LanguageTextFile::getTextOrDefault (deleteTitleTextId),
                                     LanguageTextFile::getTextOrDefault (deleteTextId),
                                     LanguageTextFile::getTextOrDefault (yesTextId), LanguageTextFile::getTextOrDefault (noTextId)))
        return;

    // The entry is found again: the library may have been read again while the box was open.
    blockLibrary->removeLinksToEntry (index);

    if (const auto* stillThere = blockLibrary->findEntryByIndex (index))
        blockLibrary->deleteEntry (stillThere->getId(), true);

    libraryView->refreshDropDown();
}

void EffectEditorContent::showLibraryItemFolder()
{
    auto shown = settings != nullptr ? settings->getBlocksFolder() : juce::File();

    if (const auto* entry = blockLibrary != nullptr ? blockLibrary->findEntryByIndex (libraryView->getSelectedEntryIndex()) : nullptr)
        shown = juce::File::isAbsolutePath (entry->getFile()) ? juce::File (entry->getFile()) : juce::File();

    // The folder is handed to the desktop's file browser as one argument, never through a shell.
    if (shown.existsAsFile())
        ExternalLauncher::get().openFile (shown.getParentDirectory());
    else if (shown.isDirectory())
        ExternalLauncher::get().openFile (shown);
}
