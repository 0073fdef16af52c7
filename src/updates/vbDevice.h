#pragma once

#include "protocol/DeviceInfo.h"
#include "updates/BackupRequest.h"
#include "updates/DeviceModelEntry.h"
#include "updates/FileSendJob.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

class SendFileDialogs;
class SkinManager;
class SysExTransaction;
class vbBackupPanel;
class vbMultiFirmwarePanel;

/** The kind of a .syx file chosen for sending, as a driver classifies it. */
enum SendFileKind
{
    notRecognisedFile = 0,   ///< not a file of the maker
    refusedFile = 1,         ///< refused with a message (unsupported content, too many cabs, old firmware)
    otherModelFile = 2,      ///< refused: the file is for another model
    presetFile = 3,          ///< one preset, for the edit buffer
    presetBankFile = 4,      ///< one preset bank
    allPresetBanksFile = 5,  ///< all preset banks
    factoryBanksFile = 6,    ///< the factory preset banks
    cabFile = 7,             ///< one cab IR
    cabBankFile = 8,         ///< one cab bank
    allCabBanksFile = 9,     ///< all cab banks
    systemBackupFile = 10,   ///< a system backup
    firmwareFile = 11,       ///< firmware
    firmwareTypeFile = 12,   ///< a firmware-type file of function 0x6D
    footControllerFile = 13, ///< a foot-controller update
    pelvoxFile = 14,         ///< dynamic-cabinet data
    firmwareFile2 = 15,      ///< a further firmware kind
    firmwareFile3 = 16       ///< a further firmware kind
};

/**
    The base of the firmware utility's device drivers: the utility window talks to the driver of
    the selected model through it. A driver keeps the list of models it serves and says which
    ports and queries its model needs; it learns the connected device, counts the SysEx functions
    of a file (the raw material of its file classification), words what follows a transfer and
    the device's status codes, keeps the utility's skin and offers its backup-options panel.

    The capabilities are all off in the base; a driver's constructor turns on what its model
    needs.
*/
class vbDevice
{
public:
    vbDevice();
    virtual ~vbDevice();

    //==============================================================================
    /** The models this driver serves. */
    const juce::Array<DeviceModelEntry>& getModelList() const noexcept { return modelList; }

    /** True when the driver serves the model. */
    bool hasModel (int modelId) const;

    /** Keeps the utility's skin and lays out the multi-file firmware panel and the send dialogs
        from it. */
    virtual void loadSkin (SkinManager& skin);

    /** The dialogs that ask to confirm a send and where it goes. */
    SendFileDialogs& getSendDialogs() noexcept { return *sendDialogs; }

    /** The skin given to loadSkin(), or nullptr before it. */
    SkinManager* getSkin() const noexcept { return skin; }

    /** The list of a multi-file firmware release, which the window shows once such a release is
        downloaded; owned by the driver and laid out by loadSkin(). */
    vbMultiFirmwarePanel* getMultiFirmwarePanel() const noexcept { return multiFirmwarePanel.get(); }

    /** The backup-options panel that the window shows for a backup, owned by the driver; none
        in the base. */
    virtual vbBackupPanel* getBackupPanel() const { return nullptr; }

    //==============================================================================
    // What the model needs of the window.

    virtual bool needsMidiInput() const { return needsInput; }
    virtual bool needsMidiOutput() const { return needsOutput; }

    /** Whether the window asks the device for its firmware version (function 0x08). */
    virtual bool queriesFirmwareVersion() const { return queriesVersion; }

    /** Whether the window asks the device for its status (function 0x47). */
    virtual bool queriesStatus() const { return queriesDeviceStatus; }

    /** Whether the window checks the firmware feed once the device is identified. */
    virtual bool checksFirmwareFeed() const { return checksFeed; }

    /** The flag the window hands to the MIDI engine when it selects this driver. */
    virtual bool getTransportOptionFlag() const { return transportOptionFlag; }

    /** How long the window waits after a firmware transfer before the notice, in milliseconds. */
    virtual int getFirmwareNoticeDelay() const { return firmwareNoticeDelayMs; }

    /** Changes that wait, during which the window shows "Please wait..." (each driver starts with
        its own; the KR5's is 0). */
    void setFirmwareNoticeDelay (int milliseconds) noexcept { firmwareNoticeDelayMs = juce::jmax (0, milliseconds); }

    //==============================================================================
    /** The message the window sends after every ended transfer; the empty message F0 F7 (which
        the window does not send) in the base. */
    virtual void buildTransferEndMessage (int reason, juce::MidiMessage& message);

    /** The message the window sends once the device is identified; F0 F7 in the base. */
    virtual void buildSettingsRequest (const DeviceVersionInfo& version, juce::MidiMessage& message);

    /** The answer to the settings request; nothing in the base. */
    virtual void handleSettingsReply (SysExTransaction& request);

    /** Keeps the identity of the connected device. */
    virtual void setConnectedDevice (juce::uint8 modelId, const DeviceVersionInfo& version,
                                     const DeviceSystemInfo& status);

    juce::uint8 getConnectedModel() const noexcept { return connectedModel; }
    const DeviceVersionInfo& getConnectedVersion() const noexcept { return connectedVersion; }
    const DeviceSystemInfo& getConnectedStatus() const noexcept { return connectedStatus; }

    /** Classifies a file chosen for sending, stores its kind and returns it; the message says
        why for a refused file (kinds 1 and 2). The base recognises nothing. */
    virtual int classifySysexFile (const juce::MemoryBlock& fileData, juce::String& message);

    /** Prepares the send of a classified file: asks for confirmation and a destination where the
        kind needs them and fills the job. False, leaving the job empty, when nothing is to be
        sent (a refused kind, a dialog cancelled); the base sends nothing. */
    virtual bool prepareFileSend (const juce::String& fileName, const juce::MemoryBlock& fileData, FileSendJob& job);

    /** The number the device gives its first preset (0 or 1), as its settings reply said. */
    int getFirstPresetNumber() const noexcept { return firstPresetNumber; }

    /** The kind of the file being sent, which the transfer texts follow. */
    int getFileKind() const noexcept { return fileKind; }
    void setFileKind (int kind) noexcept { fileKind = kind; }

    //==============================================================================
    /** Adds the function byte to the counted ones, unless it is counted already. */
    void registerFunction (juce::uint8 function);

    /** Counts the messages of each registered function in the file's bytes: messages of any of
        the maker's models, each with at least 6 bytes; bytes before the first header are skipped. */
    void countFunctions (const juce::MemoryBlock& fileData);

    /** The count of the registered function byte, or -1 when it is not registered. */
    int getFunctionCount (juce::uint8 function) const;

    //==============================================================================
    /** The text shown after a transfer of the file kind completed; false, leaving the text, for a
        kind that has none. */
    virtual bool transferCompleteText (juce::String& text) const;

    /** The text shown after the user cancelled a transfer of the file kind; false, leaving the
        text, for a kind that has none. */
    virtual bool transferCancelledText (juce::String& text) const;

    /** The notice shown a while after a firmware-type transfer. */
    virtual void firmwareNoticeText (juce::String& text) const;

    /** The text of a device status code 0-30, "Unkown error %d" for any other; also set into text. */
    virtual juce::String statusText (juce::String& text, int code) const;

    /** The utility's name of a model id; empty for one it does not list. */
    static juce::String getModelName (int modelId);

    //==============================================================================
    /** Reads the backup panel's choice and queues the items to back up; nothing in the base. */
    virtual void startBackup() {}

    /** The next request of the backup, which the caller owns and queues, with what it belongs
        to; none when the backup is finished (always in the base). */
    virtual std::unique_ptr<SysExTransaction> requestNextBackupItem (BackupRequest& request);

    /** The local time as "YYMMDD-HHMMSS", for backup file names. */
    void makeTimestamp (juce::String& text) const;

    /** Where makeTimestamp() reads the time; the system's clock by default. */
    void setTimeSource (std::function<juce::Time()> source) { timeSource = std::move (source); }

protected:
    /** The name of the connected model, as the texts use it. */
    juce::String getConnectedModelName() const { return getModelName (connectedModel); }

    juce::Array<DeviceModelEntry> modelList;
    std::atomic<int> firstPresetNumber { 0 };   ///< set at identification; the backup reads it on the engine's thread

    bool needsInput = false;
    bool needsOutput = false;
    bool transportOptionFlag = false;
    bool queriesVersion = false;
    bool queriesDeviceStatus = false;
    bool checksFeed = false;
    int firmwareNoticeDelayMs = 0;

private:
    /** One counted function byte. */
    struct FunctionCount
    {
        juce::uint8 function = 0;
        int count = 0;
    };

    juce::uint8 connectedModel = 0;
    DeviceVersionInfo connectedVersion;
    DeviceSystemInfo connectedStatus;
    int fileKind = notRecognisedFile;
    std::vector<FunctionCount> functionCounts;
    std::function<juce::Time()> timeSource;
    SkinManager* skin = nullptr;
    std::unique_ptr<SendFileDialogs> sendDialogs;
    std::unique_ptr<vbMultiFirmwarePanel> multiFirmwarePanel;

    JUCE_DECLARE_NON_COPYABLE (vbDevice)
};
