/*
 * Holds the utility window together: it owns the helpers for ports, device link, files, sending,
 * backup and firmware, and passes clicks, drops, replies and timer ticks on to them. sendMode
 * decides which half works, the file sender or the backup receiver. A tick with MIDI present first
 * sets the widgets from the state so far, then services the link and the active half; the request
 * queue comes last. While there is no connection the panels are closed and, with a model selected,
 * what was learnt about the device is cleared, including the file to send.
 */
#include "updates/VandrelBotDialog.h"

#include "desktop/PromptService.h"
#include "platform/ExternalLauncher.h"
#include "platform/MillisecondClock.h"
#include "protocol/MidiProcessing.h"
#include "skin/SkinManager.h"
#include "updates/VandrelBotBackupView.h"
#include "updates/VandrelBotDeviceLink.h"
#include "updates/VandrelBotFileChoice.h"
#include "updates/VandrelBotFileSender.h"
#include "updates/VandrelBotFirmwareOffer.h"
#include "updates/VandrelBotWidgetRules.h"
#include "updates/vbBackupReceiver.h"
#include "updates/vbDevice.h"

namespace
{
constexpr int aboutMajor = 3, aboutMinor = 0, aboutBuild = 24;

// A null widget is skipped, so callers can pass any widget's pointer untested.
void showIf (juce::Component* component, bool visible)
{
    if (component != nullptr)
        component->setVisible (visible);
}

void enableIf (juce::Component* component, bool enabled)
{
    if (component != nullptr)
        component->setEnabled (enabled);
}

// updateWidgets() runs on each tick; comparing first keeps an unchanged button from being set
// again.
void setText (RectTextButton* button, const juce::String& text)
{
    if (button != nullptr && button->getMasterLabel().text != text)
        button->setButtonText (text);
}

void setText (QELLabelComponent* label, const juce::String& text)
{
    if (label != nullptr)
        label->setText (text, juce::dontSendNotification);
}
} // namespace

// The reset callback given to ports uses the other helpers, so it must not run before they are all
// built. The receiver gets its folder through a callback too, so it sees the setting as it is when
// it asks.
VandrelBotDialog::VandrelBotDialog (MidiProcessing* midiToUse, SkinManager& skinToUse,
                                    const juce::File& applicationDataFolder)
    : ComponentComm (midiToUse),
      midi (midiToUse),
      skin (skinToUse),
      settings (applicationDataFolder),
      ports (std::make_unique<VandrelBotPorts> (midiToUse, widgets, [this] { resetConnectionState(); })),
      releaseNotes (std::make_unique<VandrelBotReleaseNotes>()),
      deviceLink (std::make_unique<VandrelBotDeviceLink> (*this)),
      fileChoice (std::make_unique<VandrelBotFileChoice> (*this)),
      fileSender (std::make_unique<VandrelBotFileSender> (*this)),
      backupView (std::make_unique<VandrelBotBackupView> (*this)),
      backupReceiver (std::make_unique<vbBackupReceiver> (
          midiToUse, [this] { return juce::File (settings.getReceiveFolder()); },
          [this] (const juce::String& text) { setStatusMessage (text); },
          [] (const juce::String& text) { PromptService::showMessageAsync (PromptService::Icon::warning, "KR5-Edit", text); })),
      firmwareOffer (std::make_unique<VandrelBotFirmwareOffer> (*this))
{
    // Comes before the timer starts, so the skipped firmware is loaded by the first tick.
    firmwareOffer->loadSkippedFirmware();
    widgets.build (skin, *this, *this, settings.getHideLegacy());

    setSize (windowWidth, windowHeight);
    startTimer (timerIntervalMs);

    if (widgets.btnCheckUpdate != nullptr)
    {
        widgets.btnCheckUpdate->setVisible (false);
        widgets.btnCheckUpdate->setEnabled (false);
    }
}

VandrelBotDialog::~VandrelBotDialog()
{
    // The timer goes first, so that no tick reaches helpers that are being taken down. The
    // receiver is abandoned before the pending update is cancelled, because its status texts can
    // trigger one.
    stopTimer();
    backupReceiver->abandon();
    cancelPendingUpdate();
    // Needs backupView and firmwareOffer, so it has to run before firmwareOffer is destroyed
    // below.
    closePanels();

    firmwareOffer->saveSkippedFirmware();
    firmwareOffer.reset();

    if (widgets.checkHideLegacyDevices != nullptr)
        settings.setHideLegacy (widgets.checkHideLegacyDevices->getToggleState());

    settings.save();
}

void VandrelBotDialog::initVersionText()
{
    // Gives "3.0.24" from the constants above. getAboutText() reads it, so it is set first.
    versionText = juce::String (aboutMajor) + "." + juce::String (aboutMinor) + "." + juce::String (aboutBuild);

    if (auto* button = widgets.btnCopyright.get())
    {
        const auto text = getAboutText();

        for (auto state : { RectTextButton::normalState, RectTextButton::overState, RectTextButton::downState })
            button->setStateText (state, text);
    }
}

juce::String VandrelBotDialog::getAboutText() const
{
    return "Vandrel-Bot " + versionText + "  \xc2\xa9 Vandrel Audio. All rights reserved.";
}

//==============================================================================
void VandrelBotDialog::paint (juce::Graphics& g)
{
    widgets.paintBackground (g, getWidth(), isAnyPanelShown());

    if (fileChoice->isDragHovering())
    {
        juce::Path outline;
        // The frame lies 2 pixels outside the drop target: a target at 10, 10 of 100 by 20 gives
        // one at 8, 8 of 104 by 24, with dashes and gaps of 3 pixels.
        outline.addRectangle (widgets.dropTargetBounds.expanded (2).toFloat());
        const float dashes[] = { 3.0f, 3.0f };
        juce::Path dashed;
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, dashes, 2);
        g.setColour (widgets.dropTargetColour);
        g.fillPath (dashed);
    }
}

bool VandrelBotDialog::isAnyPanelShown() const
{
    return backupView->isPanelShown() || firmwareOffer->isPanelShown() || firmwareOffer->isMultiFirmwarePanelShown();
}

// The repaint is needed because paint() draws the background by whether a panel is shown, which
// changes along with the controls.
void VandrelBotDialog::setControlsVisible (bool visible)
{
    for (auto* control : widgets.getWizardControls())
        control->setVisible (visible);

    repaint();
}

// Leaves the multi-firmware panel alone, which has its own call. The controls come back even when
// no panel was open, so code that shows a panel has to hide them after this.
void VandrelBotDialog::closePanels()
{
    backupView->closePanel();
    firmwareOffer->closePanel();
    setControlsVisible (true);
}

//==============================================================================
void VandrelBotDialog::setStatusMessage (const juce::String& text)
{
    {
        // Setting and showing the text may happen on different threads, so both take the lock. A
        // second text that arrives before the update runs replaces the first, and one box is
        // shown.
        const juce::ScopedLock sl (statusLock);
        statusMessage = text;
        statusPending = true;
    }

    triggerAsyncUpdate();
}

void VandrelBotDialog::handleAsyncUpdate()
{
    juce::String text;

    {
        const juce::ScopedLock sl (statusLock);
        // Taken and emptied under the lock; the box opens after its release, so it does not hold
        // up a caller of setStatusMessage().
        text = std::exchange (statusMessage, {});
        statusPending = false;
    }

    PromptService::showMessageAsync (PromptService::Icon::info, "KR5-Edit", text);
}

//==============================================================================
const UtilitySendFile& VandrelBotDialog::getSendFile() const noexcept
{
    return fileChoice->getSendFile();
}

bool VandrelBotDialog::isIdentified() const noexcept
{
    return deviceLink->isIdentified();
}

const DeviceVersionInfo& VandrelBotDialog::getVersionInfo() const noexcept
{
    return deviceLink->getVersionInfo();
}

const juce::String& VandrelBotDialog::getFirmwareText() const noexcept
{
    return deviceLink->getFirmwareText();
}

const DeviceSystemInfo& VandrelBotDialog::getStatusInfo() const noexcept
{
    return deviceLink->getStatusInfo();
}

void VandrelBotDialog::loadSendFile (const juce::String& path)
{
    fileChoice->loadSendFile (path);
}

void VandrelBotDialog::loadSendData (const juce::MemoryBlock& data, const juce::String& path, bool heldInMemory)
{
    fileChoice->loadSendData (data, path, heldInMemory);
}

//==============================================================================
void VandrelBotDialog::buttonClicked (juce::Button* button)
{
    // Buttons are told apart by address, so a widget that is null matches no click. The last
    // branch needs Ctrl held down; a plain click on that button does nothing.
    auto& w = widgets;

    if (button == w.btnManual.get())
        openWebPage (VandrelBotSettings::manualPageKey);
    else if (button == w.btnVideo.get())
        openWebPage (VandrelBotSettings::videoPageKey);
    else if (button == w.btnForum.get())
        openWebPage (VandrelBotSettings::forumPageKey);
    else if (button == w.btnSupport.get())
        openWebPage (VandrelBotSettings::supportPageKey);
    else if (button == w.ddDevice.get())
        showDeviceMenu();
    else if (button == w.checkHideLegacyDevices.get())
        settings.setHideLegacy (button->getToggleState());
    else if (button == w.btnTabRecv.get())
        switchMode (false);
    else if (button == w.btnTabSend.get())
        switchMode (true);
    else if (button == w.btnCopyright.get())
        releaseNotes->show();
    else if (button == w.btnBrowse.get())
        fileChoice->chooseFileOrFolder();
    else if (button == w.btnShowFile.get())
        fileChoice->showFileOrFolder();
    else if (button == w.btnBegin.get())
        beginTransfer();
    else if (button == w.btnCancel.get())
        onCancelClicked();
    else if (button == w.btnFirmwareAvailable.get())
        firmwareOffer->showFirmwarePanel();
    else if (button == w.btnFirmwareReady.get() && juce::ModifierKeys::currentModifiers.isCtrlDown())
        firmwareOffer->saveDownloadedFirmware();
}

void VandrelBotDialog::switchMode (bool toSendMode)
{
    // Pressing Send in send mode leaves open panels as they are; coming from receive mode it
    // closes them, the multi-firmware one included. The way to receive mode clears the connection
    // of a driver that does without MIDI input.
    if (toSendMode)
    {
        if (! sendMode)
        {
            closePanels();
            firmwareOffer->closeMultiFirmwarePanel();
        }
    }
    else if (sendMode && ports->getSelectedDriver() != nullptr && ! ports->getSelectedDriver()->needsMidiInput())
    {
        ports->clearConnection (true);
    }

    // Set after the tests above, which need the old mode, and before updateWidgets(), which reads
    // the new one.
    sendMode = toSendMode;
    updateWidgets();
    repaint();
}

void VandrelBotDialog::showDeviceMenu()
{
    // The menu answers after this method has returned. The window may be gone by then, which makes
    // the safe pointer null. A result of 0 means that nothing was chosen.
    juce::Component::SafePointer<VandrelBotDialog> self (this);
    ports->buildDeviceMenu (sendMode)
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (widgets.ddDevice.get()),
                        [self] (int chosen)
                        {
                            if (self != nullptr && chosen != 0)
                                self->ports->selectDevice (chosen);
                        });
}

void VandrelBotDialog::openWebPage (const juce::String& key)
{
    ExternalLauncher::get().openUrl (settings.getWebPage (key.toRawUTF8()));
}

//==============================================================================
bool VandrelBotDialog::isInterestedInFileDrag (const juce::StringArray& files)
{
    return fileChoice->isInterestedInFileDrag (files);
}

void VandrelBotDialog::fileDragEnter (const juce::StringArray&, int, int)
{
    fileChoice->setDragHovering (true);
}

void VandrelBotDialog::fileDragExit (const juce::StringArray&)
{
    fileChoice->setDragHovering (false);
}

void VandrelBotDialog::filesDropped (const juce::StringArray& files, int, int)
{
    fileChoice->filesDropped (files);
}

//==============================================================================
void VandrelBotDialog::resetConnectionState()
{
    deviceLink->reset();
    pleaseWait = false;
    fileSender->reset();
    firmwareOffer->reset();
    // The timer calls this method on each tick while a selected model is not connected, so a file
    // loaded in that state is dropped again.
    fileChoice->getSendFile().drop (notRecognisedFile);
    ports->clearForcedFirmwareOffer();
    setText (widgets.labelConnected.get(), {});
}

void VandrelBotDialog::timerCallback()
{
    const auto now = MillisecondClock::getMilliseconds();

    if (midi != nullptr)
    {
        // Runs before the helpers are serviced, so a change they make further down shows in these
        // widgets on the next tick.
        updateWidgets();

        // Receive mode's rows follow the backup after each tick's service.
        if (sendMode)
            fileSender->updateProgress();

        deviceLink->blinkEyes (now);

        if (! ports->isConnected())
        {
            closePanels();

            if (ports->isModelSelected())
                resetConnectionState();
        }
        else
        {
            // askDevice() relies on this test.
            if (ports->getSelectedDriver() != nullptr)
                deviceLink->askDevice (now);

            if (sendMode)
                fileSender->service (now);
            else
                backupReceiver->service (now);
        }

        if (! sendMode)
        {
            // In receive mode busy mirrors the receiver, with or without a connection.
            busy = backupReceiver->isBusy();
            backupView->updateProgress();
        }

        firmwareOffer->serviceMultiFirmwarePanel (deviceLink->isIdentified(), busy, pleaseWait);
    }

    // Comes after the helpers, which may have made requests in this tick, and runs even when midi
    // is null.
    processQueue();
}

void VandrelBotDialog::handleVersionReply (const DeviceVersionInfo& version, bool success)
{
    deviceLink->handleVersionReply (version, success);
}

void VandrelBotDialog::handleStatusReply (const DeviceSystemInfo& status, bool success)
{
    deviceLink->handleStatusReply (status, success);
}

// Goes to whichever driver is selected when the reply arrives, and is dropped when there is none.
void VandrelBotDialog::handleReply (SysExTransaction& transaction)
{
    if (auto* driver = ports->getSelectedDriver())
        driver->handleSettingsReply (transaction);
}

//==============================================================================
void VandrelBotDialog::updateWidgets()
{
    const auto needs = ports->getNeeds();
    const auto& selectedDevice = ports->getSelectedDevice();

    // The window's state is gathered into one plain struct, and the rules decide from it what is
    // visible and enabled. A new condition therefore needs a field filled in here as well as a
    // rule there.
    VandrelBotWidgetRules::Situation situation;
    situation.sendMode = sendMode;
    situation.busy = busy;
    situation.pleaseWait = pleaseWait;
    situation.fileKind = getSendFile().getKind();
    situation.fileLoaded = getSendFile().isLoaded();
    situation.fileInMemory = getSendFile().isHeldInMemory();
    situation.firmwareOffered = firmwareOffer->isOffered();
    situation.firmwarePanelShown = firmwareOffer->isPanelShown();
    situation.multiFirmwarePanelShown = firmwareOffer->isMultiFirmwarePanelShown();
    situation.driverSelected = ports->getSelectedDriver() != nullptr;
    situation.modelSelected = ports->isModelSelected();
    situation.needsInput = needs.input;
    situation.needsOutput = needs.output;
    situation.inputUsable = ports->isInputUsable();
    situation.outputUsable = ports->isOutputUsable();
    situation.identified = deviceLink->isIdentified();
    situation.usesSendDelay = selectedDevice.usesSendDelay;
    situation.hasBeginButton = widgets.btnBegin != nullptr;
    auto states = VandrelBotWidgetRules::apply (situation);

    // Without a notification, as a click message from the tab would lead back through
    // buttonClicked() and switchMode() into this method.
    if (auto* tab = widgets.btnTabSend.get())
        tab->setToggleState (states.tabSendOn, juce::dontSendNotification);

    if (auto* tab = widgets.btnTabRecv.get())
        tab->setToggleState (states.tabReceiveOn, juce::dontSendNotification);

    enableIf (widgets.btnTabSend.get(), states.tabSendEnabled);
    enableIf (widgets.btnTabRecv.get(), states.tabReceiveEnabled);
    setText (widgets.labelDescription[1].get(), sendMode ? "CHOOSE A FILE TO SEND" : "CHOOSE WHERE TO SAVE FILES");
    setText (widgets.labelDescription[2].get(), sendMode ? "SEND THE FILE!" : "RECEIVE FILES!");
    enableIf (widgets.ddDevice.get(), states.deviceEnabled);

    // The prompt returns when neither a driver nor a model is chosen; otherwise the text is not
    // touched here.
    if (ports->getSelectedDriver() == nullptr && ! ports->isModelSelected())
        setText (widgets.ddDevice.get(), "Select Device");

    ports->updatePortTexts();

    showIf (widgets.checkConnected.get(), states.connectedTickVisible);
    showIf (widgets.labelConnected.get(), states.connectedLabelVisible);
    showIf (widgets.checkInput.get(), states.inputTickVisible);
    showIf (widgets.checkOutput.get(), states.outputTickVisible);
    enableIf (widgets.btnBrowse.get(), states.browseEnabled);

    // One editor serves both modes, with the file's name or the receive folder. It is written only
    // on a change, since setting it on each tick would disturb the caret and selection.
    if (auto* editor = widgets.editorDirectory.get())
    {
        const auto text = sendMode ? getSendFile().getDisplayName() : settings.getReceiveFolder();

        if (editor->getText() != text)
            editor->setText (text, false);
    }

    showIf (widgets.btnFirmwareAvailable.get(), states.firmwareAvailableVisible);
    showIf (widgets.btnFirmwareReady.get(), states.firmwareReadyVisible);
    enableIf (widgets.btnBegin.get(), states.beginEnabled);
    enableIf (widgets.progressBar.get(), states.progressEnabled);
    enableIf (widgets.btnCancel.get(), states.cancelEnabled);
    showIf (widgets.checkTransmit.get(), states.transmitTickVisible);
    showIf (widgets.labelProgress.get(), states.progressLabelVisible);
    showIf (widgets.labelBufDelay.get(), states.sendDelayVisible);
    showIf (widgets.sliderBufDelay.get(), states.sendDelayVisible);
    enableIf (widgets.sliderBufDelay.get(), states.sendDelayEnabled);
    showIf (widgets.btnRecvHelp.get(), states.receiveHelpVisible);
}

//==============================================================================
void VandrelBotDialog::beginTransfer()
{
    // Receive mode only shows the panel here; the backup itself starts from panelAccepted().
    if (sendMode)
        fileSender->begin();
    else
        backupView->showPanel();
}

void VandrelBotDialog::sendFileData (const juce::MemoryBlock& data)
{
    // Only a loading that runs may lead to a send: a file kept from before is never sent here.
    if (! sendMode || ports->getSelectedDriver() == nullptr || busy)
        return;

    // An empty or unknown block is refused by the loading, with its text, and nothing is sent.
    loadSendData (data, {}, true);

    // beginTransfer() takes the sending branch, as receive mode was turned away above.
    if (getSendFile().isLoaded())
        beginTransfer();
}

void VandrelBotDialog::cancelTransfer()
{
    onCancelClicked();
}

void VandrelBotDialog::onCancelClicked()
{
    if (! sendMode)
        backupReceiver->cancel();
    else
        fileSender->cancel();
}

void VandrelBotDialog::panelAccepted()
{
    // One pair of callbacks answers for three panels: a backup panel on screen comes first, then
    // the firmware panel, then the multi-firmware one.
    if (! backupView->isPanelShown() && firmwareOffer->isPanelShown())
        return firmwareOffer->panelAccepted();

    if (! backupView->isPanelShown() && firmwareOffer->isMultiFirmwarePanelShown())
        return firmwareOffer->closeMultiFirmwarePanel();

    // Has to come before closePanels(), because startBackup() does nothing once the panel is gone.
    backupView->startBackup();
    closePanels();
}

void VandrelBotDialog::panelCancelled()
{
    // The panels are tried in the same order as in panelAccepted(). The multi-firmware panel is
    // closed by either answer; a cancelled backup panel goes away with no backup started.
    if (! backupView->isPanelShown() && firmwareOffer->isPanelShown())
        return firmwareOffer->panelCancelled();

    if (! backupView->isPanelShown() && firmwareOffer->isMultiFirmwarePanelShown())
        return firmwareOffer->closeMultiFirmwarePanel();

    closePanels();
}
