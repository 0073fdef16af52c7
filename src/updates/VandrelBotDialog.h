#pragma once

#include "updates/DeviceModelEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MidiProcessing;
class SkinManager;
class vbDevice;

/**
    The firmware and backup utility's window (850 x 538), which the main content builds anew for
    each use and runs modally. The launcher gives it the drivers of the models it serves, selects
    the connected model on the editor's open ports and may hand it a file to send.

    Sending files and backing the device up are not built yet: the window shows the selected
    device, its ports and the chosen file, and says that it cannot transfer them. It is never
    transferring.
*/
class VandrelBotDialog final : public juce::Component
{
public:
    static constexpr int windowWidth = 850, windowHeight = 538;

    /** The window on the editor's MIDI engine (may be null) and the utility's skin. */
    VandrelBotDialog (MidiProcessing* midi, SkinManager& skin);

    /** Appends a driver (not owned; it outlives the window) and copies its model records. */
    void addDriver (vbDevice& driver);

    const juce::Array<vbDevice*>& getDrivers() const noexcept { return drivers; }
    const juce::Array<DeviceModelEntry>& getModelList() const noexcept { return models; }

    /** Keeps the port selectors disabled: the window works on the editor's open ports. */
    void disablePortSelection() noexcept { portSelectionEnabled = false; }
    bool isPortSelectionEnabled() const noexcept { return portSelectionEnabled; }

    /** Sets the utility's version for its about text. */
    void initVersionText();
    const juce::String& getVersionText() const noexcept { return versionText; }

    /** Selects the served model (the KR5) on the given ports, named exactly, and the first driver
        that serves it. False, selecting nothing, when no driver serves it. */
    bool selectServedDevice (const juce::String& inputName, const juce::String& outputName);

    const DeviceModelEntry& getSelectedDevice() const noexcept { return selectedDevice; }
    vbDevice* getSelectedDriver() const noexcept { return selectedDriver; }
    const juce::String& getInputPortName() const noexcept { return inputPortName; }
    const juce::String& getOutputPortName() const noexcept { return outputPortName; }

    /** Reads an existing file (not a folder) whole and makes it the file to send; anything else
        changes nothing. */
    void loadSendFile (const juce::String& path);

    const juce::String& getSendFilePath() const noexcept { return sendFilePath; }
    const juce::MemoryBlock& getSendFileData() const noexcept { return sendFileData; }

    /** True while a transfer runs; none can run yet. */
    bool isTransferring() const noexcept { return false; }

    void paint (juce::Graphics& g) override;

private:
    juce::Array<vbDevice*> drivers;
    juce::Array<DeviceModelEntry> models;
    DeviceModelEntry selectedDevice;
    vbDevice* selectedDriver = nullptr;
    juce::String inputPortName, outputPortName;
    bool portSelectionEnabled = true;
    juce::String versionText;
    juce::String sendFilePath;
    juce::MemoryBlock sendFileData;
    juce::Colour backgroundColour { 0xff26282b }, textColour { 0xffe0e3e6 }, secondaryTextColour { 0xffb8bdc2 };
    juce::Font titleFont, textFont;

    JUCE_DECLARE_NON_COPYABLE (VandrelBotDialog)
};
