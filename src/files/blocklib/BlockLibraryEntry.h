#pragma once

#include "protocol/DeviceInfo.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

/** Data attached to one parameter of a stored block: for a parameter that carries a modifier,
    the modifier's block data in the same SysEx form as the block's own. */
struct BlockLibraryRecord
{
    juce::uint16 tag = 0; ///< 0 for every record this program makes; block files of versions 4 and 5 keep it
    juce::uint16 key = 0; ///< the parameter id; 0xFFFF for records read from version-1 files
    juce::MemoryBlock data;

    bool operator== (const BlockLibraryRecord& other) const noexcept
    {
        return tag == other.tag && key == other.key && data == other.data;
    }
};

/**
    One block stored in the block library: the settings of a whole effect block, or of one of its
    channels, under a name, with the device model and firmware it was taken from.

    The block's data is the block-data SysEx sequence the device delivered (the first data block);
    each parameter that carried a modifier adds a record with the modifier's data. An entry lives
    in one ".blk" file, which readFile() reads in any of the five layouts and saveFile() writes in
    the layout of the entry's model.

    An entry has no lock: one thread uses it at a time.
*/
class BlockLibraryEntry
{
public:
    /** The 16 bytes that identify an entry across files and sessions. */
    using Id = std::array<juce::uint8, 16>;

    /** The key of every record read from a version-1 block file. */
    static constexpr juce::uint16 versionOneRecordKey = 0xFFFF;

    /** The length of every record in a version-1 block file. */
    static constexpr int versionOneRecordSize = 68;

    /** An empty entry of effect type 0 with a fresh random id. */
    BlockLibraryEntry();

    /** An empty entry of the effect type with a fresh random id. */
    explicit BlockLibraryEntry (int effectType);

    /** An exact copy, the id and the modified flag included. */
    BlockLibraryEntry (const BlockLibraryEntry& other) = default;

    /** Copies every field of the other entry, then marks this one modified. */
    BlockLibraryEntry& operator= (const BlockLibraryEntry& other);

    ~BlockLibraryEntry() = default;

    /** Replaces the data blocks and records by copies of the other entry's; the copied records
        get tag 0. The modified flag stays as it is; a null other changes nothing. */
    void copyDataFrom (const BlockLibraryEntry* other);

    //==============================================================================
    /** The display name. */
    const juce::String& getName() const noexcept { return name; }

    /** Renames the entry and marks it modified. */
    void setName (const juce::String& newName);

    /** The second text stored with the name (the preset an entry of "Save all Blocks" came from). */
    const juce::String& getSecondText() const noexcept { return secondText; }

    /** Sets the second text and marks the entry modified. */
    void setSecondText (const juce::String& newText);

    /** The path of the file the entry was read from or last written to; empty without one. */
    const juce::String& getFile() const noexcept { return file; }

    /** The folder, relative to the library folder, for a new file of the entry; empty: the
        folder of its effect type. */
    const juce::String& getFolder() const noexcept { return folder; }

    /** Sets the folder for a new file; the modified flag stays as it is. */
    void setFolder (const juce::String& newFolder) { folder = newFolder; }

    /** The entry's identity. */
    Id getId() const noexcept { return id; }

    /** Gives the entry a fresh random version-4 UUID as its id. */
    void createNewId();

    /** The entry's number in the library; 0 while it is not in one. */
    juce::uint16 getIndex() const noexcept { return index; }

    /** Sets the entry's number in the library. */
    void setIndex (juce::uint16 newIndex) noexcept { index = newIndex; }

    /** True when the entry has changes that are not in its file yet. */
    bool isModified() const noexcept { return modified; }

    /** Sets or clears the modified flag. */
    void setModified (bool isNowModified) noexcept { modified = isNowModified; }

    /** True when a new file name of the entry gets a time stamp (the default). */
    bool getTimestampOnSave() const noexcept { return timestampOnSave; }

    /** Leaves the time stamp out of the entry's new file names. */
    void clearTimestampOnSave() noexcept { timestampOnSave = false; }

    /** The model id and firmware version of the device the block was taken from. */
    void getDeviceVersion (juce::uint16& model, juce::uint8& major, juce::uint8& minor) const noexcept;

    /** The model id (its low byte) and firmware version as a device version record; the other
        fields are zero. */
    DeviceVersionInfo getDeviceVersionInfo() const noexcept;

    /** Sets the model id and firmware version and marks the entry modified. */
    void setDeviceVersion (juce::uint16 model, juce::uint8 major, juce::uint8 minor) noexcept;

    /** True when the entry stands for one channel of its block; channel gets the channel it
        was taken from. */
    bool getChannel (int& channelOut) const noexcept;

    /** Sets whether the entry stands for one channel, and which; marks the entry modified. */
    void setChannel (bool isChannelOnly, int newChannel) noexcept;

    /** The block type of the stored block (10 Amplifier, 58 Performance ...). */
    int getEffectType() const noexcept { return effectType; }

    /** Sets the block type. */
    void setEffectType (int type) noexcept { effectType = type; }

    /** The effect id of the grid block the data was copied from; never stored in a file. */
    juce::uint16 getEffectId() const noexcept { return effectId; }

    /** Sets the effect id of the grid block the data came from. */
    void setEffectId (juce::uint16 newEffectId) noexcept { effectId = newEffectId; }

    //==============================================================================
    /** The number of data blocks; entries this program makes hold one. */
    int getNumDataBlocks() const noexcept { return (int) dataBlocks.size(); }

    /** Copies data block i into out; false, with out untouched, when there is no such block or
        it is empty. */
    bool getDataBlock (int i, juce::MemoryBlock& out) const;

    /** Copies the first data block (the block's data sequence) into out; false as getDataBlock(). */
    bool getFirstDataBlock (juce::MemoryBlock& out) const { return getDataBlock (0, out); }

    /** Appends a copy of the bytes as a data block; with setModified, marks the entry modified. */
    void addDataBlock (const juce::MemoryBlock& bytes, bool setModified);

    /** Replaces every data block by a copy of the bytes; with setModified, marks the entry modified. */
    void setDataBlock (const juce::MemoryBlock& bytes, bool setModified);

    /** Deletes every data block; with setModified, marks the entry modified. */
    void clearDataBlocks (bool setModified);

    /** The number of records. */
    int getNumRecords() const noexcept { return (int) records.size(); }

    /** Record i, or nullptr. */
    const BlockLibraryRecord* getRecord (int i) const noexcept;

    /** Record i, to change its data in place, or nullptr. */
    BlockLibraryRecord* getRecord (int i) noexcept;

    /** Appends a record {tag 0, key, copy of the bytes}; the modified flag stays as it is. */
    void addRecord (juce::uint16 key, const juce::MemoryBlock& bytes);

    /** Deletes every record. */
    void clearRecords() { records.clear(); }

    //==============================================================================
    /** Reads a block file into this freshly constructed entry and remembers its path, even when
        the reading fails. Returns a status code (BlockLibraryStatus); never reads outside the file. */
    int readFile (const juce::String& path);

    /** Reads a block file's bytes into this freshly constructed entry; returns a status code. */
    int readFromMemory (const juce::MemoryBlock& bytes);

    /** Writes the entry to the path in the layout of its model: version 1 for the models before
        the third generation, version 5 for every other. True when the file was written. */
    bool saveFile (const juce::String& path);

    /** Writes the entry as a version-5 block file; true when the file was written. */
    bool writeFile (const juce::String& path);

    /** Writes the entry as a version-1 block file (the first data block, records of 68 bytes);
        true when the file was written. */
    bool writeFileVersion1 (const juce::String& path);

    /** The version-5 image of the entry, checksum included. */
    juce::MemoryBlock createImage() const;

    /** The version-1 image of the entry, checksum included. */
    juce::MemoryBlock createImageVersion1() const;

private:
    friend class BlockFileImage;
    friend class BlockFileReader;

    /** Replaces the file at the path with the image through a temporary file, so that a failed
        write leaves the old file whole. A failure posts the "Library Write" notice. */
    bool storeImage (const juce::String& path, const juce::MemoryBlock& image);

    juce::uint16 modelId = 0;
    juce::uint8 firmwareMajor = 0; ///< bit 6 flags a beta firmware
    juce::uint8 firmwareMinor = 0;
    Id id {};
    juce::uint16 index = 0;
    bool modified = false;
    bool timestampOnSave = true;
    juce::String file;
    int effectType = 0;
    juce::uint16 effectId = 0;
    std::vector<juce::int32> values; ///< carried with the entry; only version 5 stores them
    bool channelOnly = false;
    int channel = 0;
    juce::String name;
    juce::String secondText;
    juce::String folder;
    std::vector<juce::MemoryBlock> dataBlocks;
    std::vector<BlockLibraryRecord> records;
};
