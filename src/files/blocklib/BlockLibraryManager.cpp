#include "BlockLibraryManager.h"

#include "effects/EffectCatalogue.h"
#include "platform/NoticeBoard.h"
#include "settings/GlobalConfiguration.h"

#include <algorithm>

BlockLibraryManager::BlockLibraryManager()
    : log (std::make_unique<BlockLibraryLog> ([this] { return getLibraryDirectory(); }))
{
}

BlockLibraryManager::~BlockLibraryManager() = default;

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

    if (folder.isDirectory())
        return;

    const auto result = folder.createDirectory();

    if (result.failed())
        NoticeBoard::get().post ({ Notice::Icon::warning, "Library",
                                   "Unable to create Library directory: " + result.getErrorMessage()
                                       + "\nPlease correct the Library path in the Preferences::Workspace." });
}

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

    if (status == BlockLibraryStatus::okay && needsConversion)
        status = convertEntry (*entry);

    if (status != BlockLibraryStatus::okay)
        return 0;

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

    if (! isIdFree (entry->getId()))
        entry->createNewId();

    return appendEntry (std::move (entry));
}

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
    return entries.back()->getIndex();
}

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

    return ! entries.empty();
}
