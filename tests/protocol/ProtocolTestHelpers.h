#pragma once

#include "protocol/DeviceInfo.h"
#include "protocol/SysExFrame.h"
#include "protocol/SysExFunctions.h"

#include <vector>

using Bytes = std::vector<juce::uint8>;

/** The function bytes and the model bytes, by shorter names. */
namespace Fn = SysExFunction;
namespace Model = DeviceModel;

/** Our frame around a payload, with a correct checksum. */
inline Bytes makeFrame (juce::uint8 model, juce::uint8 function, const Bytes& payload = {})
{
    Bytes frame;
    frame.reserve (payload.size() + 8);
    frame.assign ({ SysExFrame::start, sysExManufacturerId[0], sysExManufacturerId[1], sysExManufacturerId[2], model,
                    function });
    frame.insert (frame.end(), payload.begin(), payload.end());
    juce::uint8 check = 0;

    for (auto byte : frame)
        check ^= byte;

    frame.push_back ((juce::uint8) (check & 0x7F));
    frame.push_back (SysExFrame::end);
    return frame;
}

inline juce::MidiMessage toMidi (const Bytes& bytes)
{
    return juce::MidiMessage (bytes.data(), (int) bytes.size());
}

inline Bytes toBytes (const juce::MidiMessage& message)
{
    return Bytes (message.getRawData(), message.getRawData() + message.getRawDataSize());
}

inline Bytes toBytes (const juce::MemoryBlock& block)
{
    auto* data = static_cast<const juce::uint8*> (block.getData());
    return Bytes (data, data + block.getSize());
}

inline juce::MemoryBlock toBlock (const Bytes& bytes)
{
    return juce::MemoryBlock (bytes.data(), bytes.size());
}

inline void append (Bytes& stream, const Bytes& more)
{
    stream.insert (stream.end(), more.begin(), more.end());
}

/** The payload bytes of a frame (between the header and the checksum). */
inline Bytes payloadOf (const Bytes& frame)
{
    return Bytes (frame.begin() + SysExFrame::payloadPosition, frame.end() - 2);
}

/** Sets the process-wide model byte for one test and restores it afterwards. */
class ScopedSysExModel
{
public:
    explicit ScopedSysExModel (juce::uint8 model) : previous (currentSysExModel.load()) { currentSysExModel = model; }
    ~ScopedSysExModel() { currentSysExModel = previous; }

private:
    juce::uint8 previous;
};
