/*
 * Checks the way of a notice from the board it is posted on to the prompt that shows it. Posting
 * only stores the notice; a living NoticeReporter takes it off the board and shows it from the
 * message loop, so the tests must run that loop before they look at the recorded prompts.
 */
#include "app/NoticeReporter.h"
#include "effects/EffectDefinitionsCache.h"
#include "effects/KR5EffectManager.h"
#include "support/ScriptedPromptService.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
struct NoticeReporterTest : public ::testing::Test
{
    /** Lets the message thread work until the prompt service has shown the count of prompts. */
    bool dispatchUntilShown (size_t count)
    {
        // At most 500 rounds of 2 milliseconds, about a second, ending as soon as enough prompts
        // are there. More than the count also passes, so a test that needs the exact number checks
        // it itself.
        for (int i = 0; i < 500 && prompts.shown.size() < count; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);

        return prompts.shown.size() >= count;
    }

    ScriptedPromptService prompts;
    NoticeBoard notices;
};
} // namespace

TEST_F (NoticeReporterTest, ShowsEveryNoticeOnceInOrderWithoutWaitingForIt)
{
    // Posted before the reporter exists, to show that it also picks up what is already waiting.
    notices.post ({ Notice::Icon::info, "KR5-Edit", "posted while the program starts" });
    NoticeReporter reporter (notices);
    EXPECT_TRUE (prompts.shown.empty()) << "shown from the message loop, not from the constructor";

    std::thread worker ([this] { notices.post ({ Notice::Icon::warning, "Library", "posted by a worker" }); });
    // Joining first makes sure that the second notice is on the board before the loop runs, which
    // fixes the expected order.
    worker.join();

    ASSERT_TRUE (dispatchUntilShown (2));
    ASSERT_EQ (prompts.shown.size(), 2u);
    EXPECT_EQ (prompts.texts(), juce::StringArray ({ "posted while the program starts", "posted by a worker" }));

    const auto& shown = prompts.shown[1];
    EXPECT_FALSE (shown.modal);
    EXPECT_EQ (shown.prompt.icon, PromptService::Icon::warning);
    EXPECT_EQ (shown.prompt.title, "Library");
    EXPECT_EQ (shown.prompt.buttons, juce::StringArray ("OK"));
    EXPECT_TRUE (notices.takeAll().empty());
}

TEST_F (NoticeReporterTest, NoticesWaitOnTheBoardOnceTheReporterIsGone)
{
    {
        // Lives only for this block, so it is destroyed before the notice is posted.
        NoticeReporter reporter (notices);
    }

    notices.post ({ Notice::Icon::warning, "KR5-Edit", "nobody reads this yet" });
    EXPECT_EQ (notices.takeAll().size(), 1u);
    EXPECT_TRUE (prompts.shown.empty());
}

TEST_F (NoticeReporterTest, ShowsTheEffectDefinitionsCacheWarning)
{
    // The effect manager is not given a board, so its warning is redirected to this one.
    NoticeBoard::ScopedOverride useNotices (notices);
    NoticeReporter reporter (notices);
    TestFolder folder;
    // A plain file takes the place of the parent folder, so the folder "cache" below it cannot be
    // created and the write fails.
    ASSERT_TRUE (folder["occupied"].replaceWithText ("a file where the folder should go"));
    const auto blocked = folder["occupied"].getChildFile ("cache").getFullPathName();

    KR5EffectManager effects;
    ASSERT_TRUE (effects.addParamValueName (46, 12, "Studio"));
    EXPECT_FALSE (effects.getDefinitionsCache().write (blocked, 18, 3, 1));

    ASSERT_TRUE (dispatchUntilShown (1));
    const auto& shown = prompts.shown[0].prompt;
    EXPECT_EQ (shown.icon, PromptService::Icon::warning);
    EXPECT_EQ (shown.title, "Effect Definitions");
    EXPECT_TRUE (shown.text.startsWith ("Unable to create default directory: " + blocked + "\n")) << shown.text;
}
