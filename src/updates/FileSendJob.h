#pragma once

#include "protocol/SysExFrame.h"

#include <vector>

/**
    What a utility driver prepares for sending one file: the bytes of the stream, the message sent
    ahead of it and what the window asks before it, and how long each stream message may wait for
    the device's answer. The window hands it to the transport's stream sender.
*/
struct FileSendJob
{
    /** The wait of stream messages of one function for their reply; function 0 sets the default of
        the others. */
    struct FunctionTimeout
    {
        juce::uint8 function = 0;
        int timeoutMs = 0;

        bool operator== (const FunctionTimeout& other) const noexcept
        {
            return function == other.function && timeoutMs == other.timeoutMs;
        }
    };

    /** The bytes to send, as a stream of SysEx messages. */
    juce::MemoryBlock data;

    /** Whether the device answers the stream's messages. */
    bool repliesExpected = true;

    /** A message sent ahead of the stream; the empty frame F0 F7 for none. */
    juce::MidiMessage leadIn = emptyMessage();

    /** Whether one reply to the lead-in is awaited. */
    bool leadInAwaitsReply = false;

    /** The wait after the lead-in before the first stream message, in milliseconds. */
    int leadInWaitMs = 0;

    /** A request the window sends through its request queue before the stream; F0 F7 for none. */
    juce::MidiMessage preStreamRequest = emptyMessage();

    std::vector<FunctionTimeout> timeouts;

    /** Back to nothing to send. */
    void reset()
    {
        data.reset();
        repliesExpected = true;
        const auto none = emptyMessage();
        replaceMessage (leadIn, none);
        leadInAwaitsReply = false;
        leadInWaitMs = 0;
        replaceMessage (preStreamRequest, none);
        timeouts.clear();
    }

    /** True while the message is the empty frame F0 F7. */
    static bool isEmptyMessage (const juce::MidiMessage& message)
    {
        return message.getRawDataSize() <= 2;
    }

    /** The empty frame F0 F7. */
    static juce::MidiMessage emptyMessage()
    {
        const juce::uint8 bytes[] = { 0xF0, 0xF7 };
        return juce::MidiMessage (bytes, 2);
    }
};
