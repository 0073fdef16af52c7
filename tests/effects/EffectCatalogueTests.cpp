/*
 * Checks the effect tables, and the lookups by effect id, block type, parameter and firmware
 * version, against literal expected values. The first tests fix the size and order of the tables;
 * the later ones ask the lookup functions about sample ids, many of them at the edge of a range,
 * such as 1023 and 1024 or 1087 and 1088. Where a test walks a list of cases, a failure prints the
 * id concerned. The tests share no state, so they can run in any order, and a deliberate change to
 * a table means changing the numbers here too.
 */
#include "effects/EffectCatalogue.h"

#include <gtest/gtest.h>

#include <set>

TEST (EffectCatalogue, TablesHoldEveryRowInIdOrder)
{
    // The sizes are asserted rather than expected because the loop below indexes both effect
    // tables with the size of the first; going on with a shorter type table would read past its
    // end.
    ASSERT_EQ (effectNameTable.size(), 203u);
    ASSERT_EQ (effectTypeTable.size(), 203u);
    ASSERT_EQ (blockTypeTable.size(), 59u);

    for (std::size_t i = 0; i < effectNameTable.size(); ++i)
    {
        // Rows 0 to 201 have their index as id. The last row, index 202, breaks the pattern and
        // holds the first shunt id, so one row serves the whole shunt range.
        auto expectedId = i < 202 ? (int) i : firstShuntEffectId;
        EXPECT_EQ (effectNameTable[i].id, expectedId);
        EXPECT_EQ (effectTypeTable[i].id, expectedId);
        EXPECT_GT (juce::String (effectNameTable[i].name).length(), 0);
    }

    // A block type is its own row index, 0 to 58, which makes -1 and 59 the nearest invalid types
    // in the tests below.
    for (std::size_t type = 0; type < blockTypeTable.size(); ++type)
        EXPECT_EQ (blockTypeTable[type].type, (int) type);
}

// Sizes alone catch a lost or doubled row but not a wrong pair; ParameterClasses samples the
// contents.
TEST (EffectCatalogue, ClassListsHoldTheirPairs)
{
    EXPECT_EQ (spreadParamTable.size(), 8u);
    EXPECT_EQ (panParamTable.size(), 67u);
    EXPECT_EQ (signedGainParamTable.size(), 54u);
    EXPECT_EQ (highCutParamTable.size(), 29u);
    EXPECT_EQ (tempoParamTable.size(), 45u);
}

TEST (EffectCatalogue, EffectTypeOfIds)
{
    struct Case
    {
        int id, type;
    };

    // Ids from 202 to 1023 belong to no block and give type 0. From 1024 upwards the expected type
    // is 6 right up to 65535, with no upper limit at 1087, unlike the name lookup, which fails at
    // 1088.
    for (auto c :
         { Case{ 0, 0 },   Case{ 1, 1 },    Case{ 2, 2 },    Case{ 3, 3 },    Case{ 34, 3 },   Case{ 35, 4 },
           Case{ 36, 5 },  Case{ 40, 44 },  Case{ 41, 45 },  Case{ 45, 49 },  Case{ 46, 7 },   Case{ 58, 10 },
           Case{ 66, 12 }, Case{ 102, 40 }, Case{ 178, 15 }, Case{ 190, 53 }, Case{ 201, 58 }, Case{ 202, 0 },
           Case{ 250, 0 }, Case{ 1023, 0 }, Case{ 1024, 6 }, Case{ 1087, 6 }, Case{ 2000, 6 }, Case{ 65535, 6 } })
        EXPECT_EQ (getEffectType ((juce::uint16) c.id), c.type) << "id " << c.id;
}

TEST (EffectCatalogue, EffectNames)
{
    struct Case
    {
        int id;
        const char* name;
        bool found;
    };

    for (auto c : { Case{ 1050, "Shunt", true }, Case{ 1024, "Shunt", true }, Case{ 1087, "Shunt", true },
                    Case{ 0, "NULL", true }, Case{ 2, "Control", true }, Case{ 36, "Ircapture", true },
                    Case{ 41, "Input USB", true }, Case{ 66, "Reverb 1", true }, Case{ 110, "Pitch", true },
                    Case{ 111, "Pitch 2", true }, Case{ 166, "Looper", true }, Case{ 189, "Feedback Return 4", true },
                    Case{ 190, "MIDI Block", true }, Case{ 201, "Performance", true }, Case{ 250, "", false },
                    Case{ 1088, "", false } })
    {
        // The string starts with text in it so that a failed lookup has to clear it: for 250 and
        // 1088 the result is false and the name must come back empty, not "stale".
        juce::String name ("stale");
        EXPECT_EQ (getEffectName ((juce::uint16) c.id, name), c.found) << "id " << c.id;
        EXPECT_EQ (name, c.name) << "id " << c.id;
    }
}

TEST (EffectCatalogue, SpecialParametersOfIds)
{
    struct Case
    {
        // In the four parameter columns -1 means that the effect has no such parameter, while 0 is
        // a real parameter id, as the mix of Reverb 1 shows. A caller must therefore compare with
        // -1 and not test for zero.
        int id, typeParam, bypass, mix, globalMix, count;
    };

    for (auto c : { Case{ 66, 10, 5, 0, 4, 73 },        // Reverb 1
                    Case{ 46, 12, 9, 11, -1, 37 },      // Compressor 1
                    Case{ 54, -1, 24, -1, 23, 33 },     // Parametric EQ 1
                    Case{ 102, 9, 3, -1, -1, 15 },      // Volume / Pan 1
                    Case{ 0, -1, -1, -1, -1, 0 },       // none
                    Case{ 1030, -1, -1, -1, -1, 0 },    // a shunt
                    Case{ 1, -1, -1, -1, -1, 14909 } }) // Global
    {
        auto id = (juce::uint16) c.id;
        EXPECT_EQ (getTypeParamId (id), c.typeParam) << "id " << c.id;
        EXPECT_EQ (getBypassParamId (id), c.bypass) << "id " << c.id;
        // The quick parameter has no column of its own: for each of these effects it equals the
        // bypass parameter, -1 included.
        EXPECT_EQ (getQuickParamId (id), c.bypass) << "id " << c.id;
        EXPECT_EQ (getMixParamId (id), c.mix) << "id " << c.id;
        EXPECT_EQ (getGlobalMixParamId (id), c.globalMix) << "id " << c.id;
        EXPECT_EQ (getParamCount (id), c.count) << "id " << c.id;
    }

    EXPECT_TRUE (isBypassParam (66, 5));
    EXPECT_FALSE (isBypassParam (66, 4));
    EXPECT_TRUE (isMixParam (66, 0));
    EXPECT_FALSE (isMixParam (58, -1)); // Amp has no mix parameter: -1 is never a match
    // The bypass lookup gives -1 for a shunt, so a bare comparison of the two ids would wrongly
    // report a match here.
    EXPECT_FALSE (isBypassParam (1030, -1));
}

// Spread, pan and signed gain parameters all count as bipolar. Membership depends on the block and
// the parameter together, so the same number can be in a class for one block and outside it for
// another.
TEST (EffectCatalogue, ParameterClasses)
{
    EXPECT_TRUE (isBipolarParam (66, 39));  // Reverb spread
    EXPECT_TRUE (isBipolarParam (62, 29));  // Cabinet pan
    EXPECT_TRUE (isBipolarParam (110, 85)); // Pitch Shifter signed gain, inside the run 77 to 92
    EXPECT_TRUE (isBipolarParam (42, 13));  // Output 1 pan
    EXPECT_FALSE (isBipolarParam (43, 12)); // Output 2 pan is 13
    EXPECT_FALSE (isBipolarParam (70, 63)); // the Reverb pan 63 is no Delay pan
    EXPECT_TRUE (isBipolarParam (70, 18));  // Delay spread

    EXPECT_TRUE (isHighCutParam (2, 118)); // Controllers
    EXPECT_TRUE (isHighCutParam (65, 69)); // Cab 4
    // Effect 0 and the shunts have no parameters at all, so even parameter 0 must not match.
    EXPECT_FALSE (isHighCutParam (0, 0));
    EXPECT_FALSE (isHighCutParam (1030, 0));

    EXPECT_TRUE (isTempoParam (178, 30)); // Plex Delay, inside the run 26 to 33
    EXPECT_TRUE (isTempoParam (114, 35)); // Filter
    EXPECT_FALSE (isTempoParam (114, 34));
}

TEST (EffectCatalogue, BypassableAndChannels)
{
    struct Case
    {
        // Both answers can depend on the model: Reverb 1 (66) is neither bypassable nor has
        // channels on model 17, but is both on model 18.
        int id, model;
        bool bypassable, channels;
    };

    // The two properties are independent, and the cases show all four combinations: 1 is only
    // bypassable, 2 only has channels, 66 on model 18 has both and 174 neither.
    for (auto c : { Case{ 1, 18, true, false }, Case{ 18, 18, true, false }, Case{ 2, 18, false, true },
                    Case{ 126, 18, false, true }, Case{ 66, 17, false, false }, Case{ 66, 18, true, true },
                    Case{ 174, 18, false, false }, Case{ 182, 18, false, false }, Case{ 186, 18, true, false },
                    Case{ 190, 18, false, false }, Case{ 191, 18, true, true }, Case{ 199, 18, true, false },
                    Case{ 0, 18, false, false }, Case{ 1024, 18, false, false }, Case{ 134, 18, true, false },
                    Case{ 178, 18, true, true } })
    {
        EXPECT_EQ (isBypassable ((juce::uint16) c.id, c.model), c.bypassable) << "id " << c.id;
        EXPECT_EQ (hasChannels ((juce::uint16) c.id, c.model), c.channels) << "id " << c.id;
    }
}

TEST (EffectCatalogue, InstanceAvailabilityFollowsCountsAndFirmware)
{
    // The beta flag is combined into the major number, so a raw comparison would see a different
    // major version. The expectations below require a flagged 8.1 or 8.2 to be treated like the
    // plain one. 7.99 and 9.0 check that the major number decides before the minor.
    const FirmwareVersion v801{ 8, 1 }, v802{ 8, 2 }, v801Flagged{ firmwareBetaFlag | 8, 1 },
        v802Flagged{ firmwareBetaFlag | 8, 2 }, v7{ 7, 99 }, v9{ 9, 0 };

    EXPECT_TRUE (isEffectInstanceAvailable (58));   // Amp 1
    EXPECT_TRUE (isEffectInstanceAvailable (59));   // Amp 2
    EXPECT_FALSE (isEffectInstanceAvailable (60));  // Amp 3: two Amp instances
    EXPECT_FALSE (isEffectInstanceAvailable (134)); // Vocoder: absent
    EXPECT_TRUE (isEffectInstanceAvailable (120));  // Drive 3
    EXPECT_FALSE (isEffectInstanceAvailable (121)); // Drive 4
    EXPECT_FALSE (isEffectInstanceAvailable (250)); // unknown id
    EXPECT_TRUE (isEffectInstanceAvailable (1087));
    EXPECT_FALSE (isEffectInstanceAvailable (1088));

    // Without a version the newer limit applies, so the second instance counts as available.
    EXPECT_TRUE (isEffectInstanceAvailable (75)); // Multi Delay 2 without a version
    EXPECT_FALSE (isEffectInstanceAvailable (75, v801));
    EXPECT_TRUE (isEffectInstanceAvailable (75, v802));
    EXPECT_FALSE (isEffectInstanceAvailable (75, v801Flagged));
    EXPECT_TRUE (isEffectInstanceAvailable (75, v802Flagged));
    EXPECT_FALSE (isEffectInstanceAvailable (75, v7));
    EXPECT_TRUE (isEffectInstanceAvailable (75, v9));
    EXPECT_TRUE (isEffectInstanceAvailable (74, v801)); // Multi Delay 1

    // The count for type 14 goes from 1 to 2 at 8.2, the same step at which Multi Delay 2 appears
    // above.
    EXPECT_EQ (getMaxInstances (14, v801), 1);
    EXPECT_EQ (getMaxInstances (14, v802), 2);
    EXPECT_EQ (getMaxInstances (14), 2);
    EXPECT_EQ (getMaxInstances (-1), 0);
    EXPECT_EQ (getMaxInstances (59), 0);
}

TEST (EffectCatalogue, LookupsByBlockType)
{
    juce::String name;
    EXPECT_TRUE (getBlockTypeName (10, name));
    EXPECT_EQ (name, "Amplifier");
    EXPECT_TRUE (getBlockTypeName (57, name));
    EXPECT_EQ (name, "Preset KW");
    // Type 27 has a row but no name. The variable still holds "Preset KW" from the call before, so
    // the check for an empty string proves that a failed lookup clears it.
    EXPECT_FALSE (getBlockTypeName (27, name));
    EXPECT_TRUE (name.isEmpty());
    EXPECT_FALSE (getBlockTypeName (59, name));
    EXPECT_FALSE (getBlockTypeName (-1, name));

    EXPECT_EQ (getChannelCount (54), 6);
    EXPECT_EQ (getChannelCount (6), 0);
    EXPECT_EQ (getChannelCount (59), 0);
    EXPECT_EQ (getChannelCount (-3), 0);

    EXPECT_EQ (getFirstEffectIdOfType (2), 2);
    // The shunt type is found through the last row of the table, whose id is 1024 rather than its
    // index.
    EXPECT_EQ (getFirstEffectIdOfType (6), 1024);
    EXPECT_EQ (getFirstEffectIdOfType (23), 110);
    EXPECT_EQ (getFirstEffectIdOfType (27), -1);
    EXPECT_EQ (getFirstEffectIdOfType (99), -1);

    // The 7 put in beforehand shows that ids are appended and the array is not cleared. Type 3
    // covers ids 3 to 34, which is 32 ids, so 33 are expected. As 7 is one of them, it ends up in
    // the array twice: duplicates are not filtered.
    juce::Array<juce::uint16> ids{ 7 };
    getEffectIdsOfType (3, ids);
    ASSERT_EQ (ids.size(), 33);
    EXPECT_EQ (ids[0], 7);
    EXPECT_EQ (ids[1], 3);
    EXPECT_EQ (ids.getLast(), 34);
}

TEST (EffectCatalogue, EveryNamedBlockTypeHasIdsUnlessAbsent)
{
    std::set<int> typesWithIds;

    for (auto& row : effectTypeTable)
        typesWithIds.insert (row.type);

    // The set holds a type at most once, so the count is 0 or 1 and the comparison reads as "has
    // ids exactly when it has a name". Type 27 is a case with neither.
    for (auto& row : blockTypeTable)
        EXPECT_EQ (typesWithIds.count (row.type) == 1, juce::String (row.name).isNotEmpty()) << "type " << row.type;
}
