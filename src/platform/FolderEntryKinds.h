#pragma once

#include <juce_core/juce_core.h>

#include <unordered_map>

/**
    What one pass over a folder's entries tells of each name in it, without asking the file
    system about every entry on its own.

    Checking thousands of files one by one costs a status request each; reading the folder once
    costs a few. Where the listing cannot tell an entry's kind (a link, a device, a file system
    that gives no kinds) the entry is marked `unsure`, and the caller asks about that one file.
*/
class FolderEntryKinds
{
public:
    /** The kind of one name in the folder. */
    enum Kind
    {
        absent,       ///< no entry of that name
        regularFile,  ///< a plain file
        subfolder,    ///< a folder (not a link to one)
        unsure        ///< an entry whose kind the listing does not give
    };

    /** Reads the folder's entries. False, with nothing kept, when the folder cannot be read or
        holds more than maxEntries entries (so a caller that needs only a few of its names never
        pays for a huge folder). */
    bool read (const juce::File& folder, int maxEntries);

    /** The kind of the entry with this name, as read; `absent` before a successful read. */
    Kind getKind (const juce::String& name) const;

private:
    struct Hash
    {
        size_t operator() (const juce::String& text) const noexcept { return (size_t) text.hash(); }
    };

    std::unordered_map<juce::String, Kind, Hash> kinds;
};
