/*
 * Fills the header's drop-down with library entries of the current block's type and carries a save
 * from the device's copy of a block to a stored, linked entry. A save runs in stages:
 * beginSaveToLibrary() notes the block and action and starts the copy, queryFinished() takes the
 * delivered data, and either the linked entry is overwritten at once or the name dialog decides
 * through libraryDialogAccepted(). The noted block, the action and the pending entry are the state
 * these stages share, and endSave() clears all three together. Links are kept per block, either
 * for the whole block (channel -1) or for one channel, and the whole-block link is looked up
 * first. Changes to the library are followed by refreshDropDown(), because the list holds copies
 * of names and indexes.
 */
#include "EffectEditorLibrary.h"

#include "EffectEditorContent.h"
#include "EffectEditorHost.h"
#include "controls/DropDownCtrl.h"
#include "device/Ded3DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "platform/ExternalLauncher.h"
#include "protocol/ShuntIds.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "desktop/PromptService.h"
#include "settings/LanguageTextFile.h"
#include "settings/TextHelpers.h"
#include "skin/ImageDepot.h"
#include "tools/PickerWindow.h"
#include "widgets/QELLabelComponent.h"

namespace
{
constexpr const char* productName = "KR5-Edit";
// These are ids of language texts, resolved through LanguageTextFile::getTextOrDefault() at the
// moment a box or notice is shown.
constexpr int uniqueNameTextId = 14, overwriteTextId = 15, errorsLoggedTextId = 16;
constexpr int yesTextId = 6, noTextId = 7, deleteTitleTextId = 10, deleteTextId = 11;
constexpr int libraryErrorBubbleMs = 5000, sonofitBubbleMs = 3000, skinDefaultBubbleTime = -1;

/** The texts of a Sonofit export's result, by status. */
constexpr const char* sonofitErrors[] { "Error: Sonofit Export encountered an invalid message.",
                                        "Error: Sonofit Export encountered an invalid id.",
                                        "Error: Sonofit Export encountered an invalid parameter.",
                                        "Error: Sonofit Export encountered an invalid value.",
                                        "Error: Sonofit Export encountered an invalid argument.",
                                        "Error: Sonofit Export encountered a function failure.",
                                        "Error: Sonofit Export failed due to excessive CPU." };

/** Gives the label's shown text the colour: with state colours, the normal and selected ones. */
void setLabelTextColour (QELLabelComponent& label, juce::Colour colour)
{
    juce::Colour colours[6];

    // A label without state colours has just the one normal text colour to change.
    if (! label.getStateColours (colours))
    {
        label.setNormalTextColour (colour);
        return;
    }

    // Positions 0 and 2 take the new colour; the other four are handed back as they were read, so
    // that the label's remaining colours survive the change.
    label.setStateColours (colour, colours[1], colour, colours[3], colours[4], colours[5]);
}
} // namespace

EffectEditorLibrary::EffectEditorLibrary (EffectEditorContent& panel) : owner (panel) {}

EffectEditorLibrary::~EffectEditorLibrary() = default;

// Looked up afresh on each call instead of being stored, so a panel without a host, or a host
// without the dialog, simply yields nullptr.
BlockLibrarySaveDlg* EffectEditorLibrary::getDialog() const
{
    return owner.host != nullptr ? owner.host->getBlockLibrarySaveDlg() : nullptr;
}

//==============================================================================
void EffectEditorLibrary::refreshDropDown()
{
    auto* dropDown = owner.widgets.dropdownBlockLib.get();
    auto* library = owner.blockLibrary;

    if (dropDown == nullptr || library == nullptr)
        return;

    // A negative result means no link. The whole-block link (channel -1) is tried first and the
    // link of the block's current channel second, the same order queryFinished() uses, so the
    // entry shown is the one that "Save" overwrites.
    const auto block = owner.currentBlockId;
    auto linked = library->findLinkedEntry (block, -1);

    if (linked < 0)
        linked = library->findLinkedEntry (block, owner.getBlockChannelOrZero (block));

    // The ids are resolved to entries before the numbering, and ids without an entry are dropped,
    // so that numbers and entries have equal length and numbers[i] belongs to entries[i].
    juce::Array<BlockLibraryEntry::Id> ids;
    library->getEntriesOfType (owner.currentBlockType, ids);
    juce::Array<const BlockLibraryEntry*> entries;

    for (const auto& id : ids)
        if (const auto* entry = library->findEntryById (id))
            entries.add (entry);

    juce::StringArray numbers;
    makeNumberedNames (1, entries.size(), {}, "  ", numbers);
    juce::Array<DropDownItem> items;

    for (int i = 0; i < entries.size(); ++i)
    {
        // Filled by getChannel() but not used here: the icon depends just on whether the entry is
        // for a channel at all.
        int channel = 0;
        DropDownItem item;
        item.text = numbers[i];
        item.name = entries[i]->getName();
        // The item carries the entry's library index, not its position in the list. The link
        // selection below and getSelectedEntryIndex() both rely on that.
        item.id = entries[i]->getIndex();

        if (owner.imageDepot != nullptr)
            item.image = entries[i]->getChannel (channel) ? owner.imageDepot->getChannelLibraryIcon()
                                                          : owner.imageDepot->getWholeBlockLibraryIcon();

        items.add (item);
    }

    // The picker window is shared with other panels, so it is closed before the new items replace
    // those it may be showing.
    dropDown->closePicker();
    dropDown->attachPicker (owner.host != nullptr ? owner.host->getPickerWindow() : nullptr, items, -1);

    if (linked >= 0)
        dropDown->selectItemById (linked, false);

    // Reached when the block has no link, or when its linked entry is not among the items listed.
    // The text is emptied as well, so that the name of an earlier block's entry does not stay in
    // the header.
    if (dropDown->getSelectedIndex() < 0)
    {
        dropDown->setSelectedIndex (-1);
        dropDown->setText ({});
    }

    // This comes last because the colour depends on the selection made above.
    updateColour();
}

void EffectEditorLibrary::updateColour()
{
    auto* dropDown = owner.widgets.dropdownBlockLib.get();

    if (dropDown == nullptr)
        return;

    // The change colour is the starting assumption; it also stands when there is no library or no
    // selected item, since neither can be in sync.
    auto colour = juce::Colour (owner.colorLibraryChange);
    int id = 0;

    if (owner.blockLibrary != nullptr && dropDown->getItemId (dropDown->getSelectedIndex(), id)
        && owner.blockLibrary->isLinkInSync ((juce::uint16) id))
        colour = juce::Colour (owner.colorLibraryMatch);

    // The last colour applied is remembered, so repeated calls with an unchanged state do not
    // touch the label.
    if (colour == shownColour)
        return;

    shownColour = colour;

    if (auto* label = dropDown->getValueLabel())
        setLabelTextColour (*label, colour);
}

juce::uint16 EffectEditorLibrary::getSelectedEntryIndex() const
{
    const auto* dropDown = owner.widgets.dropdownBlockLib.get();

    if (dropDown == nullptr)
        return 0;

    const auto* item = dropDown->getItem (dropDown->getSelectedIndex());
    // 0 stands for "no entry". The rename, delete and folder commands pass the value on to
    // findEntryByIndex() and test the entry they get back, so they need no separate check for an
    // empty selection.
    return item != nullptr && item->name.isNotEmpty() ? (juce::uint16) item->id : (juce::uint16) 0;
}

void EffectEditorLibrary::clearMatch()
{
    auto* dropDown = owner.widgets.dropdownBlockLib.get();
    int id = 0;

    // The mark is cleared in the library alone; the text keeps its colour until updateColour()
    // runs.
    if (dropDown != nullptr && owner.blockLibrary != nullptr && dropDown->getItemId (dropDown->getSelectedIndex(), id))
        owner.blockLibrary->clearLinkInSync ((juce::uint16) id);
}

//==============================================================================
void EffectEditorLibrary::setSaveAction (juce::uint16 blockId, int action)
{
    // Data left over from an earlier save belongs to another block or action and must not be
    // stored under the new one.
    pendingLibraryEntry.reset();
    libraryActionBlockId = blockId;
    libraryAction = action;
}

void EffectEditorLibrary::endSave()
{
    // Once the action is back to noAction, a late query result is ignored by queryFinished(), and
    // operationFailed() has nothing to end.
    pendingLibraryEntry.reset();
    libraryActionBlockId = 0;
    libraryAction = noAction;
}

juce::String EffectEditorLibrary::getPresetName() const
{
    PresetStatus status;

    if (owner.deviceManager == nullptr || ! owner.deviceManager->getRecords().getPresetStatus (status))
        return {};

    // The name is trimmed because it becomes the dialog's suggestion and the first part of the
    // entry names in saveAllBlocks(). Without a preset status the name is empty.
    return status.getPresetName().trim();
}

void EffectEditorLibrary::openDialog (int mode, const BlockLibraryEntry::Id& entryId, const juce::String& name)
{
    // Without a dialog nobody could answer, so the save ends here and the pending data is dropped
    // instead of waiting for good.
    if (auto* dialog = getDialog())
        dialog->open (this, mode, entryId, name);
    else
        endSave();
}

void EffectEditorLibrary::queryFinished()
{
    // A query that no save is waiting for is left alone, before the clipboard is even read.
    if (libraryAction != saveAction && libraryAction != saveAsAction)
        return;

    juce::OwnedArray<BlockLibraryEntry> delivered;

    if (owner.deviceManager != nullptr)
        owner.deviceManager->getClipboards().copyBlockLibraryEntries (delivered);

    auto* library = owner.blockLibrary;

    // A garbled or missing reply delivers nothing: there is nothing to store.
    if (delivered.isEmpty() || library == nullptr || libraryActionBlockId == 0)
    {
        endSave();
        return;
    }

    // Ownership of the first delivered entry moves here; any further ones are deleted with the
    // array.
    pendingLibraryEntry.reset (delivered.removeAndReturn (0));
    // The block noted at the start of the save is used, not the one shown now, because the user
    // may have moved to another block while the device was answering.
    const auto block = libraryActionBlockId;
    // The channel, by contrast, is read now, on arrival of the data, and not when the save was
    // started.
    const auto channel = owner.getBlockChannelOrZero (block);
    auto linked = library->findLinkedEntry (block, -1);

    if (linked < 0)
        linked = library->findLinkedEntry (block, channel);

    auto* entry = linked >= 0 ? library->findEntryByIndex ((juce::uint16) linked) : nullptr;

    if (entry == nullptr)
    {
        // A block without a linked entry needs a name even for a plain "Save", so the dialog opens
        // in the mode of the running action with the preset's name as its suggestion.
        openDialog (libraryAction, {}, getPresetName());
        return;
    }

    if (libraryAction == saveAsAction)
    {
        // "Save As" starts from the linked entry's name. Accepting that name unchanged leads to
        // the overwrite question in storePending() as long as the entry still holds it.
        openDialog (saveAsAction, entry->getId(), entry->getName());
        return;
    }

    int entryChannel = 0;
    // Read before copyDataFrom(), so that the entry's own choice between whole block and single
    // channel decides the link below, whatever the delivered data says.
    const auto perChannel = entry->getChannel (entryChannel);
    const auto& version = owner.deviceVersion;
    entry->copyDataFrom (pendingLibraryEntry.get());
    entry->setDeviceVersion (version.model, (juce::uint8) version.major, (juce::uint8) version.minor);

    // A channel entry follows the block's present channel: one that was saved for channel 0 and is
    // saved again while the block is on channel 2 is marked for 2, and the link is made for 2 as
    // well.
    if (perChannel)
        entry->setChannel (true, channel);

    // Marked before saveModifiedEntries() is called below, which is the step that writes the
    // changes.
    entry->setModified (true);
    library->setLinkedEntry (block, perChannel ? channel : -1, entry->getIndex());
    library->saveModifiedEntries();
    // The pending entry has been copied, not handed over, so ending the save also frees it.
    endSave();
    refreshDropDown();
}

void EffectEditorLibrary::operationFailed()
{
    // A pending entry means that the copy has already arrived and the name dialog is open. A
    // failure of some other operation must not throw that data away.
    if (owner.deviceManager == nullptr || libraryAction == noAction || pendingLibraryEntry != nullptr)
        return;

    const auto& query = owner.deviceManager->getOperations().libraryCopyBlock;

    // While the copy query is still running, or when it has completed, the failure belongs to
    // another operation and the save goes on.
    if (! query.isRunning() && query.getState() != QelStateMachine::complete)
        endSave();
}

//==============================================================================
void EffectEditorLibrary::libraryDialogAccepted()
{
    auto* dialog = getDialog();

    if (dialog == nullptr)
        return;

    // Trimmed first, so "  Lead " is stored as "Lead" and a name of blanks alone counts as empty.
    const auto name = dialog->getName().trim();
    const auto mode = dialog->getMode();

    // An entry without a name could not be told apart in the lists: the user names it first.
    if (name.isEmpty() || (mode != BlockLibrarySaveDlg::saveMode && mode != BlockLibrarySaveDlg::saveAsMode
                           && mode != BlockLibrarySaveDlg::renameMode))
    {
        dialog->focusNameEditor();
        return;
    }

    // For a save the type comes from the block noted at its start, so names are compared within
    // that block's type even if another block is shown by now. A rename takes the type from the
    // entry itself.
    const auto done = mode == BlockLibrarySaveDlg::renameMode
                          ? renameEntry (*dialog, name)
                          : storePending (*dialog, getEffectType (libraryActionBlockId), name);

    // The dialog stays open with the pending data untouched, so the user can type another name and
    // accept again.
    if (! done)
    {
        dialog->focusNameEditor();
        return;
    }

    dialog->close();

    if (owner.blockLibrary != nullptr)
        owner.blockLibrary->saveModifiedEntries();

    refreshDropDown();
    // Last, because a finished save has no further use for the block, the action or any pending
    // entry that was copied into an existing one.
    endSave();
}

bool EffectEditorLibrary::storePending (BlockLibrarySaveDlg& dialog, int blockType, const juce::String& name)
{
    auto* library = owner.blockLibrary;

    // Nothing waits to be stored (the save was already ended): the dialog only closes.
    if (library == nullptr || pendingLibraryEntry == nullptr)
        return true;

    const auto block = libraryActionBlockId;
    const auto perChannel = dialog.isCurrentChannelOnly();
    const auto channel = owner.getBlockChannelOrZero (block);
    // Links use -1 for the whole block. With the block on channel 2, a channel-only save links
    // channel 2, and any other save links -1.
    const auto linkChannel = perChannel ? channel : -1;

    // Names have to be unique within a block type; the same name under another type does not count
    // as taken here.
    if (library->isNameFree (blockType, name))
    {
        pendingLibraryEntry->setName (name);
        pendingLibraryEntry->setChannel (perChannel, channel);

        if (perChannel)
            pendingLibraryEntry->clearRecords();

        // The library takes over the entry, so name and channel are set before this call, and just
        // the returned index is used afterwards.
        const auto index = library->insertEntry (std::move (pendingLibraryEntry), true, true);
        library->setLinkedEntry (block, linkChannel, index);
        return true;
    }

    // A refusal returns false, which keeps the dialog open and the pending data in place for
    // another name.
    if (! PromptService::confirm (PromptService::Icon::info, productName, LanguageTextFile::getTextOrDefault (overwriteTextId)))
        return false;

    // Looked up after the answer and not before the question, so that no entry pointer is held
    // while the box is open. If the entry has gone by then, the user is back at the name.
    auto* existing = library->findEntryByName (blockType, name);

    if (existing == nullptr)
        return false;

    // The stored data now comes from the connected device, and says so.
    const auto& version = owner.deviceVersion;
    existing->copyDataFrom (pendingLibraryEntry.get());
    existing->setDeviceVersion (version.model, (juce::uint8) version.major, (juce::uint8) version.minor);
    existing->setChannel (perChannel, channel);
    existing->setModified (true);

    if (perChannel)
        existing->clearRecords();

    // The existing entry keeps its index, and the block is now linked to it for the whole block or
    // the chosen channel.
    library->setLinkedEntry (block, linkChannel, existing->getIndex());
    return true;
}

bool EffectEditorLibrary::renameEntry (BlockLibrarySaveDlg& dialog, const juce::String& name)
{
    auto* library = owner.blockLibrary;

    // True lets the dialog close: without a library there is nothing that could be renamed.
    if (library == nullptr)
        return true;

    // The entry may have gone with a reload since the dialog opened: then nothing changes.
    auto* entry = library->findEntryById (dialog.getEntryId());
    const auto blockType = entry != nullptr ? entry->getEffectType() : getEffectType (libraryActionBlockId);

    // The check comes before the change, so a refused name leaves the entry as it was and the
    // dialog open.
    if (! library->isNameFree (blockType, name))
    {
        PromptService::showMessage (PromptService::Icon::warning, productName, LanguageTextFile::getTextOrDefault (uniqueNameTextId));
        return false;
    }

    if (entry != nullptr)
        entry->setName (name);

    return true;
}

void EffectEditorLibrary::libraryDialogCancelled()
{
    if (auto* dialog = getDialog())
        dialog->close();

    endSave();
}

//==============================================================================
void EffectEditorLibrary::saveAllBlocks()
{
    auto* library = owner.blockLibrary;
    juce::OwnedArray<BlockLibraryEntry> delivered;

    // The entries are copied out of the clipboard into this function's own array, which owns
    // whatever the loop has not yet taken.
    if (owner.deviceManager != nullptr)
        owner.deviceManager->getClipboards().copyBlockLibraryEntries (delivered);

    if (library == nullptr || delivered.isEmpty())
        return;

    // Read once before the loop, so that one run gives all its entries the same prefix.
    const auto presetName = getPresetName();

    while (! delivered.isEmpty())
    {
        std::unique_ptr<BlockLibraryEntry> entry (delivered.removeAndReturn (0));
        // Block and link channel are read while the entry is still owned here; after insertEntry()
        // the pointer has been moved from.
        const auto block = entry->getEffectId();
        int channel = 0;
        const auto linkChannel = entry->getChannel (channel) ? owner.getBlockChannelOrZero (block) : -1;

        juce::String blockName;
        getEffectName (block, blockName);
        // With preset "Lead" and a block named "Amp 1" the entry is called "Lead-Amp 1". No check
        // for a name already in use is made here.
        entry->setName (presetName + "-" + blockName);
        entry->setSecondText (presetName);

        const auto index = library->insertEntry (std::move (entry), true, true);
        library->setLinkedEntry (block, linkChannel, index);
    }

    refreshDropDown();
    library->saveModifiedEntries();

    if (owner.host != nullptr)
        owner.host->showBubbleMessage ("Save all Blocks completed.", skinDefaultBubbleTime);
}

void EffectEditorLibrary::libraryLoadFinished()
{
    if (owner.blockLibrary != nullptr && owner.blockLibrary->getLog().hasLoggedErrors() && owner.host != nullptr)
        owner.host->showBubbleMessage (LanguageTextFile::getTextOrDefault (errorsLoggedTextId), libraryErrorBubbleMs);

    refreshDropDown();
}

void EffectEditorLibrary::showSonofitResult (int status)
{
    if (status == 0)
    {
        if (owner.host != nullptr)
            owner.host->showBubbleMessage ("Sonofit successfully exported.", sonofitBubbleMs);

        return;
    }

    // Status 0 was handled above, so 1 to 7 pick texts 0 to 6: status 7 gives the CPU text. A
    // status of 8 or a negative one falls through to the text that quotes the number.
    const auto text = juce::isPositiveAndNotGreaterThan (status, (int) std::size (sonofitErrors))
                          ? juce::String (sonofitErrors[status - 1])
                          : "Error: Sonofit Export encountered unknown error (" + juce::String (status) + ").";
    PromptService::showMessage (PromptService::Icon::warning, "Sonofit Export", text);
}

//==============================================================================
bool EffectEditorLibrary::beginSaveToLibrary (int mode)
{
    // The earlier save is cleared before the checks, so a refused start cannot leave an old action
    // waiting for the next query.
    setSaveAction (owner.currentBlockId, noAction);

    if (owner.currentBlockId == 0 || isShuntId (owner.currentBlockId) || owner.deviceManager == nullptr)
        return false;

    // Mode 0 becomes saveAction (1) and mode 1 becomes saveAsAction (2). It is set before the copy
    // starts, so the action is in place whenever the result arrives.
    setSaveAction (owner.currentBlockId, mode + 1);
    return owner.deviceManager->getBlocks().startCopyBlockToLibrary (owner.currentBlockId);
}

void EffectEditorLibrary::renameLibraryItem()
{
    auto* entry = owner.blockLibrary != nullptr ? owner.blockLibrary->findEntryByIndex (getSelectedEntryIndex()) : nullptr;
    auto* dialog = owner.host != nullptr ? owner.host->getBlockLibrarySaveDlg() : nullptr;

    // The dialog is opened directly and not through openDialog(), which would end a save if there
    // were no dialog. The entry's id travels with the dialog, and renameEntry() finds the entry by
    // it on acceptance.
    if (entry != nullptr && dialog != nullptr)
        dialog->open (this, BlockLibrarySaveDlg::renameMode, entry->getId(), entry->getName());
}

void EffectEditorLibrary::deleteLibraryItem()
{
    // The index is fixed before the question, so the entry the user was asked about is the one
    // removed, even if the selection changes meanwhile.
    const auto index = getSelectedEntryIndex();
    const auto* entry = owner.blockLibrary != nullptr ? owner.blockLibrary->findEntryByIndex (index) : nullptr;

    if (entry == nullptr
        || ! PromptService::confirm (PromptService::Icon::warning, LanguageTextFile::getTextOrDefault (deleteTitleTextId),
                                     LanguageTextFile::getTextOrDefault (deleteTextId),
                                     LanguageTextFile::getTextOrDefault (yesTextId), LanguageTextFile::getTextOrDefault (noTextId)))
        return;

    // The entry is found again: the library may have been read again while the box was open.
    owner.blockLibrary->removeLinksToEntry (index);

    // Links to the index go first and go in any case; the entry itself is deleted only if it still
    // exists.
    if (const auto* stillThere = owner.blockLibrary->findEntryByIndex (index))
        owner.blockLibrary->deleteEntry (stillThere->getId(), true);

    refreshDropDown();
}

void EffectEditorLibrary::showLibraryItemFolder()
{
    auto shown = owner.settings != nullptr ? owner.settings->get (Setting::blocksFolder) : juce::File();

    // A selected entry replaces the library folder as the target. A path that is not absolute
    // becomes an empty File, which is neither file nor folder, so nothing opens; juce::File
    // expects absolute paths.
    if (const auto* entry = owner.blockLibrary != nullptr ? owner.blockLibrary->findEntryByIndex (getSelectedEntryIndex()) : nullptr)
        shown = juce::File::isAbsolutePath (entry->getFile()) ? juce::File (entry->getFile()) : juce::File();

    // The folder is handed to the desktop's file browser as one argument, never through a shell.
    if (shown.existsAsFile())
        ExternalLauncher::get().openFile (shown.getParentDirectory());
    else if (shown.isDirectory())
        ExternalLauncher::get().openFile (shown);
}
