#pragma once

#include <juce_core/juce_core.h>

/** Fills table with the Knuth-Morris-Pratt prefix function of the pattern (length entries). */
void buildPrefixTable (const juce::uint8* pattern, int* table, int length);

/** The offset of the first occurrence of the pattern in data, or -1 (also for null pointers or
    empty ranges). Runs in time linear in the data. */
int findBytePattern (const juce::uint8* data, int dataLength, const juce::uint8* pattern, int patternLength);

/** The function value that makes splitSysExMessages cut at every message of the model. */
constexpr juce::uint8 anySysExFunction = 0xFF;

/**
    Cuts a stream at every header F0, manufacturer id, model, function (or, for anySysExFunction,
    F0, manufacturer id, model) and appends one new block per piece to out. Bytes before the first
    header form a piece of their own; messages that do not match stay in the piece before them.
*/
void splitSysExMessages (const juce::MemoryBlock& stream, juce::uint8 function, juce::uint8 model,
                         juce::OwnedArray<juce::MemoryBlock>& out);

/**
    The bytes that start a message in a stream: model 255 gives F0 alone (any SysEx message),
    model 254 gives F0 and our manufacturer id (any model), any other model those and the model.
*/
struct SysExHeaderPattern
{
    /** The model value that matches any SysEx message. */
    static constexpr juce::uint8 anySysEx = 255;

    /** The model value that matches any model of ours. */
    static constexpr juce::uint8 anyModelOfOurs = 254;

    /** Makes the pattern for the given model byte. */
    explicit SysExHeaderPattern (juce::uint8 model) noexcept;

    juce::uint8 bytes[5] {};
    int length = 0;
};

/**
    Finds messages in a stream without copying it: a message starts at a header and ends at the
    first 0xF7 that is immediately followed by a whole header, or at the last byte of the stream.

    A header counts only when at least one byte follows it, so a stream that ends in a bare header
    yields no message for it. The scanner does not own the bytes.
*/
class SysExMessageScanner
{
public:
    /** Scans size bytes at data for messages that start with the given pattern. */
    SysExMessageScanner (const void* data, size_t size, const SysExHeaderPattern& pattern) noexcept;

    /** Finds the first message that starts at or after from; start and end (inclusive) receive its
        bounds. False when there is none. */
    bool findNext (int from, int& start, int& end) const noexcept;

    /** Counts the header occurrences, moving on by the header length after each match. */
    int countHeaders() const noexcept;

private:
    int findHeader (int from) const noexcept;
    bool headerAt (int offset) const noexcept;

    const juce::uint8* data;
    int size;
    SysExHeaderPattern pattern;
};

/**
    Holds a copy of a stream of concatenated messages and hands them out one at a time; bytes before
    the first header are skipped and each message is returned once.
*/
class SysExStreamSplitter
{
public:
    SysExStreamSplitter() = default;

    /** Copies the stream and counts its messages for the given model (255: any SysEx message,
        254: any model of ours). False, and nothing changed, for a null pointer. */
    bool setData (const void* streamData, size_t size, juce::uint8 model);

    /** Appends the next message to out and moves past it; false when there is none left. */
    bool getNextMessage (juce::MemoryBlock& out);

    /** Starts reading from the beginning again. */
    void rewind() noexcept { readPosition = 0; }

    /** The byte offset where the next search starts. */
    int getReadPosition() const noexcept { return readPosition; }

    /** The size of the copied stream in bytes. */
    size_t getDataSize() const noexcept { return data.getSize(); }

    /** The number of headers counted by setData. */
    int getMessageCount() const noexcept { return messageCount; }

    /** Counts the headers in the data again, as setData does. */
    int countMessages() const noexcept;

private:
    SysExMessageScanner makeScanner() const noexcept;

    SysExHeaderPattern header { 255 };
    juce::MemoryBlock data;
    int messageCount = 0;
    int readPosition = 0;

    JUCE_DECLARE_NON_COPYABLE (SysExStreamSplitter)
};

/**
    Appends every message of the stream (any model of ours) to out with its model byte set to
    model, recomputing the checksum of each whole frame (0xF0, data bytes only, 0xF7) it changes;
    messages already of that model are copied byte for byte. Returns the model byte the last message had before the change, 0
    when there was none.
*/
juce::uint8 rewriteSysExModel (const juce::MemoryBlock& stream, juce::uint8 model, juce::MemoryBlock& out);
