#include "ManageBlockExportJob.h"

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
bool ManageBlockExportJob::readBlockToLibraryEntry (BlockLibraryEntry& entry, int effectId)
{
    ManagerBlockRequests blockRequests (thread);
    return BlockEntryReader (blockRequests, thread.services.effects).read (entry, effectId);
}

juce::String ManageBlockExportJob::getExportFolderName() const
{
    return exportFolderName;
}

void ManageBlockExportJob::exportBlocks()
{
    exportFolderName = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
    thread.setProgress (0.0, "Exporting Preset Blocks: Initializing...");

    std::vector<std::unique_ptr<BlockLibraryEntry>> entries;
    const auto count = (int) thread.items.size();

    for (int i = 0; i < count; ++i)
    {
        if (! thread.waitWhilePaused())
            break;

        const auto location = thread.items[(size_t) i].location;

        if (! thread.changePreset (location) || thread.threadShouldExit() || ! thread.requestPresetStatus())
            continue;

        if (! thread.threadShouldExit())
            exportPresetBlocks (location, (double) (i + 1) / (count + 1), entries);

        // What was read is saved, so a preset cut short by a stop counts as exported.
        thread.markDone (i);
    }

    // The entries read so far are kept, after a stop as well.
    handEntriesToLibrary (entries);
}

void ManageBlockExportJob::exportPresetBlocks (int location, double fraction, std::vector<std::unique_ptr<BlockLibraryEntry>>& entries)
{
    PresetEntryNames names;
    names.prefix = juce::String::formatted ("%0.4d_", thread.shownPresetNumber (location)) + thread.getPresetStatus().getPresetName().trim();
    names.statusPrefix = "Exporting Blocks: " + names.prefix + ": ";

    // The preset's name is the device's: as one legal folder name it cannot reach outside the run folder.
    names.folder = exportFolderName + juce::File::getSeparatorString() + juce::File::createLegalFileName (names.prefix);

    const auto exportBlock = [&] (int block)
    {
        const auto effectName = effectNameOf (block);
        auto& entry = *entries.emplace_back (std::make_unique<BlockLibraryEntry>());
        thread.setProgress (fraction, names.statusPrefix + effectName);
        readBlockToLibraryEntry (entry, block);

        entry.setName (names.prefix + "-" + effectName);
        entry.setFolder (names.folder);
        entry.setModified (true);
        entry.clearTimestampOnSave();
    };

    for (int cell = 0; cell < Ded3DeviceManager::numGridCells && ! thread.threadShouldExit(); ++cell)
        if (const auto block = (int) thread.getPresetStatus().getRoutingEntry (cell).blockId; block != 0)
            exportBlock (block);

    for (auto block : { controllersBlock, performanceBlock })
        if (! thread.threadShouldExit())
            exportBlock (block);
}

void ManageBlockExportJob::handEntriesToLibrary (std::vector<std::unique_ptr<BlockLibraryEntry>>& entries)
{
    if (thread.services.library == nullptr || entries.empty())
        return;

    // The library stamps each entry with the connected device's model and firmware and its next index.
    for (auto& entry : entries)
        thread.services.library->insertEntry (std::move (entry), true, true);

    entries.clear();
    thread.services.library->saveModifiedEntries();
}
