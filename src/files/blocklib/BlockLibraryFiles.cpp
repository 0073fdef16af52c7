/*
 * Fills the library from the block files below its folder and writes entries back to disk.
 * beginLibraryScan opens a walk of the folder, and each loadNextLibraryFile call moves it on to
 * the next block file and hands that to importBlockFile, until a call returns false. An imported
 * file replaces the entry that was read from the same path before. Saving and deleting work on the
 * entries list under lock, while scan is used without it, so begin and next belong on one thread.
 */
#include "BlockLibraryManager.h"

#include "BlockLibraryPaths.h"
#include "platform/NoticeBoard.h"
#include "settings/FileHelpers.h"

#include <algorithm>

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

// True tells that a file was handled, not that it was taken: a refused file leaves fileName empty
// and puts the reason in statusText. False means that no scan is open or the folder is exhausted.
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

        // The return below skips the loop's own increment, so the walk moves on here; otherwise
        // the next call would load the same file again.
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

        // The old entry goes first, or its own name and id would count as taken and the reloaded
        // one would be renamed. The file on disk stays.
        removeEntry (findEntryByFile (path), false);
    }

    auto entry = std::make_unique<BlockLibraryEntry>();
    status = entry->readFile (path);
    juce::uint16 index = 0;

    if (status == BlockLibraryStatus::okay)
        index = addEntry (entry, status);

    if (index != 0 && status == BlockLibraryStatus::okay)
        return index;

    // addEntry takes the pointer over only when it succeeds, so entry still holds the object the
    // text is made from.
    statusText = path + ": " + blockLibraryStatusText (*entry, status);
    log->logLine (statusText);
    return 0;
}

//==============================================================================
bool BlockLibraryManager::saveModifiedEntries()
{
    const juce::ScopedLock sl (lock);

    if (configuration == nullptr)
        return std::none_of (entries.begin(), entries.end(), [] (const auto& entry) { return entry->isModified(); });

    const auto now = timeSource != nullptr ? timeSource() : juce::Time::getCurrentTime();
    const auto stamp = now.formatted ("_%Y%m%d_%H%M%S");
    bool allWritten = true;

    for (const auto& entry : entries)
    {
        if (! entry->isModified())
            continue;

        // saveEntry stands left of && so that it runs even after an earlier entry failed.
        allWritten = saveEntry (*entry, stamp) && allWritten;
        entry->setModified (false);
    }

    return allWritten;
}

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

bool BlockLibraryManager::removeEntry (const BlockLibraryEntry* entry, bool deleteFile)
{
    const auto found = std::find_if (entries.begin(), entries.end(), [entry] (const auto& held) { return held.get() == entry; });

    if (entry == nullptr || found == entries.end())
        return false;

    // Read before the erase below, which destroys the entry.
    const auto file = fileFromFullPath (entry->getFile());

    if (deleteFile && file.existsAsFile() && ! file.deleteFile())
        NoticeBoard::get().post ({ Notice::Icon::warning, "Library",
                                   "Failed deleting file:" + file.getFullPathName()
                                       + juce::String::formatted ("\n\nwriteAccess(%d), hidden(%d).",
                                                                  file.hasWriteAccess() ? 1 : 0, file.isHidden() ? 1 : 0) });

    entries.erase (found);
    return true;
}
