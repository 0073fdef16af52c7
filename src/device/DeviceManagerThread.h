#pragma once

#include "GridBlockRecord.h"
#include "KwLayout.h"
#include "PresetStateMachine.h"
#include "PresetStatus.h"
#include "files/BlockLibraryEntry.h"
#include "protocol/BlockDataTransfer.h"
#include "protocol/DeviceInfo.h"
#include "protocol/ParamMessageCodec.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

class BlockLibraryManager;
class Ded3DeviceManager;
class EffectManager;
class ParamDefinition;
class Ded3GlobalConfiguration;
class MidiProcessing;
class SysExTransaction;

/** The jobs a DeviceManagerThread runs, one per start. */
enum DeviceJob
{
    jobPolling = 1,
    jobReadBlockDefinitions = 2,
    jobReadParamDefinition = 3,
    jobReadPresetNames = 4,
    jobReadCabNames = 5,
    jobSetChannelAllScenes = 7,
    jobSetBypassAllScenes = 8,
    jobBypassAllInScene = 9,
    jobCopyScene = 10,
    jobSwapScenes = 11,
    jobReadBlockLibrary = 12,
    jobCopyBlocks = 13,
    jobPasteBlock = 14,
    jobPasteChannel = 15,
    jobCopyChannelToAll = 16,
    jobConnectCells = 17,
    jobRevertPreset = 18,
    jobClearPreset = 19,
    jobCopySwitch = 20,
    jobPasteSwitch = 21,
    jobClearSwitch = 22,
    jobSwapSwitch = 23,
    jobCopyLayout = 24,
    jobPasteLayout = 25,
    jobClearLayout = 26,
    jobCopyPresetSwitch = 27,
    jobPastePresetSwitch = 28,
    jobClearPresetSwitch = 29,
    jobUnlinkGlobalBlocks = 30,
    jobBatchSetParameter = 31,
    jobListPresetSceneNames = 32,
    jobExportEffectXml = 33
};

/**
    A thread that talks to the device outside the message thread. It runs one job per start:
    startJob() stores a job code and its argument and starts the thread, run() performs the job and
    returns. The polling thread is one of these, started with the polling job.

    Jobs send one request at a time through the MIDI engine and block until the reply or the
    time-out; they publish a status text for the busy overlay. The step executor hands a job its
    inputs before the start and collects the results after the end, while the thread is not running.

    Asked to exit while a request is in flight, a job requests the cancellation of its transaction
    and waits until the transport has let it go; it never deletes a transaction still held. The
    owner stops a thread with stopWithoutKilling: a thread that does not end in time takes its
    request back from the engine instead of waiting any longer. (A kill is never an option: the
    framework's thread catches the unwinding that a kill starts, which ends the whole process.)
*/
class DeviceManagerThread : public juce::Thread
{
public:
    /** A worker for the device identified by the version record; an empty name becomes
        "DeviceManagerThread". The MIDI engine and the device manager may be absent; the poll
        intervals come from the device manager's settings (without them polling stays idle). */
    DeviceManagerThread (MidiProcessing* midiToUse, Ded3DeviceManager* owner, const DeviceVersionInfo& identity,
                         const juce::String& name);

    /** The owner stops a running thread before deleting it. */
    ~DeviceManagerThread() override;

    //==============================================================================
    /** Stores the job and starts the thread; false, changing nothing, while it is running. */
    bool startJob (int code, int argument);

    /** Asks the thread to exit and waits up to the time-out for it to end. A thread still running
        then waits for a reply that has not come: from then on each of its requests is taken back
        from the MIDI engine at once, and it is waited for until it has ended. */
    void stopWithoutKilling (int timeoutMs);

    /** A function called on this thread as the last thing a job does, so that its owner need not
        wait for its next look to notice the end. It must only signal. Set it before the start. */
    void setFinishedCallback (std::function<void()> callback) { finishedCallback = std::move (callback); }

    /** True once the job of the last start has returned: the thread is about to end, and a short
        wait for it is enough. */
    bool hasFinishedJob() const noexcept { return jobFinished; }

    /** True for the jobs this thread can carry out: polling, the definition jobs, the preset names,
        the cabinet names, the block jobs (all scenes, bypass all, library, copy and paste), the
        preset and scene jobs and the foot-controller jobs. A job without a body ends at once with
        a false job result. */
    static bool hasJobBody (int code) noexcept;

    /** Whether the last job ran to its end and did its work: false while the thread runs, for a
        job stopped by a failure or an exit request, and for a job without a body. The step that
        started the job collects nothing and fails its operation when this is false. */
    bool getJobResult() const noexcept;

    int getJobCode() const noexcept { return jobCode; }
    int getJobArgument() const noexcept { return jobArgument; }

    /** The status text while the thread runs; empty once it has ended. */
    void getStatusText (juce::String& out) const;

    /** Replaces the status text (jobs do this as they go). */
    void setStatusText (const juce::String& text);

    //==============================================================================
    // Inputs and results: each does nothing while the thread is running.

    /** Holds one copy of the entry in place of every held entry (none for null). */
    void setBlockEntry (const BlockLibraryEntry* entry);
    void clearBlockEntries();

    /** Copies the first held entry; does nothing when none is held. */
    void getFirstBlockEntry (BlockLibraryEntry& out) const;

    /** Appends a copy of every held entry. */
    void getBlockEntries (juce::OwnedArray<BlockLibraryEntry>& out) const;

    void setSwitchRecord (const KwSwitchRecord& record);
    void getSwitchRecord (KwSwitchRecord& out) const;
    void setLayouts (const KwLayoutArray& list);
    void getLayouts (KwLayoutArray& out) const;
    void setConnections (const juce::Array<CellConnection>& list);
    void setBatchArguments (const juce::Array<juce::int32>& presets, int channel, const BatchParameter& parameter,
                            juce::int32 value);

    /** The text a listing job produced. */
    juce::String getResultText() const;

    /** Appends the first 16 held cabinet names with their numbers, when at least 16 are held. */
    void copyCabNameList (juce::Array<std::pair<juce::String, int>>& out) const;

    //==============================================================================
    // What the polling job publishes for the model sync.

    /** Publishes a polling result under the poll lock, as the polling job does. */
    void publishPollResults (bool statusValid, const PresetStatus& status, const juce::Array<GridBlockRecord>& records);

    /** Copies the published status when the poll lock is free; returns the published valid flag,
        false when the lock is busy. */
    bool tryCopyPresetStatus (PresetStatus& out);

    /** Copies the published block records when the poll lock is free; false when it is busy. */
    bool tryCopyBlockRecords (juce::Array<GridBlockRecord>& out);

    /** Pauses or resumes one half of the polling job and wakes it to look; the thread keeps
        running. */
    void setStatusPollPaused (bool shouldPause);
    void setGridPollPaused (bool shouldPause);

    //==============================================================================
    // Requests, called on the worker thread only. Each sends one transaction and waits for it.

    /** Kind 26: the value and its display text. */
    bool requestParamValueText (int block, int parameter, juce::uint32& value, juce::String& text);

    /** Kind 27: the raw integer value. */
    bool requestParamIntegerValue (int block, int parameter, juce::uint32& value);

    /** Kind 38: stores the edited preset under a number. */
    bool savePreset (int number);

    /** Kind 39: changes to a preset. */
    bool changePreset (int number);

    /** Kind 23: the block's current channel. */
    bool requestBlockChannel (int block, int& channel);

    /** Kind 22: switches the block to a channel. */
    bool setBlockChannel (int block, int channel);

    /** Kind 1, up to two attempts: the block's 80-byte record, all zero unless the reply carries
        exactly 80 bytes. The record is untouched on failure. */
    bool requestBlockRecord (int block, GridBlockRecord& record);

    /** Kind 46 under the status lock: reads the preset status unless a fresh one is held and
        force is false. Returns whether a fresh status is held. */
    bool requestPresetStatus (bool force);

    /** Copies the fresh preset status under the status lock; returns whether it is valid. */
    bool getFreshPresetStatus (PresetStatus& out) const;

    /** Any kind, sent as given; true when the transaction completed. */
    bool sendParamMessageAndWait (int block, int parameter, int kind, juce::uint32 value);

    /** The 0x1F block-data request, up to three attempts; the raw replies are appended to
        rawBytes when it is given. */
    bool requestBlockData (int block, BlockData& out, juce::MemoryBlock* rawBytes);

    /** Sends a stream of SysEx messages through the engine's multi-message sender, waiting first
        until the sender is idle; true when the stream was sent to its end. */
    bool runMultiMessageTransfer (const juce::MemoryBlock& stream);

    /** Sleeps until the transaction has ended and returns its final state (0 for none): the
        transport wakes the thread when it lets the transaction go. A time-out while the link is
        down makes the thread ask itself to exit; once asked to exit, a pending transaction is
        asked to cancel and the wait goes on until the transport lets it go, unless
        stopWithoutKilling has run out of time: then the transaction is taken back at once. */
    int waitForReply (SysExTransaction* transaction);

    /** Reads a named-item reply; on status 0 appends its name to the value names of its (effect,
        parameter) through the device manager's effect manager. True when the name was added. */
    bool handleValueNameReply (const juce::MidiMessage& replyMessage);

    /** Reads a parameter-definition reply; on status 0 hands its data bytes with its (effect,
        parameter) to the effect manager's storeParamDefinition(). True when it was stored. */
    bool handleParamDefinitionReply (const juce::MidiMessage& replyMessage);

    /** Kind 43: renames the scene of that index (a 32-byte blank-padded name); true when the
        transaction completed, whatever the device's status. */
    bool writeSceneName (int index, const juce::String& name);

    /** Kind 57: the modifier attached to a block's parameter, 0 when there is none. value is set
        to 0 first and to the reply's value when the request was ok. */
    bool requestKind57Value (int effectId, int parameterId, juce::uint32& value);

    /** Kind 58: attaches a modifier to a block's parameter and gives its id, as kind 57 does. */
    bool requestKind58Value (int effectId, int parameterId, juce::uint32& value);

    /** The reply record of the last request (valid after an ok request). */
    const ParamMessage& getLastReply() const noexcept { return reply; }

    /** True when a name reply's text starts with a byte of 0x80 or more: it names nothing. */
    static bool isNameStartingHigh (const ParamMessage& nameReply) noexcept;

    /** The name a reply carries: its data bytes up to the first zero byte, at most 32 characters,
        every byte of 0x80 or more read as a blank; empty when the first byte is 0x80 or more. */
    static juce::String getReplyName (const ParamMessage& nameReply);

    //==============================================================================
    // Cabinet names (the cabinet-names job).

    /** The cabinet banks by number: Factory 1, Factory 2, User, Legacy and Scratchpad. */
    enum CabBank
    {
        factory1Bank = 0,
        factory2Bank = 1,
        userBank = 2,
        legacyBank = 3,
        scratchpadBank = 4,
        numCabBanks = 5
    };

    /** The cabinet-names job's arguments that read the user and scratchpad banks, and the
        scratchpad bank alone; any other argument is the number of the one bank to read. */
    static constexpr int userAndScratchCabs = -1, scratchCabsOnly = -2;

    /** The held cabinet names {name, format class} of the last bank read. */
    juce::Array<std::pair<juce::String, int>> getCabNames() const;

    //==============================================================================
    // What the product's worker supplies; the base has no body for them and answers false.

    /** Whether the definitions job asks for the definition of a parameter of a block type. */
    virtual bool shouldReadParam (int blockType, int parameterId) const;

    /** Reads the names of one bank into the held cabinet names; false when a slot went
        unanswered or the bank does not exist. */
    virtual bool readCabNames (int bank);

    /** Reads the User bank into the effect manager's user cabinet list (user) and the Scratchpad
        bank into the held cabinet names (scratch); false when a slot went unanswered. */
    virtual bool readUserAndScratchCabNames (bool user, bool scratch);

    //==============================================================================
    // The definition and name jobs.

    /** Job 2: forgets every definition, then reads the definitions of every block type, the value
        names of their named parameters and the names of the Factory 1, Factory 2 and Legacy cab
        banks. False when a request went unanswered or the thread was asked to exit. */
    bool readBlockDefinitions();

    /** Job 3: reads the definition of one parameter again and, for a named parameter of value
        kind 1, 10, 11 or 12, the names of its values. */
    bool readParamDefinition (int effectId, int parameterId);

    /** Job 4: reads the name of every preset of the device into the preset-name list (block 1,
        parameter 0xFFFF), one entry per preset, empty where no name was received. */
    bool readPresetNames();

    /** The number of presets whose names job 4 reads, from the device's model and firmware. */
    int getPresetNameCount() const;

    /** The preset names the last run of job 4 read, in preset order. */
    juce::StringArray getPresetNames() const;

    //==============================================================================
    // The block jobs. Each stops at its first request that is not ok and before every request
    // once the thread is asked to exit; true when it did all its work.

    /** Job 7: asks for the current scene, then sets the block's channel (kind 22) in scenes 0-7,
        changing to each in turn (kind 36), and returns to the scene it found. */
    bool setChannelAllScenes (int effectId, int channel);

    /** Job 8: the same with the block's bypass state (kind 18). */
    bool setBypassAllScenes (int effectId, int bypass);

    /** Job 9: reads the preset status and sets the bypass state of every block of the grid whose
        id lies in 37-205 (kind 18), in cell order. */
    bool bypassAllBlocks (int bypass);

    /** Job 12: empties the block library (entries, index counter, links) and reads every ".blk"
        file of its folder into it, showing a spinner per file in the status text, and, for a file
        that could not be read, why. False without a block library. */
    bool readBlockLibrary();

    /**
        Copies a block of the device into the entry: its type and id, its data as the replies of
        the block-data request arrived, and for every parameter whose definition says it can carry
        a modifier and that has one (kind 57), the modifier's data as a record keyed by the
        parameter. False for a shunt (nothing is read) and when the block's record, its data, a
        modifier query or a modifier's data could not be read; the entry then keeps what arrived.
    */
    bool copyBlock (BlockLibraryEntry* entry, int effectId);

    /** Job 13 with argument 0: reads the preset status and copies every block of the grid that is
        no shunt, in cell order, then the fixed blocks 2 and 201, each into a new held entry. */
    bool copyAllBlocks();

    /** Job 14: writes each held entry's data into the block of the low 16 bits of the argument,
        then gives it the entry's modifiers. */
    bool pasteBlock (int argument);

    /**
        Jobs 15 and 16: writes the entry's channel into a channel of the block of the low 16 bits
        of the argument (targetChannel), or into every channel (-1), over the block's current data,
        then gives the block the entry's modifiers. Nothing is sent when the entry's data, the
        block's data or its record cannot be read, or when the entry's channel does not lie within
        its data.
    */
    bool pasteChannel (const BlockLibraryEntry& entry, int argument, int targetChannel);

    /** Gives the block a modifier for each modifier record of the entry (kind 57, else kind 58)
        and writes the record's data into it, with the block as the target (value 8). A record
        whose data does not parse or holds fewer than 9 values is skipped, sending nothing. */
    bool assignModifiers (const BlockLibraryEntry& entry, int effectId);

    //==============================================================================
    // The preset and scene jobs. Jobs 10, 11, 17 and 19 send their whole sequence and are true
    // when every request was ok; jobs 18, 30, 31 and 32 stop at their first failure.

    /** Job 10: copies scene s (low half of the argument) onto every scene of the mask (high half):
        the device's copy (kind 79), the source's name (kind 43) and its four per-scene values
        (block 2, parameters 72, 80, 88 and 96 + scene). A source of 8 or more copies no name and
        fails. */
    bool copyScene (int argument);

    /** Job 11: trades scenes x (low half) and y (high half): the device's swap, the four
        per-scene values of each, then a change to scene y and back to x. Nothing is sent after
        the status read when either scene is 8 or more. */
    bool swapScenes (int argument);

    /** Job 17: one kind-53 request per held connection (data [cell, cell], the entry's value). */
    bool connectBlocks();

    /** Job 18: reloads the stored preset (kind 39) with global parameter 81 (block 1) cleared
        around the change; once cleared it is always restored, also when the change fails. */
    bool revertPreset (int presetNumber);

    /** Job 19: empties the grid, resets every channel of blocks 2 and 201, names the preset
        "<EMPTY>" and empties the eight scene names. */
    bool clearPreset();

    /** Job 30: unlinks every block of the grid that is linked to a global block. */
    bool unlinkGlobalBlocks();

    /** Job 31: sets the held block parameter to the held value in each held preset (every channel
        for a channel selector of -1), saving each, then returns to the starting preset and scene. */
    bool updatePresets();

    /** Job 32: lists the name of every preset that is not "<EMPTY>" with its scene names into the
        result text, then returns to the preset the device manager knew as current. */
    bool readPresetSceneNames();

    //==============================================================================
    // The foot-controller jobs. Layouts L are 0-8, switches w 0-11, per-preset switches s 0-23;
    // anything else does nothing and fails. A read that fails leaves its half not valid; a
    // write stops at the first request that does not complete. The view links are read and
    // written only while the device manager supports them.

    /** Reads one half of a layout's switch; true when it is valid (a failed link read gives -1,
        a failed view read 0, and neither fails the half). */
    bool readSwitchHalf (int layout, int switchIndex, bool tap, KwSwitchAction& out);

    /** Writes a valid half into a layout's switch, its links and views included. */
    bool writeSwitchHalf (int layout, int switchIndex, bool tap, const KwSwitchAction& half);

    /** Clears both halves of a layout's switch (kind 15), sets its override to -1 and zeroes its
        links and views. */
    bool clearSwitch (int layout, int switchIndex);

    /** The per-preset override of a layout's switch (block 200), -1 when it cannot be read. */
    bool readPerPresetOverride (int layout, int switchIndex, juce::int32& out);
    bool writePerPresetOverride (int layout, int switchIndex, juce::int32 value);

    /** Writes link slot k (1-3) of a half and, when supported, its view. */
    bool writeSwitchLinks (bool tap, int layout, int switchIndex, int slot, juce::int32 link, juce::int32 view);

    /** Job 23: layout in bits 24-31, source switch D in 16-23, target F in 8-15, mode in 0-7:
        1 moves D to F (D is cleared), 2 copies it, 3 swaps the two. Nothing is written unless
        every switch it needs could be read. */
    bool moveSwitch (juce::uint32 argument);

    /** Reads a layout (name, twelve switches and their overrides) and appends it to the held
        layouts when its name could be read. */
    bool copyLayout (int layout);

    /** Job 25: writes the held layouts into layouts first, first + 1, ... (first = 0 for -1); a
        layout that is not valid still uses up its target. */
    bool pasteLayouts (int first);

    /** Clears a layout's name and its twelve switches. */
    bool clearLayout (int layout);

    /** The same for one half of a per-preset switch (no links, views or override). */
    bool readPresetSwitchHalf (int presetSwitch, bool tap, KwSwitchAction& out);
    bool writePresetSwitchHalf (int presetSwitch, bool tap, const KwSwitchAction& half);

    /** Clears both halves of a per-preset switch and then its link (and view) parameters. */
    bool clearPresetSwitch (int presetSwitch);

protected:
    void run() override;

    /** Performs the job and answers its job result; an unknown code does nothing and answers false. */
    virtual bool performJob (int code, int argument);

    /** Sends one parameter request (its kind only for models 16-18, length 0) and waits; true when
        it was answered, with the first reply handed out. The reply's status is not looked at. */
    bool exchangeRequest (int kind, int a, int b, juce::uint32 value, juce::MidiMessage& firstReply);

    /** The effect manager of the device manager (may be null). */
    EffectManager* getEffectManager() const noexcept;

    /** The block library the device manager was given (may be null). */
    BlockLibraryManager* getBlockLibrary() const noexcept { return blockLibrary; }

    /** The held cabinet names, which the cabinet-name reads fill. */
    juce::Array<std::pair<juce::String, int>> cabNames;

    /**
        The polling job, until the thread is asked to exit: the preset status every status poll
        interval, and the records of every block on the grid every block poll interval or at once
        when the status has changed (bytes 12-15 do not count). Both are published for the model
        sync as soon as they are read; an interval of 0 or a paused half switches that half off.
        Between passes the thread sleeps on the clock until the next half is due; a change of
        the pause flags and an exit request wake it.
        On its way out it clears what it published.
    */
    void pollLoop();

    /** Replaces the published block records by the fresh ones, under the poll lock and then the
        block-list lock. */
    virtual void publishBlockRecords();

    /** The settings the thread reads (may be null). */
    Ded3GlobalConfiguration* getSettings() const noexcept { return settings; }

    MidiProcessing* const midi;
    Ded3DeviceManager* const deviceManager;
    ParamMessageCodec codec;
    DeviceVersionInfo identity;

private:
    /** Sends the request record as one transaction and waits; true when it completed, with the
        first reply parsed into the reply record. Records whether it was answered. */
    bool exchange();

    /** The same, also handing out the first reply as it arrived. */
    bool exchange (juce::MidiMessage& firstReply);

    /** Sends a built parameter message as one transaction and waits; true when it completed,
        with the first reply parsed into the reply record. */
    bool exchangeMessage (const juce::MidiMessage& message, juce::MidiMessage& firstReply);

    /** Jobs 7 and 8: writes the value with the kind into the block in every scene. */
    bool setInAllScenes (int kind, int effectId, juce::uint32 value);

    /** The modifier part of copyBlock over the block's parameters. */
    bool copyModifiers (BlockLibraryEntry& entry, int effectId, int parameterCount);

    /** Job 13: copies one block into a new held entry, or every block for argument 0. */
    bool copyBlocksJob (int argument);

    /** Job 16: copies the block into a one-channel entry of the argument's channel and pastes it
        into every channel of the block. */
    bool copyChannelToAllJob (int argument);

    /** Asks for the modifier of a block's parameter and attaches one when there is none; 0 when
        neither request gave one. */
    juce::uint32 findOrCreateModifier (int effectId, int parameterId);

    /** Sends a parameter request of exactly that kind, carrying the data bytes, and waits; true
        when the transaction completed. */
    bool sendDataMessage (int kind, int a, int b, juce::uint32 value, std::initializer_list<juce::uint8> data);

    /** True when the last request completed with reply status 0. */
    bool lastReplyOk() const noexcept { return lastRequestAnswered && reply.status == 0; }

    /** The kind of a request on models 16, 17 and 18 (0 on any other). */
    int kindOnModel (int kind16, int kind17, int kind18) const noexcept;

    /** Jobs 20, 21, 24, 26-28 over their packed arguments. */
    bool copySwitchJob (int argument);
    bool pasteSwitchJob (int argument);
    bool copyLayoutsJob (int argument);
    bool clearLayoutsJob (int argument);
    bool copyPresetSwitchJob (int presetSwitch);
    bool pastePresetSwitchJob (int presetSwitch);

    /** Reads both halves and the override of a layout's switch; true when both halves are valid. */
    bool readSwitch (int layout, int switchIndex, KwSwitchRecord& out);

    /** Writes both halves and the override of a layout's switch. */
    bool writeSwitch (int layout, int switchIndex, const KwSwitchRecord& record);

    /** Whether the device manager supports the layouts' view links. */
    bool viewLinksSupported() const;

    /** The cabinet-names job: its argument picks the banks. */
    bool readCabinetNamesJob (int argument);

    /** Reads a definition (kind 28) into the effect manager; false when it went unanswered. */
    bool readDefinition (int effectId, int parameterId);

    /** Asks for the name of every integer of a definition's range (kind 31), adding each name
        received; false when a request went unanswered or the thread was asked to exit. */
    bool readValueNames (int effectId, int parameterId, const ParamDefinition& definition);

    /** The definitions pass and the value-name pass of job 2 over one block type. */
    bool readTypeDefinitions (int blockType);
    bool readTypeValueNames (int blockType);

    /** Moves the names of a factory or legacy bank into the effect manager's list of that key. */
    bool readFactoryCabNames (int bank, int listId);

    /** Fills the request record (kind only for models 16-18, length 0) and exchanges it; true when
        it completed and the reply's status is 0. */
    bool sendRequest (int kind, int a, int b, const juce::uint32* value);

    int kindForModel (int kind) const noexcept;

    /** How long the polling loop may sleep before the next half of it is due (the halves with an
        interval of 0 are off). */
    juce::uint32 timeUntilNextPoll (juce::uint32 statusInterval, juce::uint32 gridInterval) const;

    /** Copies the fresh status and its valid flag over the published ones; true when they differed
        in more than the device's volatile bytes. */
    bool publishFreshStatus();

    /** Reads the record of every occupied cell of the fresh status, in cell order, then of the
        fixed blocks, into the fresh block records. Stops when the thread is asked to exit. */
    void readGrid();

    /** Reads a block's record and appends it to the fresh records (all zero when it failed). */
    void appendBlockRecord (int block);

    /** Clears the published status and block records. */
    void clearPublishedResults();

    Ded3GlobalConfiguration* const settings;
    BlockLibraryManager* const blockLibrary;
    int jobCode = 0, jobArgument = 0;
    ParamMessage request, reply;

    mutable juce::CriticalSection statusLock;
    bool freshStatusValid = false;
    PresetStatus freshStatus;
    juce::uint32 lastStatusPoll = 0;

    juce::CriticalSection blockListLock;
    juce::Array<GridBlockRecord> freshRecords;
    juce::uint32 lastGridPoll = 0;

    mutable juce::CriticalSection pollLock;
    bool publishedStatusValid = false;
    PresetStatus publishedStatus;
    juce::Array<GridBlockRecord> publishedRecords;
    bool statusPollPaused = false, gridPollPaused = false;

    juce::Array<CellConnection> connections;
    juce::StringArray presetNames;
    std::atomic<bool> jobResult { false };
    bool lastRequestAnswered = false;
    juce::OwnedArray<BlockLibraryEntry> blockEntries;
    KwSwitchRecord switchRecord;
    KwLayoutArray layouts;
    juce::String resultText;
    juce::Array<juce::int32> batchPresets;
    int batchChannel = -1;
    BatchParameter batchParameter;
    juce::int32 batchValue = 0;

    mutable juce::CriticalSection statusTextLock;
    juce::String statusText;

    std::function<void()> finishedCallback;
    std::atomic<bool> jobFinished { false }, withdrawRequests { false };

    JUCE_DECLARE_NON_COPYABLE (DeviceManagerThread)
};
