// Reading SysEx files: a preset with its cabs (readPresetCabFile) and a stored block data sequence
// (parseBlockDataMessages), each read as a file of the model its first frame names and as a KR5
// file. Beyond the sanitizers it checks that a preset-and-cab file that does not read leaves no
// items, that the items of one that does are taken from the file, and that block data written
// again with the program's writers reads back the same.

#include "FuzzSupport.h"

#include "protocol/BlockDataTransfer.h"
#include "protocol/DeviceInfo.h"
#include "protocol/PresetCabTransfer.h"
#include "protocol/SysExFunctions.h"
#include "protocol/TransferCodec.h"

namespace
{
using FuzzSupport::require;

void readPresetCabs (const juce::MemoryBlock& stream, juce::uint8 model)
{
    std::array<juce::uint8, 2> start {};
    juce::OwnedArray<juce::MemoryBlock> items;

    if (! readPresetCabFile (stream, model, start, items))
    {
        require (items.isEmpty(), "a preset-and-cab file that does not read leaves no items");
        return;
    }

    size_t total = 0;

    for (auto* item : items)
    {
        const SysExReader first (item->getData(), (int) item->getSize());
        require (first.hasFunction (SysExFunction::presetHeader) || first.hasFunction (SysExFunction::cabHeader), "every item starts with a preset or cab header");
        total += item->getSize();
    }

    require (total <= stream.getSize(), "the items of a preset-and-cab file are taken from the file");
}

/** Writes block data as the program stores it: the header, the values in as many messages as
    they need and the end message. */
juce::MemoryBlock writeBlockData (const BlockData& data)
{
    juce::MemoryBlock stream;
    const auto append = [&stream] (auto build)
    {
        juce::MidiMessage message;
        build (message);
        stream.append (message.getRawData(), (size_t) message.getRawDataSize());
    };

    BlockDataHeader header;
    header.id = data.id;
    header.count = (juce::uint16) data.values.size();
    append ([&] (juce::MidiMessage& m) { buildBlockDataHeader (m, currentSysExModel.load(), header); });

    const auto capacity = TransferCodec::dataCapacity (getPayloadLayout (SysExFunction::blockDataValues, currentSysExModel.load()),
                                                       TransferCodec::septetsPerWord16);

    for (int first = 0; first < data.values.size(); first += capacity)
    {
        std::vector<juce::uint16> chunk;

        for (int i = first; i < juce::jmin (first + capacity, data.values.size()); ++i)
            chunk.push_back ((juce::uint16) data.values[i]);

        append ([&] (juce::MidiMessage& m) { buildBlockDataValues (m, currentSysExModel.load(), (int) chunk.size(), chunk); });
    }

    append ([] (juce::MidiMessage& m) { buildSysEx (m, SysExFunction::blockDataEnd, nullptr, 0, currentSysExModel.load()); });
    return stream;
}

void readBlockData (const juce::MemoryBlock& stream)
{
    BlockData data;

    if (! parseBlockDataMessages (stream, data))
        return;

    require (data.values.size() <= 0xFFFF, "block data holds no more values than its header can announce");

    BlockData again;
    require (parseBlockDataMessages (writeBlockData (data), again) && again.id == data.id && again.values == data.values,
             "block data written again reads back the same");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto stream = FuzzSupport::toBlock (data, size);

    for (auto model : { DeviceModel::kr5, SysExReader (data, (int) size).getModel() })
        readPresetCabs (stream, model);

    readBlockData (stream);
    return 0;
}
