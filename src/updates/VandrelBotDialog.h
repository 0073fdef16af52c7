#pragma once

#include "updates/ComponentComm.h"
#include "updates/UtilitySendFile.h"
#include "updates/VandrelBotPorts.h"
#include "updates/VandrelBotReleaseNotes.h"
#include "updates/VandrelBotSettings.h"
#include "updates/VandrelBotWidgets.h"
#include "updates/vbBackupReceiver.h"
#include "updates/vbPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MidiProcessing;
class SkinManager;
class VandrelBotBackupView;
class VandrelBotDeviceLink;
class VandrelBotFileChoice;
class VandrelBotFileSender;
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
    then watches it and shows how it ended (VandrelBotFileSender). In receive mode Begin shows the
    driver's backup panel; once it is accepted, the window's backup receiver fetches the chosen
    items into .syx files of the receive folder, its progress shown under the progress bar
    (VandrelBotBackupView). Cancel stops whichever of the two the mode runs.

    The services it owns: the device and port choice (VandrelBotPorts), the link to the device
    (VandrelBotDeviceLink), the file or folder choice (VandrelBotFileChoice), the send of a file
    (VandrelBotFileSender), the backup panel (VandrelBotBackupView), the backup receiver
    (vbBackupReceiver), the firmware offers (VandrelBotFirmwareOffer) and the release notes
    (VandrelBotReleaseNotes).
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

    /** The window on the editor's MIDI engine (may be null) and the utility's skin; its settings
        file lives under the given per-user application-data folder (the system's by default). */
    VandrelBotDialog (MidiProcessing* midi, SkinManager& skin, const juce::File& applicationDataFolder = {});
    ~VandrelBotDialog() override;

    /** The device and port choice. */
    VandrelBotPorts& getPorts() noexcept { return *ports; }
    const VandrelBotPorts& getPorts() const noexcept { return *ports; }

    /** Sets the utility's version for its about text, which the copyright line shows. */
    void initVersionText();
    const juce::String& getVersionText() const noexcept { return versionText; }

    //==============================================================================
    /** Reads an existing file (not a folder) whole and hands it to loadSendData(). */
    void loadSendFile (const juce::String& path);

    /** In send mode with a driver: tells the driver the connected device, lets it classify the
        bytes and keeps them as the file to send, or shows why they are refused (a file the
        driver does not recognise, refuses, or that is for another model) and keeps none. Bytes
        held in memory (a downloaded firmware) have no path and are named after the model. */
    void loadSendData (const juce::MemoryBlock& data, const juce::String& path, bool heldInMemory = false);

    /** The file to send, with the kind the driver gave it. */
    const UtilitySendFile& getSendFile() const noexcept;

    /** True while a transfer runs. */
    bool isTransferring() const noexcept { return busy; }

    bool isSendMode() const noexcept { return sendMode; }

    /** Whether the device of the selected model has told its firmware version. */
    bool isIdentified() const noexcept;

    /** The utility's own release notes, which the copyright button shows. */
    VandrelBotReleaseNotes& getReleaseNotes() noexcept { return *releaseNotes; }

    /** The window's widgets (each child's component id is its skin name). */
    VandrelBotWidgets& getWidgets() noexcept { return widgets; }

    VandrelBotSettings& getSettings() noexcept { return settings; }

    SkinManager& getSkin() noexcept { return skin; }

    /** The device's version reply and its firmware text, once identified. */
    const DeviceVersionInfo& getVersionInfo() const noexcept;
    const juce::String& getFirmwareText() const noexcept;
    const DeviceSystemInfo& getStatusInfo() const noexcept;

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

    /** A panel's file: loaded as held in memory and, unless refused, sent as Begin sends. */
    void sendFileData (const juce::MemoryBlock& data) override;

    /** A panel's cancel: as the Cancel button. */
    void cancelTransfer() override;

    /** The receiving side of a backup. */
    vbBackupReceiver& getBackupReceiver() noexcept { return *backupReceiver; }

    /** One tick of the 100 ms timer, for tests that drive the window on their own clock. */
    void tick() { timerCallback(); }

private:
    friend class VandrelBotBackupView;
    friend class VandrelBotDeviceLink;
    friend class VandrelBotFileChoice;
    friend class VandrelBotFileSender;

    void timerCallback() override;
    void handleAsyncUpdate() override;

    bool isAnyPanelShown() const;
    void showDeviceMenu();
    void openWebPage (const juce::String& key);
    void switchMode (bool toSendMode);
    juce::String getAboutText() const;

    // Begin and Cancel act by mode: a file send in send mode, a backup in receive mode.
    void beginTransfer();
    void onCancelClicked();

    MidiProcessing* midi;
    SkinManager& skin;
    VandrelBotSettings settings;

    bool sendMode = true;
    bool busy = false, pleaseWait = false;

    juce::CriticalSection statusLock;
    juce::String statusMessage;
    bool statusPending = false;

    VandrelBotWidgets widgets;
    std::unique_ptr<VandrelBotPorts> ports;
    std::unique_ptr<VandrelBotReleaseNotes> releaseNotes;
    std::unique_ptr<VandrelBotDeviceLink> deviceLink;
    std::unique_ptr<VandrelBotFileChoice> fileChoice;
    std::unique_ptr<VandrelBotFileSender> fileSender;
    std::unique_ptr<VandrelBotBackupView> backupView;
    std::unique_ptr<vbBackupReceiver> backupReceiver;
    std::unique_ptr<VandrelBotFirmwareOffer> firmwareOffer;

    juce::String versionText;

    JUCE_DECLARE_NON_COPYABLE (VandrelBotDialog)
};
