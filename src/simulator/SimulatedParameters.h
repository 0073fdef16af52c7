#pragma once

#include "protocol/ParamMessage.h"

#include <array>
#include <map>
#include <tuple>
#include <vector>

/**
    The simulated KR5's edit state as parameter messages see it: the current preset and scene, the
    edited flag, preset and scene names, a routing grid of 84 cells and a value store per block,
    channel and parameter. It answers one parameter request at a time; the caller serialises calls.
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

    /** Parameter kinds the simulator serves. */
    enum Kind
    {
        blockRecord = 1,
        setValue = 9,
        valueWithText = 26,
        rawValue = 27,
        presetStatus = 46,
        bypass = 18,
        toggleBypass = 20,
        setChannel = 22,
        readChannel = 23,
        changeScene = 36,
        savePreset = 38,
        changePreset = 39,
        presetName = 40,
        sceneName = 43,
        selectCell = 48,
        insertBlock = 50,
        deleteBlock = 51,
        resetBlock = 52,
        connectCells = 53,
        moveBlock = 54,
        swapBlocks = 129
    };

    /** The actions of a kind-53 connection. */
    static constexpr juce::uint32 connect = 1, disconnect = 2;

    /** The status of a request the device cannot serve. */
    static constexpr juce::int32 unsupportedStatus = 1;

    /** The device name read as block 1, parameter 1348. */
    static constexpr const char* deviceName = "KR5";

    SimulatedParameters();

    /** Fills reply (a copy of the request with its status, value and data) for a request. */
    void answer (const ParamMessage& request, ParamMessage& reply);

    int getCurrentPreset() const noexcept { return currentPreset; }
    int getCurrentScene() const noexcept { return currentScene; }
    bool isEdited() const noexcept { return edited; }

    /** The block in a grid cell (0 for an empty cell or a cell outside the grid). */
    int getBlockAt (int cell) const;

    /** The routing input mask of a grid cell: bit r set when row r of the previous column feeds it. */
    int getInputMask (int cell) const;

    /** The cell selected by the last kind-48 request. */
    int getSelectedCell() const noexcept { return selectedCell; }

    /** A block's channel and bypass state; -1 for a block that is not on the grid. */
    int getBlockChannel (int block) const;
    int getBlockBypassed (int block) const;

    /** A preset's or scene's name as stored (trailing blanks kept). */
    juce::String getPresetName (int preset) const;
    juce::String getSceneName (int scene) const;

    /** Answers block-record requests with this many bytes (a faulty firmware's short record);
        a length shorter than a record is zero-filled. */
    void setBlockRecordLength (int length) noexcept { blockRecordLength = juce::jlimit (0, blockRecordSize, length); }

    /** The last value of a kind-54 move. */
    juce::uint32 getLastMove() const noexcept { return lastMove; }
    /** A stored value as a float (0 when never set). */
    float getValue (int block, int channel, int parameter) const;

    /** The block ids placed in the grid at start, cell 0 first (the rest of the grid is empty). */
    static const std::vector<juce::uint16>& getStartingBlocks();

private:
    struct Block
    {
        juce::int32 channel = 0, bypassed = 0;
    };

    bool hasBlock (int id) const { return blocks.count (id) != 0; }
    void answerGridEdit (const ParamMessage& request, ParamMessage& reply);
    void removeBlockAt (int cell);
    void writeBlockRecord (int id, ParamMessage& reply) const;
    void writePresetStatus (ParamMessage& reply) const;
    juce::uint32 valueBits (int block, int parameter) const;

    int currentPreset = 0, currentScene = 0;
    bool edited = false;
    std::vector<std::array<char, nameLength>> presetNames;
    std::array<std::array<char, nameLength>, sceneCount> sceneNames {};
    std::array<juce::uint16, gridCells> grid {};
    std::array<juce::uint16, gridCells> inputMasks {};
    int selectedCell = 0;
    int blockRecordLength = blockRecordSize;
    juce::uint32 lastMove = 0;
    std::map<int, Block> blocks;
    std::map<std::tuple<int, int, int>, juce::uint32> values;
};
