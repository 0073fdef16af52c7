#pragma once

#include "platform/SingletonHolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** One snapshot file: the name it is offered by (the file name without folder and extension)
    and its full path. */
struct SnapshotEntry
{
    juce::String name;
    juce::String path;
};

/**
    The preset snapshots taken since the program started, newest first.

    The list lives in memory only: it starts empty and nothing stores it. Clearing it or removing
    an entry deletes no file. Used on the message thread.
*/
class SnapshotList
{
public:
    /** The command whose packed ids load a snapshot: (index << 16) + loadSnapshotCommand. */
    static constexpr int loadSnapshotCommand = 2003;

    SnapshotList() = default;

    /** Puts the snapshot first in the list; the others move down by one. */
    void addSnapshot (const juce::String& name, const juce::String& path);

    /** Copies one entry's name or path; false, leaving the text alone, for an index out of range. */
    bool getName (int index, juce::String& name) const;
    bool getPath (int index, juce::String& path) const;

    /** Removes one entry; false for an index out of range. */
    bool removeSnapshot (int index);

    /** Removes every entry. */
    void clear();

    /** True while the list holds an entry. */
    bool hasSnapshots() const noexcept { return ! entries.empty(); }

    /** The number of entries. */
    int size() const noexcept { return (int) entries.size(); }

    /**
        Appends the submenu "Load Snapshot" (always enabled, empty for an empty list). Its items,
        newest first, are numbered down to 1 ("3: name", "2: name", "1: name") and carry the ids
        (index << 16) + 2003. They are enabled as the command manager's target describes command
        2003, and disabled when no command manager is given or 2003 is not registered with it.
    */
    void addToMenu (juce::PopupMenu& menu, juce::ApplicationCommandManager* commandManager) const;

    KR5_DECLARE_SINGLETON (SnapshotList)

private:
    std::vector<SnapshotEntry> entries;

    JUCE_DECLARE_NON_COPYABLE (SnapshotList)
};
