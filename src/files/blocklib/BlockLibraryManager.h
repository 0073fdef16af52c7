#pragma once

#include "BlockLibraryEntry.h"
#include "BlockLibraryLog.h"
#include "BlockLibraryStatus.h"
#include "platform/SingletonHolder.h"
#include "protocol/ModelRecord.h"

#include <functional>

class BlockDataConverter;
class GlobalConfiguration;
struct DeviceVersionInfo;

/**
    The block library of the running program: the entries read from the ".blk" files of the
    library folder or stored by the user, numbered in the order they arrived, kept unique by name
    within an effect type and by id, written back to their files when changed, and the links of
    grid blocks (and their channels) to the entries they were loaded from or stored into.

    Every entry read from a file is first tested against the connected device (checkCompatible)
    and converted when it needs it (convertBlockData). Files that cannot be taken are listed in
    "block_library.log" in the library folder.

    The device worker refills the library from the folder ("Library Load") while the program's
    windows may read it: entries, links and the connected device's version are guarded by the
    library's own lock, which one addition holds from its test to its end, so that an entry is
    tested and converted against one version even while the editor sets a new one. The log is a
    service of its own (getLog()). The interface is the one every user of the library shares,
    which is why it is this wide.
*/
class BlockLibraryManager
{
public:
    virtual ~BlockLibraryManager();

    /** Tests an entry's device version for the connected device; version may be null (no
        version: 7). Returns 0 (compatible), 7 (the model is not accepted) or 8 (the firmware is
        not accepted); needsConversion, which the caller sets false first, may be set. The base
        test looks the model up in the model version table. */
    virtual int checkCompatible (const DeviceVersionInfo* version, int effectType, bool& needsConversion) const;

    /** Converts one block-data sequence of an entry of the given version to the connected
        device's parameter set, in place; returns 0 or 9. The base leaves the data as it is. */
    virtual int convertBlockData (const DeviceVersionInfo& entryVersion, juce::MemoryBlock& data);

    //==============================================================================
    /** Tells the library where its settings are; nothing is read or written until then. */
    void setConfiguration (GlobalConfiguration* settings) noexcept { configuration = settings; }

    /** Makes sure the library folder exists; posts a notice when it cannot be created. Does
        nothing without settings. */
    void setLibraryDirectory();

    /** The library folder named by the settings, or a non-existent File without settings. */
    juce::File getLibraryDirectory() const;

    /** Stores the connected device's model id and firmware version (beta bit included), under the
        library's lock: an addition running meanwhile ends with the version it began with. */
    void setConnectedDevice (juce::uint16 model, juce::uint8 major, juce::uint8 minor);

    /** True when the model and firmware equal the stored connected device's. */
    bool isConnectedDevice (juce::uint16 model, juce::uint8 major, juce::uint8 minor) const;

    /** Replaces the clock that saveModifiedEntries() stamps new file names by; nullptr restores
        the system's local time. */
    void setTimeSource (std::function<juce::Time()> source) { timeSource = std::move (source); }

    /** Appends copies of the rows of a model version table ended by a row of model -1. */
    void addModelVersionRows (const ModelRecord* rows);

    /** Deletes every row of the model version table. */
    void clearModelVersionTable();

    //==============================================================================
    /** Starts a scan of the library folder and all its sub-folders for ".blk" files (in any
        case) and clears hasLoggedErrors(); false (no scan) without settings. */
    bool beginLibraryScan();

    /**
        Imports the next file of the running scan; false when the scan has no file left (it is
        then over) or none runs. For a file taken, true whether or not it was imported: one file
        per call lets the caller show progress and stop between files.

        fileName gets the file's name when it was imported; otherwise statusText gets the file's
        path, ": " and the reason, which also goes to the log.
    */
    virtual bool loadNextLibraryFile (juce::String& fileName, juce::String& statusText);

    /** Reads a block file into the library, replacing the entry of a file imported from the same
        path before; returns the new entry's index. Otherwise 0: status gets the reason's code
        and statusText the path, ": " and the reason, which also goes to the log. */
    juce::uint16 importBlockFile (const juce::String& path, int& status, juce::String& statusText);

    /** Tests, converts and adds an entry read from a file: a taken name gets "(n)" appended and
        a taken id a fresh one, in memory only. Returns the entry's index and takes the entry; or
        0, with the entry left with the caller and status saying why. */
    juce::uint16 addEntry (std::unique_ptr<BlockLibraryEntry>& entry, int& status);

    /** Adds an entry made from the device without any test and returns its index (0 for a null
        entry). With stamp it takes the connected device's version and is marked modified; with
        setModified it is marked modified. */
    juce::uint16 insertEntry (std::unique_ptr<BlockLibraryEntry> entry, bool setModified, bool stamp);

    /** Writes every modified entry: over its own file when it has one, else to a new file in
        the sub-folder of its folder or effect type, named after it (with one time stamp per call
        when the entry asks for it). Each flag is cleared, written or not; a failed write keeps
        the entry in memory. True when every write succeeded. Does nothing without settings. */
    virtual bool saveModifiedEntries();

    /** Removes the first entry with the id, with its file when deleteFile is set (a file that
        cannot be deleted is reported in a notice; the entry goes anyway). False without one. */
    bool deleteEntry (const BlockLibraryEntry::Id& id, bool deleteFile);

    /** Removes the entry with the index and its file; false without one. */
    bool deleteEntryByIndex (juce::uint16 index);

    /** Deletes every entry; the index counter runs on. */
    void clearEntries();

    /** Deletes every entry and numbers from 1 again; returns true. */
    bool resetLibrary();

    /** The number of entries. */
    int getNumEntries() const;

    //==============================================================================
    // Lookups: the first match in library order. The entries may be changed through the pointers
    // they give (renamed, stored into) on the thread that owns the library at the time.

    /** The entry with the id, or nullptr. */
    BlockLibraryEntry* findEntryById (const BlockLibraryEntry::Id& id) const;

    /** The entry with the index, or nullptr. */
    BlockLibraryEntry* findEntryByIndex (juce::uint16 index) const;

    /** The entry of the effect type with exactly the name, or nullptr. */
    BlockLibraryEntry* findEntryByName (int effectType, const juce::String& name) const;

    /** The entry read from or written to exactly the path, or nullptr. */
    BlockLibraryEntry* findEntryByFile (const juce::String& path) const;

    /** True when no entry of the effect type has exactly the name. */
    bool isNameFree (int effectType, const juce::String& name) const;

    /** True when no entry has the id. */
    bool isIdFree (const BlockLibraryEntry::Id& id) const;

    /** Appends the ids of the entries of an effect type in the natural order of their names,
        case ignored. True when there is one. */
    bool getEntriesOfType (int effectType, juce::Array<BlockLibraryEntry::Id>& ids) const;

    /** Appends the distinct effect types of the entries, in entry order. True when not empty. */
    bool collectEffectTypes (juce::Array<int>& types) const;

    /** The first free name of base + "(n)" for n = 1, 2 ...; false when none was found. */
    bool findFreeName (int effectType, const juce::String& base, juce::String& name) const;

    //==============================================================================
    /** The entry index linked to the block in exactly that channel (-1 for the whole block);
        -1 for none. */
    int findLinkedEntry (juce::uint16 effectId, int channel) const;

    /** Links a grid block (in one channel, or as a whole with channel -1) to an entry index, in
        sync. A channel below 0 first removes every link of the block; otherwise the link of that
        channel and the whole-block link go. */
    void setLinkedEntry (juce::uint16 effectId, int channel, juce::uint16 entryIndex);

    /** Removes the first link with exactly that effect id and channel; false without one. */
    bool removeLink (juce::uint16 effectId, int channel);

    /** Removes every link of the effect id. */
    void removeLinksOfEffect (juce::uint16 effectId);

    /** Removes every link to the entry index. */
    void removeLinksToEntry (juce::uint16 entryIndex);

    /** Marks the first link with exactly that effect id and channel in sync; false without one. */
    bool setLinkInSync (juce::uint16 effectId, int channel);

    /** Marks the first link to the entry index out of sync; false without one. */
    bool clearLinkInSync (juce::uint16 entryIndex);

    /** True when the first link to the entry index is in sync; false without one. */
    bool isLinkInSync (juce::uint16 entryIndex) const;

    /** Deletes every link. */
    void clearLinks();

    //==============================================================================
    /** "block_library.log" in the library folder, with the files not taken since the last scan
        began (each scan clears its flag). */
    BlockLibraryLog& getLog() const noexcept { return *log; }

    /**
        Converts an entry for the connected device: its first data block (an empty block when it
        has none), then each record's data, stopping at the first failure. On success the data
        blocks are replaced by the one converted block, and neither this nor the records mark the
        entry modified: its file keeps the old data. Returns 0, or the first failing status, with
        what was converted before it kept (addEntry then refuses the whole entry).
    */
    int convertEntry (BlockLibraryEntry& entry);

protected:
    BlockLibraryManager();

    /** The connected device's model and firmware as one version record (model, major and minor
        set; the rest zero), read under the lock. */
    DeviceVersionInfo getConnectedVersion() const;

    /** The connected device's model id and firmware version; read and written under the lock. */
    juce::uint16 connectedModelId = 0;
    juce::uint8 connectedFirmwareMajor = 0;
    juce::uint8 connectedFirmwareMinor = 0;

    /** Guards the entries, the links and the connected device's version. */
    mutable juce::CriticalSection lock;

private:
    /** A grid block's link to the entry it was loaded from or stored into. */
    struct LibraryBlockLink
    {
        juce::uint16 effectId = 0;
        int channel = -1; ///< the channel the link belongs to; -1 for the whole block
        juce::uint16 entryIndex = 0;
        bool inSync = true;
    };

    /** Appends the entry with the next index, which it returns; the caller holds the lock. */
    juce::uint16 appendEntry (std::unique_ptr<BlockLibraryEntry> entry);

    /** Removes the entry (when it is in the library), with its file when asked; the caller
        holds the lock. */
    bool removeEntry (const BlockLibraryEntry* entry, bool deleteFile);

    /** Writes one modified entry to its file or a new one; the caller holds the lock. */
    bool saveEntry (BlockLibraryEntry& entry, const juce::String& stamp);

    GlobalConfiguration* configuration = nullptr;
    juce::uint16 nextIndex = 1;
    std::vector<std::unique_ptr<BlockLibraryEntry>> entries;
    std::vector<LibraryBlockLink> links;
    std::unique_ptr<juce::RangedDirectoryIterator> scan;
    std::unique_ptr<BlockLibraryLog> log;
    juce::Array<ModelRecord> modelVersionTable;
    std::function<juce::Time()> timeSource;

    JUCE_DECLARE_NON_COPYABLE (BlockLibraryManager)
};

/** The block library of the third-generation devices. */
class Ded3BlockLibraryManager : public BlockLibraryManager
{
public:
    /** Entries of another model than the connected one go by the model version table; those of
        the connected model are refused (8) when their firmware is newer than the device's, both
        compared with the beta flag cleared, and taken (0) otherwise. */
    int checkCompatible (const DeviceVersionInfo* version, int effectType, bool& needsConversion) const override;

protected:
    Ded3BlockLibraryManager() = default;
};

/** The KR5's block library, the one the program builds. Entries of the KR5 saved on an older
    firmware whose parameter set of the block's type has changed since, and entries of the models
    the table flags (the KR2, the Zib-Fx III), are converted by its BlockDataConverter. */
class KR5BlockLibraryManager final : public Ded3BlockLibraryManager
{
public:
    KR5BlockLibraryManager();
    ~KR5BlockLibraryManager() override;

    /** As the third generation's test; an entry of the connected model that it takes is also
        flagged for conversion when its block type changed between its firmware and the
        device's (the flag is never cleared here). */
    int checkCompatible (const DeviceVersionInfo* version, int effectType, bool& needsConversion) const override;

    /** Converts the data to the connected KR5's parameter set, framed for the KR5; 9 when it
        cannot be converted (see BlockDataConverter::convert). */
    int convertBlockData (const DeviceVersionInfo& entryVersion, juce::MemoryBlock& data) override;

    KR5_DECLARE_SINGLETON (KR5BlockLibraryManager)

private:
    std::unique_ptr<BlockDataConverter> converter;
};
