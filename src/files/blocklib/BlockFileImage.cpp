/*
 * Serializes a block library entry into the bytes of a block file, through a small writer that
 * appends little-endian fields to a memory stream. Both layouts begin with the version, model,
 * firmware, id and effect type, then differ in what follows. The order and width of the fields
 * must match what BlockFileReader reads, since nothing in the image names them.
 */
#include "BlockFileImage.h"

#include "protocol/DeviceModels.h"
#include "protocol/SysExChecksums.h"

namespace
{
/** Writes the little-endian fields of a block file image. */
struct ImageWriter
{
    void int16 (int value) { stream.writeShort ((short) value); }
    void int32 (int value) { stream.writeInt (value); }
    void byte (int value) { stream.writeByte ((char) value); }

    /** The character count, then one byte per character; a character above 255 becomes '?'. */
    void text (const juce::String& text)
    {
        // Counts characters, not UTF-8 bytes, so that it equals the number of bytes written below.
        int32 (text.length());

        for (auto character = text.getCharPointer(); ! character.isEmpty();)
        {
            const auto code = character.getAndAdvance();
            byte (code <= 255 ? (int) code : '?');
        }
    }

    void bytes (const juce::MemoryBlock& block)
    {
        int32 ((int) block.getSize());
        stream.write (block.getData(), block.getSize());
    }

    /** Appends the checksum byte and hands the image over. */
    juce::MemoryBlock finish()
    {
        // Covers the bytes written so far, so finish() has to be the last call.
        byte (sysExChecksum (stream.getData(), stream.getDataSize()));
        return stream.getMemoryBlock();
    }

    juce::MemoryOutputStream stream;
};
} // namespace

//==============================================================================
bool BlockFileImage::isWrittenAsVersionOne (juce::uint16 model)
{
    using namespace DeviceModel;

    for (auto older : { zibFx2, wq3, zibFx2Xl, zibFx2XlPlus, tz6, wq3Mk2 })
        if (model == older)
            return true;

    return false;
}

juce::MemoryBlock BlockFileImage::create (const BlockLibraryEntry& entry)
{
    ImageWriter out;
    out.int16 (5);
    out.int16 (entry.modelId);
    out.byte (entry.firmwareMajor);
    out.byte (entry.firmwareMinor);
    out.stream.write (entry.id.data(), entry.id.size());
    out.int32 (entry.effectType);
    out.int32 (entry.channelOnly ? 1 : 0);
    out.int32 (entry.channel);
    out.text (entry.name);
    out.text (entry.secondText);
    // The count is written even when the list is empty, because the reader expects it.
    out.int32 ((int) entry.dataBlocks.size());

    for (const auto& block : entry.dataBlocks)
        out.bytes (block);

    out.int32 ((int) entry.records.size());

    for (const auto& record : entry.records)
    {
        out.int16 (record.tag);
        out.int16 (record.key);
        out.bytes (record.data);
    }

    out.int32 ((int) entry.values.size());

    for (auto value : entry.values)
        out.int32 (value);

    return out.finish();
}

// Leaves out what this layout has no room for: the channel fields, data blocks after the first,
// record tags and keys, and the values list.
juce::MemoryBlock BlockFileImage::createVersionOne (const BlockLibraryEntry& entry)
{
    ImageWriter out;
    out.int16 (1);
    out.int16 (entry.modelId);
    out.byte (entry.firmwareMajor);
    out.byte (entry.firmwareMinor);
    out.stream.write (entry.id.data(), entry.id.size());
    out.int32 (entry.effectType);
    // The version-1 reader takes one 32-bit value here and ignores it.
    out.int32 (0);
    out.text (entry.name);
    out.text (entry.secondText);
    // An entry without data blocks still gets a length of 0.
    out.bytes (entry.dataBlocks.empty() ? juce::MemoryBlock() : entry.dataBlocks.front());
    out.int32 ((int) entry.records.size());

    // Every record takes exactly 68 bytes, cut or padded with zeros, so that the file reads back.
    for (const auto& record : entry.records)
    {
        juce::MemoryBlock fixed (BlockLibraryEntry::versionOneRecordSize, true);
        // A 70-byte record loses its last 2 bytes, while a 60-byte one ends in 8 zeros.
        fixed.copyFrom (record.data.getData(), 0, juce::jmin (record.data.getSize(), fixed.getSize()));
        out.stream.write (fixed.getData(), fixed.getSize());
    }

    return out.finish();
}
