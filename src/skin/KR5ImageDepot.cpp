/*
 * Fills in the effect ids of the depot's records from a fixed table that maps block names to runs
 * of consecutive ids. Only records already in the depot are visited, so they must be added before
 * assignEffectIds() runs. Lookups by effect id depend on the ids set here.
 */
#include "skin/KR5ImageDepot.h"

namespace
{
/** A block name with the run of effect ids it stands for: count ids from firstId. */
struct BlockIdRun
{
    const char* name;
    int count;
    int firstId;
};

// No two runs overlap, so an id belongs to one name; keep this when adding a run, as
// findEffectImage() stops at its first match.
constexpr BlockIdRun blockIdRuns[] = {
    { "shunt", 64, 1024 },
    { "Amp", 2, 58 },
    { "Cab", 2, 62 },
    { "Chorus", 2, 78 },
    { "Compressor", 2, 46 },
    { "Crossover", 2, 142 },
    { "Delay", 2, 70 },
    { "Drive", 3, 118 },
    { "Enhancer", 2, 122 },
    { "FeedbackSend", 2, 182 },
    { "FeedbackReturn", 2, 186 },
    { "Filter", 4, 114 },
    { "Flanger", 2, 82 },
    { "Formant", 2, 98 },
    { "GateExpander", 4, 146 },
    { "Global", 1, 1 },
    { "GraphicEQ", 4, 50 },
    { "MegaTap", 2, 138 },
    { "MidiBlock", 1, 190 },
    { "Mixer", 4, 126 },
    { "MultibandComp", 2, 154 },
    { "Multiplexer", 2, 191 },
    { "ParametricEQ", 4, 54 },
    { "Perform", 1, 201 },
    { "Phaser", 2, 90 },
    { "Pitch", 1, 110 },
    { "PlexDelay", 1, 178 },
    { "Resonator", 2, 162 },
    { "Reverb", 2, 66 },
    { "RingMod", 1, 150 },
    { "Rotary", 2, 86 },
    { "Synth", 1, 130 },
    { "TenTapDelay", 2, 158 },
    { "VolPan", 4, 102 },
    { "PanTrem", 2, 106 },
    { "Wah", 2, 94 },
    { "Looper", 1, 166 },
    { "Input1", 1, 37 },
    { "Input2", 1, 38 },
    { "Input3", 1, 39 },
    { "Input4", 1, 40 },
    { "InputUSB", 1, 41 },
    { "Output1", 1, 42 },
    { "Output2", 1, 43 },
    { "Output3", 1, 44 },
    { "Output4", 1, 45 },
    { "Controllers", 1, 2 },
    { "MultiDelay", 2, 74 },
};
} // namespace

void KR5ImageDepot::assignEffectIds()
{
    for (auto* record : blockImages)
        for (auto& run : blockIdRuns)
            if (record->name == run.name)
                for (int id = run.firstId; id < run.firstId + run.count; ++id)
                    record->effectIds.add ((juce::int16) id);
}
