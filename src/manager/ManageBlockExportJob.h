#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class BlockLibraryEntry;
class ZibManageThread;

/**
    The manager worker's job 7: every block of the items' presets saved to the block library, one
    entry per block, in a folder named after the run with a sub-folder per preset. It runs on the
    worker's thread, which owns it.
*/
class ManageBlockExportJob
{
public:
    /** The job of the worker, which owns it. */
    explicit ManageBlockExportJob (ZibManageThread& threadToServe) noexcept : thread (threadToServe) {}

    /** Runs the job over the worker's items; the entries read so far are kept after a stop. */
    void exportBlocks();

    /**
        Reads a block of the device into the entry (BlockEntryReader): a shunt leaves it
        untouched. True when everything was read.
    */
    bool readBlockToLibraryEntry (BlockLibraryEntry& entry, int effectId);

    /** The run folder of the last start of the job (empty before): its local start time. Read it
        once the thread has ended. */
    juce::String getExportFolderName() const;

private:
    /** The blocks of the current preset, its status read: the grid's in cell order, then the
        Controllers and the Performance block. */
    void exportPresetBlocks (int location, double fraction, std::vector<std::unique_ptr<BlockLibraryEntry>>& entries);

    /** Hands the entries to the block library and saves them. */
    void handEntriesToLibrary (std::vector<std::unique_ptr<BlockLibraryEntry>>& entries);

    ZibManageThread& thread;
    juce::String exportFolderName;

    JUCE_DECLARE_NON_COPYABLE (ManageBlockExportJob)
};
