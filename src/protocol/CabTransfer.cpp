/*
 * Builds and reads cab transfers in two forms, plain and high-resolution, each a header, data
 * messages of 32-bit words and an end message with an XOR check. The reply readers first make sure
 * that the transaction is a complete reply to the right request, then walk its replies, gathering
 * words in the dump and keeping the check from the end message. The result is true only if that
 * check matches the gathered words. Field positions mostly come from per-model layouts, and some
 * models spread the cab number over two fields, which shifts the field after it.
 */
#include "protocol/CabTransfer.h"

#include "protocol/DeviceInfo.h"
#include "protocol/DeviceReplies.h"
#include "protocol/SysExChecksums.h"
#include "protocol/SysExFunctions.h"
#include "protocol/TransferCodec.h"

namespace
{
constexpr int highResRepliesBeforeHeader = 3;

/** Writes a cab number into fields 0 (and 1 for models that split it) of a layout. */
int writeCabNumber (juce::MemoryBlock& payload, PayloadLayout layout, juce::uint8 model, juce::uint32 number)
{
    // Returns how many fields the number took, which is also the index of the field that follows
    // it. Where the number is split, 300 is written as 2 and 44, and parseCabHeader restores it as
    // 2 * 128 + 44.
    if (! splitsCabNumbers (model))
    {
        writeLayoutField (payload, layout, 0, number);
        return 1;
    }

    writeLayoutField (payload, layout, 0, number / 128);
    writeLayoutField (payload, layout, 1, number % 128);
    return 2;
}

// The block must hold whole uint32 words in machine order, as appendWords leaves them; a remainder
// of fewer than four bytes would not be counted.
juce::uint32 wordsCheck (const juce::MemoryBlock& words)
{
    return xorChecksum32 (static_cast<const juce::uint32*> (words.getData()), words.getSize() / sizeof (juce::uint32));
}

void appendWords (juce::MemoryBlock& block, const std::vector<juce::uint32>& words)
{
    block.append (words.data(), words.size() * sizeof (juce::uint32));
}

/** Byte 6 the slot (7 bits), bytes 7-8 the number (14 bits). */
juce::MemoryBlock makeHighResRequestPayload (int slot, int number)
{
    // Payload offset 0 is byte 6 of the finished message, so the slot goes to offset 0 and the
    // number to offsets 1 and 2.
    juce::MemoryBlock payload (3, true);
    writeSeptets (payload, 0, (juce::uint32) slot, 1);
    writeSeptets (payload, 1, (juce::uint32) number, 2);
    return payload;
}
} // namespace

void buildCabRequest (SysExTransaction& transaction, juce::uint32 number)
{
    // One read of the shared model serves the layout, the number split and the frame, which must
    // all agree.
    const auto model = currentSysExModel.load();
    auto layout = getPayloadLayout (SysExFunction::cabRequest, model);
    auto payload = makeLayoutPayload (layout);
    writeCabNumber (payload, layout, model, number);

    juce::MidiMessage request;
    buildSysEx (request, SysExFunction::cabRequest, payload, model);
    transaction.setRequest (request);
    transaction.setExpectedResponses (getCabReplyCount());
}

void buildHighResCabRequest (SysExTransaction& transaction, int slot, int number)
{
    const auto model = currentSysExModel.load();
    juce::MidiMessage request;
    buildSysEx (request, SysExFunction::highResCabRequest, makeHighResRequestPayload (slot, number), model);
    transaction.setRequest (request);
    transaction.setExpectedResponses (highResRepliesBeforeHeader);
}

void buildCabHeader (juce::MidiMessage& out, juce::uint8 model, const CabHeader& header)
{
    auto layout = getPayloadLayout (SysExFunction::cabHeader, model);
    auto payload = makeLayoutPayload (layout);
    // The sample count follows the number, so it is field 1 or, for models that split the number,
    // field 2.
    const auto sampleCountField = writeCabNumber (payload, layout, model, header.number);
    writeLayoutField (payload, layout, sampleCountField, header.sampleCount);
    TransferCodec::frame (out, model, SysExFunction::cabHeader, payload);
}

bool buildCabDataMessage (juce::MidiMessage& out, juce::uint8 model, int count, const juce::uint32* words)
{
    return TransferCodec::buildFixedDataMessage (out, model, SysExFunction::cabData, count, words,
                                                 TransferCodec::septetsPerWord32);
}

void buildCabEndMessage (juce::MidiMessage& out, juce::uint8 model, juce::uint32 check)
{
    TransferCodec::buildCheckMessage (out, model, SysExFunction::cabEnd, check);
}

bool buildHighResCabDataMessage (juce::MidiMessage& out, juce::uint8 model, const juce::uint32* words, int byteLength)
{
    // Only whole words are sent: a length of 10 gives 2 words and drops the last 2 bytes, and a
    // negative length gives 0. The count is not limited to a layout's capacity here, so the caller
    // decides how large a message gets.
    const auto count = juce::jmax (0, byteLength) / (int) sizeof (juce::uint32);

    // A null pointer is accepted for an empty message, because then no word is read.
    if (words == nullptr && count > 0)
        return false;

    juce::MemoryBlock payload;
    TransferCodec::writeDataWords (payload, count, TransferCodec::septetsPerWord32, [words] (int i) { return words[i]; });
    TransferCodec::frame (out, model, SysExFunction::highResCabData, payload);
    return true;
}

void buildHighResCabHeader (juce::MidiMessage& out, juce::uint8 model, const HighResCabHeader& header)
{
    auto layout = getPayloadLayout (SysExFunction::highResCabHeader, model);
    auto payload = makeLayoutPayload (layout);
    writeLayoutField (payload, layout, 0, header.slot);
    writeLayoutField (payload, layout, 1, header.number);
    writeLayoutField (payload, layout, 2, header.wordCount);
    TransferCodec::frame (out, model, SysExFunction::highResCabHeader, payload);
}

void buildHighResCabEndMessage (juce::MidiMessage& out, juce::uint8 model, juce::uint32 check)
{
    TransferCodec::buildCheckMessage (out, model, SysExFunction::highResCabEnd, check);
}

bool parseHighResCabHeader (const SysExReader& in, HighResCabHeader& header)
{
    if (! in.hasFunction (SysExFunction::highResCabHeader))
        return false;

    // The layout follows the message's own model, not the current one. The header is left
    // untouched when the function does not match.
    auto layout = getPayloadLayout (SysExFunction::highResCabHeader, in.getModel());
    header.slot = readLayoutField (in, layout, 0);
    header.number = readLayoutField (in, layout, 1);
    header.wordCount = readLayoutField (in, layout, 2);
    return true;
}

bool parseCabHeader (const SysExReader& in, CabHeader& header)
{
    if (! in.hasFunction (SysExFunction::cabHeader))
        return false;

    const auto model = in.getModel();
    auto layout = getPayloadLayout (SysExFunction::cabHeader, model);

    // Mirrors writeCabNumber: the branch taken here must match the one used for building, or the
    // sample count would be read from the wrong field.
    if (splitsCabNumbers (model))
    {
        header.number = readLayoutField (in, layout, 0) * 128 + readLayoutField (in, layout, 1);
        header.sampleCount = readLayoutField (in, layout, 2);
    }
    else
    {
        header.number = readLayoutField (in, layout, 0);
        header.sampleCount = readLayoutField (in, layout, 1);
    }

    return true;
}

bool parseCabDataMessage (const SysExReader& in, int& count, std::vector<juce::uint32>& words)
{
    if (! in.hasFunction (SysExFunction::cabData))
        return false;

    TransferCodec::readDataWords (in, TransferCodec::septetsPerWord32, count, words);
    return true;
}

bool parseFunction67Message (const SysExReader& in, juce::int32& value, juce::int32& count)
{
    if (! in.hasFunction (SysExFunction::secondCabHeader))
        return false;

    // These messages have their low seven bits in the middle byte, so the usual septet order does
    // not apply. Bytes 6, 7 and 8 holding 1, 2 and 3 give 16384 + 2 + 384 = 16770.
    if (isThirdGenerationModel (in.getModel()))
    {
        // Byte 6 holds bits 14-20, byte 7 bits 0-6 and byte 8 bits 7-13.
        count = (juce::int32) (((in.byteAt (6) & 0x7F) << 14) | ((in.byteAt (8) & 0x7F) << 7) | (in.byteAt (7) & 0x7F));
        return true;
    }

    auto layout = getPayloadLayout (SysExFunction::secondCabHeader, in.getModel());
    value = (juce::int32) readLayoutField (in, layout, 0);
    count = (juce::int32) readLayoutField (in, layout, 1);
    return true;
}

bool parseFunction68Message (const SysExReader& in, int& count, std::vector<juce::uint32>& words)
{
    if (! in.hasFunction (SysExFunction::secondCabData))
        return false;

    TransferCodec::readDataWords (in, TransferCodec::septetsPerWord32, count, words);
    return true;
}

bool parseCabReply (const SysExTransaction& transaction, CabDump& dump)
{
    if (! TransferCodec::isCompleteReplyTo (transaction, SysExFunction::cabRequest))
        return false;

    juce::uint32 check = 0;
    // Lives outside the lambda so that its storage serves every data message; each parse replaces
    // the contents, and appendWords copies them into the dump before the next.
    std::vector<juce::uint32> words;

    const auto accepted = TransferCodec::forEachResponse (transaction, [&] (const SysExReader& reply)
    {
        CabHeader header;
        int count = 0;

        if (reply.hasFunction (SysExFunction::result))
            return true;

        if (parseCabHeader (reply, header))
        {
            dump.number = (juce::int32) header.number;
            // Starting afresh at the header discards words from an earlier use of the dump, which
            // would otherwise enter the check.
            dump.words.reset();
            return true;
        }

        if (parseCabDataMessage (reply, count, words))
        {
            appendWords (dump.words, words);
            return true;
        }

        // By now the end message is the only kind still acceptable; anything else stops the read
        // as a failure.
        if (! reply.hasFunction (SysExFunction::cabEnd))
            return false;

        check = readLayoutField (reply, getPayloadLayout (SysExFunction::cabEnd, reply.getModel()), 0);
        return true;
    });

    // The check covers the words as received: 0x0F and 0x33 need an end check of 0x3C. On false
    // the dump may already hold a number and some words, so callers must go by the result before
    // using it.
    return accepted && check == wordsCheck (dump.words);
}

bool parseHighResCabReply (const SysExTransaction& transaction, HighResCabDump& dump)
{
    if (! TransferCodec::isCompleteReplyTo (transaction, SysExFunction::highResCabRequest))
        return false;

    juce::uint32 check = 0;

    const auto accepted = TransferCodec::forEachResponse (transaction, [&] (const SysExReader& reply)
    {
        if (reply.hasFunction (SysExFunction::result))
            return true;

        HighResCabHeader header;

        if (parseHighResCabHeader (reply, header))
        {
            // The slot and number are taken from the reply itself, not from the request, and the
            // header's word count is not kept in the dump.
            dump.slot = (juce::int32) header.slot;
            dump.number = (juce::int32) header.number;
            dump.words.reset();
            return true;
        }

        if (reply.hasFunction (SysExFunction::highResCabData))
        {
            // Words that do not lie wholly inside the message read as 0.
            const auto count = (int) reply.septets (6, 2);
            std::vector<juce::uint32> words ((size_t) count);

            // Each word takes five septets, as four would hold only 28 bits. The count fills bytes
            // 6 and 7, so word 0 is at bytes 8-12 and word 2 at bytes 18-22.
            for (int j = 0; j < count; ++j)
                words[(size_t) j] = reply.septets (8 + 5 * j, 5);

            appendWords (dump.words, words);
            return true;
        }

        if (! reply.hasFunction (SysExFunction::highResCabEnd))
            return false;

        // The five septets fill bytes 6-10, so the message needs at least 11 bytes; a shorter one
        // gives a check of 0.
        check = reply.getSize() > 10 ? reply.septets (6, 5) : 0;
        return true;
    });

    return accepted && check == wordsCheck (dump.words);
}
