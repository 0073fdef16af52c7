#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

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
} // namespace

// Starts the real program twice, as a user would. The test process has already pointed HOME and
// the runtime folder at a temporary folder, which the children inherit.
TEST (SecondInstance, IsRefusedWhileTheFirstRuns)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display";

    const juce::String program (KR5_APP_PATH);
    const auto socket = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {}))
                            .getChildFile ("KR5-Edit.instance");

    juce::ChildProcess first;
    ASSERT_TRUE (first.start (program, 0));
    ASSERT_TRUE (waitUntil ([&socket] { return socket.exists(); }, 20000)) << "the first instance never listened";

    juce::ChildProcess second;
    ASSERT_TRUE (second.start (program, 0));
    EXPECT_TRUE (second.waitForProcessToFinish (20000));
    EXPECT_EQ (second.getExitCode(), 0u);
    EXPECT_TRUE (first.isRunning());

    first.kill();
}
