/*
 * Builds the 0x40 and 0x3F requests and reads what comes back into one Function64Reply. The parser
 * copies a transaction's responses in order and lets the first one choose the reader: a single
 * result message, a cab sequence kept as raw messages, or a raw IR sequence unpacked into words. A
 * reader may fail with its output half filled, so the parser clears that output before and after.
 */
#include "protocol/IrCaptureMessages.h"

#include "protocol/CabTransfer.h"
#include "protocol/SysExFrame.h"
#include "protocol/SysExFunctions.h"
#include "protocol/SysExTransaction.h"

#include <vector>

namespace
{
namespace Fn = SysExFunction;

/** F0, id, model, function, three payload bytes, checksum, F7. */
constexpr int shortestResult = SysExFrame::overhead + 3;

bool isCabFunction (juce::uint8 function) noexcept
{
    return function == Fn::cabHeader || function == Fn::cabData || function == Fn::cabEnd
           || function == Fn::highResCabHeader || function == Fn::highResCabData || function == Fn::highResCabEnd;
}

bool readResult (const SysExReader& in, Function64Reply& out)
{
    // The size is tested first, so that bytes 6 to 8 exist when they are read.
    if (in.getSize() < shortestResult || ! IrCaptureCode::isKnown (in.byteAt (7)))
        return false;

    out.function = in.byteAt (6);
    out.code = in.byteAt (7);
    out.value = in.byteAt (8);
    return true;
}

// Joins whole messages, framing included. It appends, so out.data must be empty on entry; one
// message of another function fails the sequence.
bool readCab (const juce::Array<juce::MidiMessage>& replies, Function64Reply& out)
{
    for (const auto& reply : replies)
    {
        if (! isCabFunction (SysExReader (reply).getFunction()))
            return false;

        out.data.append (reply.getRawData(), (size_t) reply.getRawDataSize());
    }

    return true;
}

bool readRawIr (const juce::Array<juce::MidiMessage>& replies, Function64Reply& out)
{
    // A negative announced means that no header has been read yet, so the first reply must be one.
    juce::int32 unused = 0, announced = -1;
    std::vector<juce::uint32> all, words;
    auto ended = false;

    for (const auto& reply : replies)
    {
        const SysExReader in (reply);
        int count = 0;

        // Nothing may follow the end message.
        if (ended)
            return false;

        if (announced < 0)
        {
            if (! parseFunction67Message (in, unused, announced))
                return false;
        }
        else if (parseFunction68Message (in, count, words))
        {
            all.insert (all.end(), words.begin(), words.end());
        }
        else if (in.hasFunction (Fn::secondCabEnd))
        {
            // The check is the XOR of all words: 5 and 3 give 6. Five septets carry 35 bits,
            // enough for a 32-bit word.
            juce::uint32 check = 0;

            for (auto word : all)
                check ^= word;

            if ((juce::int32) all.size() != announced || check != in.septets (SysExFrame::payloadPosition, 5))
                return false;

            ended = true;
        }
        else
        {
            return false;
        }
    }

    // Without the end message the count and check were never compared.
    if (! ended)
        return false;

    out.data.setSize (all.size() * sizeof (juce::uint32));
    auto* bytes = static_cast<juce::uint8*> (out.data.getData());

    // Shifting fixes the byte order whatever the host's: 0x11223344 is stored as 44 33 22 11.
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t b = 0; b < 4; ++b)
            bytes[i * 4 + b] = (juce::uint8) (all[i] >> (8 * b));

    return true;
}
} // namespace

bool IrCaptureCode::isKnown (int code) noexcept
{
    // Codes 7 and 9 are unknown, so a range test would not do.
    switch (code)
    {
        case testSweep: case capture: case stored: case fetchCab: case fetchRawIr: case status:
        case fetchPlenexRawIr: case fetchPlenexCab:
            return true;
        default:
            return false;
    }
}

void buildFunction40Message (juce::MidiMessage& out, juce::uint8 model, int code, int second)
{
    const juce::uint8 payload[] { (juce::uint8) (code & 0x7F), (juce::uint8) (second & 0x7F) };
    buildSysEx (out, Fn::function40, payload, sizeof (payload), model);
}

void buildFunction3FMessage (juce::MidiMessage& out, juce::uint8 model, int location, const juce::String& name)
{
    juce::uint8 payload[2 + irCaptureNameLength];
    // Location 1029 (bank 1, slot 5) is sent as 5, then 8, since 8 * 128 + 5 = 1029.
    payload[0] = (juce::uint8) (location & 0x7F);
    payload[1] = (juce::uint8) ((location >> 7) & 0x7F);

    // The field has a fixed length and no terminator. The mask keeps data bytes below 0x80, so a
    // character 0xE9 goes out as 0x69.
    for (int i = 0; i < irCaptureNameLength; ++i)
        payload[2 + i] = (juce::uint8) (i < name.length() ? (name[i] & 0x7F) : ' ');

    buildSysEx (out, Fn::function3F, payload, sizeof (payload), model);
}

bool parseFunction64Reply (const SysExTransaction& transaction, int requestCode, Function64Reply& out)
{
    out = {};
    juce::Array<juce::MidiMessage> replies;

    for (int i = 0; i < transaction.getNumResponses(); ++i)
    {
        juce::MidiMessage reply;

        if (transaction.getResponse (i, reply))
            replies.add (reply);
    }

    if (replies.isEmpty())
        return false;

    const SysExReader first (replies.getReference (0));
    auto read = false;

    if (first.hasFunction (Fn::result))
    {
        read = readResult (first, out);
    }
    else
    {
        // These sequences are not read for a request code, so function and code come from the
        // request; value stays 0.
        out.function = transaction.getRequestFunction();
        out.code = requestCode;

        if (isCabFunction (first.getFunction()))
            read = readCab (replies, out);
        else if (first.hasFunction (Fn::secondCabHeader))
            read = readRawIr (replies, out);
    }

    if (! read)
        out = {};

    return read;
}
