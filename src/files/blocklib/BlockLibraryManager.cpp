/*
 * Holds the block library in memory: the entries, the links from effects to them, the connected
 * device and the table of model versions, guarded by one re-entrant lock. Files come in through
 * beginLibraryScan, loadNextLibraryFile and importBlockFile; addEntry then tests the entry with
 * checkCompatible, converts it if asked, makes its name and id unique and appends it. insertEntry
 * appends without those tests. The derived managers judge entries of the connected model by its
 * firmware instead of the table, and KR5BlockLibraryManager also converts data. scan is used
 * without the lock.
 */
#include "BlockLibraryManager.h"

#include "BlockDataConverter.h"
#include "BlockLibraryPaths.h"
#include "effects/EffectCatalogue.h"
#include "platform/NoticeBoard.h"
#include "protocol/DeviceInfo.h"
#include "settings/FileHelpers.h"
#include "settings/GlobalConfiguration.h"

#include <algorithm>

// The log gets a callback instead of a path, so it asks for the folder each time it opens and
// follows later settings. The callback holds this, so the log must not outlive the manager that
// owns it.
BlockLibraryManager::BlockLibraryManager()
    : log (std::make_unique<BlockLibraryLog> ([this] { return getLibraryDirectory(); }))
{
}

BlockLibraryManager::~BlockLibraryManager() = default;

juce::File BlockLibraryManager::getLibraryDirectory() const
{
    if (configuration == nullptr)
        return {};

    return configuration->get (Setting::blocksFolder);
}

// Stores nothing: it creates the folder named by the settings if it is not there yet, and posts a
// notice when that fails.
void BlockLibraryManager::setLibraryDirectory()
{
    if (configuration == nullptr)
        return;

    const auto folder = getLibraryDirectory();

    if (folder.isDirectory())
        return;

    const auto result = folder.createDirectory();

    if (result.failed())
        NoticeBoard::get().post ({ Notice::Icon::warning, "Library",
                                   "Unable to create Library directory: " + result.getErrorMessage()
                                       + "\nPlease correct the Library path in the Preferences::Workspace." });
}

// The three values change under one lock, so a reader that holds it never sees the model of one
// device with the firmware of another. Entries already in the library are not tested again.
void BlockLibraryManager::setConnectedDevice (juce::uint16 model, juce::uint8 major, juce::uint8 minor)
{
    const juce::ScopedLock sl (lock);
    connectedModelId = model;
    connectedFirmwareMajor = major;
    connectedFirmwareMinor = minor;
}

bool BlockLibraryManager::isConnectedDevice (juce::uint16 model, juce::uint8 major, juce::uint8 minor) const
{
    const juce::ScopedLock sl (lock);
    return connectedModelId == model && connectedFirmwareMajor == major && connectedFirmwareMinor == minor;
}

// Reads rows until one with modelId -1, which must end the array; a null pointer adds nothing.
// Rows go behind those already there, and checkCompatible stops at the first row of a model, so
// new rows for a known model count only after clearModelVersionTable.
void BlockLibraryManager::addModelVersionRows (const ModelRecord* rows)
{
    const juce::ScopedLock sl (lock);

    for (auto* row = rows; row != nullptr && row->modelId != -1; ++row)
        modelVersionTable.add (*row);
}

void BlockLibraryManager::clearModelVersionTable()
{
    const juce::ScopedLock sl (lock);
    modelVersionTable.clear();
}

//==============================================================================
juce::uint16 BlockLibraryManager::addEntry (std::unique_ptr<BlockLibraryEntry>& entry, int& status)
{
    // The caller keeps the entry on every failure, as importBlockFile needs it for its error text;
    // only the final move takes it over. A return of 0 goes with the reason in status.
    if (entry == nullptr)
    {
        status = BlockLibraryStatus::invalidFormat;
        return 0;
    }

    if (getFirstEffectIdOfType (entry->getEffectType()) < 0)
    {
        status = BlockLibraryStatus::incompatibleEffectType;
        return 0;
    }

    juce::uint16 model = 0;
    juce::uint8 major = 0, minor = 0;
    entry->getDeviceVersion (model, major, minor);
    const auto version = entry->getDeviceVersionInfo();

    // Held from the test to the end: the entry is tested and converted against one connected
    // device, whatever the editor sets meanwhile.
    const juce::ScopedLock sl (lock);

    // A model id beyond the model byte names no device this library knows.
    bool needsConversion = false;
    status = model <= 0xFF ? checkCompatible (&version, entry->getEffectType(), needsConversion)
                           : BlockLibraryStatus::deviceMismatch;

    // Conversion comes after the test and before the entry is appended, so a failed one leaves
    // nothing half converted in the library.
    if (status == BlockLibraryStatus::okay && needsConversion)
        status = convertEntry (*entry);

    if (status != BlockLibraryStatus::okay)
        return 0;

    // Names need to differ only within one effect type: if "Lead" is taken for this type, the
    // entry becomes "Lead(1)".
    if (! isNameFree (entry->getEffectType(), entry->getName()))
    {
        juce::String freeName;

        if (findFreeName (entry->getEffectType(), entry->getName(), freeName))
        {
            // The file keeps its name: the entry is not marked modified.
            const auto wasModified = entry->isModified();
            entry->setName (freeName);
            entry->setModified (wasModified);
        }
    }

    // findEntryById returns the first match, so a second entry with the same id would be out of
    // reach for deleteEntry.
    if (! isIdFree (entry->getId()))
        entry->createNewId();

    return appendEntry (std::move (entry));
}

// Appends the entry as given, with no test of compatibility, name or id. setModified makes the
// next saveModifiedEntries write it, and stamp gives it the version of the connected device.
juce::uint16 BlockLibraryManager::insertEntry (std::unique_ptr<BlockLibraryEntry> entry, bool setModified, bool stamp)
{
    if (entry == nullptr)
        return 0;

    const juce::ScopedLock sl (lock);

    if (stamp)
        entry->setDeviceVersion (connectedModelId, connectedFirmwareMajor, connectedFirmwareMinor);

    if (setModified)
        entry->setModified (true);

    return appendEntry (std::move (entry));
}

juce::uint16 BlockLibraryManager::appendEntry (std::unique_ptr<BlockLibraryEntry> entry)
{
    // 0 tells a failed addition: the counter skips it when it wraps.
    if (nextIndex == 0)
        nextIndex = 1;

    entry->setIndex (nextIndex++);
    entries.push_back (std::move (entry));
    // entry has been moved from by now, so the index is read from the list.
    return entries.back()->getIndex();
}

// The counter runs on: after entries 1 to 3 are cleared, the next one gets 4, so an old index does
// not name a new entry at once.
void BlockLibraryManager::clearEntries()
{
    const juce::ScopedLock sl (lock);
    entries.clear();
}

bool BlockLibraryManager::resetLibrary()
{
    const juce::ScopedLock sl (lock);
    entries.clear();
    nextIndex = 1;
    return true;
}

int BlockLibraryManager::getNumEntries() const
{
    const juce::ScopedLock sl (lock);
    return (int) entries.size();
}

//==============================================================================
namespace
{
// Returns the first match in list order, or null. The list keeps ownership: the pointer survives
// additions, since the list holds only pointers, but not the removal of its entry.
template <typename Entries, typename Predicate>
BlockLibraryEntry* findFirst (const Entries& entries, Predicate matches)
{
    const auto found = std::find_if (entries.begin(), entries.end(), [&] (const auto& entry) { return matches (*entry); });
    return found != entries.end() ? found->get() : nullptr;
}
} // namespace

BlockLibraryEntry* BlockLibraryManager::findEntryById (const BlockLibraryEntry::Id& id) const
{
    const juce::ScopedLock sl (lock);
    return findFirst (entries, [&] (const BlockLibraryEntry& entry) { return entry.getId() == id; });
}

BlockLibraryEntry* BlockLibraryManager::findEntryByIndex (juce::uint16 index) const
{
    const juce::ScopedLock sl (lock);
    return findFirst (entries, [&] (const BlockLibraryEntry& entry) { return entry.getIndex() == index; });
}

BlockLibraryEntry* BlockLibraryManager::findEntryByName (int effectType, const juce::String& name) const
{
    const juce::ScopedLock sl (lock);
    return findFirst (entries, [&] (const BlockLibraryEntry& entry)
                      { return entry.getEffectType() == effectType && entry.getName() == name; });
}

BlockLibraryEntry* BlockLibraryManager::findEntryByFile (const juce::String& path) const
{
    const juce::ScopedLock sl (lock);
    return findFirst (entries, [&] (const BlockLibraryEntry& entry) { return entry.getFile() == path; });
}

bool BlockLibraryManager::isNameFree (int effectType, const juce::String& name) const
{
    return findEntryByName (effectType, name) == nullptr;
}

bool BlockLibraryManager::isIdFree (const BlockLibraryEntry::Id& id) const
{
    return findEntryById (id) == nullptr;
}

bool BlockLibraryManager::findFreeName (int effectType, const juce::String& base, juce::String& name) const
{
    const juce::ScopedLock sl (lock);

    for (int n = 1; n < std::numeric_limits<int>::max(); ++n)
    {
        // With "Lead(1)" taken, base "Lead" gives "Lead(2)". A number already in base is not
        // counted up: "Lead(1)" as base gives "Lead(1)(1)".
        const auto candidate = base + "(" + juce::String (n) + ")";

        if (isNameFree (effectType, candidate))
        {
            name = candidate;
            return true;
        }
    }

    return false;
}

bool BlockLibraryManager::getEntriesOfType (int effectType, juce::Array<BlockLibraryEntry::Id>& ids) const
{
    const juce::ScopedLock sl (lock);
    std::vector<const BlockLibraryEntry*> matching;

    for (const auto& entry : entries)
        if (entry->getEffectType() == effectType)
            matching.push_back (entry.get());

    // Natural order without regard to case puts "Lead 2" before "lead 10"; names that compare
    // equal keep the order in which they were added.
    std::stable_sort (matching.begin(), matching.end(),
                      [] (auto* a, auto* b) { return a->getName().compareNatural (b->getName(), false) < 0; });

    for (auto* entry : matching)
        ids.add (entry->getId());

    return ! matching.empty();
}

bool BlockLibraryManager::collectEffectTypes (juce::Array<int>& types) const
{
    const juce::ScopedLock sl (lock);

    for (const auto& entry : entries)
        types.addIfNotAlreadyThere (entry->getEffectType());

    // Tells whether the library has entries, not whether a type was new to types, which is filled
    // in order of first appearance.
    return ! entries.empty();
}

//==============================================================================
// The library's files: the scan of the folder, imports, saving and deleting.

namespace
{
bool isBlockFileName (const juce::File& file)
{
    return file.getFileName().endsWithIgnoreCase (".blk");
}
} // namespace

bool BlockLibraryManager::beginLibraryScan()
{
    // Dropped first, so that a start without configuration leaves no older scan for
    // loadNextLibraryFile to go on with.
    scan.reset();

    if (configuration == nullptr)
        return false;

    // Directories are listed too, so that one named like a block file is reported.
    scan = std::make_unique<juce::RangedDirectoryIterator> (getLibraryDirectory(), true, "*",
                                                            juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::noCycles);
    log->clearLoggedErrors();
    return true;
}

// Call until it returns false. Each true stands for one block file: fileName is set if it was
// taken, otherwise statusText says why not.
bool BlockLibraryManager::loadNextLibraryFile (juce::String& fileName, juce::String& statusText)
{
    fileName.clear();
    statusText.clear();

    if (configuration == nullptr || scan == nullptr)
        return false;

    for (; *scan != juce::RangedDirectoryIterator(); ++(*scan))
    {
        const auto file = (*scan)->getFile();

        if (! isBlockFileName (file))
            continue;

        // Stepping past the file here matters because the return leaves the loop before its
        // increment; file is a copy and stays valid.
        ++(*scan);
        int status = 0;

        if (importBlockFile (file.getFullPathName(), status, statusText) != 0)
            fileName = file.getFileName();

        return true;
    }

    scan.reset();
    return false;
}

juce::uint16 BlockLibraryManager::importBlockFile (const juce::String& path, int& status, juce::String& statusText)
{
    status = BlockLibraryStatus::cannotOpen;
    statusText.clear();

    {
        const juce::ScopedLock sl (lock);

        // An entry read from this path before makes way, so that its name and id are free for the
        // new reading. If that reading fails, the old entry is gone too, while the file itself is
        // kept.
        removeEntry (findEntryByFile (path), false);
    }

    auto entry = std::make_unique<BlockLibraryEntry>();
    status = entry->readFile (path);
    juce::uint16 index = 0;

    if (status == BlockLibraryStatus::okay)
        index = addEntry (entry, status);

    if (index != 0 && status == BlockLibraryStatus::okay)
        return index;

    statusText = path + ": " + blockLibraryStatusText (*entry, status);
    log->logLine (statusText);
    return 0;
}

//==============================================================================
bool BlockLibraryManager::saveModifiedEntries()
{
    const juce::ScopedLock sl (lock);

    // With nowhere to save, this succeeds only if there is nothing to save.
    if (configuration == nullptr)
        return std::none_of (entries.begin(), entries.end(), [] (const auto& entry) { return entry->isModified(); });

    const auto now = timeSource != nullptr ? timeSource() : juce::Time::getCurrentTime();
    const auto stamp = now.formatted ("_%Y%m%d_%H%M%S");
    bool allWritten = true;

    for (const auto& entry : entries)
    {
        if (! entry->isModified())
            continue;

        // The save is the left operand, so a failure before it does not keep it from running; one
        // failure makes the result false for good.
        allWritten = saveEntry (*entry, stamp) && allWritten;
        entry->setModified (false);
    }

    return allWritten;
}

// An entry whose file still exists is written back over it. Otherwise the folder and file name are
// built anew, with the stamp only if the entry asks for it.
bool BlockLibraryManager::saveEntry (BlockLibraryEntry& entry, const juce::String& stamp)
{
    const auto own = fileFromFullPath (entry.getFile());

    if (own.existsAsFile())
        return entry.saveFile (own.getFullPathName());

    const auto folder = getNewEntryFolder (getLibraryDirectory(), entry.getFolder(), entry.getEffectType());
    const auto target = getNewEntryFile (folder, entry.getName(), entry.getTimestampOnSave() ? stamp : juce::String());
    return entry.saveFile (target.getFullPathName());
}

bool BlockLibraryManager::deleteEntry (const BlockLibraryEntry::Id& id, bool deleteFile)
{
    const juce::ScopedLock sl (lock);
    return removeEntry (findEntryById (id), deleteFile);
}

bool BlockLibraryManager::deleteEntryByIndex (juce::uint16 index)
{
    const juce::ScopedLock sl (lock);
    return removeEntry (findEntryByIndex (index), true);
}

// Looks the pointer up in the list before dereferencing it, so null or an entry not held gives
// false. Takes no lock; its callers hold it.
bool BlockLibraryManager::removeEntry (const BlockLibraryEntry* entry, bool deleteFile)
{
    const auto found = std::find_if (entries.begin(), entries.end(), [entry] (const auto& held) { return held.get() == entry; });

    if (entry == nullptr || found == entries.end())
        return false;

    const auto file = fileFromFullPath (entry->getFile());

    // A file that cannot be deleted is reported, but its entry leaves the library all the same.
    if (deleteFile && file.existsAsFile() && ! file.deleteFile())
        NoticeBoard::get().post ({ Notice::Icon::warning, "Library",
                                   "Failed deleting file:" + file.getFullPathName()
                                       + juce::String::formatted ("\n\nwriteAccess(%d), hidden(%d).",
                                                                  file.hasWriteAccess() ? 1 : 0, file.isHidden() ? 1 : 0) });

    entries.erase (found);
    return true;
}

//==============================================================================
// The links of grid blocks to library entries.

int BlockLibraryManager::findLinkedEntry (juce::uint16 effectId, int channel) const
{
    const juce::ScopedLock sl (lock);

    for (const auto& link : links)
        if (link.effectId == effectId && link.channel == channel)
            return link.entryIndex;

    return -1;
}

// Say effect 5 is linked on channels 0 and 1. Linking channel -1 drops both and leaves one link;
// linking channel 2 after that drops the -1 link, leaving only channel 2. The new link starts in
// sync.
void BlockLibraryManager::setLinkedEntry (juce::uint16 effectId, int channel, juce::uint16 entryIndex)
{
    const juce::ScopedLock sl (lock);

    if (channel < 0)
    {
        removeLinksOfEffect (effectId);
    }
    else
    {
        removeLink (effectId, channel);
        removeLink (effectId, -1);
    }

    links.push_back ({ effectId, channel, entryIndex, true });
}

bool BlockLibraryManager::removeLink (juce::uint16 effectId, int channel)
{
    const juce::ScopedLock sl (lock);
    const auto found = std::find_if (links.begin(), links.end(), [&] (const LibraryBlockLink& link)
                                     { return link.effectId == effectId && link.channel == channel; });

    if (found == links.end())
        return false;

    links.erase (found);
    return true;
}

void BlockLibraryManager::removeLinksOfEffect (juce::uint16 effectId)
{
    const juce::ScopedLock sl (lock);
    links.erase (std::remove_if (links.begin(), links.end(),
                                 [effectId] (const LibraryBlockLink& link) { return link.effectId == effectId; }),
                 links.end());
}

void BlockLibraryManager::removeLinksToEntry (juce::uint16 entryIndex)
{
    const juce::ScopedLock sl (lock);
    links.erase (std::remove_if (links.begin(), links.end(),
                                 [entryIndex] (const LibraryBlockLink& link) { return link.entryIndex == entryIndex; }),
                 links.end());
}

bool BlockLibraryManager::setLinkInSync (juce::uint16 effectId, int channel)
{
    const juce::ScopedLock sl (lock);

    for (auto& link : links)
    {
        if (link.effectId == effectId && link.channel == channel)
        {
            link.inSync = true;
            return true;
        }
    }

    return false;
}

bool BlockLibraryManager::clearLinkInSync (juce::uint16 entryIndex)
{
    const juce::ScopedLock sl (lock);

    for (auto& link : links)
    {
        if (link.entryIndex == entryIndex)
        {
            link.inSync = false;
            return true;
        }
    }

    return false;
}

bool BlockLibraryManager::isLinkInSync (juce::uint16 entryIndex) const
{
    const juce::ScopedLock sl (lock);

    for (const auto& link : links)
        if (link.entryIndex == entryIndex)
            return link.inSync;

    return false;
}

void BlockLibraryManager::clearLinks()
{
    const juce::ScopedLock sl (lock);
    links.clear();
}

//==============================================================================
// The test of entries against the connected device and the conversion of their data.

namespace
{
/** Whether firmware a is older than b, (major, minor) compared as given. */
bool isOlder (int majorA, int minorA, int majorB, int minorB) noexcept
{
    // Firmware 9.5 is older than 10.0 by its major, 10.2 is older than 10.3 by its minor, and
    // equal versions are not older.
    return majorA < majorB || (majorA == majorB && minorA < minorB);
}

/** Whether the entry's firmware is newer than the connected device's, both without the beta flag. */
bool isNewerThanConnected (const DeviceVersionInfo& entry, const DeviceVersionInfo& connected) noexcept
{
    // The connected device is passed as the first pair: the entry is newer exactly when the device
    // is older, so equal versions give false.
    return isOlder (connected.major & ~firmwareBetaFlag, connected.minor, entry.major & ~firmwareBetaFlag, entry.minor);
}
} // namespace

DeviceVersionInfo BlockLibraryManager::getConnectedVersion() const
{
    const juce::ScopedLock sl (lock);
    DeviceVersionInfo connected;
    connected.model = (juce::uint8) (connectedModelId & 0xFF);
    connected.major = connectedFirmwareMajor;
    connected.minor = connectedFirmwareMinor;
    return connected;
}

// Goes by the model version table. needsConversion is written only when a row matches, so the
// caller has to initialise it.
int BlockLibraryManager::checkCompatible (const DeviceVersionInfo* version, int, bool& needsConversion) const
{
    if (version == nullptr)
        return BlockLibraryStatus::deviceMismatch;

    const juce::ScopedLock sl (lock);

    for (const auto& row : modelVersionTable)
    {
        if (row.modelId != version->model)
            continue;

        // The first row of a model decides; its firmware is compared beta bit included.
        needsConversion = row.flag != 0;
        // The row gives the oldest firmware accepted: with 10.2 in the row, 10.1 is refused, while
        // 10.2 and 11.0 pass.
        return isOlder (version->major, version->minor, row.majorVersion, row.minorVersion)
                   ? BlockLibraryStatus::firmwareMismatch
                   : BlockLibraryStatus::okay;
    }

    return BlockLibraryStatus::deviceMismatch;
}

// Leaves the data as it is and reports success; KR5BlockLibraryManager has a converting version.
int BlockLibraryManager::convertBlockData (const DeviceVersionInfo&, juce::MemoryBlock&)
{
    return BlockLibraryStatus::okay;
}

int BlockLibraryManager::convertEntry (BlockLibraryEntry& entry)
{
    // Works on copies: a block is put back only after its conversion succeeded. A failure ends the
    // loop with earlier blocks converted, and addEntry then refuses the entry.
    const auto version = entry.getDeviceVersionInfo();
    juce::MemoryBlock data;
    entry.getFirstDataBlock (data);
    auto status = convertBlockData (version, data);

    if (status == BlockLibraryStatus::okay)
        entry.setDataBlock (data, false);

    for (int i = 0; i < entry.getNumRecords() && status == BlockLibraryStatus::okay; ++i)
    {
        auto* record = entry.getRecord (i);
        auto converted = record->data;
        status = convertBlockData (version, converted);

        if (status == BlockLibraryStatus::okay)
            record->data = std::move (converted);
    }

    return status;
}

//==============================================================================
int Ded3BlockLibraryManager::checkCompatible (const DeviceVersionInfo* version, int effectType, bool& needsConversion) const
{
    if (version == nullptr)
        return BlockLibraryStatus::deviceMismatch;

    const auto connected = getConnectedVersion();

    // Model 0 is no device: before one is connected, every entry (one of model 0 too) goes by
    // the table.
    if (connected.model == 0 || version->model != connected.model)
        return BlockLibraryManager::checkCompatible (version, effectType, needsConversion);

    // Same model, so the table is not asked: with the device at 10.2, an entry of 10.2 or 9.5
    // passes and one of 10.3 is refused.
    return isNewerThanConnected (*version, connected) ? BlockLibraryStatus::firmwareMismatch : BlockLibraryStatus::okay;
}

//==============================================================================
KR5BlockLibraryManager::KR5BlockLibraryManager() : converter (std::make_unique<BlockDataConverter>())
{
}

KR5BlockLibraryManager::~KR5BlockLibraryManager() = default;

int KR5BlockLibraryManager::checkCompatible (const DeviceVersionInfo* version, int effectType, bool& needsConversion) const
{
    // One reading of the connected device serves the whole test.
    const juce::ScopedLock sl (lock);
    const auto status = Ded3BlockLibraryManager::checkCompatible (version, effectType, needsConversion);
    const auto connected = getConnectedVersion();

    // The status test has to come first: a null version has already given deviceMismatch, so
    // version is not read then. For another model the table's answer stands, needsConversion
    // included.
    if (status != BlockLibraryStatus::okay || connected.model == 0 || version->model != connected.model)
        return status;

    if (BlockDataConverter::needsConversion (effectType, { version->major, version->minor }, { connected.major, connected.minor }))
        needsConversion = true;

    return status;
}

int KR5BlockLibraryManager::convertBlockData (const DeviceVersionInfo& entryVersion, juce::MemoryBlock& data)
{
    // Reads the connected version for each block; addEntry holds the lock over the test and the
    // conversion, so it is the device the entry was tested against.
    return converter->convert (entryVersion, getConnectedVersion(), data);
}
