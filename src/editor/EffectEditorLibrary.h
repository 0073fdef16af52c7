#pragma once

#include "editor/BlockLibrarySaveDlg.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class EffectEditorContent;

/**
    The block library in the block editor's header: the drop-down that lists the library's
    entries of the current block's type and shows, in the match or the change colour, the entry
    the block is linked to; the saves of the current block into the library ("Save", "Save As"
    with the name dialog, "Rename" of an entry) once the device has delivered the block's data;
    "Save all Blocks"; and the notices of the library's load and of a Sonofit export.

    A save is started by setting the save action (setSaveAction()) and then the device's
    single-block "Library Query"; its end reaches queryFinished(). The block data waits in the
    pending entry, which this object owns, until it is stored or the dialog is cancelled.

    The panel owns one and is its dialog's listener through it.
*/
class EffectEditorLibrary final : public BlockLibrarySaveDlg::Listener
{
public:
    /** The save actions. */
    enum Action
    {
        noAction = 0,
        saveAction = 1,
        saveAsAction = 2
    };

    /** The library part of the panel (which outlives it). */
    explicit EffectEditorLibrary (EffectEditorContent& panel);
    ~EffectEditorLibrary() override;

    //==============================================================================
    /** Rebuilds the drop-down's items for the current block's type (numbered, named, with the
        whole-block or channel icon), selects the entry the block is linked to (the whole-block
        link before the current channel's) and recolours it. Nothing without the drop-down or
        the library. */
    void refreshDropDown();

    /** The drop-down's text colour: the match colour while the selected entry's link is in
        sync, else the change colour. */
    void updateColour();

    /** Marks the link of the selected entry out of sync: the block no longer equals it. */
    void clearMatch();

    /** The index of the library entry the drop-down has selected; 0 without a selection (or
        for an item without a name). */
    juce::uint16 getSelectedEntryIndex() const;

    //==============================================================================
    /** Starts saving the block shown into the block library (mode 0 "Save", 1 "Save As..."):
        the save action is set for the block, and the device's copy of it starts; the library
        part finishes the save when the copy arrives. Block 0 and the shunts only clear the save
        action. False when no copy started. */
    bool beginSaveToLibrary (int mode);

    /** Opens the name dialog to rename the library entry selected in the drop-down; nothing
        without a selected entry or a dialog. */
    void renameLibraryItem();

    /** Asks whether to delete the library entry selected in the drop-down, with its file; on
        "Yes" its links go, the entry and its file are deleted, and the drop-down is rebuilt. */
    void deleteLibraryItem();

    /** Shows the folder of the selected library entry's file in the desktop's file browser, or
        the library folder without a selection; nothing when that does not exist. */
    void showLibraryItemFolder();

    //==============================================================================
    /** Sets the save that the next single-block library query serves: the block and the action
        (0 none, 1 Save, 2 Save As). Any pending entry of an earlier save goes. */
    void setSaveAction (juce::uint16 blockId, int action);

    int getSaveAction() const noexcept { return libraryAction; }
    juce::uint16 getSaveBlockId() const noexcept { return libraryActionBlockId; }

    /** The block data waiting to be stored, or nullptr. */
    const BlockLibraryEntry* getPendingEntry() const noexcept { return pendingLibraryEntry.get(); }

    /** The single-block library query has ended: Save stores into the linked entry at once;
        Save As, or a block without a link, opens the name dialog. A query that delivered
        nothing saves nothing and ends the save. */
    void queryFinished();

    /** An operation failed: when it was the single-block query of a save, the save ends, and
        nothing is stored. */
    void operationFailed();

    /** The all-blocks library query has ended: every block delivered becomes an entry
        "<preset>-<block name>" with the preset's name as its second text, linked to its block,
        and written to its file; the window then says "Save all Blocks completed.". */
    void saveAllBlocks();

    /** "Library Load" has ended: the library's read errors are announced, and the drop-down
        shows the entries read. */
    void libraryLoadFinished();

    /** The window's notice for the result of a Sonofit export (0 success, else an error). */
    void showSonofitResult (int status);

    //==============================================================================
    /** The name dialog's answers: Save / Save As store the pending data under the name (asking
        before overwriting an entry of that name), Rename renames the dialog's entry (refusing a
        taken name); an empty name is refused. The dialog closes only when the answer was
        carried out. */
    void libraryDialogAccepted() override;
    void libraryDialogCancelled() override;

private:
    void openDialog (int mode, const BlockLibraryEntry::Id& entryId, const juce::String& name);
    bool storePending (BlockLibrarySaveDlg& dialog, int blockType, const juce::String& name);
    bool renameEntry (BlockLibrarySaveDlg& dialog, const juce::String& name);
    void endSave();
    juce::String getPresetName() const;
    BlockLibrarySaveDlg* getDialog() const;

    EffectEditorContent& owner;
    juce::uint16 libraryActionBlockId = 0;
    int libraryAction = noAction;
    std::unique_ptr<BlockLibraryEntry> pendingLibraryEntry;
    juce::Colour shownColour;

    JUCE_DECLARE_NON_COPYABLE (EffectEditorLibrary)
};
