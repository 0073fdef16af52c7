// The window's link to the device: port and device selection, the 100 ms tick, identification
// and the widget rules.

#include "updates/VandrelBotDialog.h"
#include "updates/UtilitySendEngine.h"
#include "updates/VandrelBotFirmwareOffer.h"

#include "platform/MillisecondClock.h"
#include "protocol/MidiProcessing.h"
#include "updates/VandrelBotWidgetRules.h"
#include "updates/vbDevice.h"

namespace
{
constexpr juce::uint32 eyeBlinkMs = 50;
constexpr juce::uint8 servedModelId = 18;

bool isUnsetPort (const juce::String& name)
{
    return name.isEmpty() || name == VandrelBotDialog::noPortText;
}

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
VandrelBotDialog::PortNeeds VandrelBotDialog::getPortNeeds() const
{
    if (selectedDriver == nullptr)
        return {};

    return { selectedDriver->needsMidiInput(), selectedDriver->needsMidiOutput() };
}

bool VandrelBotDialog::isInputUsable() const
{
    return midi != nullptr && (midi->isPausedWithPortsReleased() || midi->isInputOpen());
}

bool VandrelBotDialog::isOutputUsable() const
{
    return midi != nullptr && (midi->isPausedWithPortsReleased() || midi->isOutputOpen());
}

//==============================================================================
bool VandrelBotDialog::selectServedDevice (const juce::String& inputIdentifier, const juce::String& outputIdentifier)
{
    clearConnection (true);

    const auto* entry = std::find_if (models.begin(), models.end(),
                                      [] (const DeviceModelEntry& model) { return model.modelId == servedModelId; });

    if (entry == models.end())
        return false;

    selectedDevice = *entry;
    setText (widgets.ddDevice.get(), selectedDevice.displayName);
    selectDriverFor (servedModelId);
    setPorts (inputIdentifier, outputIdentifier);
    return true;
}

bool VandrelBotDialog::selectDevice (int modelId)
{
    clearConnection (true);

    const auto* entry = std::find_if (models.begin(), models.end(),
                                      [modelId] (const DeviceModelEntry& model) { return model.modelId == modelId; });

    if (entry == models.end())
        return false;

    selectedDevice = *entry;
    setText (widgets.ddDevice.get(), selectedDevice.displayName);
    selectDriverFor (modelId);
    setInputPort (selectedDevice.inputPortName);
    setOutputPort (selectedDevice.outputPortName);

    if (juce::ModifierKeys::currentModifiers.isCtrlDown())
        firmwareOffer->forceOffer (modelId);

    return true;
}

void VandrelBotDialog::selectDriverFor (int modelId)
{
    currentSysExModel = (juce::uint8) modelId;

    if (widgets.sliderBufDelay != nullptr)
        widgets.sliderBufDelay->setValue (selectedDevice.sendDelayMs, juce::dontSendNotification);

    selectedDriver = nullptr;

    for (auto* driver : drivers)
    {
        if (driver->hasModel (modelId))
        {
            selectedDriver = driver;
            break;
        }
    }

    if (selectedDriver != nullptr && midi != nullptr)
        midi->setDeviceOptionFlag (selectedDriver->getTransportOptionFlag());
}

juce::PopupMenu VandrelBotDialog::buildDeviceMenu() const
{
    juce::PopupMenu menu;
    const auto hideLegacy = widgets.checkHideLegacyDevices != nullptr && widgets.checkHideLegacyDevices->isVisible()
                            && widgets.checkHideLegacyDevices->getToggleState();
    const DeviceModelEntry* anyModelEntry = nullptr;

    for (const auto& entry : models)
    {
        if (entry.modelId == 0 || (entry.legacy && hideLegacy))
            continue;

        if (entry.modelId == 255)
        {
            anyModelEntry = &entry;
            continue;
        }

        menu.addItem (entry.modelId, entry.displayName);
    }

    if (anyModelEntry != nullptr && sendMode)
    {
        menu.addSeparator();
        menu.addItem (anyModelEntry->modelId, anyModelEntry->displayName);
    }

    return menu;
}

void VandrelBotDialog::showDeviceMenu()
{
    juce::Component::SafePointer<VandrelBotDialog> self (this);
    buildDeviceMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (widgets.ddDevice.get()),
                                     [self] (int chosen)
                                     {
                                         if (self != nullptr && chosen != 0)
                                             self->selectDevice (chosen);
                                     });
}

//==============================================================================
bool VandrelBotDialog::setInputPort (const juce::String& name)
{
    return setOnePort (true, name);
}

bool VandrelBotDialog::setOutputPort (const juce::String& name)
{
    return setOnePort (false, name);
}

bool VandrelBotDialog::setOnePort (bool isInput, const juce::String& name)
{
    const auto needs = getPortNeeds();
    resetConnectionState();
    (isInput ? inputPortName : outputPortName) = name;
    (isInput ? inputExact : outputExact) = false;

    if (midi == nullptr)
        return false;

    if (midi->isCommunicating())
        midi->stopCommunication();

    auto& ports = midi->getPortManager();
    isInput ? ports.closeInput() : ports.closeOutput();

    if (isUnsetPort (name))
        return false;

    const auto opened = isInput ? ports.openInputByName (name, false) : ports.openOutputByName (name, false);

    if (opened)
        midi->startCommunication (needs.input, needs.output);

    return opened;
}

bool VandrelBotDialog::setPorts (const juce::String& inputIdentifier, const juce::String& outputIdentifier)
{
    const auto needs = getPortNeeds();
    resetConnectionState();
    inputPortName = inputIdentifier;
    outputPortName = outputIdentifier;
    inputExact = outputExact = true;

    if (midi == nullptr)
        return false;

    if (midi->isCommunicating())
        midi->stopCommunication();

    auto& ports = midi->getPortManager();
    ports.closeInput();
    ports.closeOutput();

    if (needs.input && ! ports.openPortByIdentifier (true, inputIdentifier))
        return false;

    if (needs.output && ! ports.openPortByIdentifier (false, outputIdentifier))
        return false;

    return midi->startCommunication (needs.input, needs.output);
}

void VandrelBotDialog::clearConnection (bool clearDevice)
{
    setInputPort (noPortText);
    setOutputPort (noPortText);
    resetConnectionState();

    if (clearDevice)
        forgetDevice();

    inputPortName.clear();
    outputPortName.clear();
    inputExact = outputExact = false;
}

void VandrelBotDialog::forgetDevice()
{
    selectedDriver = nullptr;
    selectedDevice = DeviceModelEntry();
}

//==============================================================================
void VandrelBotDialog::resetConnectionState()
{
    versionKnown = statusKnown = identified = settingsRequestSent = false;
    versionInfo = {};
    statusInfo = {};
    firmwareText.clear();
    pleaseWait = false;

    if (sendEngine != nullptr)
    {
        sendEngine->reset();

        if (sendMode)
            busy = sendEngine->isBusy();
    }

    for (auto* slot : { &versionSlot, &statusSlot, &firmwareSlot })
        slot->pending = false;

    firmwareOffer->reset();
    sendFileBytes.reset();
    sendFilePath.clear();
    sendFileName.clear();
    sendFileKind = notRecognisedFile;
    sendFileInMemory = false;
    setText (widgets.labelConnected.get(), {});
}

void VandrelBotDialog::timerCallback()
{
    const auto now = MillisecondClock::getMilliseconds();

    if (midi != nullptr)
    {
        const auto inputUsable = isInputUsable(), outputUsable = isOutputUsable();
        const auto needs = getPortNeeds();

        updateWidgets();
        updateProgress();
        blinkEyes (now);

        const auto connected = midi->isCommunicating() && (! needs.input || inputUsable)
                               && (! needs.output || outputUsable);

        if (! connected)
        {
            closePanels();

            if (selectedDevice.modelId != DeviceModelEntry::noModel)
                resetConnectionState();
        }
        else
        {
            if (selectedDriver != nullptr)
                askDevice (now);

            if (sendMode)
                serviceSend (now);
            else
                backupReceiver->service (now);
        }

        if (! sendMode)
        {
            busy = backupReceiver->isBusy();
            updateReceiveProgress();
        }

        firmwareOffer->serviceMultiFirmwarePanel (identified, busy, pleaseWait);
    }

    processQueue();
}

void VandrelBotDialog::askDevice (juce::uint32 now)
{
    if (selectedDriver->queriesFirmwareVersion() && ! versionKnown && ! versionSlot.isPending())
        if (requestFirmwareVersion() != nullptr)
            versionSlot.beginRequest (now);

    if (selectedDriver->queriesStatus() && ! statusKnown && ! statusSlot.isPending())
        if (requestStatus() != nullptr)
            statusSlot.beginRequest (now);

    if (selectedDriver->checksFirmwareFeed() && identified && ! firmwareOffer->isCheckDone() && ! firmwareSlot.isPending())
    {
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

        if (request.getRawDataSize() > 2 && bytes[0] == 0xf0)
            sendRequest (request);

        settingsRequestSent = true;
    }
}

void VandrelBotDialog::handleVersionReply (const DeviceVersionInfo& version, bool success)
{
    versionInfo = version;
    versionKnown = success;
    versionSlot.pending = false;

    juce::String text;

    if (success && version.model == selectedDevice.modelId)
    {
        identified = true;
        juce::String name;
        version.getDescription (name, firmwareText, nullptr);
        text = "Connected (FW: " + firmwareText + ")";
    }

    setText (widgets.labelConnected.get(), text);
    firmwareOffer->deviceInfoChanged();
}

void VandrelBotDialog::handleStatusReply (const DeviceSystemInfo& status, bool success)
{
    statusInfo = status;
    statusKnown = success;
    statusSlot.pending = false;
}

void VandrelBotDialog::handleReply (SysExTransaction& transaction)
{
    if (selectedDriver != nullptr)
        selectedDriver->handleSettingsReply (transaction);
}

//==============================================================================
void VandrelBotDialog::updateWidgets()
{
    const auto inputUsable = isInputUsable(), outputUsable = isOutputUsable();
    const auto needs = getPortNeeds();

    VandrelBotWidgetRules::Situation situation;
    situation.sendMode = sendMode;
    situation.busy = busy;
    situation.pleaseWait = pleaseWait;
    situation.fileKind = sendFileKind;
    situation.fileLoaded = sendFileBytes.getSize() != 0;
    situation.fileInMemory = sendFileInMemory;
    situation.firmwareOffered = firmwareOffer->isOffered();
    situation.firmwarePanelShown = firmwareOffer->isPanelShown();
    situation.multiFirmwarePanelShown = firmwareOffer->isMultiFirmwarePanelShown();
    situation.driverSelected = selectedDriver != nullptr;
    situation.modelSelected = selectedDevice.modelId != DeviceModelEntry::noModel;
    situation.needsInput = needs.input;
    situation.needsOutput = needs.output;
    situation.inputUsable = inputUsable;
    situation.outputUsable = outputUsable;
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

    if (selectedDriver == nullptr && selectedDevice.modelId == DeviceModelEntry::noModel)
        setText (widgets.ddDevice.get(), "Select Device");

    updatePortTexts (inputUsable, outputUsable);

    showIf (widgets.checkConnected.get(), states.connectedTickVisible);
    showIf (widgets.labelConnected.get(), states.connectedLabelVisible);
    showIf (widgets.checkInput.get(), states.inputTickVisible);
    showIf (widgets.checkOutput.get(), states.outputTickVisible);
    enableIf (widgets.btnBrowse.get(), states.browseEnabled);

    if (auto* editor = widgets.editorDirectory.get())
    {
        const auto text = sendMode ? sendFileName : settings.getReceiveFolder();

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

void VandrelBotDialog::updatePortTexts (bool inputUsable, bool outputUsable)
{
    const auto needs = getPortNeeds();

    const auto portText = [this] (bool isInput, bool needed, bool usable)
    {
        if (selectedDriver != nullptr && ! needed)
            return juce::String ("Port is not needed");

        juce::String text (isInput ? "Select an Input Port" : "Select an Output Port");

        if (! usable || midi == nullptr)
            return text;

        if (midi->isPausedWithPortsReleased())
            return isInput ? inputPortName : outputPortName;

        juce::String identifier;

        if (midi->getPortManager().getCurrentIdentifier (isInput, identifier))
            text = identifier;

        return text;
    };

    setText (widgets.ddInput.get(), portText (true, needs.input, inputUsable));
    setText (widgets.ddOutput.get(), portText (false, needs.output, outputUsable));
    enableIf (widgets.ddInput.get(), false);
    enableIf (widgets.ddOutput.get(), false);
}

void VandrelBotDialog::blinkEyes (juce::uint32 now)
{
    auto* eyes = widgets.svgBotEyes.get();

    if (eyes == nullptr || MillisecondClock::distance (eyesChangedAt, now) < eyeBlinkMs)
        return;

    if (eyes->isVisible())
    {
        eyes->setVisible (false);
        eyesChangedAt = now;
        return;
    }

    // Both flags are taken, so that neither carries over into the next look.
    const auto sent = midi->takeSentActivity();
    const auto received = midi->takeReceivedActivity();

    if (sent || received)
    {
        eyes->setVisible (true);
        eyesChangedAt = now;
    }
}
