#pragma once

#include "SimulatedDefinitions.h"
#include "protocol/ParamMessage.h"

#include <map>
#include <set>
#include <tuple>
#include <vector>

class SimulatedMemory;

/**
    The simulated KR5's edit state as parameter messages and the front panel see it: the current
    preset and scene, the edited flag, the blocks' channels and bypass states and a value store per
    block, channel and parameter. The preset's name, scene names and routing grid are those of the
    edit buffer in memory: a preset change loads the edit buffer from the stored preset, a save
    stores it, and renames and grid edits change it. Cabinet names are read from the cab memory,
    stored preset names from the stored presets ("<EMPTY>" for a preset without a name).

    Block records answer the blocks on the grid, the fixed blocks and the first instance of every
    block type, with the type's parameter count (SimulatedBlockTypes).

    Block moves (kind 54) and swaps (kind 129) are not carried out: they are answered with
    unsupportedStatus and change nothing.

    It answers one parameter request or front-panel action at a time; the caller serialises calls.
*/
class SimulatedParameters
{
public:
    static constexpr int presetCount = 512;
    static constexpr int gridCells = 84;
    static constexpr int sceneCount = 8;
    static constexpr int nameLength = 32;
    static constexpr int blockRecordSize = 80;
    static constexpr int presetStatusSize = 640;

    /** The actions of a kind-53 connection. */
    static constexpr juce::uint32 connect = 1, disconnect = 2;

    /** The status of a request the device cannot serve. */
    static constexpr juce::int32 unsupportedStatus = 1;

    /** The format flags a cabinet-name reply carries in its value: 0 for a standard cabinet and
        an empty slot, finedexCabFlags and highResCabFlags for the higher resolutions. */
    static constexpr juce::uint32 finedexCabFlags = 0x10, highResCabFlags = 0x20;

    /** The name a cabinet-name reply gives an empty User or Scratchpad slot. */
    static constexpr const char* emptyCabName = "EMPTY";

    /** The number of slots of each cab bank as the cabinet-name requests address them. */
    static constexpr int cabBankSlots[] { 1024, 1024, 1024, 189, 16 };

    /** The device name read as block 1, parameter 1348. */
    static constexpr const char* deviceName = "KR5";

    /** Works on the edit buffer and the stored presets of that memory, which must outlive it. */
    explicit SimulatedParameters (SimulatedMemory& memoryToUse);

    /** Fills reply (a copy of the request with its status, value and data) for a request. */
    void answer (const ParamMessage& request, ParamMessage& reply);

    //==============================================================================
    // Changes made on the device itself; each gives false, changing nothing, when refused.

    /** Loads a stored preset into the edit buffer and clears the edited flag. */
    bool loadPreset (int presetNumber);

    /** Makes a scene 0-7 current. */
    bool selectScene (int scene);

    /** Sets a value of a block on the grid (or a fixed block) in one of its channels and marks
        the preset edited. */
    bool editValue (int block, int parameter, int channel, float value);

    /** Places a block in an empty grid cell and marks the preset edited; refused for a block
        already on the grid. */
    bool placeBlock (int cell, int blockId);

    /** Empties an occupied grid cell and marks the preset edited; refused for an empty cell. */
    bool emptyCell (int cell);

    //==============================================================================
    int getCurrentPreset() const noexcept { return currentPreset; }
    int getCurrentScene() const noexcept { return currentScene; }
    bool isEdited() const noexcept { return edited; }

    /** True for a fixed block and for a block in the edit buffer's grid. */
    bool hasBlock (int id) const;

    /** The block in a grid cell of the edit buffer (0 for an empty cell or a cell outside the grid). */
    int getBlockAt (int cell) const;

    /** The cell selected by the last kind-48 request. */
    int getSelectedCell() const noexcept { return selectedCell; }

    /** A block's channel and bypass state; -1 for a block that is not on the grid. */
    int getBlockChannel (int block) const;
    int getBlockBypassed (int block) const;

    /** A scene's name in the edit buffer (trailing blanks kept). */
    juce::String getSceneName (int scene) const;

    /** Answers the block-record requests of a block with a non-zero status until clearFaults. */
    void failBlockRecord (int block) { failedBlockRecords.insert (block); }

    /** Sets bit 7 of the first byte of the name that answers a request of that kind and value
        (a preset name or a cab slot), until clearFaults. */
    void setNameStartingHigh (int kind, juce::uint32 value) { highNames.insert ({ kind, value }); }

    /** Describes a parameter of an effect id with the given definition (kinds 28 and 31) in place
        of its own, until clearFaults: a faulty firmware's ranges, names or replies. */
    void replaceDefinition (int effectId, int parameterId, const SimulatedDefinitions::Definition& definition);

    /** Answers every request of that kind and value with a non-zero status until clearFaults (a
        preset name or a cab slot the firmware refuses). */
    void refuseRequest (int kind, juce::uint32 value) { refusedRequests.insert ({ kind, value }); }

    /** Removes the faults set by failBlockRecord, setNameStartingHigh, replaceDefinition and
        refuseRequest. */
    void clearFaults();

    /** Answers block-record requests with this many bytes (a faulty firmware's short record);
        a length shorter than a record is zero-filled. */
    void setBlockRecordLength (int length) noexcept { blockRecordLength = juce::jlimit (0, blockRecordSize, length); }

    /** The processor load in percent that the last preset status carried in bytes 12-15; it
        drifts a little with every status, in a fixed pattern that never repeats a value twice
        in a row. */
    float getCpuLoad() const noexcept;

    /** A stored value as a float (0 when never set). */
    float getValue (int block, int channel, int parameter) const;

private:
    struct Block
    {
        juce::int32 channel = 0, bypassed = 0;
    };

    void answerGridEdit (const ParamMessage& request, ParamMessage& reply);
    void answerCabName (const ParamMessage& request, ParamMessage& reply) const;
    void answerPresetName (const ParamMessage& request, ParamMessage& reply) const;
    bool savePresetAs (int presetNumber);
    Block blockState (int id) const;
    void writeBlockRecord (int id, ParamMessage& reply) const;
    void writePresetStatus (ParamMessage& reply);
    juce::uint32 valueBits (int block, int parameter) const;

    SimulatedMemory& memory;
    int currentPreset = 0, currentScene = 0;
    bool edited = false;
    int statusCount = 0;
    int selectedCell = 0;
    int blockRecordLength = blockRecordSize;
    std::set<int> failedBlockRecords;
    std::set<std::pair<int, juce::uint32>> highNames, refusedRequests;
    std::map<std::pair<int, int>, SimulatedDefinitions::Definition> replacedDefinitions;
    std::map<int, Block> blocks; // the state of blocks changed since they were placed
    std::map<std::tuple<int, int, int>, juce::uint32> values;
};
