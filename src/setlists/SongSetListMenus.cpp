/*
 * Builds each popup menu from a table of rows, shows it, and turns the returned item id into an
 * action. The show methods wait for the choice and hand it to the matching perform method, with
 * the song or section the menu was opened for where there is one. Work on the device goes through
 * a worker created by the dialog, imports go to the dialog's files object, and copying and pasting
 * a set list use the dialog's values directly. The song clipboard belongs to the dialog, the
 * set-list clipboard to this class.
 */
#include "setlists/SongSetListMenus.h"

#include "device/Ded3DeviceManager.h"
#include "desktop/PromptService.h"
#include "setlists/SongSetListDlg.h"
#include "setlists/SongSetListFiles.h"
#include "setlists/SongSetListThread.h"
#include "widgets/PopupMenuRunner.h"
#include "widgets/TablePopupMenus.h"

#include <vector>

namespace
{
// The copy and swap ids are two runs with one id per section, so a target section is the id minus
// the start of its run. Six sections fill 5001-5006 and 5007-5012 exactly; more sections would run
// into the next id, and an id inserted inside a run would shift the targets.
enum SongMenuIds
{
    clearSectionId = 5000,
    firstCopySectionId = 5001,
    firstSwapSectionId = 5007,
    copyPresetToAllId = 5013,
    clearSongId = 5014,
    copySongId = 5015,
    pasteSongId = 5016,
    clearAllSongsId = 5017,
    exportAllSongsId = 5018,
    importAllSongsId = 5019,
    clearSetListId = 5020,
    copySetListId = 5021,
    pasteSetListId = 5022,
    exportSetListId = 5023,
    exportAllSetListsId = 5024,
    importSetListsId = 5025
};

// The texts go into fixed-size fields, so copyToUTF8 gets the field size and cuts a longer text to
// fit. Structure rows come out disabled, except the start of a submenu.
MenuTableEntry row (juce::int32 id, const juce::String& name = {}, const char* category = "")
{
    MenuTableEntry entry {};
    entry.commandId = id;
    name.copyToUTF8 (entry.name, sizeof (entry.name));
    juce::String (category).copyToUTF8 (entry.category, sizeof (entry.category));
    entry.enabled = isMenuStructureId (id) && id != menuSubmenuStartId ? 0 : 1;
    return entry;
}

MenuTableEntry separator()
{
    return row (menuSeparatorId);
}

/** A menu table closed by its end row, with the ids given disabled. */
std::vector<MenuTableEntry> finish (std::vector<MenuTableEntry> rows, std::initializer_list<int> disabled = {})
{
    // An id of 0 matches none of the commands, which start at 5000, so callers pass 0 when there
    // is nothing to disable.
    for (auto& entry : rows)
        for (const auto id : disabled)
            if (entry.commandId == id)
                entry.enabled = 0;

    // The table is handed on as a bare pointer without a row count, so the end row has to come
    // last.
    rows.push_back (row (menuTableEndId));
    return rows;
}

/** Shows the menu from the table, with a clipboard header under it, at the component. */
int showMenu (const std::vector<MenuTableEntry>& table, const juce::String& header, juce::Component* target)
{
    juce::PopupMenu menu;
    buildPopupMenuFromTable (menu, table.data(), nullptr);

    // An empty header adds neither the separator nor the title.
    if (header.isNotEmpty())
    {
        menu.addSeparator();
        menu.addSectionHeader (header);
    }

    return PopupMenuRunner::show (menu, juce::PopupMenu::Options().withTargetComponent (target));
}
} // namespace

SongSetListMenus::SongSetListMenus (SongSetListDlg& dialogToServe) : dialog (dialogToServe)
{
}

//==============================================================================
bool SongSetListMenus::confirm (const juce::String& question)
{
    PromptService::Prompt prompt;
    prompt.icon = PromptService::Icon::question;
    prompt.title = Ded3DeviceManager::productName;
    prompt.text = question;
    prompt.buttons = { "OK", "Cancel" };
    // The answer is compared with 0, the position of OK in the button list, so the order of the
    // buttons matters.
    return PromptService::get().ask (prompt) == 0;
}

void SongSetListMenus::showAllSongsMenu (juce::Component* target)
{
    const auto table = finish ({ row (exportAllSongsId, "Export All Songs...", "Song"),
                                 row (importAllSongsId, "Import All Songs...", "Song"), separator(),
                                 row (clearAllSongsId, "Clear All Songs", "Song") });
    // No single song belongs to this menu; -1 can be passed because its three commands do not use
    // the song number.
    performSongCommand (showMenu (table, {}, target), -1);
}

void SongSetListMenus::showSongMenu (int song, juce::Component* target)
{
    // Stopping here means the clear, copy and paste commands receive a song number the device has.
    if (! juce::isPositiveAndBelow (song, numSongs))
        return;

    const auto table = finish ({ row (clearSongId, "Clear Song", "Song"), separator(), row (copySongId, "Copy Song", "Song"),
                                 row (pasteSongId, "Paste Song", "Song") },
                               { dialog.getSongClipboard().hasData ? 0 : (int) pasteSongId });
    const auto header = dialog.getSongClipboard().hasData ? "[Clipboard: " + dialog.getSongClipboard().song.name.trim() + "]"
                                              : juce::String ("[Clipboard empty]");
    performSongCommand (showMenu (table, header, target), song);
}

void SongSetListMenus::showSectionMenu (int section, juce::Component* target)
{
    // The commands address a section within the selected song, so there is no menu without a
    // selection.
    if (! juce::isPositiveAndBelow (section, numSongSections) || dialog.getSelectedSongNumber() < 0)
        return;

    std::vector<MenuTableEntry> rows { row (menuSubmenuStartId, "Copy", "Section") };

    for (int k = 0; k < numSongSections; ++k)
        rows.push_back (row (firstCopySectionId + k, "Copy to Section " + juce::String (k + 1), "Section"));

    rows.insert (rows.end(), { separator(), row (copyPresetToAllId, "Copy Preset to all Sections", "Section"),
                               row (menuSubmenuEndId), row (menuSubmenuStartId, "Swap", "Section") });

    for (int k = 0; k < numSongSections; ++k)
        rows.push_back (row (firstSwapSectionId + k, "Swap with Section " + juce::String (k + 1), "Section"));

    rows.insert (rows.end(), { row (menuSubmenuEndId), row (clearSectionId, "Clear Section", "Section") });
    // The section's own items are found by the same offset as the others: section 2 disables 5003
    // (copy to itself) and 5009 (swap with itself).
    const auto table = finish (rows, { firstCopySectionId + section, firstSwapSectionId + section });
    performSectionCommand (showMenu (table, {}, target), section);
}

void SongSetListMenus::showSetListMenu (juce::Component* target)
{
    const auto table = finish ({ row (clearSetListId, "Clear Current Setlist", "Setlist"), separator(),
                                 row (copySetListId, "Copy", "Setlist"), row (pasteSetListId, "Paste", "Setlist"), separator(),
                                 row (exportSetListId, "Export...", "Setlist"),
                                 row (exportAllSetListsId, "Export All...", "Setlist"),
                                 row (importSetListsId, "Import...", "Setlist") },
                               { setListClipboard.hasData ? 0 : (int) pasteSetListId });
    const auto header = setListClipboard.hasData ? juce::String::formatted ("[Clipboard: Setlist %d]", setListClipboard.setListNumber + 1)
                                                 : juce::String ("[Clipboard empty]");
    performSetListCommand (showMenu (table, header, target));
}

//==============================================================================
void SongSetListMenus::performSongCommand (int commandId, int song)
{
    switch (commandId)
    {
        case exportAllSongsId:
            if (auto* thread = dialog.createWorker())
                thread->readAllSongs();
            break;

        case importAllSongsId:
            dialog.getFiles().importSongs();
            break;

        case clearAllSongsId:
            // The worker is checked before the question, so the user is not asked while a job is
            // held.
            if (dialog.getWorker() == nullptr && confirm ("Are you sure you want to clear all songs?"))
                dialog.createWorker()->clearAllSongs();
            break;

        case clearSongId:
            if (dialog.getWorker() == nullptr && confirm ("Are you sure you want to clear the current song?"))
                dialog.createWorker()->clearSong (song);
            break;

        case copySongId:
            // Nothing is on the clipboard yet when this returns: the song is first read from the
            // device by the job.
            if (auto* thread = dialog.createWorker())
                thread->readSong (song);
            break;

        case pasteSongId:
            if (dialog.getSongClipboard().hasData)
                if (auto* thread = dialog.createWorker())
                    thread->writeSong (song, dialog.getSongClipboard().song);
            break;

        default:
            break;
    }
}

void SongSetListMenus::performSectionCommand (int commandId, int section)
{
    const auto song = dialog.getSelectedSongNumber();

    // A dismissed menu gives 0 and ends here. The selected song is read after the menu has closed,
    // so it is checked again.
    if (song < 0 || commandId == 0 || dialog.getWorker() != nullptr)
        return;

    // For copy and swap the target is the offset of the id in its run: 5010 gives 5010 - 5007 = 3,
    // the item shown as "Swap with Section 4". Copying the preset to all sections takes the preset
    // value held for the section whose menu was opened.
    if (commandId == clearSectionId)
        dialog.createWorker()->clearSection (song, section);
    else if (commandId >= firstCopySectionId && commandId < firstCopySectionId + numSongSections)
        dialog.createWorker()->copySection (song, section, commandId - firstCopySectionId);
    else if (commandId >= firstSwapSectionId && commandId < firstSwapSectionId + numSongSections)
        dialog.createWorker()->swapSections (song, section, commandId - firstSwapSectionId);
    else if (commandId == copyPresetToAllId)
        dialog.createWorker()->setAllSectionPresets (song, dialog.getValues().sectionPresets[(size_t) section].value);
}

void SongSetListMenus::performSetListCommand (int commandId)
{
    const auto setList = dialog.getCurrentSetList();

    switch (commandId)
    {
        case clearSetListId:
            if (dialog.getWorker() == nullptr && confirm ("Are you sure you want to clear the current setlist?"))
                dialog.createWorker()->clearSetList (setList);
            break;

        case copySetListId:
            setListClipboard.hasData = true;
            setListClipboard.setListNumber = setList;

            // The slots are taken from the values the dialog already holds, so copying needs no
            // job. They keep the device's form, 0 for empty and n for song n - 1, and can be
            // written back unchanged.
            for (int k = 0; k < numSetListPositions; ++k)
                setListClipboard.songIds[(size_t) k] = dialog.getValues().slots[(size_t) k].value;
            break;

        case pasteSetListId:
            // Each position is set through the dialog, empty ones included, so the whole set list
            // is replaced. The clipboard keeps its data and can be pasted again into another set
            // list.
            if (setListClipboard.hasData)
                for (int k = 0; k < numSetListPositions; ++k)
                    dialog.setSetListSlot (setList, k, setListClipboard.songIds[(size_t) k]);
            break;

        case exportSetListId:
        case exportAllSetListsId:
            // A set-list number reads that one only, while -1 stands for all of them.
            if (auto* thread = dialog.createWorker())
                thread->readSetLists (commandId == exportSetListId ? setList : -1);
            break;

        case importSetListsId:
            dialog.getFiles().importSetLists();
            break;

        default:
            break;
    }
}
