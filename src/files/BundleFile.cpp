/*
 * Converts a BundleMap to and from a ZIP archive. Writing builds the XML document first, then adds
 * the preset and the cabs to an archive in memory, which goes to disk in one call. Reading starts
 * with the document too, because it names the archive entries whose bytes are then loaded into the
 * map. The file and memory readers both clear the map and share readBundleArchive(), which stops
 * at the first failure and sets the error text.
 */
#include "BundleFile.h"

#include "files/cabs/CabImage.h"
#include "platform/XmlReader.h"
#include "settings/FileHelpers.h"

namespace
{
constexpr int deflateLevel = 9;
constexpr const char* mapEntryName = ".bundle";
constexpr const char* cabFolder = "cabs/";
constexpr const char* sysExExtension = ".syx";

// Characters that are illegal in file names are dropped, so "A/B" becomes "cabs/AB.syx" and a name
// cannot add a folder level. Different names can therefore give the same path, which
// makeUniqueCabFileName() resolves.
juce::String legalCabPath (const juce::String& name)
{
    return cabFolder + juce::File::createLegalFileName (name) + sysExExtension;
}

bool isPathInUse (const BundleMap& map, const juce::String& file)
{
    for (const auto* entry : map.cabs)
        if (entry->file == file)
            return true;

    return false;
}

/** The one random generator of the cab names, shared between threads. */
juce::uint32 nextRandomNumber()
{
    // juce::Random is not thread-safe, so each draw is made while holding the lock.
    static juce::SpinLock lock;
    static juce::Random random;
    const juce::SpinLock::ScopedLockType hold (lock);
    return (juce::uint32) random.nextInt();
}

/** How reading an archive entry went. */
enum class EntryRead
{
    notFound,
    unreadable, ///< no stream, or larger than allowed
    empty,
    read
};

// Checks the stated size before opening a stream and the real size after inflating. The name must
// match exactly, including case, and out changes only when the result is read.
EntryRead readEntry (juce::ZipFile& archive, const juce::String& name, juce::int64 maxBytes, juce::MemoryBlock& out)
{
    const auto index = archive.getIndexOfFileName (name, false);

    if (index < 0)
        return EntryRead::notFound;

    if (archive.getEntry (index)->uncompressedSize > maxBytes)
        return EntryRead::unreadable;

    std::unique_ptr<juce::InputStream> stream (archive.createStreamForEntry (index));

    if (stream == nullptr)
        return EntryRead::unreadable;

    // The stated size may lie: never inflate more than the limit allows.
    juce::MemoryBlock bytes;
    // One byte beyond the limit is requested to tell an entry of exactly the limit from a longer
    // one: with a limit of 1048576, getting 1048577 bytes means too large.
    stream->readIntoMemoryBlock (bytes, (ssize_t) maxBytes + 1);

    if ((juce::int64) bytes.getSize() > maxBytes)
        return EntryRead::unreadable;

    if (bytes.isEmpty())
        return EntryRead::empty;

    out = std::move (bytes);
    return EntryRead::read;
}

// Starts from 8192 / 4 = 2048 words with all bits set, packs the name into that image, then copies
// it out through getByte(), so the byte order is the one CabImage defines.
juce::MemoryBlock makeEmptyCabPlaceholder()
{
    CabImage image;
    image.words.assign ((size_t) emptyCabPlaceholderBytes / sizeof (juce::uint32), 0xFFFFFFFFu);
    packCabName (image, "<EMPTY>");

    juce::MemoryBlock block ((size_t) emptyCabPlaceholderBytes);

    for (int i = 0; i < emptyCabPlaceholderBytes; ++i)
        block[(size_t) i] = (char) image.getByte (i);

    return block;
}

bool isEmptyCabName (const juce::String& name)
{
    return name == "EMPTY" || name == "<EMPTY>";
}

// The stream keeps its own copy of the data, because the builder, which owns the stream from here
// on, reads it only later in writeToStream().
void addEntry (juce::ZipFile::Builder& builder, const juce::MemoryBlock& data, const juce::String& path, juce::Time time)
{
    builder.addEntry (new juce::MemoryInputStream (data, true), deflateLevel, path, time);
}

bool readBundleArchive (BundleMap& map, juce::ZipFile& archive, juce::String& error)
{
    juce::MemoryBlock document;

    switch (readEntry (archive, mapEntryName, maxBundleMapBytes, document))
    {
        case EntryRead::notFound: error = "Bundle map file not found"; return false;
        case EntryRead::unreadable: error = "Unable to read bundle map file"; return false;
        case EntryRead::empty: error = "Unable to read bundle map file - file contained zero bytes"; return false;
        case EntryRead::read: break;
    }

    // Text that is not XML leaves the map cleared; the preset's empty name then fails below.
    if (const auto root = XmlReader::parse (document))
        if (! readBundleMap (map, *root, error))
            return false;

    switch (readEntry (archive, map.preset.file, maxBundleSysExBytes, map.preset.data))
    {
        case EntryRead::notFound: error = "Preset file not found"; return false;
        case EntryRead::unreadable: error = "Unable to read preset file"; return false;
        case EntryRead::empty: error = "Unable to read preset file - file contained zero bytes"; return false;
        case EntryRead::read: break;
    }

    for (auto* entry : map.cabs)
    {
        switch (readEntry (archive, entry->file, maxBundleSysExBytes, entry->data))
        {
            // Missing is kept apart from unreadable for this case: only an absent entry with an
            // empty-cab name gets the placeholder, while an unreadable one ends the read whatever
            // its name.
            case EntryRead::notFound:
                if (! isEmptyCabName (entry->name))
                {
                    error = "Cab file not found: " + entry->file;
                    return false;
                }

                entry->data = makeEmptyCabPlaceholder();
                break;

            case EntryRead::unreadable: error = "Unable to read cab file: " + entry->file; return false;
            case EntryRead::empty: error = "Unable to read cab file - file contained zero bytes: " + entry->file; return false;
            case EntryRead::read: break;
        }
    }

    return true;
}
} // namespace

//==============================================================================
void makeUniqueCabFileName (const BundleMap& map, const juce::String& name, juce::String& file)
{
    file = legalCabPath (name);

    // Draws a new number until no entry has the path, e.g. "cabs/Room.syx" becomes
    // "cabs/Room-1f3c.syx". The file argument must not be the field of an entry already in the
    // map: that entry would match itself and the loop would not end.
    while (isPathInUse (map, file))
        file = legalCabPath (name + "-" + juce::String::toHexString ((juce::int64) nextRandomNumber()));
}

bool writeBundleMap (const BundleMap& map, juce::MemoryBlock& out)
{
    juce::XmlElement root ("Bundle-Map");
    root.setAttribute ("version", (int) map.version);

    auto* device = root.createNewChildElement ("Device");
    device->setAttribute ("deviceId", (int) map.deviceId);
    device->setAttribute ("deviceMajor", map.deviceMajor);
    device->setAttribute ("deviceMinor", map.deviceMinor);

    auto* preset = root.createNewChildElement ("Preset");
    preset->setAttribute ("Location", map.preset.location);
    preset->setAttribute ("Name", map.preset.name);
    preset->setAttribute ("File", map.preset.file);

    for (const auto* entry : map.cabs)
    {
        // writeBundleFile() stores no file for an entry without data, so listing it would send the
        // reader looking for a missing one.
        if (entry->data.isEmpty())
            continue;

        auto* cab = root.createNewChildElement ("CabData");
        cab->setAttribute ("CabID", entry->cabId);
        cab->setAttribute ("Channel", entry->channel);
        cab->setAttribute ("SlotIndex", entry->slotIndex);
        cab->setAttribute ("Bank", entry->bank);
        cab->setAttribute ("Number", entry->number);
        cab->setAttribute ("Name", entry->name);
        cab->setAttribute ("File", entry->file);
    }

    out.reset();
    // The stream trims the block to the written size when it is destroyed, so out is complete only
    // once this function has returned.
    juce::MemoryOutputStream stream (out, false);
    root.writeTo (stream, {});
    return true;
}

// Cab entries are appended, and an absent Device or Preset element leaves its fields as they were,
// so the map has to be cleared beforehand.
bool readBundleMap (BundleMap& map, const juce::XmlElement& root, juce::String& error)
{
    map.version = (juce::uint16) root.getIntAttribute ("version");

    if (map.version != BundleMap::currentVersion)
    {
        error = "Bundle map contains invalid version number";
        return false;
    }

    if (const auto* device = root.getChildByName ("Device"))
    {
        map.deviceId = (juce::uint16) device->getIntAttribute ("deviceId");
        map.deviceMajor = device->getIntAttribute ("deviceMajor");
        map.deviceMinor = device->getIntAttribute ("deviceMinor");
    }

    if (const auto* preset = root.getChildByName ("Preset"))
    {
        map.preset.location = preset->getIntAttribute ("Location");
        map.preset.name = preset->getStringAttribute ("Name");
        map.preset.file = preset->getStringAttribute ("File");
    }

    for (const auto* element : root.getChildWithTagNameIterator ("CabData"))
    {
        // The array owns the entry, whose data stays empty until readBundleArchive() fills it.
        auto* entry = map.cabs.add (new BundleCabEntry());
        entry->cabId = element->getIntAttribute ("CabID");
        entry->channel = element->getIntAttribute ("Channel");
        entry->slotIndex = element->getIntAttribute ("SlotIndex");
        entry->bank = element->getIntAttribute ("Bank");
        entry->number = element->getIntAttribute ("Number");
        entry->name = element->getStringAttribute ("Name");
        entry->file = element->getStringAttribute ("File");
    }

    return true;
}

bool writeBundleFile (const BundleMap& map, const juce::File& file, juce::String& error)
{
    juce::MemoryBlock document;
    writeBundleMap (map, document);

    const auto now = juce::Time::getCurrentTime();
    juce::ZipFile::Builder builder;
    addEntry (builder, document, mapEntryName, now);
    addEntry (builder, map.preset.data, map.preset.file, now);

    // A repeat is listed in the document but adds no file of its own. The reader looks for its
    // data under its File attribute, which therefore has to name the file of the entry that
    // carries the cab.
    for (const auto* entry : map.cabs)
        if (! entry->data.isEmpty() && ! entry->isRepeat)
            addEntry (builder, entry->data, entry->file, now);

    juce::MemoryOutputStream archive;
    builder.writeToStream (archive, nullptr);
    error = writeBlockToFile (file, archive.getMemoryBlock());
    return error.isEmpty();
}

bool readBundleFile (BundleMap& map, const juce::File& file, juce::String& error)
{
    map.clear();

    if (file == juce::File() || ! file.existsAsFile())
    {
        error = "File does not exist";
        return false;
    }

    juce::ZipFile archive (file);
    return readBundleArchive (map, archive, error);
}

bool readBundleData (BundleMap& map, const juce::MemoryBlock& bytes, juce::String& error)
{
    map.clear();
    // The stream refers to the caller's bytes without copying them, which works because the
    // archive lives only within this call. The archive deletes the stream.
    juce::ZipFile archive (new juce::MemoryInputStream (bytes, false), true);
    return readBundleArchive (map, archive, error);
}
