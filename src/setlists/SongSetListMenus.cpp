// SongSetListDlg: the all-songs, song, section and set-list menus and their commands.

#include "setlists/SongSetListDlg.h"

#include "device/Ded3DeviceManager.h"
#include "desktop/PromptService.h"
#include "setlists/SongSetListFiles.h"
#include "setlists/SongSetListThread.h"
#include "widgets/PopupMenuRunner.h"
#include "widgets/TablePopupMenus.h"

#include <vector>

namespace
{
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
    for (auto& entry : rows)
        for (const auto id : disabled)
            if (entry.commandId == id)
                entry.enabled = 0;

    rows.push_back (row (menuTableEndId));
    return rows;
}

/** Shows the menu from the table, with a clipboard header under it, at the component. */
int showMenu (const std::vector<MenuTableEntry>& table, const juce::String& header, juce::Component* target)
{
    juce::PopupMenu menu;
    buildPopupMenuFromTable (menu, table.data(), nullptr);

    if (header.isNotEmpty())
    {
        menu.addSeparator();
        menu.addSectionHeader (header);
    }

    return PopupMenuRunner::show (menu, juce::PopupMenu::Options().withTargetComponent (target));
}
} // namespace

//==============================================================================
bool SongSetListDlg::confirm (const juce::String& question)
{
    PromptService::Prompt prompt;
    prompt.icon = PromptService::Icon::question;
    prompt.title = Ded3DeviceManager::productName;
    prompt.text = question;
    prompt.buttons = { "OK", "Cancel" };
    return PromptService::get().ask (prompt) == 0;
}

void SongSetListDlg::showAllSongsMenu()
{
    const auto table = finish ({ row (exportAllSongsId, "Export All Songs...", "Song"),
                                 row (importAllSongsId, "Import All Songs...", "Song"), separator(),
                                 row (clearAllSongsId, "Clear All Songs", "Song") });
    performSongCommand (showMenu (table, {}, menuTarget (allSongsMenuButton)), -1);
}

void SongSetListDlg::showSongMenu (int song, juce::Component* target)
{
    if (! juce::isPositiveAndBelow (song, numSongs))
        return;

    const auto table = finish ({ row (clearSongId, "Clear Song", "Song"), separator(), row (copySongId, "Copy Song", "Song"),
                                 row (pasteSongId, "Paste Song", "Song") },
                               { songClipboard.hasData ? 0 : (int) pasteSongId });
    const auto header = songClipboard.hasData ? "[Clipboard: " + songClipboard.song.name.trim() + "]"
                                              : juce::String ("[Clipboard empty]");
    performSongCommand (showMenu (table, header, target), song);
}

void SongSetListDlg::showSectionMenu (int section)
{
    if (! juce::isPositiveAndBelow (section, numSongSections) || getSelectedSongNumber() < 0)
        return;

    std::vector<MenuTableEntry> rows { row (menuSubmenuStartId, "Copy", "Section") };

    for (int k = 0; k < numSongSections; ++k)
        rows.push_back (row (firstCopySectionId + k, "Copy to Section " + juce::String (k + 1), "Section"));

    rows.insert (rows.end(), { separator(), row (copyPresetToAllId, "Copy Preset to all Sections", "Section"),
                               row (menuSubmenuEndId), row (menuSubmenuStartId, "Swap", "Section") });

    for (int k = 0; k < numSongSections; ++k)
        rows.push_back (row (firstSwapSectionId + k, "Swap with Section " + juce::String (k + 1), "Section"));

    rows.insert (rows.end(), { row (menuSubmenuEndId), row (clearSectionId, "Clear Section", "Section") });
    const auto table = finish (rows, { firstCopySectionId + section, firstSwapSectionId + section });
    performSectionCommand (showMenu (table, {}, menuTarget (*sectionMenuButtons[section])), section);
}

void SongSetListDlg::showSetListMenu()
{
    const auto table = finish ({ row (clearSetListId, "Clear Current Setlist", "Setlist"), separator(),
                                 row (copySetListId, "Copy", "Setlist"), row (pasteSetListId, "Paste", "Setlist"), separator(),
                                 row (exportSetListId, "Export...", "Setlist"),
                                 row (exportAllSetListsId, "Export All...", "Setlist"),
                                 row (importSetListsId, "Import...", "Setlist") },
                               { setListClipboard.hasData ? 0 : (int) pasteSetListId });
    const auto header = setListClipboard.hasData ? juce::String::formatted ("[Clipboard: Setlist %d]", setListClipboard.setListNumber + 1)
                                                 : juce::String ("[Clipboard empty]");
    performSetListCommand (showMenu (table, header, menuTarget (setListMenuButton)));
}

//==============================================================================
void SongSetListDlg::performSongCommand (int commandId, int song)
{
    switch (commandId)
    {
        case exportAllSongsId:
            if (auto* thread = createWorker())
                thread->readAllSongs();
            break;

        case importAllSongsId:
            files->importSongs();
            break;

        case clearAllSongsId:
            if (worker == nullptr && confirm ("Are you sure you want to clear all songs?"))
                createWorker()->clearAllSongs();
            break;

        case clearSongId:
            if (worker == nullptr && confirm ("Are you sure you want to clear the current song?"))
                createWorker()->clearSong (song);
            break;

        case copySongId:
            if (auto* thread = createWorker())
                thread->readSong (song);
            break;

        case pasteSongId:
            if (songClipboard.hasData)
                if (auto* thread = createWorker())
                    thread->writeSong (song, songClipboard.song);
            break;

        default:
            break;
    }
}

void SongSetListDlg::performSectionCommand (int commandId, int section)
{
    const auto song = getSelectedSongNumber();

    if (song < 0 || commandId == 0 || worker != nullptr)
        return;

    if (commandId == clearSectionId)
        createWorker()->clearSection (song, section);
    else if (commandId >= firstCopySectionId && commandId < firstCopySectionId + numSongSections)
        createWorker()->copySection (song, section, commandId - firstCopySectionId);
    else if (commandId >= firstSwapSectionId && commandId < firstSwapSectionId + numSongSections)
        createWorker()->swapSections (song, section, commandId - firstSwapSectionId);
    else if (commandId == copyPresetToAllId)
        createWorker()->setAllSectionPresets (song, values.sectionPresets[(size_t) section].value);
}

void SongSetListDlg::performSetListCommand (int commandId)
{
    const auto setList = getCurrentSetList();

    switch (commandId)
    {
        case clearSetListId:
            if (worker == nullptr && confirm ("Are you sure you want to clear the current setlist?"))
                createWorker()->clearSetList (setList);
            break;

        case copySetListId:
            setListClipboard.hasData = true;
            setListClipboard.setListNumber = setList;

            for (int k = 0; k < numSetListPositions; ++k)
                setListClipboard.songIds[(size_t) k] = values.slots[(size_t) k].value;
            break;

        case pasteSetListId:
            if (setListClipboard.hasData)
                for (int k = 0; k < numSetListPositions; ++k)
                    setSetListSlot (setList, k, setListClipboard.songIds[(size_t) k]);
            break;

        case exportSetListId:
        case exportAllSetListsId:
            if (auto* thread = createWorker())
                thread->readSetLists (commandId == exportSetListId ? setList : -1);
            break;

        case importSetListsId:
            files->importSetLists();
            break;

        default:
            break;
    }
}
