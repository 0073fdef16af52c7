/*
 * Keeps one stored block in memory and moves it to and from its file. Reading runs in one
 * direction: readFile() loads the bytes, readFromMemory() checks the checksum and BlockFileReader
 * fills the private fields directly, so loading does not set the modified flag. Saving runs the
 * other way: the model id picks a layout, BlockFileImage builds the bytes and storeImage() writes
 * them. The modified flag is shared by the setters and the data block methods, but a successful
 * save does not clear it; that is left to setModified().
 */
#include "BlockLibraryEntry.h"

#include "BlockFileImage.h"
#include "BlockFileReader.h"
#include "BlockLibraryStatus.h"
#include "platform/NoticeBoard.h"
#include "protocol/SysExChecksums.h"
#include "settings/FileHelpers.h"

namespace
{
BlockLibraryEntry::Id makeRandomId()
{
    // A default-constructed juce::Uuid is random, and its raw data is exactly the 16 bytes an Id
    // holds.
    const juce::Uuid uuid;
    BlockLibraryEntry::Id id {};
    std::memcpy (id.data(), uuid.getRawData(), id.size());
    return id;
}
} // namespace

BlockLibraryEntry::BlockLibraryEntry() : BlockLibraryEntry (0) {}

BlockLibraryEntry::BlockLibraryEntry (int type) : id (makeRandomId()), effectType (type) {}

BlockLibraryEntry& BlockLibraryEntry::operator= (const BlockLibraryEntry& other)
{
    if (this != &other)
    {
        modelId = other.modelId;
        firmwareMajor = other.firmwareMajor;
        firmwareMinor = other.firmwareMinor;
        id = other.id;
        index = other.index;
        timestampOnSave = other.timestampOnSave;
        file = other.file;
        effectType = other.effectType;
        effectId = other.effectId;
        values = other.values;
        channelOnly = other.channelOnly;
        channel = other.channel;
        name = other.name;
        secondText = other.secondText;
        folder = other.folder;
        dataBlocks = other.dataBlocks;
        records = other.records;
    }

    // Set even on self-assignment, and never taken from the other entry: a copy assigned from an
    // unmodified entry still counts as modified.
    modified = true;
    return *this;
}

void BlockLibraryEntry::copyDataFrom (const BlockLibraryEntry* other)
{
    // Copying from itself must stop here, because records.clear() below would empty the list that
    // the loop then reads.
    if (other == nullptr || other == this)
        return;

    dataBlocks = other->dataBlocks;
    records.clear();

    for (const auto& record : other->records)
        records.push_back ({ 0, record.key, record.data });
}

//==============================================================================
void BlockLibraryEntry::setName (const juce::String& newName)
{
    name = newName;
    modified = true;
}

void BlockLibraryEntry::setSecondText (const juce::String& newText)
{
    secondText = newText;
    modified = true;
}

void BlockLibraryEntry::createNewId()
{
    // The modified flag stays as it is, unlike after setName() or setDeviceVersion().
    id = makeRandomId();
}

void BlockLibraryEntry::getDeviceVersion (juce::uint16& model, juce::uint8& major, juce::uint8& minor) const noexcept
{
    model = modelId;
    major = firmwareMajor;
    minor = firmwareMinor;
}

DeviceVersionInfo BlockLibraryEntry::getDeviceVersionInfo() const noexcept
{
    DeviceVersionInfo version;
    version.model = (juce::uint8) (modelId & 0xFF);
    version.major = firmwareMajor;
    version.minor = firmwareMinor;
    // The minor number counts as hundredths: major 3 and minor 5 give 3.05.
    version.version = (float) firmwareMinor / 100.0f + (float) firmwareMajor;
    return version;
}

void BlockLibraryEntry::setDeviceVersion (juce::uint16 model, juce::uint8 major, juce::uint8 minor) noexcept
{
    modelId = model;
    firmwareMajor = major;
    firmwareMinor = minor;
    modified = true;
}

bool BlockLibraryEntry::getChannel (int& channelOut) const noexcept
{
    // Filled in even when the result is false, so the caller must test the result before using the
    // channel.
    channelOut = channel;
    return channelOnly;
}

void BlockLibraryEntry::setChannel (bool isChannelOnly, int newChannel) noexcept
{
    channelOnly = isChannelOnly;
    channel = newChannel;
    modified = true;
}

//==============================================================================
bool BlockLibraryEntry::getDataBlock (int i, juce::MemoryBlock& out) const
{
    // An empty block still counts in getNumDataBlocks(), so a valid index can return false.
    if (! juce::isPositiveAndBelow (i, getNumDataBlocks()) || dataBlocks[(size_t) i].isEmpty())
        return false;

    out = dataBlocks[(size_t) i];
    return true;
}

void BlockLibraryEntry::addDataBlock (const juce::MemoryBlock& bytes, bool setModified)
{
    dataBlocks.push_back (bytes);

    if (setModified)
        modified = true;
}

void BlockLibraryEntry::setDataBlock (const juce::MemoryBlock& bytes, bool setModified)
{
    // The bytes must not be one of this entry's own blocks, since clearing destroys those before
    // the copy is made.
    dataBlocks.clear();
    addDataBlock (bytes, setModified);
}

void BlockLibraryEntry::clearDataBlocks (bool setModified)
{
    dataBlocks.clear();

    if (setModified)
        modified = true;
}

const BlockLibraryRecord* BlockLibraryEntry::getRecord (int i) const noexcept
{
    return juce::isPositiveAndBelow (i, getNumRecords()) ? &records[(size_t) i] : nullptr;
}

BlockLibraryRecord* BlockLibraryEntry::getRecord (int i) noexcept
{
    // The pointer goes into the vector, so it holds only until records are added, cleared or
    // replaced.
    return juce::isPositiveAndBelow (i, getNumRecords()) ? &records[(size_t) i] : nullptr;
}

void BlockLibraryEntry::addRecord (juce::uint16 key, const juce::MemoryBlock& bytes)
{
    records.push_back ({ 0, key, bytes });
}

//==============================================================================
int BlockLibraryEntry::readFile (const juce::String& path)
{
    const auto source = fileFromFullPath (path);

    // Tested before the path is stored, so a directory leaves the entry's previous path in place.
    if (source.isDirectory())
        return BlockLibraryStatus::invalidFormat;

    file = path;
    juce::MemoryBlock bytes;

    if (source == juce::File() || ! source.loadFileAsData (bytes))
        return BlockLibraryStatus::cannotOpen;

    return readFromMemory (bytes);
}

int BlockLibraryEntry::readFromMemory (const juce::MemoryBlock& bytes)
{
    const auto size = bytes.getSize();

    // Without this test, size - 1 would wrap round to a huge length in the checksum call.
    if (size == 0)
        return BlockLibraryStatus::invalidFormat;

    // The last byte is the checksum of all bytes before it. The cast matters where char is signed:
    // a stored 0xF0 must compare as 240, not -16.
    if (sysExChecksum (bytes.getData(), size - 1) != (juce::uint8) bytes[size - 1])
        return BlockLibraryStatus::badChecksum;

    // The reader appends blocks and records, hence the need for a fresh entry; after a failure,
    // the fields read so far remain.
    return BlockFileReader (bytes, *this).read();
}

//==============================================================================
juce::MemoryBlock BlockLibraryEntry::createImage() const
{
    return BlockFileImage::create (*this);
}

juce::MemoryBlock BlockLibraryEntry::createImageVersion1() const
{
    return BlockFileImage::createVersionOne (*this);
}

bool BlockLibraryEntry::saveFile (const juce::String& path)
{
    // The current model id decides, so setDeviceVersion() can change the layout of the next save.
    return BlockFileImage::isWrittenAsVersionOne (modelId) ? writeFileVersion1 (path) : writeFile (path);
}

bool BlockLibraryEntry::writeFile (const juce::String& path)
{
    return storeImage (path, createImage());
}

bool BlockLibraryEntry::writeFileVersion1 (const juce::String& path)
{
    return storeImage (path, createImageVersion1());
}

bool BlockLibraryEntry::storeImage (const juce::String& path, const juce::MemoryBlock& image)
{
    const auto problem = writeBlockToFile (fileFromFullPath (path), image);

    if (problem.isNotEmpty())
    {
        NoticeBoard::get().post ({ Notice::Icon::warning, "Library Write", problem });
        return false;
    }

    // Reached only after a successful write, so a failed save keeps the entry tied to its earlier
    // file.
    file = path;
    return true;
}
