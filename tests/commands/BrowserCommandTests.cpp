#include "commands/Ded3CommandTarget.h"
#include "settings/KR5GlobalConfiguration.h"
#include "support/RecordingCommandContent.h"
#include "support/ScriptedPromptService.h"

#include <gtest/gtest.h>

namespace
{
/** A command target whose window content records the browser commands, over the program's
    settings object. */
class BrowserCommandTest : public ::testing::Test
{
protected:
    BrowserCommandTest()
    {
        settings = KR5GlobalConfiguration::getInstance();
        target = std::make_unique<Ded3CommandTarget>();
        target->setContent (&content);
    }

    ~BrowserCommandTest() override
    {
        target.reset();
        KR5GlobalConfiguration::deleteInstance();
    }

    bool ticked (int id)
    {
        juce::ApplicationCommandInfo info (id);
        target->getCommandInfo (id, info);
        return (info.flags & juce::ApplicationCommandInfo::isTicked) != 0;
    }

    ScriptedPromptService prompts;
    RecordingCommandContent content;
    KR5GlobalConfiguration* settings = nullptr;
    std::unique_ptr<Ded3CommandTarget> target;
};
} // namespace

TEST_F (BrowserCommandTest, BrowserCommandsGoToTheManagerAndNeverSayComingSoon)
{
    std::vector<int> ids;

    for (int id = CommandTables::browserShowHide; id <= CommandTables::browserSortInOrderAdded; ++id)
        ids.push_back (id);

    for (int id : { (int) CommandTables::browserShowInFolder, (int) CommandTables::browserSortByDate, (int) CommandTables::browserSortByFileName })
        ids.push_back (id);

    for (int id = CommandTables::firstHighScratchpad; id <= CommandTables::lastHighScratchpad; ++id)
        ids.push_back (id);

    for (auto id : ids)
        // A packed move that starts nothing says so, so that the grid drops its preview at once.
        EXPECT_EQ (target->invokeCommand (id), id != CommandTables::moveBlock) << id;

    EXPECT_EQ (content.browserCommands, ids);
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("|");
}

TEST_F (BrowserCommandTest, CabImportSettingsTickExactlyOneItemEach)
{
    struct Row
    {
        int id;
        std::initializer_list<int> group;
        std::function<int()> value;
        int expected;
    };

    const std::initializer_list<int> processing { 2225, 2226, 2227 }, output { 2228, 2229 }, wav { 2232, 2233, 2234 };
    const Row rows[] = {
        { 2227, processing, [this] { return settings->getIrProcessingMode(); }, 3 },
        { 2225, processing, [this] { return settings->getIrProcessingMode(); }, 1 },
        { 2226, processing, [this] { return settings->getIrProcessingMode(); }, 2 },
        { 2229, output, [this] { return settings->getIrOutputFormat(); }, 2 },
        { 2228, output, [this] { return settings->getIrOutputFormat(); }, 1 },
        { 2232, wav, [this] { return settings->getWavImportFormat(); }, 1 },
        { 2234, wav, [this] { return settings->getWavImportFormat(); }, 3 },
        { 2233, wav, [this] { return settings->getWavImportFormat(); }, 2 },
    };

    for (const auto& row : rows)
    {
        EXPECT_TRUE (target->invokeCommand (row.id));
        EXPECT_EQ (row.value(), row.expected) << row.id;

        for (auto other : row.group)
            EXPECT_EQ (ticked (other), other == row.id) << row.id << " ticks " << other;
    }

    EXPECT_TRUE (content.browserCommands.empty());
    EXPECT_TRUE (prompts.shown.empty());
}

TEST_F (BrowserCommandTest, EveryRegisteredCommandActsOrIsOneOfTheFewNotBuiltYet)
{
    // The commands whose features are not built yet; every other command must reach a handler.
    std::vector<int> notBuilt { 1102, 1700, 1701, 1702, 1703, 1704, 1705, 2002 };

    for (int id = 2516; id <= 2535; ++id)
        notBuilt.push_back (id);

    juce::Array<juce::CommandID> ids;
    target->getAllCommands (ids);
    ids.addIfNotAlreadyThere (2214);
    juce::StringArray comingSoon;

    for (auto id : ids)
    {
        prompts.shown.clear();
        // A packed move that starts nothing says so, so that the grid drops its preview at once.
        EXPECT_EQ (target->invokeCommand (id), id != CommandTables::moveBlock) << id;

        for (const auto& shown : prompts.shown)
            if (shown.prompt.text == "Coming soon.")
            {
                juce::ApplicationCommandInfo info (id);
                target->getCommandInfo (id, info);
                EXPECT_EQ (shown.prompt.title, info.shortName) << id;

                if (std::find (notBuilt.begin(), notBuilt.end(), (int) id) == notBuilt.end())
                    comingSoon.add (juce::String (id) + " " + info.shortName);
            }
    }

    EXPECT_TRUE (comingSoon.isEmpty()) << comingSoon.joinIntoString (", ");
}
