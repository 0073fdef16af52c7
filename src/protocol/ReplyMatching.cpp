/*
 * Decides whether a received message answers the request in flight, and how many replies to expect
 * when the message is a header. The model byte selects one of two matchers, each with its own
 * table of which reply functions fit which request functions and its own rules for deriving the
 * count. The helpers read bytes at fixed positions without testing the length, so the matchers
 * check the size before they call them. The transaction is changed only through its expected reply
 * count.
 */
#include "ReplyMatching.h"

#include "BlockDataTransfer.h"
#include "CabTransfer.h"
#include "DeviceReplies.h"
#include "PayloadLayout.h"
#include "PresetTransfer.h"
#include "SysExChecksums.h"
#include "SysExFrame.h"
#include "SysExFunctions.h"
#include "SysExTransaction.h"

#include <initializer_list>

namespace
{
namespace Fn = SysExFunction;

/** Earlier-generation functions whose reply carries the function of its request. The program
    neither sends nor reads them: it only passes their replies to whoever asked. */
constexpr juce::uint8 sameFunctionLegacyReplies[] = { 0x0F, 0x11, 0x13, 0x15, 0x16, 0x17, 0x18, 0x20, 0x28,
                                                      0x2A, 0x2F, 0x30, 0x31, 0x35, 0x36, 0x3A, 0x45, 0x48 };

bool isOneOf (int value, std::initializer_list<int> values)
{
    for (auto v : values)
        if (v == value)
            return true;

    return false;
}

// The sum is made in 64 bits so that a value near the int limit cannot overflow. For example, 1025
// by 1024 is 2048 / 1024 = 2, and 0 stays 0.
int divideRoundingUp (juce::int64 value, int divisor)
{
    return (int) ((value + divisor - 1) / divisor);
}

// The checksum is the second-to-last byte and covers everything before it: in a 10-byte message,
// bytes 0 to 7 are compared with byte 8. The size test keeps the index valid and the range from
// being empty.
bool hasGoodChecksum (const juce::MidiMessage& reply)
{
    const auto* data = reply.getRawData();
    const auto size = reply.getRawDataSize();
    return size >= 3 && sysExChecksum (data, (size_t) (size - 2)) == data[size - 2];
}

juce::uint8 functionOf (const juce::MidiMessage& reply)
{
    return reply.getRawData()[SysExFrame::functionPosition];
}

// No transaction reads as function 0, which lets the callers compare functions without a null test
// of their own.
int requestFunctionOf (const SysExTransaction* transaction)
{
    return transaction != nullptr ? transaction->getRequestFunction() : 0;
}

/** The 14-bit kind of a parameter message (bytes 6-7, low septet first). */
int kindOf (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    // Bytes 0x05 and 0x02 give 5 + 2 * 128 = 261. The message must have at least 8 bytes.
    return (data[6] & 0x7F) | ((data[7] & 0x7F) << 7);
}

/** The count a Ded3 header reply announces, or 0 when the reply is no header or does not parse. */
int announcedDed3Count (const juce::MidiMessage& reply)
{
    const SysExReader in (reply);

    switch (functionOf (reply))
    {
        case Fn::systemDataHeader:
        {
            juce::int32 size = 0;
            // The size is divided into data messages of 1024, the last of which may be partly
            // filled, and 2 is added for the header and the end message. A size of 2500 gives 3 +
            // 2 = 5.
            return parseSystemDataHeader (in, size) ? divideRoundingUp (size, 1024) + 2 : 0;
        }
        case Fn::highResCabHeader:
        {
            // The count occupies bytes 9 to 11. A header too short to hold it is taken to announce
            // no data, which leaves the header and the end message.
            if (reply.getRawDataSize() < 12)
                return 2;

            return divideRoundingUp (readSeptets (reply, 9, 3), 256) + 2;
        }
        case Fn::secondCabHeader:
        {
            juce::int32 value = 0, count = 0;
            return parseFunction67Message (in, value, count) ? divideRoundingUp (count, 256) + 2 : 0;
        }
        case Fn::blockDataHeader:
        {
            BlockDataHeader header;
            return parseBlockDataHeader (in, header) ? divideRoundingUp (header.count, 256) + 2 : 0;
        }
        case Fn::presetHeader:
        {
            PresetHeader header;
            return parsePresetHeader (in, header) ? divideRoundingUp (header.wordCount, 1024) + 2 : 0;
        }
        case Fn::cabHeader:
        {
            CabHeader header;
            return parseCabHeader (in, header) ? divideRoundingUp (header.sampleCount, 256) + 2 : 0;
        }
        default:
            return 0;
    }
}

// Compares the reply with the request by function, and for some functions by content too. The data
// and end messages of a transfer fit the same requests as its header, so a change to one has to
// cover all three.
bool ded3RequestFits (int replyFunction, int requestFunction, const juce::MidiMessage& reply,
                      const SysExTransaction& transaction)
{
    switch (replyFunction)
    {
        // Parameter messages share one function, so their kinds must agree as well; otherwise a
        // reply about another kind would be taken as the answer. The length tests keep kindOf
        // within both messages.
        case Fn::parameter:
            return requestFunction == Fn::parameter && reply.getRawDataSize() > 8
                   && transaction.getRequest().getRawDataSize() > 8
                   && kindOf (reply) == kindOf (transaction.getRequest());
        case Fn::function04: case Fn::version: case Fn::systemInfo:
            return requestFunction == replyFunction;
        case Fn::systemDataHeader: case Fn::systemData: case Fn::systemDataEnd:
            return requestFunction == Fn::systemDataRequest;
        case Fn::highResCabHeader: case Fn::highResCabData: case Fn::highResCabEnd:
            // function40 is accepted for all three families of cab messages, here and in the two
            // cab cases below.
            return isOneOf (requestFunction, { Fn::highResCabRequest, Fn::function40 });
        case Fn::result:
            // A result message names in byte 6 the function it reports on, and that has to be the
            // one requested.
            return reply.getRawDataSize() >= 8 && reply.getRawData()[6] == requestFunction;
        case Fn::secondCabHeader: case Fn::secondCabData: case Fn::secondCabEnd:
            return requestFunction == Fn::function40;
        case Fn::blockDataHeader: case Fn::blockDataValues: case Fn::blockDataEnd:
            return requestFunction == Fn::blockDataRequest;
        case Fn::presetHeader: case Fn::presetData: case Fn::presetEnd:
            return requestFunction == Fn::presetRequest;
        case Fn::cabHeader: case Fn::cabData: case Fn::cabEnd:
            return isOneOf (requestFunction, { Fn::cabRequest, Fn::function40, Fn::function44 });
        default:
            return false;
    }
}

/** The count a legacy header announces once its request fits; 0 when none is set. */
int announcedLegacyCount (int replyFunction, int requestFunction, const juce::MidiMessage& reply)
{
    const SysExReader in (reply);

    switch (replyFunction)
    {
        case Fn::function32:
        {
            std::array<juce::int32, 2> fields {};
            // The second field is the number of messages between the first and the last, so a
            // value of 4 gives 6.
            return parseFunction32Message (in, fields) ? fields[1] + 2 : 0;
        }
        case Fn::presetCab:
        {
            std::array<juce::uint8, 2> fields {};

            if (! parseFunction46Message (in, fields))
                return 0;

            // The preset's own replies plus the 0x46 start message that is being read.
            auto count = getPresetReplyCount() + 1;

            // Each of the four low bits of the first field stands for one cab that follows. A
            // value of 5 has bits 0 and 2 set and adds the replies of two cabs; higher bits are
            // ignored.
            for (int bit = 0; bit < 4; ++bit)
                if ((fields[0] & (1 << bit)) != 0)
                    count += getCabReplyCount();

            return count;
        }
        case Fn::earlierSystemDataHeader:
        {
            juce::int32 size = 0;
            return parseSystemDataHeader (in, size) ? size / 64 + 2 : 0;
        }
        case Fn::result:
            // A result in answer to a block data request is the whole answer, so one reply is
            // expected instead of a series.
            return requestFunction == Fn::blockDataRequest ? 1 : 0;
        case Fn::blockDataHeader:
        {
            BlockDataHeader header;
            // The division drops the remainder: a count of 100 gives 1 + 3 = 4.
            return parseBlockDataHeader (in, header) ? header.count / 64 + 3 : 0;
        }
        default:
            return 0;
    }
}

bool legacyRequestFits (int replyFunction, int requestFunction, const juce::MidiMessage& reply,
                        const SysExTransaction* transaction)
{
    // Functions in the table are settled here, so a case for one of them in the switch below would
    // never be reached.
    for (auto function : sameFunctionLegacyReplies)
        if (replyFunction == function)
            return requestFunction == replyFunction;

    switch (replyFunction)
    {
        // Parameter replies are matched by function alone here, without the comparison of kinds
        // that ded3RequestFits makes.
        case Fn::parameter: case Fn::version: case Fn::tuner: case Fn::highResCabRequest: case Fn::function1C:
        case Fn::function44: case Fn::systemInfo: case Fn::function0E: case Fn::function14: case Fn::function23:
        case Fn::function38: case Fn::function39:
            return requestFunction == replyFunction;
        case Fn::function02: return isOneOf (requestFunction, { Fn::function02, Fn::function2E });
        case Fn::function07: return isOneOf (requestFunction, { Fn::function07, Fn::function3B });
        case Fn::function29: return isOneOf (requestFunction, { Fn::function29, Fn::function0E });
        case Fn::function2C: return isOneOf (requestFunction, { Fn::function2B, Fn::function2C });
        case Fn::function32: case Fn::function33:
            return isOneOf (requestFunction, { Fn::parameter, Fn::tuner, Fn::function2B });
        case Fn::presetCab: return requestFunction == Fn::presetCab;
        case Fn::earlierSystemDataHeader: case Fn::earlierSystemData: case Fn::earlierSystemDataEnd:
            return requestFunction == Fn::systemDataRequest;
        case Fn::result:
        {
            ResultReply result;
            // The null test is needed because a missing transaction reads as function 0, which a
            // result naming function 0 would otherwise match.
            return transaction != nullptr && parseResultReply (SysExReader (reply), result)
                   && result.function == requestFunction;
        }
        case Fn::secondCabHeader: case Fn::secondCabData: case Fn::secondCabEnd:
            return requestFunction == Fn::function40;
        case Fn::blockDataHeader: case Fn::blockDataValues: case Fn::blockDataEnd:
            return requestFunction == Fn::blockDataRequest;
        case Fn::presetHeader: case Fn::presetData: case Fn::presetEnd:
            // A 0x46 request is answered by a preset and its cabs in one series, so it is accepted
            // for both the preset and the cab messages.
            return isOneOf (requestFunction, { Fn::presetRequest, Fn::function1C, Fn::presetCab });
        case Fn::cabHeader: case Fn::cabData: case Fn::cabEnd:
            return isOneOf (requestFunction, { Fn::cabRequest, Fn::function40, Fn::function44, Fn::presetCab });
        default: return false;
    }
}
} // namespace

bool isDed3Reply (const juce::MidiMessage& reply)
{
    const auto size = reply.getRawDataSize();
    // The size is tested first so that the model byte is read only from a message long enough to
    // have it.
    return size >= SysExFrame::headerSize && startsWithSysExHeader (reply.getRawData(), (size_t) size)
           && isThirdGenerationModel (reply.getRawData()[SysExFrame::modelPosition]);
}

bool matchDed3Reply (SysExTransaction* transaction, const juce::MidiMessage& reply)
{
    // The size test has to come before functionOf, and the null test before the transaction is
    // used below.
    if (reply.getRawDataSize() < SysExFrame::headerSize || ! hasGoodChecksum (reply) || transaction == nullptr)
        return false;

    const int replyFunction = functionOf (reply);

    // A count of 0 means that the reply announces nothing, and the expected number stays as it
    // was.
    if (const auto count = announcedDed3Count (reply); count > 0)
        transaction->setExpectedResponses (count);

    return ded3RequestFits (replyFunction, requestFunctionOf (transaction), reply, *transaction);
}

bool matchLegacyReply (SysExTransaction* transaction, const juce::MidiMessage& reply)
{
    if (reply.getRawDataSize() < SysExFrame::headerSize)
        return false;

    const int replyFunction = functionOf (reply);

    // Replies with these three functions are accepted without a valid checksum; all others must
    // have one.
    if (! isOneOf (replyFunction, { Fn::function0D, Fn::function0E, Fn::function10 }) && ! hasGoodChecksum (reply))
        return false;

    const auto requestFunction = requestFunctionOf (transaction);

    if (! legacyRequestFits (replyFunction, requestFunction, reply, transaction))
        return false;

    // The count is taken over only after the request has been found to fit, so a refused header
    // leaves the transaction unchanged.
    if (transaction != nullptr)
        if (const auto count = announcedLegacyCount (replyFunction, requestFunction, reply); count > 0)
            transaction->setExpectedResponses (count);

    return true;
}

bool matchReply (SysExTransaction* transaction, const juce::MidiMessage& reply)
{
    if (reply.getRawDataSize() < 1 || reply.getRawData()[0] != SysExFrame::start)
        return false;

    // SysEx messages that are too short or lack our header also go to the legacy matcher, which
    // refuses those shorter than a header.
    return isDed3Reply (reply) ? matchDed3Reply (transaction, reply) : matchLegacyReply (transaction, reply);
}
