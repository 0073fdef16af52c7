// The device's records as the worker thread takes them from a parameter reply: the preset status
// (kind 46), a grid block record (kind 1), a parameter definition and a value name, each filed
// where the program keeps it. The input is one parameter message; every reader gets it. Beyond the
// sanitizers it checks that the cell links of any routing stay inside the grid (0-83), lie in the
// neighbouring columns and agree from both ends, and that a definition reads back as stored.

#include "FuzzSupport.h"

#include "device/KR5DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "effects/GridCells.h"
#include "effects/KR5EffectManager.h"
#include "protocol/ParamMessageCodec.h"

namespace
{
using FuzzSupport::require;

/** The preset status as the worker takes it from a reply: its data, zero-filled to 640 bytes. */
PresetStatus statusFromReply (const ParamMessage& reply)
{
    juce::uint8 bytes[PresetStatus::size] {};
    std::memcpy (bytes, reply.data, (size_t) juce::jlimit (0, (int) PresetStatus::size, (int) reply.length));

    PresetStatus status;
    status.setFromData (bytes, PresetStatus::size);
    return status;
}

int columnOf (int cell)
{
    int row = 0, column = 0;
    require (cellToRowCol (cell, row, column), "a cell link stays inside the grid (0-83)");
    return column;
}

void checkCellLinks (const Ded3DeviceManager& devices)
{
    for (int cell = 0; cell < gridCells; ++cell)
    {
        juce::Array<int> inputs, outputs;
        devices.getRecords().getCellLinks (cell, inputs, outputs);
        const auto column = columnOf (cell);

        for (auto input : inputs)
        {
            require (columnOf (input) == column - 1, "a cell is fed from the column before it");

            juce::Array<int> ignored, outputsOfInput;
            devices.getRecords().getCellLinks (input, ignored, outputsOfInput);
            require (outputsOfInput.contains (cell), "a cell that feeds another lists it among its outputs");
        }

        for (auto output : outputs)
            require (columnOf (output) == column + 1, "a cell feeds the column after it");
    }
}

/** The device manager that files the records; one for the whole run, as it is large. */
KR5DeviceManager& getDeviceManager()
{
    static KR5DeviceManager devices;
    return devices;
}

void fileStatus (const PresetStatus& status)
{
    auto& devices = getDeviceManager();
    devices.getRecords().setPresetStatus (status);

    int number = 0;
    juce::String name;
    devices.getRecords().getPresetNumber (number);
    devices.getRecords().getCurrentScene (number);
    devices.getRecords().getPresetName (name);

    for (int scene = -1; scene <= PresetStatus::numScenes; ++scene)
        status.getSceneName (scene);

    juce::Array<GridRoutingEntry> routing;
    devices.getRecords().getGridRouting (routing);

    for (const auto& entry : routing)
        require (juce::isPositiveAndBelow (devices.getRecords().findBlockCell (entry.blockId), gridCells),
                 "every block of the routing is found in a cell");

    checkCellLinks (devices);
}

void fileBlockRecord (const ParamMessage& reply, const PresetStatus& status)
{
    const auto record = reply.length == (int) GridBlockRecord::size
                            ? GridBlockRecord::fromData (reply.data, GridBlockRecord::size)
                            : GridBlockRecord();
    record.getShortName();

    auto& devices = getDeviceManager();
    devices.getRecords().clearGrid();

    // Id 0 stands for "no block": it has no record of its own to find.
    if (devices.getRecords().placeBlockRecord (record) && record.getBlockId() != 0)
    {
        GridBlockRecord filed;
        require (devices.getRecords().getGridBlock (record.getBlockId(), filed) && filed == record,
                 "a filed block record is found under its block id");

        int channel = 0;
        devices.getRecords().getBlockChannel (record.getBlockId(), channel);
    }
}

/** The definition stored under the effect's block type and the parameter id, without the
    product's sharing of array elements. */
ParamDefinition::Ptr findStored (const EffectManager& effects, int effectId, int parameterId)
{
    const auto definition = effects.findEffectDefinition (getEffectType ((juce::uint16) effectId));
    return definition != nullptr ? definition->findParamDefinition ((juce::uint16) parameterId) : nullptr;
}

void storeDefinition (const juce::MidiMessage& message, const ParamMessage& reply)
{
    KR5EffectManager effects;
    const juce::MemoryBlock data (reply.data, (size_t) reply.length);

    if (effects.storeParamDefinition (reply.a, reply.b, data))
    {
        const auto definition = findStored (effects, reply.a, reply.b);
        require (definition != nullptr && definition->hasChanged(), "a stored definition is kept and marked changed");
        definition->getProperties();
    }

    ParamMessageCodec codec;
    juce::int32 effectId = 0, parameterId = 0;
    juce::String name;

    if (codec.parseNamedItemReply (message, effectId, parameterId, name) == 0
        && effects.addParamValueName (effectId, parameterId, name))
    {
        const auto definition = findStored (effects, effectId, parameterId);
        require (definition != nullptr && definition->getValueNames().contains (name),
                 "an added value name is among the definition's names");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0 || size > (size_t) std::numeric_limits<int>::max())
        return 0;

    const juce::MidiMessage message (data, (int) size);
    ParamMessage reply;

    if (! parseParamMessage (message, reply) || reply.status != 0)
        return 0;

    const auto status = statusFromReply (reply);
    fileStatus (status);
    fileBlockRecord (reply, status);
    storeDefinition (message, reply);
    return 0;
}
