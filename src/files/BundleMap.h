#pragma once

#include <juce_core/juce_core.h>

/** One use of a cab by a cab slot of a bundled preset. */
struct BundleCabEntry
{
    int cabId = 0;     ///< the effect id of the block that uses the cab
    int channel = 0;   ///< that block's channel, 0 for A
    int slotIndex = 0; ///< the IR slot inside the block
    int bank = 0;      ///< 0 Factory 1, 1 Factory 2, 2 User, 3 Legacy, 4 Scratchpad, -1 dynamic cab
    int number = 0;    ///< the cab's number in its bank
    int muteValue = 0; ///< export only: the slot's mute value
    juce::MemoryBlock data;
    bool isRepeat = false; ///< an earlier entry already carries the same cab
    juce::String name, file;
    bool selected = false; ///< import only: the entry is to be written
};

/**
    The contents of a preset-and-cab bundle: the device it came from, one preset and the cabs the
    preset uses. A map has no lock; it belongs to one thread at a time and moves by copyFrom().
*/
class BundleMap
{
public:
    BundleMap() = default;

    /** Deletes every cab entry and resets every field. */
    void clear();

    /** Replaces this map by a deep copy of another. */
    void copyFrom (const BundleMap& other);

    /** The first cab entry of that block, channel and slot (compared as 16-bit values); null
        when there is none. */
    BundleCabEntry* findCabEntry (int cabId, int channel, int slotIndex) const;

    /** Removes and deletes the first cab entry of that block, channel and slot; false when there
        is none. */
    bool removeCabEntry (int cabId, int channel, int slotIndex);

    /** The bundled preset. */
    struct Preset
    {
        Preset() = default;
        Preset (const Preset&) = default;

        /** Copies every field. An empty block is copied without handing memcpy a null pointer,
            which juce::MemoryBlock's own copy assignment does. */
        Preset& operator= (const Preset& other);

        int location = 0; ///< the preset number (export: the current preset; import: the target)
        juce::String name, file;
        juce::MemoryBlock data; ///< the device's preset dump messages
    };

    static constexpr juce::uint16 currentVersion = 1;

    juce::uint16 version = currentVersion;
    juce::uint16 deviceId = 0; ///< the model code of the device the bundle came from
    int deviceMajor = 0, deviceMinor = 0;
    Preset preset;
    bool importPreset = false; ///< import only: the preset is written to the device
    juce::OwnedArray<BundleCabEntry> cabs;

private:
    JUCE_DECLARE_NON_COPYABLE (BundleMap)
};
