/*
 * Tests the lock that keeps two processes from using the same pair of device ports, from its name
 * through its file to what another process sees. Since a second acquire in one process succeeds, a
 * refusal has to be observed from outside: childEndsAsExpected runs this binary again with just
 * the disabled child test, passes it the port and the expected outcome in environment variables,
 * and reads the result from the exit code. Random port names keep the tests and parallel runs
 * apart.
 */
#include "platform/NoticeBoard.h"
#include "protocol/DeviceInfo.h"
#include "protocol/ExclusivePortLock.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
constexpr auto childVariable = "KR5_PORT_LOCK_CHILD_PORT";
constexpr auto expectationVariable = "KR5_PORT_LOCK_CHILD_EXPECTS_LOCK";

/** Starts this test binary again, running only the child test below, which tries to take the lock
    of the given input port name, with the in-use notice. Returns whether the child ended as
    expected: holding the lock and with no notice, or refused and with just the in-use notice.
    The child shares this process's lock folder, unless another is given. */
bool childEndsAsExpected (const juce::String& inName, bool expectLock, const juce::File& otherLockFolder = {})
{
    constexpr auto folderVariable = "KR5_TEST_PORT_LOCK_FOLDER";
    // The child inherits this process's environment, so the variables are set before the start and
    // put back after it. Otherwise a later test here would use the other folder.
    const auto ownFolder = juce::SystemStats::getEnvironmentVariable (folderVariable, {});

    if (otherLockFolder != juce::File())
        ::setenv (folderVariable, otherLockFolder.getFullPathName().toRawUTF8(), 1);

    ::setenv (childVariable, inName.toRawUTF8(), 1);
    ::setenv (expectationVariable, expectLock ? "1" : "0", 1);
    juce::ChildProcess child;
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    // Both flags are needed: the filter selects the child test, and a DISABLED_ test would still
    // be skipped without the first.
    const bool started = child.start (juce::StringArray { self, "--gtest_also_run_disabled_tests",
                                                          "--gtest_filter=ExclusivePortLockChild.DISABLED_Acquire" });
    ::unsetenv (childVariable);
    ::unsetenv (expectationVariable);
    ::setenv (folderVariable, ownFolder.toRawUTF8(), 1);

    if (! started || ! child.waitForProcessToFinish (30000))
        return false;

    // GoogleTest's exit code is 0 when no check failed, so a failed check in the child reaches the
    // parent.
    return child.getExitCode() == 0;
}
} // namespace

TEST (ExclusivePortLockChild, DISABLED_Acquire)
{
    const auto* inName = std::getenv (childVariable);
    const auto* expectation = std::getenv (expectationVariable);
    // Without both variables the test ends here, before a null pointer is made into a string.
    ASSERT_NE (inName, nullptr);
    ASSERT_NE (expectation, nullptr);
    const auto expectLock = juce::String (expectation) == "1";

    NoticeBoard notices;
    NoticeBoard::ScopedOverride useNotices { notices };
    ExclusivePortLock lock;
    EXPECT_EQ (lock.acquire (DeviceModel::kr5, inName, "Out", true), expectLock);

    const std::vector<Notice> inUse { { Notice::Icon::info, "KR5-Edit",
                                        "The device you selected is in use by another Vandrel Audio application.\n\n"
                                        "Please quit that application before continuing with KR5-Edit." } };
    EXPECT_EQ (notices.takeAll(), expectLock ? std::vector<Notice>() : inUse);
}

TEST (ExclusivePortLock, NameFollowsTheModelAndTrimmedHyphenatedPortNames)
{
    EXPECT_EQ (ExclusivePortLock::makeLockName (DeviceModel::kr5, " My Device In ", "My Device Out"), "QEL.12.My-Device-In.My-Device-Out");
    // A space and a hyphen end up the same, so ports named "a-b" and "a b" share one lock.
    EXPECT_EQ (ExclusivePortLock::makeLockName (DeviceModel::zibFx3, "a-b", "c"), ExclusivePortLock::makeLockName (DeviceModel::zibFx3, "a b", " c "));
    EXPECT_TRUE (ExclusivePortLock::makeLockName (DeviceModel::zibFx3, "a", "b").startsWith ("QEL.10."));
}

TEST (ExclusivePortLock, FileNameCannotLeaveTheLockFolder)
{
    EXPECT_EQ (ExclusivePortLock::makeFileSafeName ("QEL.12.My-Device-In.My-Device-Out"), "QEL.12.My-Device-In.My-Device-Out");
    // Separators become underscores while dots stay, so the name remains a single path component.
    // A bare ".." would still mean the parent folder, hence the underscore added to it in the next
    // check.
    EXPECT_EQ (ExclusivePortLock::makeFileSafeName ("QEL.12.../../etc.x\\y"), "QEL.12..._.._etc.x_y");
    EXPECT_EQ (ExclusivePortLock::makeFileSafeName (".."), ".._");
    // A replaced character gives one underscore, however many bytes it has: the four UTF-8 bytes
    // of two letters become two. The literal is split because the e would otherwise be read as
    // part of the hex escape.
    EXPECT_EQ (ExclusivePortLock::makeFileSafeName (juce::String::fromUTF8 ("Gr\xc3\xbc\xc3\x9f" "e:1")), "Gr__e_1");
}

TEST (ExclusivePortLock, AcquiringTwiceInOneProcessSucceeds)
{
    const auto port = "kr5-test-" + juce::String (juce::Random().nextInt64());
    ExclusivePortLock lock;
    EXPECT_TRUE (lock.acquire (DeviceModel::kr5, port, "Out", false));
    // Taking the lock again is not counted: a single release ends both.
    EXPECT_TRUE (lock.acquire (DeviceModel::kr5, port, "Out", false));
    EXPECT_TRUE (lock.isHeld());
    lock.release();
    EXPECT_FALSE (lock.isHeld());
}

TEST (ExclusivePortLock, AnotherProcessIsRefusedWithTheInUseNoticeWhileHeldAndSucceedsAfterRelease)
{
    const auto port = "kr5-test-" + juce::String (juce::Random().nextInt64());
    ExclusivePortLock lock;
    ASSERT_TRUE (lock.acquire (DeviceModel::kr5, port, "Out", false));
    EXPECT_TRUE (childEndsAsExpected (port, false));
    lock.release();
    EXPECT_TRUE (childEndsAsExpected (port, true));
}

TEST (ExclusivePortLock, TheLockFileLiesInTheConfiguredFolder)
{
    const auto folder = ExclusivePortLock::getLockFolder();
    ASSERT_NE (folder, juce::File()) << "every test process names a lock folder of its own";
    EXPECT_EQ (folder.getFullPathName(), juce::SystemStats::getEnvironmentVariable (ExclusivePortLock::lockFolderVariable, {}));

    const auto port = "kr5-test-" + juce::String (juce::Random().nextInt64());
    const auto lockName = ExclusivePortLock::makeLockName (DeviceModel::kr5, port, "Out");
    EXPECT_EQ (ExclusivePortLock::makeLockPath (lockName), folder.getChildFile (ExclusivePortLock::makeFileSafeName (lockName)).getFullPathName());

    ExclusivePortLock lock;
    ASSERT_TRUE (lock.acquire (DeviceModel::kr5, port, "Out", false));
    EXPECT_TRUE (folder.getChildFile (ExclusivePortLock::makeFileSafeName (lockName)).existsAsFile());
}

TEST (ExclusivePortLock, WithoutAConfiguredFolderTheNameAloneReachesTheFramework)
{
    // The variable is unset just for the two calls below; the other tests of this process need it.
    const auto configured = juce::SystemStats::getEnvironmentVariable (ExclusivePortLock::lockFolderVariable, {});
    ::unsetenv (ExclusivePortLock::lockFolderVariable);
    const auto folder = ExclusivePortLock::getLockFolder();
    const auto path = ExclusivePortLock::makeLockPath ("QEL.12.In.Out");
    ::setenv (ExclusivePortLock::lockFolderVariable, configured.toRawUTF8(), 1);

    EXPECT_EQ (folder, juce::File()) << "the framework's own folder, where the maker's other programs look";
    EXPECT_EQ (path, "QEL.12.In.Out");
}

TEST (ExclusivePortLock, AProcessWithAnotherLockFolderNeverMeetsThisOnesLocks)
{
    const auto port = "kr5-test-" + juce::String (juce::Random().nextInt64());
    ExclusivePortLock lock;
    ASSERT_TRUE (lock.acquire (DeviceModel::kr5, port, "Out", false));
    // The control: it shows that the same port is refused in the shared folder, so the success
    // below comes from the folder alone.
    ASSERT_TRUE (childEndsAsExpected (port, false)) << "the same folder: the pair is taken";

    // createTempFile picks an unused path and creates nothing there.
    const auto otherFolder = juce::File::createTempFile ("kr5-other-locks");
    EXPECT_TRUE (childEndsAsExpected (port, true, otherFolder)) << "another test run, or the program, has its own";
    otherFolder.deleteRecursively();
}
