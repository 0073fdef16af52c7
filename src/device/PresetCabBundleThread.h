#pragma once

#include "DeviceManagerThread.h"
#include "files/BundleMap.h"

/**
    Moves a preset-and-cab bundle between the device and a BundleMap: the export reads the edited
    preset into the map, the import writes the map's preset to its location, points the preset's
    cab slots at the locations of the selected cab entries and saves it.

    The device operations "Export Preset Bundle" and "Import Preset Bundle" create, start, watch and
    delete it; the map goes in by copy before the start and comes out by copy after the end.

    Reading the cabs a preset uses and writing the bundle's cab data to the device are not done
    yet: an exported map carries the preset only, an import writes no cab data.
*/
class PresetCabBundleThread final : public DeviceManagerThread
{
public:
    enum class Mode
    {
        importBundle = 0,
        exportBundle = 1
    };

    /** The thread name of every bundle thread. */
    static constexpr const char* threadName = "PresetCabBundleThread";

    /** A bundle thread for the connected device, in import mode with an empty map. */
    PresetCabBundleThread (MidiProcessing* midiToUse, Ded3DeviceManager* owner, const DeviceVersionInfo& identity);

    /** Clears the map, gives it the device's model code and firmware version and starts an
        export; false, changing nothing, while the thread runs. */
    bool startExport (juce::uint16 deviceId, int firmwareMajor, int firmwareMinor);

    /** Takes a copy of the map and starts an import; false, changing nothing, while the thread runs. */
    bool startImport (const BundleMap& source);

    /** Copies the thread's map out; false while the thread runs. */
    bool getBundleMap (BundleMap& out) const;

    Mode getMode() const noexcept { return mode; }

protected:
    void run() override;

private:
    void exportBundle();
    void importBundle();

    /** Changes to the bundle's preset location and sends its preset there; true when sent. */
    bool writePreset();

    /** Points the cab slot of every selected entry at the entry's bank and number. */
    bool updateCabLocations();

    BundleMap bundleMap;
    Mode mode = Mode::importBundle;

    JUCE_DECLARE_NON_COPYABLE (PresetCabBundleThread)
};
