#pragma once

#include "SimulatedParameters.h"

#include <juce_core/juce_core.h>

#include <array>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

/**
    One preset as the simulated KR5 stores it: the preset image that dumps carry, plus the scene
    names and the routing grid that the preset status reports.

    The name lives inside the image, where the editor's preset reader looks for it: word 1 holds
    the tag 0xAA55 and bytes 8-39 the zero-terminated name. The grid is edited beside the image
    and travels in the image's packed body (SimulatedPresetImage): a preset received as a stream
    brings its grid when its image reads, and a dump brings the image up to the grid as edited. The scene names
    are not in the image: a preset received as a stream keeps those of the location it replaces.
*/
struct SimulatedPreset
{
    static constexpr int wordCount = 8 * 1024;
    static constexpr int nameLength = SimulatedParameters::nameLength;
    static constexpr int sceneCount = SimulatedParameters::sceneCount;
    static constexpr int gridCells = SimulatedParameters::gridCells;
    static constexpr juce::uint16 nameTag = 0xAA55;

    /** A grid cell: the block placed there (0 for none) and its routing word. */
    struct Cell
    {
        juce::uint16 blockId = 0, routing = 0;

        bool operator== (const Cell& other) const noexcept { return blockId == other.blockId && routing == other.routing; }
    };

    using Name = std::array<char, nameLength>;

    std::vector<juce::uint16> words = std::vector<juce::uint16> ((size_t) wordCount);
    std::array<Name, sceneCount> sceneNames {};
    std::array<Cell, gridCells> grid {};

    /** The values that parameter messages set in the preset's blocks, as raw 32-bit words by
        block, channel and parameter (the global blocks keep theirs outside the presets). */
    std::map<std::tuple<int, int, int>, juce::uint32> values;

    /** The name in the image; empty when the image carries no name tag. */
    juce::String getName() const;

    /** Writes the name (at most 31 bytes) and the name tag into the image; an image whose CRC
        was right keeps it right. */
    void setName (const juce::String& name);

    /** Takes the grid from the image when the image reads; keeps the grid otherwise. */
    void takeGridFromImage();

    /** Puts the grid into the image's body when the image reads and holds another grid (a dump
        does so before the image goes out); leaves the image otherwise. */
    void writeGridToImage();

    /** Sets a scene's name (at most 31 bytes); other scene numbers are ignored. */
    void setSceneName (int scene, const juce::String& name);

    /** A scene's name; empty for other scene numbers. */
    juce::String getSceneName (int scene) const;

    /** Writes the name, the scene names and the grid into a 640-byte preset status record at the
        places the status reports them. */
    void writeToStatus (juce::uint8* status) const;

    /** What a preset location holds when the device leaves the factory: a named image whose body
        holds the grid, scenes
        "Scene 1" to "Scene 8" and a signal chain across row 2 of the grid joined by cables:
        Input 1 (row 2) and Input 2 (row 4) in column 0 both feed the first effect; amp, cab and
        effects follow along row 2; the chain's last effect has a Chorus beside it in row 3, fed
        with it, and a shunt after them mixes the two; Output 1 (row 2) and Output 2 (row 3) take
        the shunt's signal in the column after it. Presets hold one of a few different chains, in
        turn by preset number. */
    static SimulatedPreset makeFactory (int presetNumber);

    /** The name of a preset location as the device leaves the factory. */
    static juce::String factoryName (int presetNumber);

    /** The blocks along row 2 of the chain that a preset location holds when the device leaves
        the factory, in signal order: Input 1, the effects, Output 1. */
    static const std::vector<juce::uint16>& getFactoryChain (int presetNumber);

    /** The row that the factory chains run along. */
    static constexpr int factoryChainRow = 2;
};

/**
    The simulated KR5's memory: 512 presets and the edit buffer, the cab banks and the block data of
    the blocks in the edit buffer and of the modifiers. It knows nothing of messages; the caller
    serialises access. A stored preset is made from its factory pattern when it is first used.

    Cabs are addressed by one number, bank * 1024 + index, for standard and high-resolution cabs
    alike; the banks are Factory 1, Factory 2, User, Legacy and Scratchpad, of which User and
    Scratchpad can be written. A cab never written reads as its factory image (factory banks) or
    as an empty slot named "<EMPTY>" (the others).
*/
class SimulatedMemory
{
public:
    static constexpr int presetCount = SimulatedParameters::presetCount;

    enum CabBank
    {
        factory1 = 0,
        factory2 = 1,
        user = 2,
        legacy = 3,
        scratchpad = 4,
        cabBankCount = 5
    };

    static constexpr int cabsPerBank = 1024;

    /** The words of a standard cab image (8 header words and 2040 samples). */
    static constexpr int standardCabWords = 2048;

    /** The words of a high-resolution cab image (8 header words and 65528 samples). */
    static constexpr int highResCabWords = 65536;

    /** The resolution tags (byte 31 of a cab image). */
    static constexpr juce::uint8 standardTag = 0x80, finedexTag = 0xA0, highResTag = 0xB0, emptyTag = 0xFF;

    /** The channels every block has. Until a stream replaces it, a block's data holds the values
        of each channel one after the other, as many per channel as its block record reports
        parameters (SimulatedBlockTypes), or defaultBlockValueCount values for an id of no type:
        the edit buffer's values of the block, each rounded to a whole 16-bit word (two's
        complement for negative ones), 0 for a value never set. */
    static constexpr int channelsPerBlock = 4;
    static constexpr int defaultBlockValueCount = 256;

    /** The preset's performance slots: its block data is its one channel of 351 values, and a
        stream of it sets those values in the edit buffer. */
    static constexpr int performanceBlock = 201;

    /** The memory as the device leaves the factory. */
    SimulatedMemory();

    //==============================================================================
    /** A stored preset; presetNumber must lie in 0..presetCount - 1. A location is made from
        its factory contents when first used. */
    SimulatedPreset& getPreset (int presetNumber);
    const SimulatedPreset& getPreset (int presetNumber) const;

    /** A stored preset's name, without making the location when nothing has used it yet (a
        read of every name then costs no image of every preset). */
    juce::String getPresetName (int presetNumber) const;

    /** The preset being edited. */
    SimulatedPreset& getEditBuffer() noexcept { return editBuffer; }
    const SimulatedPreset& getEditBuffer() const noexcept { return editBuffer; }

    /** Replaces the edit buffer by a copy of a stored preset (a preset change). */
    void loadEditBuffer (int presetNumber);

    //==============================================================================
    /** The number of a cab location. */
    static constexpr int cabNumber (CabBank bank, int index) noexcept { return (int) bank * cabsPerBank + index; }

    /** True for a number that addresses a cab location. */
    static bool isCabNumber (int number) noexcept;

    /** True for a location a cab may be written to (the User and Scratchpad banks). */
    static bool isWritableCab (int number) noexcept;

    /** The image stored at a cab location (empty for a number that is no location). */
    std::vector<juce::uint32> getCab (int number) const;

    /** Stores an image at a cab location; false (nothing stored) when it cannot be written. */
    bool storeCab (int number, std::vector<juce::uint32> words);

    /** The name in the first 31 bytes of a cab image, trimmed. */
    static juce::String getCabName (const std::vector<juce::uint32>& words);

    /** The resolution tag of a cab image (byte 31): standardTag, highResTag or emptyTag. */
    static juce::uint8 getCabTag (const std::vector<juce::uint32>& words);

    //==============================================================================
    /** A block's data values: the stored ones, or a starting pattern. */
    std::vector<juce::uint16> getBlockData (int blockId) const;

    /** Replaces a block's data values. */
    void storeBlockData (int blockId, std::vector<juce::uint16> values);

private:
    // Made when first used: 512 presets of 16 kB each would slow the device's start.
    mutable std::vector<std::optional<SimulatedPreset>> presets;
    SimulatedPreset editBuffer;
    std::map<int, std::vector<juce::uint32>> cabs;
    std::map<int, std::vector<juce::uint16>> blockData;
};
