/*
 * Describes how a block's parameters run, so that a value can be given a range, units, a starting
 * point or a list of names. Two constant tables, keyed by block type and parameter id, hold the
 * knowledge: one names the parameters chosen from a list, the other sorts the continuous ones by
 * scale. A lookup tries the list table first and builds value names from the label it finds;
 * failing that, it takes the scale's fixed figures. A pair in neither table gives no definition.
 * The tables are built on first use and not changed afterwards, so lookups share no other state.
 */
#include "SimulatedPageDefinitions.h"

#include "protocol/BlockTypes.h"

#include <algorithm>
#include <vector>

namespace
{
/** How a continuous parameter runs: its range, units and where it starts. */
enum class Scale
{
    // The units, limits and start of each scale are set in definitionOf, and the notes here
    // restate them, so a change to a figure there has to be made here too.
    level,     ///< -80 to 20 dB
    gain,      ///< -12 to 12 dB
    threshold, ///< -80 to 0 dB
    percent,   ///< 0 to 100 %
    // Shares its upper limit and its units with percent but is signed: it starts at 0, the middle
    // of its range, where percent starts at 50.
    balance,   ///< -100 to 100 %
    // Starts at its maximum, because a high cut removes what lies above its frequency: at 20000 Hz
    // it leaves nearly the whole audible band alone.
    highCut,   ///< 200 to 20000 Hz, fully open
    // The mirror of highCut: it starts at its minimum, because a low cut removes what lies below
    // its frequency and at 20 Hz takes away next to nothing.
    lowCut,    ///< 20 to 2000 Hz, fully open
    frequency, ///< 20 to 20000 Hz, from 1000 Hz
    rate,      ///< 0.1 to 10 Hz, from 1 Hz
    time,      ///< 0 to 2000 ms
    phase,     ///< 0 to 360 deg
    // Fine tuning. Each block type with a row of this scale also has a semitones row; 50 ct either
    // way is half a semitone, so the two together reach every pitch between -24.5 and 24.5 st.
    cents,     ///< -50 to 50 ct
    semitones  ///< -24 to 24 st
};

/** A parameter chosen from a list, with the label its values are named after. */
struct Listed
{
    // Unique only within its block type: id 0 is a listed "Type" for the chorus, a threshold for
    // the compressor and a rate for the rotary. A lookup therefore needs the block type as well.
    int parameterId;
    // Points at a string literal, so it stays valid for the whole run and nothing frees it. The
    // text is more than a caption: valueNamesFor picks the kind and number of values from it, so
    // rewording a label can change the parameter's maximum. Keep it plain ASCII, which
    // juce::String expects of a char pointer. Labels may repeat within a block, as "Type" does for
    // the controllers.
    const char* label;
};

// The listed parameters of one block type. The table has one row per block type, though find would
// also accept several, since it goes on to the next row when a matching one lacks the id.
struct ListRow
{
    // A BlockType constant, compared as a plain int with the block type given to find.
    int blockType;
    // Searched from front to back, so the order has no meaning unless an id is entered twice; then
    // the first entry counts and the later one is never reached.
    std::vector<Listed> parameters;
};

// The parameters of one block type that share one scale. A block type has as many rows as it uses
// scales: the compressor has one each for threshold, percent, time, gain, lowCut, highCut,
// frequency and balance.
struct ScaleRow
{
    // Repeats from row to row, so a match on the block type alone doesn't settle a lookup; the id
    // has to be in the same row.
    int blockType;
    // Applies to each id in the row. A parameter that needs another range or start has to move to
    // a row of another scale, or get a new scale, since a row can't carry figures of its own.
    Scale scale;
    // Each id should stand in one row only of its block type: find stops at the first row that
    // holds it, so a second entry under another scale would have no effect.
    std::vector<int> parameterIds;
};

// The table of listed parameters. Most ids follow no rule, but those of presetKw do: the id is
// 1285 + 8 * (CS - 1) + (scene - 1), so "Scene 3 CS 4" is 1285 + 24 + 2 = 1311, and the block runs
// without gaps from 1285 to 1332. Block types with continuous parameters only, such as modifier
// and feedbackSend, have no row here.
const std::vector<ListRow>& listRows()
{
    // Built once, on the first call, and kept until the program ends. Without static, each lookup
    // would allocate all these vectors again and the returned reference would dangle. The language
    // makes the first call build it once even when several threads arrive together; being const,
    // it can then be read from any of them without a lock.
    static const std::vector<ListRow> rows {
        { BlockType::global,
          { { 51, "Tap Tempo" }, { 52, "Input 2 Mode" }, { 53, "Input 3 Mode" }, { 59, "Out 1 Mode" },
            { 60, "Out 2 Mode" }, { 61, "Out 3 Mode" }, { 71, "Copy Output" }, { 72, "Input 1" }, { 79, "Channel" },
            { 82, "PC Offset" }, { 107, "Scene Revert" }, { 113, "USB Buffer" }, { 114, "Source" },
            { 118, "CC Bypass" }, { 119, "Default Scene" }, { 120, "Preset Prompt" }, { 126, "Mains Freq" },
            { 136, "USB 7/8 Source" }, { 146, "USB Mapping" }, { 8659, "Down-tune" }, { 8710, "Input 2" },
            { 8711, "Input 3" }, { 8712, "Input 4" }, { 8713, "Edit on Scene" }, { 14901, "Default Preset" },
            { 14902, "Gap Fill" } } },
        { BlockType::controllers,
          { { 0, "Type" }, { 6, "Type" }, { 128, "Type" }, { 129, "Type" }, { 5, "Tempo" }, { 11, "Tempo" },
            { 12, "Mode" }, { 20, "Mode" }, { 33, "Tempo to Use" }, { 104, "Quantize" }, { 105, "Quantize" },
            { 106, "Source" }, { 107, "Source" }, { 108, "Source" }, { 110, "Pitch Source" },
            { 65530, "Grid Highlight" } } },
        { BlockType::irCapture,
          { { 0, "Bank" } } },
        { BlockType::compressor,
          { { 7, "Detector" }, { 10, "Side Chain" }, { 14, "Bypass Mode" }, { 16, "Auto Mode" }, { 19, "Input" },
            { 24, "Light Type" }, { 26, "EQ Type" } } },
        { BlockType::graphicEq,
          { { 13, "Bypass Mode" }, { 15, "Type" } } },
        { BlockType::parametricEq,
          { { 16, "Band 2" }, { 17, "Band 3" }, { 18, "Band 4" }, { 22, "Bypass Mode" } } },
        { BlockType::amplifier,
          { { 10, "Type" }, { 25, "Input" }, { 28, "Clip Type" }, { 36, "Drive Type" }, { 40, "Tone Type" },
            { 43, "Feedback Type" }, { 74, "Power Tubes" }, { 75, "Tube Type" }, { 92, "Rectifier" },
            { 97, "Bias Type" }, { 108, "Input EQ" }, { 115, "Comp. Type" }, { 117, "Pre-Comp. Type" },
            { 129, "Boost Type" }, { 130, "Output Type" } } },
        { BlockType::cabinet,
          { { 31, "Mode" }, { 43, "Preamp" }, { 47, "Oversample" }, { 52, "Slope" }, { 56, "Room Shape" },
            { 74, "Low Slope 1" }, { 75, "Low Slope 2" }, { 76, "Low Slope 3" }, { 77, "Low Slope 4" },
            { 78, "High Slope 1" }, { 79, "High Slope 2" }, { 80, "High Slope 3" }, { 81, "High Slope 4" },
            { 82, "Low Slope" }, { 83, "High Slope" }, { 89, "Mic 1" }, { 90, "Mic 2" }, { 91, "Mic 3" },
            { 92, "Mic 4" } } },
        { BlockType::reverb,
          { { 47, "Quality" }, { 49, "Algorithm" }, { 51, "Input" }, { 53, "Low Slope" }, { 54, "High Slope" },
            { 59, "Direction" }, { 69, "Tone Type" }, { 70, "Taps" } } },
        { BlockType::delay,
          { { 3, "Bypass Mode" }, { 11, "Config" }, { 19, "Tempo" }, { 28, "LFO 1 Type" }, { 29, "LFO 2 Type" },
            { 33, "Tempo R" }, { 44, "Mode" }, { 45, "LPF Order" }, { 52, "Target 1" }, { 53, "Target 2" },
            { 54, "Tempo 1" }, { 55, "Tempo 2" }, { 57, "LFO 3 Type" }, { 59, "Tempo 3" }, { 74, "HPF Order" },
            { 81, "LFO 4 Type" }, { 83, "Tempo 4" }, { 86, "Target 4" }, { 89, "Filter Type" } } },
        { BlockType::multiDelay,
          { { 0, "Type" }, { 5, "Tempo 1" }, { 27, "Tempo 1" }, { 6, "Tempo 2" }, { 28, "Tempo 2" },
            { 7, "Tempo 3" }, { 8, "Tempo 4" }, { 25, "LFO 1 Type" }, { 26, "LFO 2 Type" }, { 34, "Bypass Mode" },
            { 68, "Filter LFO" }, { 69, "Filter Tempo" }, { 76, "Comb Type" }, { 103, "Input" },
            { 106, "Filter Type" }, { 110, "Low Slope" }, { 111, "High Slope" }, { 114, "Preset" } } },
        { BlockType::plexDelay,
          { { 0, "Type" }, { 26, "Tempo 1" }, { 27, "Tempo 2" }, { 28, "Tempo 3" }, { 29, "Tempo 4" },
            { 30, "Tempo 5" }, { 31, "Tempo 6" }, { 32, "Tempo 7" }, { 33, "Tempo 8" }, { 58, "Direction" },
            { 69, "LFO Tempo" }, { 76, "Bypass Mode" }, { 82, "Filter Type" }, { 87, "Input" }, { 90, "Preset" },
            { 91, "Filter LFO" } } },
        { BlockType::chorus,
          { { 0, "Type" }, { 1, "Voices" }, { 3, "Tempo" }, { 8, "LFO Type" }, { 13, "Bypass Mode" }, { 23, "Mode" },
            { 27, "Tempo 2" }, { 29, "Range" } } },
        { BlockType::flanger,
          { { 0, "Type" }, { 2, "Tempo" }, { 8, "LFO Type" }, { 14, "Bypass Mode" }, { 24, "LPF Order" },
            { 25, "HPF Order" }, { 30, "Quantize" } } },
        { BlockType::rotary,
          { { 4, "Tempo" }, { 8, "Bypass Mode" }, { 19, "Input" } } },
        { BlockType::phaser,
          { { 0, "Type" }, { 1, "Order" }, { 3, "LFO Type" }, { 4, "Tempo" }, { 14, "Bypass Mode" }, { 17, "Mode" },
            { 20, "Direction" }, { 23, "Quantize" }, { 34, "LFO Mode" } } },
        { BlockType::wahwah,
          { { 0, "Type" }, { 8, "Bypass Mode" }, { 11, "Taper" } } },
        { BlockType::formant,
          { { 0, "Start Vowel" }, { 1, "Mid Vowel" }, { 2, "End Vowel" }, { 9, "Bypass Mode" } } },
        { BlockType::tremoloPanner,
          { { 1, "LFO Type" }, { 5, "Tempo" }, { 9, "Bypass Mode" }, { 16, "Order" } } },
        { BlockType::pitchShifter,
          { { 1, "Mode" }, { 8, "Key" }, { 9, "Scale" }, { 10, "Quantize" }, { 35, "Track Mode" },
            { 41, "Bypass Mode" }, { 46, "Fade Type" }, { 49, "Tempo 1" }, { 50, "Tempo 2" }, { 51, "Tempo 3" },
            { 52, "Tempo 4" }, { 53, "Shift Tempo 1" }, { 54, "Shift Tempo 2" }, { 55, "Fdbk Type" },
            { 56, "Direction" }, { 71, "Scale 1" }, { 72, "Scale 2" }, { 73, "Steps" }, { 74, "Repeats" },
            { 93, "Amp Shape" }, { 95, "Pan Shape" }, { 99, "Source" }, { 100, "Input Mode" }, { 103, "Fdbk Mode" },
            { 105, "LFO Tempo" }, { 108, "Temperament" } } },
        { BlockType::filter,
          { { 6, "Bypass Mode" }, { 7, "Order" }, { 17, "LFO Type" }, { 21, "Quantize" }, { 24, "Filter Type" },
            { 32, "Source" }, { 35, "Tempo" } } },
        { BlockType::drive,
          { { 5, "Bypass Mode" }, { 10, "Clip Type" }, { 17, "Input" }, { 32, "Pos. Diode" }, { 34, "Neg. Diode" },
            { 41, "Tone Switch" }, { 43, "Oversample" } } },
        { BlockType::enhancer,
          { { 6, "Type" } } },
        { BlockType::mixer,
          { { 14, "Mode" }, { 15, "Bypass Mode" } } },
        { BlockType::feedbackReturn,
          { { 3, "Bypass Mode" } } },
        { BlockType::synth,
          { { 0, "Voice 1" }, { 11, "Voice 2" }, { 26, "Bypass Mode" }, { 29, "Voice 3" }, { 41, "Pitch Range" } } },
        { BlockType::vocoder,
          { { 0, "Source" }, { 1, "Channel" }, { 2, "Bands" }, { 16, "Bypass Mode" } } },
        { BlockType::megatapDelay,
          { { 3, "Taps" }, { 5, "Time Shape" }, { 7, "Amp Shape" }, { 9, "Pan Shape" }, { 20, "Bypass Mode" },
            { 23, "Input" }, { 25, "Fdbk Tap" }, { 28, "Type" } } },
        { BlockType::crossover,
          { { 1, "Range" }, { 13, "Bypass Mode" } } },
        { BlockType::gateExpander,
          { { 5, "Side Chain" }, { 11, "Bypass Mode" }, { 14, "Type" }, { 16, "Detector" } } },
        { BlockType::ringModulator,
          { { 7, "Bypass Mode" }, { 10, "Type" }, { 12, "Pitch Range" } } },
        { BlockType::multibandCompressor,
          { { 7, "Detect 1" }, { 14, "Detect 2" }, { 21, "Detect 3" }, { 26, "Bypass Mode" }, { 31, "Range 1" },
            { 32, "Range 2" }, { 33, "Slope" } } },
        { BlockType::tenTapDelay,
          { { 0, "Type" }, { 1, "Stereo" }, { 3, "Subdivision" }, { 4, "Quantize" }, { 6, "Decay Style" },
            { 7, "Taps" }, { 9, "Tempo" }, { 11, "Pan Shape" }, { 37, "Ref. Tempo" }, { 43, "Bypass Mode" } } },
        { BlockType::resonator,
          { { 0, "Mode" }, { 1, "Chord" }, { 36, "Bypass Mode" }, { 39, "Input Mode" } } },
        { BlockType::volumePan,
          { { 2, "Taper" }, { 7, "Bypass Mode" }, { 8, "Input" }, { 9, "Type" } } },
        { BlockType::input1,
          { { 4, "Impedance" }, { 7, "Type" }, { 9, "Mode" } } },
        { BlockType::output1,
          { { 14, "Bypass Mode" } } },
        { BlockType::looper,
          { { 3, "Bypass Mode" }, { 18, "Quantize" }, { 19, "Record Mode" }, { 23, "Max. Time" } } },
        { BlockType::sonofit,
          { { 7, "Bypass Mode" }, { 9, "Source" }, { 11, "Ref. Channel" }, { 12, "Your Channel" }, { 14, "Taper" },
            { 16, "Normalise 1" }, { 17, "Normalise 2" }, { 18, "Bank" } } },
        { BlockType::realtimeAnalyzer,
          { { 0, "Source" }, { 1, "Bands" }, { 3, "Window" } } },
        { BlockType::multiplexer,
          { { 0, "Input" }, { 1, "Input Mode" }, { 4, "Bypass Mode" } } },
        { BlockType::irPlayer,
          { { 4, "Slope" }, { 5, "Input" }, { 9, "Bypass Mode" } } },
        { BlockType::presetKw,
          { { 1285, "Scene 1 CS 1" }, { 1286, "Scene 2 CS 1" }, { 1287, "Scene 3 CS 1" }, { 1288, "Scene 4 CS 1" },
            { 1289, "Scene 5 CS 1" }, { 1290, "Scene 6 CS 1" }, { 1291, "Scene 7 CS 1" }, { 1292, "Scene 8 CS 1" },
            { 1293, "Scene 1 CS 2" }, { 1294, "Scene 2 CS 2" }, { 1295, "Scene 3 CS 2" }, { 1296, "Scene 4 CS 2" },
            { 1297, "Scene 5 CS 2" }, { 1298, "Scene 6 CS 2" }, { 1299, "Scene 7 CS 2" }, { 1300, "Scene 8 CS 2" },
            { 1301, "Scene 1 CS 3" }, { 1302, "Scene 2 CS 3" }, { 1303, "Scene 3 CS 3" }, { 1304, "Scene 4 CS 3" },
            { 1305, "Scene 5 CS 3" }, { 1306, "Scene 6 CS 3" }, { 1307, "Scene 7 CS 3" }, { 1308, "Scene 8 CS 3" },
            { 1309, "Scene 1 CS 4" }, { 1310, "Scene 2 CS 4" }, { 1311, "Scene 3 CS 4" }, { 1312, "Scene 4 CS 4" },
            { 1313, "Scene 5 CS 4" }, { 1314, "Scene 6 CS 4" }, { 1315, "Scene 7 CS 4" }, { 1316, "Scene 8 CS 4" },
            { 1317, "Scene 1 CS 5" }, { 1318, "Scene 2 CS 5" }, { 1319, "Scene 3 CS 5" }, { 1320, "Scene 4 CS 5" },
            { 1321, "Scene 5 CS 5" }, { 1322, "Scene 6 CS 5" }, { 1323, "Scene 7 CS 5" }, { 1324, "Scene 8 CS 5" },
            { 1325, "Scene 1 CS 6" }, { 1326, "Scene 2 CS 6" }, { 1327, "Scene 3 CS 6" }, { 1328, "Scene 4 CS 6" },
            { 1329, "Scene 5 CS 6" }, { 1330, "Scene 6 CS 6" }, { 1331, "Scene 7 CS 6" }, { 1332, "Scene 8 CS 6" } } },
    };

    // Returned by reference, so callers read the one shared table and pay for no copy.
    return rows;
}

// The table of continuous parameters, grouped by block type and then by scale. It's consulted only
// after listRows has failed, so an id entered in both tables comes out as a list and its scale is
// ignored. To turn a continuous parameter into a listed one, add it there and take it out here, so
// that the two don't disagree.
const std::vector<ScaleRow>& scaleRows()
{
    // Static for the same reasons as the table in listRows: one construction, a reference that
    // stays valid, and reads that need no lock.
    static const std::vector<ScaleRow> rows {
        { BlockType::global, Scale::percent, { 1, 2, 9, 10, 11, 12, 13, 14, 50 } },
        { BlockType::global, Scale::gain, { 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26, 27, 28, 29, 30, 31, 32, 33,
                                            34, 35, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 55, 56, 57, 8709 } },
        { BlockType::global, Scale::level, { 25, 36, 47, 133, 134, 135, 137, 138, 139, 140, 145 } },
        { BlockType::controllers, Scale::frequency, { 1, 7 } },
        { BlockType::controllers, Scale::percent, { 2, 3, 8, 9, 16, 24, 30, 112, 113, 114, 115, 116, 119, 120 } },
        { BlockType::controllers, Scale::phase, { 4, 10 } },
        { BlockType::controllers, Scale::time, { 14, 15, 18, 22, 23, 26, 28, 29 } },
        { BlockType::controllers, Scale::level, { 17, 25 } },
        { BlockType::controllers, Scale::threshold, { 19, 27 } },
        { BlockType::controllers, Scale::gain, { 31 } },
        { BlockType::controllers, Scale::lowCut, { 117 } },
        { BlockType::controllers, Scale::highCut, { 118, 121, 122 } },
        { BlockType::modifier, Scale::percent, { 3, 5, 6, 12, 13, 14, 24 } },
        { BlockType::modifier, Scale::gain, { 4 } },
        { BlockType::irCapture, Scale::percent, { 1 } },
        { BlockType::compressor, Scale::threshold, { 0, 27 } },
        { BlockType::compressor, Scale::percent, { 1, 5, 11, 13, 17, 18, 23, 35, 36 } },
        { BlockType::compressor, Scale::time, { 2, 3, 15, 31 } },
        { BlockType::compressor, Scale::gain, { 4, 21 } },
        { BlockType::compressor, Scale::lowCut, { 8 } },
        { BlockType::compressor, Scale::highCut, { 20 } },
        { BlockType::compressor, Scale::frequency, { 22, 33 } },
        { BlockType::compressor, Scale::balance, { 30 } },
        { BlockType::graphicEq, Scale::percent, { 10 } },
        { BlockType::graphicEq, Scale::level, { 11, 16 } },
        { BlockType::graphicEq, Scale::balance, { 12 } },
        { BlockType::parametricEq, Scale::frequency, { 0, 1, 2, 3, 4 } },
        { BlockType::parametricEq, Scale::percent, { 5, 6, 7, 8, 9 } },
        { BlockType::parametricEq, Scale::gain, { 10, 11, 12, 13, 14 } },
        { BlockType::parametricEq, Scale::level, { 20 } },
        { BlockType::parametricEq, Scale::balance, { 21 } },
        { BlockType::amplifier, Scale::gain, { 12, 13, 14, 34, 50, 53, 77, 79, 83, 103, 116, 128, 137 } },
        { BlockType::amplifier, Scale::level, { 15, 144 } },
        { BlockType::amplifier, Scale::lowCut, { 16, 38 } },
        { BlockType::amplifier, Scale::highCut, { 17, 23, 89 } },
        { BlockType::amplifier, Scale::frequency, { 18, 32, 33, 35, 49, 58, 72, 73, 78, 93 } },
        { BlockType::amplifier, Scale::percent, { 19, 24, 26, 27, 29, 37, 39, 42, 44, 47, 48, 51, 52, 54, 55, 56, 57,
                                                  59, 69, 76, 80, 81, 84, 85, 87, 90, 91, 94, 96, 99, 101, 102, 104,
                                                  105, 106, 107, 109, 111, 112, 118, 119, 120, 121, 123, 131, 133,
                                                  135, 138, 141, 142, 143, 146 } },
        { BlockType::amplifier, Scale::time, { 41, 70, 71, 100, 113, 114, 122 } },
        { BlockType::amplifier, Scale::threshold, { 82, 86 } },
        { BlockType::amplifier, Scale::rate, { 95 } },
        { BlockType::amplifier, Scale::semitones, { 110 } },
        { BlockType::cabinet, Scale::level, { 8, 9, 10, 11, 28, 53 } },
        { BlockType::cabinet, Scale::balance, { 12, 13, 14, 15 } },
        { BlockType::cabinet, Scale::time, { 16, 17, 18, 19, 70, 71, 72, 73 } },
        { BlockType::cabinet, Scale::percent, { 20, 21, 22, 23, 33, 34, 35, 36, 37, 40, 48, 49, 50, 51, 54, 57, 58,
                                                59, 93, 94, 95, 96, 97, 98, 99, 100 } },
        { BlockType::cabinet, Scale::lowCut, { 38, 62, 63, 64, 65 } },
        { BlockType::cabinet, Scale::highCut, { 39, 66, 67, 68, 69 } },
        { BlockType::cabinet, Scale::frequency, { 41, 55 } },
        { BlockType::cabinet, Scale::gain, { 44, 45, 46 } },
        { BlockType::reverb, Scale::level, { 1, 17, 18 } },
        { BlockType::reverb, Scale::time, { 11, 16, 19, 26, 37, 42, 44, 45, 60 } },
        { BlockType::reverb, Scale::highCut, { 12, 67 } },
        { BlockType::reverb, Scale::percent, { 13, 14, 15, 21, 25, 28, 29, 32, 33, 36, 40, 43, 46, 52, 55, 58, 61,
                                               62, 65, 66, 71, 72 } },
        { BlockType::reverb, Scale::lowCut, { 20 } },
        { BlockType::reverb, Scale::rate, { 22 } },
        { BlockType::reverb, Scale::gain, { 23, 34, 35 } },
        { BlockType::reverb, Scale::frequency, { 30, 31, 38 } },
        { BlockType::reverb, Scale::balance, { 39, 63 } },
        { BlockType::reverb, Scale::threshold, { 41 } },
        { BlockType::reverb, Scale::phase, { 50 } },
        { BlockType::reverb, Scale::semitones, { 56, 57 } },
        { BlockType::delay, Scale::percent, { 0, 13, 15, 24, 25, 26, 32, 46, 49, 62, 63, 64, 67, 68, 71, 73, 80, 84,
                                              87 } },
        { BlockType::delay, Scale::level, { 1, 36, 37 } },
        { BlockType::delay, Scale::balance, { 2, 14, 16, 17, 18, 34, 35, 38, 39 } },
        { BlockType::delay, Scale::time, { 12, 30, 42, 48, 50, 76, 78, 88 } },
        { BlockType::delay, Scale::lowCut, { 20 } },
        { BlockType::delay, Scale::highCut, { 21 } },
        { BlockType::delay, Scale::rate, { 22, 23, 56, 72, 79, 82 } },
        { BlockType::delay, Scale::gain, { 27, 69, 70 } },
        { BlockType::delay, Scale::phase, { 40, 41, 58, 85 } },
        { BlockType::delay, Scale::threshold, { 47, 77 } },
        { BlockType::delay, Scale::frequency, { 60, 61, 65, 66 } },
        { BlockType::multiDelay, Scale::time, { 1, 2, 3, 4, 39, 41, 64, 72, 73, 74, 77, 78, 79, 80 } },
        { BlockType::multiDelay, Scale::level, { 9, 10, 11, 12, 32, 42 } },
        { BlockType::multiDelay, Scale::percent, { 13, 14, 15, 16, 23, 24, 31, 38, 45, 46, 48, 53, 54, 55, 56, 57,
                                                   63, 65, 67, 86, 91, 92, 93, 94, 99, 100, 101, 102, 105, 108, 113,
                                                   116, 117, 118, 119 } },
        { BlockType::multiDelay, Scale::balance, { 17, 18, 19, 20, 33, 43 } },
        { BlockType::multiDelay, Scale::rate, { 21, 22, 47, 58, 66, 95, 96, 97, 98, 104, 112 } },
        { BlockType::multiDelay, Scale::phase, { 29, 30, 70 } },
        { BlockType::multiDelay, Scale::gain, { 36, 75, 81, 82, 83, 84, 109 } },
        { BlockType::multiDelay, Scale::threshold, { 40, 71 } },
        { BlockType::multiDelay, Scale::frequency, { 44, 49, 50, 51, 52, 85, 87, 88, 89, 90, 107 } },
        { BlockType::multiDelay, Scale::lowCut, { 61 } },
        { BlockType::multiDelay, Scale::highCut, { 62 } },
        { BlockType::plexDelay, Scale::semitones, { 2, 3, 4, 5, 6, 7, 8, 9, 54 } },
        { BlockType::plexDelay, Scale::cents, { 10, 11, 12, 13, 14, 15, 16, 17, 55 } },
        { BlockType::plexDelay, Scale::time, { 18, 19, 20, 21, 22, 23, 24, 25, 51, 56, 59, 64, 66, 71, 72, 81 } },
        { BlockType::plexDelay, Scale::level, { 34, 35, 36, 37, 38, 39, 40, 41, 52, 74 } },
        { BlockType::plexDelay, Scale::balance, { 42, 43, 44, 45, 46, 47, 48, 49, 53, 75, 80 } },
        { BlockType::plexDelay, Scale::gain, { 50, 85 } },
        { BlockType::plexDelay, Scale::percent, { 57, 62, 65, 68, 73, 79, 84, 86 } },
        { BlockType::plexDelay, Scale::lowCut, { 60 } },
        { BlockType::plexDelay, Scale::highCut, { 61 } },
        { BlockType::plexDelay, Scale::threshold, { 63, 70 } },
        { BlockType::plexDelay, Scale::rate, { 67, 92 } },
        { BlockType::plexDelay, Scale::frequency, { 83, 93 } },
        { BlockType::chorus, Scale::rate, { 2, 18 } },
        { BlockType::chorus, Scale::percent, { 4, 10, 17, 19, 20, 24, 25, 26 } },
        { BlockType::chorus, Scale::highCut, { 5 } },
        { BlockType::chorus, Scale::time, { 6 } },
        { BlockType::chorus, Scale::phase, { 7 } },
        { BlockType::chorus, Scale::level, { 11 } },
        { BlockType::chorus, Scale::balance, { 12, 22 } },
        { BlockType::chorus, Scale::lowCut, { 21 } },
        { BlockType::chorus, Scale::gain, { 30, 31 } },
        { BlockType::flanger, Scale::rate, { 1 } },
        { BlockType::flanger, Scale::percent, { 3, 5, 11, 20, 26, 27, 28, 29, 31 } },
        { BlockType::flanger, Scale::balance, { 4, 13, 22 } },
        { BlockType::flanger, Scale::time, { 6 } },
        { BlockType::flanger, Scale::phase, { 7 } },
        { BlockType::flanger, Scale::highCut, { 9, 19 } },
        { BlockType::flanger, Scale::level, { 12 } },
        { BlockType::flanger, Scale::lowCut, { 21 } },
        { BlockType::rotary, Scale::rate, { 0, 13 } },
        { BlockType::rotary, Scale::percent, { 1, 2, 5, 12, 17, 18 } },
        { BlockType::rotary, Scale::level, { 3, 6 } },
        { BlockType::rotary, Scale::balance, { 7, 16 } },
        { BlockType::rotary, Scale::time, { 10, 14, 15 } },
        { BlockType::phaser, Scale::rate, { 2 } },
        { BlockType::phaser, Scale::percent, { 5, 10, 11, 18, 19, 21, 24, 25, 26, 30 } },
        { BlockType::phaser, Scale::balance, { 6, 13 } },
        { BlockType::phaser, Scale::frequency, { 7, 8 } },
        { BlockType::phaser, Scale::phase, { 9 } },
        { BlockType::phaser, Scale::level, { 12 } },
        { BlockType::phaser, Scale::highCut, { 27, 33 } },
        { BlockType::phaser, Scale::time, { 28, 29 } },
        { BlockType::phaser, Scale::lowCut, { 32 } },
        { BlockType::wahwah, Scale::frequency, { 1, 2 } },
        { BlockType::wahwah, Scale::percent, { 3, 4, 5, 9, 10, 13 } },
        { BlockType::wahwah, Scale::level, { 6 } },
        { BlockType::wahwah, Scale::balance, { 7 } },
        { BlockType::wahwah, Scale::lowCut, { 14 } },
        { BlockType::wahwah, Scale::gain, { 16, 17, 18, 19, 20, 21, 22, 23 } },
        { BlockType::formant, Scale::percent, { 3, 4, 5 } },
        { BlockType::formant, Scale::level, { 6 } },
        { BlockType::formant, Scale::balance, { 7 } },
        { BlockType::tremoloPanner, Scale::rate, { 2 } },
        { BlockType::tremoloPanner, Scale::percent, { 3, 4, 6, 12, 20, 21 } },
        { BlockType::tremoloPanner, Scale::level, { 7 } },
        { BlockType::tremoloPanner, Scale::balance, { 8 } },
        { BlockType::tremoloPanner, Scale::phase, { 11, 15 } },
        { BlockType::tremoloPanner, Scale::frequency, { 13, 17 } },
        { BlockType::tremoloPanner, Scale::threshold, { 18 } },
        { BlockType::pitchShifter, Scale::balance, { 2, 23, 24, 25, 26, 40, 61, 77, 78, 79, 80, 81, 82, 83, 84, 85,
                                                     86, 87, 88, 89, 90, 91, 92, 96 } },
        { BlockType::pitchShifter, Scale::percent, { 3, 31, 32, 33, 34, 36, 38, 45, 60, 94, 106, 109 } },
        { BlockType::pitchShifter, Scale::cents, { 11, 12, 13, 14 } },
        { BlockType::pitchShifter, Scale::semitones, { 15, 16, 17, 18 } },
        { BlockType::pitchShifter, Scale::level, { 19, 20, 21, 22, 39, 62 } },
        { BlockType::pitchShifter, Scale::time, { 27, 28, 29, 30, 47, 48, 58, 59, 97, 98, 110 } },
        { BlockType::pitchShifter, Scale::gain, { 43 } },
        { BlockType::pitchShifter, Scale::highCut, { 57 } },
        { BlockType::pitchShifter, Scale::lowCut, { 102 } },
        { BlockType::pitchShifter, Scale::rate, { 104 } },
        { BlockType::pitchShifter, Scale::threshold, { 113 } },
        { BlockType::filter, Scale::frequency, { 1, 20 } },
        { BlockType::filter, Scale::percent, { 2, 19, 25, 26, 27, 28, 31, 34, 36 } },
        { BlockType::filter, Scale::gain, { 3 } },
        { BlockType::filter, Scale::level, { 4 } },
        { BlockType::filter, Scale::balance, { 5, 9, 10, 15 } },
        { BlockType::filter, Scale::lowCut, { 12 } },
        { BlockType::filter, Scale::highCut, { 13 } },
        { BlockType::filter, Scale::time, { 14, 29, 30 } },
        { BlockType::filter, Scale::rate, { 18 } },
        { BlockType::drive, Scale::percent, { 2, 11, 12, 16, 19, 20, 40, 42 } },
        { BlockType::drive, Scale::time, { 6 } },
        { BlockType::drive, Scale::lowCut, { 8 } },
        { BlockType::drive, Scale::highCut, { 9 } },
        { BlockType::drive, Scale::gain, { 13, 15, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 36, 37, 38 } },
        { BlockType::drive, Scale::frequency, { 14 } },
        { BlockType::drive, Scale::balance, { 18 } },
        { BlockType::enhancer, Scale::percent, { 0, 1 } },
        { BlockType::enhancer, Scale::lowCut, { 2 } },
        { BlockType::enhancer, Scale::highCut, { 3 } },
        { BlockType::enhancer, Scale::level, { 4 } },
        { BlockType::enhancer, Scale::balance, { 8, 9, 10 } },
        { BlockType::mixer, Scale::gain, { 0, 1, 2, 3, 4, 5 } },
        { BlockType::mixer, Scale::balance, { 6, 7, 8, 9, 10, 11, 13 } },
        { BlockType::mixer, Scale::level, { 12 } },
        { BlockType::mixer, Scale::time, { 17, 18, 19, 20, 21, 22 } },
        { BlockType::feedbackSend, Scale::level, { 0, 1 } },
        { BlockType::feedbackReturn, Scale::level, { 0, 1 } },
        { BlockType::feedbackReturn, Scale::balance, { 2 } },
        { BlockType::synth, Scale::frequency, { 1, 12, 30 } },
        { BlockType::synth, Scale::percent, { 2, 5, 10, 13, 16, 21, 23, 31, 34, 39 } },
        { BlockType::synth, Scale::semitones, { 3, 14, 32 } },
        { BlockType::synth, Scale::cents, { 4, 15, 33 } },
        { BlockType::synth, Scale::level, { 6, 17, 24, 35 } },
        { BlockType::synth, Scale::balance, { 7, 18, 25, 36 } },
        { BlockType::synth, Scale::time, { 8, 19, 37 } },
        { BlockType::synth, Scale::highCut, { 9, 20, 38 } },
        { BlockType::vocoder, Scale::frequency, { 3, 4 } },
        { BlockType::vocoder, Scale::semitones, { 5 } },
        { BlockType::vocoder, Scale::level, { 7, 14, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34,
                                              35, 36, 37, 38, 39, 40, 41, 42 } },
        { BlockType::vocoder, Scale::balance, { 8, 15, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57,
                                                58, 59, 60, 61, 62, 63, 64, 65, 66 } },
        { BlockType::vocoder, Scale::percent, { 9, 12, 13 } },
        { BlockType::vocoder, Scale::time, { 10, 11 } },
        { BlockType::megatapDelay, Scale::gain, { 0 } },
        { BlockType::megatapDelay, Scale::level, { 1, 18 } },
        { BlockType::megatapDelay, Scale::time, { 2, 4, 6, 13, 15, 16 } },
        { BlockType::megatapDelay, Scale::percent, { 8, 11, 12, 17, 24, 30, 32 } },
        { BlockType::megatapDelay, Scale::balance, { 10, 19, 29 } },
        { BlockType::megatapDelay, Scale::threshold, { 14 } },
        { BlockType::megatapDelay, Scale::lowCut, { 26 } },
        { BlockType::megatapDelay, Scale::highCut, { 27 } },
        { BlockType::megatapDelay, Scale::rate, { 31 } },
        { BlockType::crossover, Scale::frequency, { 0 } },
        { BlockType::crossover, Scale::gain, { 2, 3, 4, 5 } },
        { BlockType::crossover, Scale::balance, { 6, 7, 8, 9, 12 } },
        { BlockType::crossover, Scale::percent, { 10 } },
        { BlockType::crossover, Scale::level, { 11 } },
        { BlockType::gateExpander, Scale::threshold, { 0 } },
        { BlockType::gateExpander, Scale::time, { 1, 2, 3 } },
        { BlockType::gateExpander, Scale::percent, { 4, 8, 15, 18 } },
        { BlockType::gateExpander, Scale::lowCut, { 6 } },
        { BlockType::gateExpander, Scale::highCut, { 7 } },
        { BlockType::gateExpander, Scale::level, { 9 } },
        { BlockType::gateExpander, Scale::balance, { 10 } },
        { BlockType::ringModulator, Scale::semitones, { 0 } },
        { BlockType::ringModulator, Scale::cents, { 1 } },
        { BlockType::ringModulator, Scale::percent, { 2, 4 } },
        { BlockType::ringModulator, Scale::highCut, { 3 } },
        { BlockType::ringModulator, Scale::level, { 5 } },
        { BlockType::ringModulator, Scale::balance, { 6 } },
        { BlockType::multibandCompressor, Scale::frequency, { 0, 1 } },
        { BlockType::multibandCompressor, Scale::threshold, { 2, 9, 16 } },
        { BlockType::multibandCompressor, Scale::percent, { 3, 10, 17, 23, 34 } },
        { BlockType::multibandCompressor, Scale::time, { 4, 5, 11, 12, 18, 19 } },
        { BlockType::multibandCompressor, Scale::level, { 6, 13, 20, 24 } },
        { BlockType::multibandCompressor, Scale::balance, { 25 } },
        { BlockType::tenTapDelay, Scale::time, { 2, 5 } },
        { BlockType::tenTapDelay, Scale::percent, { 8, 15, 16, 40 } },
        { BlockType::tenTapDelay, Scale::balance, { 10, 12, 42 } },
        { BlockType::tenTapDelay, Scale::lowCut, { 13 } },
        { BlockType::tenTapDelay, Scale::highCut, { 14 } },
        { BlockType::tenTapDelay, Scale::level, { 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 41 } },
        { BlockType::tenTapDelay, Scale::gain, { 39 } },
        { BlockType::resonator, Scale::gain, { 2 } },
        { BlockType::resonator, Scale::frequency, { 3, 4, 9, 10, 11, 12 } },
        { BlockType::resonator, Scale::level, { 5, 7, 8, 25, 26, 27, 28, 34 } },
        { BlockType::resonator, Scale::balance, { 6, 29, 30, 31, 32, 35 } },
        { BlockType::resonator, Scale::percent, { 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 33 } },
        { BlockType::volumePan, Scale::gain, { 0 } },
        { BlockType::volumePan, Scale::balance, { 1, 4, 5 } },
        { BlockType::volumePan, Scale::level, { 6 } },
        { BlockType::volumePan, Scale::threshold, { 10 } },
        { BlockType::volumePan, Scale::time, { 11, 12 } },
        { BlockType::volumePan, Scale::percent, { 13 } },
        { BlockType::input1, Scale::threshold, { 0 } },
        { BlockType::input1, Scale::percent, { 1 } },
        { BlockType::input1, Scale::time, { 2, 3 } },
        { BlockType::input1, Scale::level, { 5 } },
        { BlockType::output1, Scale::level, { 0, 1, 2, 3, 4, 5, 12 } },
        { BlockType::output1, Scale::balance, { 6, 7, 8, 9, 10, 11, 13 } },
        { BlockType::looper, Scale::level, { 0, 1, 13 } },
        { BlockType::looper, Scale::balance, { 2 } },
        { BlockType::looper, Scale::lowCut, { 5 } },
        { BlockType::looper, Scale::highCut, { 6 } },
        { BlockType::looper, Scale::percent, { 21 } },
        { BlockType::sonofit, Scale::percent, { 0, 1, 19 } },
        { BlockType::sonofit, Scale::level, { 5, 20 } },
        { BlockType::sonofit, Scale::balance, { 6 } },
        { BlockType::sonofit, Scale::time, { 10 } },
        { BlockType::realtimeAnalyzer, Scale::time, { 2 } },
        { BlockType::realtimeAnalyzer, Scale::percent, { 4 } },
        { BlockType::realtimeAnalyzer, Scale::frequency, { 5 } },
        { BlockType::multiplexer, Scale::level, { 2 } },
        { BlockType::multiplexer, Scale::balance, { 3 } },
        { BlockType::irPlayer, Scale::lowCut, { 2 } },
        { BlockType::irPlayer, Scale::highCut, { 3 } },
        { BlockType::irPlayer, Scale::time, { 6 } },
        { BlockType::irPlayer, Scale::level, { 7 } },
        { BlockType::irPlayer, Scale::balance, { 8 } },
    };

    return rows;
}

// Makes up the names of a listed parameter's values from its label alone. The tests run from the
// first to the last and the first that fits decides, so their order matters for labels that fit
// more than one. Each way out gives at least four names, which keeps the maximum that find derives
// from the count at 3 or more.
juce::StringArray valueNamesFor (const juce::String& label)
{
    // Has to come before the LFO test: "LFO Tempo" contains both words and must get note lengths,
    // not waveforms. The word may stand anywhere, so "Tempo 1", "Filter Tempo" and "Tempo to Use"
    // all get these six names, while "Temperament" doesn't contain it and falls through to the
    // numbered names.
    if (label.containsIgnoreCase ("Tempo"))
        return { "None", "1/4", "1/8", "1/16", "1/4 Dot", "1/8 Triplet" };

    // Compares the whole label, with case, unlike the tests around it. "CC Bypass" and plain
    // "Mode" therefore don't match and get numbered names, as would a label spelled "Bypass mode".
    if (label == "Bypass Mode")
        return { "Thru", "Mute FX Out", "Mute Out", "Mute FX In", "Mute In" };

    // Has to come before the count below: "LFO Type" and "LFO 1 Type" end with "Type" and would
    // otherwise get eight numbered names instead of these six. "Filter LFO" fits as well, since
    // the word may stand anywhere.
    if (label.containsIgnoreCase ("LFO") || label.containsIgnoreCase ("Waveform"))
        return { "Sine", "Triangle", "Square", "Saw Up", "Saw Down", "Random" };

    juce::StringArray names;
    // Only the end of the label counts, and case matters. "Tube Type" and a bare "Type" give eight
    // values, "Power Tubes" and "Mode" four. Changing either number changes the maximum of each
    // parameter that gets here.
    const auto count = label.endsWith ("Type") ? 8 : 4;

    // Counts from 1 for the reader, while the values themselves count from 0: for "Detector" the
    // names run from "Detector 1" at value 0 to "Detector 4" at value 3. A label that ends in a
    // number simply gets a second one, so "Mic 1" starts with "Mic 1 1".
    for (int n = 1; n <= count; ++n)
        names.add (label + " " + juce::String (n));

    // Holds exactly count names here, so eight or four; the fixed lists above hold six, five and
    // six.
    return names;
}

// Packs the figures of one scale into a definition. Nothing is checked or clamped, so the caller
// has to pass a minimum below the maximum and an initial value within the two.
SimulatedDefinitions::Definition continuous (float minimum, float maximum, const char* units, float initial)
{
    // Starts from the type's own defaults. The kind, the value names and the ranged flag aren't
    // touched here: a continuous parameter keeps the default kind, and find sets the flag once it
    // has a match.
    SimulatedDefinitions::Definition definition;
    definition.minimum = minimum;
    definition.maximum = maximum;
    definition.units = units;
    // In the units of the range, not as a fraction of it: 250 for a time means 250 ms, an eighth
    // of the way from 0 to 2000.
    definition.initial = initial;
    return definition;
}

// Turns a scale into its figures, the only place where they are given as numbers. A change here
// reaches each parameter of that scale in every block type at once. The result is a new object
// each time, so a caller may alter it freely.
SimulatedDefinitions::Definition definitionOf (Scale scale)
{
    // The default label below also takes in any scale without a case of its own. A new enumerator
    // left out here would thus run from 0 to 100 % without a word, and the default also keeps the
    // usual compiler warning about unhandled enumerators quiet.
    switch (scale)
    {
        // Starts at 0 dB, unity gain, which lies at four fifths of this range and not in its
        // middle: 80 of the 100 dB are below it.
        case Scale::level:     return continuous (-80.0f, 20.0f, "dB", 0.0f);
        // Even on both sides, so the start of 0 dB is the middle and means neither boost nor cut.
        case Scale::gain:      return continuous (-12.0f, 12.0f, "dB", 0.0f);
        // Has the same floor as level but ends at 0 dB, and starts halfway at -40 dB rather than
        // at the top.
        case Scale::threshold: return continuous (-80.0f, 0.0f, "dB", -40.0f);
        case Scale::balance:   return continuous (-100.0f, 100.0f, "%", 0.0f);
        // The start repeats the maximum. If the upper limit changes, change both, or the filter no
        // longer starts fully open.
        case Scale::highCut:   return continuous (200.0f, 20000.0f, "Hz", 20000.0f);
        // Here the start repeats the minimum, so those two figures have to change together.
        case Scale::lowCut:    return continuous (20.0f, 2000.0f, "Hz", 20.0f);
        // The minimum is above zero, as it is for both cuts and for rate, so a frequency of 0 Hz
        // lies outside the range.
        case Scale::frequency: return continuous (20.0f, 20000.0f, "Hz", 1000.0f);
        // The slowest setting is one cycle in 10 seconds, the fastest ten cycles in one second;
        // the start is one cycle per second.
        case Scale::rate:      return continuous (0.1f, 10.0f, "Hz", 1.0f);
        case Scale::time:      return continuous (0.0f, 2000.0f, "ms", 250.0f);
        // Covers a full turn with both ends included, so 0 and 360 deg are two values for the same
        // phase.
        case Scale::phase:     return continuous (0.0f, 360.0f, "deg", 0.0f);
        case Scale::cents:     return continuous (-50.0f, 50.0f, "ct", 0.0f);
        case Scale::semitones: return continuous (-24.0f, 24.0f, "st", 0.0f);
        // Shares its result with the default label, which gives the function a return on each path
        // through the switch.
        case Scale::percent:
        default:               return continuous (0.0f, 100.0f, "%", 50.0f);
    }
}
} // namespace

// Looks a parameter up by block type and id and fills in its definition. True means that out was
// replaced as a whole; false means that it was left as it came in, so the caller must test the
// result before reading it. For the compressor, id 7 is listed as "Detector" and gives four names
// with a maximum of 3, while id 0 isn't listed and gives a threshold from -80 to 0 dB that starts
// at -40.
bool SimulatedPageDefinitions::find (int blockType, int parameterId, SimulatedDefinitions::Definition& out)
{
    // Lists go first and so take precedence over scales. Both tables are walked from the start on
    // each call, with no index; an id that neither holds costs a pass over all rows.
    for (const auto& row : listRows())
    {
        if (row.blockType != blockType)
            continue;

        // When no entry fits, the outer loop simply goes on and the search ends up in the scale
        // table. An id missing from a block type's list is the normal case for a continuous
        // parameter, not an error.
        for (const auto& listed : row.parameters)
        {
            if (listed.parameterId == parameterId)
            {
                // The label becomes a juce::String for this call. The names are made anew on each
                // lookup and not stored in the table, so two parameters with the same label get
                // equal but separate lists.
                const auto names = valueNamesFor (listed.label);
                // Clears whatever the caller's object held. Without this, units or a minimum from
                // an earlier continuous result would survive in an object used again, since the
                // lines below set only some of the fields.
                out = {};
                // Marks the definition as a list. The scale branch never sets the kind, so
                // continuous parameters keep the type's default.
                out.kind = 1;
                // The last index and not the number of names: a tempo has six names and a maximum
                // of 5, a bypass mode five names and a maximum of 4. Taking it from the list keeps
                // the two in step when names are added. The minimum and the initial value stay at
                // the defaults of the type.
                out.maximum = (float) (names.size() - 1);
                out.valueNames = names;
                // Set in both branches after the definition is assigned; set any earlier, it would
                // be overwritten by that assignment.
                out.ranged = true;
                return true;
            }
        }
    }

    // Reached only when no list holds the parameter. For feedbackSend, which has no row in the
    // list table, id 0 is found here as a level from -80 to 20 dB.
    for (const auto& row : scaleRows())
    {
        // Both conditions have to hold in the same row. The block type is compared first, which
        // spares the search through the ids of rows for other blocks.
        if (row.blockType == blockType && std::find (row.parameterIds.begin(), row.parameterIds.end(), parameterId)
                                              != row.parameterIds.end())
        {
            // Assigns a complete new definition, so no clearing is needed here: names and kind
            // left from an earlier lookup go with it.
            out = definitionOf (row.scale);
            out.ranged = true;
            return true;
        }
    }

    // Neither table knows the pair, for example feedbackSend with id 2. Since out is assigned only
    // on the way to a return of true, a definition that the caller put there beforehand is still
    // intact.
    return false;
}
