#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class SysExTransaction;
class ZibManageThread;
struct ZibManageJobItem;

/**
    The manager worker's four jobs that move whole presets and cabs between the manager and the
    device: writing presets (1) and cabs (2), each name read back once stored, and reading presets
    (3) and cabs (4) into the job list. They run on the worker's thread, which owns them.
*/
class ManageTransferJobs
{
public:
    /** The jobs of the worker, which owns them. */
    explicit ManageTransferJobs (ZibManageThread& threadToServe) noexcept : thread (threadToServe) {}

    /** Job 1: each item's preset sent to the edit buffer, its name when changed, then saved to
        its location; an item is done once the device confirmed the save. */
    void writePresets();

    /** Job 2: each item's cab image imported into its location; done once sent. */
    void writeCabs();

    /** Job 3: each item's preset dump read into its data. */
    void exportPresets();

    /** Job 4: each item's cab dump read into its data. */
    void exportCabs();

private:
    /** The steps of one preset write after its status; advance() counts each step position. */
    bool writePreset (const ZibManageJobItem& item, const std::function<void()>& advance);

    /** Reads a stored preset's name back into the device manager's preset-name list. */
    void readBackPresetName (int location);

    /** Reads a cab's name back into the device manager's cab-name list. */
    void readBackCabName (int bank, int slot, int location);

    /** Requests one dump and, when the parser accepts it, replaces the item's data by the
        replies and marks it done. */
    template <typename Parse>
    void readDump (int index, SysExTransaction& transaction, Parse&& accepts);

    ZibManageThread& thread;

    JUCE_DECLARE_NON_COPYABLE (ManageTransferJobs)
};
