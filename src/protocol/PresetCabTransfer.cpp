/*
 * Asks a device for a preset together with its cabs, and regroups the messages that come back into
 * one raw block per preset or cab. A file takes the same path as a device reply: its bytes are
 * split into messages, put into a transaction built for the purpose, and read by the reply parser.
 * The parser hands each message to a collector, which writes straight into the caller's start and
 * items while it goes.
 */
#include "protocol/PresetCabTransfer.h"

#include "protocol/CabTransfer.h"
#include "protocol/DeviceInfo.h"
#include "protocol/DeviceReplies.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExFunctions.h"
#include "protocol/SysExSplitting.h"
#include "protocol/TransferCodec.h"

namespace
{
/** Gathers the raw messages of each preset and cab into an item of its own. */
class PresetCabCollector
{
public:
    // Both arguments are held by reference, so they must outlive the collector.
    PresetCabCollector (std::array<juce::uint8, 2>& startValues, juce::OwnedArray<juce::MemoryBlock>& itemList)
        : start (startValues), items (itemList)
    {
    }

    // Header messages open a new item, while data and end messages extend the last one. The item
    // order is therefore the order in which the headers arrive.
    bool accept (const SysExReader& reply)
    {
        if (! reply.isSysEx())
            return false;

        int count = 0;

        switch (reply.getFunction())
        {
            case SysExFunction::presetCab: return parseFunction46Message (reply, start);
            case SysExFunction::presetHeader: startItem (reply); return true;
            case SysExFunction::presetData: parsePresetDataMessage (reply, count, presetWords); break;
            case SysExFunction::cabHeader:
            {
                CabHeader header;

                // A cab header that does not parse is refused before an item is opened for it.
                if (! parseCabHeader (reply, header))
                    return false;

                startItem (reply);
                return true;
            }
            case SysExFunction::cabData: parseCabDataMessage (reply, count, cabWords); break;
            case SysExFunction::presetEnd:
            case SysExFunction::cabEnd: break;
            default: return false;
        }

        appendToItem (reply);
        return true;
    }

private:
    void startItem (const SysExReader& reply)
    {
        items.add (new juce::MemoryBlock (reply.getData(), (size_t) reply.getSize()));
    }

    void appendToItem (const SysExReader& reply)
    {
        // getLast gives null for an empty list, so a message that arrives before any header is not
        // stored.
        if (auto* item = items.getLast())
            item->append (reply.getData(), (size_t) reply.getSize());
    }

    std::array<juce::uint8, 2>& start;
    juce::OwnedArray<juce::MemoryBlock>& items;
    std::vector<juce::uint16> presetWords;
    std::vector<juce::uint32> cabWords;
};
} // namespace

void buildPresetCabRequest (juce::MidiMessage& out)
{
    const juce::uint8 payload[] = { PresetLocation::editBufferBank, PresetLocation::editBufferBank };
    buildSysEx (out, SysExFunction::presetCab, payload, sizeof (payload), currentSysExModel.load());
}

// New blocks are added behind whatever items already holds, so the caller passes an empty list if
// item 0 is to be the preset. A failure here leaves the items gathered so far in place.
bool parsePresetCabReply (const SysExTransaction& transaction, std::array<juce::uint8, 2>& start,
                          juce::OwnedArray<juce::MemoryBlock>& items)
{
    if (! TransferCodec::isCompleteReplyTo (transaction, SysExFunction::presetCab))
        return false;

    PresetCabCollector collector (start, items);
    return TransferCodec::forEachResponse (transaction, [&] (const SysExReader& reply) { return collector.accept (reply); });
}

bool readPresetCabFile (const juce::MemoryBlock& stream, juce::uint8 model, std::array<juce::uint8, 2>& start,
                        juce::OwnedArray<juce::MemoryBlock>& items)
{
    juce::OwnedArray<juce::MemoryBlock> pieces;
    splitSysExMessages (stream, anySysExFunction, model, pieces);

    // Bytes before the first message make the file unreadable.
    if (pieces.isEmpty() || static_cast<const juce::uint8*> (pieces.getFirst()->getData())[0] != SysExFrame::start)
    {
        items.clear();
        return false;
    }

    // The request is never sent. It gives the transaction the 0x46 request function that
    // parsePresetCabReply asks for.
    juce::MidiMessage request;
    buildPresetCabRequest (request);
    SysExTransaction transaction (request);
    transaction.setExpectedResponses (pieces.size());

    for (auto* piece : pieces)
        transaction.addResponse (juce::MidiMessage (piece->getData(), (int) piece->getSize()));

    if (parsePresetCabReply (transaction, start, items))
        return true;

    // The collector may have stored items before the message that was refused, so they are removed
    // here; start keeps any values already read.
    items.clear();
    return false;
}
