/*
 * Holds the block library in memory: a list of owned entries searched from front to back, and a
 * list of links that refer to entries by index. A folder scan starts with beginLibraryScan() and
 * goes on with loadNextLibraryFile() until that returns false. Scanned and imported files both
 * pass through the virtual readBlockFile(), and an entry it returns is numbered by insertEntry().
 * The lock guards the entries, the links and the index counter but not the scan iterator, so the
 * scan calls belong on one thread.
 */
#include "BlockLibraryManager.h"

#include "platform/NoticeBoard.h"
#include "shell/GlobalConfiguration.h"

#include <algorithm>

#include <algorithm>

juce::File BlockLibraryManager::getLibraryDirectory() const
{
    if (configuration == nullptr)
        return {};

    return configuration->getBlocksFolder();
}

void BlockLibraryManager::setLibraryDirectory()
{
    if (configuration == nullptr)
        return;

    const auto folder = getLibraryDirectory();

    // An existing folder ends the call here, so a notice can only come from a failed attempt to
    // create one.
    if (folder.isDirectory())
        return;

    const auto result = folder.createDirectory();

    if (result.failed())
        NoticeBoard::get().post ({ Notice::Icon::warning, "Library",
                                   "Unable to create Library directory: " + result.getErrorMessage()
                                       + "\nPlease correct the Library path in the Preferences::Workspace." });
}

juce::uint16 BlockLibraryManager::insertEntry (std::unique_ptr<BlockLibraryEntry> entry)
{
    if (entry == nullptr)
        return 0;

    // Numbering and appending happen under one lock, so two threads cannot take the same number or
    // append out of order.
    const juce::ScopedLock sl (lock);
    entry->index = nextIndex++;
    entries.push_back (std::move (entry));
    // The pointer was moved into the list, so the index has to be read back through the list and
    // no longer through the parameter.
    return entries.back()->index;
}

void BlockLibraryManager::clearEntries()
{
    const juce::ScopedLock sl (lock);
    // The counter and the links stay. After entries 1 to 3 are cleared the next one gets 4, so a
    // link still naming 2 does not pick up the newcomer.
    entries.clear();
}

void BlockLibraryManager::resetLibrary()
{
    const juce::ScopedLock sl (lock);
    entries.clear();
    // Numbering restarts, but the links are not touched here; clearLinks() drops them separately.
    nextIndex = 1;
}

int BlockLibraryManager::getNumEntries() const
{
    const juce::ScopedLock sl (lock);
    return (int) entries.size();
}

const BlockLibraryEntry* BlockLibraryManager::findEntryById (const BlockLibraryEntry::Id& id) const
{
    const juce::ScopedLock sl (lock);

    // The list holds pointers, so the returned entry stays where it is when others are added; it
    // is gone once clearEntries() or resetLibrary() runs.
    for (const auto& entry : entries)
        if (entry->id == id)
            return entry.get();

    return nullptr;
}

const BlockLibraryEntry* BlockLibraryManager::findEntryByIndex (juce::uint16 index) const
{
    const juce::ScopedLock sl (lock);

    for (const auto& entry : entries)
        if (entry->index == index)
            return entry.get();

    return nullptr;
}

BlockLibraryEntry* BlockLibraryManager::findEntryByName (int effectType, const juce::String& name) const
{
    const juce::ScopedLock sl (lock);

    for (const auto& entry : entries)
        if (entry->effectType == effectType && entry->name == name)
            return entry.get();

    return nullptr;
}

void BlockLibraryManager::stampHeader (BlockLibraryEntry& entry) const
{
    const auto first = modelVersionTable.isEmpty() ? ModelRecord() : modelVersionTable.getFirst();
    // A negative model id is stored as 0, and the cast keeps only the low byte of a larger one.
    entry.headerModel = (juce::uint8) juce::jmax (0, first.modelId);
    entry.headerVersion = (juce::uint8) first.majorVersion;
}

bool BlockLibraryManager::getEntriesOfType (int effectType, juce::Array<BlockLibraryEntry::Id>& ids) const
{
    const juce::ScopedLock sl (lock);
    std::vector<const BlockLibraryEntry*> matching;

    for (const auto& entry : entries)
        if (entry->effectType == effectType)
            matching.push_back (entry.get());

    // Natural comparison puts "Amp 2" before "Amp 10", and the stable sort keeps entries of equal
    // name in library order. Sorting a list of plain pointers leaves the library's own order
    // alone.
    std::stable_sort (matching.begin(), matching.end(),
                      [] (auto* a, auto* b) { return a->name.compareNatural (b->name) < 0; });

    for (auto* entry : matching)
        ids.add (entry->id);

    // The answer comes from the matches and not from the caller's array, which is appended to and
    // may already hold ids.
    return ! matching.empty();
}

bool BlockLibraryManager::collectEffectTypes (juce::Array<int>& types) const
{
    const juce::ScopedLock sl (lock);

    for (const auto& entry : entries)
        types.addIfNotAlreadyThere (entry->effectType);

    return ! entries.empty();
}

//==============================================================================
void BlockLibraryManager::setLinkedEntry (juce::uint16 effectId, int channel, juce::uint16 entryIndex)
{
    const juce::ScopedLock sl (lock);
    // Erasing the first match is enough, because setting a link first removes the earlier one for
    // the same block and channel.
    const auto removeFirst = [this] (juce::uint16 id, int linkChannel)
    {
        const auto found = std::find_if (links.begin(), links.end(), [&] (const LibraryBlockLink& link)
                                         { return link.effectId == id && link.channel == linkChannel; });

        if (found != links.end())
            links.erase (found);
    };

    if (channel < 0)
    {
        links.erase (std::remove_if (links.begin(), links.end(),
                                     [effectId] (const LibraryBlockLink& link) { return link.effectId == effectId; }),
                     links.end());
    }
    else
    {
        // A whole-block link and channel links do not coexist for a block. With links on channels
        // 0 and 1, setting channel 1 replaces only that one, while setting channel -1 leaves a
        // single whole-block link.
        removeFirst (effectId, channel);
        removeFirst (effectId, -1);
    }

    links.push_back ({ effectId, channel, entryIndex, true });
}

int BlockLibraryManager::findLinkedEntry (juce::uint16 effectId, int channel) const
{
    const juce::ScopedLock sl (lock);

    // The channel must match exactly: asking for channel 0 does not fall back to a whole-block
    // link, so a caller that wants it asks again with -1. Indexes are unsigned, so -1 cannot be
    // mistaken for one.
    for (const auto& link : links)
        if (link.effectId == effectId && link.channel == channel)
            return link.entryIndex;

    return -1;
}

void BlockLibraryManager::clearLinks()
{
    const juce::ScopedLock sl (lock);
    links.clear();
}

bool BlockLibraryManager::saveModifiedEntries()
{
    const juce::ScopedLock sl (lock);

    return std::none_of (entries.begin(), entries.end(), [] (const auto& entry) { return entry->modified; });
}

//==============================================================================
bool BlockLibraryManager::beginLibraryScan()
{
    // A scan still running is dropped first, so every call starts from the beginning or, without
    // settings, leaves no scan at all.
    scan.reset();

    if (configuration == nullptr)
        return false;

    scan = std::make_unique<juce::RangedDirectoryIterator> (getLibraryDirectory(), true, "*.blk",
                                                            juce::File::findFiles, juce::File::FollowSymlinks::yes);
    return true;
}

bool BlockLibraryManager::loadNextLibraryFile (juce::String& fileName, juce::String& statusText)
{
    fileName.clear();
    statusText.clear();

    if (configuration == nullptr || scan == nullptr)
        return false;

    // A default-built iterator marks the end. The test has to come before the iterator is read,
    // and it also covers a folder with no matching file.
    if (*scan == juce::RangedDirectoryIterator())
    {
        scan.reset();
        return false;
    }

    const auto file = (*scan)->getFile();
    // Moving on before the file is read means a file that fails is not tried again by the next
    // call.
    ++(*scan);

    if (auto entry = readBlockFile (file, statusText))
    {
        insertEntry (std::move (entry));
        fileName = file.getFileName();
    }

    // True only says that a file was taken. The caller tells the outcome from fileName, which
    // stays empty when no entry was made.
    return true;
}

std::unique_ptr<BlockLibraryEntry> BlockLibraryManager::readBlockFile (const juce::File& file, juce::String& statusText) const
{
    juce::MemoryBlock bytes;

    if (! file.loadFileAsData (bytes))
        statusText = file.getFullPathName() + ": Unable to open file";
    else if (bytes.isEmpty())
        statusText = file.getFullPathName() + ": Invalid file format";
    else
        statusText = file.getFullPathName() + ": Block files cannot be read by this version";

    return nullptr;
}

juce::uint16 BlockLibraryManager::importBlockFile (const juce::String& path, int& error, juce::String& statusText)
{
    error = 0;
    statusText.clear();

    // Failure is assumed from here on, so both early returns below report it; only a file that was
    // read sets the code back to 0.
    error = 1;

    // juce::File expects an absolute path, so a relative one is turned away before a File is made
    // from it.
    if (! juce::File::isAbsolutePath (path))
    {
        statusText = path + ": Unable to open file";
        return 0;
    }

    auto entry = readBlockFile (juce::File (path), statusText);

    if (entry == nullptr)
        return 0;

    error = 0;
    return insertEntry (std::move (entry));
}
