/*
 * Checks the fixed tables that describe switch functions, and which of them a device manager
 * answers with for a given firmware version. The first test walks the tables on their own and
 * holds their stated counts against their contents. The fixture test then identifies a device
 * under one version after another and asks its capabilities for entries and label texts. The last
 * test compares neighbouring tables through two helpers that return the places where they differ,
 * so an accidental change to one table shows up as an unexpected pair of category and function.
 */
#include "DeviceTestFixture.h"

#include <set>

namespace Tables = KwSwitchFunctionTables;

TEST (KwSwitchFunctionTables, HoldTheirCategoriesFunctionsAndParameters)
{
    // Function counts as tables C and D have them, indexed by category: category 4 has four
    // functions, category 8 six. Tables A and B are compared with a copy adjusted further down.
    const std::vector<int> functionCounts { 1, 3, 5, 3, 4, 5, 3, 2, 6, 1, 2, 3, 3, 3 };

    for (const auto table : { Tables::tableA, Tables::tableB, Tables::tableC, Tables::tableD })
    {
        SCOPED_TRACE ((int) table);
        const auto& functions = Tables::getFunctionTable (table);
        std::vector<int> counts;

        for (int category = 0; category < Tables::numCategories; ++category)
        {
            const auto* entry = functions[(size_t) category];
            // A category without an entry is recorded as 0 instead of being left out, so that
            // positions in counts stay equal to category numbers.
            counts.push_back (entry != nullptr ? entry->functionCount : 0);

            if (entry == nullptr)
                continue;

            EXPECT_EQ (entry->category, category);
            EXPECT_EQ (entry->functionNames.size(), entry->functionCount);

            for (const auto& function : entry->functions)
            {
                EXPECT_EQ (function.displayCount, function.displayNames.size());
                EXPECT_EQ (function.paramCount, (int) function.params.size());

                for (const auto& param : function.params)
                {
                    if (! param.valueNames.isEmpty())
                    {
                        // The range includes both ends, hence the + 1: a range of 0 to 83 needs 84
                        // names.
                        EXPECT_EQ (param.valueNames.size(), param.max - param.min + 1);
                    }

                    if (param.min < 0) // every increment list has an empty middle
                    {
                        // Index i names the value min + i, so value 0 sits at -min. With a range
                        // of -2 to 2 that is index 2 of five.
                        EXPECT_TRUE (param.valueNames[-param.min].isEmpty());
                    }
                }
            }
        }

        auto expected = functionCounts;

        // Tables A and B have null entries for categories 11 to 13, which the loop has counted as
        // 0.
        if (table != Tables::tableC && table != Tables::tableD)
            expected[11] = expected[12] = expected[13] = 0;

        if (table == Tables::tableA)
            expected[5] = 4;

        EXPECT_EQ (counts, expected);
    }

    const auto& a = Tables::getFunctionTable (Tables::tableA);
    EXPECT_EQ (a[1]->functions[0].paramCount, 2);
    EXPECT_EQ (a[1]->functions[2].displayNames, juce::StringArray ({ "Action", "Destination", "Custom" }));
    EXPECT_EQ (a[2]->functions[0].paramCount, 1);
    EXPECT_EQ (a[3]->functions[0].paramCount, 1);
    EXPECT_EQ (a[4]->functions[1].params[2].valueNames, juce::StringArray ({ "On", "Off" }));
    EXPECT_EQ (a[4]->functions[3].params[4].valueNames, juce::StringArray ({ "B", "C", "D", "E" }));
    EXPECT_EQ (a[5]->functions[2].params[1].max, 3);

    const auto& labelsA = Tables::getLabelTable (Tables::tableA);
    EXPECT_EQ (labelsA[4][1], juce::StringArray ({ "Effect", "Channel Select", "Smart Bypass", "", "", "" }));
    EXPECT_EQ (Tables::getLabelTable (Tables::tableC)[8][0], juce::StringArray ({ "?", "?", "?", "?", "?", "?" }));
    // This row holds no strings at all, unlike the rows of table A above, which are filled up to
    // six with empty strings.
    EXPECT_TRUE (Tables::getLabelTable (Tables::tableB)[11][0].isEmpty());
}

namespace
{
class SwitchTableTest : public KR5DeviceTest
{
protected:
    // Can be called repeatedly in one test to move the same device to another version. A failing
    // ASSERT leaves only this helper; the calling test carries on.
    void identifyAs (int major, int minor)
    {
        device.setFirmwareVersion (major, minor);
        ASSERT_TRUE (identifyKr5());
    }
};
} // namespace

TEST_F (SwitchTableTest, TheFirmwareChoosesTheTablesTheManagerAnswersWith)
{
    juce::String text;
    EXPECT_FALSE (kr5.getCapabilities().getSwitchParamText (1, 0, 2, text)) << "before the version is known";

    identifyAs (8, 2);
    const auto* blocks = kr5.getCapabilities().getSwitchFunctionTable (4);
    ASSERT_NE (blocks, nullptr);
    EXPECT_EQ (blocks->functions[0].params[0].max, 83);
    EXPECT_EQ (blocks->functions[1].params[0].valueNames[50], "MultDly 2");
    EXPECT_TRUE (blocks->functions[0].params[0].valueNames[8].isEmpty()) << "the bypass list";
    EXPECT_EQ (blocks->functions[1].params[0].valueNames[8], "Controllers");
    // Categories run from 0 to 13, so 14 is the first number past the end.
    EXPECT_EQ (kr5.getCapabilities().getSwitchFunctionTable (14), nullptr);

    identifyAs (8, 1);
    // Fetched again because the earlier pointer belongs to the table chosen for 8.2. One minor
    // version lower, the maximum is 82 instead of 83 and index 50 carries another name.
    blocks = kr5.getCapabilities().getSwitchFunctionTable (4);
    ASSERT_NE (blocks, nullptr);
    EXPECT_EQ (blocks->functions[0].params[0].max, 82);
    EXPECT_EQ (blocks->functions[1].params[0].valueNames[50], "MultPlx 1");
    EXPECT_TRUE (blocks->functions[0].params[0].valueNames[50].isEmpty());

    identifyAs (2, 2);
    EXPECT_EQ (kr5.getCapabilities().getSwitchFunctionTable (11), nullptr);
    // True with an empty text means that the place exists but has no label. False is the answer
    // for an index out of range or an unknown version.
    EXPECT_TRUE (kr5.getCapabilities().getSwitchParamText (12, 0, 0, text));
    EXPECT_TRUE (text.isEmpty()) << "label table B has no set-list labels";

    identifyAs (2, 3);
    ASSERT_NE (kr5.getCapabilities().getSwitchFunctionTable (11), nullptr);
    EXPECT_EQ (kr5.getCapabilities().getSwitchFunctionTable (11)->functionNames[0], "Select");
    EXPECT_TRUE (kr5.getCapabilities().getSwitchParamText (1, 0, 2, text));
    EXPECT_EQ (text, "2nd Press = Prev. Bank");
    // Each of these three calls has one index out of range: category 14, function 6, then
    // parameter 6.
    EXPECT_FALSE (kr5.getCapabilities().getSwitchParamText (14, 0, 0, text));
    EXPECT_FALSE (kr5.getCapabilities().getSwitchParamText (1, 6, 0, text));
    EXPECT_FALSE (kr5.getCapabilities().getSwitchParamText (1, 0, 6, text));

    identifyAs (1, 0);
    EXPECT_TRUE (kr5.getCapabilities().getSwitchParamText (1, 0, 2, text));
    // Under 2.3 the same place had a text. In table A the row is "Bank", "Preset Load" and then
    // empty strings, so index 2 is blank.
    EXPECT_TRUE (text.isEmpty());
    EXPECT_EQ (kr5.getCapabilities().getSwitchFunctionTable (1)->functions[0].paramCount, 2) << "table A";
}

namespace
{
using Place = std::pair<int, int>; // category, function (-1: the whole category)

// Function must be below the function counts of both categories; the caller checks that first.
bool sameFunction (const KwCategoryTable& a, const KwCategoryTable& b, int function)
{
    const auto& x = a.functions[(size_t) function];
    const auto& y = b.functions[(size_t) function];

    if (a.functionNames[function] != b.functionNames[function] || x.displayNames != y.displayNames
        || x.displayCount != y.displayCount || x.paramCount != y.paramCount || x.params.size() != y.params.size())
        return false;

    // The sizes were found equal above, so an index valid in x is valid in y.
    for (size_t i = 0; i < x.params.size(); ++i)
        if (x.params[i].min != y.params[i].min || x.params[i].max != y.params[i].max
            || x.params[i].valueNames != y.params[i].valueNames)
            return false;

    return true;
}

/** Where two function tables differ: a category one of them lacks, or a function that is absent
    from one of them or not the same in both. */
std::set<Place> differingFunctions (Tables::Table first, Tables::Table second)
{
    std::set<Place> places;

    for (int category = 0; category < Tables::numCategories; ++category)
    {
        const auto* a = Tables::getFunctionTable (first)[(size_t) category];
        const auto* b = Tables::getFunctionTable (second)[(size_t) category];

        if (a == nullptr || b == nullptr)
        {
            // At least one pointer is null here, so they are unequal exactly when one table has
            // the category and the other lacks it.
            if (a != b)
                places.insert ({ category, -1 });

            continue;
        }

        // Runs to the larger count so that extra functions of either table are reported. The count
        // checks must stay ahead of sameFunction, which indexes both sides. In category 5, tables
        // A and B have 4 and 5 functions, so function 4 is reported by its count alone.
        for (int function = 0; function < juce::jmax (a->functionCount, b->functionCount); ++function)
            if (function >= a->functionCount || function >= b->functionCount || ! sameFunction (*a, *b, function))
                places.insert ({ category, function });
    }

    return places;
}

// Compares the full grid, including places for which no function exists. StringArray compares
// sizes too, so a row without strings differs from one of six empty strings.
std::set<Place> differingLabels (Tables::Table first, Tables::Table second)
{
    std::set<Place> places;

    for (int category = 0; category < Tables::numCategories; ++category)
        for (int function = 0; function < Tables::maxFunctions; ++function)
            if (Tables::getLabelTable (first)[(size_t) category][(size_t) function]
                != Tables::getLabelTable (second)[(size_t) category][(size_t) function])
                places.insert ({ category, function });

    return places;
}
} // namespace

TEST (KwSwitchFunctionTables, EachEarlierTableDiffersFromTheNextOnlyWhereTheFirmwareDid)
{
    // Comparing whole sets also proves that no place outside the expected ones differs.
    EXPECT_EQ (differingFunctions (Tables::tableC, Tables::tableD), (std::set<Place> { { 4, 0 }, { 4, 1 }, { 4, 2 }, { 4, 3 } }))
        << "the effect-block lists";
    EXPECT_EQ (differingFunctions (Tables::tableB, Tables::tableC), (std::set<Place> { { 11, -1 }, { 12, -1 }, { 13, -1 } }));
    EXPECT_EQ (differingFunctions (Tables::tableA, Tables::tableB),
               (std::set<Place> { { 1, 0 }, { 1, 2 }, { 2, 0 }, { 2, 1 }, { 2, 4 }, { 3, 0 }, { 3, 2 }, { 4, 1 }, { 4, 3 }, { 5, 2 }, { 5, 4 } }));

    // Categories 11 to 13 have three functions each, which makes nine places whose labels appear
    // with table C.
    std::set<Place> setListLabels;

    for (int category = 11; category <= 13; ++category)
        for (int function = 0; function < 3; ++function)
            setListLabels.insert ({ category, function });

    EXPECT_EQ (differingLabels (Tables::tableB, Tables::tableC), setListLabels);
    EXPECT_EQ (differingLabels (Tables::tableA, Tables::tableB), (std::set<Place> { { 1, 0 }, { 2, 0 }, { 2, 1 }, { 3, 0 }, { 4, 1 } }));

    const auto& labelsA = Tables::getLabelTable (Tables::tableA);
    EXPECT_EQ (labelsA[1][0], juce::StringArray ({ "Bank", "Preset Load", "", "", "", "" }));
    EXPECT_EQ (labelsA[2][1], juce::StringArray ({ "Preset", "", "", "", "", "" }));
    EXPECT_EQ (labelsA[3][0], juce::StringArray ({ "Scene", "", "", "", "", "" }));
}
