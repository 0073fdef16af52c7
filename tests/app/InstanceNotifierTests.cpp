/*
 * Exercises InstanceNotifier, through which a second launch of the program finds the running one
 * by means of a lock file and a socket in one folder. Most tests build their notifiers on a
 * temporary folder of their own, and several notifiers on the same folder stand for several
 * instances within one process. Messages arrive through the message loop, so a test that expects
 * one has to run that loop with waitFor. The last test uses the default constructor instead and
 * steers the folder through environment variables.
 */
#include "app/InstanceNotifier.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
struct InstanceNotifierTest : public ::testing::Test
{
    // SetUp turns this temporary path into a directory. Once a test has put files in it, it takes
    // a recursive delete to remove it, which TearDown does.
    juce::TemporaryFile folder;
    juce::File socket;

    void SetUp() override
    {
        ASSERT_TRUE (folder.getFile().createDirectory().wasOk());
        socket = InstanceNotifier (folder.getFile()).getSocketFile();
    }

    void TearDown() override { folder.getFile().deleteRecursively(); }

    /** Puts an environment variable back as it was. */
    struct ScopedEnvironment
    {
        explicit ScopedEnvironment (const char* nameToKeep)
            : name (nameToKeep), value (juce::SystemStats::getEnvironmentVariable (name, {}))
        {
        }

        ~ScopedEnvironment() { ::setenv (name, value.toRawUTF8(), 1); }

        // Stays declared before value: members are initialised in this order, and value is read
        // from the environment through name.
        const char* name;
        juce::String value;
    };

    // Runs the message loop in slices of 10 ms, at most 200 of them or about two seconds, checking
    // the condition before each. The check after the loop covers a condition met during the last
    // slice.
    static bool waitFor (const std::function<bool()>& condition)
    {
        for (int i = 0; i < 200 && ! condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        return condition();
    }
};
} // namespace

TEST_F (InstanceNotifierTest, RunningInstanceHearsTheSecondOnTheMessageThread)
{
    // Declared before the notifier and so destroyed after it, which keeps the callback's reference
    // valid for as long as the notifier lives.
    juce::StringArray heard;
    InstanceNotifier running (folder.getFile());
    ASSERT_TRUE (running.startListening ([&heard] (const juce::String& line)
                                         {
                                             EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
                                             heard.add (line);
                                         }));

    EXPECT_TRUE (InstanceNotifier (folder.getFile()).notifyRunningInstance ("--simulator"));
    EXPECT_TRUE (waitFor ([&heard] { return heard.size() == 1; }));
    EXPECT_EQ (heard[0], "--simulator");
}

TEST_F (InstanceNotifierTest, SocketIsReachableOnlyByItsOwner)
{
    InstanceNotifier running (folder.getFile());
    ASSERT_TRUE (running.startListening ([] (const juce::String&) {}));

    struct stat info {};
    ASSERT_EQ (::stat (socket.getFullPathName().toRawUTF8(), &info), 0);
    // The mask drops the file type bits; 0600 is read and write for the owner and nothing for
    // group or others.
    EXPECT_EQ (info.st_mode & 0777, 0600u);
}

TEST_F (InstanceNotifierTest, NobodyListeningMeansNoRunningInstance)
{
    EXPECT_FALSE (InstanceNotifier (folder.getFile()).notifyRunningInstance ("x"));

    // An ordinary file at the socket's path, with nobody behind it, must not keep a new instance
    // from listening.
    ASSERT_TRUE (socket.replaceWithText ("stale"));
    InstanceNotifier running (folder.getFile());
    EXPECT_TRUE (running.startListening ([] (const juce::String&) {}));
}

TEST_F (InstanceNotifierTest, ASecondListenerDoesNotStealTheSocket)
{
    InstanceNotifier first (folder.getFile());
    ASSERT_TRUE (first.startListening ([] (const juce::String&) {}));

    InstanceNotifier second (folder.getFile());
    EXPECT_FALSE (second.startListening ([] (const juce::String&) {}));
    EXPECT_TRUE (first.isListening());

    first.stopListening();
    EXPECT_FALSE (socket.exists());
}

TEST_F (InstanceNotifierTest, TheLockAdmitsOneInstanceAtATime)
{
    using Claim = InstanceNotifier::Claim;
    InstanceNotifier first (folder.getFile()), second (folder.getFile());

    // Both notifiers live in one process, so the lock has to tell two objects apart and not just
    // two processes.
    ASSERT_EQ (first.claimInstanceLock(), Claim::claimed);
    EXPECT_EQ (second.claimInstanceLock(), Claim::heldByAnotherInstance);
    EXPECT_FALSE (second.holdsInstanceLock());

    first.releaseInstanceLock();
    EXPECT_EQ (second.claimInstanceLock(), Claim::claimed);
    EXPECT_EQ (first.claimInstanceLock(), Claim::heldByAnotherInstance);
}

TEST_F (InstanceNotifierTest, ALockFileLeftBehindHoldsNothing)
{
    // What a killed instance leaves: the file without its lock.
    InstanceNotifier notifier (folder.getFile());
    ASSERT_TRUE (notifier.getLockFile().replaceWithText ("left behind"));

    EXPECT_EQ (notifier.claimInstanceLock(), InstanceNotifier::Claim::claimed);
}

TEST_F (InstanceNotifierTest, AFolderThatCannotBeMadeHoldsNothing)
{
    const auto aFile = folder.getFile().getChildFile ("plain file");
    ASSERT_TRUE (aFile.replaceWithText ("x"));

    // The parent of this folder is a plain file, so the folder cannot be created. The answer must
    // be unavailable and not heldByAnotherInstance, which would report a running instance that
    // does not exist.
    InstanceNotifier notifier (aFile.getChildFile ("run"));
    EXPECT_EQ (notifier.claimInstanceLock(), InstanceNotifier::Claim::unavailable);
    EXPECT_FALSE (notifier.holdsInstanceLock());
}

TEST_F (InstanceNotifierTest, LockAndSocketShareTheRuntimeFolderWhateverTheHomeFolder)
{
    const ScopedEnvironment savedHome ("HOME"), savedRuntime ("XDG_RUNTIME_DIR");
    const auto runtime = folder.getFile().getChildFile ("run");
    ASSERT_TRUE (runtime.createDirectory().wasOk());
    ::setenv ("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);

    // HOME still points to home-b after the loop, and the fallback check at the end of the test
    // depends on that.
    for (auto* home : { "home-a", "home-b" })
    {
        ::setenv ("HOME", folder.getFile().getChildFile (home).getFullPathName().toRawUTF8(), 1);
        InstanceNotifier notifier;
        EXPECT_EQ (notifier.getLockFile(), runtime.getChildFile ("KR5-Edit.lock"));
        EXPECT_EQ (notifier.getSocketFile(), runtime.getChildFile ("KR5-Edit.instance"));
    }

    // Without a runtime folder both fall back to the settings folder of the home folder.
    ::unsetenv ("XDG_RUNTIME_DIR");
    InstanceNotifier notifier;
    EXPECT_EQ (notifier.getLockFile().getParentDirectory(), notifier.getSocketFile().getParentDirectory());
    EXPECT_TRUE (notifier.getLockFile().isAChildOf (folder.getFile().getChildFile ("home-b")));
}
