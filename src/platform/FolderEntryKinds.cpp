/*
 * Lists a folder once with readdir and stores each name's kind in a map that getKind() then
 * searches.
 */
#include "FolderEntryKinds.h"

#include <dirent.h>

namespace
{
FolderEntryKinds::Kind kindOf (unsigned char type) noexcept
{
    switch (type)
    {
        case DT_REG: return FolderEntryKinds::regularFile;
        case DT_DIR: return FolderEntryKinds::subfolder;
        default:     return FolderEntryKinds::unsure;
    }
}
} // namespace

bool FolderEntryKinds::read (const juce::File& folder, int maxEntries)
{
    kinds.clear();

    auto* listing = opendir (folder.getFullPathName().toRawUTF8());

    if (listing == nullptr)
        return false;

    bool whole = true;

    while (const auto* entry = readdir (listing))
    {
        const juce::String name (juce::CharPointer_UTF8 (entry->d_name));

        if (name == "." || name == "..")
            continue;

        // Tested before storing, so with a limit of 3 a third entry still fits and a fourth ends
        // the read.
        if ((int) kinds.size() >= maxEntries)
        {
            whole = false;
            break;
        }

        kinds[name] = kindOf (entry->d_type);
    }

    closedir (listing);

    // A partial map would make getKind() report unread names as absent, so it is dropped.
    if (! whole)
        kinds.clear();

    return whole;
}

FolderEntryKinds::Kind FolderEntryKinds::getKind (const juce::String& name) const
{
    const auto found = kinds.find (name);
    return found != kinds.end() ? found->second : absent;
}
