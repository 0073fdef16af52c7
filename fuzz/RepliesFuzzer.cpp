// Every reader of a single message from the device: the system, version and result replies, the
// earlier generation's short replies, the headers, data and end messages of the preset, cab and
// block data transfers, and parameter messages with their name readers. Beyond the sanitizers it
// checks that a parameter message and the data messages read back the same after the program's own
// builders have written them again for the same model.

#include "FuzzSupport.h"

#include "protocol/BlockDataTransfer.h"
#include "protocol/CabTransfer.h"
#include "protocol/DeviceReplies.h"
#include "protocol/ParamMessageCodec.h"
#include "protocol/PresetTransfer.h"
#include "protocol/ReplyMatching.h"
#include "protocol/SysExFunctions.h"
#include "protocol/TransferCodec.h"

#include <cstring>

namespace
{
using FuzzSupport::require;
using FuzzSupport::ScopedBuilderModel;

void readDeviceReplies (const SysExReader& in)
{
    ResultReply result;
    parseResultReply (in, result);

    DeviceSystemInfo system;
    parseStatusReply (in, system, result);

    DeviceVersionInfo version;

    if (parseFirmwareVersionReply (in, version))
    {
        juce::String name, firmware;
        version.getDescription (name, firmware, &system);
        getPresetCountForModel (version, &system);
    }

    juce::int32 size = 0;
    parseSystemDataHeader (in, size);

    std::array<juce::uint8, 2> values46 {}, values23 {};
    parseFunction46Message (in, values46);
    parseFunction23Message (in, values23);

    std::array<juce::int32, 3> values0D {};
    parseFunction0DMessage (in, values0D);

    std::array<juce::int32, 2> values32 {};
    parseFunction32Message (in, values32);

    Function38List list;

    if (parseFunction38Message (in, list))
        require (list.count <= Function38List::maxEntries, "a 0x38 reply keeps at most 16 entries");
}

/** Reads a data message, writes its words again with the builder for the message's model and
    requires the same words back, as many as one message of that model holds. */
template <typename Word, typename Parse, typename Build>
void checkDataMessage (const SysExReader& in, juce::uint8 function, int septetsPerWord, Parse parse, Build build)
{
    int count = 0;
    std::vector<Word> words;

    if (! parse (in, count, words))
        return;

    require (count >= 0 && count <= 0x3FFF && words.size() == (size_t) count,
             "a data message yields as many words as its two-septet count says");

    // A count beyond the message's word area is read as it says, but only what the area holds
    // can be written again.
    const auto capacity = TransferCodec::dataCapacity (getPayloadLayout (function, in.getModel()), septetsPerWord);
    const auto kept = juce::jmin (count, capacity);
    words.resize ((size_t) kept);

    const ScopedBuilderModel model (in.getModel());
    juce::MidiMessage rebuilt;
    require (build (rebuilt, kept, words), "a data message's words can be written again");

    int countAgain = 0;
    std::vector<Word> wordsAgain;
    require (parse (SysExReader (rebuilt), countAgain, wordsAgain) && countAgain == kept && wordsAgain == words,
             "a rewritten data message reads back the same words");
}

void readTransferMessages (const SysExReader& in)
{
    PresetHeader presetHeader;
    parsePresetHeader (in, presetHeader);

    juce::uint32 check = 0;
    parsePresetEndMessage (in, check);

    CabHeader cabHeader;
    parseCabHeader (in, cabHeader);

    juce::int32 value = 0, count = 0;
    parseFunction67Message (in, value, count);

    int count68 = 0;
    std::vector<juce::uint32> words68;
    parseFunction68Message (in, count68, words68);

    BlockDataHeader blockHeader;
    parseBlockDataHeader (in, blockHeader);

    checkDataMessage<juce::uint16> (in, SysExFunction::presetData, TransferCodec::septetsPerWord16, parsePresetDataMessage,
                                    [&in] (juce::MidiMessage& out, int n, const std::vector<juce::uint16>& w)
                                    { return buildPresetDataMessage (out, in.getModel(), n, w.data()); });
    checkDataMessage<juce::uint32> (in, SysExFunction::cabData, TransferCodec::septetsPerWord32, parseCabDataMessage,
                                    [&in] (juce::MidiMessage& out, int n, const std::vector<juce::uint32>& w)
                                    { return buildCabDataMessage (out, in.getModel(), n, w.data()); });
    checkDataMessage<juce::uint16> (in, SysExFunction::blockDataValues, TransferCodec::septetsPerWord16, parseBlockDataValues,
                                    [] (juce::MidiMessage& out, int n, const std::vector<juce::uint16>& w)
                                    { buildBlockDataValues (out, currentSysExModel.load(), n, w); return true; });
}

bool sameParamMessage (const ParamMessage& a, const ParamMessage& b)
{
    return a.kind == b.kind && a.a == b.a && a.b == b.b && a.value == b.value && a.status == b.status
        && a.length == b.length && std::memcmp (a.data, b.data, sizeof (a.data)) == 0;
}

void readParamMessage (const juce::MidiMessage& message)
{
    ParamMessageCodec codec;
    juce::String name;
    juce::int32 value = 0, a = 0, b = 0;
    codec.parseNameReply (message, name, value);
    codec.parseNamedItemReply (message, a, b, name);

    ParamMessage parsed;

    if (! parseParamMessage (message, parsed))
        return;

    require (parsed.length >= 0 && parsed.length <= ParamMessage::maxDataLength,
             "a parameter message holds at most 1024 data bytes");

    codec.setModel (SysExReader (message).getModel());
    juce::MidiMessage rebuilt;
    codec.buildMessage (rebuilt, parsed);

    ParamMessage parsedAgain;
    require (parseParamMessage (rebuilt, parsedAgain) && sameParamMessage (parsed, parsedAgain),
             "a rewritten parameter message reads back the same");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The MIDI input never hands over an empty message.
    if (size == 0 || size > (size_t) std::numeric_limits<int>::max())
        return 0;

    const juce::MidiMessage message (data, (int) size);
    const SysExReader in (message);

    isDed3Reply (message);
    readDeviceReplies (in);
    readTransferMessages (in);
    readParamMessage (message);
    return 0;
}
