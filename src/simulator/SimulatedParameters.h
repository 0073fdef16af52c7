#pragma once

#include "SimulatedDefinitions.h"
#include "protocol/ParamMessage.h"

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

class SimulatedMemory;
class SimulatedPanelRequests;

/**
    The simulated KR5's edit state as parameter messages and the front panel see it: the current
    preset and scene, the edited flag, the blocks' channels and bypass states in each scene (set
    and read in the current scene), the modifiers attached to blocks' parameters and a value store
    per block, channel and parameter. The preset's name, scene names and routing grid are those of the
    edit buffer in memory: a preset change loads the edit buffer from the stored preset, a save
    stores it, and renames and grid edits change it. Cabinet names are read from the cab memory,
    stored preset names from the stored presets ("<EMPTY>" for a preset without a name).

    Block records answer the blocks on the grid, the fixed blocks and the first instance of every
    block type, with the instance index, channel count, parameter count and short name of the
    type (SimulatedBlockTypes), a set information flag and the global block linked. The device
    starts with Amp 1 linked to global block 5.

    Grid moves and shunts: kind 54 moves the block of the cursor cell (the cell of the last kind
    48) one step (codes 0-3: left, right, up, down), or the column (4, 5) or row (6, 7) holding
    it; the block or line trades places with its neighbour and the cursor follows it. Ids move
    with their input masks; a row move also trades the two rows' mask bits, so that the cables
    stay with their blocks, and the masks of column 0 are cleared (nothing feeds it). A step
    outside the grid, and a block move from an empty cell, are refused. Kind 50 places any block not on the grid,
    the shunts 1024-1087 among them, in the cursor cell, replacing the block there (the cell keeps
    its cables); kind 51 empties the cursor cell and clears the mask bits of
    the next column that referred to it. A swap (kind 129, data: cell A, cell B, flag) with flag 0 swaps the blocks of two
    occupied cells; with flag 1 it moves A's block into B, swapping when B holds a block. The
    input masks stay with their cells.

    Kind 52 resets the block's current channel: its values read 0 again, while its other
    channels, its channel and bypass states and its global-block link stay.

    Kind 37 answers the current scene. Kind 57 answers the modifier (3-34) attached to a block's
    parameter (a, b), 0 for none; kind 58 attaches the first free one, or answers the one already
    attached (refused with a status when every modifier is in use); kind 59 detaches the modifier
    a and frees it. A modifier attached this way gets block data (read with 0x1F, written with a
    block data stream) whose value 8 names the block it works on, values like a block's, a curve
    (graph traces 34 and 35) running from its Min to its Max, and a marker (kind 25 of parameter
    18) that moves along it with every request.

    What the editor's panels ask (SimulatedPanelRequests): a value write stores a value in
    device units in the block's current channel, marks the preset edited (unless the block is the
    Global block or the foot controller, whose values are the device's) and moves the block's
    change counter, as an edit on the front panel does. Kind 9 (and 14 and 16) carries the value
    in device units, clamped to the parameter's range (except on the blocks that keep records);
    kind 82 a normalised value, clamped to 0..1 and placed in the range; kinds 10-13 step the
    value up or down (10 and 12 up, 11 and 13 down; 1 for a parameter of whole values, else a
    hundredth of the range, a thousandth for 12 and 13; an on/off parameter goes on or off);
    kind 15 resets it to its default (the value of its range nearest to 0); kind 176 resets every
    parameter of an Amp's current channel but its type, and is refused for any other block;
    kind 78 copies every value of one channel of a block onto another of its channels. The
    reply echoes the value (normalised for 82 and the steps and resets, as written otherwise) with its display
    text. Kind 25 gives the normalised value, 88 and 90 a block's channel and bypass state (in the
    scene of their data byte, else in the current one), 87 and 89 set them in the scene of their
    data byte, 34 and 35 a graph trace's
    change number and its 128 floats, 81 a result, 121 links a block to a global block (b = 0
    link, 1 load, 2 both; value = the global block 1-8, 0 unlinks) and 122 reads that link (the
    global block, -1 when unlinked), 123 a block's change counter, which every change of the block
    moves on (also of the global settings and of the objects that keep records; the per-preset
    switches' counter moves too when a preset is loaded).

    Scenes: kind 79 (data [d, s]) copies scene s onto scene d, kind 149 (data [y, x]) trades
    scenes y and x; a scene is its name and the blocks' channels and bypass states in it. The
    foot-controller names (blocks 199 and 200, one character per parameter) and the labels of the
    performance slots (block 201 from parameters 30 and 190, block 1 from 8339 and 8499, 16
    characters each) are read whole with kind 26 on their first parameter.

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

    /** The device name read as block 1, parameter 1348, unless another is set. */
    static constexpr const char* deviceName = "KR5";

    /** Replaces the device name by these raw bytes (cut to a message's data), which need not
        be text. */
    void setDeviceName (const std::string& bytes) { deviceNameBytes = bytes; }

    /** The characters of the device name the editor writes, one per parameter (block 1), and
        how many there are. */
    static constexpr int deviceNameParameter = 1348, deviceNameLength = 32;

    /** Makes the characters written to the name parameters the device name (function 0x12 with
        code 27): one byte each, up to the first 0 or the first beyond a byte. */
    void takeWrittenDeviceName();

    /** The raw bytes of the device name. */
    const std::string& getDeviceName() const noexcept { return deviceNameBytes; }

    /** The global setting by which the firmware asks the editor to read its definitions again
        (block 1): 0 until set here or written by the editor, which clears it once it has read
        them. */
    static constexpr int editorRefreshParameter = 14906;

    /** Sets or clears the editor-refresh flag, as a firmware update does. */
    void setEditorRefreshFlag (bool isSet);

    /** Works on the edit buffer and the stored presets of that memory, which must outlive it. */
    explicit SimulatedParameters (SimulatedMemory& memoryToUse);

    ~SimulatedParameters();

    /** Fills reply (a copy of the request with its status, value and data) for a request. */
    void answer (const ParamMessage& request, ParamMessage& reply);

    //==============================================================================
    // Changes made on the device itself; each gives false, changing nothing, when refused.

    /** Loads a stored preset into the edit buffer and clears the edited flag. */
    bool loadPreset (int presetNumber);

    /** Makes a scene 0-7 current. */
    bool selectScene (int scene);

    /** Sets a value of a block on the grid (or a fixed block, or an object that keeps records,
        such as the per-preset switches) in one of its channels and marks the preset edited (a
        value of the Global block or the foot controller leaves it unedited). */
    bool editValue (int block, int parameter, int channel, float value);

    /** Places a block in an empty grid cell and marks the preset edited; refused for a block
        already on the grid. */
    bool placeBlock (int cell, int blockId);

    /** Empties an occupied grid cell and marks the preset edited; refused for an empty cell. */
    bool emptyCell (int cell);

    /** Connects the output of a cell to the input of a cell of the next column, or disconnects
        them, and marks the preset edited; refused for cells that are not in neighbouring columns. */
    bool connectCells (int sourceCell, int destinationCell, bool shouldConnect);

    /** Links a block on the grid to a global block 1-8, or unlinks it (0). */
    bool linkToGlobalBlock (int block, int globalNumber);

    /** Places every shunt not yet on the grid into the empty cells, in cell order, and marks
        the preset edited; refused when too few cells are empty. */
    bool placeAllShunts();

    /** Answers the next insert (kind 50) with this status, changing nothing. */
    void refuseNextInsert (juce::int32 status) noexcept { nextInsertStatus = status; }

    /** Makes a channel of a block on the grid (or a fixed block) its current one in the current
        scene; refused for a channel beyond the count its records report, other than the one the
        block is on. */
    bool selectChannel (int block, int channel);

    /** The channel count a block's records report: its type's (SimulatedBlockTypes), or the
        count set with setChannelCount. */
    int getChannelCount (int block) const;

    //==============================================================================
    int getCurrentPreset() const noexcept { return currentPreset; }
    int getCurrentScene() const noexcept { return currentScene; }
    bool isEdited() const noexcept { return edited; }

    /** Marks the preset edited: the edit buffer no longer holds the stored preset (one received
        into it, for instance). */
    void markEdited() noexcept { edited = true; }

    /** True for a fixed block and for a block in the edit buffer's grid. */
    bool hasBlock (int id) const;

    /** The block in a grid cell of the edit buffer (0 for an empty cell or a cell outside the grid). */
    int getBlockAt (int cell) const;

    /** The cell selected by the last kind-48 request. */
    int getSelectedCell() const noexcept { return selectedCell; }

    /** A block's channel and bypass state in the current scene; -1 for a block that is not on
        the grid. */
    int getBlockChannel (int block) const;
    int getBlockBypassed (int block) const;

    /** The same in a scene 0-7. */
    int getBlockChannel (int block, int scene) const;
    int getBlockBypassed (int block, int scene) const;

    /** Kinds 87 and 89: a block's channel or bypass state in a scene 0-7, which need not be the
        current one. Refused for a block not on the grid (nor a fixed block), a scene above 7 and a
        channel beyond the count its records report. */
    bool setSceneChannel (int block, int scene, juce::uint32 channel);
    bool setSceneBypass (int block, int scene, bool bypassed);

    //==============================================================================
    /** The modifier ids the device attaches to parameters. */
    static constexpr int firstModifierId = 3, lastModifierId = 34;

    /** A modifier's Min and Max, and the marker of its input. */
    static constexpr int modifierMinParameter = 1, modifierMaxParameter = 2, modifierMarkerParameter = 18;

    /** The index of a modifier's block data that holds the block it works on. */
    static constexpr int modifierTargetIndex = 8;

    /** The modifier attached to a parameter, 0 for none. */
    int getModifier (int block, int parameter) const;

    /** True when the id is a modifier attached to some parameter. */
    bool isModifierAttached (int modifierId) const;

    /** Attaches the first free modifier (neither attached nor placed on the grid) to a parameter
        of a block on the grid (or a fixed block) and gives its id; the one already attached when there is one; 0 when the block is absent
        or every modifier is in use. A new modifier's block data names the block. */
    int attachModifier (int block, int parameter);

    /** Detaches an attached modifier from its parameter (kind 59), which frees it: kind 57 then
        answers 0 for that parameter. False, changing nothing, for an id that is not attached. */
    bool detachModifier (int modifierId);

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

    /** Makes a block's records carry the word in their last four bytes (after the global-block
        number), which the device otherwise leaves 0, until clearFaults. */
    void setRecordTrailingWord (int block, int word) { trailingWords[block] = word; }

    /** Removes the faults set by failBlockRecord, setChannelCount, setNameStartingHigh,
        replaceDefinition, refuseRequest and setRecordTrailingWord. */
    void clearFaults();

    /** Makes a block's record report that many channels in place of its type's, until
        clearFaults; the channels it reports can be selected. */
    void setChannelCount (int block, int count) { channelCounts[block] = count; }

    /** Answers block-record requests with this many bytes (a faulty firmware's short record);
        a length shorter than a record is zero-filled. */
    void setBlockRecordLength (int length) noexcept { blockRecordLength = juce::jlimit (0, blockRecordSize, length); }

    /** The processor load in percent that the last preset status carried in bytes 12-15; it
        drifts a little with every status, in a fixed pattern that never repeats a value twice
        in a row. */
    float getCpuLoad() const noexcept;

    /** Makes the processor load a fixed value in percent (negative: the preset is over the
        limit), which the preset status and kind 55 report from then on in place of the drift. */
    void setCpuLoad (float percent) noexcept { fixedCpuLoad = percent; hasFixedCpuLoad = true; }

    /** The global settings the device reports with kind 27: the number it adds to the preset
        numbers it shows, and the presets in a bank of the foot controller. */
    static constexpr int displayOffsetParameter = 83, bankSizeParameter = 78;

    /** Sets a global setting (block 1) as the device's own menu does. */
    void setGlobalSetting (int parameter, float value);

    /** The Control block's tempo in beats per minute: a ranged value, unlike the records the
        block keeps in its other parameters. */
    static constexpr int tempoBlock = 2, tempoParameter = 32;

    /** A stored value as a float (the definition's initial value, or 0, when never set). Values of the global blocks (1, the global
        settings, and 199, the foot-controller layouts) are kept across preset changes; every
        other block's belong to the edit buffer and are stored and loaded with the preset. */
    float getValue (int block, int channel, int parameter) const;

    /** Sets the raw 32-bit word that kind 27 answers for a parameter (in the block's current
        channel) until the parameter is written or cleared; kind 27 otherwise answers the stored
        float value converted to an integer. */
    void setRawValue (int block, int parameter, juce::uint32 bits);

    /** Answers requests of that kind for block a, parameter b with a non-zero status until
        clearFaults. */
    void refuseRequestAt (int kind, int block, int parameter) { refusedAddresses.insert ({ kind, block, parameter }); }

    /** The Control block's ids that only the editor knows (the sequencer's Set All, its value
        and its grid highlight, 0xFFF8-0xFFFA), as they arrive in the 14 bits a parameter message
        carries: every request of them is refused. */
    static constexpr int firstEditorOnlyParameter = 0xFFF8 & 0x3FFF, lastEditorOnlyParameter = 0xFFFA & 0x3FFF;

    /** True for a parameter that only the editor knows, which the device refuses. */
    static bool isEditorOnly (int block, int parameter) noexcept
    {
        return block == tempoBlock && parameter >= firstEditorOnlyParameter && parameter <= lastEditorOnlyParameter;
    }

    /** True for the blocks whose values stay when the preset changes. */
    static bool isGlobalBlock (int block) noexcept;

    //==============================================================================
    // Value writes: what kinds 9-16 and 82 leave in the store (SimulatedPanelRequests).

    /** The definition the device describes a parameter with: a replaced one, else its own;
        false when it defines none. */
    bool findDefinition (int block, int parameter, SimulatedDefinitions::Definition& out) const;

    /** A stored value as its place in the definition's range, 0 to 1 for a value inside it (0
        for an empty range or a parameter without a definition). The blocks that keep records in their parameters
        (Global, Controllers, the foot controller, Preset KW and Perform) give the value as
        written. */
    float getNormalisedValue (int block, int channel, int parameter) const;

    /** The value a reset (kind 15) gives a parameter: the value of its range nearest to 0. */
    static float getDefaultValue (const SimulatedDefinitions::Definition& definition) noexcept;

    /** The soft reset of an Amp's current channel (kind 176): every parameter of the channel
        but the Amp type goes back to its default, the preset is marked edited and the block's
        change counter moves. False, changing nothing, for an id that is not an Amp on the grid. */
    bool softResetAmpChannel (int block);

    /** Kind 78 (data: destination channel, source channel): every value of a block's source
        channel is copied onto the destination channel, the preset is marked edited and the
        block's change counter moves. False, changing nothing, for a block that is not on the
        grid (nor a fixed block) or a channel beyond the count its records report. */
    bool copyChannel (int block, int sourceChannel, int destinationChannel);

    /** True for the blocks that keep records, names and settings in their parameters (Global,
        Controllers, the foot-controller layouts, Preset KW and Perform): a value written there
        in device units (kinds 9, 14 and 16) is stored as written, while on every other block
        it is clamped to the parameter's range. */
    static bool keepsRecords (int block) noexcept;

    /** keepsRecords() for one parameter: the tempo and the step sequencer (Rate, Tempo, Stages,
        Run, the 32 steps, Damping Time and Step) are ranged values of the Control block. */
    static bool keepsRecordAt (int block, int parameter) noexcept;

    //==============================================================================
    // What the panels' requests read and change.

    /** The number of floats of a graph trace, and the traces a block has. */
    static constexpr int graphPoints = 128, graphTraces = 4;

    /** The global blocks a block can be linked to (0: none). */
    static constexpr int globalBlockCount = 8;

    /** Shows the bytes as the display text of a parameter (in every channel) in place of its
        value's, as the device does for values with units or special texts. */
    void setDisplayText (int block, int parameter, const juce::MemoryBlock& bytes);

    /** The display text bytes a value's reply carries. */
    juce::MemoryBlock getDisplayText (int block, int parameter) const;

    /** A block's change counter: 0 for a block not changed since it was placed, one more for
        every change. */
    int getChangeCounter (int block) const;

    /** The global block (1-8) a block is linked to, 0 for none. */
    int getGlobalNumber (int block) const;

    /** The floats of a graph trace (graphPoints of them); every trace of an Amp is its EQ curve. */
    std::vector<float> getGraphTrace (int block, int trace) const;

    /** Stores a parameter value of a global block G1-G8, which kind 121 loads into a block in
        modes 1 and 2. */
    void storeGlobalBlockValue (int number, int parameter, float value);

    //==============================================================================
    // Reading values back (SimulatedPanelRequests): kind 26 answers a stored value as its
    // place 0..1 in the parameter's range with the text the device shows for it, kind 27 the
    // value as a whole number, kind 25 the place 0..1. A graph's change number moves with every
    // change of its block; the Realtime Analyzer's traces are power values that move with every
    // change number asked.

    /** The text the device shows for a value of a parameter: its value name, else the value
        times the display scale (whole for whole-valued kinds, else with two decimals) followed
        by a blank and the definition's units when it has some ("-6.00 dB"). */
    juce::String describeValue (int block, int parameter, float value) const;

    /** True while the tuner is on (function 0x12). */
    bool isTunerActive() const noexcept { return tunerActive; }
    void setTunerActive (bool isActive) noexcept { tunerActive = isActive; }

    /** The tuner block and its readings, parameters 1-4: the note (0 = A, counting up in
        semitones), the frequency in Hz, the deviation in cents and the string (0 the first). */
    static constexpr int tunerBlock = 35, firstTunerReading = 1, lastTunerReading = 4;

    /** The Global block's tuner settings the tuner page reads with kind 25, which answers them as
        places 0..1 of their ranges: the string offsets switch and the note-name style. */
    static constexpr int tunerOffsetsParameter = 8, tunerNoteNameParameter = 8660;

    /** What the tuner hears: by default a steady A on the fifth string at 440 Hz. */
    struct TunerReading
    {
        float note = 0.0f, frequency = 440.0f, cents = 0.0f, string = 4.0f;
    };

    /** Kind 25 on a reading answers its value as the float (no fraction of a range) while the
        tuner is on, and a non-zero status while it is off. */
    void setTunerReading (const TunerReading& reading) noexcept { tunerReading = reading; }

    //==============================================================================
    // Songs and set lists: values of the Global block, kept as written.
    // A name is five parameters of two bytes each (the first in the low byte); kind 26 on the
    // first parameter of a song, section or set-list name answers the whole name, its bytes up
    // to the first zero.

    static constexpr int firstSongNameParameter = 8721, firstSectionNameParameter = 9361;
    static constexpr int firstSectionPresetParameter = 13201, firstSectionSceneParameter = 13970;
    static constexpr int firstSetListSlotParameter = 14739, firstSetListNameParameter = 14868;
    static constexpr int currentSetListParameter = 14888, sceneFallbackParameter = 119;
    static constexpr int songCount = 128, sectionCount = 6, setListCount = 4, setListSlotCount = 32;
    static constexpr int nameParameterCount = 5;

    /** The name held in the five parameters from the first, as the device answers it to kind 26. */
    juce::String getStoredName (int firstParameter) const;

    /** Stores a name (UTF-8, cut to 10 bytes) in the five parameters from the first. */
    void storeName (int firstParameter, const juce::String& name);

    /** A Global block value as the whole number kind 27 answers. */
    int getStoredInteger (int parameter) const;

    /** Stores a Global block value as if written with kind 9. */
    void storeInteger (int parameter, int value);

    /** Kind 164 (a = 0, b = 0, value = a stored preset 0-511): 640 bytes, the preset number in
        bytes 0-3, its default scene (from 0) in bytes 8-11 and the name of scene n (1-8) in the
        32 bytes from 48 + 32 * (n - 1), little-endian; another preset number a non-zero status. */
    static constexpr int sceneNamesKind = 164, sceneNamesSize = 640;

    /** The default scene (0-7) that kind 164 reports for a stored preset (0 unless set). */
    void setDefaultScene (int presetNumber, int scene) { defaultScenes[presetNumber] = scene; }

    //==============================================================================
    // The foot controller's switch texts: a write of parameter 5602
    // of the foot controller chooses a layout 0-8; kind 26 on 5603 + S answers 22 characters for
    // switch S of that layout, 11 for the tap half and 11 for the hold half, each half its custom
    // label or, when that is empty, its function number, padded with spaces.

    static constexpr int switchTextsLayoutParameter = 5602, firstSwitchTextsParameter = 5603;

    /** The 22 characters kind 26 answers for switch 0-11 of layout 0-8: for each half, 11 of its
        custom label, else of its function's name ("--" for none), else of its function's number
        when the device has no such function. */
    juce::String getSwitchTexts (int layout, int switchIndex) const;

private:
    friend class SimulatedPanelRequests;

    /** Kind 26 on a switch's texts; false for another parameter. */
    bool answerSwitchTexts (const ParamMessage& request, ParamMessage& reply) const;

    /** Kind 26 on the first parameter of a song, section or set-list name; false for another. */
    bool answerSongSetListName (const ParamMessage& request, ParamMessage& reply) const;

    void answerSceneNames (const ParamMessage& request, ParamMessage& reply) const;

    std::map<int, int> defaultScenes;

    /** A block's state in one scene. */
    struct Block
    {
        juce::int32 channel = 0, bypassed = 0;
    };

    void answerGridEdit (const ParamMessage& request, ParamMessage& reply);
    bool replaceBlock (int cell, int blockId);
    bool moveAtCursor (int code);
    void noteChange (int block) { ++changes[block]; }
    /** Marks the preset edited by a value written to the block, unless the block is the device's own. */
    void noteEdit (int block) noexcept;
    void answerCabName (const ParamMessage& request, ParamMessage& reply) const;
    void answerPresetName (const ParamMessage& request, ParamMessage& reply) const;
    bool savePresetAs (int presetNumber);
    /** A block's state in the current scene, or in a scene 0-7. */
    Block blockState (int id) const;
    Block blockState (int id, int scene) const;

    /** The block's state in the current scene, to be changed. */
    Block& changeBlockState (int id);

    void writeBlockRecord (int id, ParamMessage& reply) const;
    void writePresetStatus (ParamMessage& reply);
    juce::uint32 valueBits (int block, int parameter) const;
    float getInitialValue (int block, int parameter) const;

    SimulatedMemory& memory;
    int currentPreset = 0, currentScene = 0;
    bool edited = false;
    int statusCount = 0;
    float fixedCpuLoad = 0.0f;
    bool hasFixedCpuLoad = false;
    int selectedCell = 0;
    int blockRecordLength = blockRecordSize;
    juce::int32 nextInsertStatus = 0;
    std::set<int> failedBlockRecords;
    std::map<int, int> channelCounts, trailingWords;
    std::set<std::pair<int, juce::uint32>> highNames, refusedRequests;
    std::map<std::pair<int, int>, SimulatedDefinitions::Definition> replacedDefinitions;
    std::map<int, std::array<Block, sceneCount>> blocks; // the state of blocks changed since they were placed
    std::map<std::pair<int, int>, int> modifiers;        // (block, parameter) to the modifier attached
    using ValueStore = std::map<std::tuple<int, int, int>, juce::uint32>;
    ValueStore& storeFor (int block);
    const ValueStore& storeFor (int block) const;

    /** Kinds 79 and 149: a scene copied onto another, two scenes traded. */
    void copyScene (const ParamMessage& request, ParamMessage& reply);
    void swapScenes (const ParamMessage& request, ParamMessage& reply);

    /** Kind 26 on the first character parameter of a foot-switch or layout name: the whole
        name as the reply's text; false for any other parameter. */
    bool answerSwitchName (const ParamMessage& request, ParamMessage& reply) const;

    ValueStore globalValues;
    std::map<std::tuple<int, int, int>, juce::uint32> rawValues;
    std::set<std::tuple<int, int, int>> refusedAddresses;
    std::map<std::pair<int, int>, juce::MemoryBlock> displayTexts;
    std::map<int, int> changes; // per block, the changes since it was placed
    std::map<int, int> globalNumbers; // per block, the global block it is linked to
    std::map<std::pair<int, int>, juce::uint32> globalBlockValues; // (G number, parameter) to the stored value
    bool tunerActive = false;
    TunerReading tunerReading;
    std::string deviceNameBytes { deviceName };
    std::unique_ptr<SimulatedPanelRequests> panelRequests;

    JUCE_DECLARE_NON_COPYABLE (SimulatedParameters)
};
