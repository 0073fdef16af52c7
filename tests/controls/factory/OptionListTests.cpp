/*
 * Checks the option lists the control factory builds for an effect and parameter: parallel arrays
 * of numbered texts, display names and ids. Some parameters have fixed lists, others take their
 * range or value names from a definition in the effect manager, so a test that needs one calls
 * define before build. The result then lands in the shared list member, whose arrays are compared
 * with expected runs. The returned flag and the number of items are separate answers: a parameter
 * can have a list that is empty.
 */
#include "FactoryTestFixture.h"

#include "device/KR5DeviceManager.h"
#include "effects/EffectInstanceRecord.h"

namespace
{
class OptionListTest : public FactoryTest
{
protected:
    Ded3ControlManager::OptionList list;

    // Clears the list first, so items of an earlier call cannot satisfy a later check. It returns
    // the factory's answer, which can be true with no items.
    bool build (int effectId, int paramId)
    {
        list = {};
        return factory.getOptionList ((juce::uint16) effectId, (juce::uint16) paramId, list);
    }

    // Both ends are included: range (4, 6) gives "4", "5", "6". A last below first gives an empty
    // array.
    static juce::StringArray range (int first, int last)
    {
        juce::StringArray texts;

        for (int i = first; i <= last; ++i)
            texts.add (juce::String (i));

        return texts;
    }

    // The integer counterpart of range; negative bounds work too, so ids (-3, -1) gives -3, -2,
    // -1.
    static juce::Array<int> ids (int first, int last)
    {
        juce::Array<int> result;

        for (int i = first; i <= last; ++i)
            result.add (i);

        return result;
    }
};

TEST_F (OptionListTest, EffectZeroAndShuntsHaveNoList)
{
    for (int effectId : { 0, 1024, 1087 })
    {
        EXPECT_FALSE (build (effectId, 0)) << effectId;
        EXPECT_TRUE (list.names.isEmpty());
    }

    // Parameter 110 of effect 1 gives 32 items in the fixture's factory. The preset test also
    // leaves out skin and depot and still gets lists, so it is the missing device manager that
    // counts here.
    KR5ControlManager noDevice { { nullptr, &effects, nullptr, &settings, nullptr, nullptr } };
    EXPECT_FALSE (noDevice.getOptionList (1, 110, list));
}

TEST_F (OptionListTest, TextsNumberTheItemsWithAsManyDigitsAsTheCount)
{
    const auto sceneMidi = getFirstEffectIdOfType (53);
    ASSERT_TRUE (build (sceneMidi, 64));
    ASSERT_EQ (list.texts.size(), 16);
    // The number is the position plus one, padded to the width of the item count: two digits for
    // 16 items, three for 148, one for 3. Two blanks follow it.
    EXPECT_EQ (list.texts[0], "01  ");
    EXPECT_EQ (list.texts[15], "16  ");
    EXPECT_EQ (list.names, range (1, 16));
    EXPECT_EQ (list.ids, ids (0, 15));

    ASSERT_TRUE (build (1, 148));
    ASSERT_EQ (list.names.size(), 148);
    EXPECT_EQ (list.texts[0], "001  ");
    EXPECT_EQ (list.texts[147], "148  ");
    // Several runs are joined and the id is the position throughout: CC numbers at 0 to 127,
    // "None" at 128, and the KW 1 entries at 132 to 139.
    EXPECT_EQ (list.names[0], "CC #0");
    EXPECT_EQ (list.names[127], "CC #127");
    EXPECT_EQ (list.names[128], "None");
    EXPECT_EQ (list.names[131], "Pedal 3 ") << "the trailing blank stays";
    EXPECT_EQ (list.names[132], "KW 1 Pedal 1");
    EXPECT_EQ (list.names[139], "KW 1 Sw 4");
    EXPECT_EQ (list.names[147], "KW 2 Sw 4");
    EXPECT_EQ (list.ids, ids (0, 147));

    ASSERT_TRUE (build (sceneMidi, 0));
    EXPECT_EQ (list.texts, juce::StringArray ("1  ", "2  ", "3  "));
    EXPECT_EQ (list.names, juce::StringArray ("--", "CC", "PC"));
}

TEST_F (OptionListTest, SortedListsSortNaturallyAndKeepTheFirstIdOfEqualNames)
{
    // Ids are given from the minimum before sorting: "Type 10" is 5, "Type 2" is 6, "type 1" is 7.
    // Natural order compares the digits as numbers, which puts 2 before 10, and the ids move with
    // their names.
    define (1, 20, 1, 5.0f, 7.0f, 1, 0, { "Type 10", "Type 2", "type 1" });
    ASSERT_TRUE (build (1, 20));
    EXPECT_EQ (list.names, juce::StringArray ("Type 1", "Type 2", "Type 10")) << "display case applied after sorting";
    EXPECT_EQ (list.ids, (juce::Array<int> { 7, 6, 5 }));
    EXPECT_EQ (list.texts, juce::StringArray ("1  ", "2  ", "3  "));

    // Global 67 keeps the case.
    define (1, 67, 1, 0.0f, 3.0f, 1, 0, { "beta", "alpha", "beta", "GAMMA" });
    ASSERT_TRUE (build (1, 67));
    EXPECT_EQ (list.names, juce::StringArray ("alpha", "beta", "beta", "GAMMA"));
    // The id is that of the first equal name, so both "beta" items carry 0 and id 2 does not
    // occur. "GAMMA" comes last because sorting ignores case.
    EXPECT_EQ (list.ids, (juce::Array<int> { 1, 0, 0, 3 }));
}

TEST_F (OptionListTest, GenericListsNeedADefinition)
{
    EXPECT_FALSE (build (reverb, 1));
    EXPECT_TRUE (list.names.isEmpty());

    define (reverb, 1, 1, 0.0f, 0.0f);
    EXPECT_TRUE (build (reverb, 1));
    EXPECT_TRUE (list.names.isEmpty()) << "a definition without names gives an empty list";
}

TEST_F (OptionListTest, SceneMidiBeyondTheCommandsHasNoItems)
{
    const auto sceneMidi = getFirstEffectIdOfType (53);
    // Past the known commands the answer is still true, with nothing in it; parameter 200 below
    // lies within them.
    EXPECT_TRUE (build (sceneMidi, 300));
    EXPECT_TRUE (list.names.isEmpty());
    EXPECT_TRUE (list.texts.isEmpty());

    ASSERT_TRUE (build (sceneMidi, 200));
    EXPECT_EQ (list.names, range (0, 127));
}

TEST_F (OptionListTest, ModifierChannelsRunFromAll)
{
    EXPECT_FALSE (build (3, 17)) << "the row needs a definition";

    define (3, 17, 1, 0.0f, 4.0f);
    ASSERT_TRUE (build (3, 17));
    EXPECT_EQ (list.names, juce::StringArray ("All", "Chan A", "Chan B", "Chan C", "Chan D"));
    EXPECT_EQ (list.ids, ids (0, 4));

    // The range 2 to 2 spans one entry, and it is "All" rather than "Chan B": the names count from
    // "All", not from the minimum.
    define (3, 17, 1, 2.0f, 2.0f);
    ASSERT_TRUE (build (3, 17));
    EXPECT_EQ (list.names, juce::StringArray ("All"));
}

TEST_F (OptionListTest, NumberListsRunFromLoToHi)
{
    // The scale multiplies the bounds, 2 * 2 = 4 and 5 * 2 = 10. Every integer between is then
    // listed, and the ids are these scaled numbers.
    define (1, 3616, 1, 2.0f, 5.0f, 2);
    ASSERT_TRUE (build (1, 3616));
    EXPECT_EQ (list.names, range (4, 10));
    EXPECT_EQ (list.ids, ids (4, 10));

    // A minimum above the maximum gives an empty list, not a refusal.
    define (1, 3617, 1, 5.0f, 2.0f);
    EXPECT_TRUE (build (1, 3617));
    EXPECT_TRUE (list.names.isEmpty());

    EXPECT_TRUE (build (1, 3618)) << "no definition: lo = hi = 0";
    EXPECT_EQ (list.names, juce::StringArray ("0"));
}

TEST_F (OptionListTest, NoteListsCountFromTheTonic)
{
    const auto pitch = getFirstEffectIdOfType (23);
    ASSERT_GT (pitch, 0);
    define (pitch, 64, 1, 0.0f, 11.0f);

    ParamInfo tonic;
    tonic.effectId = (juce::uint16) pitch;
    tonic.parameterId = 107;
    // Note 2 is D, counting from C as 0. The value has to be stored before build, which names an
    // id by the tonic plus the id: 0 + 2 is D, and 11 + 2 = 13 wraps to 1, C#.
    tonic.intValue = 2;
    ASSERT_TRUE (effects.storeParamInfo (0, tonic));

    ASSERT_TRUE (build (pitch, 64));
    EXPECT_EQ (list.names, juce::StringArray::fromTokens ("D D# E F F# G G# A A# B C C#", false));
    EXPECT_EQ (list.ids, ids (0, 11));

    // Sums below zero wrap into the octave.
    define (pitch, 65, 1, -3.0f, -1.0f);
    ASSERT_TRUE (build (pitch, 65));
    // With the tonic at 2, id -3 gives -1, which wraps to 11, B; -2 gives 0, C; -1 gives 1, C#.
    EXPECT_EQ (list.names, juce::StringArray ("B", "C", "C#"));
    EXPECT_EQ (list.ids, ids (-3, -1));

    ASSERT_TRUE (build (pitch, 107));
    EXPECT_EQ (list.names.size(), 12);
    // The tonic's own list starts at C whatever tonic is stored.
    EXPECT_EQ (list.names[0], "C");
}

TEST_F (OptionListTest, FixedAndRangeRowsOfTheTable)
{
    ASSERT_TRUE (build (1, 110));
    EXPECT_EQ (list.names, range (1, 32));
    // The ids start at zero while the names start at one, so the id of "1" is 0.
    EXPECT_EQ (list.ids, ids (0, 31));
    EXPECT_EQ (list.texts[0], "01  ");
    EXPECT_EQ (list.texts[31], "32  ");

    ASSERT_TRUE (build (1, 83));
    EXPECT_EQ (list.names, juce::StringArray ("0", "1"));

    ASSERT_TRUE (build (1, 800));
    EXPECT_EQ (list.names[0], "As Saved");
    EXPECT_EQ (list.names.size(), 9);
    EXPECT_EQ (list.ids[8], 8);

    // Raw ranges: Reverb 24 scaled, Multi Delay 59 plus one, Filter 22 plain.
    define (reverb, 24, 1, 1.0f, 3.0f, 10);
    ASSERT_TRUE (build (reverb, 24));
    EXPECT_EQ (list.names, juce::StringArray ("10", "20", "30"));
    EXPECT_EQ (list.ids, ids (1, 3));

    const auto multiDelay = getFirstEffectIdOfType (14);
    define (multiDelay, 59, 1, 0.0f, 2.0f);
    ASSERT_TRUE (build (multiDelay, 59));
    EXPECT_EQ (list.names, juce::StringArray ("1", "2", "3"));
    EXPECT_EQ (list.ids, ids (0, 2));
    EXPECT_FALSE (build (multiDelay, 60)) << "a raw range needs its definition";

    // Pitch 76: the value names with ids from the minimum.
    const auto pitch = getFirstEffectIdOfType (23);
    // Definition order is kept, as sorting would put "Dorian" first, and display case is applied.
    define (pitch, 76, 1, 3.0f, 5.0f, 1, 0, { "major", "minor", "dorian" });
    ASSERT_TRUE (build (pitch, 76));
    EXPECT_EQ (list.names, juce::StringArray ("Major", "Minor", "Dorian"));
    EXPECT_EQ (list.ids, ids (3, 5));
}

TEST_F (OptionListTest, PresetNumbersListTheDevicesPresetNamesFromZero)
{
    // The preset names the device manager caches, one of them blank.
    KR5DeviceManager withNames (&settings, nullptr, &effects);
    KR5ControlManager presetFactory { { nullptr, &effects, nullptr, &settings, &withNames, nullptr } };

    // Preset names are stored as value names of effect 1 under parameter 0xFFFF. The blank one
    // keeps its place and is listed as "<EMPTY>", so the ids after it do not shift.
    for (auto* name : { "Clean", "", "lead tone" })
        effects.addParamValueName (1, 0xFFFF, name);

    for (const int parameter : { 131, 132, 660, 787 })
    {
        list = {};
        ASSERT_TRUE (presetFactory.getOptionList (1, (juce::uint16) parameter, list)) << parameter;
        EXPECT_EQ (list.names, juce::StringArray ("Clean", "<EMPTY>", "lead tone")) << "as the device names them";
        EXPECT_EQ (list.ids, ids (0, 2));
        // These texts count from zero and have no trailing blanks, unlike those of the other
        // lists.
        EXPECT_EQ (list.texts, juce::StringArray ("0", "1", "2"));
    }

    list = {};
    ASSERT_TRUE (presetFactory.getOptionList (1, 788, list));
    EXPECT_EQ (list.names[0], "As Saved") << "the scenes follow the presets";

    // This goes through the fixture's factory again. The three names are still in the shared
    // effect manager, but its device manager does not list them.
    ASSERT_TRUE (build (1, 700));
    EXPECT_TRUE (list.names.isEmpty()) << "a device model without names lists none";
}

TEST_F (OptionListTest, DeviceOrderListsCountFromZero)
{
    // The minimum of 4 plays no part in the ids here, in contrast to the sorted lists and Pitch
    // 76.
    define (3, 0, 1, 4.0f, 6.0f, 1, 0, { "zeta", "alpha", "mid" });
    ASSERT_TRUE (build (3, 0));
    EXPECT_EQ (list.names, juce::StringArray ("zeta", "alpha", "mid")) << "Modifier 0 keeps order and case";
    EXPECT_EQ (list.ids, ids (0, 2));

    // Two names for a range of three values give two items: the names set the length, and their
    // order is kept while display case is applied.
    define (1, 8661, 1, 4.0f, 6.0f, 1, 0, { "zeta", "alpha" });
    ASSERT_TRUE (build (1, 8661));
    EXPECT_EQ (list.names, juce::StringArray ("Zeta", "Alpha"));
}
} // namespace
