#pragma once

#include "effects/params/TrackedValue.h"
#include "updates/ComponentComm.h"
#include "updates/DeviceModelEntry.h"
#include "updates/VandrelBotSettings.h"
#include "updates/VandrelBotWidgets.h"
#include "updates/vbBackupReceiver.h"
#include "updates/vbPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MidiProcessing;
class SkinManager;
class UtilitySendEngine;
class VandrelBotFirmwareOffer;
class vbDevice;

/**
    The firmware and backup utility's window ("Vandrel-Bot", 850 x 538), which the main content
    builds anew for each use and runs modally. It is a four-step wizard built from the utility's
    own skin: 1 the device and its ports, 2 the file to send or the folder to back up into, 3 the
    transfer, i the information buttons.

    It works through the editor's MIDI engine: it opens the ports of the selected model, asks
    the device for its firmware version and status through its own request queue (every
    3000 ms until answered) and shows "Connected (FW: ...)" once the device of the selected model
    has answered. Its 100 ms timer watches the connection and keeps the widgets' states.

    In send mode Begin has the driver prepare the file's send and starts the stream; each tick
    then watches it and shows how it ended (VandrelBotDialogSend.cpp). In receive mode Begin
    shows the driver's backup panel; once it is accepted, the window's backup receiver fetches the
    chosen items into .syx files of the receive folder, its progress shown under the progress bar
    (VandrelBotDialogBackup.cpp). Cancel stops whichever of the two the mode runs.
*/
class VandrelBotDialog final : public juce::Component,
                               public juce::Button::Listener,
                               public juce::ChangeListener,
                               private juce::Timer,
                               public juce::FileDragAndDropTarget,
                               private juce::AsyncUpdater,
                               public ComponentComm,
                               public vbPanel::Listener
{
public:
    static constexpr int windowWidth = 850, windowHeight = 538;
    static constexpr int timerIntervalMs = 100;
    static constexpr auto noPortText = "<< none >>";

    /** The window on the editor's MIDI engine (may be null) and the utility's skin; its settings
        file lives under the given per-user application-data folder (the system's by default). */
    VandrelBotDialog (MidiProcessing* midi, SkinManager& skin, const juce::File& applicationDataFolder = {});
    ~VandrelBotDialog() override;

    //==============================================================================
    /** Appends a driver (not owned; it outlives the window) and copies its model records. */
    void addDriver (vbDevice& driver);

    const juce::Array<vbDevice*>& getDrivers() const noexcept { return drivers; }
    const juce::Array<DeviceModelEntry>& getModelList() const noexcept { return models; }

    /** Keeps the port selectors disabled: the window works on the editor's open ports. */
    void disablePortSelection() noexcept { portSelectionEnabled = false; }
    bool isPortSelectionEnabled() const noexcept { return portSelectionEnabled; }

    /** Sets the utility's version for its about text, which the copyright line shows. */
    void initVersionText();
    const juce::String& getVersionText() const noexcept { return versionText; }

    //==============================================================================
    /** Selects the served model (the KR5) and opens the given ports by their exact identifiers.
        False, selecting nothing, when no driver serves it. */
    bool selectServedDevice (const juce::String& inputIdentifier, const juce::String& outputIdentifier);

    /** Selects a model of the list on its default ports (matched by containment) and the first
        driver that serves it; with Ctrl held, the firmware offer is forced. False for a model the
        list lacks (the device is then cleared). */
    bool selectDevice (int modelId);

    /** The device menu as showDeviceMenu() shows it: one item per model (id = model id). */
    juce::PopupMenu buildDeviceMenu() const;

    /** Opens one port by a name it contains (not exact), restarting the engine on the needed
        ports; false when it does not open or the name is empty or "<< none >>". */
    bool setInputPort (const juce::String& name);
    bool setOutputPort (const juce::String& name);

    /** Opens both needed ports by their exact identifiers; true only when every needed port
        opened and the engine runs on them. */
    bool setPorts (const juce::String& inputIdentifier, const juce::String& outputIdentifier);

    /** Closes both ports and resets the connection; with clearDevice also forgets the device. */
    void clearConnection (bool clearDevice);

    const DeviceModelEntry& getSelectedDevice() const noexcept { return selectedDevice; }
    vbDevice* getSelectedDriver() const noexcept { return selectedDriver; }
    const juce::String& getInputPortName() const noexcept { return inputPortName; }
    const juce::String& getOutputPortName() const noexcept { return outputPortName; }

    //==============================================================================
    /** Reads an existing file (not a folder) whole and hands it to loadSendData(). */
    void loadSendFile (const juce::String& path);

    /** In send mode with a driver: tells the driver the connected device, lets it classify the
        bytes and keeps them as the file to send, or shows why they are refused (a file the
        driver does not recognise, refuses, or that is for another model) and keeps none. */
    void loadSendData (const juce::MemoryBlock& data, const juce::String& path, bool heldInMemory = false);

    /** True when the file to send is a downloaded firmware held only in memory. */
    bool isSendFileInMemory() const noexcept { return sendFileInMemory; }

    /** The kind the driver gave the file to send. */
    int getSendFileKind() const noexcept { return sendFileKind; }

    const juce::String& getSendFilePath() const noexcept { return sendFilePath; }
    const juce::MemoryBlock& getSendFileData() const noexcept { return sendFileBytes; }

    /** True while a transfer runs. */
    bool isTransferring() const noexcept { return busy; }

    bool isSendMode() const noexcept { return sendMode; }

    /** Whether the device of the selected model has told its firmware version. */
    bool isIdentified() const noexcept { return identified; }

    /** The text the release-notes window shows (the utility's own notes). */
    void setReleaseNotes (const juce::String& text);

    /** The release-notes window's content (800 x 500, a read-only text editor), made the first
        time and given the notes' text each time. */
    juce::Component& prepareReleaseNotes();

    /** Opens the release-notes window without waiting for it; returns it. */
    juce::DialogWindow* showReleaseNotes();

    /** The window's widgets (each child's component id is its skin name). */
    VandrelBotWidgets& getWidgets() noexcept { return widgets; }

    VandrelBotSettings& getSettings() noexcept { return settings; }

    SkinManager& getSkin() noexcept { return skin; }

    /** The device's version reply and its firmware text, once identified. */
    const DeviceVersionInfo& getVersionInfo() const noexcept { return versionInfo; }
    const juce::String& getFirmwareText() const noexcept { return firmwareText; }
    const DeviceSystemInfo& getStatusInfo() const noexcept { return statusInfo; }

    /** The editor's MIDI engine, or null. */
    MidiProcessing* getMidi() const noexcept { return midi; }

    /** The firmware offers of the identified device. */
    VandrelBotFirmwareOffer& getFirmwareOffer() noexcept { return *firmwareOffer; }

    //==============================================================================
    /** Applies the widget rules to the widgets and blinks the robot's eyes. */
    void updateWidgets();

    /** Shows or hides the wizard's controls together (a panel takes their place). */
    void setControlsVisible (bool visible);

    /** Takes the panels off the window and shows the wizard again. */
    void closePanels();

    /** Forgets the identification, the file to send and the throttles. */
    void resetConnectionState();

    /** Shows the text in a message box once the message loop comes round. */
    void setStatusMessage (const juce::String& text);

    /** The text setStatusMessage() has not shown yet, or empty. */
    juce::String getPendingStatusMessage() const;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray&, int, int) override {}
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void handleVersionReply (const DeviceVersionInfo& version, bool success) override;
    void handleStatusReply (const DeviceSystemInfo& status, bool success) override;
    void handleReply (SysExTransaction& transaction) override;

    /** The backup panel's OK: the driver queues the chosen items and the backup starts; the
        firmware panel's DOWNLOAD: the download starts. */
    void panelAccepted() override;

    /** A panel's Cancel: the wizard shows again (the firmware panel's skip box is read first). */
    void panelCancelled() override;

    /** A panel's file (a file of a multi-file firmware release): it becomes the file to send,
        held in memory, and is sent as Begin would. */
    void sendFileData (const juce::MemoryBlock& data) override;

    /** A panel's Cancel of the running transfer. */
    void cancelTransfer() override;

    /** The receiving side of a backup. */
    vbBackupReceiver& getBackupReceiver() noexcept { return *backupReceiver; }

    /** One tick of the 100 ms timer, for tests that drive the window on their own clock. */
    void tick() { timerCallback(); }

private:
    struct PortNeeds
    {
        bool input = true, output = true;
    };

    void timerCallback() override;
    void handleAsyncUpdate() override;

    PortNeeds getPortNeeds() const;
    bool isInputUsable() const;
    bool isOutputUsable() const;
    bool isAnyPanelShown() const;
    void askDevice (juce::uint32 now);
    void blinkEyes (juce::uint32 now);
    void updatePortTexts (bool inputUsable, bool outputUsable);
    void selectDriverFor (int modelId);
    bool setOnePort (bool isInput, const juce::String& name);
    void forgetDevice();
    void showDeviceMenu();
    void chooseFileOrFolder();
    void showFileOrFolder();
    void openWebPage (const juce::String& key);
    void switchMode (bool toSendMode);
    juce::String getAboutText() const;

    // Begin and Cancel act by mode: a file send in send mode (VandrelBotDialogSend.cpp), a backup
    // in receive mode (VandrelBotDialogBackup.cpp).
    void beginTransfer();
    void showBackupPanel();
    void updateReceiveProgress();
    void serviceSend (juce::uint32 now);
    void onCancelClicked();
    void updateProgress();

    MidiProcessing* midi;
    SkinManager& skin;
    VandrelBotSettings settings;

    juce::Array<vbDevice*> drivers;
    juce::Array<DeviceModelEntry> models;
    DeviceModelEntry selectedDevice;
    vbDevice* selectedDriver = nullptr;
    juce::String inputPortName, outputPortName;
    bool inputExact = false, outputExact = false;
    bool portSelectionEnabled = true;
    bool sendMode = true;

    juce::MemoryBlock sendFileBytes;
    bool sendFileInMemory = false;
    int sendFileKind = 0;
    juce::String sendFilePath, sendFileName;

    bool versionKnown = false, statusKnown = false, identified = false, settingsRequestSent = false;
    DeviceVersionInfo versionInfo;
    DeviceSystemInfo statusInfo;
    juce::String firmwareText;
    TrackedValue versionSlot, statusSlot, firmwareSlot;
    bool busy = false, pleaseWait = false;

    juce::CriticalSection statusLock;
    juce::String statusMessage;
    bool statusPending = false;

    VandrelBotWidgets widgets;
    std::unique_ptr<UtilitySendEngine> sendEngine; ///< with an engine only
    vbPanel* backupPanel = nullptr; ///< the driver's, while shown
    std::unique_ptr<vbBackupReceiver> backupReceiver;
    std::unique_ptr<VandrelBotFirmwareOffer> firmwareOffer;
    bool fileDragHovers = false;
    juce::uint32 eyesChangedAt = 0;

    juce::String releaseNotesText;
    std::unique_ptr<juce::Component> releaseNotesContent;
    std::unique_ptr<juce::TextEditor> releaseNotesEditor;
    juce::Component::SafePointer<juce::DialogWindow> releaseNotesWindow;
    juce::String versionText;

    JUCE_DECLARE_NON_COPYABLE (VandrelBotDialog)
};
