// Matching received messages to the transaction in flight, as the MIDI engine does, and reading the
// replies of the completed transaction. The input is a stream of SysEx messages: the first is the
// request (its expected reply count is the one the program's builder for that request sets), the
// others arrive as replies. Beyond the sanitizers it checks that a transaction completes with
// exactly the replies it expects at that moment and takes no reply after that.

#include "FuzzSupport.h"

#include "protocol/BlockDataTransfer.h"
#include "protocol/CabTransfer.h"
#include "protocol/DeviceReplies.h"
#include "protocol/ParamMessage.h"
#include "protocol/PresetCabTransfer.h"
#include "protocol/PresetTransfer.h"
#include "protocol/ReplyMatching.h"
#include "protocol/SysExSplitting.h"
#include "protocol/SysExFunctions.h"

namespace
{
using FuzzSupport::require;

/** The reply count that the program's builder of a request of this function sets. */
int expectedRepliesOf (juce::uint8 function)
{
    SysExTransaction scratch;

    switch (function)
    {
        case SysExFunction::presetRequest: buildPresetRequest (scratch, {}); break;
        case SysExFunction::cabRequest: buildCabRequest (scratch, 0); break;
        case SysExFunction::highResCabRequest: buildHighResCabRequest (scratch, 0, 0); break;
        case SysExFunction::blockDataRequest: buildBlockDataRequest (scratch, 0); break;
        default: break;
    }

    return scratch.getExpectedResponses();
}

void readReplies (const SysExTransaction& transaction)
{
    PresetDump preset;
    parsePresetReply (transaction, preset);

    CabDump cab;
    parseCabReply (transaction, cab);

    HighResCabDump highResCab;
    parseHighResCabReply (transaction, highResCab);

    BlockData block;
    parseBlockDataReply (transaction, block);

    std::array<juce::uint8, 2> start {};
    juce::OwnedArray<juce::MemoryBlock> items;
    parsePresetCabReply (transaction, start, items);

    juce::MidiMessage first;

    if (transaction.getResponse (0, first))
    {
        ParamMessage parameter;
        parseParamMessage (first, parameter);

        DeviceVersionInfo version;
        parseFirmwareVersionReply (first, version);

        DeviceSystemInfo system;
        ResultReply result;
        parseStatusReply (first, system, result);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    SysExStreamSplitter splitter;

    if (size == 0 || ! splitter.setData (data, size, SysExHeaderPattern::anySysEx))
        return 0;

    juce::MemoryBlock request;

    if (! splitter.getNextMessage (request))
        return 0;

    SysExTransaction transaction (juce::MidiMessage (request.getData(), (int) request.getSize()));
    transaction.setExpectedResponses (expectedRepliesOf (transaction.getRequestFunction()));
    transaction.markSent();

    int repliesWhenComplete = -1;

    for (juce::MemoryBlock bytes; splitter.getNextMessage (bytes); bytes.reset())
    {
        const juce::MidiMessage reply (bytes.getData(), (int) bytes.getSize());
        matchReply (nullptr, reply);

        if (matchReply (&transaction, reply) && transaction.addResponse (reply))
        {
            require (repliesWhenComplete < 0 && transaction.getNumResponses() == transaction.getExpectedResponses(),
                     "a transaction completes once, with exactly the replies it expects");
            repliesWhenComplete = transaction.getNumResponses();
        }

        if (repliesWhenComplete >= 0)
            require (transaction.getNumResponses() == repliesWhenComplete, "a completed transaction takes no more replies");
    }

    transaction.checkInFlight();

    readReplies (transaction);
    return 0;
}
