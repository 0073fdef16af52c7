/*
 * Builds and reads the messages that carry a preset: a header with its location and word count,
 * data messages with 16-bit words, and an end message with a check over all the words. Builders
 * and parsers find their fields through the payload layout of a model, so both sides must use the
 * same field indices. The reply parser tries the three message parsers on each reply, gathers the
 * words in the dump and compares the check last.
 */
#include "protocol/PresetTransfer.h"

#include "protocol/DeviceInfo.h"
#include "protocol/DeviceReplies.h"
#include "protocol/SysExChecksums.h"
#include "protocol/SysExFunctions.h"
#include "protocol/TransferCodec.h"

namespace
{
// The block's size is in bytes, so it is halved to get the number of words.
juce::uint32 wordsCheck (const juce::MemoryBlock& words)
{
    return xorChecksum16 (static_cast<const juce::uint16*> (words.getData()), words.getSize() / sizeof (juce::uint16));
}
} // namespace

void buildPresetRequest (SysExTransaction& transaction, const PresetLocation& location)
{
    // The model is read once, so the layout and the frame agree even if the current model changes
    // meanwhile.
    const auto model = currentSysExModel.load();
    auto layout = getPayloadLayout (SysExFunction::presetRequest, model);
    auto payload = makeLayoutPayload (layout);
    writeLayoutField (payload, layout, 0, (juce::uint32) location.bank);
    writeLayoutField (payload, layout, 1, (juce::uint32) location.number);
    writeLayoutField (payload, layout, 2, (juce::uint32) location.extra);

    juce::MidiMessage request;
    buildSysEx (request, SysExFunction::presetRequest, payload, model);
    transaction.setRequest (request);
    transaction.setExpectedResponses (getPresetReplyCount());
}

void buildPresetHeader (juce::MidiMessage& out, juce::uint8 model, const PresetHeader& header)
{
    auto layout = getPayloadLayout (SysExFunction::presetHeader, model);
    auto payload = makeLayoutPayload (layout);
    // Fields 0, 1 and 2 are bank, number and word count here and in parsePresetHeader; a change of
    // order has to be made in both.
    writeLayoutField (payload, layout, 0, header.bank);
    writeLayoutField (payload, layout, 1, header.number);
    writeLayoutField (payload, layout, 2, header.wordCount);
    TransferCodec::frame (out, model, SysExFunction::presetHeader, payload);
}

bool buildPresetDataMessage (juce::MidiMessage& out, juce::uint8 model, int count, const juce::uint16* words)
{
    return TransferCodec::buildFixedDataMessage (out, model, SysExFunction::presetData, count, words,
                                                 TransferCodec::septetsPerWord16);
}

void buildPresetEndMessage (juce::MidiMessage& out, juce::uint8 model, juce::uint32 check)
{
    TransferCodec::buildCheckMessage (out, model, SysExFunction::presetEnd, check);
}

bool parsePresetHeader (const SysExReader& in, PresetHeader& header)
{
    if (! in.hasFunction (SysExFunction::presetHeader))
        return false;

    // The layout follows the model byte of the message itself, not the current model, so the
    // result does not depend on which device is selected.
    auto layout = getPayloadLayout (SysExFunction::presetHeader, in.getModel());
    header.bank = (juce::uint16) readLayoutField (in, layout, 0);
    header.number = (juce::uint16) readLayoutField (in, layout, 1);
    header.wordCount = (juce::uint16) readLayoutField (in, layout, 2);
    return true;
}

bool parsePresetDataMessage (const SysExReader& in, int& count, std::vector<juce::uint16>& words)
{
    if (! in.hasFunction (SysExFunction::presetData))
        return false;

    TransferCodec::readDataWords (in, TransferCodec::septetsPerWord16, count, words);
    return true;
}

bool parsePresetEndMessage (const SysExReader& in, juce::uint32& check)
{
    if (! in.hasFunction (SysExFunction::presetEnd))
        return false;

    check = readLayoutField (in, getPayloadLayout (SysExFunction::presetEnd, in.getModel()), 0);
    return true;
}

// The dump is filled while the replies are read, so after a false result it may hold part of a
// preset.
bool parsePresetReply (const SysExTransaction& transaction, PresetDump& dump)
{
    if (! TransferCodec::isCompleteReplyTo (transaction, SysExFunction::presetRequest))
        return false;

    juce::uint32 check = 0;
    // Shared by all data replies. The append below relies on each parse replacing the previous
    // contents.
    std::vector<juce::uint16> words;

    const auto accepted = TransferCodec::forEachResponse (transaction, [&] (const SysExReader& reply)
    {
        PresetHeader header;
        int count = 0;

        if (parsePresetHeader (reply, header))
        {
            dump.bank = header.bank;
            dump.number = header.number;
            // A header starts the words afresh, so the check at the end covers only those that
            // follow the last header.
            dump.words.reset();
            return true;
        }

        if (parsePresetDataMessage (reply, count, words))
        {
            dump.words.append (words.data(), words.size() * sizeof (juce::uint16));
            return true;
        }

        // A reply that is neither header nor data must be the end message; anything else gives
        // false and makes the whole reply fail.
        return parsePresetEndMessage (reply, check);
    });

    // For example, the words 0x1234 and 0x00FF need an end check of 0x12CB.
    return accepted && check == wordsCheck (dump.words);
}
