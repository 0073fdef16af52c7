// Writes the seed corpus of every fuzz target into <folder>/<target>/: messages and files made by
// the program's own writers, and replies of the simulated KR5 to the program's own requests.
//
//     build-fuzz/fuzz/kr5_fuzz_seeds fuzz/corpus

#include "FuzzSupport.h"

#include "device/PresetStatus.h"
#include "effects/GridCells.h"
#include "editor/GlobalScaleFile.h"
#include "files/BundleFile.h"
#include "files/blocklib/BlockLibraryEntry.h"
#include "files/cabs/CabSysEx.h"
#include "files/cabs/IrFile.h"
#include "protocol/IrScrambler.h"
#include "files/cabs/WavImpulse.h"
#include "protocol/HuffmanCodec.h"
#include "files/presets/PresetTranslatorDed3.h"
#include "files/presets/SamplePresetBody.h"
#include "files/presets/ThirdGenPresetBuilder.h"
#include "footcontroller/KwLayoutFile.h"
#include "protocol/BlockDataTransfer.h"
#include "protocol/DeviceModels.h"
#include "protocol/CabTransfer.h"
#include "protocol/ParamMessageCodec.h"
#include "protocol/PayloadLayout.h"
#include "protocol/PresetCabTransfer.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExFunctions.h"
#include "protocol/SysExChecksums.h"
#include "protocol/TransferCodec.h"
#include "settings/ColourAssignments.h"
#include "settings/KR5GlobalConfiguration.h"
#include "settings/UiTextTables.h"
#include "settings/XmlPropertiesFile.h"
#include "setlists/SongSetListFiles.h"
#include "simulator/SimulatedKR5.h"
#include "skin/FaultyResources.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
using Messages = std::vector<juce::MidiMessage>;
using FuzzSupport::ScopedBuilderModel;

/** An earlier-generation model, whose frames have layouts of their own. */
constexpr juce::uint8 earlierModel = DeviceModel::zibFx2Xl;

juce::MemoryBlock join (const Messages& messages)
{
    juce::MemoryBlock bytes;

    for (const auto& message : messages)
        bytes.append (message.getRawData(), (size_t) message.getRawDataSize());

    return bytes;
}

void append (Messages& to, const Messages& from)
{
    to.insert (to.end(), from.begin(), from.end());
}

// A request without payload. The model is an argument, so the frame does not depend on the current
// builder model, unlike the transfers further down, which read currentSysExModel.
juce::MidiMessage emptyFrame (juce::uint8 function, juce::uint8 model)
{
    juce::MidiMessage message;
    buildSysEx (message, function, nullptr, 0, model);
    return message;
}

/** Writes the seeds of one target. */
class SeedFolder
{
public:
    // Starts the target's folder afresh: whatever it held, including inputs a fuzzing run has
    // added, is deleted. A second SeedFolder for the same target would therefore remove the seeds
    // of the first, so a target's seeds have to be added through one object.
    SeedFolder (const juce::File& corpus, const char* target) : folder (corpus.getChildFile (target))
    {
        folder.deleteRecursively();
        folder.createDirectory();
    }

    // The overload the others end in. A write that fails is reported on stderr and the run goes on
    // with the next seed. An empty block leaves no file, since JUCE's replaceWithData deletes the
    // file when it is given no bytes.
    void add (const juce::String& name, const juce::MemoryBlock& bytes) const
    {
        if (! folder.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize()))
            std::fprintf (stderr, "Cannot write %s\n", folder.getChildFile (name).getFullPathName().toRawUTF8());
    }

    void add (const juce::String& name, const Messages& messages) const { add (name, join (messages)); }
    void add (const juce::String& name, const juce::MidiMessage& message) const { add (name, Messages { message }); }
    void add (const juce::String& name, const juce::String& text) const { add (name, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8())); }

    // Copies a file into the corpus. One that does not read leaves the block empty, and add then
    // makes no seed of it.
    void addFile (const juce::String& name, const juce::File& file) const
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        add (name, bytes);
    }

private:
    juce::File folder;
};

//==============================================================================
/** The simulated KR5 behind its port pair: a request goes out, its replies are collected. */
class SimulatedDevice final : private juce::MidiInputCallback
{
public:
    // The input is opened with this object as its callback and started before anything can be
    // sent, so that no reply is missed. The latency is 0 because ask stops waiting after a fixed
    // quiet time and would cut off replies that take longer.
    SimulatedDevice()
    {
        device.setReplyLatencyMs (0);
        input = device.openInput (device.getAvailableInputs()[0].identifier, *this);
        output = device.openOutput (device.getAvailableOutputs()[0].identifier);
        input->start();
    }

    // Stops the input while the members still exist: received and lock are declared last, so they
    // are destroyed first, and a message arriving after that would reach a destroyed lock.
    ~SimulatedDevice() override { input->stop(); }

    /** Sends the request and gives every reply that arrives until the device has been quiet for
        a while. */
    Messages ask (const juce::MidiMessage& request)
    {
        {
            // Clears what arrived late for an earlier request, so that it is not taken for a reply
            // to this one. The block ends before the request is sent, so that a reply delivered
            // from another thread can take the lock.
            const juce::ScopedLock sl (lock);
            received.clear();
        }

        output->sendMessageNow (request);
        size_t seen = 0;

        // Polls every 10 ms and gives up after 20 passes without a message, so a request without a
        // reply costs about 200 ms. A pass that sees a new message sets the counter to 0, which
        // the loop raises to 1, so from then on 19 quiet passes, about 190 ms, end the wait.
        for (int quietPasses = 0; quietPasses < 20; ++quietPasses)
        {
            juce::Thread::sleep (10);
            const juce::ScopedLock sl (lock);

            if (received.size() != seen)
            {
                seen = received.size();
                quietPasses = 0;
            }
        }

        const juce::ScopedLock sl (lock);
        return received;
    }

    /** Sends a parameter request of the given kind and gives its reply. */
    juce::MidiMessage askParameter (int kind, int a = 0, int b = 0)
    {
        // Gives the first reply and drops further ones. When none came within ask's quiet time the
        // result is a default juce::MidiMessage, an empty SysEx frame, so a caller that needs data
        // has to parse it first, as blocksOnTheGrid does.
        juce::MidiMessage request;
        codec.setModel (SimulatedKR5::model);
        codec.buildRequest (request, kind, a, b, nullptr);
        const auto replies = ask (request);
        return replies.empty() ? juce::MidiMessage() : replies.front();
    }

private:
    // May run on a thread other than the one that waits in ask, so both sides touch received under
    // lock.
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
    {
        const juce::ScopedLock sl (lock);
        received.push_back (message);
    }

    // Declared first and so destroyed last, after the ports that were opened from it.
    SimulatedKR5 device;
    std::unique_ptr<MidiInputPort> input;
    std::unique_ptr<MidiOutputPort> output;
    ParamMessageCodec codec;
    juce::CriticalSection lock;
    Messages received;
};

/** The blocks on the simulated device's grid, read from its preset status. */
juce::Array<int> blocksOnTheGrid (SimulatedDevice& device)
{
    // A preset status that does not parse, or that PresetStatus does not accept, gives an empty
    // list; writeProtocolSeeds then uses block id 0 in its requests.
    ParamMessage reply;
    PresetStatus status;
    juce::Array<int> blocks;

    if (parseParamMessage (device.askParameter (paramKindPresetStatus), reply)
        && status.setFromData (reply.data, (size_t) reply.length))
    {
        // An id of 0 marks a cell without a block. A block that shows up in several cells is
        // listed once, at its first place, so that the record seeds named after the ids have
        // distinct names.
        for (int cell = 0; cell < gridCells; ++cell)
            if (const auto id = status.getRoutingEntry (cell).blockId; id != 0)
                blocks.addIfNotAlreadyThere (id);
    }

    return blocks;
}

//==============================================================================
// Transfers written with the program's writers, for the current builder model.

int capacityOf (juce::uint8 function, int septetsPerWord)
{
    // The number of words one data message of the function holds. It goes by currentSysExModel, so
    // it must be asked under the builder model the messages are written for. The transfers step
    // through their words by it, and a value of 0 would keep their loops from ending.
    return TransferCodec::dataCapacity (getPayloadLayout (function, currentSysExModel.load()), septetsPerWord);
}

// Fills the words with a fixed pattern, so that the transfers come out alike in each run. Word 0
// is 0; word 1 is 2654435761 >> 7 = 20737779, which a 16-bit Word cuts to 28403.
template <typename Word>
std::vector<Word> patternWords (int count)
{
    std::vector<Word> words ((size_t) count);

    for (size_t i = 0; i < words.size(); ++i)
        words[i] = (Word) (i * 2654435761u >> 7);

    return words;
}

// A whole preset transfer: header, data messages, end message. The number is split into its 128s
// and the rest, so 3 gives 0 and 3, and 130 would give 1 and 2. The word count travels as 16 bits,
// so it must stay below 65536.
Messages presetTransfer (int presetNumber, int wordCount)
{
    const auto words = patternWords<juce::uint16> (wordCount);
    Messages messages (1);
    buildPresetHeader (messages.back(), currentSysExModel.load(), { (juce::uint16) (presetNumber / 128), (juce::uint16) (presetNumber % 128), (juce::uint16) wordCount });

    const auto capacity = capacityOf (SysExFunction::presetData, TransferCodec::septetsPerWord16);

    for (int first = 0; first < wordCount; first += capacity)
    {
        messages.emplace_back();
        buildPresetDataMessage (messages.back(), currentSysExModel.load(), juce::jmin (capacity, wordCount - first), words.data() + first);
    }

    messages.emplace_back();
    // The checksum covers the words of the whole transfer, not those of the last message, so it is
    // taken from the full vector.
    buildPresetEndMessage (messages.back(), currentSysExModel.load(), xorChecksum16 (words.data(), words.size()));
    return messages;
}

// The cab counterpart of presetTransfer, with 32-bit words, their own capacity and the 32-bit
// checksum. The number goes into the header undivided.
Messages cabTransfer (int number, int wordCount)
{
    const auto words = patternWords<juce::uint32> (wordCount);
    Messages messages (1);
    buildCabHeader (messages.back(), currentSysExModel.load(), { (juce::uint32) number, (juce::uint32) wordCount });

    const auto capacity = capacityOf (SysExFunction::cabData, TransferCodec::septetsPerWord32);

    for (int first = 0; first < wordCount; first += capacity)
    {
        messages.emplace_back();
        buildCabDataMessage (messages.back(), currentSysExModel.load(), juce::jmin (capacity, wordCount - first), words.data() + first);
    }

    messages.emplace_back();
    buildCabEndMessage (messages.back(), currentSysExModel.load(), xorChecksum32 (words.data(), words.size()));
    return messages;
}

/** The start message of a preset with cabs: bits 0-3 of the first value announce the cabs. */
juce::MidiMessage presetCabStartMessage (int cabMask)
{
    // The payload is first made in the form of the model's layout, then the two fields are written
    // into it. The message thus depends on the current builder model, which must be that of the
    // preset and cabs that follow.
    auto layout = getPayloadLayout (SysExFunction::presetCab, currentSysExModel.load());
    auto payload = makeLayoutPayload (layout);
    writeLayoutField (payload, layout, 0, (juce::uint32) cabMask);
    writeLayoutField (payload, layout, 1, 0);

    juce::MidiMessage message;
    buildSysEx (message, SysExFunction::presetCab, payload, currentSysExModel.load());
    return message;
}

// The mask has one bit for each cab that follows: two cabs give (1 << 2) - 1 = 3, bits 0 and 1.
// The start message comes first, then the preset, then the cabs, numbered from 0 as their bits
// are. Four cabs are the most the mask can announce.
Messages presetCabFile (int cabs)
{
    Messages messages { presetCabStartMessage ((1 << cabs) - 1) };
    append (messages, presetTransfer (3, 40));

    for (int cab = 0; cab < cabs; ++cab)
        append (messages, cabTransfer (cab, 24));

    return messages;
}

juce::MidiMessage request (const SysExTransaction& transaction)
{
    return transaction.getRequest();
}

//==============================================================================
void writeProtocolSeeds (const juce::File& corpus, SimulatedDevice& device)
{
    const auto blocks = blocksOnTheGrid (device);
    const auto firstBlock = blocks.isEmpty() ? 0 : blocks.getFirst();

    juce::MidiMessage statusRequest;
    ParamMessageCodec codec;
    codec.setModel (SimulatedKR5::model);
    codec.buildRequest (statusRequest, paramKindPresetStatus, 0, 0, nullptr);

    SysExTransaction blockDataRequest;
    buildBlockDataRequest (blockDataRequest, (juce::uint16) firstBlock);
    SysExTransaction presetRequest, missingPresetRequest;
    buildPresetRequest (presetRequest, PresetLocation::fromPresetNumber (3));
    // What the simulator answers to a request for number 600 becomes the result and refused-preset
    // seeds.
    buildPresetRequest (missingPresetRequest, PresetLocation::fromPresetNumber (600));
    SysExTransaction cabRequest;
    buildCabRequest (cabRequest, 0);

    const auto version = emptyFrame (SysExFunction::version, SimulatedKR5::model);
    const auto systemInfo = emptyFrame (SysExFunction::systemInfo, SimulatedKR5::model);
    // Each request is sent once and its replies are kept, since the same replies go into several
    // folders and each ask waits out its quiet time.
    const auto versionReplies = device.ask (version);
    const auto systemInfoReplies = device.ask (systemInfo);
    const auto statusReplies = device.ask (statusRequest);
    const auto blockDataReplies = device.ask (request (blockDataRequest));
    const auto refusedPreset = device.ask (request (missingPresetRequest));

    Messages earlierPresetCabs;
    {
        // The builders read the model when they run, so the scope has to cover the whole of
        // presetCabFile. The finished bytes keep the earlier model after the previous one is
        // restored.
        const ScopedBuilderModel model (earlierModel);
        earlierPresetCabs = presetCabFile (1);
    }

    const SeedFolder stream (corpus, "sysex_stream");
    stream.add ("preset-file.syx", presetTransfer (3, 40));
    stream.add ("preset-bank-file.syx", [] { auto m = presetTransfer (0, 8); append (m, presetTransfer (1, 8)); return m; }());
    stream.add ("cab-file.syx", cabTransfer (2, 24));
    stream.add ("preset-cab-file.syx", presetCabFile (2));
    stream.add ("earlier-model-preset-cab-file.syx", earlierPresetCabs);
    stream.add ("block-data-from-the-simulator.syx", blockDataReplies);
    stream.add ("replies-from-the-simulator.syx", [&] { auto m = versionReplies; append (m, systemInfoReplies); append (m, statusReplies); return m; }());

    const SeedFolder replies (corpus, "replies");
    const auto presetMessages = presetTransfer (3, 40);
    const auto cabMessages = cabTransfer (2, 24);
    const char* presetNames[] = { "preset-header", "preset-data", "preset-end" };
    const char* cabNames[] = { "cab-header", "cab-data", "cab-end" };
    const char* blockNames[] = { "block-data-header", "block-data-values", "block-data-end" };

    // The written transfers have at least three messages, since 40 and 24 words need at least one
    // data message between header and end. Index 2 is the end message as long as the words fit one
    // data message. The number of the simulator's block data messages is not known here, so that
    // index is checked.
    for (size_t i = 0; i < 3; ++i)
    {
        replies.add (juce::String (presetNames[i]) + ".syx", presetMessages[i]);
        replies.add (juce::String (cabNames[i]) + ".syx", cabMessages[i]);

        if (i < blockDataReplies.size())
            replies.add (juce::String (blockNames[i]) + ".syx", blockDataReplies[i]);
    }

    replies.add ("version.syx", versionReplies);
    replies.add ("system-info.syx", systemInfoReplies);
    replies.add ("preset-status.syx", statusReplies);
    replies.add ("result.syx", refusedPreset);
    replies.add ("earlier-model-preset-cab-start.syx", earlierPresetCabs.front());
    replies.add ("earlier-model-preset-header.syx", earlierPresetCabs[1]);
    replies.add ("block-record.syx", device.askParameter (paramKindBlockRecord, firstBlock));
    replies.add ("preset-name.syx", device.askParameter (paramKindPresetName));
    replies.add ("value-with-text.syx", device.askParameter (paramKindValueWithText, firstBlock, 1));

    const SeedFolder matching (corpus, "reply_matching");
    const auto withReplies = [] (const juce::MidiMessage& first, const Messages& rest)
    {
        Messages messages { first };
        append (messages, rest);
        return messages;
    };

    matching.add ("version.syx", withReplies (version, versionReplies));
    matching.add ("system-info.syx", withReplies (systemInfo, systemInfoReplies));
    matching.add ("preset-status.syx", withReplies (statusRequest, statusReplies));
    matching.add ("block-data.syx", withReplies (request (blockDataRequest), blockDataReplies));
    matching.add ("refused-preset.syx", withReplies (request (missingPresetRequest), refusedPreset));
    // The simulator is not asked here: the replies are written transfers whose numbers, preset 3
    // and cab 0, agree with those of the requests.
    matching.add ("preset.syx", withReplies (request (presetRequest), presetTransfer (3, 40)));
    matching.add ("cab.syx", withReplies (request (cabRequest), cabTransfer (0, 24)));

    const SeedFolder files (corpus, "sysex_files");
    files.add ("preset-cab-file.syx", presetCabFile (2));
    files.add ("earlier-model-preset-cab-file.syx", earlierPresetCabs);
    files.add ("block-data-from-the-simulator.syx", blockDataReplies);

    const SeedFolder records (corpus, "device_records");
    records.add ("preset-status.syx", statusReplies);

    for (auto block : blocks)
        records.add ("block-record-" + juce::String (block) + ".syx", device.askParameter (paramKindBlockRecord, block));

    // A parameter definition as the device sends it: 32 bytes of little-endian fields.
    juce::MemoryOutputStream definition;
    // JUCE's writeInt and writeFloat write four bytes in little-endian order, so the eight calls
    // give the 32 bytes on any host.
    definition.writeInt (0);          // id
    definition.writeInt (0x20);       // value kind
    definition.writeFloat (0.0f);     // minimum
    definition.writeFloat (10.0f);    // maximum
    definition.writeInt (0);
    definition.writeInt (0);
    definition.writeInt (1);          // named values
    definition.writeInt (1);          // flags
    juce::MidiMessage definitionReply;
    // The builder for requests also makes this reply, with the 32 bytes as its data. The codec's
    // model was set near the top of the function and carries over.
    codec.buildRequest (definitionReply, 0, firstBlock, 3, nullptr, static_cast<const juce::uint8*> (definition.getData()),
                        (int) definition.getDataSize(), true);
    records.add ("param-definition.syx", definitionReply);

    const juce::String valueName ("Plexi 100W");
    juce::MidiMessage nameReply;
    // length() counts characters, which equals the number of UTF-8 bytes only while the name is
    // plain ASCII, as these ten characters are.
    codec.buildRequest (nameReply, paramKindIndexedName, firstBlock, 3, nullptr,
                        reinterpret_cast<const juce::uint8*> (valueName.toRawUTF8()), (int) valueName.length());
    records.add ("value-name.syx", nameReply);
}

//==============================================================================
// Cabs and IR files, written with the program's cab and .ir writers.

/** A cab image: a name and tag, then a decaying IR as singles. */
CabImage seedCab (int wordCount, juce::uint8 tag)
{
    // A cosine under an exponential decay: sample 0 is 1.0, and the envelope is down to about 0.37
    // at sample 60 and about 0.00005 at sample 600, so the singles cover a wide range of
    // exponents.
    std::vector<double> samples ((size_t) wordCount);

    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::cos ((double) i * 0.7) * std::exp (-(double) i / 60.0);

    CabImage image;
    buildCabImage (samples, tag, "Seed 2x12", wordCount, image);
    return image;
}

juce::MemoryBlock standardCabFile (juce::uint8 model, int wordCount, juce::uint8 tag = CabImage::standardTag)
{
    DeviceVersionInfo device;
    device.model = model;
    device.major = 3;
    juce::MemoryBlock file;
    buildCabMessages (seedCab (wordCount, tag), 2, 5, device, nullptr, file);
    return file;
}

/** A legacy 0x67 sequence of the current builder model, which the program only reads: framed from
    the layouts of its messages, the samples scrambled as the device sends them. */
Messages legacyCabTransfer (int wordCount)
{
    const auto model = currentSysExModel.load();
    auto words = seedCab (wordCount, CabImage::standardTag).words;
    // Scrambled in place before anything is framed, so that the data messages and the checksum at
    // the end both work on the words as they are sent.
    IrScrambler::scrambleWords (words.data(), words.size());

    juce::MemoryBlock header;

    if (isThirdGenerationModel (model))
    {
        // Byte 6 bits 14-20 of the count, byte 7 bits 0-6, byte 8 bits 7-13.
        writeSeptets (header, 0, (juce::uint32) wordCount >> 14, 1);
        // For a count of 300 = 2 * 128 + 44 the three septets are 0, 44 and 2: the low seven bits
        // come before the middle ones.
        writeSeptets (header, 1, (juce::uint32) wordCount, 1);
        writeSeptets (header, 2, (juce::uint32) wordCount >> 7, 1);
    }
    else
    {
        // Other models have a layout for this header: the count goes into field 1, and the other
        // fields stay as makeLayoutPayload sets them.
        auto layout = getPayloadLayout (SysExFunction::secondCabHeader, model);
        header = makeLayoutPayload (layout);
        writeLayoutField (header, layout, 1, (juce::uint32) wordCount);
    }

    Messages messages (1);
    buildSysEx (messages.back(), SysExFunction::secondCabHeader, header, model);

    auto layout = getPayloadLayout (SysExFunction::secondCabData, model);
    const auto capacity = capacityOf (SysExFunction::secondCabData, TransferCodec::septetsPerWord32);

    for (int first = 0; first < wordCount; first += capacity)
    {
        // A fresh payload for each message, made from the layout and not from the number of words.
        // The last message thus has the same form as the others, with fewer words written into it.
        auto payload = makeLayoutPayload (layout);
        TransferCodec::writeDataWords (payload, juce::jmin (capacity, wordCount - first), TransferCodec::septetsPerWord32,
                                       [&] (int i) { return words[(size_t) (first + i)]; });
        messages.emplace_back();
        buildSysEx (messages.back(), SysExFunction::secondCabData, payload, model);
    }

    messages.emplace_back();
    TransferCodec::buildCheckMessage (messages.back(), model, SysExFunction::secondCabEnd, xorChecksum32 (words.data(), words.size()));
    return messages;
}

void writeCabSeeds (const juce::File& corpus, SimulatedDevice& device)
{
    SysExTransaction cabRequest;
    buildCabRequest (cabRequest, 3);

    juce::MemoryBlock plenex;
    buildLongCabMessages (seedCab (600, CabImage::plenexTag), DeviceModel::kr5, 2, 9, plenex);

    Messages earlierLegacy;
    {
        // legacyCabTransfer picks between two header forms by the current builder model. The call
        // for legacy-cab.syx below runs outside this scope, with the model that was set before.
        const ScopedBuilderModel model (DeviceModel::wq3);
        earlierLegacy = legacyCabTransfer (100);
    }

    const SeedFolder cabs (corpus, "cab_sysex");
    cabs.add ("standard-cab.syx", standardCabFile (DeviceModel::kr5, CabImage::standardWords));
    cabs.add ("earlier-model-cab.syx", standardCabFile (earlierModel, 100));
    cabs.add ("plenex-cab.syx", plenex);
    cabs.add ("cab-from-the-simulator.syx", device.ask (request (cabRequest)));
    cabs.add ("legacy-cab.syx", legacyCabTransfer (300));
    cabs.add ("earlier-model-legacy-cab.syx", earlierLegacy);

    std::vector<double> samples (1000);

    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::sin ((double) i * 0.05) * std::exp (-(double) i / 150.0);

    juce::MemoryBlock irFile, emptyIrFile, unprocessedIrFile;
    writeIrFile ("Seed Room Mic", samples, irFile);
    writeIrFile ({}, {}, emptyIrFile);
    writeIrFile ("As Captured", std::vector<double> (samples.begin(), samples.begin() + 9), unprocessedIrFile);
    // writeIrFile has no argument for the flags, so they are set in the finished file. The
    // assignment replaces the whole byte at flagsOffset.
    static_cast<juce::uint8*> (unprocessedIrFile.getData())[IrFile::flagsOffset] = IrFile::skipProcessingFlag;

    const SeedFolder irFiles (corpus, "ir_file");
    irFiles.add ("room-mic.ir", irFile);
    irFiles.add ("empty.ir", emptyIrFile);
    irFiles.add ("as-captured.ir", unprocessedIrFile);
}

//==============================================================================
// Presets and packed preset bodies, written with the preset translator and the packed image codec.

/** A preset of the model as the preset translator writes it: the input image copied to the
    model's own output and built as SysEx. */
juce::MemoryBlock writtenPreset (PresetTranslatorDed3& translator, juce::uint8 model)
{
    // The translator keeps its input image across calls, so an image that was read once can be
    // written for several models in turn. When translating fails, no SysEx is built; the failure
    // is reported and the file comes back as it stands.
    juce::MemoryBlock file;

    if (! translator.translate (model) || ! translator.buildPresetSysEx (file))
        std::fprintf (stderr, "Cannot write a preset of model %d\n", (int) model);

    return file;
}

/** The input of the preset SysEx target: a byte that picks the model to read (0: model 3,
    1: model 6, 2: KR5), then the file. */
juce::MemoryBlock presetInput (int modelChoice, const juce::MemoryBlock& file)
{
    juce::MemoryBlock input;
    // Takes the first byte of the int in memory, which on a little-endian machine is its low byte:
    // choice 2 becomes the byte 2.
    input.append (&modelChoice, 1);
    input.append (file.getData(), file.getSize());
    return input;
}

/** A third-generation preset image as preset SysEx of its model. */
juce::MemoryBlock zibFx3Written (const ThirdGenPresetBuilder& preset)
{
    const auto image = preset.image();
    const auto model = (juce::uint8) preset.model;
    std::vector<juce::uint16> words (image.getSize() / 2);

    for (size_t i = 0; i < words.size(); ++i)
        words[i] = readImageWord (image, (int) i);

    Messages messages (1);
    buildPresetHeader (messages.back(), model, { 0, 9, (juce::uint16) words.size() });

    // Steps by a fixed 1024 words. capacityOf would answer for the current builder model, whereas
    // this preset brings its own model along. The last message takes the remaining words.
    for (size_t first = 0; first < words.size(); first += 1024)
    {
        messages.emplace_back();
        buildPresetDataMessage (messages.back(), model, (int) juce::jmin ((size_t) 1024, words.size() - first), words.data() + first);
    }

    messages.emplace_back();
    buildPresetEndMessage (messages.back(), model, xorChecksum16 (words.data(), words.size()));
    return join (messages);
}

/** A model-3 image whose body is packed behind its 34 header words, as preset SysEx. */
juce::MemoryBlock packedModel3Preset()
{
    const auto body = makeSamplePresetBody (8124, 3, 44);
    // Room for the 34 header words, which are 68 bytes, and for the longest stream the body can
    // pack to, so that huffmanEncode stays within the vector.
    std::vector<juce::uint8> image (68 + HuffmanCodec::maxPackedSize (body.size()));
    const auto packedLength = huffmanEncode (body.data(), body.size(), image.data() + 68);
    // Cuts the spare room or pads with zeros to 4096 bytes. The packed body must fit the 4096 - 68
    // = 4028 bytes behind the header, or its end would be lost.
    image.resize (4096);
    image[0] = 0x0B;
    image[1] = 0x02;
    // The packed length, low byte first: 3000 = 0x0BB8 would be stored as 0xB8, 0x0B.
    image[2] = (juce::uint8) (packedLength & 0xFF);
    image[3] = (juce::uint8) (packedLength >> 8);

    std::vector<juce::uint16> words (image.size() / 2);

    for (size_t i = 0; i < words.size(); ++i)
        words[i] = (juce::uint16) (image[2 * i] | (image[2 * i + 1] << 8));

    Messages messages (1);
    buildPresetHeader (messages.back(), DeviceModel::zibFx2, { 0, 7, (juce::uint16) words.size() });

    // 4096 bytes are 2048 words, which 64 divides without a rest, so the 32 messages are full and
    // no smaller last one is needed. Another image size would need a minimum here, as in
    // presetTransfer.
    for (size_t first = 0; first < words.size(); first += 64)
    {
        messages.emplace_back();
        buildPresetDataMessage (messages.back(), DeviceModel::zibFx2, 64, words.data() + first);
    }

    messages.emplace_back();
    buildPresetEndMessage (messages.back(), DeviceModel::zibFx2, xorChecksum16 (words.data(), words.size()));
    return join (messages);
}

void writePresetSeeds (const juce::File& corpus, SimulatedDevice& device)
{
    // The first byte of a preset_sysex input. Besides the three choices named at presetInput there
    // are 3 for model 16 and 4 for model 17, used below for the Zib-Fx III and the KR2.
    enum { model3Input = 0, model6Input = 1, kr5Input = 2, model16Input = 3, model17Input = 4 };

    PresetTranslatorDed3 translator ({});
    const SeedFolder presets (corpus, "preset_sysex");

    // The seeds follow from the translator's current input image, so the order of the calls
    // matters: initImage or readPresetSysEx sets the image, and the writtenPreset calls after it
    // write that image for one model or another.
    translator.initImage (DeviceModel::zibFx2);
    const auto blankModel3 = writtenPreset (translator, DeviceModel::zibFx2);
    presets.add ("model-3-blank.syx", presetInput (model3Input, blankModel3));
    translator.readPresetSysEx (blankModel3, DeviceModel::zibFx2);
    presets.add ("model-6-from-model-3.syx", presetInput (model6Input, writtenPreset (translator, DeviceModel::zibFx2Xl)));

    // From here the image comes from a file with a packed body. The two seeds hold what the
    // translator writes after reading it, not the bytes that packedModel3Preset made.
    translator.readPresetSysEx (packedModel3Preset(), DeviceModel::zibFx2);
    presets.add ("model-3-packed.syx", presetInput (model3Input, writtenPreset (translator, DeviceModel::zibFx2)));
    presets.add ("model-6-from-packed-model-3.syx", presetInput (model6Input, writtenPreset (translator, DeviceModel::zibFx2Xl)));

    translator.initImage (DeviceModel::kr5);
    presets.add ("kr5-blank.syx", presetInput (kr5Input, writtenPreset (translator, DeviceModel::kr5)));

    SysExTransaction presetRequest;
    buildPresetRequest (presetRequest, PresetLocation::fromPresetNumber (130));
    presets.add ("kr5-from-the-simulator.syx", presetInput (kr5Input, join (device.ask (presetRequest.getRequest()))));

    // A Zib-Fx III preset with blocks and records, and what the translator makes of it for the KR2
    // and the KR5.
    ThirdGenPresetBuilder zibFx3Preset (DeviceModel::zibFx3, 300);
    zibFx3Preset.place (1, 0, 37, 1);
    zibFx3Preset.place (1, 1, 58, 2);
    zibFx3Preset.place (1, 2, 62, 2);
    zibFx3Preset.place (1, 3, 48, 2);
    zibFx3Preset.place (4, 13, 70, 2);
    zibFx3Preset.place (1, 13, 42, 1);
    // 58, 62 and 70 are placed above and get four lists each; 3 gets a single list without having
    // been placed, while 37, 48 and 42 are placed and have no record. Within a record the values
    // are all the same.
    zibFx3Preset.records = { { 58, std::vector<std::vector<juce::uint16>> (4, std::vector<juce::uint16> (147, 50)) },
                             { 62, std::vector<std::vector<juce::uint16>> (4, std::vector<juce::uint16> (106, 7)) },
                             { 3, { std::vector<juce::uint16> (25, 8) } },
                             { 70, std::vector<std::vector<juce::uint16>> (4, std::vector<juce::uint16> (91, 3)) } };
    translator.readPresetSysEx (zibFx3Written (zibFx3Preset), DeviceModel::zibFx3);
    presets.add ("zib-fx-3-preset.syx", presetInput (model16Input, writtenPreset (translator, DeviceModel::zibFx3)));
    presets.add ("kr2-from-zib-fx-3.syx", presetInput (model17Input, writtenPreset (translator, DeviceModel::kr2)));
    presets.add ("kr5-from-zib-fx-3.syx", presetInput (kr5Input, writtenPreset (translator, DeviceModel::kr5)));

    const SeedFolder huffman (corpus, "huffman_decode");
    // Builds the input that the Huffman target reads: the number of unpacked bytes in two bytes,
    // low one first, then the packed stream. 60000 = 0xEA60 becomes 0x60, 0xEA. A body above 65535
    // bytes would not fit the count.
    const auto addPacked = [&huffman] (const juce::String& name, const std::vector<juce::uint8>& bytes)
    {
        std::vector<juce::uint8> input (2 + HuffmanCodec::maxPackedSize (bytes.size()));
        input[0] = (juce::uint8) (bytes.size() & 0xFF);
        input[1] = (juce::uint8) (bytes.size() >> 8);
        input.resize (2 + huffmanEncode (bytes.data(), bytes.size(), input.data() + 2));
        huffman.add (name, juce::MemoryBlock (input.data(), input.size()));
    };

    addPacked ("preset-body.bin", makeSamplePresetBody (8124, 3, 44));
    addPacked ("full-preset-body.bin", makeSamplePresetBody (60000, 200, 2));
    // Two edge cases for a Huffman code: three values that occur once each, and a single value
    // repeated 1000 times, where there is nothing to tell apart.
    addPacked ("abc.bin", { 'a', 'b', 'c' });
    addPacked ("one-value.bin", std::vector<juce::uint8> (1000, 0x2A));
}

//==============================================================================
// WAV impulse responses, written with JUCE's WAV writer, and cab and IR files for the converter.

/** A WAV file of the channels, each a decaying IR of the given length. */
juce::MemoryBlock wavFile (int channels, int frames, double rate, int bits, const juce::StringPairArray& metadata = {})
{
    juce::AudioBuffer<float> buffer (channels, frames);

    // The channels advance by 0.05, 0.07 and 0.09 per sample, so that they hold different signals
    // and a mix-up of channels changes the result.
    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (channel, i, (float) (std::sin ((double) i * (0.05 + 0.02 * channel)) * std::exp (-(double) i / 200.0)));

    juce::MemoryBlock bytes;
    {
        juce::WavAudioFormat format;
        // The writer owns the stream, and the stream writes into bytes. Both have to be destroyed
        // before bytes is returned, because the header is completed and the block trimmed to its
        // used size by then; the inner braces see to it.
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::MemoryOutputStream (bytes, false), rate,
                                                                                 (unsigned int) channels, bits, metadata, 0));

        if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (buffer, 0, frames))
            std::fprintf (stderr, "Cannot write a WAV file of %d channels, %d bits\n", channels, bits);
    }
    return bytes;
}

/** The WAV file with the channel count of its format chunk replaced. */
juce::MemoryBlock withChannelCount (juce::MemoryBlock wav, int channels)
{
    const auto* bytes = static_cast<const char*> (wav.getData());

    // The search starts behind the 12 bytes of RIFF id, size and WAVE id, and needs 12 bytes from
    // i on: chunk id, chunk size, format code and channel count. So bytes i + 10 and i + 11 exist.
    // A file without the chunk comes back unchanged.
    for (size_t i = 12; i + 12 <= wav.getSize(); ++i)
    {
        if (std::memcmp (bytes + i, "fmt ", 4) == 0)
        {
            // Low byte first: 300 = 0x012C is stored as 0x2C, 0x01. The other fields of the chunk,
            // such as the block size, keep the values of the real channel count.
            wav[i + 10] = (char) (channels & 0xFF);
            wav[i + 11] = (char) ((channels >> 8) & 0xFF);
            break;
        }
    }

    return wav;
}

/** A file for the loader target: the byte that picks the extension (0 .syx, 1 .ir, 2 .wav, 3 .txt),
    the processing mode and the resolution (both counted from 0), then the file. */
juce::MemoryBlock loaderInput (int extension, int mode, int resolution, const juce::MemoryBlock& file)
{
    juce::MemoryBlock input;
    input.append ("", 1);
    // Overwrites the byte just appended. The extension takes bits 0-1, the mode bits 2-3 and the
    // resolution the bits from 4 up, so the first two must stay below 4. A .wav with mode 1 and
    // resolution 2 gives 2 + 4 + 32 = 38.
    input[0] = (char) (extension + 4 * mode + 16 * resolution);
    input.append (file.getData(), file.getSize());
    return input;
}

void writeConverterSeeds (const juce::File& corpus)
{
    // juce::Time counts months from 0. A fixed time keeps the seed the same from run to run.
    const auto bwav = juce::WavAudioFormat::createBWAVMetadata ("Room mic, 1 m", "KR5-Edit", "Seed", juce::Time (2024, 0, 1, 12, 0), 0, "");
    const auto mono44k = wavFile (1, 2000, 44100.0, 24);
    const auto stereo48k = wavFile (2, 1500, 48000.0, 32);

    const SeedFolder wavs (corpus, "wav_impulse");
    wavs.add ("mono-44k-24-bit.wav", mono44k);
    wavs.add ("stereo-48k-float.wav", stereo48k);
    wavs.add ("mono-96k-16-bit.wav", wavFile (1, 1000, 96000.0, 16));
    wavs.add ("mono-22k-8-bit.wav", wavFile (1, 300, 22050.0, 8));
    wavs.add ("three-channels.wav", wavFile (3, 100, 48000.0, 16));
    // The header announces 300 channels while the data was written for three.
    wavs.add ("three-hundred-channels.wav", withChannelCount (wavFile (3, 100, 48000.0, 16), 300));
    wavs.add ("empty.wav", wavFile (1, 0, 48000.0, 16));
    wavs.add ("broadcast-metadata.wav", wavFile (2, 200, 44100.0, 24, bwav));

    const auto finedex = standardCabFile (DeviceModel::kr5, CabImage::standardWords, CabImage::finedexTag);
    const auto standard = standardCabFile (DeviceModel::kr5, CabImage::standardWords);
    const auto legacy = join (legacyCabTransfer (CabImage::legacyWords));

    juce::MemoryBlock plenex;
    buildLongCabMessages (seedCab (600, CabImage::plenexTag), DeviceModel::kr5, 2, 9, plenex);

    const SeedFolder cabs (corpus, "cab_conversion");
    cabs.add ("standard-cab.syx", standard);
    cabs.add ("finedex-cab.syx", finedex);
    cabs.add ("plenex-cab.syx", plenex);
    cabs.add ("legacy-cab.syx", legacy);
    cabs.add ("earlier-model-cab.syx", standardCabFile (earlierModel, 100));

    std::vector<double> samples (3000);

    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::sin ((double) i * 0.05) * std::exp (-(double) i / 400.0);

    juce::MemoryBlock irFile;
    writeIrFile ("Seed Room Mic", samples, irFile);

    const SeedFolder files (corpus, "cab_file_loader");
    files.add ("standard-cab-to-finedex", loaderInput (0, 2, 1, standard));
    files.add ("finedex-cab", loaderInput (0, 0, 0, finedex));
    files.add ("legacy-cab-to-plenex", loaderInput (0, 0, 2, legacy));
    files.add ("ir-file-trimmed", loaderInput (1, 1, 0, irFile));
    files.add ("ir-file-to-finedex", loaderInput (1, 2, 1, irFile));
    files.add ("mono-wav-minimum-phase", loaderInput (2, 2, 0, mono44k));
    files.add ("stereo-wav-to-plenex", loaderInput (2, 1, 2, stereo48k));
    files.add ("text-file", loaderInput (3, 0, 0, juce::MemoryBlock ("not a cab", 9)));
}

//==============================================================================
void writeBlockFileSeeds (const juce::File& corpus)
{
    const SeedFolder blocks (corpus, "block_file");

    juce::Array<juce::int32> values;

    // Multiples of 7, from 0 to 299 * 7 = 2093. The array is cut, grown and changed below for the
    // other streams, so each buildBlockDataStream call takes the values as they are at that line.
    for (int i = 0; i < 300; ++i)
        values.add (i * 7);

    juce::MemoryBlock blockData, modifierData;
    buildBlockDataStream (currentSysExModel.load(), 58, values, blockData);
    // Keeps the first 104 values; blockData was built before and still has the 300.
    values.resize (104);
    buildBlockDataStream (currentSysExModel.load(), 3, values, modifierData);

    const auto entryOf = [&blockData] (int type, const char* name, juce::uint8 model, juce::uint8 major, juce::uint8 minor)
    {
        BlockLibraryEntry entry (type);
        entry.setName (name);
        entry.setDeviceVersion (model, major, minor);
        entry.addDataBlock (blockData, false);
        return entry;
    };

    auto whole = entryOf (10, "Big Lead", DeviceModel::kr5, 12, 5);
    whole.addRecord (21, modifierData);
    blocks.add ("whole-block.blk", whole.createImage());

    auto channel = entryOf (25, "Fuzz (channel B)", DeviceModel::kr5, 0x43, 2);
    channel.setChannel (true, 1);
    blocks.add ("one-channel.blk", channel.createImage());

    auto older = entryOf (12, "Hall", DeviceModel::tz6, 5, 1);
    older.addRecord (4, modifierData);
    blocks.add ("version-1.blk", older.createImageVersion1());

    blocks.add ("empty-entry.blk", BlockLibraryEntry().createImage());

    // Blocks that a KR5 at 12.00 converts: a KR2 amp with a modifier, and a KR5 amp of 11.05.
    values.resize (4 * 147);
    // The array had 104 values left. The resize to 4 * 147 = 588 keeps them and fills the other
    // 484 with zeros.
    juce::MemoryBlock kr2Data, kr2ModifierData;
    buildBlockDataStream (DeviceModel::kr2, 58, values, kr2Data);
    values.resize (25);
    // Entry 8, which was 8 * 7 = 56, becomes 58, the number the amp data above was built with.
    values.set (8, 58);
    buildBlockDataStream (DeviceModel::kr2, 3, values, kr2ModifierData);

    BlockLibraryEntry kr2 (10);
    kr2.setName ("KR2 Crunch");
    kr2.setDeviceVersion (DeviceModel::kr2, 11, 1);
    kr2.addDataBlock (kr2Data, false);
    kr2.addRecord (21, kr2ModifierData);
    blocks.add ("kr2-block.blk", kr2.createImage());

    blocks.add ("older-kr5-firmware.blk", entryOf (10, "Old Lead", DeviceModel::kr5, 11, 5).createImage());
}

void writeBundleSeeds (const juce::File& corpus)
{
    const SeedFolder bundles (corpus, "bundle_file");
    // writeBundleFile writes to a file, so each bundle goes through this temporary one and is
    // copied into the corpus before the next overwrites it.
    const auto scratch = juce::File::createTempFile (".qelBundle");
    const auto bytesOf = [] (const char* text, int repeat)
    {
        juce::MemoryBlock block;

        for (int i = 0; i < repeat; ++i)
            block.append (text, std::strlen (text));

        return block;
    };

    const auto addBundle = [&] (const char* name, const BundleMap& map)
    {
        juce::String error;

        if (writeBundleFile (map, scratch, error))
            bundles.addFile (name, scratch);
        else
            std::fprintf (stderr, "Cannot write bundle %s: %s\n", name, error.toRawUTF8());
    };

    // Written twice: first with the preset alone, then with the cabs added to the same map. The
    // first addBundle call therefore has to come before the loop.
    BundleMap map;
    map.deviceId = DeviceModel::kr5;
    map.deviceMajor = 12;
    map.preset.location = 7;
    map.preset.name = "Clean";
    map.preset.file = "Clean.syx";
    map.preset.data = bytesOf ("preset ", 400);
    addBundle ("preset-only.qelBundle", map);

    // The four cabs cover a plain cab, a second use of the same cab, another cab that shares its
    // name, and a name in angle brackets.
    for (auto [channel, bank, number, name] : { std::tuple { 0, 2, 7, "Room" }, std::tuple { 1, 2, 7, "Room" },
                                                std::tuple { 2, 4, 3, "Room" }, std::tuple { 3, 2, 9, "<EMPTY>" } })
    {
        auto* entry = new BundleCabEntry();
        entry->cabId = 62;
        entry->channel = channel;
        entry->bank = bank;
        entry->number = number;
        entry->name = name;
        entry->data = bytesOf (name, 300);

        // The first cab carries the file for bank 2, number 7; a later cab from that place refers
        // to the same file and is marked as a repeat. The place is written out here, so it has to
        // change together with the first two tuples.
        if (const auto* carrier = map.cabs.isEmpty() ? nullptr : map.cabs.getFirst(); carrier != nullptr && bank == 2 && number == 7)
        {
            entry->file = carrier->file;
            entry->isRepeat = true;
        }
        else
        {
            // The third cab is named Room like the first, so its file name has to be made
            // different. The entry is added to the map after this call and so is not compared with
            // itself.
            makeUniqueCabFileName (map, name, entry->file);
        }

        map.cabs.add (entry);
    }

    addBundle ("preset-and-cabs.qelBundle", map);
    scratch.deleteFile();
}

void writeColourSeeds (const juce::File& corpus)
{
    const SeedFolder colours (corpus, "colour_file");

    ColourAssignments store;
    juce::MemoryBlock empty;
    store.writeData (empty);
    colours.add ("empty.dat", empty);

    store.assign (0, "Clean Machine", 0xFFE0C020);
    store.assign (0, "Lead Stack", 0xFFC02020);
    store.assign (0, "Ambient Wash", 0xFFE0C020);
    store.assign (ColourAssignments::userCabKind, "4x12 V30", 0xFF2080E0);
    store.assign (ColourAssignments::userCabKind, "Hu\xc3\xa9 1x12", 0xFF20E080);
    juce::MemoryBlock assigned;
    store.writeData (assigned);
    colours.add ("assigned.dat", assigned);
}

void writeSettingsSeeds (const juce::File& corpus)
{
    const auto scratch = FuzzSupport::getScratchFolder();

    // The settings file lies in the scratch folder, so that the user's own is not the one written.
    // The other two folders are fixed names, the same on each machine.
    SettingsStorage storage;
    storage.userSettingsFile = scratch.getChildFile ("KR5-Edit.settings");
    storage.documentsFolder = juce::File ("/home/player/Documents");
    storage.applicationDataFolder = juce::File ("/home/player/.config/Vandrel Audio/KR5-Edit");
    storage.saveDelayMilliseconds = -1;

    {
        // In a scope of its own, so that the object has saved and is gone before the file is read.
        KR5GlobalConfiguration settings (storage);
        settings.setMidiIn ("KR5 MIDI 1");
        settings.setMouseScrolling (2);
        settings.setBrowserSplitterPreset (0.25);
        settings.setMainWindowState ("50 50 1282 962");
        settings.getColourAssignments().assign (0, "Lead Stack", 0xFFC02020);
        settings.saveSettings();
    }

    const SeedFolder settingsSeeds (corpus, "settings_file");
    settingsSeeds.addFile ("KR5-Edit.settings", storage.userSettingsFile);
}

void writeLanguageSeeds (const juce::File& corpus)
{
    // The language file has the settings file's form, so the program's writer of that form makes it.
    const auto file = FuzzSupport::getScratchFolder().getChildFile ("english.laxml");
    XmlPropertiesFile::Options options;
    options.millisecondsBeforeSaving = -1;

    {
        XmlPropertiesFile texts (file, options);

        // Takes at most six texts and stops early at an entry with id -1. Key and default text are
        // taken at the same index, so the two tables have to be in the same order.
        for (int i = 0; i < 6 && uiTextKeyNames[i].id != -1; ++i)
            texts.setValue (uiTextKeyNames[i].text, juce::String ("Texte ") + uiTextDefaults[i].text);

        texts.save();
    }

    const SeedFolder language (corpus, "language_file");
    language.addFile ("english.laxml", file);
}

void writeXmlSeeds (const juce::File& corpus)
{
    const juce::File resources (KR5_RESOURCES_FOLDER);

    const SeedFolder skin (corpus, "skin_xml");
    skin.addFile ("__components.xml", resources.getChildFile ("__components.xml"));
    // A small document with its values in different forms: bounds with spaces and with commas, and
    // colours as eight hex digits and as a name.
    skin.add ("small-skin.xml",
              juce::String ("<SKIN skin=\"resources.zip\" skinEngineVersion=\"2.0\">\n"
                            "  <GridUnitSkin>\n"
                            "    <Grid blockSpacingX=\"84\" blockSpacingY=\"64\"/>\n"
                            "    <Widget name=\"gridBlock\" bounds=\"10 12 80 60\" borderColor=\"FF303030\"/>\n"
                            "    <Widget name=\"fieldGrid\" bounds=\"0,0,1200,400\" radius=\"6\" fillColor=\"qelYellow\"/>\n"
                            "  </GridUnitSkin>\n"
                            "  <PopupMenuSkin menuBackgroundColor=\"FF202020\" fontSize=\"14\" font=\"_missing_font.stf\"/>\n"
                            "</SKIN>\n"));

    const SeedFolder layout (corpus, "layout_xml");

    for (auto* name : { "__block_layout.xml", "__amp_layout.xml", "__amp_layout_v06p00.xml" })
        layout.addFile (name, resources.getChildFile (name));

    // One document that brings many features together: value lists and placements with commas and
    // with spaces, a version limit, rows, a table with its own effect, a mixer row, and a control
    // that depends on another parameter.
    layout.add ("layouts.xml",
                juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<CONFIG name=\"KR5-Edit\" version=\"1\">\n"
                              "  <Device model=\"18\" majorVersion=\"3\" minorVersion=\"0\"/>\n"
                              "  <ModifierAssignment><EffectParameter id=\"Drive\" name=\"FUZZ_DRIVE\"/></ModifierAssignment>\n"
                              "  <EffectLayouts>\n"
                              "    <EditorControls name=\"Drive\" parameters=\"FUZZ_TYPE\"><EffectVariants>\n"
                              "      <EffectVariant name=\"Fuzz\" value=\"1,2\" version_lt=\"6,00\"><EditorControl type=\"spacer\"/>\n"
                              "        <Page name=\"Drive\" layout=\"LAYOUT_MIXER1\" parameterName=\"FUZZ_TYPE\" value=\"1 2\">\n"
                              "          <Image image=\"a.png\" placement=\"1,2,3,4\"/><Field placement=\"1 2 3 4\" strokeColor=\"FF000000\"/>\n"
                              "          <Parameters><Row><EditorControl type=\"knob\" name=\"Drive\" parameterName=\"FUZZ_DRIVE\" offsetX=\"4\"/>\n"
                              "            <EditorControl type=\"knob\" parameterName=\"FUZZ_TONE\" col=\"3\" lock=\"FUZZ_BYPASS\"/></Row>\n"
                              "            <Table position=\"10, 20\" vSpacing=\"30\" effectName=\"ID_CAB1\">\n"
                              "              <EditorControl type=\"knobMini\" parameterName=\"CABINET_LEVEL1\" dynamicParamId=\"1\" parameterOffset=\"2\"/>\n"
                              "            </Table></Parameters>\n"
                              "          <Mixer><Row><EditorControl type=\"knob\" parameterName=\"FUZZ_LEVEL\" controllingParamName=\"FUZZ_TYPE\"\n"
                              "            controllingParamValue=\"1\" controllingParamStrValue=\"A,B\" markerColor=\"qelYellow\"/></Row></Mixer>\n"
                              "        </Page>\n"
                              "      </EffectVariant>\n"
                              "    </EffectVariants></EditorControls>\n"
                              "  </EffectLayouts>\n"
                              "</CONFIG>\n"));
}

/** A zip archive whose entries are stored, not packed (unless a level is given), so that the
    fuzzer's changes reach the entries' bytes directly. */
class StoredArchive
{
public:
    /** An archive whose entries are packed at the level (0: stored). */
    explicit StoredArchive (int level = 0) : compressionLevel (level) {}

    // Hands the bytes to the builder, which reads them when write is called. The stream therefore
    // keeps a copy of its own (the argument true), since the block is often a temporary. Returning
    // the object lets the calls be chained.
    StoredArchive& add (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        // Zip time stamps start in 1980; JUCE's writer mishandles an earlier one.
        builder.addEntry (new juce::MemoryInputStream (bytes, true), compressionLevel, name, juce::Time (2020, 0, 1, 0, 0));
        return *this;
    }

    // The entry's name is the path below the resources folder, so that a document in the archive
    // can refer to it by that path. A file that does not read becomes an empty entry.
    StoredArchive& addFile (const juce::String& name)
    {
        juce::MemoryBlock bytes;
        juce::File (KR5_RESOURCES_FOLDER).getChildFile (name).loadFileAsData (bytes);
        return add (name, bytes);
    }

    juce::MemoryBlock write()
    {
        juce::MemoryOutputStream out;
        builder.writeToStream (out, nullptr);
        return out.getMemoryBlock();
    }

private:
    juce::ZipFile::Builder builder;
    int compressionLevel;
};

juce::MemoryBlock textBytes (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

void writeResourceArchiveSeeds (const juce::File& corpus)
{
    using FaultyResources::PngFault;
    const SeedFolder archives (corpus, "resource_archive");

    // Small entries of each kind from the built-in archive.
    archives.add ("images.zip", StoredArchive()
                                    .addFile ("png/dialog/icon_question_small.png")
                                    .addFile ("png/toggle/button_on.png")
                                    .addFile ("png/dialog/button_down.png")
                                    .write());
    archives.add ("drawings.zip", StoredArchive()
                                      .addFile ("svg/bubble/param_value_bubble.svg")
                                      .addFile ("svg/cab/speaker.svg")
                                      .addFile ("svg/knob/knob_pointer.svg")
                                      .write());
    archives.add ("fonts.zip", StoredArchive().addFile ("Fonts/QelArrows.stf").addFile ("Fonts/DejaVuSansPicker.stf").write());

    const auto picture = FaultyResources::makePng (PngFault::none);
    const auto pictureLink = "data:image/png;base64," + juce::Base64::toBase64 (picture.getData(), picture.getSize());
    // The skin names the font by its path in this same archive, and the SVG carries its picture
    // within itself.
    archives.add ("skin.zip", StoredArchive()
                                  .add ("__components.xml",
                                        textBytes ("<SKIN skin=\"resources.zip\" skinEngineVersion=\"2.0\">\n"
                                                   "  <PopupMenuSkin font=\"Fonts/QelArrows.stf\"/>\n</SKIN>\n"))
                                  .add ("svg/picture.svg",
                                        textBytes ("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                                                   "width=\"8\" height=\"6\"><image width=\"8\" height=\"6\" xlink:href=\""
                                                   + pictureLink + "\"/></svg>"))
                                  .add ("png/sound.png", picture)
                                  .addFile ("Fonts/QelArrows.stf")
                                  .addFile ("missing_image_release.png")
                                  .write());

    // The entries that crashed or hung the program's readers, each beside a sound one.
    const struct
    {
        const char* name;
        juce::MemoryBlock entry;
    } faults[] = {
        { "png-corrupt-idat", FaultyResources::makePng (PngFault::corruptIdat) },
        { "png-bad-filter", FaultyResources::makePng (PngFault::badFilter) },
        { "png-crc-error", FaultyResources::makePng (PngFault::crcError) },
        { "png-bit-length-repeat", FaultyResources::makePng (PngFault::bitLengthRepeat) },
        { "stf-looping", FaultyResources::makeLoopingTypeface() },
    };

    // A picture whose width JUCE reads as 0 overflowed its bounds arithmetic.
    archives.add ("regression-svg-picture-width-zero.zip",
                  StoredArchive()
                      .add ("svg/picture.svg",
                            textBytes ("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                                       "width=\"8\" height=\"6\"><image width=\"B\" height=\"6\" xlink:href=\""
                                       + pictureLink + "\"/></svg>"))
                      .write());

    for (const auto& fault : faults)
    {
        const juce::String name (fault.name);
        // stf-looping becomes Fonts/stf-looping.stf in regression-stf-looping.zip, and the other
        // faults become a .png below png. The sound picture is added first, so it stands before
        // the fault in the archive.
        archives.add ("regression-" + name + ".zip",
                      StoredArchive()
                          .add ("png/sound.png", picture)
                          .add (name.startsWith ("stf") ? "Fonts/" + name + ".stf" : "png/" + name + ".png", fault.entry)
                          .write());
    }
}

//==============================================================================
// The firmware utility's files: .syx files of every kind it recognises, written with the program's
// preset and cab writers (the kinds the program only sends are frames of their functions), and
// zipped multi-file releases.

/** A frame of the function with a small payload, as the files the utility only sends hold them. */
juce::MidiMessage payloadFrame (juce::uint8 function, juce::uint8 model = DeviceModel::kr5)
{
    // The payload is the same for all functions, so what tells the frames apart is the function.
    // The eight values lie below 0x80, as SysEx data has to.
    const juce::uint8 payload[] = { 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08 };
    juce::MidiMessage message;
    buildSysEx (message, function, payload, sizeof (payload), model);
    return message;
}

/** The input of the firmware file target: the byte that picks the firmware (bit 0: 5.00 or
    later) and the destination bank (bits 1-2), then the file. */
juce::MemoryBlock utilityInput (int choice, const juce::MemoryBlock& file)
{
    juce::MemoryBlock input;
    // As in presetInput, the int's first byte in memory is used. Choice 2 gives destination bank
    // 1, choice 4 bank 2, and choice 1 sets the firmware bit alone.
    input.append (&choice, 1);
    input.append (file.getData(), file.getSize());
    return input;
}

void writeFirmwareUtilitySeeds (const juce::File& corpus)
{
    const SeedFolder files (corpus, "firmware_files");
    const auto frames = [] (std::initializer_list<juce::uint8> functions)
    {
        Messages messages;

        for (auto function : functions)
            messages.push_back (payloadFrame (function));

        return join (messages);
    };

    // presetTransfer takes its model from here, until the end of the function; payloadFrame has
    // the KR5 as its default. The inner scope below switches to an earlier model for one file and
    // gives the KR5 back afterwards.
    const ScopedBuilderModel model (DeviceModel::kr5);
    files.add ("preset.syx", utilityInput (0, join (presetTransfer (3, 40))));
    files.add ("preset-bank.syx", utilityInput (2, [] { auto m = presetTransfer (0, 8); append (m, presetTransfer (1, 8)); append (m, presetTransfer (2, 8)); return join (m); }()));
    files.add ("cab.syx", utilityInput (0, standardCabFile (DeviceModel::kr5, 100)));
    files.add ("cab-bank.syx", utilityInput (4, [] { auto bank = standardCabFile (DeviceModel::kr5, 100); const auto second = standardCabFile (DeviceModel::kr5, 60); bank.append (second.getData(), second.getSize()); return bank; }()));
    files.add ("system.syx", utilityInput (0, frames ({ SysExFunction::systemDataHeader, SysExFunction::systemData, SysExFunction::systemDataEnd })));
    files.add ("firmware.syx", utilityInput (0, frames ({ SysExFunction::firmwareStart, SysExFunction::firmwareStart })));
    files.add ("firmware-type.syx", utilityInput (0, frames ({ SysExFunction::firmwareTypeStart })));
    files.add ("foot-controller.syx", utilityInput (0, frames ({ SysExFunction::function04, SysExFunction::function04 })));
    files.add ("pelvox.syx", utilityInput (1, frames ({ SysExFunction::pelvoxStart })));
    files.add ("other-program.syx", utilityInput (0, frames ({ SysExFunction::presetCab })));

    {
        const ScopedBuilderModel other (earlierModel);
        files.add ("other-model-preset.syx", utilityInput (0, join (presetTransfer (3, 40))));
    }

    const SeedFolder releases (corpus, "firmware_release");
    // The release target pairs each entry with the next as its release notes, which here makes
    // notes.pdf the notes of the foot controller file.
    releases.add ("two-files.zip", StoredArchive()
                                       .add ("kr5-firmware-12p00.syx", frames ({ SysExFunction::firmwareStart, SysExFunction::firmwareStart }))
                                       .add ("kr5-foot-controller.syx", frames ({ SysExFunction::function04 }))
                                       .add ("notes.pdf", textBytes ("%PDF-1.4\n% release notes\n"))
                                       .write());
    // The one archive of this function whose entry is packed, at level 9, so that reading the file
    // has to unpack it.
    releases.add ("packed.zip", StoredArchive (9).add ("kr5-firmware-12p00.syx", join (presetTransfer (3, 200))).write());
    releases.add ("empty.zip", StoredArchive().write());
}

//==============================================================================
// The documents of the editor's windows, written with their own writers, and the ones that have
// none, written by hand in the form their readers take.

void writeFootControllerSeeds (const juce::File& corpus)
{
    const auto scratch = FuzzSupport::getScratchFolder().getChildFile ("Seed.kwlayout");
    const SeedFolder layouts (corpus, "kw_layout_file");

    DeviceVersionInfo device;
    device.model = DeviceModel::kr5;
    device.major = 12;

    KwLayoutArray written;

    for (int i = 0; i < 2; ++i)
    {
        auto* layout = written.add (std::make_unique<KwLayout>());
        layout->valid = 1;
        layout->name = i == 0 ? juce::String ("Live") : juce::String (juce::CharPointer_UTF8 ("Studio \xc3\xa9"));

        for (int n = 0; n < KwLayout::numSwitches; ++n)
        {
            auto& record = layout->switches[(size_t) n];
            // The values vary with the switch: the second is 4 for even n and 1 for odd, the texts
            // run from Sw1 and the colours from 0xFF2080 upwards, so that switches mixed up in
            // reading would show.
            record.tap = { 1, n % 2 == 0 ? 4 : 1, n % 3, 1, "Sw" + juce::String (n + 1), { 7 + n, 1, 0, 0, 0, 0 }, 0xFF2080 + n, { 1, 2, 0 }, { 0, 1, 0 } };
            record.hold = { 1, 4, 0, 0, {}, { 3, 0, 0, 0, 0, 0 } };
            record.perPresetOverride = n == 5 ? 2 : -1;
        }
    }

    // The first byte picks the device the file is read for (0: the KR5 at 12.00, 3: the KR2).
    const auto addLayout = [&layouts] (const juce::String& name, int device, const juce::MemoryBlock& file)
    {
        juce::MemoryBlock input;
        input.append (&device, 1);
        input.append (file.getData(), file.getSize());
        layouts.add (name, input);
    };

    // write gives an error text, empty on success, so a failed write makes no seeds.
    if (KwLayoutFile::write (scratch, written, device).isEmpty())
    {
        juce::MemoryBlock file;
        scratch.loadFileAsData (file);
        addLayout ("two-layouts.kwlayout", 0, file);
        // The same bytes with 3 in front: the target then reads a file of the KR5 for the KR2 and
        // the block references are remapped.
        addLayout ("two-layouts-for-the-kr2.kwlayout", 3, file);
    }

    // Written by hand because KwLayoutFile::write makes version 2. The holds leave out the display
    // and colour attributes, and the second switch has a tap that is not valid and no hold.
    addLayout ("version-1.kwlayout", 0,
               textBytes ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<KW-Layout version=\"1\" deviceId=\"17\" deviceMajor=\"11\" deviceMinor=\"1\" valid=\"1\" name=\"Old\">\n"
                          "  <Switch><tap valid=\"1\" category=\"4\" function=\"0\" displayFunc=\"1\" displayCustom=\"Amp\" ringColor=\"255\">"
                          "<param value=\"5\"/><param value=\"-1\"/></tap>"
                          "<hold valid=\"1\" category=\"4\" function=\"2\"><param value=\"9\"/></hold></Switch>\n"
                          "  <Switch><tap valid=\"0\"/></Switch>\n"
                          "</KW-Layout>\n"));
    scratch.deleteFile();
}

void writeSongSeeds (const juce::File& corpus)
{
    const auto scratch = FuzzSupport::getScratchFolder();
    const SeedFolder songs (corpus, "song_files");

    DeviceVersionInfo device;
    device.model = DeviceModel::kr5;
    device.major = 12;
    // The object is given a pointer to device, so device has to outlive it; as a local declared
    // earlier, it does.
    SongSetListFiles files ({ nullptr, &device, {}, {} });

    for (int i = 0; i < 3; ++i)
    {
        SongRecord song;
        song.number = i;
        // The second song's name has a non-ASCII letter and characters that XML escapes.
        song.name = i == 1 ? juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 & \"Bar\"")) : "Song " + juce::String (i + 1);

        // For i = 2 and n = 3 the section is Verse 3 with 2 * 8 + 3 = 19 and 3 % 8 = 3. The first
        // number is unique across the songs as long as a song has at most eight sections.
        for (size_t n = 0; n < song.sections.size(); ++n)
            song.sections[n] = { n == 0 ? "Intro" : "Verse " + juce::String ((int) n), (int) (i * 8 + n), (int) n % 8 };

        files.getSongs().add (song);
    }

    SetListRecord setList;
    setList.number = 1;
    setList.name = "Friday";
    setList.songIds = { 1, 3, 2 };
    files.getSetLists().add (setList);
    setList.number = 2;
    setList.name = "Empty";
    // The record is used again for the second list; emptying its ids gives a set list without
    // songs.
    setList.songIds = {};
    files.getSetLists().add (setList);

    if (files.writeSongsFile (scratch.getChildFile ("Seed.qel-songs")).isEmpty())
        songs.addFile ("three-songs.qel-songs", scratch.getChildFile ("Seed.qel-songs"));

    if (files.writeSetListFile (scratch.getChildFile ("Seed.qel-setlist")).isEmpty())
        songs.addFile ("two-set-lists.qel-setlist", scratch.getChildFile ("Seed.qel-setlist"));
}

void writeScaleSeeds (const juce::File& corpus)
{
    const auto file = FuzzSupport::getScratchFolder().getChildFile ("Seed.glblscale");
    const SeedFolder scales (corpus, "scale_file");

    juce::StringArray values;

    // Steps of 100, moved by 0, 7 or 14, with one decimal: i = 5 gives 500 + 14 and .5, so 514.5.
    for (int i = 0; i < 12; ++i)
        values.add (juce::String (i * 100 + (i % 3) * 7) + "." + juce::String (i % 10));

    // The beta flag 0x40 is set in the major number here and not in the second file, which has no
    // values at all.
    if (writeGlobalScaleFile (file, values, { DeviceModel::kr5, 0x40 | 12, 5 }).isEmpty())
        scales.addFile ("twelve-notes.glblscale", file);

    if (writeGlobalScaleFile (file, {}, { DeviceModel::kr5, 12, 0 }).isEmpty())
        scales.addFile ("no-notes.glblscale", file);
}

void writeParamScriptSeeds (const juce::File& corpus)
{
    const SeedFolder scripts (corpus, "param_script");
    // Beside plain values the script has a negative one, an entry without a value and the text
    // nan.
    scripts.add ("script.xml",
                 juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAM_IMPORT_SCRIPT>\n"
                               "  <PARAMETER effect=\"ID_DISTORT1\" param=\"DISTORT_BASS\" value=\"2.5\"/>\n"
                               "  <PARAMETER effect=\"ID_DISTORT1\" param=\"DISTORT_MID\" value=\"-3\"/>\n"
                               "  <PARAMETER effect=\"ID_CAB1\" param=\"CABINET_LEVEL1\"/>\n"
                               "  <PARAMETER effect=\"ID_DELAY1\" param=\"DELAY_TIME\" value=\"350\"/>\n"
                               "  <PARAMETER effect=\"ID_REVERB1\" param=\"REVERB_MIX\" value=\"nan\"/>\n"
                               "  <PARAMETER effect=\"ID_NOTHING\" param=\"X\" value=\"1\"/>\n"
                               "</PARAM_IMPORT_SCRIPT>\n"));
    scripts.add ("other-root.xml", juce::String ("<PRESET_SCRIPT><PARAMETER effect=\"ID_DISTORT1\"/></PRESET_SCRIPT>"));
}

void writeFeedSeeds (const juce::File& corpus)
{
    const SeedFolder feeds (corpus, "update_feeds");
    feeds.add ("application-feed.xml",
               juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KR5-EDIT>\n"
                             "  <VERSION major=\"1\" minor=\"4\" revision=\"0\" compatibility=\"true\" eol=\"true\" encrypted=\"false\">"
                             "<URL linux=\" https://updates.example/kr5-edit-1.4.0.deb \" linuxExtension=\".deb\" win=\"https://updates.example/setup.exe\" "
                             "sha256=\"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08\"/></VERSION>\n"
                             "  <RELEASENOTES url=\"https://updates.example/notes.txt\"/>\n"
                             "  <EOLNOTES url=\"https://updates.example/eol.html\"/>\n"
                             "  <FIRMWARE major=\"5\" minor=\"2\" revision=\"1\"/>\n"
                             "</KR5-EDIT>\n"));
    // The last product has no name and a major number of 2147483648, one more than a 32-bit int
    // holds. The id 65552 does not fit a byte; cut to one it would be 16.
    feeds.add ("firmware-feed.xml",
               juce::String ("<?xml version=\"1.0\"?>\n<FIRMWAREFEED>\n"
                             "  <PRODUCT modelID=\"18\" name=\"KR5\"><VERSION major=\"12\" revision=\"5\" compatibility=\"true\" eol=\"true\">"
                             "<FIRMWARE url=\"https://updates.example/kr5-1205.zip\" isZip=\"true\">"
                             "<zipAsset filename=\"kr5-firmware.syx\" name=\"Firmware\" description=\"First\" releaseNotes=\"notes.pdf\"/>"
                             "<zipAsset filename=\"kr5-foot-controller.syx\" name=\"Foot controller\"/></FIRMWARE>"
                             "<RELEASENOTES url=\"https://updates.example/fail.txt\"/><EOLNOTES url=\"https://updates.example/eol.txt\"/>"
                             "<FACTORYPRESETS url=\"https://updates.example/presets.syx\"/></VERSION></PRODUCT>\n"
                             "  <PRODUCT modelID=\"65552\" name=\"Zib-Fx III\"><VERSION major=\"21\" revision=\"0\"/></PRODUCT>\n"
                             "  <PRODUCT modelID=\"17\"><VERSION major=\"2147483648\"/></PRODUCT>\n"
                             "</FIRMWAREFEED>\n"));
}

void writeExchangeServerSeeds (const juce::File& corpus)
{
    const SeedFolder requests (corpus, "exchange_server");
    // Builds a whole request around the body. Content-Length is counted in UTF-8 bytes, not
    // characters, as HTTP defines it.
    const auto post = [] (const juce::String& path, const juce::String& body)
    {
        return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: "
               + juce::String (body.getNumBytesAsUTF8()) + "\r\n\r\n" + body;
    };

    requests.add ("search-presets.http", post ("/zib-edit/search2.php",
                                               "searchType=preset&product=13&field=0&terms=&setup=0&sortBy=downloads&isSortedForwards=0"
                                               "&itemsPerPage=15&pageNumber=2&filterText=clean"));
    requests.add ("search-cabs.http", post ("/zib-edit/search2.php", "searchType=cab&product=13&field=1&terms=4x12+V30&itemsPerPage=0"));
    requests.add ("count.http", post ("/zib-edit/dl-count.php", "searchType=preset&id=3"));
    requests.add ("preset-file.http", juce::String ("GET /presets/Preset%201.syx HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    requests.add ("cab-file.http", juce::String ("GET /cabs/missing.syx?x=1 HTTP/1.1\r\n\r\n"));
    requests.add ("unknown-path.http", juce::String ("GET /index.html HTTP/1.0\r\n\r\n"));
    // Page numbers and sizes whose product passed the largest int, which the service once
    // multiplied in an int.
    requests.add ("regression-page-far-beyond.http", post ("/zib-edit/search2.php", "searchType=preset&product=13&itemsPerPage=100000&pageNumber=100000"));
    // The largest 32-bit int as page size, so that adding to it or multiplying it in an int would
    // overflow; the product in the request before is 10000000000.
    requests.add ("regression-largest-page-size.http", post ("/zib-edit/search2.php", "searchType=cab&product=13&itemsPerPage=2147483647"));
    // A request line of UTF-8 lead bytes without their continuation bytes, which once made the
    // server's reader cut a string of a negative length, and escapes that make such bytes.
    const char notUtf8[] = "P\xb1\xac\xab\xdf\xd0\x85\x96\xa0-edit/search2.php HTTP/1.1\r\nContent-Length: 4\r\n\r\na\xf0=\x9f";
    // Passed as raw bytes, since a juce::String is meant for valid UTF-8. The - 1 leaves out the
    // null that ends the literal.
    requests.add ("regression-request-line-not-utf8.http", juce::MemoryBlock (notUtf8, sizeof (notUtf8) - 1));
    requests.add ("escapes-not-utf8.http", post ("/zib-edit/search2.php", "searchType=preset&product=13&terms=%F0%9F&filterText=%E9%DF&sortBy=%C3"));
    // Announces 400 bytes and brings 14, so the body stays incomplete.
    requests.add ("incomplete.http", juce::String ("POST /zib-edit/search2.php HTTP/1.1\r\nContent-Length: 400\r\n\r\nsearchType=cab"));
}
} // namespace

int main (int argc, char** argv)
{
    // The corpus folder is the one argument; without it nothing is written and the exit code is 2.
    if (argc != 2)
    {
        std::fprintf (stderr, "Usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }

    // A relative path counts from the current folder; getChildFile takes an absolute one as it is.
    const auto corpus = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    {
        // The simulator is started once for the three writers that send requests, and stopped at
        // the end of the block before the others run.
        SimulatedDevice device;
        writeProtocolSeeds (corpus, device);
        writeCabSeeds (corpus, device);
        writePresetSeeds (corpus, device);
    }

    // These writers need no device. Their order is free, since each has target folders of its own
    // and writes its scratch files before reading them.
    writeConverterSeeds (corpus);
    writeBlockFileSeeds (corpus);
    writeBundleSeeds (corpus);
    writeColourSeeds (corpus);
    writeSettingsSeeds (corpus);
    writeLanguageSeeds (corpus);
    writeXmlSeeds (corpus);
    writeResourceArchiveSeeds (corpus);
    writeFirmwareUtilitySeeds (corpus);
    writeFootControllerSeeds (corpus);
    writeSongSeeds (corpus);
    writeScaleSeeds (corpus);
    writeParamScriptSeeds (corpus);
    writeFeedSeeds (corpus);
    writeExchangeServerSeeds (corpus);
    // Tells that the arguments were right; a seed that could not be written shows on stderr.
    return 0;
}
