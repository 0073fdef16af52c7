#pragma once

/**
    The block types of the device family's third generation, by the number the device reports in
    a block record and the catalogue indexes its block-type table with. Every block and every
    other object with parameters belongs to one of them.
*/
namespace BlockType
{
constexpr int none = 0;
constexpr int global = 1;
constexpr int controllers = 2;
constexpr int modifier = 3;
constexpr int tuner = 4;
constexpr int irCapture = 5;
constexpr int shunt = 6;
constexpr int compressor = 7;
constexpr int graphicEq = 8;
constexpr int parametricEq = 9;
constexpr int amplifier = 10;
constexpr int cabinet = 11;
constexpr int reverb = 12;
constexpr int delay = 13;
constexpr int multiDelay = 14;
constexpr int plexDelay = 15;
constexpr int chorus = 16;
constexpr int flanger = 17;
constexpr int rotary = 18;
constexpr int phaser = 19;
constexpr int wahwah = 20;
constexpr int formant = 21;
constexpr int tremoloPanner = 22;
constexpr int pitchShifter = 23;
constexpr int filter = 24;
constexpr int drive = 25;
constexpr int enhancer = 26;
// 27 is not used.
constexpr int mixer = 28;
constexpr int feedbackSend = 29;
constexpr int feedbackReturn = 30;
constexpr int synth = 31;
constexpr int vocoder = 32;
constexpr int megatapDelay = 33;
constexpr int crossover = 34;
constexpr int gateExpander = 35;
constexpr int ringModulator = 36;
constexpr int multibandCompressor = 37;
constexpr int tenTapDelay = 38;
constexpr int resonator = 39;
constexpr int volumePan = 40;
constexpr int input1 = 41;
constexpr int input2 = 42;
constexpr int input3 = 43;
constexpr int inputUsb = 44;
constexpr int inputUsbSecond = 45; ///< no instance on the KR5
constexpr int output1 = 46;
constexpr int output2 = 47;
constexpr int output3 = 48;
constexpr int output4 = 49;
constexpr int looper = 50;
constexpr int sonofit = 51;
constexpr int realtimeAnalyzer = 52;
constexpr int sceneMidi = 53;
constexpr int multiplexer = 54;
constexpr int irPlayer = 55;
constexpr int footController = 56;
constexpr int presetKw = 57;
constexpr int performance = 58;

/** The lowest and highest block type that a block or object can have. */
constexpr int first = global, last = performance;
} // namespace BlockType
