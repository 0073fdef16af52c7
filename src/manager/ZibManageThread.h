#pragma once

#include "device/GridBlockRecord.h"
#include "device/PresetStatus.h"
#include "device/WorkerRequests.h"
#include "platform/WakeableThread.h"
#include "protocol/DeviceInfo.h"
#include "protocol/ParamMessage.h"
#include "protocol/ParamMessageCodec.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class BlockLibraryManager;
class Ded3DeviceManager;
class Ded3GlobalConfiguration;
class EffectLayoutManager;
class EffectManager;
class ManageAmpJobs;
class ManageBlockExportJob;
class ManageTransferJobs;
class MidiProcessing;
class SysExTransaction;

/** One slot of the manager worker's job list. */
struct ZibManageJobItem
{
    /** The manager window's row of the slot, by which the window finds the item again. */
    int key = 0;

    /** The slot on the device: a preset number, or a cab location bank * 1024 + slot. */
    int location = 0;

    /** What a write job writes (preset SysEx, or a cab image); what a read job read. */
    juce::MemoryBlock data;

    /** Non-zero when a preset write sends the name as well. */
    int nameChanged = 0;

    /** The preset name a preset write sends when nameChanged is set. */
    juce::String name;

    /** Set to 1 once the job has processed the item successfully. */
    juce::uint8 done = 0;
};

/** The jobs of the manager worker, one per start. */
enum ZibManageJob
{
    zibJobNone = 0,
    zibJobWritePresets = 1,
    zibJobWriteCabs = 2,
    zibJobExportPresets = 3,
    zibJobExportCabs = 4,
    zibJobUpdateAmpChannels = 5,
    zibJobProduct = 6,
    zibJobExportBlocks = 7
};

/**
    The preset and cab manager's worker thread. The window fills the job list with one item per
    slot, starts the thread with a job code and watches it: the progress fraction with its status
    text, each item's done flag while the job runs, and after the end the data a read job fetched.

    The thread runs one job per start and talks to the device one request at a time, each awaited
    before the next (WorkerRequests). A request that times out, is refused or fails fails its item
    without a message and is not retried; the job goes on with the next item. Asked to stop, a job
    ends after its current step; a request still waiting in the engine's queue is cancelled and
    purged first. While the pause flag is set a job does not start its next item.

    The job list, the progress and the pause flag each have a lock of their own, and no two are
    ever held at once. The list cannot change while the thread runs.
*/
class ZibManageThread : public WakeableThread
{
public:
    /** The services the worker uses; any may be null (without the MIDI engine no job runs). */
    struct Services
    {
        MidiProcessing* midi = nullptr;
        Ded3DeviceManager* devices = nullptr;
        Ded3GlobalConfiguration* settings = nullptr;

        /** The editor pages, by which job 5 knows an amp's values (without them none is read). */
        EffectLayoutManager* layouts = nullptr;

        /** The parameter definitions, by which job 7 knows the parameters that carry modifiers. */
        EffectManager* effects = nullptr;

        /** The block library that job 7 hands its entries to. */
        BlockLibraryManager* library = nullptr;
    };

    /** The timeout of a preset save and of the preset and cab reads. */
    static constexpr juce::uint32 longRequestTimeoutMs = 10000;

    /** The program's services as the singleton container holds them. */
    static Services getProgramServices();

    /** A worker (not started) for the connected device, with the program's services. */
    explicit ZibManageThread (const DeviceVersionInfo& version);

    /** A worker (not started) for the device of the version record, with the given services. */
    ZibManageThread (const DeviceVersionInfo& version, const Services& servicesToUse);

    /** Stops a running job (signal and wait) before the list and the locks go. */
    ~ZibManageThread() override;

    //==============================================================================
    /** Appends an item, not done; ignored while the thread runs. */
    void addJob (int key, int location, const juce::MemoryBlock& data, int nameChanged, const juce::String& name);

    /** Appends an item with no data and no name; ignored while the thread runs. */
    void addJob (int key, int location);

    /** Empties the job list; ignored while the thread runs. */
    void clearJobs();

    /** The number of items in the job list. */
    int getNumJobs() const;

    /** A copy of the job list. */
    std::vector<ZibManageJobItem> getJobs() const;

    /** Stores the job code and starts the thread; false, changing nothing, while it runs. */
    bool startJob (int code);

    /** The job code of the last start (zibJobNone before). */
    int getJobCode() const noexcept { return jobCode; }

    /** Asks the running job to stop after its current step, waking it from a pause. */
    void requestStop();

    //==============================================================================
    /** Sets or clears the pause flag; clearing it wakes a paused job. */
    void setPaused (bool shouldPause);
    bool isPaused() const;

    /** While the thread runs: the progress fraction (0 to 1), with the status text copied to
        text. Otherwise 0, with text untouched. */
    double getProgress (juce::String& text) const;

    /** Stores the progress fraction and the status text (the jobs do this as they go). */
    virtual void setProgress (double fraction, const juce::String& text);

    /** The done flag of the first item with the key; false when there is none. */
    bool isJobDone (int key) const;

    /** Once the thread has ended: copies the data of the first done item with the key and
        returns true; false while it runs or when no such item is done. */
    bool getJobData (int key, juce::MemoryBlock& out) const;

    //==============================================================================
    // Requests, called on the worker thread only. Each waits for its reply; the kinds are sent
    // on models 16, 17 and 18, kind 0 on any other model. "Not set" requests leave the value of
    // the shared request record as the previous request left it.

    /** Kind 39: changes to a preset; true on reply status 0. */
    bool changePreset (int number);

    /** Kind 38: stores the edited preset; true on reply status 0. */
    bool savePreset (int number);

    /** Kind 22: switches a block to a channel; true on reply status 0. */
    bool setBlockChannel (int block, int channel);

    /** Kind 1 (value not set): the block's record, all zero unless the reply carries exactly
        80 bytes; true on reply status 0. */
    bool requestBlockRecord (int block, GridBlockRecord& record);

    /** Kind 57 (value not set): the reply's value; true on reply status 0. */
    bool requestParameterState (int block, int parameter, juce::uint32& value);

    /** Kind 26 (value not set): the value (a float's bits) and its text of at most 32
        characters; true on reply status 0. */
    bool requestValueAndText (int block, int parameter, juce::uint32& value, juce::String& text);

    /** Kind 27 (value not set): the raw value; true on reply status 0. */
    bool requestRawValue (int block, int parameter, juce::uint32& value);

    /** Kind 52 with the block's current channel as its value: has the device update that
        channel of the block; true on reply status 0. */
    bool sendAmpUpdate (int block, int channel);

    /** Any kind with a value; true when the transaction completed (the reply is not looked at). */
    bool sendParamMessage (int kind, int block, int parameter, juce::uint32 value);

    /** The 0x1F block-data request, up to three attempts; the replies as they arrived. */
    bool requestBlockData (int block, juce::MemoryBlock& replies);

    /** Kind 46: reads the current preset's status into the held one, which is zeroed first and
        filled only from a kind-46 reply of status 0. True when any parameter reply came back. */
    bool requestPresetStatus();

    /** The preset status the last requestPresetStatus read. */
    const PresetStatus& getPresetStatus() const noexcept { return presetStatus; }

    /** Waits for the transaction's final state: 1 complete, 2 timed out or failed, 3 cancelled. */
    int waitForReply (SysExTransaction* transaction);

    /** Sends a multi-message SysEx stream for the device's model; true when it was sent to its
        end. */
    bool sendSysExStream (const juce::MemoryBlock& stream);

    //==============================================================================
    /** The amp blocks whose channels jobs 5 and 6 refresh. */
    static constexpr int firstAmpBlock = 58, secondAmpBlock = 59;

    /** The amp parameter that holds the amp type. */
    static constexpr int ampTypeParameter = 10;

    /** Jobs 5 and 6's walk over the amp channels, and the amp editor pages they read. */
    ManageAmpJobs& getAmpJobs() noexcept { return *ampJobs; }

    /** Job 7, whose run folder is read once the thread has ended. */
    ManageBlockExportJob& getBlockExportJob() noexcept { return *blockExportJob; }

protected:
    void run() override;

    /** The product's job (code 6); the base has none. */
    virtual void runProductJob() {}

    /** Waits while the pause flag is set; false when the thread was asked to stop meanwhile. */
    bool waitWhilePaused();

    /** Sets the done flag of an item under the job-list lock. */
    void markDone (int index);

    /** The services the worker was given. */
    const Services services;

private:
    friend class ManageTransferJobs;
    friend class ManageAmpJobs;
    friend class ManageBlockExportJob;

    /** The preset number as the user sees it. */
    int shownPresetNumber (int location) const noexcept;

    DeviceVersionInfo version;
    ParamMessageCodec codec;
    ParamMessage request, reply;
    std::unique_ptr<WorkerRequests> requests;
    int jobCode = zibJobNone;

    mutable juce::CriticalSection jobListLock;
    std::vector<ZibManageJobItem> items;

    mutable juce::CriticalSection progressLock;
    double progress = 0.0;
    juce::String statusText;

    mutable juce::CriticalSection pauseLock;
    bool paused = false;

    PresetStatus presetStatus;

    std::unique_ptr<ManageTransferJobs> transferJobs;
    std::unique_ptr<ManageAmpJobs> ampJobs;
    std::unique_ptr<ManageBlockExportJob> blockExportJob;

    JUCE_DECLARE_NON_COPYABLE (ZibManageThread)
};

/** The KR5's manager worker: the base's jobs, with the product job's body. */
class KR5ZibManageThread : public ZibManageThread
{
public:
    using ZibManageThread::ZibManageThread;

protected:
    /** Job 6 (the window starts it from firmware 9.02): the soft reset of every amp channel. */
    void runProductJob() override { softResetAmpChannels(); }

private:
    /** For each preset, each channel of each amp block gets the soft-reset command (kind 176),
        then the preset is saved (ManageAmpJobs::forEachAmpChannel). */
    void softResetAmpChannels();
};
