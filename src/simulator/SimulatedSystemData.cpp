/*
 * Holds the system data as one block, sends it as a dump and replaces it through a restore. The
 * dump and the restore both rely on SimulatedImageStream for the message layout. Restore messages
 * must come as header, data, end, and the block changes when the end is accepted.
 */
#include "simulator/SimulatedSystemData.h"

#include "protocol/SysExFunctions.h"

namespace Fn = SysExFunction;

namespace
{
constexpr int sizeSeptets = 3;
} // namespace

SimulatedSystemData::SimulatedSystemData() : data ((size_t) defaultSize)
{
    auto* bytes = static_cast<juce::uint8*> (data.getData());

    // i * 37 alone would repeat every 256 bytes; adding i / 256 makes the runs differ, so byte 0
    // is 0 and byte 256 is 1.
    for (int i = 0; i < defaultSize; ++i)
        bytes[i] = (juce::uint8) ((i * 37 + i / 256) & 0xFF);
}

void SimulatedSystemData::appendDump (std::vector<juce::MidiMessage>& replies, juce::uint8 model) const
{
    juce::MemoryBlock header;
    // 2600 bytes are announced as the septets 40, 20, 0, since 20 * 128 + 40 = 2600.
    writeSeptets (header, 0, (juce::uint32) data.getSize(), sizeSeptets);
    SimulatedImageStream::appendMessages (replies, model, { Fn::systemDataHeader, Fn::systemData, Fn::systemDataEnd },
                                          header, data);
}

bool SimulatedSystemData::isRestoreMessage (juce::uint8 function) noexcept
{
    return function == Fn::systemDataHeader || function == Fn::systemData || function == Fn::systemDataEnd;
}

juce::uint8 SimulatedSystemData::takeRestoreMessage (const SysExReader& message)
{
    switch (message.getFunction())
    {
        case Fn::systemDataHeader:
            restore.begin (message.septets (SysExFrame::payloadPosition, sizeSeptets));
            return SimulatedImageStream::accepted;

        case Fn::systemData:
            return restore.addData (message);

        case Fn::systemDataEnd:
        {
            juce::MemoryBlock restored;
            const auto code = restore.finish (message, restored);

            // A failed end leaves the present data untouched.
            if (code == SimulatedImageStream::accepted)
                data.swapWith (restored);

            return code;
        }

        default:
            return SimulatedImageStream::refused;
    }
}
