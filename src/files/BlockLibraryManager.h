#pragma once

#include "BlockLibraryEntry.h"
#include "platform/SingletonHolder.h"
#include "protocol/ModelRecord.h"

class GlobalConfiguration;

/**
    The block library of the running program: the entries read from the library folder or
    stored by the user, numbered in the order they arrived, and the links of grid blocks to the
    entries they were loaded from.

    The device worker refills it from the folder while the program's windows read it: entries and
    links are guarded by the library's own lock.
*/
class BlockLibraryManager
{
public:
    virtual ~BlockLibraryManager() = default;

    /** Tells the library where its settings are; nothing is read until then. */
    void setConfiguration (GlobalConfiguration* settings) noexcept { configuration = settings; }

    /** Appends a model whose block files the library accepts. */
    void addModel (const ModelRecord& model) { modelVersionTable.add (model); }

    /** The accepted models, in the order they were added. */
    const juce::Array<ModelRecord>& getModels() const noexcept { return modelVersionTable; }

    /** Makes sure the library folder exists; posts a notice when it cannot be created. Does
        nothing without settings. */
    void setLibraryDirectory();

    /** The library folder named by the settings, or a non-existent File without settings. */
    juce::File getLibraryDirectory() const;

    /** Adds an entry made from the device and gives it the next index, which it returns. */
    juce::uint16 insertEntry (std::unique_ptr<BlockLibraryEntry> entry);

    /** Deletes every entry; the index counter runs on. */
    void clearEntries();

    /** Deletes every entry and sets the index counter back to 1. */
    void resetLibrary();

    /** The number of entries. */
    int getNumEntries() const;

    /** The first entry with the id, or nullptr. */
    const BlockLibraryEntry* findEntryById (const BlockLibraryEntry::Id& id) const;

    /** The entry with the index, or nullptr. */
    const BlockLibraryEntry* findEntryByIndex (juce::uint16 index) const;

    /** The first entry of the effect type whose name is the given one (compared exactly), or
        nullptr. The entry stays the library's; callers change it on the message thread. */
    BlockLibraryEntry* findEntryByName (int effectType, const juce::String& name) const;

    /** True when no entry of the effect type has the name. */
    bool isNameFree (int effectType, const juce::String& name) const { return findEntryByName (effectType, name) == nullptr; }

    /** Gives a new entry the library's file header bytes: the model id and major firmware
        version of the first accepted model (0 and 0 without one). */
    void stampHeader (BlockLibraryEntry& entry) const;

    /** Appends the ids of the entries of an effect type, sorted by name. True when there is one. */
    bool getEntriesOfType (int effectType, juce::Array<BlockLibraryEntry::Id>& ids) const;

    /** Appends the distinct effect types of the entries, in entry order. True when not empty. */
    bool collectEffectTypes (juce::Array<int>& types) const;

    //==============================================================================
    /** Links a grid block (in one channel, or as a whole with channel -1) to an entry index. A
        channel below 0 first removes every link of the block; otherwise the link of that channel
        and the whole-block link go. */
    void setLinkedEntry (juce::uint16 effectId, int channel, juce::uint16 entryIndex);

    /** The entry index linked to the block in that channel (-1 for the whole block); -1 for none. */
    int findLinkedEntry (juce::uint16 effectId, int channel) const;

    /** Deletes every link. */
    void clearLinks();

    /** Writes every modified entry to its file and clears its flag. The block files are not
        written yet, so a modified entry stays modified; returns false when one is. */
    virtual bool saveModifiedEntries();

    //==============================================================================
    /** Starts a scan of the library folder and all its sub-folders for ".blk" files; false
        (no scan) without settings. */
    bool beginLibraryScan();

    /**
        Takes the next file of the running scan; false when the scan has no file left (it is
        then over) or none runs. For a file taken, true whether or not it could be read: one
        file per call lets the caller show progress and stop between files.

        fileName gets the name of a file read into the library; a file that could not be read
        gives its path, ": " and the reason in statusText instead. The block file layouts are
        not read yet: every file is reported as not read, and no entry is made from it.
    */
    virtual bool loadNextLibraryFile (juce::String& fileName, juce::String& statusText);

    /** Reads one block-library file (a file dropped by the user) into the library as the scan
        reads the folder's files, and returns the new entry's index. error is 0 on success;
        otherwise statusText says why the file was not taken (the file's path, ": " and the
        reason) and the library is unchanged. */
    juce::uint16 importBlockFile (const juce::String& path, int& error, juce::String& statusText);

protected:
    BlockLibraryManager() = default;

    /** Reads a block file into a new entry; nullptr, with the file's path, ": " and the reason
        in statusText, when it cannot be read. */
    virtual std::unique_ptr<BlockLibraryEntry> readBlockFile (const juce::File& file, juce::String& statusText) const;

private:
    /** A grid block's link to the entry it was loaded from. */
    struct LibraryBlockLink
    {
        juce::uint16 effectId = 0;
        int channel = -1; ///< the channel the link belongs to; -1 for the whole block
        juce::uint16 entryIndex = 0;
        bool inSync = true;
    };

    GlobalConfiguration* configuration = nullptr;
    juce::Array<ModelRecord> modelVersionTable;

    mutable juce::CriticalSection lock;
    std::vector<std::unique_ptr<BlockLibraryEntry>> entries;
    std::vector<LibraryBlockLink> links;
    juce::uint16 nextIndex = 1;

    std::unique_ptr<juce::RangedDirectoryIterator> scan;

    JUCE_DECLARE_NON_COPYABLE (BlockLibraryManager)
};

/** The KR5's block library. */
class KR5BlockLibraryManager final : public BlockLibraryManager
{
public:
    KR5BlockLibraryManager() = default;

    KR5_DECLARE_SINGLETON (KR5BlockLibraryManager)
};
