#pragma once

#include "GridRoutingEntry.h"

#include <juce_core/juce_core.h>

#include <array>

/**
    The device's state of the current preset: 640 bytes in the device's own layout, holding the
    preset number, the edited flag, the current scene, the preset and scene names and the
    routing table of the grid (one GridRoutingEntry per cell).

    Bytes that are not read here are kept as received.
*/
class PresetStatus
{
public:
    static constexpr size_t size = 640;
    static constexpr int numScenes = 8;
    static constexpr int nameLength = 32;
    static constexpr size_t routingOffset = 304;
    static constexpr size_t routingSize = 84 * 4;

    /** An all-zero status. */
    PresetStatus() = default;

    /** The status held by a reply's data part; false, leaving the status alone, unless the data
        is exactly 640 bytes long. */
    bool setFromData (const void* data, size_t numBytes);

    int getPresetNumber() const noexcept { return readInt (0); }

    /** True when the preset differs from its stored form. */
    bool isEdited() const noexcept { return readInt (4) != 0; }

    /** The current scene, 0-based. */
    int getScene() const noexcept { return readInt (8); }

    /** Makes a scene 0-7 the current one; does nothing for any other number. */
    void setScene (int scene) noexcept;

    /** Makes another preset the current one, unedited, with its name and no scene names: what
        is known of it before the device has reported its whole status. The scene and the
        routing stay as they were. */
    void setPreset (int number, const juce::String& name) noexcept;

    /** The processor load in percent that the device reports in bytes 12-15 (a float);
        negative once the preset exceeds the device's limit. */
    float getCpuLoad() const noexcept;

    juce::String getPresetName() const;

    /** The name of a scene 0-7; empty for any other number. */
    juce::String getSceneName (int scene) const;

    /** The routing entry of a cell 0-83; an empty entry for any other cell. */
    GridRoutingEntry getRoutingEntry (int cell) const noexcept;

    /** Replaces the routing entry of a cell 0-83; does nothing for any other cell. */
    void setRoutingEntry (int cell, GridRoutingEntry entry) noexcept;

    /** True when the two statuses differ anywhere but in bytes 12-15, a field the device keeps
        changing on its own: this is how polling tells that the preset state has changed. */
    bool differsIgnoringVolatileField (const PresetStatus& other) const noexcept;

    /** True when the routing parts of the two statuses differ, meaning that the grid changed. */
    bool routingDiffers (const PresetStatus& other) const noexcept;

    const std::array<juce::uint8, size>& getBytes() const noexcept { return bytes; }

    bool operator== (const PresetStatus& other) const noexcept { return bytes == other.bytes; }
    bool operator!= (const PresetStatus& other) const noexcept { return bytes != other.bytes; }

private:
    static constexpr size_t presetNameOffset = 16, sceneNamesOffset = 48;
    static constexpr size_t volatileOffset = 12, volatileSize = 4;

    int readInt (size_t offset) const noexcept;
    void writeInt (size_t offset, int value) noexcept;
    juce::String readName (size_t offset) const;
    void writeName (size_t offset, const juce::String& name) noexcept;

    std::array<juce::uint8, size> bytes {};
};
