/*
 * Small steps that preset, cab and block transfers build on: sizing a data field, framing a
 * payload, and checking and walking the replies. A check message takes its payload size from the
 * model's layout, so the same function can give frames of different lengths.
 */
#include "protocol/TransferCodec.h"

namespace TransferCodec
{
int dataCapacity (PayloadLayout layout, int septetsPerWord) noexcept
{
    // A negative field size counts as 0, and a remainder too short for a word is dropped: 11
    // septets at 3 per word hold 3 words.
    return juce::jmax (0, layoutFieldSeptets (layout, 1)) / septetsPerWord;
}

void frame (juce::MidiMessage& out, juce::uint8 model, juce::uint8 function, const juce::MemoryBlock& payload)
{
    buildSysEx (out, function, payload, model);
}

void buildCheckMessage (juce::MidiMessage& out, juce::uint8 model, juce::uint8 function, juce::uint32 check)
{
    auto layout = getPayloadLayout (function, model);
    auto payload = makeLayoutPayload (layout);
    writeLayoutField (payload, layout, 0, check);
    frame (out, model, function, payload);
}

bool isCompleteReplyTo (const SysExTransaction& transaction, juce::uint8 function)
{
    return transaction.getRequestFunction() == function
        && transaction.getNumResponses() == transaction.getExpectedResponses();
}

bool forEachResponse (const SysExTransaction& transaction, const std::function<bool (const SysExReader&)>& visit)
{
    juce::MidiMessage reply;

    for (int i = 0; transaction.getResponse (i, reply); ++i)
        if (! visit (SysExReader (reply)))
            return false;

    return true;
}
} // namespace TransferCodec
