/*
 * Sends stored presets, cabs and block data as a header, data messages and an end message, and
 * takes such streams in to write them to the same SimulatedMemory. A request goes through
 * answerRequest, which looks up the object, splits its words over data messages and appends them
 * to the replies. An incoming stream goes through takeStreamMessage one message at a time, in the
 * order header, data, end, and the item being received is kept in incoming between the calls.
 * Memory changes only in the last step, once the end message has been checked against the gathered
 * words.
 */
#include "SimulatedDumps.h"

#include "protocol/BlockDataTransfer.h"
#include "protocol/CabTransfer.h"
#include "protocol/PayloadLayout.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExChecksums.h"
#include "protocol/SysExFunctions.h"
#include "protocol/TransferCodec.h"

namespace
{
namespace Fn = SysExFunction;

/** Words per high-resolution data message and per block data message. */
constexpr int highResWordsPerMessage = 256, blockValuesPerMessage = 256;

/** The largest word count a 0x7A header can announce (two septets). */
constexpr juce::uint32 largestStandardCount = 0x3FFF;

/** Bytes 6-7 of a data message hold the count, the words start at byte 8. */
constexpr int countPosition = SysExFrame::payloadPosition, firstWordPosition = TransferCodec::dataWordsPosition;

// Incoming words are gathered as 32-bit values whatever their kind, so that one buffer and one
// length check serve presets, cabs and block data alike.
std::vector<juce::uint32> widen (const std::vector<juce::uint16>& words)
{
    // The iterators do not convert to a 32-bit number, so the braces select the range constructor
    // and not a list of two elements.
    return { words.begin(), words.end() };
}

// Keeps the low bits that fit in Word: as 16 bits, 0x12345 becomes 0x2345. Preset and block data
// words came through widen, so they return unchanged.
template <typename Word>
std::vector<Word> narrow (const std::vector<juce::uint32>& words)
{
    std::vector<Word> out (words.size());
    std::transform (words.begin(), words.end(), out.begin(), [] (juce::uint32 w) { return (Word) w; });
    return out;
}

/** The variable-length data messages (0x5B, 0x75): payload 2 + septets x count bytes. */
template <typename Word>
void appendVariableDataMessages (std::vector<juce::MidiMessage>& replies, juce::uint8 function, const std::vector<Word>& words,
                                 int perMessage, int septetsPerWord, juce::uint8 model)
{
    // With 256 words per message, 600 words go out as 256, 256 and 88. An empty list adds no
    // message at all.
    for (size_t start = 0; start < words.size(); start += (size_t) perMessage)
    {
        const auto count = (int) juce::jmin (words.size() - start, (size_t) perMessage);
        juce::MemoryBlock payload;
        TransferCodec::writeDataWords (payload, count, septetsPerWord, [&] (int i) { return words[start + (size_t) i]; });
        replies.emplace_back();
        buildSysEx (replies.back(), function, payload, model);
    }
}

/** The fixed-length data messages (0x78, 0x7B): every message has the layout's full length. */
template <typename Word>
void appendFixedDataMessages (std::vector<juce::MidiMessage>& replies, juce::uint8 function, const std::vector<Word>& words,
                              int septetsPerWord, juce::uint8 model)
{
    // The number of words in a message follows from the layout of this function and model, so it
    // is not a constant here. It has to be above 0, or the loop below would never advance.
    auto layout = getPayloadLayout (function, model);
    const auto capacity = (size_t) TransferCodec::dataCapacity (layout, septetsPerWord);

    for (size_t start = 0; start < words.size(); start += capacity)
    {
        // The last message may hold fewer words than its length allows. Its count field tells the
        // receiver how many of them to read.
        const auto count = (int) juce::jmin (words.size() - start, capacity);
        auto payload = makeLayoutPayload (layout);
        TransferCodec::writeDataWords (payload, count, septetsPerWord, [&] (int i) { return words[start + (size_t) i]; });
        replies.emplace_back();
        buildSysEx (replies.back(), function, payload, model);
    }
}

/** Reads the words of a variable-length data message; false when a word lies past its end. */
bool readVariableDataWords (const SysExReader& in, int septetsPerWord, std::vector<juce::uint32>& words)
{
    const auto count = (int) in.septets (countPosition, 2);

    // The count comes from the sender, so it is checked against the real length before a word is
    // read. The 2 leaves out the bytes that close the frame: 256 words of five septets from byte 8
    // end at 1288, so the message needs at least 1290 bytes.
    if (count > highResWordsPerMessage || firstWordPosition + septetsPerWord * count > in.getSize() - 2)
        return false;

    for (int i = 0; i < count; ++i)
        words.push_back (in.septets (firstWordPosition + septetsPerWord * i, septetsPerWord));

    return true;
}
} // namespace

// blockExists is called without a check and must be set. editBufferReplaced may be empty, since
// store tests it before the call.
SimulatedDumps::SimulatedDumps (SimulatedMemory& memoryToUse, juce::uint8 modelToUse, std::function<bool (int)> blockExists,
                                std::function<void()> editBufferReplaced)
    : memory (memoryToUse), model (modelToUse), hasBlock (std::move (blockExists)),
      onEditBufferReplaced (std::move (editBufferReplaced))
{
}

juce::MidiMessage SimulatedDumps::frame (juce::uint8 function, const juce::MemoryBlock& payload) const
{
    juce::MidiMessage out;
    buildSysEx (out, function, payload, model);
    return out;
}

// The values fill the layout's fields from field 0 upwards, so the order in the braces at a call
// has to be the field order of that function's layout.
juce::MidiMessage SimulatedDumps::layoutMessage (juce::uint8 function, std::initializer_list<juce::uint32> fields) const
{
    auto layout = getPayloadLayout (function, model);
    auto payload = makeLayoutPayload (layout);
    int field = 0;

    for (auto value : fields)
        writeLayoutField (payload, layout, field++, value);

    return frame (function, payload);
}

// Turns a bank and number into a preset, or null when there is no such location. The edit buffer
// has a bank of its own and is accepted under two numbers, 0 and the bank value itself.
SimulatedPreset* SimulatedDumps::findPreset (juce::uint32 bank, juce::uint32 number) const
{
    if (bank == PresetLocation::editBufferBank)
        return number == 0 || number == PresetLocation::editBufferBank ? &memory.getEditBuffer() : nullptr;

    // Banks hold 128 presets, so bank 2, number 5 is preset 261. The test on number keeps bank 0,
    // number 130 from passing as bank 1, number 2.
    const auto presetNumber = (int) (bank * 128 + number);
    return number < 128 && presetNumber < SimulatedMemory::presetCount ? &memory.getPreset (presetNumber) : nullptr;
}

//==============================================================================
bool SimulatedDumps::isDumpRequest (juce::uint8 function) noexcept
{
    // A function listed here needs its case in answerRequest, and the other way round.
    return function == Fn::presetRequest || function == Fn::cabRequest || function == Fn::highResCabRequest
           || function == Fn::blockDataRequest;
}

// Returns false when there is nothing to send. The answer methods make their checks before they
// append, so the replies are then unchanged.
bool SimulatedDumps::answerRequest (const SysExReader& request, Replies& replies) const
{
    switch (request.getFunction())
    {
        case Fn::presetRequest: return answerPresetRequest (request, replies);
        case Fn::cabRequest: return answerCabRequest (request, replies);
        case Fn::highResCabRequest: return answerHighResCabRequest (request, replies);
        case Fn::blockDataRequest: return answerBlockDataRequest (request, replies);
        default: return false;
    }
}

// Although const, this updates the stored preset: the grid is written into its image before the
// words are read. The checksum in the end message covers the 16-bit words, not the septets they
// travel in.
bool SimulatedDumps::answerPresetRequest (const SysExReader& request, Replies& replies) const
{
    auto requestLayout = getPayloadLayout (Fn::presetRequest, model);
    const auto bank = readLayoutField (request, requestLayout, 0);
    const auto number = readLayoutField (request, requestLayout, 1);
    auto* preset = findPreset (bank, number);

    if (preset == nullptr)
        return false;

    // The image goes out with the grid as edited.
    preset->writeGridToImage();
    const auto& words = preset->words;
    replies.push_back (layoutMessage (Fn::presetHeader, { bank, number, (juce::uint32) words.size() }));
    appendFixedDataMessages (replies, Fn::presetData, words, TransferCodec::septetsPerWord16, model);
    replies.push_back (layoutMessage (Fn::presetEnd, { xorChecksum16 (words.data(), words.size()) }));
    return true;
}

// Refuses a number for which the memory returns no words, and an image of more than 16383 words.
bool SimulatedDumps::answerCabRequest (const SysExReader& request, Replies& replies) const
{
    const auto number = (int) readLayoutField (request, getPayloadLayout (Fn::cabRequest, model), 0);
    const auto words = memory.getCab (number);

    // A high-resolution image is too long for a 0x7A header; it travels only as 0x5A.
    if (words.empty() || words.size() > largestStandardCount)
        return false;

    appendCab (number, words, replies);
    return true;
}

bool SimulatedDumps::answerHighResCabRequest (const SysExReader& request, Replies& replies) const
{
    const auto bank = (int) request.septets (SysExFrame::payloadPosition, 1);
    const auto index = (int) request.septets (SysExFrame::payloadPosition + 1, 2);

    // Two septets can carry an index up to 16383. Without this test an index past the end of its
    // bank would reach a cab of a later bank.
    if (! juce::isPositiveAndBelow (index, SimulatedMemory::cabsPerBank))
        return false;

    const auto words = memory.getCab (bank * SimulatedMemory::cabsPerBank + index);

    if (words.empty())
        return false;

    appendHighResCab (bank, index, words, replies);
    return true;
}

// The caller must make sure that the word count fits the header, as answerCabRequest does; nothing
// is checked here.
void SimulatedDumps::appendCab (int number, const std::vector<juce::uint32>& words, Replies& replies) const
{
    replies.push_back (layoutMessage (Fn::cabHeader, { (juce::uint32) number, (juce::uint32) words.size() }));
    appendFixedDataMessages (replies, Fn::cabData, words, TransferCodec::septetsPerWord32, model);
    replies.push_back (layoutMessage (Fn::cabEnd, { xorChecksum32 (words.data(), words.size()) }));
}

void SimulatedDumps::appendHighResCab (int bank, int index, const std::vector<juce::uint32>& words, Replies& replies) const
{
    // Byte 6 the bank, bytes 7-8 the index, bytes 9-11 the word count.
    juce::MemoryBlock header (6, true);
    // Offsets here count from the start of the payload, which is byte 6 of the message, so offsets
    // 0, 1 and 3 are bytes 6, 7 and 9.
    writeSeptets (header, 0, (juce::uint32) bank, 1);
    writeSeptets (header, 1, (juce::uint32) index, 2);
    writeSeptets (header, 3, (juce::uint32) words.size(), 3);
    replies.push_back (frame (Fn::highResCabHeader, header));

    appendVariableDataMessages (replies, Fn::highResCabData, words, highResWordsPerMessage,
                                TransferCodec::septetsPerWord32, model);

    // A 32-bit checksum needs five septets, as four hold only 28 bits.
    juce::MemoryBlock end (5, true);
    writeSeptets (end, 0, xorChecksum32 (words.data(), words.size()), 5);
    replies.push_back (frame (Fn::highResCabEnd, end));
}

void SimulatedDumps::appendSecondLayoutCab (const std::vector<juce::uint32>& words, Replies& replies) const
{
    // The third generation's header: byte 6 bits 14-20 of the word count, byte 7 bits 0-6, byte 8
    // bits 7-13.
    const auto count = (juce::uint32) words.size();
    juce::MemoryBlock header (3, true);
    // The top septet comes first, then the lowest, then the middle one, so a single three-septet
    // write would not do. A count of 20000 gives the bytes 1, 32 and 28.
    writeSeptets (header, 0, count >> 14, 1);
    writeSeptets (header, 1, count, 1);
    writeSeptets (header, 2, count >> 7, 1);
    replies.push_back (frame (Fn::secondCabHeader, header));

    appendFixedDataMessages (replies, Fn::secondCabData, words, TransferCodec::septetsPerWord32, model);
    replies.push_back (layoutMessage (Fn::secondCabEnd, { xorChecksum32 (words.data(), words.size()) }));
}

// Block data has no checksum: its end message has an empty payload. A block without values is
// answered with a header announcing 0 and the end message, with no data between them.
bool SimulatedDumps::answerBlockDataRequest (const SysExReader& request, Replies& replies) const
{
    const auto blockId = (int) readLayoutField (request, getPayloadLayout (Fn::blockDataRequest, model), 0);

    if (! hasBlock (blockId))
        return false;

    const auto values = memory.getBlockData (blockId);
    replies.push_back (layoutMessage (Fn::blockDataHeader, { (juce::uint32) blockId, (juce::uint32) values.size() }));
    appendVariableDataMessages (replies, Fn::blockDataValues, values, blockValuesPerMessage,
                                TransferCodec::septetsPerWord16, model);
    replies.push_back (frame (Fn::blockDataEnd, {}));
    return true;
}

//==============================================================================
bool SimulatedDumps::isStreamMessage (juce::uint8 function) noexcept
{
    // These are the functions takeStreamMessage handles, and the two lists have to stay the same.
    switch (function)
    {
        case Fn::presetHeader: case Fn::presetData: case Fn::presetEnd:
        case Fn::cabHeader: case Fn::cabData: case Fn::cabEnd:
        case Fn::highResCabHeader: case Fn::highResCabData: case Fn::highResCabEnd:
        case Fn::blockDataHeader: case Fn::blockDataValues: case Fn::blockDataEnd:
            return true;
        default:
            return false;
    }
}

// Passes a message on by its place in the stream. The function only selects the step; for data and
// end messages, the kind of the open item decides how the message is read.
juce::uint8 SimulatedDumps::takeStreamMessage (const SysExReader& message)
{
    switch (message.getFunction())
    {
        case Fn::presetHeader: case Fn::cabHeader: case Fn::highResCabHeader: case Fn::blockDataHeader:
            return startItem (message);
        case Fn::presetData: case Fn::cabData: case Fn::highResCabData: case Fn::blockDataValues:
            return addToItem (message);
        case Fn::presetEnd: case Fn::cabEnd: case Fn::highResCabEnd: case Fn::blockDataEnd:
            return finishItem (message);
        default:
            return refused;
    }
}

juce::uint8 SimulatedDumps::startItem (const SysExReader& message)
{
    // A header drops an unfinished item even if the header itself is then refused, so data that
    // follows cannot be added to the earlier item.
    incoming = {};
    IncomingItem item;

    switch (message.getFunction())
    {
        case Fn::presetHeader:
        {
            PresetHeader header;
            parsePresetHeader (message, header);

            // A count above the preset size is refused here, before any data arrives. A smaller
            // one is accepted, and store fills the image up.
            if (findPreset (header.bank, header.number) == nullptr || header.wordCount > SimulatedPreset::wordCount)
                return refused;

            // The edit buffer is location -1.
            const auto isEditBuffer = header.bank == PresetLocation::editBufferBank;
            // Bank 1, number 5 becomes location 133, the same numbering as in findPreset.
            item = { ItemKind::preset, isEditBuffer ? -1 : header.bank * 128 + header.number, header.wordCount, {} };
            break;
        }

        case Fn::cabHeader:
        {
            CabHeader header;
            parseCabHeader (message, header);

            if (! SimulatedMemory::isWritableCab ((int) header.number) || header.sampleCount > SimulatedMemory::standardCabWords)
                return refused;

            item = { ItemKind::cab, (int) header.number, header.sampleCount, {} };
            break;
        }

        case Fn::highResCabHeader:
        {
            const auto bank = (int) message.septets (SysExFrame::payloadPosition, 1);
            const auto index = (int) message.septets (SysExFrame::payloadPosition + 1, 2);
            const auto count = message.septets (SysExFrame::payloadPosition + 3, 3);
            const auto number = bank * SimulatedMemory::cabsPerBank + index;

            // The index is tested by itself as well as through the number, because an index past
            // its bank could still add up to a writable cab of a later bank.
            if (index >= SimulatedMemory::cabsPerBank || ! SimulatedMemory::isWritableCab (number)
                || count > (juce::uint32) SimulatedMemory::highResCabWords)
                return refused;

            item = { ItemKind::highResCab, number, count, {} };
            break;
        }

        case Fn::blockDataHeader:
        {
            BlockDataHeader header;
            parseBlockDataHeader (message, header);

            if (! hasBlock (header.id))
                return refused;

            item = { ItemKind::blockData, header.id, header.count, {} };
            break;
        }

        default:
            return refused;
    }

    // Reached only when the header passed its checks; until then no item is open.
    incoming = std::move (item);
    return accepted;
}

// Reads the words of one data message and adds them to the open item. With no item open, read
// stays false and the message is refused.
juce::uint8 SimulatedDumps::addToItem (const SysExReader& message)
{
    int count = 0;
    bool read = false;
    std::vector<juce::uint16> narrowWords;
    std::vector<juce::uint32> wideWords;

    switch (incoming.kind)
    {
        case ItemKind::preset:
            read = parsePresetDataMessage (message, count, narrowWords);
            wideWords = widen (narrowWords);
            break;
        case ItemKind::cab:
            read = parseCabDataMessage (message, count, wideWords);
            break;
        case ItemKind::highResCab:
            // readVariableDataWords looks only at the count and the length, so the function has to
            // be tested first.
            read = message.hasFunction (Fn::highResCabData)
                   && readVariableDataWords (message, TransferCodec::septetsPerWord32, wideWords);
            break;
        case ItemKind::blockData:
            read = parseBlockDataValues (message, count, narrowWords);
            wideWords = widen (narrowWords);
            break;
        case ItemKind::none:
            break;
    }

    // The total may not pass what the header announced: with 600 announced and 512 held, a message
    // of 100 words is refused. The whole item is dropped, so the sender has to begin again with a
    // header.
    if (! read || incoming.words.size() + wideWords.size() > incoming.announced)
    {
        incoming = {};
        return refused;
    }

    incoming.words.insert (incoming.words.end(), wideWords.begin(), wideWords.end());
    return accepted;
}

juce::uint8 SimulatedDumps::finishItem (const SysExReader& message)
{
    // Takes the item out before any check, so an end message closes it whatever the result, and a
    // second end message finds nothing to store.
    auto item = std::exchange (incoming, {});
    const auto& words = item.words;
    juce::uint32 check = 0, expected = 0;

    switch (item.kind)
    {
        case ItemKind::preset:
        {
            if (! parsePresetEndMessage (message, check))
                return refused;

            // The checksum of a preset is formed over 16-bit words, so they are narrowed first,
            // matching what answerPresetRequest sends.
            const auto narrowWords = narrow<juce::uint16> (words);
            expected = xorChecksum16 (narrowWords.data(), narrowWords.size());
            break;
        }

        case ItemKind::cab:
            if (! message.hasFunction (Fn::cabEnd))
                return refused;

            check = readLayoutField (message, getPayloadLayout (Fn::cabEnd, message.getModel()), 0);
            expected = xorChecksum32 (words.data(), words.size());
            break;

        case ItemKind::highResCab:
            if (! message.hasFunction (Fn::highResCabEnd))
                return refused;

            check = message.septets (SysExFrame::payloadPosition, 5);
            expected = xorChecksum32 (words.data(), words.size());
            break;

        case ItemKind::blockData:
            if (! message.hasFunction (Fn::blockDataEnd))
                return refused;

            // With no checksum to read, check and expected both stay 0 and the word count below
            // decides alone.
            break;

        case ItemKind::none:
            return refused;
    }

    // The count is compared as well, so a stream that stops early is not stored: 512 words of 600
    // announced give badCheck even if the checksum agrees.
    if (check != expected || words.size() != item.announced)
        return badCheck;

    store (item);
    return accepted;
}

// Writes a checked item to memory. The words of a cab are moved out, so the item must not be used
// afterwards.
void SimulatedDumps::store (IncomingItem& item)
{
    switch (item.kind)
    {
        case ItemKind::preset:
        {
            auto& preset = item.location < 0 ? memory.getEditBuffer() : memory.getPreset (item.location);
            preset.words = narrow<juce::uint16> (item.words);
            // A shorter image is filled with zeros to the full size before the grid is read from
            // it.
            preset.words.resize ((size_t) SimulatedPreset::wordCount);
            // The grid must follow the new image, because answerPresetRequest writes the grid back
            // into the image and would otherwise put the old one over it.
            preset.takeGridFromImage();

            // Called last, so that the listener finds the new words and grid in place. Storing to
            // a numbered preset does not call it.
            if (item.location < 0 && onEditBufferReplaced)
                onEditBufferReplaced();

            return;
        }

        case ItemKind::cab:
        case ItemKind::highResCab:
            memory.storeCab (item.location, std::move (item.words));
            return;

        case ItemKind::blockData:
            memory.storeBlockData (item.location, narrow<juce::uint16> (item.words));
            return;

        case ItemKind::none:
            return;
    }
}
