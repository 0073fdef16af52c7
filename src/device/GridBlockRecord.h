#pragma once

#include <juce_core/juce_core.h>

#include <array>

/**
    One grid block as the device reports it: 80 bytes in the device's own layout.

    The listed fields are read at fixed offsets; every other byte is kept as received and
    passed on unchanged. An all-zero record means that there is no block.
*/
class GridBlockRecord
{
public:
    static constexpr size_t size = 80;

    /** An empty record (all zero: no block). */
    GridBlockRecord() = default;

    /** The record held by a reply's data part; an absent (all-zero) record unless the data is
        exactly 80 bytes long. */
    static GridBlockRecord fromData (const void* data, size_t numBytes);

    juce::uint16 getBlockId() const noexcept;
    void setBlockId (juce::uint16 blockId) noexcept;

    /** Which instance of its block type the block is, 0 for the first. */
    int getInstanceIndex() const noexcept { return readInt (instanceIndexOffset); }
    void setInstanceIndex (int index) noexcept { writeInt (instanceIndexOffset, index); }

    /** The current channel, 0 for A. */
    int getChannel() const noexcept { return readInt (channelOffset); }
    void setChannel (int channel) noexcept { writeInt (channelOffset, channel); }

    bool isBypassed() const noexcept { return readInt (bypassOffset) != 0; }
    void setBypassed (bool bypassed) noexcept { writeInt (bypassOffset, bypassed ? 1 : 0); }

    int getChannelCount() const noexcept { return readInt (channelCountOffset); }
    void setChannelCount (int count) noexcept { writeInt (channelCountOffset, count); }

    /** The number of parameter values per channel. */
    int getParameterCount() const noexcept { return readInt (parameterCountOffset); }
    void setParameterCount (int count) noexcept { writeInt (parameterCountOffset, count); }

    /** Not 0 when the device offers the block's short name and instance for display. */
    juce::uint8 getInformationFlag() const noexcept { return bytes[informationFlagOffset]; }
    void setInformationFlag (juce::uint8 flag) noexcept { bytes[informationFlagOffset] = flag; }

    /** The device's short name of the block: at most 8 characters. */
    juce::String getShortName() const;

    /** Stores the first 8 bytes of the name's ASCII text, padding with zeros. */
    void setShortName (const juce::String& name) noexcept;

    /** The global block the block is linked to; 0 when it is not linked. */
    int getGlobalNumber() const noexcept { return readInt (globalNumberOffset); }
    void setGlobalNumber (int number) noexcept { writeInt (globalNumberOffset, number); }

    /** The last word of the record, after the global-block number, which the device fills;
        only whether it is 0 is known to matter (a block with a non-zero word is left out when
        every block of a scene is bypassed or engaged at once). */
    int getTrailingWord() const noexcept { return readInt (trailingWordOffset); }

    /** True when every byte is zero. */
    bool isEmpty() const noexcept;

    /** The 80 bytes as the device sent them. */
    const std::array<juce::uint8, size>& getBytes() const noexcept { return bytes; }

    bool operator== (const GridBlockRecord& other) const noexcept { return bytes == other.bytes; }
    bool operator!= (const GridBlockRecord& other) const noexcept { return bytes != other.bytes; }

private:
    static constexpr size_t instanceIndexOffset = 8, informationFlagOffset = 32, shortNameOffset = 64,
                            shortNameLength = 8;
    static constexpr size_t channelOffset = 16, bypassOffset = 20, channelCountOffset = 24,
                            parameterCountOffset = 28, globalNumberOffset = 72, trailingWordOffset = 76;

    int readInt (size_t offset) const noexcept;
    void writeInt (size_t offset, int value) noexcept;

    std::array<juce::uint8, size> bytes {};
};
