#include "protocol/DeviceInfo.h"
#include "protocol/ExclusivePortLock.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
constexpr auto childVariable = "KR5_PORT_LOCK_CHILD_PORT";

/** Starts this test binary again, running only the child test below, which tries to take the lock
    of the given input port name and exits 0 when it succeeds. */
bool childCanAcquire (const juce::String& inName)
{
    ::setenv (childVariable, inName.toRawUTF8(), 1);
    juce::ChildProcess child;
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const bool started = child.start (juce::StringArray { self, "--gtest_also_run_disabled_tests",
                                                          "--gtest_filter=ExclusivePortLockChild.DISABLED_Acquire" });
    ::unsetenv (childVariable);

    if (! started || ! child.waitForProcessToFinish (30000))
        return false;

    return child.getExitCode() == 0;
}
} // namespace

TEST (ExclusivePortLockChild, DISABLED_Acquire)
{
    const auto* inName = std::getenv (childVariable);
    ASSERT_NE (inName, nullptr);
    ExclusivePortLock lock;
    EXPECT_TRUE (lock.acquire (DeviceModel::kr5, inName, "Out", false));
}

TEST (ExclusivePortLock, NameFollowsTheModelAndTrimmedHyphenatedPortNames)
{
    EXPECT_EQ (ExclusivePortLock::makeLockName (DeviceModel::kr5, " My Device In ", "My Device Out"),
               "QEL.12.My-Device-In.My-Device-Out");
    EXPECT_EQ (ExclusivePortLock::makeLockName (DeviceModel::zibFx3, "a-b", "c"),
               ExclusivePortLock::makeLockName (DeviceModel::zibFx3, "a b", " c "));
    EXPECT_TRUE (ExclusivePortLock::makeLockName (DeviceModel::zibFx3, "a", "b").startsWith ("QEL.10."));
}

TEST (ExclusivePortLock, FileNameCannotLeaveTheLockFolder)
{
    EXPECT_EQ (ExclusivePortLock::makeFileSafeName ("QEL.12.My-Device-In.My-Device-Out"), "QEL.12.My-Device-In.My-Device-Out");
    EXPECT_EQ (ExclusivePortLock::makeFileSafeName ("QEL.12.../../etc.x\\y"), "QEL.12..._.._etc.x_y");
    EXPECT_EQ (ExclusivePortLock::makeFileSafeName (".."), ".._");
    EXPECT_EQ (ExclusivePortLock::makeFileSafeName (juce::String::fromUTF8 ("Gr\xc3\xbc\xc3\x9f" "e:1")), "Gr__e_1");
}

TEST (ExclusivePortLock, AcquiringTwiceInOneProcessSucceeds)
{
    const auto port = "kr5-test-" + juce::String (juce::Random().nextInt64());
    ExclusivePortLock lock;
    EXPECT_TRUE (lock.acquire (DeviceModel::kr5, port, "Out", false));
    EXPECT_TRUE (lock.acquire (DeviceModel::kr5, port, "Out", false));
    EXPECT_TRUE (lock.isHeld());
    lock.release();
    EXPECT_FALSE (lock.isHeld());
}

TEST (ExclusivePortLock, AnotherProcessFailsWhileHeldAndSucceedsAfterRelease)
{
    const auto port = "kr5-test-" + juce::String (juce::Random().nextInt64());
    ExclusivePortLock lock;
    ASSERT_TRUE (lock.acquire (DeviceModel::kr5, port, "Out", false));
    EXPECT_FALSE (childCanAcquire (port));
    lock.release();
    EXPECT_TRUE (childCanAcquire (port));
}
