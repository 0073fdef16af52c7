/*
 * Cuts SysEx byte streams in two ways. The block splitter runs a Knuth-Morris-Pratt search and
 * cuts in front of each header, so its pieces joined in order give the stream back. The scanner
 * reports inclusive start and end offsets over bytes it does not own, ending a message at a
 * terminator that a header follows. The stream splitter keeps its own copy and a read position and
 * builds a scanner for each call, while the model rewrite drives one scanner and patches a copy of
 * each message.
 */
#include "protocol/SysExSplitting.h"

#include "protocol/SysExChecksums.h"
#include "protocol/SysExFrame.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// An empty or reversed range gives null before the subtraction could wrap to a huge size_t;
// callers rely on this when they step past a match on the last byte.
const juce::uint8* findByte (const juce::uint8* from, const juce::uint8* end, juce::uint8 value) noexcept
{
    if (from >= end)
        return nullptr;

    return static_cast<const juce::uint8*> (std::memchr (from, value, (size_t) (end - from)));
}

/** True when the bytes are a whole frame: 0xF0, data bytes only (below 0x80), then 0xF7. */
bool isWholeFrame (const juce::uint8* bytes, int length) noexcept
{
    // The first byte is not tested, because the caller passes messages that begin at a matched
    // header.
    return length >= SysExFrame::overhead && bytes[length - 1] == SysExFrame::end
        && std::all_of (bytes + 1, bytes + length - 1, [] (juce::uint8 byte) { return byte < 0x80; });
}
} // namespace

void buildPrefixTable (const juce::uint8* pattern, int* table, int length)
{
    if (pattern == nullptr || table == nullptr || length <= 0)
        return;

    table[0] = 0;
    int matched = 0;

    for (int i = 1; i < length; ++i)
    {
        // Each entry is the length of the longest proper prefix that also ends at i. A A B A A A
        // gives 0 1 0 1 2 2: at the last A, two bytes had matched but B comes next, so matched
        // drops to table[1] = 1 and then grows to 2.
        while (matched > 0 && pattern[i] != pattern[matched])
            matched = table[matched - 1];

        if (pattern[i] == pattern[matched])
            ++matched;

        table[i] = matched;
    }
}

int findBytePattern (const juce::uint8* data, int dataLength, const juce::uint8* pattern, int patternLength)
{
    if (data == nullptr || pattern == nullptr || dataLength <= 0 || patternLength <= 0)
        return -1;

    std::vector<int> table ((size_t) patternLength);
    buildPrefixTable (pattern, table.data(), patternLength);

    const auto* end = data + dataLength;
    int matched = 0;

    for (int i = 0; i < dataLength; ++i)
    {
        if (matched == 0)
        {
            // Nothing matched yet: jump straight to the next byte that can start the pattern.
            auto* next = findByte (data + i, end, pattern[0]);

            if (next == nullptr)
                return -1;

            i = (int) (next - data);
        }

        // A mismatch shortens the partial match through the table and leaves i where it is, so
        // overlapping starts are found without rereading earlier data.
        while (matched > 0 && data[i] != pattern[matched])
            matched = table[(size_t) matched - 1];

        if (data[i] == pattern[matched])
            ++matched;

        if (matched == patternLength)
            return i - patternLength + 1;
    }

    return -1;
}

void splitSysExMessages (const juce::MemoryBlock& stream, juce::uint8 function, juce::uint8 model,
                         juce::OwnedArray<juce::MemoryBlock>& out)
{
    auto* bytes = static_cast<const juce::uint8*> (stream.getData());
    const auto size = (int) stream.getSize();

    if (bytes == nullptr || size == 0)
        return;

    const juce::uint8 pattern[] = { SysExFrame::start, sysExManufacturerId[0], sysExManufacturerId[1],
                                    sysExManufacturerId[2], model, function };
    // The function byte is last in the pattern, so matching any function only takes a length one
    // shorter.
    const int patternLength = function == anySysExFunction ? 5 : 6;

    // searchFrom runs ahead of pieceStart, the start of the piece still open. Six-byte headers at
    // 3 and 20 in a 30-byte stream give the pieces 0-2, 3-19 and 20-29.
    int searchFrom = 0;
    int pieceStart = 0;

    for (;;)
    {
        const auto found = findBytePattern (bytes + searchFrom, size - searchFrom, pattern, patternLength);

        if (found < 0)
        {
            if (pieceStart < size)
                out.add (new juce::MemoryBlock (bytes + pieceStart, (size_t) (size - pieceStart)));

            return;
        }

        const auto headerStart = searchFrom + found;

        // A header at offset 0 coincides with pieceStart and must not produce an empty piece.
        if (headerStart > pieceStart)
        {
            out.add (new juce::MemoryBlock (bytes + pieceStart, (size_t) (headerStart - pieceStart)));
            pieceStart = headerStart;
        }

        searchFrom = headerStart + patternLength;
    }
}

SysExHeaderPattern::SysExHeaderPattern (juce::uint8 model) noexcept
{
    bytes[0] = SysExFrame::start;
    bytes[1] = sysExManufacturerId[0];
    bytes[2] = sysExManufacturerId[1];
    bytes[3] = sysExManufacturerId[2];
    bytes[4] = model;
    // For the two wildcard models bytes[4] holds the marker value itself, and the shorter length
    // keeps it out of the comparison.
    length = model == anySysEx ? 1 : (model == anyModelOfOurs ? 4 : 5);
}

// A null pointer forces size to 0, so countHeaders, which has no null test, searches an empty
// range and returns 0.
SysExMessageScanner::SysExMessageScanner (const void* streamData, size_t streamSize,
                                          const SysExHeaderPattern& headerPattern) noexcept
    : data (static_cast<const juce::uint8*> (streamData))
    , size (streamData != nullptr ? (int) streamSize : 0)
    , pattern (headerPattern)
{
}

bool SysExMessageScanner::headerAt (int offset) const noexcept
{
    return offset >= 0 && offset + pattern.length <= size
        && std::memcmp (data + offset, pattern.bytes, (size_t) pattern.length) == 0;
}

int SysExMessageScanner::findHeader (int from) const noexcept
{
    const auto* end = data + size;

    // The strict comparison demands a byte after the header: with length 5 and size 20, offset 14
    // qualifies and 15 does not. Later candidates lie further on, so the loop can end at the first
    // that fails.
    for (auto* candidate = findByte (data + juce::jmax (0, from), end, SysExFrame::start);
         candidate != nullptr && (int) (candidate - data) + pattern.length < size;
         candidate = findByte (candidate + 1, end, SysExFrame::start))
    {
        if (headerAt ((int) (candidate - data)))
            return (int) (candidate - data);
    }

    return -1;
}

bool SysExMessageScanner::findNext (int from, int& start, int& end) const noexcept
{
    if (data == nullptr || from >= size)
        return false;

    const auto headerStart = findHeader (from);

    if (headerStart < 0)
        return false;

    const auto* streamEnd = data + size;
    auto* terminator = findByte (data + headerStart + pattern.length, streamEnd, SysExFrame::end);

    // A 0xF7 without a header right behind it stays inside the message. headerAt also accepts a
    // header that fills the very last bytes, so a bare header there ends this message although
    // findHeader will not report it.
    while (terminator != nullptr && ! headerAt ((int) (terminator - data) + 1))
        terminator = findByte (terminator + 1, streamEnd, SysExFrame::end);

    start = headerStart;
    end = terminator != nullptr ? (int) (terminator - data) : size - 1;
    return true;
}

int SysExMessageScanner::countHeaders() const noexcept
{
    int count = 0;

    // Headers are counted wherever they occur, even inside a message that findNext returns whole,
    // so the count can exceed the number of messages handed out.
    for (auto offset = findHeader (0); offset >= 0; offset = findHeader (offset + pattern.length))
        ++count;

    return count;
}

bool SysExStreamSplitter::setData (const void* streamData, size_t size, juce::uint8 model)
{
    if (streamData == nullptr)
        return false;

    header = SysExHeaderPattern (model);
    data.replaceAll (streamData, size);
    // The count scans with the new header over the new data, so both must be stored first.
    messageCount = countMessages();
    readPosition = 0;
    return true;
}

bool SysExStreamSplitter::getNextMessage (juce::MemoryBlock& out)
{
    int start = 0, end = 0;

    if (! makeScanner().findNext (readPosition, start, end))
        return false;

    out.append (static_cast<const juce::uint8*> (data.getData()) + start, (size_t) (end - start + 1));
    // After the last message this can equal the data size, where findNext returns false until a
    // rewind or new data.
    readPosition = end + 1;
    return true;
}

int SysExStreamSplitter::countMessages() const noexcept
{
    return makeScanner().countHeaders();
}

// The scanner borrows a pointer into data, which replaceAll may reallocate, so it is made for each
// call and must not be kept across setData.
SysExMessageScanner SysExStreamSplitter::makeScanner() const noexcept
{
    return SysExMessageScanner (data.getData(), data.getSize(), header);
}

juce::uint8 rewriteSysExModel (const juce::MemoryBlock& stream, juce::uint8 model, juce::MemoryBlock& out)
{
    const SysExMessageScanner scanner (stream.getData(), stream.getSize(), SysExHeaderPattern (SysExHeaderPattern::anyModelOfOurs));
    auto* bytes = static_cast<const juce::uint8*> (stream.getData());
    juce::uint8 lastModel = 0;
    int start = 0, end = 0;

    // Bytes before the first header belong to no message and are not copied to out.
    for (int from = 0; scanner.findNext (from, start, end); from = end + 1)
    {
        const auto length = end - start + 1;

        if (length < 5)
            continue;

        juce::MemoryBlock message (bytes + start, (size_t) length);
        auto* messageBytes = static_cast<juce::uint8*> (message.getData());
        lastModel = messageBytes[SysExFrame::modelPosition];

        if (lastModel != model)
        {
            messageBytes[SysExFrame::modelPosition] = model;

            // Only a whole frame has a checksum to recompute; a cut-off message, or one with status
            // bytes inside, keeps its bytes (a new checksum there could complete a header).
            if (isWholeFrame (messageBytes, length))
                messageBytes[length - 2] = sysExChecksum (messageBytes, (size_t) length - 2);
        }

        out.append (message.getData(), message.getSize());
    }

    return lastModel;
}
