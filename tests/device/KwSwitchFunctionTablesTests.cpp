#include "DeviceTestFixture.h"

namespace Tables = KwSwitchFunctionTables;

TEST (KwSwitchFunctionTables, HoldTheirCategoriesFunctionsAndParameters)
{
    const std::vector<int> functionCounts { 1, 3, 5, 3, 4, 5, 3, 2, 6, 1, 2, 3, 3, 3 };

    for (const auto table : { Tables::tableA, Tables::tableB, Tables::tableC, Tables::tableD })
    {
        SCOPED_TRACE ((int) table);
        const auto& functions = Tables::getFunctionTable (table);
        std::vector<int> counts;

        for (int category = 0; category < Tables::numCategories; ++category)
        {
            const auto* entry = functions[(size_t) category];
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
                        EXPECT_EQ (param.valueNames.size(), param.max - param.min + 1);
                    }

                    if (param.min < 0) // every increment list has an empty middle
                    {
                        EXPECT_TRUE (param.valueNames[-param.min].isEmpty());
                    }
                }
            }
        }

        auto expected = functionCounts;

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
    EXPECT_TRUE (Tables::getLabelTable (Tables::tableB)[11][0].isEmpty());
}

namespace
{
class SwitchTableTest : public KR5DeviceTest
{
protected:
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
    EXPECT_FALSE (kr5.getSwitchParamText (1, 0, 2, text)) << "before the version is known";

    identifyAs (8, 2);
    const auto* blocks = kr5.getSwitchFunctionTable (4);
    ASSERT_NE (blocks, nullptr);
    EXPECT_EQ (blocks->functions[0].params[0].max, 83);
    EXPECT_EQ (blocks->functions[1].params[0].valueNames[50], "MultDly 2");
    EXPECT_TRUE (blocks->functions[0].params[0].valueNames[8].isEmpty()) << "the bypass list";
    EXPECT_EQ (blocks->functions[1].params[0].valueNames[8], "Controllers");
    EXPECT_EQ (kr5.getSwitchFunctionTable (14), nullptr);

    identifyAs (8, 1);
    blocks = kr5.getSwitchFunctionTable (4);
    ASSERT_NE (blocks, nullptr);
    EXPECT_EQ (blocks->functions[0].params[0].max, 82);
    EXPECT_EQ (blocks->functions[1].params[0].valueNames[50], "MultPlx 1");
    EXPECT_TRUE (blocks->functions[0].params[0].valueNames[50].isEmpty());

    identifyAs (2, 2);
    EXPECT_EQ (kr5.getSwitchFunctionTable (11), nullptr);
    EXPECT_TRUE (kr5.getSwitchParamText (12, 0, 0, text));
    EXPECT_TRUE (text.isEmpty()) << "label table B has no set-list labels";

    identifyAs (2, 3);
    ASSERT_NE (kr5.getSwitchFunctionTable (11), nullptr);
    EXPECT_EQ (kr5.getSwitchFunctionTable (11)->functionNames[0], "Select");
    EXPECT_TRUE (kr5.getSwitchParamText (1, 0, 2, text));
    EXPECT_EQ (text, "2nd Press = Prev. Bank");
    EXPECT_FALSE (kr5.getSwitchParamText (14, 0, 0, text));
    EXPECT_FALSE (kr5.getSwitchParamText (1, 6, 0, text));
    EXPECT_FALSE (kr5.getSwitchParamText (1, 0, 6, text));

    identifyAs (1, 0);
    EXPECT_TRUE (kr5.getSwitchParamText (1, 0, 2, text));
    EXPECT_TRUE (text.isEmpty());
    EXPECT_EQ (kr5.getSwitchFunctionTable (1)->functions[0].paramCount, 2) << "table A";
}
