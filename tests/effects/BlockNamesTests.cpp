/*
 * Checks the display names looked up by effect id and the sorted list of names that is added to a
 * caller's array.
 */
#include "effects/BlockNames.h"
#include "effects/EffectCatalogue.h"

#include <gtest/gtest.h>

TEST (BlockNames, EveryIdHasItsDisplayName)
{
    const std::pair<int, const char*> blocks[] = {
        { 0, "NULL" },
        { 2, "Control" },
        { 34, "Modifier 32" },
        { 36, "Ircapture" },
        { 40, "Input USB" },
        { 41, "Input USB" },
        { 46, "Compressor 1" },
        { 58, "Amp 1" },
        { 65, "Cab 4" },
        { 110, "Pitch" },
        { 111, "Pitch 2" },
        { 130, "Synth" },
        { 150, "Ring Modulator" },
        { 166, "Looper" },
        { 178, "Plex Delay" },
        { 189, "Feedback Return 4" },
        { 190, "MIDI Block" },
        { 198, "IR Player 4" },
        { 201, "Performance" },
        { 1024, "Shunt" },
    };

    for (auto& [id, name] : blocks)
    {
        juce::String found;
        EXPECT_TRUE (getEffectName ((juce::uint16) id, found)) << id;
        EXPECT_EQ (found, juce::String (name)) << id;
    }
}

TEST (GetSortedBlockNames, SortsNaturallyAndKeepsDuplicates)
{
    // The call appends to what the array holds: "first" stays at index 0 and 203 names follow.
    juce::StringArray names{ "first" };
    getSortedBlockNames (names);

    ASSERT_EQ (names.size(), 204);
    EXPECT_EQ (names[0], "first");

    const auto amp1 = names.indexOf ("Amp 1");
    EXPECT_EQ (names[amp1 + 1], "Amp 2");
    // A plain text order would put "Modifier 10" first, since 1 sorts before 2.
    EXPECT_LT (names.indexOf ("Modifier 2"), names.indexOf ("Modifier 10"));
    // Ids 40 and 41 share this name, and both entries are kept.
    EXPECT_EQ (names[names.indexOf ("Input USB") + 1], "Input USB");

    // Starts at 2 because the caller's own entry at 0 takes no part in the sort.
    for (int i = 2; i < names.size(); ++i)
        EXPECT_LE (names[i - 1].compareNatural (names[i]), 0) << names[i - 1] << " / " << names[i];
}
