/*
 * Checks the wait of a WakeableThread that is not started: an earlier notification or exit signal
 * lets it return true.
 */
#include "platform/WakeableThread.h"

#include <gtest/gtest.h>

namespace
{
struct IdleThread final : WakeableThread
{
    IdleThread() : WakeableThread ("Idle") {}
    void run() override {}
};
} // namespace

TEST (WakeableThread, ANotifyBeforeTheWaitIsKeptForOneWait)
{
    IdleThread thread;
    // A time-out of zero makes each wait a mere poll.
    EXPECT_FALSE (thread.wait (0));

    thread.notify();
    thread.notify();
    EXPECT_TRUE (thread.wait (0));
    EXPECT_FALSE (thread.wait (0)) << "the first wait took both notifications";
}

TEST (WakeableThread, AnExitSignalWakesTheThread)
{
    IdleThread thread;
    thread.signalThreadShouldExit();
    EXPECT_TRUE (thread.wait (0));
}
