/*
 * Reads and edits the device's status block in place, as raw bytes at fixed offsets. Integers and
 * routing entries are little-endian on every host, and names are fields of 32 bytes. Accessors
 * that take a scene or cell check it before computing an offset, because the private helpers check
 * nothing.
 */
#include "PresetStatus.h"

#include <algorithm>
#include <cstring>

bool PresetStatus::setFromData (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes != size)
        return false;

    std::memcpy (bytes.data(), data, size);
    return true;
}

juce::String PresetStatus::getPresetName() const
{
    return readName (presetNameOffset);
}

juce::String PresetStatus::getSceneName (int scene) const
{
    if (! juce::isPositiveAndBelow (scene, numScenes))
        return {};

    // Scene 7 starts at 48 + 7 * 32 = 272 and ends at 304, where the routing table begins.
    return readName (sceneNamesOffset + (size_t) scene * nameLength);
}

void PresetStatus::setScene (int scene) noexcept
{
    if (juce::isPositiveAndBelow (scene, numScenes))
        writeInt (8, scene);
}

void PresetStatus::setPreset (int number, const juce::String& name) noexcept
{
    writeInt (0, number);
    // Clears the edited flag, so isEdited() is false until a new status or another write sets it.
    writeInt (4, 0);
    writeName (presetNameOffset, name);

    for (int scene = 0; scene < numScenes; ++scene)
        writeName (sceneNamesOffset + (size_t) scene * nameLength, {});
}

GridRoutingEntry PresetStatus::getRoutingEntry (int cell) const noexcept
{
    if (! juce::isPositiveAndBelow (cell, 84))
        return {};

    // Four bytes per cell, block id first and input mask second: cell 83 starts at 304 + 332 = 636
    // and fills the last bytes of the block.
    const auto* entry = bytes.data() + routingOffset + (size_t) cell * 4;
    return { juce::ByteOrder::littleEndianShort (entry), juce::ByteOrder::littleEndianShort (entry + 2) };
}

void PresetStatus::setRoutingEntry (int cell, GridRoutingEntry entry) noexcept
{
    if (! juce::isPositiveAndBelow (cell, 84))
        return;

    auto* target = bytes.data() + routingOffset + (size_t) cell * 4;
    target[0] = (juce::uint8) (entry.blockId & 0xff);
    target[1] = (juce::uint8) (entry.blockId >> 8);
    target[2] = (juce::uint8) (entry.inputMask & 0xff);
    target[3] = (juce::uint8) (entry.inputMask >> 8);
}

bool PresetStatus::differsIgnoringVolatileField (const PresetStatus& other) const noexcept
{
    constexpr auto afterVolatile = volatileOffset + volatileSize;
    // Compares bytes 0-11 and 16-639, so a change of the processor load alone does not count.
    return std::memcmp (bytes.data(), other.bytes.data(), volatileOffset) != 0
           || std::memcmp (bytes.data() + afterVolatile, other.bytes.data() + afterVolatile, size - afterVolatile) != 0;
}

bool PresetStatus::routingDiffers (const PresetStatus& other) const noexcept
{
    return std::memcmp (bytes.data() + routingOffset, other.bytes.data() + routingOffset, routingSize) != 0;
}

int PresetStatus::readInt (size_t offset) const noexcept
{
    return (int) juce::ByteOrder::littleEndianInt (bytes.data() + offset);
}

void PresetStatus::writeInt (size_t offset, int value) noexcept
{
    const auto bits = juce::ByteOrder::swapIfBigEndian ((juce::uint32) value);
    std::memcpy (bytes.data() + offset, &bits, sizeof (bits));
}

juce::String PresetStatus::readName (size_t offset) const
{
    juce::String name;

    // A name that fills all 32 bytes has no terminator, so the length limit ends the loop. Each
    // byte of 0x80 or more becomes one '?'.
    for (size_t i = 0; i < (size_t) nameLength && bytes[offset + i] != 0; ++i)
    {
        const auto c = bytes[offset + i];
        name += (juce::juce_wchar) (c < 0x80 ? c : '?');
    }

    return name;
}

void PresetStatus::writeName (size_t offset, const juce::String& name) noexcept
{
    auto* target = bytes.data() + offset;
    std::fill (target, target + nameLength, (juce::uint8) 0);
    const auto* text = name.toRawUTF8();

    for (size_t i = 0; i < (size_t) nameLength && text[i] != 0; ++i)
        target[i] = (juce::uint8) text[i];
}

float PresetStatus::getCpuLoad() const noexcept
{
    float load = 0.0f;
    std::memcpy (&load, bytes.data() + volatileOffset, sizeof (load));
    return load;
}
