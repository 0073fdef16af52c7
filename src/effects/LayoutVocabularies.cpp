/*
 * Holds two number-to-name lists as constant arrays, wraps each in a table that other code can
 * iterate, and feeds them together with the catalogue's effect-id names to a layout manager. The
 * manager receives each row as a name followed by its number, in table order, and that order
 * matters for names that stand in several rows.
 */
#include "effects/LayoutVocabularies.h"

#include "effects/EffectCatalogue.h"
#include "effects/EffectLayoutManager.h"

namespace
{
// The spellings differ in places from the display names in the model catalogues, such as "Wah"
// here and "Wahwah" there for type 20, so one cannot be looked up with the other.
const LayoutVocabularyEntry blockTypeNameRows[] = {
    { 1, "Global" }, { 2, "Controllers" }, { 3, "Modifier" }, { 4, "Tuner" }, { 5, "IRCapture" },
    { 6, "Shunt" }, { 7, "Compressor" }, { 8, "GraphicEQ" }, { 9, "ParametricEQ" }, { 10, "Amp" },
    { 11, "Cab" }, { 12, "Reverb" }, { 13, "Delay" }, { 14, "MultiDelay" }, { 15, "PlexDelay" },
    { 16, "Chorus" }, { 17, "Flanger" }, { 18, "Rotary" }, { 19, "Phaser" }, { 20, "Wah" }, { 21, "Formant" },
    { 22, "Tremolo" }, { 23, "Pitch" }, { 24, "Filter" }, { 25, "Drive" }, { 26, "Enhancer" },
    { 27, "EffectsLoop" }, { 28, "Mixer" }, { 29, "FeedbackSend" }, { 30, "FeedbackReturn" }, { 31, "Synth" },
    { 32, "Vocoder" }, { 33, "MegaTap" }, { 34, "Crossover" }, { 35, "GateExpander" }, { 36, "RingMod" },
    { 37, "MultibandComp" }, { 38, "TenTapDelay" }, { 39, "Resonator" }, { 40, "VolPan" },
    { 41, "Input1/Instr" }, { 42, "Input" }, { 43, "Input" }, { 44, "Input" }, { 45, "Input" },
    { 46, "Output" }, { 47, "Output" }, { 48, "Output" }, { 49, "Output" }, { 50, "Looper" },
    { 51, "EQMatch" }, { 52, "RTA" }, { 53, "MidiBlock" }, { 54, "Multiplexer" }, { 55, "IRPlayer" },
    { 56, "FootController" }, { 57, "PresetKW" }, { 58, "Performance" },
};

const LayoutVocabularyEntry pageLayoutNameRows[] = {
    { 1, "LAYOUT_MIXER0" }, { 2, "LAYOUT_MIXER1" }, { 3, "LAYOUT_MIXER2" }, { 4, "LAYOUT_MIXER2_XTRA" },
    { 5, "LAYOUT_MIXER3" }, { 6, "LAYOUT_MIXER3_XTRA" }, { 7, "LAYOUT_GEQ" }, { 8, "LAYOUT_GEQ_MIXER1" },
    { 9, "LAYOUT_AMP_GEQ" }, { 10, "LAYOUT_AMP_MIXER2" }, { 11, "LAYOUT_MBC" },
    { 12, "LAYOUT_LOOPER_MIXER1" }, { 13, "MODIFIER_DIALOG" }, { 14, "SEQUENCER_DIALOG" },
};
} // namespace

const CatalogueTable<LayoutVocabularyEntry> blockTypeNameTable { blockTypeNameRows };
const CatalogueTable<LayoutVocabularyEntry> pageLayoutNameTable { pageLayoutNameRows };

void addLayoutVocabularies (EffectLayoutManager& layouts)
{
    // Rows store the number first, while the add calls take the name first.
    for (auto& row : blockTypeNameTable)
        layouts.addBlockTypeName (row.name, row.number);

    // Effect-name rows call their number id, so this loop reads another field than its neighbours.
    for (auto& row : effectIdNameTable)
        layouts.addEffectIdName (row.name, row.id);

    for (auto& row : pageLayoutNameTable)
        layouts.addPageLayoutName (row.name, row.number);
}
