// The window's link to the device: the 100 ms tick, identification and the widget rules.

#include "updates/VandrelBotDialog.h"
#include "updates/UtilitySendEngine.h"
#include "updates/VandrelBotFirmwareOffer.h"

#include "platform/MillisecondClock.h"
#include "protocol/MidiProcessing.h"
#include "updates/VandrelBotWidgetRules.h"
#include "updates/vbDevice.h"

namespace
{
// A tick that comes less than 50 ms after the last change leaves the eyes as they are.
constexpr juce::uint32 eyeBlinkMs = 50;

// Takes a null pointer and does nothing, as do the helpers below, so updateWidgets() can pass each
// widget unchecked.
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

void setText (RectTextButton* button, const juce::String& text)
{
    // updateWidgets() runs on each tick, so the button is touched only when its text differs.
    if (button != nullptr && button->getMasterLabel().text != text)
        button->setButtonText (text);
}

void setText (QELLabelComponent* label, const juce::String& text)
{
    if (label != nullptr)
        label->setText (text, juce::dontSendNotification);
}
} // namespace

//==============================================================================
void VandrelBotDialog::resetConnectionState()
{
    // With these flags and the slots below cleared, askDevice() asks everything again once the
    // ports are connected. While a model is selected without a connection, this runs on each tick,
    // so it must stay harmless when repeated.
    versionKnown = statusKnown = identified = settingsRequestSent = false;
    versionInfo = {};
    statusInfo = {};
    firmwareText.clear();
    pleaseWait = false;

    if (sendEngine != nullptr)
    {
        sendEngine->reset();

        // In receive mode busy belongs to the backup, so it is left alone there.
        if (sendMode)
            busy = sendEngine->isBusy();
    }

    // A request still open from the old connection would otherwise hold back the first one of the
    // new connection.
    for (auto* slot : { &versionSlot, &statusSlot, &firmwareSlot })
        slot->pending = false;

    firmwareOffer->reset();
    // The driver judged the file against the device connected at that time, so the file does not
    // outlive the connection.
    sendFile.drop (notRecognisedFile);
    ports->clearForcedFirmwareOffer();
    setText (widgets.labelConnected.get(), {});
}

// The widgets are drawn first, from the state the previous tick left, and the device and transfers
// are serviced after that. A change made by serviceSend() therefore shows one tick later.
void VandrelBotDialog::timerCallback()
{
    const auto now = MillisecondClock::getMilliseconds();

    if (midi != nullptr)
    {
        updateWidgets();
        updateProgress();
        blinkEyes (now);

        if (! ports->isConnected())
        {
            closePanels();

            // Without a selected model the state is left as it is.
            if (ports->isModelSelected())
                resetConnectionState();
        }
        else
        {
            // askDevice() uses the driver without a null check, so this test is its precondition.
            if (ports->getSelectedDriver() != nullptr)
                askDevice (now);

            if (sendMode)
                serviceSend (now);
            else
                backupReceiver->service (now);
        }

        if (! sendMode)
        {
            // In receive mode busy is read here even without a connection, so a backup that ended
            // cannot leave it set. In send mode serviceSend() sets it.
            busy = backupReceiver->isBusy();
            updateReceiveProgress();
        }

        // Comes after the transfers, so that the panel gets this tick's busy and pleaseWait.
        firmwareOffer->serviceMultiFirmwarePanel (identified, busy, pleaseWait);
    }

    // Runs without the MIDI engine too.
    processQueue();
}

// Asks for what is still unknown, at most one open request per slot. A failed reply clears the
// slot but leaves the known flag false, so the next tick asks again.
void VandrelBotDialog::askDevice (juce::uint32 now)
{
    auto* selectedDriver = ports->getSelectedDriver();

    // A null result means that no request went out. The slot then stays free and the next tick
    // tries again.
    if (selectedDriver->queriesFirmwareVersion() && ! versionKnown && ! versionSlot.isPending())
        if (requestFirmwareVersion() != nullptr)
            versionSlot.beginRequest (now);

    if (selectedDriver->queriesStatus() && ! statusKnown && ! statusSlot.isPending())
        if (requestStatus() != nullptr)
            statusSlot.beginRequest (now);

    // The check compares against the device's version and firmware text, so it waits for
    // identification.
    if (selectedDriver->checksFirmwareFeed() && identified && ! firmwareOffer->isCheckDone() && ! firmwareSlot.isPending())
    {
        // A check would overwrite the release while the panel is working with it, so it is marked
        // as done instead.
        if (firmwareOffer->isMultiFirmwarePanelShown())
        {
            firmwareOffer->setCheckDone();
        }
        else
        {
            firmwareOffer->checkFirmwareUpdate();
            firmwareSlot.beginRequest (now);
        }
    }

    if (identified && ! settingsRequestSent)
    {
        juce::MidiMessage request;
        selectedDriver->buildSettingsRequest (versionInfo, request);
        const auto* bytes = request.getRawData();

        // A default juce::MidiMessage is the two bytes F0 F7. The size test keeps it from being
        // sent when the driver filled in nothing.
        if (request.getRawDataSize() > 2 && bytes[0] == 0xf0)
            sendRequest (request);

        // Set even if nothing was sent, or the request would be built again on each tick.
        settingsRequestSent = true;
    }
}

// Stores the reply before anything reads it, since deviceInfoChanged() fetches the version back
// through the window.
void VandrelBotDialog::handleVersionReply (const DeviceVersionInfo& version, bool success)
{
    versionInfo = version;
    versionKnown = success;
    versionSlot.pending = false;

    juce::String text;

    // A device of another model counts as known but not as identified: it is not asked again, and
    // neither the firmware check nor the settings request follows.
    if (success && version.model == ports->getSelectedDevice().modelId)
    {
        identified = true;
        juce::String name;
        // Fills firmwareText, which the label uses and the firmware check reads later. With "1.05"
        // the label reads "Connected (FW: 1.05)".
        version.getDescription (name, firmwareText, nullptr);
        text = "Connected (FW: " + firmwareText + ")";
    }

    // After a failed reply or one from another model, the text is empty and clears the label.
    setText (widgets.labelConnected.get(), text);
    firmwareOffer->deviceInfoChanged();
}

void VandrelBotDialog::handleStatusReply (const DeviceSystemInfo& status, bool success)
{
    // A failed reply is stored too, so statusInfo may be used as an answer only while statusKnown
    // is true.
    statusInfo = status;
    statusKnown = success;
    statusSlot.pending = false;
}

void VandrelBotDialog::handleReply (SysExTransaction& transaction)
{
    // The driver may have been deselected since the request went out. The reply is then dropped.
    if (auto* driver = ports->getSelectedDriver())
        driver->handleSettingsReply (transaction);
}

//==============================================================================
void VandrelBotDialog::updateWidgets()
{
    const auto needs = ports->getNeeds();
    const auto& selectedDevice = ports->getSelectedDevice();

    // The rules see only this snapshot and return one set of states, so a new condition has to be
    // added here as well as in the rules.
    VandrelBotWidgetRules::Situation situation;
    situation.sendMode = sendMode;
    situation.busy = busy;
    situation.pleaseWait = pleaseWait;
    situation.fileKind = sendFile.getKind();
    situation.fileLoaded = sendFile.isLoaded();
    situation.fileInMemory = sendFile.isHeldInMemory();
    situation.firmwareOffered = firmwareOffer->isOffered();
    situation.firmwarePanelShown = firmwareOffer->isPanelShown();
    situation.multiFirmwarePanelShown = firmwareOffer->isMultiFirmwarePanelShown();
    situation.driverSelected = ports->getSelectedDriver() != nullptr;
    situation.modelSelected = ports->isModelSelected();
    situation.needsInput = needs.input;
    situation.needsOutput = needs.output;
    situation.inputUsable = ports->isInputUsable();
    situation.outputUsable = ports->isOutputUsable();
    situation.identified = identified;
    situation.usesSendDelay = selectedDevice.usesSendDelay;
    situation.hasBeginButton = widgets.btnBegin != nullptr;
    auto states = VandrelBotWidgetRules::apply (situation);

    if (auto* tab = widgets.btnTabSend.get())
        tab->setToggleState (states.tabSendOn, juce::dontSendNotification);

    if (auto* tab = widgets.btnTabRecv.get())
        tab->setToggleState (states.tabReceiveOn, juce::dontSendNotification);

    enableIf (widgets.btnTabSend.get(), states.tabSendEnabled);
    enableIf (widgets.btnTabRecv.get(), states.tabReceiveEnabled);
    setText (widgets.labelDescription[1].get(), sendMode ? "CHOOSE A FILE TO SEND" : "CHOOSE WHERE TO SAVE FILES");
    setText (widgets.labelDescription[2].get(), sendMode ? "SEND THE FILE!" : "RECEIVE FILES!");
    enableIf (widgets.ddDevice.get(), states.deviceEnabled);

    if (ports->getSelectedDriver() == nullptr && ! ports->isModelSelected())
        setText (widgets.ddDevice.get(), "Select Device");

    ports->updatePortTexts();

    showIf (widgets.checkConnected.get(), states.connectedTickVisible);
    showIf (widgets.labelConnected.get(), states.connectedLabelVisible);
    showIf (widgets.checkInput.get(), states.inputTickVisible);
    showIf (widgets.checkOutput.get(), states.outputTickVisible);
    enableIf (widgets.btnBrowse.get(), states.browseEnabled);

    if (auto* editor = widgets.editorDirectory.get())
    {
        const auto text = sendMode ? sendFile.getDisplayName() : settings.getReceiveFolder();

        // Setting the same text on each tick would disturb the caret and selection. The false
        // argument keeps the editor from reporting a change.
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
    // beginTransfer() takes the slider's value only while the slider is visible and otherwise uses
    // the default interval, so this state also affects the pace of a send.
    showIf (widgets.labelBufDelay.get(), states.sendDelayVisible);
    showIf (widgets.sliderBufDelay.get(), states.sendDelayVisible);
    enableIf (widgets.sliderBufDelay.get(), states.sendDelayEnabled);
    showIf (widgets.btnRecvHelp.get(), states.receiveHelpVisible);
}

// Shows the eyes for one tick after MIDI activity. With 100 ms ticks and steady traffic they
// appear at 1000, hide at 1100 and appear again at 1200.
void VandrelBotDialog::blinkEyes (juce::uint32 now)
{
    auto* eyes = widgets.svgBotEyes.get();

    if (eyes == nullptr || MillisecondClock::distance (eyesChangedAt, now) < eyeBlinkMs)
        return;

    // The activity flags are not taken on this path, so traffic that arrives while the eyes show
    // counts at the next look.
    if (eyes->isVisible())
    {
        eyes->setVisible (false);
        eyesChangedAt = now;
        return;
    }

    // Both flags are taken, so that neither carries over into the next look.
    const auto sent = midi->getPortManager().takeSentActivity();
    const auto received = midi->getPortManager().takeReceivedActivity();

    if (sent || received)
    {
        eyes->setVisible (true);
        eyesChangedAt = now;
    }
}
