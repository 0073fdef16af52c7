#include "simulator/SimulatedSystemData.h"

#include "protocol/SysExFrame.h"
#include "protocol/SysExFunctions.h"

namespace
{
constexpr int sizeSeptets = 3;

/** A byte as two septets: its low seven bits, then its top bit. */
void appendByte (juce::MemoryBlock& payload, juce::uint8 byte)
{
    const juce::uint8 septets[] { (juce::uint8) (byte & 0x7F), (juce::uint8) (byte >> 7) };
    payload.append (septets, sizeof (septets));
}
} // namespace

SimulatedSystemData::SimulatedSystemData() : data ((size_t) defaultSize)
{
    auto* bytes = static_cast<juce::uint8*> (data.getData());

    for (int i = 0; i < defaultSize; ++i)
        bytes[i] = (juce::uint8) ((i * 37 + i / 256) & 0xFF);
}

void SimulatedSystemData::appendDump (std::vector<juce::MidiMessage>& replies, juce::uint8 model) const
{
    const auto size = (int) data.getSize();
    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    juce::MidiMessage message;

    juce::MemoryBlock header;
    writeSeptets (header, 0, (juce::uint32) size, sizeSeptets);
    buildSysEx (message, SysExFunction::systemDataHeader, header, model);
    replies.push_back (message);

    juce::uint8 check = 0;

    for (int start = 0; start < size; start += bytesPerMessage)
    {
        juce::MemoryBlock payload;

        for (int i = start; i < juce::jmin (size, start + bytesPerMessage); ++i)
        {
            appendByte (payload, bytes[i]);
            check ^= bytes[i];
        }

        buildSysEx (message, SysExFunction::systemData, payload, model);
        replies.push_back (message);
    }

    juce::MemoryBlock end;
    appendByte (end, check);
    buildSysEx (message, SysExFunction::systemDataEnd, end, model);
    replies.push_back (message);
}
