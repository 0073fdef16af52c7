/*
 * Checks which URLs and files an ExternalLauncher agrees to open, without starting any program.
 * The launcher is given a function that receives the argument list and reports success; here that
 * function only records the list, so a test can see both the answer and what would have been
 * started. The last test covers the process-wide launcher and its scoped replacement.
 */
#include "platform/ExternalLauncher.h"

#include <gtest/gtest.h>

namespace
{
struct RecordingLauncher
{
    std::vector<juce::StringArray> started;
    // The lambda reaches the list through this, so a RecordingLauncher must stay where it was
    // built. The list is declared first and thus outlives the launcher that writes to it.
    ExternalLauncher launcher { [this] (const juce::StringArray& args)
                                {
                                    started.push_back (args);
                                    return true;
                                } };
};
} // namespace

TEST (ExternalLauncher, OpensOnlyWebUrlsAsASingleArgument)
{
    struct Case
    {
        const char* url;
        bool opens;
    };

    const Case cases[] = {
        { "https://example.com/kr5", true },
        { "http://example.com", true },
        { "HTTPS://example.com", true },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "https://", false },
        { "https://-flag", false },
        { " https://example.com", false },
        { "https://example.com/a b", false },
        { "ftp://example.com", false },
    };

    for (const auto& c : cases)
    {
        RecordingLauncher recording;
        EXPECT_EQ (recording.launcher.openUrl (c.url), c.opens) << c.url;
        // A refused URL must not reach the start function at all, so the list stays empty.
        EXPECT_EQ (recording.started.size(), c.opens ? 1u : 0u) << c.url;

        if (c.opens)
        {
            EXPECT_EQ (recording.started.front()[1], juce::String (c.url));
        }
    }
}

TEST (ExternalLauncher, OpensExistingFilesOnly)
{
    RecordingLauncher recording;
    juce::TemporaryFile file;
    ASSERT_TRUE (file.getFile().replaceWithText ("x"));

    EXPECT_TRUE (recording.launcher.openFile (file.getFile()));
    // The name is full of shell characters, but it is refused because no such file exists; the
    // list still holds one start.
    EXPECT_FALSE (recording.launcher.openFile (file.getFile().getSiblingFile ("missing; rm -rf ~")));
    ASSERT_EQ (recording.started.size(), 1u);
    EXPECT_EQ (recording.started.front()[1], file.getFile().getFullPathName());
}

TEST (ExternalLauncher, TheInstalledLauncherServesTheProcessWhileItLives)
{
    const auto* system = &ExternalLauncher::get();

    {
        RecordingLauncher recording;
        const ExternalLauncher::ScopedOverride useRecording { recording.launcher };
        EXPECT_EQ (&ExternalLauncher::get(), &recording.launcher);
        EXPECT_TRUE (ExternalLauncher::get().openUrl ("https://www.vandrelaudio.com/kr5-edit"));
        EXPECT_EQ (recording.started.size(), 1u);
    }

    EXPECT_EQ (&ExternalLauncher::get(), system);
}
