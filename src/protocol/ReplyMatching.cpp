#include "ReplyMatching.h"

#include "BlockDataTransfer.h"
#include "CabTransfer.h"
#include "DeviceReplies.h"
#include "PresetTransfer.h"
#include "SysExChecksums.h"
#include "SysExFrame.h"
#include "SysExTransaction.h"

#include <initializer_list>

namespace
{
bool isOneOf (int value, std::initializer_list<int> values)
{
    for (auto v : values)
        if (v == value)
            return true;

    return false;
}

int divideRoundingUp (juce::int64 value, int divisor)
{
    return (int) ((value + divisor - 1) / divisor);
}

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

int requestFunctionOf (const SysExTransaction* transaction)
{
    return transaction != nullptr ? transaction->getRequestFunction() : 0;
}

/** The 14-bit kind of a parameter message (bytes 6-7, low septet first). */
int kindOf (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    return (data[6] & 0x7F) | ((data[7] & 0x7F) << 7);
}

/** The count a Ded3 header reply announces, or 0 when the reply is no header or does not parse. */
int announcedDed3Count (const juce::MidiMessage& reply)
{
    const SysExReader in (reply);

    switch (functionOf (reply))
    {
        case 0x51:
        {
            juce::int32 size = 0;
            return parseSystemDataHeader (in, size) ? divideRoundingUp (size, 1024) + 2 : 0;
        }
        case 0x5A:
        {
            if (reply.getRawDataSize() < 12)
                return 2;

            return divideRoundingUp (readSeptets (reply, 9, 3), 256) + 2;
        }
        case 0x67:
        {
            juce::int32 value = 0, count = 0;
            return parseFunction67Message (in, value, count) ? divideRoundingUp (count, 256) + 2 : 0;
        }
        case 0x74:
        {
            BlockDataHeader header;
            return parseBlockDataHeader (in, header) ? divideRoundingUp (header.count, 256) + 2 : 0;
        }
        case 0x77:
        {
            PresetHeader header;
            return parsePresetHeader (in, header) ? divideRoundingUp (header.wordCount, 1024) + 2 : 0;
        }
        case 0x7A:
        {
            CabHeader header;
            return parseCabHeader (in, header) ? divideRoundingUp (header.sampleCount, 256) + 2 : 0;
        }
        default:
            return 0;
    }
}

bool ded3RequestFits (int replyFunction, int requestFunction, const juce::MidiMessage& reply,
                      const SysExTransaction& transaction)
{
    switch (replyFunction)
    {
        case 0x01:
            return requestFunction == 0x01 && reply.getRawDataSize() > 8
                   && transaction.getRequest().getRawDataSize() > 8
                   && kindOf (reply) == kindOf (transaction.getRequest());
        case 0x04: case 0x08: case 0x47:
            return requestFunction == replyFunction;
        case 0x51: case 0x52: case 0x53:
            return requestFunction == 0x43;
        case 0x5A: case 0x5B: case 0x5C:
            return isOneOf (requestFunction, { 0x1A, 0x40 });
        case 0x64:
            return reply.getRawDataSize() >= 8 && reply.getRawData()[6] == requestFunction;
        case 0x67: case 0x68: case 0x69:
            return requestFunction == 0x40;
        case 0x74: case 0x75: case 0x76:
            return requestFunction == 0x1F;
        case 0x77: case 0x78: case 0x79:
            return requestFunction == 0x03;
        case 0x7A: case 0x7B: case 0x7C:
            return isOneOf (requestFunction, { 0x19, 0x40, 0x44 });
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
        case 0x32:
        {
            std::array<juce::int32, 2> fields {};
            return parseFunction32Message (in, fields) ? fields[1] + 2 : 0;
        }
        case 0x46:
        {
            std::array<juce::uint8, 2> fields {};

            if (! parseFunction46Message (in, fields))
                return 0;

            auto count = getPresetReplyCount() + 1;

            for (int bit = 0; bit < 4; ++bit)
                if ((fields[0] & (1 << bit)) != 0)
                    count += getCabReplyCount();

            return count;
        }
        case 0x61:
        {
            juce::int32 size = 0;
            return parseSystemDataHeader (in, size) ? size / 64 + 2 : 0;
        }
        case 0x64:
            return requestFunction == 0x1F ? 1 : 0;
        case 0x74:
        {
            BlockDataHeader header;
            return parseBlockDataHeader (in, header) ? header.count / 64 + 3 : 0;
        }
        default:
            return 0;
    }
}

bool legacyRequestFits (int replyFunction, int requestFunction, const juce::MidiMessage& reply,
                        const SysExTransaction* transaction)
{
    switch (replyFunction)
    {
        case 0x01: case 0x08: case 0x0F: case 0x11: case 0x12: case 0x13: case 0x15: case 0x16:
        case 0x17: case 0x18: case 0x1A: case 0x1C: case 0x20: case 0x28: case 0x2A: case 0x2F:
        case 0x30: case 0x31: case 0x35: case 0x36: case 0x3A: case 0x44: case 0x45: case 0x47:
        case 0x48: case 0x0E: case 0x14: case 0x23: case 0x38: case 0x39:
            return requestFunction == replyFunction;
        case 0x02: return isOneOf (requestFunction, { 0x02, 0x2E });
        case 0x07: return isOneOf (requestFunction, { 0x07, 0x3B });
        case 0x29: return isOneOf (requestFunction, { 0x29, 0x0E });
        case 0x2C: return isOneOf (requestFunction, { 0x2B, 0x2C });
        case 0x32: case 0x33: return isOneOf (requestFunction, { 0x01, 0x12, 0x2B });
        case 0x46: return requestFunction == 0x46;
        case 0x61: case 0x62: case 0x63: return requestFunction == 0x43;
        case 0x64:
        {
            ResultReply result;
            return transaction != nullptr && parseResultReply (SysExReader (reply), result)
                   && result.function == requestFunction;
        }
        case 0x67: case 0x68: case 0x69: return requestFunction == 0x40;
        case 0x74: case 0x75: case 0x76: return requestFunction == 0x1F;
        case 0x77: case 0x78: case 0x79: return isOneOf (requestFunction, { 0x03, 0x1C, 0x46 });
        case 0x7A: case 0x7B: case 0x7C: return isOneOf (requestFunction, { 0x19, 0x40, 0x44, 0x46 });
        default: return false;
    }
}
} // namespace

bool isDed3Reply (const juce::MidiMessage& reply)
{
    const auto size = reply.getRawDataSize();
    return size >= SysExFrame::headerSize && startsWithSysExHeader (reply.getRawData(), (size_t) size)
           && reply.getRawData()[SysExFrame::modelPosition] >= 0x10;
}

bool matchDed3Reply (SysExTransaction* transaction, const juce::MidiMessage& reply)
{
    if (reply.getRawDataSize() < SysExFrame::headerSize || ! hasGoodChecksum (reply) || transaction == nullptr)
        return false;

    const int replyFunction = functionOf (reply);

    if (const auto count = announcedDed3Count (reply); count > 0)
        transaction->setExpectedResponses (count);

    return ded3RequestFits (replyFunction, requestFunctionOf (transaction), reply, *transaction);
}

bool matchLegacyReply (SysExTransaction* transaction, const juce::MidiMessage& reply)
{
    if (reply.getRawDataSize() < SysExFrame::headerSize)
        return false;

    const int replyFunction = functionOf (reply);

    if (! isOneOf (replyFunction, { 0x0D, 0x0E, 0x10 }) && ! hasGoodChecksum (reply))
        return false;

    const auto requestFunction = requestFunctionOf (transaction);

    if (! legacyRequestFits (replyFunction, requestFunction, reply, transaction))
        return false;

    if (transaction != nullptr)
        if (const auto count = announcedLegacyCount (replyFunction, requestFunction, reply); count > 0)
            transaction->setExpectedResponses (count);

    return true;
}

bool matchReply (SysExTransaction* transaction, const juce::MidiMessage& reply)
{
    if (reply.getRawDataSize() < 1 || reply.getRawData()[0] != SysExFrame::start)
        return false;

    return isDed3Reply (reply) ? matchDed3Reply (transaction, reply) : matchLegacyReply (transaction, reply);
}
