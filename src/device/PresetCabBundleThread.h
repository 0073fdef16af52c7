#pragma once

#include "DeviceManagerThread.h"
#include "files/BundleMap.h"

#include <memory>

class IrConverter;

/**
    Moves a preset-and-cab bundle between the device and a BundleMap: the export reads the edited
    preset into the map with one entry per cab slot of its Cabinet and IR Player blocks (the data
    of User and Scratchpad cabs read once, later uses marked as repeats); the import writes the
    map's preset to its location when asked, points the preset's Cabinet and IR Player slots at
    the locations of the selected cab entries and saves it, then writes the selected cabs into
    their User or Scratchpad slots, converted as the settings ask. A failed preset write or
    location update skips the save but not the cab writes; data that is no cab is skipped.

    The device operations "Export Preset Bundle" and "Import Preset Bundle" create, start, watch and
    delete it; the map goes in by copy before the start and comes out by copy after the end.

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
    ~PresetCabBundleThread() override;

    /** Clears the map, gives it the device's model code and firmware version and starts an
        export; false, changing nothing, while the thread runs. */
    bool startExport (juce::uint16 deviceId, int firmwareMajor, int firmwareMinor);

    /** Takes a copy of the map and starts an import; false, changing nothing, while the thread runs. */
    bool startImport (const BundleMap& source);

    /** Copies the thread's map out; false while the thread runs. */
    bool getBundleMap (BundleMap& out) const;

    /** The cab slots per channel of a device model's Cabinet blocks: 2 for models 8, 17, 18 and
        20, 4 for model 16, none for any other. */
    static int getCabSlotsPerChannel (int model);

    Mode getMode() const noexcept { return mode; }

protected:
    void run() override;

private:
    void exportBundle();
    void importBundle();

    /** Where a cab slot's values sit in a block's data; -1 for none. */
    struct CabSlotIndexes
    {
        int bank = -1, number = -1, mute = -1;
    };

    /** The block, channel and slot an entry describes. */
    struct CabSlotPlace
    {
        int blockId = 0, channel = 0, slot = 0;
    };

    /** Reads the cab slots of every Cabinet and IR Player block of the status's grid; once a
        block's data cannot be read (or ok is false from the start) no further slot is read. */
    void readCabBlocks (const PresetStatus& status, bool ok);
    void readCabinetChannels (int blockId, const GridBlockRecord& record, const juce::Array<juce::int32>& values, bool ok);
    void readIrPlayerChannels (int blockId, const GridBlockRecord& record, const juce::Array<juce::int32>& values, bool ok);

    /** Appends the entry of one cab slot, unless the device uses fewer slots or the cab's bank
        is unknown: a repeat of an earlier entry of the same cab, or a new one whose User or
        Scratchpad cab is read from the device. */
    void readCabEntry (const juce::Array<juce::int32>& values, const CabSlotIndexes& indexes, bool dynamic, const CabSlotPlace& place);

    int getSlotsPerChannel() const;
    const BundleCabEntry* findCarrier (int bank, int number) const;
    juce::String getDynamicCabName (int slot, int number) const;
    bool readCabData (int bank, int number, juce::MemoryBlock& out);

    /** Changes to the bundle's preset location and sends its preset there; true when sent. */
    bool writePreset();

    /** Points the cab slot of every selected entry of a Cabinet or IR Player block at the entry's
        bank and number; false at the first request that fails. */
    bool updateCabLocations();

    /** Writes every selected entry's cab into its bank and number when the bank is writable. */
    void writeSelectedCabs();

    BundleMap bundleMap;
    Mode mode = Mode::importBundle;
    bool dynamicCabs = false; ///< asked once per export
    std::unique_ptr<IrConverter> converter; ///< the thread's own, for the cabs an import writes

    JUCE_DECLARE_NON_COPYABLE (PresetCabBundleThread)
};
