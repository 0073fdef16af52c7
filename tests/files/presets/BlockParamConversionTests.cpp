/*
 * Feeds the parameter words of one block through the translation between device models and
 * versions, then compares the whole destination. Each table row becomes a sparse source array,
 * passes through one translate call and comes back as a vector that started at zero. A second test
 * samples three rescaled parameters along their range, and the last one checks that null arrays or
 * an empty destination leave everything as it was.
 */
#include "files/presets/BlockParamConversion.h"
#include "protocol/DeviceModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace DeviceModel;

namespace
{
using Words = std::map<int, int>;

/** One block channel converted: the source values not listed are 0, and so are the destination
    words not expected. */
struct ConversionCase
{
    const char* what;
    // The target comes before the source in both pairs, as in the translate call. Each version
    // counts on its own model's scale, so equal numbers on two models need not mean the same
    // state.
    int target, source, targetVersion, sourceVersion;
    // An id of no known block still has its words copied under the same numbers, as 900 does with
    // word 3. A modifier that points at block 900 is cleared instead.
    juce::uint16 effectId;
    // The source and destination lengths differ where a block has another size on the other model,
    // such as 178 against 130 words for the Controllers, or 44 against 47 for the drive on the
    // JD7.
    int count, destinationSize;
    // An unlisted source word is a real 0 and gets converted like other values: an amplifier with
    // nothing listed still expects 65534 in word 144 on the KR5. With a count of 0 there is
    // nothing to convert, and that word stays 0.
    Words values, expected;
    // Used by the modifier cases, where word 8 names the modified block and word 9 its parameter,
    // so parameter 68 of the amplifier must itself be renumbered to 74. If a grid is given and
    // lacks that block, words 0, 8 and 9 are cleared while word 12 survives. An empty list passes
    // no grid at all, and the block is then not looked for.
    std::vector<juce::uint16> grid {};
};

std::vector<juce::uint16> sourceOf (const ConversionCase& c)
{
    std::vector<juce::uint16> source ((size_t) c.count);

    // The checked access throws if a row lists an index at or past its count, so a mistyped case
    // fails instead of writing outside the array.
    for (auto [index, value] : c.values)
        source.at ((size_t) index) = (juce::uint16) value;

    return source;
}

std::vector<juce::uint16> convert (const ConversionCase& c)
{
    const auto source = sourceOf (c);
    // Starting from zeros means that a word translate skips and a word it clears look the same to
    // the tests.
    std::vector<juce::uint16> destination ((size_t) c.destinationSize);
    EffectIdList grid;

    for (auto id : c.grid)
        grid.add ({ id, 0 });

    BlockParamConversion::translate (c.target, c.source, c.targetVersion, c.sourceVersion, c.effectId, c.count,
                                     source.data(), destination.data(), c.destinationSize,
                                     c.grid.empty() ? nullptr : &grid);
    return destination;
}

void expectWords (const ConversionCase& c)
{
    const auto destination = convert (c);

    for (int k = 0; k < c.destinationSize; ++k)
    {
        const auto found = c.expected.find (k);
        // Unlisted words are checked too, so an empty expected list claims that the whole block is
        // 0. The first compressor case relies on this: type 10 in word 10 has to become 0.
        EXPECT_EQ (destination[(size_t) k], found != c.expected.end() ? found->second : 0) << c.what << ": word " << k;
    }
}

// In the presetKw cases, entry s keeps its kind in word s and its value in word 72 + 6 * s, and a
// second bank follows 216 words later, so word 217 pairs with 294. Kind 4 marks a value that is a
// position in a function list and gets renumbered, such as 32 to 31. Where the target has no such
// function, the kind is cleared and the old value stays. With 100 words, entry 5 would need word
// 102, so its kind is passed on unchanged.
constexpr juce::uint16 amp1 = 58, cab1 = 62, comp1 = 46, gate1 = 146, multiDelay1 = 74, pitch1 = 110, pitch2 = 111,
                       drive1 = 118, controllers = 2, modifier1 = 3, presetKw = 200, performance = 201, input1 = 37;
} // namespace

//==============================================================================
TEST (BlockParamConversion, ConvertsTheValuesThatChangedMeaning)
{
    // Some numbers worked out: cabinet words 16 and 17 are multiplied by 10 and capped at 65530,
    // so 7000 gives 65530, and on the way back 1009 / 10 truncates to 100. Cabinet type 20 becomes
    // 21 through list A and then 23 through list B when the versions span both changes. The delay
    // towards an early KR2 doubles its values, so 40000 stops at 65535, and coming back 301 is
    // halved to 150. Drive type 44 splits into 34 and an extra 2 in word 46, which lets the way
    // back tell apart types that share a number.
    const ConversionCase cases[] {
        { "Compressor type 10, which the KR2 lacks", kr2, zibFx3, 326, 326, comp1, 37, 37, { { 10, 10 } }, {} },
        { "Compressor type 11", kr2, zibFx3, 326, 326, comp1, 37, 37, { { 10, 11 } }, { { 10, 7 } } },
        { "Compressor to an early KR2", kr2, zibFx3, 300, 326, comp1, 37, 37, { { 5, 4 }, { 10, 12 } }, { { 5, 2 }, { 10, 8 } } },

        { "Cabinet levels times 10", kr5, zibFx3, 299, 300, cab1, 106, 106,
          { { 16, 100 }, { 17, 6553 }, { 70, 5 }, { 71, 6 }, { 3, 4 } }, { { 16, 1000 }, { 17, 65530 }, { 3, 3 } } },
        { "Cabinet levels capped", kr5, zibFx3, 299, 300, cab1, 106, 106, { { 16, 7000 } }, { { 16, 65530 } } },
        { "Cabinet levels back to the Zib-Fx III", zibFx3, kr5, 300, 299, cab1, 106, 106,
          { { 16, 1009 }, { 17, 65530 }, { 3, 2 } }, { { 16, 100 }, { 17, 6553 }, { 26, 1 }, { 27, 1 }, { 3, 2 } } },
        { "Cabinet list A", kr5, zibFx3, 315, 314, cab1, 106, 106, { { 85, 20 }, { 88, 38 }, { 86, 39 } },
          { { 85, 21 }, { 88, 40 }, { 86, 39 } } },
        { "Cabinet list B", kr5, zibFx3, 320, 319, cab1, 106, 106, { { 86, 5 }, { 87, 43 } }, { { 86, 7 }, { 87, 43 } } },
        { "Cabinet lists A then B", kr5, zibFx3, 326, 300, cab1, 106, 106, { { 85, 20 } }, { { 85, 23 } } },
        { "Cabinet type 13 gone on the KR2", kr2, kr5, 319, 319, cab1, 106, 106, { { 85, 13 }, { 86, 14 }, { 87, 12 } },
          { { 85, 0 }, { 86, 13 }, { 87, 12 } } },

        { "Gate / Expander 0 across the amp generation", kr5, zibFx3, 325, 300, gate1, 19, 19, { { 1, 0 } }, { { 1, 16384 } } },
        { "Gate / Expander 65534 across the amp generation", kr5, zibFx3, 325, 300, gate1, 19, 19, { { 1, 65534 } },
          { { 1, 65534 } } },
        { "Gate / Expander within one generation", kr5, zibFx3, 326, 324, gate1, 19, 19, { { 1, 0 } }, {} },
        { "Input level across the amp generation", kr5, kr2, 325, 323, input1, 10, 10, { { 3, 0 } }, { { 3, 21845 } } },
        { "Pitch Shifter across 323", kr5, zibFx3, 323, 322, pitch1, 114, 114, { { 57, 0 } }, { { 57, 32767 } } },

        { "Amplifier: a 0 in word 144 on the KR5", kr5, zibFx3, 326, 326, amp1, 147, 147, {}, { { 144, 65534 } } },
        { "Amplifier type 50 across the generation", kr5, zibFx3, 325, 300, amp1, 147, 147, { { 0, 50 }, { 139, 3 } },
          { { 10, 50 }, { 74, 25 }, { 144, 3 } } },
        { "Amplifier type 51 across the generation", kr5, zibFx3, 325, 300, amp1, 147, 147, { { 0, 51 }, { 68, 9 } },
          { { 10, 51 }, { 74, 9 }, { 144, 65534 } } },
        { "Amplifier to the KR2", kr2, kr5, 326, 326, amp1, 147, 147, { { 10, 7 } }, { { 6, 7 }, { 141, 65534 } } },

        { "Modifier of Amplifier parameter 68", kr5, zibFx3, 325, 326, modifier1, 25, 25,
          { { 0, 1 }, { 8, amp1 }, { 9, 68 }, { 12, 700 } }, { { 0, 1 }, { 8, amp1 }, { 9, 74 }, { 12, 700 } }, { amp1, cab1 } },
        { "Modifier of a block outside the grid", kr5, zibFx3, 325, 326, modifier1, 25, 25,
          { { 0, 1 }, { 8, amp1 }, { 9, 68 }, { 12, 700 } }, { { 12, 700 } }, { cab1 } },
        { "Modifier without a grid", kr5, zibFx3, 325, 326, modifier1, 25, 25,
          { { 0, 2 }, { 8, comp1 }, { 9, 3 } }, { { 0, 2 }, { 8, comp1 }, { 9, 3 } } },
        { "Modifier with a source the target lacks", jd7, zibFx3, 260, 326, modifier1, 25, 25,
          { { 0, 3 }, { 8, comp1 }, { 9, 3 } }, {} },
        { "Modifier of an unknown block", kr5, zibFx3, 325, 326, modifier1, 25, 25, { { 0, 2 }, { 8, 900 }, { 9, 3 } }, {} },
        { "Modifier of a parameter past the block", kr5, zibFx3, 325, 326, modifier1, 25, 25,
          { { 0, 2 }, { 8, comp1 }, { 9, 37 } }, {} },
        { "Modifier from the KR2 to the Zib-Fx III", zibFx3, kr2, 326, 326, modifier1, 25, 25,
          { { 0, 1 }, { 8, comp1 }, { 9, 3 } }, { { 0, 1 }, { 8, comp1 }, { 9, 3 }, { 21, 65534 }, { 22, 65534 } } },

        { "Preset KW: a function at another position", kr5, zibFx3, 326, 326, presetKw, 1525, 1525,
          { { 0, 4 }, { 72, 32 } }, { { 0, 4 }, { 72, 31 } } },
        { "Preset KW: a function the target lacks", kr5, zibFx3, 326, 326, presetKw, 1525, 1525,
          { { 1, 4 }, { 78, 29 } }, { { 78, 29 } } },
        { "Preset KW: the second family", kr5, zibFx3, 326, 326, presetKw, 1525, 1525,
          { { 2, 4 }, { 26, 1 }, { 84, 76 } }, { { 2, 4 }, { 26, 1 }, { 84, 66 } } },
        { "Preset KW: the second bank", kr2, kr5, 326, 326, presetKw, 1525, 1525,
          { { 216, 4 }, { 288, 0 }, { 217, 3 }, { 294, 5 } }, { { 216, 4 }, { 288, 0 }, { 217, 3 }, { 294, 5 } } },
        { "Preset KW: a value past the list", kr5, zibFx3, 326, 326, presetKw, 1525, 1525,
          { { 0, 4 }, { 72, 102 } }, { { 72, 102 } } },
        { "Preset KW: past an old list", kr5, zibFx3, 326, 297, presetKw, 1525, 1525,
          { { 0, 4 }, { 72, 100 } }, { { 72, 100 } } },
        { "Preset KW: only the 100 values given", kr5, zibFx3, 326, 326, presetKw, 100, 1525,
          { { 0, 4 }, { 72, 32 }, { 5, 4 }, { 99, 2 } }, { { 0, 4 }, { 72, 31 }, { 5, 4 }, { 99, 2 } } },
        { "Preset KW: into 100 words", kr5, zibFx3, 326, 326, presetKw, 1525, 100,
          { { 0, 4 }, { 72, 32 }, { 5, 4 }, { 102, 4 } }, { { 0, 4 }, { 72, 31 }, { 5, 4 } } },

        { "Performance", kr5, zibFx3, 325, 326, performance, 350, 350,
          { { 0, 1 }, { 10, pitch2 }, { 20, 5 }, { 1, 1 }, { 11, amp1 }, { 21, 68 }, { 12, amp1 }, { 22, 68 } },
          { { 1, 1 }, { 11, amp1 }, { 21, 74 }, { 12, amp1 }, { 22, 68 } } },

        { "Multi Delay to the JD7", jd7, zibFx3, 260, 326, multiDelay1, 121, 121, { { 114, 31 } }, { { 118, 25 } } },
        { "Multi Delay from the JD7", kr5, jd7, 326, 260, multiDelay1, 121, 121, { { 118, 27 } }, { { 114, 33 } } },
        { "Drive to the JD7", jd7, zibFx3, 260, 326, drive1, 44, 47, { { 0, 44 }, { 20, 9 } }, { { 10, 34 }, { 46, 2 }, { 20, 9 } } },
        { "Drive without a model-20 type", jd7, zibFx3, 260, 326, drive1, 44, 47, { { 0, 99 } }, {} },
        { "Drive from the JD7", kr5, jd7, 326, 260, drive1, 47, 44, { { 10, 62 }, { 46, 1 } }, { { 0, 67 } } },
        { "Pitch Shifter to the JD7", jd7, kr5, 260, 326, pitch1, 114, 114, { { 0, 14 } }, { { 10, 0 } } },
        { "Pitch Shifter from the JD7", zibFx3, jd7, 326, 260, pitch1, 114, 114, { { 10, 17 }, { 0, 8 } }, { { 0, 3 }, { 1, 8 } } },

        { "Controllers of the Zib-Fx III", kr5, zibFx3, 326, 326, controllers, 178, 130, { { 158, 2 }, { 3, 9 } },
          { { 110, 2 }, { 3, 9 } } },
        { "Controllers value the KR2 lacks", kr2, kr5, 326, 326, controllers, 130, 130, { { 110, 3 } }, {} },
        { "Reverb to the KR2", kr2, zibFx3, 326, 326, 66, 73, 73, { { 43, 9 }, { 44, 8 } }, { { 44, 8 } } },
        { "Delay to an early KR2", kr2, zibFx3, 260, 326, 70, 91, 91, { { 2, 40000 }, { 26, 100 } },
          { { 8, 65535 }, { 26, 200 } } },
        { "Delay from an early KR2", kr5, kr2, 326, 260, 70, 91, 91, { { 8, 301 }, { 26, 100 } }, { { 12, 150 }, { 30, 50 } } },
        { "Multiplexer", kr2, zibFx3, 326, 326, 191, 7, 7, { { 0, 10 } }, { { 0, 6 } } },

        { "An unknown effect id keeps its numbering", jd7, zibFx3, 260, 326, 900, 20, 20, { { 3, 7 } }, { { 3, 7 } } },
        { "A model outside the generation", 19, zibFx3, 326, 326, comp1, 37, 37, { { 3, 7 } }, {} },
        { "No source values", kr5, zibFx3, 326, 326, amp1, 0, 147, {}, {} },
    };

    for (const auto& c : cases)
        expectWords (c);
}

TEST (BlockParamConversion, LogTaperCurvesStayWithinTheWord)
{
    struct Case
    {
        const char* what;
        juce::uint16 effectId;
        int parameter, target, source, targetVersion, sourceVersion;
        double curve; // the curve's value at x = 1 / 3, for the middle
    };

    // With x = value / 65534, the expected gate points lie on 65534 * (1 + 3x) / 4: 0 gives 16384,
    // a third gives 32767 and the top stays 65534. The pitch line starts at half the range and the
    // input line at a third of it.
    const Case cases[] {
        { "Gate / Expander", gate1, 1, kr5, zibFx3, 325, 300, 65534.0 * (1.0 + 3.0 / 3.0) / 4.0 },
        { "Pitch Shifter", pitch1, 57, kr5, zibFx3, 323, 322, 65534.0 * (1.0 + 1.0 / 3.0) / 2.0 },
        { "Input", input1, 3, kr5, zibFx3, 325, 300, 65534.0 * (1.0 + 2.0 / 3.0) / 3.0 },
    };

    for (const auto& c : cases)
    {
        // These are the bottom, about a third, the top and one step past the top. Since 21845 is
        // not exactly 65534 / 3, the middle is compared with a tolerance of 2.
        for (const int value : { 0, 21845, 65534, 65535 })
        {
            // Both arrays end right at the tested word, so the conversion has to work with a block
            // cut short after it.
            const ConversionCase conversion { c.what, c.target, c.source, c.targetVersion, c.sourceVersion, c.effectId,
                                              c.parameter + 1, c.parameter + 1, { { c.parameter, value } }, {} };
            const int result = convert (conversion)[(size_t) c.parameter];

            // At 65535, x is slightly above 1, and a result that outgrew 16 bits would come back
            // as a small number.
            if (value == 65535)
                EXPECT_GE (result, 65534) << c.what << ": no wrap past the top";
            else if (value == 65534)
                EXPECT_EQ (result, 65534) << c.what;
            else if (value == 21845)
                EXPECT_NEAR (result, c.curve, 2.0) << c.what;
            else
                EXPECT_GT (result, 0) << c.what;
        }
    }
}

TEST (BlockParamConversion, MissingArraysDoNothing)
{
    // The source is non-zero throughout and the destination is all 0, so a stray write by one of
    // the three calls would show in the final comparison.
    std::vector<juce::uint16> source (147, 50), destination (147, 0);
    BlockParamConversion::translate (kr5, zibFx3, 325, 300, amp1, 147, nullptr, destination.data(), 147);
    BlockParamConversion::translate (kr5, zibFx3, 325, 300, amp1, 147, source.data(), nullptr, 147);
    BlockParamConversion::translate (kr5, zibFx3, 325, 300, amp1, 147, source.data(), destination.data(), 0);
    EXPECT_EQ (destination, std::vector<juce::uint16> (147, 0));
}
