// Job 7 of the manager worker: every block of the selected presets saved to the block library,
// one entry per block, in a folder named after the run with a sub-folder per preset.

#include "ZibManageThread.h"

#include "device/BlockEntryReader.h"
#include "device/Ded3DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "files/blocklib/BlockLibraryManager.h"

namespace
{
/** The blocks outside the grid that are saved after it: Controllers, then Performance. */
constexpr int controllersBlock = 2, performanceBlock = 201;

juce::String effectNameOf (int effectId)
{
    juce::String name;
    getEffectName ((juce::uint16) effectId, name);
    return name;
}

/** The manager worker's requests as the block reader asks for them. */
class ManagerBlockRequests final : public BlockEntryReader::Requests
{
public:
    explicit ManagerBlockRequests (ZibManageThread& threadToUse) : thread (threadToUse) {}

    bool requestBlockRecord (int block, GridBlockRecord& record) override { return thread.requestBlockRecord (block, record); }
    bool requestBlockReplies (int block, juce::MemoryBlock& replies) override { return thread.requestBlockData (block, replies); }

    bool requestModifierId (int block, int parameter, juce::uint32& modifier) override
    {
        modifier = 0;
        return thread.requestParameterState (block, parameter, modifier);
    }

    bool shouldStop() const override { return thread.threadShouldExit(); }

private:
    ZibManageThread& thread;
};

/** The names of one preset's entries: its number and trimmed name, and the folder they go to. */
struct PresetEntryNames
{
    juce::String prefix, statusPrefix, folder;
};
} // namespace

//==============================================================================
bool ZibManageThread::readBlockToLibraryEntry (BlockLibraryEntry& entry, int effectId)
{
    ManagerBlockRequests blockRequests (*this);
    return BlockEntryReader (blockRequests, services.effects).read (entry, effectId);
}

juce::String ZibManageThread::getExportFolderName() const
{
    return exportFolderName;
}

void ZibManageThread::exportBlocks()
{
    exportFolderName = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
    setProgress (0.0, "Exporting Preset Blocks: Initializing...");

    std::vector<std::unique_ptr<BlockLibraryEntry>> entries;
    const auto count = (int) items.size();

    for (int i = 0; i < count; ++i)
    {
        if (! waitWhilePaused())
            break;

        const auto location = items[(size_t) i].location;

        if (! changePreset (location) || threadShouldExit() || ! requestPresetStatus())
            continue;

        if (! threadShouldExit())
            exportPresetBlocks (location, (double) (i + 1) / (count + 1), entries);

        // What was read is saved, so a preset cut short by a stop counts as exported.
        markDone (i);
    }

    // The entries read so far are kept, after a stop as well.
    handEntriesToLibrary (entries);
}

void ZibManageThread::exportPresetBlocks (int location, double fraction, std::vector<std::unique_ptr<BlockLibraryEntry>>& entries)
{
    PresetEntryNames names;
    names.prefix = juce::String::formatted ("%0.4d_", shownPresetNumber (location)) + presetStatus.getPresetName().trim();
    names.statusPrefix = "Exporting Blocks: " + names.prefix + ": ";

    // The preset's name is the device's: as one legal folder name it cannot reach outside the run folder.
    names.folder = exportFolderName + juce::File::getSeparatorString() + juce::File::createLegalFileName (names.prefix);

    const auto exportBlock = [&] (int block)
    {
        const auto effectName = effectNameOf (block);
        auto& entry = *entries.emplace_back (std::make_unique<BlockLibraryEntry>());
        setProgress (fraction, names.statusPrefix + effectName);
        readBlockToLibraryEntry (entry, block);

        entry.setName (names.prefix + "-" + effectName);
        entry.setFolder (names.folder);
        entry.setModified (true);
        entry.clearTimestampOnSave();
    };

    for (int cell = 0; cell < Ded3DeviceManager::numGridCells && ! threadShouldExit(); ++cell)
        if (const auto block = (int) presetStatus.getRoutingEntry (cell).blockId; block != 0)
            exportBlock (block);

    for (auto block : { controllersBlock, performanceBlock })
        if (! threadShouldExit())
            exportBlock (block);
}

void ZibManageThread::handEntriesToLibrary (std::vector<std::unique_ptr<BlockLibraryEntry>>& entries)
{
    if (services.library == nullptr || entries.empty())
        return;

    // The library stamps each entry with the connected device's model and firmware and its next index.
    for (auto& entry : entries)
        services.library->insertEntry (std::move (entry), true, true);

    entries.clear();
    services.library->saveModifiedEntries();
}
