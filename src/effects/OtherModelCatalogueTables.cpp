// The block catalogues of the other device models of the same generation, used to translate their
// presets, block-library files and foot-controller layouts. Names and instance counts are the models' own;
// the other columns and the ids of the types only these models have are our own values, following the
// rules of the connected model's catalogue. Model 16's Controllers have 48 parameters more than the KR5's,
// and the Drive of models 20 and 21 has the variant selector of the merged drive types at 46: the
// parameter index tables of the preset translation number them so.

#include "effects/OtherModelCatalogueTables.h"

#include "effects/EffectCatalogueTables.h"
#include "protocol/DeviceInfo.h"

#include <algorithm>
#include <iterator>

namespace
{
// Each row sits at the index equal to its type, because findBlockType uses the type as the index;
// a row inserted or dropped in the middle would shift every type behind it. That is why type 27
// has a row without name, channels or instances. Reading the Compressor row: type 7, 4 instances,
// 4 channels, 37 parameters, type selector at 12, bypass mode at 14, bypass at 9, mix at 11 and no
// global mix.
const BlockTypeInfo model16BlockTypes[] = {
    { 0, 1, 1, 0, -1, -1, -1, -1, -1, "NULL" },
    { 1, 1, 1, 14909, -1, -1, -1, -1, -1, "Global" },
    { 2, 1, 4, 178, -1, -1, -1, -1, -1, "Controllers" },
    { 3, 32, 1, 25, 0, -1, -1, -1, -1, "Modifier" },
    { 4, 1, 1, 7, -1, -1, -1, -1, -1, "Tuner" },
    { 5, 1, 1, 2, -1, -1, -1, -1, -1, "IR Capture" },
    { 6, 64, 0, 0, -1, -1, -1, -1, -1, "Shunt" },
    { 7, 4, 4, 37, 12, 14, 9, 11, -1, "Compressor" },
    { 8, 4, 4, 20, 15, 13, 18, 10, 14, "Graphic EQ" },
    { 9, 4, 4, 33, -1, 22, 24, -1, 23, "Parametric EQ" },
    { 10, 2, 4, 147, 10, 3, 5, -1, -1, "Amplifier" },
    { 11, 2, 4, 106, 31, 30, 32, -1, -1, "Cabinet" },
    { 12, 2, 4, 73, 10, 3, 5, 0, 4, "Reverb" },
    { 13, 4, 4, 91, 10, 3, 5, 0, 4, "Delay" },
    { 14, 2, 4, 121, 0, 34, 37, 31, 35, "Multi Delay" },
    { 15, 2, 4, 96, 0, 76, 78, 73, 77, "Plex Delay" },
    { 16, 2, 4, 32, 0, 13, 15, 10, 14, "Chorus" },
    { 17, 2, 4, 33, 0, 14, 16, 11, 15, "Flanger" },
    { 18, 2, 4, 21, -1, 8, 11, 5, -1, "Rotary" },
    { 19, 2, 4, 35, 0, 14, 16, 11, 15, "Phaser" },
    { 20, 2, 4, 25, 0, 8, 12, 9, -1, "Wahwah" },
    { 21, 2, 4, 12, -1, 9, 8, 5, 10, "Formant" },
    { 22, 2, 4, 22, 0, 9, 14, 6, 10, "Tremolo / Panner" },
    { 23, 2, 4, 114, 0, 41, 44, 38, 42, "Pitch Shifter" },
    { 24, 4, 4, 37, 0, 6, 8, -1, -1, "Filter" },
    { 25, 4, 4, 44, 0, 5, 7, 4, -1, "Drive" },
    { 26, 2, 4, 12, 6, -1, 5, -1, -1, "Enhancer" },
    { 27, 0, 0, 0, -1, -1, -1, -1, -1, "" },
    { 28, 4, 4, 23, -1, 15, 16, -1, -1, "Mixer" },
    { 29, 2, 1, 2, -1, -1, -1, -1, -1, "Feedback Send" },
    { 30, 2, 1, 6, -1, 3, 5, -1, 4, "Feedback Return" },
    { 31, 2, 4, 42, -1, 26, 28, 23, 27, "Synth" },
    { 32, 1, 1, 67, -1, 16, 18, 13, 17, "Vocoder" },
    { 33, 2, 2, 35, 28, 20, 22, 17, 21, "Megatap Delay" },
    { 34, 2, 2, 15, -1, 13, 14, 10, -1, "Crossover" },
    { 35, 4, 4, 19, 14, 11, 12, 8, -1, "Gate / Expander" },
    { 36, 1, 2, 13, 10, 7, 9, 4, 8, "Ring Modulator" },
    { 37, 2, 4, 37, -1, 26, 27, 23, -1, "Multiband Compressor" },
    { 38, 2, 4, 48, 0, 43, 45, 40, 44, "Ten-Tap Delay" },
    { 39, 2, 2, 40, 0, 36, 38, 33, 37, "Resonator" },
    { 40, 4, 4, 15, 9, 7, 3, -1, -1, "Volume / Pan" },
    { 41, 1, 4, 10, -1, -1, 6, -1, -1, "Input 1" },
    { 42, 1, 4, 10, -1, -1, 6, -1, -1, "Input 2" },
    { 43, 1, 4, 10, -1, -1, 6, -1, -1, "Input 3" },
    { 44, 1, 4, 10, -1, -1, 6, -1, -1, "Input 4" },
    { 45, 1, 4, 10, -1, -1, 6, -1, -1, "Input USB" },
    { 46, 1, 4, 26, -1, 14, 15, -1, -1, "Output 1" },
    { 47, 1, 4, 26, -1, 14, 15, -1, -1, "Output 2" },
    { 48, 1, 4, 26, -1, 14, 15, -1, -1, "Output 3" },
    { 49, 1, 4, 26, -1, 14, 15, -1, -1, "Output 4" },
    { 50, 1, 1, 24, -1, 3, 4, -1, -1, "Looper" },
    { 51, 1, 1, 21, -1, 7, 8, -1, -1, "Sonofit" },
    { 52, 1, 1, 6, -1, -1, -1, -1, -1, "Realtime Analyzer" },
    { 53, 1, 1, 257, -1, -1, -1, -1, -1, "Scene MIDI" },
    { 54, 2, 6, 7, -1, 4, 5, -1, -1, "Multiplexer" },
    { 55, 2, 0, 20, -1, 9, 10, -1, -1, "IR Player" },
    { 56, 1, 1, 6509, -1, -1, -1, -1, -1, "Foot Controller" },
    { 57, 1, 1, 1525, -1, -1, -1, -1, -1, "Preset KW" },
    { 58, 1, 1, 350, -1, -1, -1, -1, -1, "Performance" },
    { 59, 2, 4, 30, 0, 3, 5, 1, -1, "Dynamic Distortion" },
};

// Model 16 maps ids 0-201 as the KR5 does and adds these rows.
const EffectTypeEntry model16OwnEffectTypeRows[] = {
    { 59, 202 },
    { 59, 203 },
    { 59, 204 },
    { 59, 205 },
    { 6, 1024 },
};

/** Model 16 names its ids as the KR5 does, except for its fourth input, where the KR5 has a second
    USB input, and for its four Dynamic Distortion blocks, which come before the shunt. */
struct Model16EffectNames
{
    // Id of the row whose name the constructor replaces; a different id here would rename another
    // block and leave this one with the KR5's USB name.
    static constexpr int fourthInputId = 40;
    static constexpr const char* fourthInputName = "Input 4";
    // These ids repeat the type-59 rows of model16OwnEffectTypeRows and must change with them, or
    // an id would have a type without a name or a name without a type. All four are named although
    // the block-type table allows 2 instances: by distance from 202, ids 202 and 203 are within
    // the limit, while 204 (distance 2) and 205 are not. getEffectName does not look at that
    // limit, so it names them all.
    static constexpr EffectNameEntry dynamicDistortionRows[] = { { 202, "Dynamic Distortion 1" },
                                                                 { 203, "Dynamic Distortion 2" },
                                                                 { 204, "Dynamic Distortion 3" },
                                                                 { 205, "Dynamic Distortion 4" } };

    // Room for the KR5's rows plus the four above. The constructor writes N - 1 rows, then 4, then
    // the shunt row, which makes N + 4 and fills the array exactly, as long as numEffectNameRows
    // is the length of effectNameRows. The braces zero the rows first, so a row left unwritten
    // would have id 0 and a null name.
    EffectNameEntry rows[numEffectNameRows + std::size (dynamicDistortionRows)]{};

    // Builds the table by copying, so the KR5's own rows stay as they are. It runs while the
    // program's globals are set up, and effectNameRows must hold its contents by then.
    Model16EffectNames() noexcept
    {
        // Takes the last row to be the shunt, whatever it says; a row added behind it in
        // effectNameRows would be moved to the end here and the shunt copied with the others.
        const auto* shuntRow = std::end (effectNameRows) - 1;
        // The end of the range is exclusive, so the shunt row is held back, and std::copy hands
        // back the position after the last row written, where the next block of rows goes.
        auto* next = std::copy (std::begin (effectNameRows), shuntRow, std::begin (rows));
        // After this copy next points at the one slot left, which the held-back shunt row takes.
        next = std::copy (std::begin (dynamicDistortionRows), std::end (dynamicDistortionRows), next);
        *next = *shuntRow;

        // Runs over the finished copy and changes each row with the id, so the first match that
        // getEffectName finds carries the new name. Only the name pointer changes; the id and the
        // order of rows stay.
        for (auto& row : rows)
            if (row.id == fourthInputId)
                row.name = fourthInputName;
    }
};

// Has to stand before model16Catalogue: globals of one source file are initialised in the order of
// their definitions, and that catalogue is built from these rows.
const Model16EffectNames model16EffectNames;

// Ends at type 58, so findBlockType gives null for type 59 and the counts for it are 0. A block
// kind the model lacks keeps its row with 0 instances, and often its other columns: the Vocoder
// has 0 instances but still 67 parameters. Whether a block exists must therefore be asked of
// maxInstances, not of the presence of a row or of its parameter count.
const BlockTypeInfo model17BlockTypes[] = {
    { 0, 1, 1, 0, -1, -1, -1, -1, -1, "NULL" },
    { 1, 1, 1, 14909, -1, -1, -1, -1, -1, "Global" },
    { 2, 1, 4, 130, -1, -1, -1, -1, -1, "Controllers" },
    { 3, 32, 1, 25, 0, -1, -1, -1, -1, "Modifier" },
    { 4, 1, 1, 7, -1, -1, -1, -1, -1, "Tuner" },
    { 5, 0, 1, 2, -1, -1, -1, -1, -1, "IR Capture" },
    { 6, 64, 0, 0, -1, -1, -1, -1, -1, "Shunt" },
    { 7, 2, 4, 37, 12, 14, 9, 11, -1, "Compressor" },
    { 8, 2, 4, 20, 15, 13, 18, 10, 14, "Graphic EQ" },
    { 9, 2, 4, 33, -1, 22, 24, -1, 23, "Parametric EQ" },
    { 10, 1, 4, 147, 10, 3, 5, -1, -1, "Amplifier" },
    { 11, 1, 4, 106, 31, 30, 32, -1, -1, "Cabinet" },
    { 12, 1, 4, 73, 10, 3, 5, 0, 4, "Reverb" },
    { 13, 2, 4, 91, 10, 3, 5, 0, 4, "Delay" },
    { 14, 1, 4, 121, 0, 34, 37, 31, 35, "Multi Delay" },
    { 15, 1, 4, 96, 0, 76, 78, 73, 77, "Plex Delay" },
    { 16, 2, 4, 32, 0, 13, 15, 10, 14, "Chorus" },
    { 17, 2, 4, 33, 0, 14, 16, 11, 15, "Flanger" },
    { 18, 2, 4, 21, -1, 8, 11, 5, -1, "Rotary" },
    { 19, 2, 4, 35, 0, 14, 16, 11, 15, "Phaser" },
    { 20, 2, 4, 25, 0, 8, 12, 9, -1, "Wahwah" },
    { 21, 2, 4, 12, -1, 9, 8, 5, 10, "Formant" },
    { 22, 2, 4, 22, 0, 9, 14, 6, 10, "Tremolo / Panner" },
    { 23, 1, 4, 114, 0, 41, 44, 38, 42, "Pitch Shifter" },
    { 24, 4, 4, 37, 0, 6, 8, -1, -1, "Filter" },
    { 25, 2, 4, 44, 0, 5, 7, 4, -1, "Drive" },
    { 26, 2, 4, 12, 6, -1, 5, -1, -1, "Enhancer" },
    { 27, 0, 0, 0, -1, -1, -1, -1, -1, "" },
    { 28, 4, 4, 23, -1, 15, 16, -1, -1, "Mixer" },
    { 29, 2, 1, 2, -1, -1, -1, -1, -1, "Feedback Send" },
    { 30, 2, 1, 6, -1, 3, 5, -1, 4, "Feedback Return" },
    { 31, 1, 4, 42, -1, 26, 28, 23, 27, "Synth" },
    { 32, 0, 1, 67, -1, 16, 18, 13, 17, "Vocoder" },
    { 33, 1, 2, 35, 28, 20, 22, 17, 21, "Megatap Delay" },
    { 34, 0, 2, 15, -1, 13, 14, 10, -1, "Crossover" },
    { 35, 2, 4, 19, 14, 11, 12, 8, -1, "Gate / Expander" },
    { 36, 1, 2, 13, 10, 7, 9, 4, 8, "Ring Modulator" },
    { 37, 1, 4, 37, -1, 26, 27, 23, -1, "Multiband Compressor" },
    { 38, 1, 4, 48, 0, 43, 45, 40, 44, "Ten-Tap Delay" },
    { 39, 2, 2, 40, 0, 36, 38, 33, 37, "Resonator" },
    { 40, 2, 4, 15, 9, 7, 3, -1, -1, "Volume / Pan" },
    { 41, 1, 4, 10, -1, -1, 6, -1, -1, "Input 1" },
    { 42, 1, 4, 10, -1, -1, 6, -1, -1, "Input 2" },
    { 43, 0, 4, 10, -1, -1, 6, -1, -1, "Input 3" },
    { 44, 0, 4, 10, -1, -1, 6, -1, -1, "Input 4" },
    { 45, 0, 4, 10, -1, -1, 6, -1, -1, "Input USB" },
    { 46, 1, 4, 26, -1, 14, 15, -1, -1, "Output 1" },
    { 47, 1, 4, 26, -1, 14, 15, -1, -1, "Output 2" },
    { 48, 0, 4, 26, -1, 14, 15, -1, -1, "Output 3" },
    { 49, 0, 4, 26, -1, 14, 15, -1, -1, "Output 4" },
    { 50, 1, 1, 24, -1, 3, 4, -1, -1, "Looper" },
    { 51, 0, 1, 21, -1, 7, 8, -1, -1, "Sonofit" },
    { 52, 0, 1, 6, -1, -1, -1, -1, -1, "Realtime Analyzer" },
    { 53, 1, 1, 257, -1, -1, -1, -1, -1, "Scene MIDI" },
    { 54, 2, 6, 7, -1, 4, 5, -1, -1, "Multiplex Delay" },
    { 55, 0, 0, 20, -1, 9, 10, -1, -1, "IR Player" },
    { 56, 1, 1, 6509, -1, -1, -1, -1, -1, "Foot Controller" },
    { 57, 1, 1, 1525, -1, -1, -1, -1, -1, "Preset KW" },
    { 58, 1, 1, 350, -1, -1, -1, -1, -1, "Performance" },
};

// Runs on to type 62; the row of type 59 has 0 instances but has to stay, since without it types
// 60 to 62 would each be looked up one row off. The Shunt row also has 0 instances: getEffectType
// still gives the shunt type for ids from 210 on, but isInstanceWithinLimit rejects a limit of 0
// before it compares ids, so no shunt is available. The Drive row counts 47 parameters, numbered 0
// to 46, so the variant selector is the last one.
const BlockTypeInfo model20BlockTypes[] = {
    { 0, 1, 1, 0, -1, -1, -1, -1, -1, "NULL" },
    { 1, 1, 1, 14909, -1, -1, -1, -1, -1, "Global" },
    { 2, 1, 4, 130, -1, -1, -1, -1, -1, "Controllers" },
    { 3, 16, 1, 25, 0, -1, -1, -1, -1, "Modifier" },
    { 4, 1, 1, 7, -1, -1, -1, -1, -1, "Tuner" },
    { 5, 1, 1, 2, -1, -1, -1, -1, -1, "IR Capture" },
    { 6, 0, 0, 0, -1, -1, -1, -1, -1, "Shunt" },
    { 7, 4, 4, 37, 12, 14, 9, 11, -1, "Compressor" },
    { 8, 4, 4, 20, 15, 13, 18, 10, 14, "Graphic EQ" },
    { 9, 4, 4, 33, -1, 22, 24, -1, 23, "Parametric EQ" },
    { 10, 0, 4, 147, 10, 3, 5, -1, -1, "Amplifier" },
    { 11, 0, 4, 106, 31, 30, 32, -1, -1, "Cabinet" },
    { 12, 2, 4, 73, 10, 3, 5, 0, 4, "Reverb" },
    { 13, 4, 4, 91, 10, 3, 5, 0, 4, "Delay" },
    { 14, 4, 4, 121, 0, 34, 37, 31, 35, "Multi Delay" },
    { 15, 4, 4, 96, 0, 76, 78, 73, 77, "Plex Delay" },
    { 16, 4, 4, 32, 0, 13, 15, 10, 14, "Chorus" },
    { 17, 4, 4, 33, 0, 14, 16, 11, 15, "Flanger" },
    { 18, 4, 4, 21, -1, 8, 11, 5, -1, "Rotary" },
    { 19, 4, 4, 35, 0, 14, 16, 11, 15, "Phaser" },
    { 20, 4, 4, 25, 0, 8, 12, 9, -1, "Wahwah" },
    { 21, 4, 4, 12, -1, 9, 8, 5, 10, "Formant" },
    { 22, 4, 4, 22, 0, 9, 14, 6, 10, "Tremolo / Panner" },
    { 23, 2, 4, 114, 0, 41, 44, 38, 42, "Pitch Shifter" },
    { 24, 4, 4, 37, 0, 6, 8, -1, -1, "Filter" },
    { 25, 4, 4, 47, 0, 5, 7, 4, -1, "Drive" },
    { 26, 4, 4, 12, 6, -1, 5, -1, -1, "Enhancer" },
    { 27, 0, 0, 0, -1, -1, -1, -1, -1, "" },
    { 28, 0, 4, 23, -1, 15, 16, -1, -1, "Mixer" },
    { 29, 0, 1, 2, -1, -1, -1, -1, -1, "Feedback Send" },
    { 30, 0, 1, 6, -1, 3, 5, -1, 4, "Feedback Return" },
    { 31, 2, 4, 42, -1, 26, 28, 23, 27, "Synth" },
    { 32, 0, 1, 67, -1, 16, 18, 13, 17, "Vocoder" },
    { 33, 4, 2, 35, 28, 20, 22, 17, 21, "Megatap Delay" },
    { 34, 0, 2, 15, -1, 13, 14, 10, -1, "Crossover" },
    { 35, 4, 4, 19, 14, 11, 12, 8, -1, "Gate / Expander" },
    { 36, 1, 2, 13, 10, 7, 9, 4, 8, "Ring Modulator" },
    { 37, 0, 4, 37, -1, 26, 27, 23, -1, "Multiband Compressor" },
    { 38, 0, 4, 48, 0, 43, 45, 40, 44, "Ten-Tap Delay" },
    { 39, 4, 2, 40, 0, 36, 38, 33, 37, "Resonator" },
    { 40, 4, 4, 15, 9, 7, 3, -1, -1, "Volume / Pan" },
    { 41, 1, 4, 10, -1, -1, 6, -1, -1, "Input 1" },
    { 42, 1, 4, 10, -1, -1, 6, -1, -1, "Input 2" },
    { 43, 1, 4, 10, -1, -1, 6, -1, -1, "Input 3" },
    { 44, 1, 4, 10, -1, -1, 6, -1, -1, "Input 4" },
    { 45, 1, 4, 10, -1, -1, 6, -1, -1, "Input USB" },
    { 46, 1, 4, 26, -1, 14, 15, -1, -1, "Output 1" },
    { 47, 1, 4, 26, -1, 14, 15, -1, -1, "Output 2" },
    { 48, 1, 4, 26, -1, 14, 15, -1, -1, "Output 3" },
    { 49, 1, 4, 26, -1, 14, 15, -1, -1, "Output 4" },
    { 50, 0, 1, 24, -1, 3, 4, -1, -1, "Looper" },
    { 51, 0, 1, 21, -1, 7, 8, -1, -1, "Sonofit" },
    { 52, 0, 1, 6, -1, -1, -1, -1, -1, "Realtime Analyzer" },
    { 53, 0, 1, 257, -1, -1, -1, -1, -1, "Scene MIDI" },
    { 54, 0, 6, 7, -1, 4, 5, -1, -1, "Multiplexer" },
    { 55, 1, 0, 20, -1, 9, 10, -1, -1, "IR Player" },
    { 56, 1, 1, 6509, -1, -1, -1, -1, -1, "Foot Controller" },
    { 57, 1, 1, 1525, -1, -1, -1, -1, -1, "Preset KW" },
    { 58, 1, 1, 350, -1, -1, -1, -1, -1, "Performance" },
    { 59, 0, 4, 30, 0, 3, 5, 1, -1, "Dynamic Distortion" },
    { 60, 1, 1, 64, -1, -1, -1, -1, -1, "Patch" },
    { 61, 1, 1, 32, -1, -1, -1, -1, -1, "Effect Ctrl" },
    { 62, 1, 1, 16, -1, -1, -1, -1, -1, "4CM" },
};

// Models 20 and 21 map ids 0-201 as the KR5 does and add these rows.
const EffectTypeEntry model20And21OwnEffectTypeRows[] = {
    { 59, 202 },
    { 59, 203 },
    { 59, 204 },
    { 59, 205 },
    { 60, 206 },
    { 61, 207 },
    { 62, 208 },
    { 6, 210 },
};

// Agrees with model20BlockTypes in every column but the instance counts and some names, so a
// changed parameter number has to be carried over to keep the two alike. Only Modifier (16), Shunt
// (64) and Drive (2) have more than one instance here; the rest have 1 or 0.
const BlockTypeInfo model21BlockTypes[] = {
    { 0, 1, 1, 0, -1, -1, -1, -1, -1, "NULL" },
    { 1, 1, 1, 14909, -1, -1, -1, -1, -1, "Global" },
    { 2, 1, 4, 130, -1, -1, -1, -1, -1, "Controllers" },
    { 3, 16, 1, 25, 0, -1, -1, -1, -1, "Modifier" },
    { 4, 1, 1, 7, -1, -1, -1, -1, -1, "Tuner" },
    { 5, 1, 1, 2, -1, -1, -1, -1, -1, "IR Capture" },
    { 6, 64, 0, 0, -1, -1, -1, -1, -1, "Shunt" },
    { 7, 1, 4, 37, 12, 14, 9, 11, -1, "Compressor" },
    { 8, 1, 4, 20, 15, 13, 18, 10, 14, "Graphic EQ" },
    { 9, 1, 4, 33, -1, 22, 24, -1, 23, "Parametric EQ" },
    { 10, 1, 4, 147, 10, 3, 5, -1, -1, "Amp" },
    { 11, 1, 4, 106, 31, 30, 32, -1, -1, "Cabinet" },
    { 12, 1, 4, 73, 10, 3, 5, 0, 4, "Reverb" },
    { 13, 1, 4, 91, 10, 3, 5, 0, 4, "Delay" },
    { 14, 0, 4, 121, 0, 34, 37, 31, 35, "Multitap Delay" },
    { 15, 0, 4, 96, 0, 76, 78, 73, 77, "Plex Delay" },
    { 16, 1, 4, 32, 0, 13, 15, 10, 14, "Chorus" },
    { 17, 1, 4, 33, 0, 14, 16, 11, 15, "Flanger" },
    { 18, 1, 4, 21, -1, 8, 11, 5, -1, "Rotary" },
    { 19, 1, 4, 35, 0, 14, 16, 11, 15, "Phaser" },
    { 20, 1, 4, 25, 0, 8, 12, 9, -1, "Wahwah" },
    { 21, 0, 4, 12, -1, 9, 8, 5, 10, "Formant" },
    { 22, 1, 4, 22, 0, 9, 14, 6, 10, "Tremolo / Panner" },
    { 23, 0, 4, 114, 0, 41, 44, 38, 42, "Pitch Shifter" },
    { 24, 1, 4, 37, 0, 6, 8, -1, -1, "Filter" },
    { 25, 2, 4, 47, 0, 5, 7, 4, -1, "Drive" },
    { 26, 1, 4, 12, 6, -1, 5, -1, -1, "Enhancer" },
    { 27, 0, 0, 0, -1, -1, -1, -1, -1, "" },
    { 28, 0, 4, 23, -1, 15, 16, -1, -1, "Mixer" },
    { 29, 0, 1, 2, -1, -1, -1, -1, -1, "Feedback Send" },
    { 30, 0, 1, 6, -1, 3, 5, -1, 4, "Feedback Return" },
    { 31, 0, 4, 42, -1, 26, 28, 23, 27, "Synth" },
    { 32, 0, 1, 67, -1, 16, 18, 13, 17, "Vocoder" },
    { 33, 0, 2, 35, 28, 20, 22, 17, 21, "Megatap Delay" },
    { 34, 0, 2, 15, -1, 13, 14, 10, -1, "Crossover" },
    { 35, 1, 4, 19, 14, 11, 12, 8, -1, "Gate / Expander" },
    { 36, 0, 2, 13, 10, 7, 9, 4, 8, "Ring Modulator" },
    { 37, 0, 4, 37, -1, 26, 27, 23, -1, "Multiband Compressor" },
    { 38, 0, 4, 48, 0, 43, 45, 40, 44, "Ten-Tap Delay" },
    { 39, 0, 2, 40, 0, 36, 38, 33, 37, "Resonator" },
    { 40, 1, 4, 15, 9, 7, 3, -1, -1, "Volume / Pan" },
    { 41, 1, 4, 10, -1, -1, 6, -1, -1, "Input 1" },
    { 42, 1, 4, 10, -1, -1, 6, -1, -1, "Input 2" },
    { 43, 1, 4, 10, -1, -1, 6, -1, -1, "Input 3" },
    { 44, 1, 4, 10, -1, -1, 6, -1, -1, "Input 4" },
    { 45, 1, 4, 10, -1, -1, 6, -1, -1, "Input USB" },
    { 46, 1, 4, 26, -1, 14, 15, -1, -1, "Output 1" },
    { 47, 1, 4, 26, -1, 14, 15, -1, -1, "Output 2" },
    { 48, 1, 4, 26, -1, 14, 15, -1, -1, "Output 3" },
    { 49, 1, 4, 26, -1, 14, 15, -1, -1, "Output 4" },
    { 50, 0, 1, 24, -1, 3, 4, -1, -1, "Looper" },
    { 51, 0, 1, 21, -1, 7, 8, -1, -1, "Sonofit" },
    { 52, 0, 1, 6, -1, -1, -1, -1, -1, "Realtime Analyzer" },
    { 53, 0, 1, 257, -1, -1, -1, -1, -1, "Scene MIDI" },
    { 54, 0, 6, 7, -1, 4, 5, -1, -1, "Multiplexer" },
    { 55, 0, 0, 20, -1, 9, 10, -1, -1, "IR Player" },
    { 56, 1, 1, 6509, -1, -1, -1, -1, -1, "Foot Controller" },
    { 57, 1, 1, 1525, -1, -1, -1, -1, -1, "Preset KW" },
    { 58, 1, 1, 350, -1, -1, -1, -1, -1, "Performance" },
    { 59, 0, 4, 30, 0, 3, 5, 1, -1, "Dynamic Distortion" },
    { 60, 1, 1, 64, -1, -1, -1, -1, -1, "Patch" },
    { 61, 1, 1, 32, -1, -1, -1, -1, -1, "Effect Ctrl" },
    { 62, 1, 1, 16, -1, -1, -1, -1, -1, "4CM" },
};

} // namespace

// The last value and the row { 6, 1024 } among the model's own id rows have to agree.
// getEffectType decides by the value alone and never reads that row for a shunt, while
// isInstanceWithinLimit takes the first id of the type from the row. With 1024 in both and 64
// instances, id 1087 is at distance 63 and available; 1088 still has the shunt type but is at
// distance 64 and is not.
const ModelCatalogue model16Catalogue{ DeviceModel::zibFx3,
                                       { model16BlockTypes },
                                       { sharedEffectTypeRows, model16OwnEffectTypeRows },
                                       { model16EffectNames.rows },
                                       1024 };
// Model 17 maps effect ids to block types with the KR5's own table.
const ModelCatalogue model17Catalogue { DeviceModel::kr2, { model17BlockTypes }, effectTypeTable, {}, 1024 };
// The empty braces are the name table, so getEffectName gives false and an empty name except for
// ids 210 to 273, which it calls "Shunt" without a look at the instance count. Id 209 has no row
// and lies below the first shunt id, so its type is 0. Id 206 has type 60, stands at distance 0
// from the first id of that type and is within its limit of 1.
const ModelCatalogue model20Catalogue { DeviceModel::jd7, { model20BlockTypes },
                                        { sharedEffectTypeRows, model20And21OwnEffectTypeRows }, {}, 210 };
// Shares both sets of id rows and the first shunt id with model 20, so an id has the same type on
// both and a row added for one reaches the other. What differs is availability: id 210 is at
// distance 0 from the first shunt id and passes the limit of 64 here, while model 20's limit of 0
// refuses it. Id 274 is refused on both.
const ModelCatalogue model21Catalogue { DeviceModel::pl6, { model21BlockTypes },
                                        { sharedEffectTypeRows, model20And21OwnEffectTypeRows }, {}, 210 };
