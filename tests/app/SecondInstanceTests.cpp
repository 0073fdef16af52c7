#include "AppTestFixture.h"
#include "app/InstanceNotifier.h"
#include "settings/KR5GlobalConfiguration.h"

#include <unistd.h>

namespace
{
bool waitUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        juce::Thread::sleep (20);
    }

    return true;
}

bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

const juce::String refusalText = "KR5-Edit is already running for this user.\n"
                                 "Only one instance can execute at a time.";
} // namespace

// Starts the real program twice, as a user would: the second under another HOME and without a
// display, so it can only explain itself on the standard error. The test process has already
// pointed HOME and the runtime folder at a temporary folder, which the children inherit; so the
// lock and the socket are this test's own.
TEST (SecondInstance, UnderAnotherHomeIsRefusedWithAReasonAndAnErrorCode)
{
    if (! hasDisplay())
        GTEST_SKIP() << "the first instance needs a display";

    const juce::String program (KR5_APP_PATH);
    const auto runtimeFolder = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {}));
    const auto socket = runtimeFolder.getChildFile ("KR5-Edit.instance");
    const auto otherHome = juce::File (juce::SystemStats::getEnvironmentVariable ("HOME", {})).getChildFile ("other-home");
    ASSERT_TRUE (otherHome.createDirectory().wasOk());

    juce::ChildProcess first;
    ASSERT_TRUE (first.start (program, 0));
    const juce::ScopeGuard endFirst { [&first, &socket]
                                      {
                                          // A killed instance leaves its socket, which the folder's
                                          // clean-up would not remove.
                                          first.kill();
                                          first.waitForProcessToFinish (5000);
                                          ::unlink (socket.getFullPathName().toRawUTF8());
                                      } };
    ASSERT_TRUE (waitUntil ([&socket] { return socket.exists(); }, 20000)) << "the first instance never listened";

    // A display that cannot exist, a socket path in this test's folder: with DISPLAY unset or
    // empty JUCE tries display :0, which may be another test's virtual display or a desktop.
    juce::ChildProcess second;
    ASSERT_TRUE (second.start (juce::StringArray { "/usr/bin/env", "DISPLAY=" + otherHome.getChildFile ("no-display").getFullPathName(),
                                                   "HOME=" + otherHome.getFullPathName(), program },
                               juce::ChildProcess::wantStdErr));
    const auto finished = second.waitForProcessToFinish (20000);

    if (! finished)
        second.kill();

    ASSERT_TRUE (finished) << "the second instance kept running";
    const auto output = second.readAllProcessOutput();
    EXPECT_EQ (second.getExitCode(), (juce::uint32) ZibEditApplication::secondInstanceExitCode);
    EXPECT_TRUE (output.contains ("KR5-Edit is already running for this user")) << output;
    EXPECT_TRUE (output.contains (runtimeFolder.getChildFile ("KR5-Edit.lock").getFullPathName())) << output;
    EXPECT_FALSE (otherHome.getChildFile (".config/Vandrel Audio/KR5-Edit/KR5-Edit.settings").exists())
        << "a refused instance writes no settings";
    EXPECT_TRUE (first.isRunning());
}

TEST_F (AppTest, ASecondInstanceIsToldWhyItEndsAndLeavesTheSettingsAlone)
{
    if (! hasDisplay())
        GTEST_SKIP() << "the message box needs a display";

    InstanceNotifier running;
    ASSERT_EQ (running.claimInstanceLock(), InstanceNotifier::Claim::claimed);

    // The framework's own check, with its lock for the whole machine, is never asked for.
    EXPECT_TRUE (app->moreThanOneInstanceAllowed());

    app->initialise ("");
    EXPECT_EQ (prompts.texts(), juce::StringArray (refusalText));
    EXPECT_EQ (prompts.shown.front().prompt.icon, PromptService::Icon::warning);
    EXPECT_EQ (app->getApplicationReturnValue(), ZibEditApplication::secondInstanceExitCode);
    EXPECT_TRUE (app->wasRefusedAsSecondInstance());
    EXPECT_EQ (app->getMainWindow(), nullptr);

    app->shutdown();
    EXPECT_FALSE (app->getConfiguration()->getStorage().userSettingsFile.exists());
}

TEST_F (AppTest, TheInstanceLockIsTakenUnlessMoreThanOneIsAllowed)
{
    InstanceNotifier other;

    // Allowed: the lock is not even looked at, so another instance may hold it.
    app->getConfiguration()->set (Setting::allowMoreThanOne, true);
    ASSERT_EQ (other.claimInstanceLock(), InstanceNotifier::Claim::claimed);
    EXPECT_TRUE (app->claimInstance (""));
    EXPECT_TRUE (prompts.shown.empty());

    // Not allowed: the first instance takes the lock, so the next one finds it taken.
    other.releaseInstanceLock();
    app->getConfiguration()->set (Setting::allowMoreThanOne, false);
    EXPECT_TRUE (app->claimInstance (""));
    EXPECT_EQ (other.claimInstanceLock(), InstanceNotifier::Claim::heldByAnotherInstance);
    EXPECT_FALSE (app->wasRefusedAsSecondInstance());
    EXPECT_EQ (app->getApplicationReturnValue(), 0);
}
