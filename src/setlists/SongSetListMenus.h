#pragma once

#include "setlists/SongSetListRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class SongSetListDlg;

/**
    The set-list dialog's menus and their commands: the all-songs menu, a song's menu, a
    section's menu and the current set list's menu. A job command starts the dialog's worker and
    does nothing while a job runs; a clearing command asks first. The set list copied stays here
    until it is pasted.
*/
class SongSetListMenus final
{
public:
    /** The menus of the dialog, which outlives them. */
    explicit SongSetListMenus (SongSetListDlg& dialog);

    /** "Export All Songs...", "Import All Songs..." and "Clear All Songs", at the component. */
    void showAllSongsMenu (juce::Component* target);

    /** "Clear Song", "Copy Song" and "Paste Song" (with a song copied) for a song 0-127, with a
        header naming the song on the clipboard. */
    void showSongMenu (int song, juce::Component* target);

    /** Copy to, swap with, and clear a section of the selected song; the section's own copy and
        swap items are disabled. */
    void showSectionMenu (int section, juce::Component* target);

    /** Clear, Copy, Paste (with a set list copied), Export..., Export All... and Import... of the
        current set list, with a header naming the set list on the clipboard. */
    void showSetListMenu (juce::Component* target);

private:
    /** Carries out a menu's choice (the item id; 0 does nothing). */
    void performSongCommand (int commandId, int song);
    void performSectionCommand (int commandId, int section);
    void performSetListCommand (int commandId);

    /** Asks an OK / Cancel question titled with the product name; true for OK. */
    static bool confirm (const juce::String& question);

    /** The set list copied, waiting to be pasted. */
    struct SetListClipboard
    {
        bool hasData = false;
        int setListNumber = 0;
        std::array<int, numSetListPositions> songIds {};
    };

    SongSetListDlg& dialog;
    SetListClipboard setListClipboard;

    JUCE_DECLARE_NON_COPYABLE (SongSetListMenus)
};
