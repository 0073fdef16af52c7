/*
 * Selects a device model and the driver that handles it, opens the MIDI ports and shows the result
 * in the window's fields. Drivers are added first, because their model lists are what the
 * selection searches. A selection clears the old connection, stores the model, picks the driver
 * and only then opens ports, since the driver decides which ports are needed. Port changes call
 * resetConnection and stop running communication before a port is closed. Without a MidiProcessing
 * object names are still stored, but nothing is opened.
 */
#include "updates/VandrelBotPorts.h"

#include "protocol/MidiProcessing.h"
#include "updates/VandrelBotWidgets.h"
#include "updates/vbDevice.h"

namespace
{
constexpr juce::uint8 servedModelId = 18;
constexpr int anyModelId = 255;

// Both forms occur: clearConnection passes noPortText to the setters and leaves the stored names
// empty afterwards.
bool isUnsetPort (const juce::String& name)
{
    return name.isEmpty() || name == VandrelBotPorts::noPortText;
}

// Skips missing widgets and unchanged texts, so repeated calls of updatePortTexts do not keep
// resetting the buttons.
void setText (RectTextButton* button, const juce::String& text)
{
    if (button != nullptr && button->getMasterLabel().text != text)
        button->setButtonText (text);
}
} // namespace

VandrelBotPorts::VandrelBotPorts (MidiProcessing* midiToUse, VandrelBotWidgets& widgetsToUse,
                                  std::function<void()> resetConnectionToUse)
    : midi (midiToUse), widgets (widgetsToUse), resetConnection (std::move (resetConnectionToUse))
{
}

// Keeps a pointer, so the driver must outlive its use here. If two drivers list the same model,
// the one added first wins, both for the entry and for the driver.
void VandrelBotPorts::addDriver (vbDevice& driver)
{
    drivers.add (&driver);
    models.addArray (driver.getModelList());
}

//==============================================================================
bool VandrelBotPorts::selectServedDevice (const juce::String& inputIdentifier, const juce::String& outputIdentifier)
{
    // Runs before the lookup, so an unknown model still leaves the old device deselected and its
    // ports closed.
    clearConnection (true);

    const auto* entry = std::find_if (models.begin(), models.end(),
                                      [] (const DeviceModelEntry& model) { return model.modelId == servedModelId; });

    if (entry == models.end())
        return false;

    selectedDevice = *entry;
    showSelectedModel();
    selectDriverFor (servedModelId);
    // The result is not passed on: true from this method means the model was found, not that its
    // ports opened.
    setPorts (inputIdentifier, outputIdentifier);
    return true;
}

bool VandrelBotPorts::selectDevice (int modelId)
{
    clearConnection (true);

    const auto* entry = std::find_if (models.begin(), models.end(),
                                      [modelId] (const DeviceModelEntry& model) { return model.modelId == modelId; });

    if (entry == models.end())
        return false;

    selectedDevice = *entry;
    showSelectedModel();
    selectDriverFor (modelId);
    // Each call restarts communication on its own, so the second stops what the first may have
    // started before it opens the output.
    setInputPort (selectedDevice.inputPortName);
    setOutputPort (selectedDevice.outputPortName);

    // The key is read at the moment of selection, and only once the model was found.
    if (juce::ModifierKeys::currentModifiers.isCtrlDown())
        forceFirmwareOffer = true;

    return true;
}

void VandrelBotPorts::showSelectedModel()
{
    setText (widgets.ddDevice.get(), selectedDevice.displayName);
}

void VandrelBotPorts::selectDriverFor (int modelId)
{
    // The cast keeps the low byte, so 274 would become 18, while hasModel below still gets the
    // full id.
    currentSysExModel = (juce::uint8) modelId;

    // No notification is sent, so the slider's listeners do not take this for a change by the
    // user.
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

    // Handed over here so that the option is set before the selection opens the ports.
    if (selectedDriver != nullptr && midi != nullptr)
        midi->setDeviceOptionFlag (selectedDriver->getTransportOptionFlag());
}

juce::PopupMenu VandrelBotPorts::buildDeviceMenu (bool withAnyModel) const
{
    juce::PopupMenu menu;
    const auto hideLegacy = widgets.checkHideLegacyDevices != nullptr && widgets.checkHideLegacyDevices->isVisible()
                            && widgets.checkHideLegacyDevices->getToggleState();
    const DeviceModelEntry* anyModelEntry = nullptr;

    for (const auto& entry : models)
    {
        // Item ids are model ids, and JUCE returns 0 for a dismissed menu, so model 0 cannot be an
        // item. Legacy models are hidden only while the check box is both visible and ticked.
        if (entry.modelId == 0 || (entry.legacy && hideLegacy))
            continue;

        // Held back so that it comes last, below a separator, wherever it stands in the list.
        if (entry.modelId == anyModelId)
        {
            anyModelEntry = &entry;
            continue;
        }

        menu.addItem (entry.modelId, entry.displayName);
    }

    if (anyModelEntry != nullptr && withAnyModel)
    {
        menu.addSeparator();
        menu.addItem (anyModelEntry->modelId, anyModelEntry->displayName);
    }

    return menu;
}

//==============================================================================
bool VandrelBotPorts::setInputPort (const juce::String& name)
{
    return setOnePort (true, name);
}

bool VandrelBotPorts::setOutputPort (const juce::String& name)
{
    return setOnePort (false, name);
}

bool VandrelBotPorts::setOnePort (bool isInput, const juce::String& name)
{
    // Read before the callback runs, so the restart below uses the driver as it was on entry.
    const auto needs = getNeeds();
    resetConnection();
    (isInput ? inputPortName : outputPortName) = name;

    if (midi == nullptr)
        return false;

    if (midi->isCommunicating())
        midi->stopCommunication();

    auto& ports = midi->getPortManager();
    isInput ? ports.closeInput() : ports.closeOutput();

    // Clearing a port ends here with false although nothing failed, and communication stays
    // stopped.
    if (isUnsetPort (name))
        return false;

    const auto opened = isInput ? ports.openInputByName (name, false) : ports.openOutputByName (name, false);

    if (opened)
        midi->startCommunication (needs.input, needs.output);

    return opened;
}

bool VandrelBotPorts::setPorts (const juce::String& inputIdentifier, const juce::String& outputIdentifier)
{
    const auto needs = getNeeds();
    resetConnection();
    inputPortName = inputIdentifier;
    outputPortName = outputIdentifier;

    if (midi == nullptr)
        return false;

    if (midi->isCommunicating())
        midi->stopCommunication();

    auto& ports = midi->getPortManager();
    ports.closeInput();
    ports.closeOutput();

    // Opens only what the driver needs; a failure returns before communication starts. Unlike
    // setOnePort, the final result also includes whether communication started.
    if (needs.input && ! ports.openPortByIdentifier (true, inputIdentifier))
        return false;

    if (needs.output && ! ports.openPortByIdentifier (false, outputIdentifier))
        return false;

    return midi->startCommunication (needs.input, needs.output);
}

void VandrelBotPorts::clearConnection (bool clearDevice)
{
    // The setters store noPortText as the name, so the names are emptied only at the end. Without
    // clearDevice the model and driver stay selected for another choice of ports.
    setInputPort (noPortText);
    setOutputPort (noPortText);
    resetConnection();

    if (clearDevice)
    {
        selectedDriver = nullptr;
        selectedDevice = DeviceModelEntry();
    }

    inputPortName.clear();
    outputPortName.clear();
}

//==============================================================================
VandrelBotPorts::Needs VandrelBotPorts::getNeeds() const
{
    if (selectedDriver == nullptr)
        return {};

    return { selectedDriver->needsMidiInput(), selectedDriver->needsMidiOutput() };
}

bool VandrelBotPorts::isInputUsable() const
{
    // Ports released during a pause count as usable although they are closed, so a pause alone
    // does not read as a lost port.
    return midi != nullptr && (midi->isPausedWithPortsReleased() || midi->isInputOpen());
}

bool VandrelBotPorts::isOutputUsable() const
{
    return midi != nullptr && (midi->isPausedWithPortsReleased() || midi->isOutputOpen());
}

bool VandrelBotPorts::isConnected() const
{
    // A port the driver does not need cannot make this false; communication must be running in
    // either case.
    const auto needs = getNeeds();
    return midi != nullptr && midi->isCommunicating() && (! needs.input || isInputUsable())
           && (! needs.output || isOutputUsable());
}

void VandrelBotPorts::updatePortTexts()
{
    const auto needs = getNeeds();

    const auto portText = [this] (bool isInput, bool needed, bool usable)
    {
        if (selectedDriver != nullptr && ! needed)
            return juce::String ("Port is not needed");

        juce::String text (isInput ? "Select an Input Port" : "Select an Output Port");

        if (! usable || midi == nullptr)
            return text;

        // No port is open during such a pause, so the remembered name is shown instead of asking
        // the port manager.
        if (midi->isPausedWithPortsReleased())
            return isInput ? inputPortName : outputPortName;

        juce::String identifier;

        if (midi->getPortManager().getCurrentIdentifier (isInput, identifier))
            text = identifier;

        return text;
    };

    setText (widgets.ddInput.get(), portText (true, needs.input, isInputUsable()));
    setText (widgets.ddOutput.get(), portText (false, needs.output, isOutputUsable()));

    // The fields are disabled whatever the state, so here they only display the ports.
    for (auto* dropDown : { widgets.ddInput.get(), widgets.ddOutput.get() })
        if (dropDown != nullptr)
            dropDown->setEnabled (false);
}
