/*
 * Chooses the folder and file name for a block entry that is about to be written to a new file.
 * The folder comes from the entry's own text or, when that is empty, from a table keyed by effect
 * type. Folder parts and file name share one clean-up, and whatever leaves nothing usable becomes
 * "unnamed". Nothing is created on disk here; the caller does that with the path it gets.
 */
#include "BlockLibraryPaths.h"

namespace
{
struct TypeFolder
{
    int type;
    const char* name;
};

// Types 0, 1, 3, 4, 5, 6 and 27 have no folder.
constexpr TypeFolder typeFolders[] {
    { 2, "Controllers" },          { 7, "Compressor" },           { 8, "Graphic EQ" },
    { 9, "Parametric EQ" },        { 10, "Amplifier" },           { 11, "Cabinet" },
    { 12, "Reverb" },              { 13, "Delay" },               { 14, "Multi Delay" },
    { 15, "Plex Delay" },          { 16, "Chorus" },              { 17, "Flanger" },
    { 18, "Rotary" },              { 19, "Phaser" },              { 20, "Wahwah" },
    { 21, "Formant" },             { 22, "Tremolo-Panner" },      { 23, "Pitch Shifter" },
    { 24, "Filter" },              { 25, "Drive" },               { 26, "Enhancer" },
    { 28, "Mixer" },               { 29, "Feedback Send" },       { 30, "Feedback Return" },
    { 31, "Synth" },               { 32, "Vocoder" },             { 33, "Megatap Delay" },
    { 34, "Crossover" },           { 35, "Gate-Expander" },       { 36, "Ring Modulator" },
    { 37, "Multiband Compressor" }, { 38, "Ten-Tap Delay" },      { 39, "Resonator" },
    { 40, "Volume-Pan" },          { 41, "Input 1" },             { 42, "Input 2" },
    { 43, "Input 3" },             { 44, "Input 4" },             { 45, "Input USB" },
    { 46, "Output 1" },            { 47, "Output 2" },            { 48, "Output 3" },
    { 49, "Output 4" },            { 50, "Looper" },              { 51, "Sonofit" },
    { 52, "Realtime Analyzer" },   { 53, "Scene MIDI" },          { 54, "Multiplexer" },
    { 55, "IR Player" },           { 56, "Foot Controller" },     { 57, "Preset KW" },
    { 58, "Performance" },
};

const char* const unnamed = "unnamed";

/** A legal file name that a child file takes as its own: a leading '~' would name a home folder. */
juce::String makeChildName (const juce::String& text)
{
    auto legal = juce::File::createLegalFileName (text);
    return legal.startsWithChar ('~') ? "_" + legal.substring (1) : legal;
}
} // namespace

juce::String getBlockTypeFolderName (int effectType)
{
    for (const auto& folder : typeFolders)
        if (folder.type == effectType)
            return folder.name;

    // A type missing from the table, such as 27, leaves getNewEntryFolder no parts to join, so
    // such entries go to "unnamed".
    return {};
}

juce::File getNewEntryFolder (const juce::File& library, const juce::String& folder, int effectType)
{
    // The type counts only when the folder text is empty: a folder of ".." with type 10 ends in
    // "unnamed", not in "Amplifier".
    const auto text = folder.isNotEmpty() ? folder : getBlockTypeFolderName (effectType);
    auto target = library;
    bool named = false;

    for (const auto& part : juce::StringArray::fromTokens (text, "/\\", {}))
    {
        const auto legal = makeChildName (part);

        // Tested after the clean-up, which can itself produce these names: ":.." loses its colon
        // and becomes "..".
        if (legal.isEmpty() || legal == "." || legal == "..")
            continue;

        target = target.getChildFile (legal);
        named = true;
    }

    if (! named || ! target.isAChildOf (library))
        return library.getChildFile (unnamed);

    return target;
}

juce::File getNewEntryFile (const juce::File& folder, const juce::String& name, const juce::String& stamp)
{
    auto legal = makeChildName (name.trim().isEmpty() ? juce::String (unnamed) : name.trim());

    if (legal.isEmpty())
        legal = unnamed;

    // The path is free only until a file is written there: two calls before the first write give
    // the same one.
    return folder.getNonexistentChildFile (legal + stamp, ".blk", true);
}
