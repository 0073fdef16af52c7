#pragma once

#include "updates/DeviceModelEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class MidiProcessing;
class vbDevice;
struct VandrelBotWidgets;

/**
    The utility window's device and port choice: the drivers and the models they serve, the
    selected model with the driver that serves it, and the port pair the editor's MIDI engine
    runs on for it. The window owns it.

    Every change of the ports first has the window forget its connection (the reset given at
    construction), since the device on the new ports has to be identified anew. The device
    drop-down shows the selected model's name; its delay slider takes the model's default.
*/
class VandrelBotPorts
{
public:
    /** Which of the two ports the selected driver needs; both without a driver. */
    struct Needs
    {
        bool input = true, output = true;
    };

    static constexpr auto noPortText = "<< none >>";

    /** Ports on the engine (may be null), showing the choice in the window's widgets; resetConnection
        is called before every port change. */
    VandrelBotPorts (MidiProcessing* midi, VandrelBotWidgets& widgets, std::function<void()> resetConnection);

    //==============================================================================
    /** Appends a driver (not owned; it outlives the window) and copies its model records. */
    void addDriver (vbDevice& driver);

    const juce::Array<DeviceModelEntry>& getModelList() const noexcept { return models; }

    /** Keeps the port selectors disabled: the window works on the editor's open ports. */
    void disablePortSelection() noexcept { portSelectionEnabled = false; }
    bool isPortSelectionEnabled() const noexcept { return portSelectionEnabled; }

    //==============================================================================
    /** Selects the served model (the KR5) and opens the given ports by their exact identifiers.
        False, selecting nothing, when no driver serves it. */
    bool selectServedDevice (const juce::String& inputIdentifier, const juce::String& outputIdentifier);

    /** Selects a model of the list on its default ports (matched by containment) and the first
        driver that serves it; with Ctrl held, the firmware offer is forced. False for a model the
        list lacks (the device is then cleared). */
    bool selectDevice (int modelId);

    /** The device menu: one item per model (id = model id), legacy models left out while the
        visible hide-legacy tick is on, and the any-model entry after a separator when asked for
        (in send mode). */
    juce::PopupMenu buildDeviceMenu (bool withAnyModel) const;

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
    bool isModelSelected() const noexcept { return selectedDevice.modelId != DeviceModelEntry::noModel; }
    vbDevice* getSelectedDriver() const noexcept { return selectedDriver; }
    const juce::String& getInputPortName() const noexcept { return inputPortName; }
    const juce::String& getOutputPortName() const noexcept { return outputPortName; }

    /** Whether the model was selected with Ctrl held, which forces the firmware offer. */
    bool isFirmwareOfferForced() const noexcept { return forceFirmwareOffer; }
    void clearForcedFirmwareOffer() noexcept { forceFirmwareOffer = false; }

    //==============================================================================
    /** The ports the selected driver needs. */
    Needs getNeeds() const;

    /** Whether the engine holds the port (or has released it while paused). */
    bool isInputUsable() const;
    bool isOutputUsable() const;

    /** Whether the engine runs and every needed port is usable. */
    bool isConnected() const;

    /** Writes the two port drop-downs' texts (the port in use, "Port is not needed", or the
        prompt) and keeps them disabled. */
    void updatePortTexts();

private:
    bool setOnePort (bool isInput, const juce::String& name);
    void selectDriverFor (int modelId);
    void showSelectedModel();

    MidiProcessing* midi;
    VandrelBotWidgets& widgets;
    std::function<void()> resetConnection;

    juce::Array<vbDevice*> drivers;
    juce::Array<DeviceModelEntry> models;
    DeviceModelEntry selectedDevice;
    vbDevice* selectedDriver = nullptr;
    juce::String inputPortName, outputPortName;
    bool portSelectionEnabled = true;
    bool forceFirmwareOffer = false;

    JUCE_DECLARE_NON_COPYABLE (VandrelBotPorts)
};
