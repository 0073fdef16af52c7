/*
 * Splits a block of bytes into header, data and end messages, and rebuilds one from incoming
 * messages. Sending keeps no state: appendMessages lays the three kinds out in order and takes the
 * header's payload as given. Receiving goes through begin, then addData as often as needed, then
 * finish, which share the active flag, the announced size and the bytes received so far. A refused
 * data message ends the image, so the sender has to start again from begin.
 */
#include "simulator/SimulatedImageStream.h"

namespace
{
constexpr int septetsPerByte = 2;

void appendByte (juce::MemoryBlock& payload, juce::uint8 byte)
{
    // SysEx data bytes must keep their top bit clear, so 0xC5 travels as 0x45, then 0x01.
    const juce::uint8 septets[] { (juce::uint8) (byte & 0x7F), (juce::uint8) (byte >> 7) };
    payload.append (septets, sizeof (septets));
}

juce::uint8 checkOf (const juce::MemoryBlock& image)
{
    juce::uint8 check = 0;

    for (size_t i = 0; i < image.getSize(); ++i)
        check ^= (juce::uint8) image[i];

    return check;
}

/** The payload bytes of a message: from byte 6 up to the checksum. */
int payloadSize (const SysExReader& message)
{
    return juce::jmax (0, message.getSize() - SysExFrame::overhead);
}
} // namespace

juce::MemoryBlock SimulatedImageStream::encodeData (const juce::uint8* bytes, int count)
{
    juce::MemoryBlock payload;

    for (int i = 0; i < count; ++i)
        appendByte (payload, bytes[i]);

    return payload;
}

juce::MemoryBlock SimulatedImageStream::encodeEnd (const juce::MemoryBlock& image)
{
    juce::MemoryBlock payload;
    appendByte (payload, checkOf (image));
    return payload;
}

void SimulatedImageStream::appendMessages (std::vector<juce::MidiMessage>& messages, juce::uint8 model,
                                           const std::array<juce::uint8, 3>& functions,
                                           const juce::MemoryBlock& headerPayload, const juce::MemoryBlock& image)
{
    juce::MidiMessage message;
    buildSysEx (message, functions[0], headerPayload, model);
    messages.push_back (message);

    const auto size = (int) image.getSize();
    const auto* bytes = static_cast<const juce::uint8*> (image.getData());

    // An empty image gives no data message at all; 2500 bytes give messages of 1024, 1024 and 452
    // bytes.
    for (int start = 0; start < size; start += bytesPerMessage)
    {
        buildSysEx (message, functions[1], encodeData (bytes + start, juce::jmin (bytesPerMessage, size - start)), model);
        messages.push_back (message);
    }

    buildSysEx (message, functions[2], encodeEnd (image), model);
    messages.push_back (message);
}

//==============================================================================
void SimulatedImageStream::begin (juce::uint32 announcedSize)
{
    active = true;
    announced = announcedSize;
    received.reset();
}

juce::uint8 SimulatedImageStream::addData (const SysExReader& message)
{
    const auto size = payloadSize (message);

    // The total is tested before anything is decoded, so a message is taken whole or not at all:
    // with 1000 of 1024 bytes received, 25 more drop the image.
    if (! active || size % septetsPerByte != 0 || received.getSize() + (size_t) (size / septetsPerByte) > announced)
    {
        abandon();
        return refused;
    }

    for (int i = 0; i < size; i += septetsPerByte)
    {
        const auto position = SysExFrame::payloadPosition + i;
        const auto byte = (juce::uint8) ((message.byteAt (position) & 0x7F) | ((message.byteAt (position + 1) & 1) << 7));
        received.append (&byte, 1);
    }

    return accepted;
}

juce::uint8 SimulatedImageStream::finish (const SysExReader& message, juce::MemoryBlock& image)
{
    if (! active)
        return refused;

    active = false;
    const auto position = SysExFrame::payloadPosition;
    const auto check = (juce::uint8) ((message.byteAt (position) & 0x7F) | ((message.byteAt (position + 1) & 1) << 7));

    if (payloadSize (message) != septetsPerByte || received.getSize() != announced || check != checkOf (received))
    {
        received.reset();
        return badCheck;
    }

    // The swap hands the bytes over without a copy; the reset then discards whatever the caller's
    // block held before.
    image.swapWith (received);
    received.reset();
    return accepted;
}

void SimulatedImageStream::abandon()
{
    active = false;
    received.reset();
}
