#include "app/InstanceNotifier.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
struct InstanceNotifierTest : public ::testing::Test
{
    juce::TemporaryFile folder;
    juce::File socket;

    void SetUp() override
    {
        ASSERT_TRUE (folder.getFile().createDirectory().wasOk());
        socket = folder.getFile().getChildFile ("test.instance");
    }

    void TearDown() override { folder.getFile().deleteRecursively(); }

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
    juce::StringArray heard;
    InstanceNotifier running (socket);
    ASSERT_TRUE (running.startListening ([&heard] (const juce::String& line)
                                         {
                                             EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
                                             heard.add (line);
                                         }));

    EXPECT_TRUE (InstanceNotifier (socket).notifyRunningInstance ("--simulator"));
    EXPECT_TRUE (waitFor ([&heard] { return heard.size() == 1; }));
    EXPECT_EQ (heard[0], "--simulator");
}

TEST_F (InstanceNotifierTest, SocketIsReachableOnlyByItsOwner)
{
    InstanceNotifier running (socket);
    ASSERT_TRUE (running.startListening ([] (const juce::String&) {}));

    struct stat info {};
    ASSERT_EQ (::stat (socket.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0600u);
}

TEST_F (InstanceNotifierTest, NobodyListeningMeansNoRunningInstance)
{
    EXPECT_FALSE (InstanceNotifier (socket).notifyRunningInstance ("x"));

    ASSERT_TRUE (socket.replaceWithText ("stale"));
    InstanceNotifier running (socket);
    EXPECT_TRUE (running.startListening ([] (const juce::String&) {}));
}

TEST_F (InstanceNotifierTest, ASecondListenerDoesNotStealTheSocket)
{
    InstanceNotifier first (socket);
    ASSERT_TRUE (first.startListening ([] (const juce::String&) {}));

    InstanceNotifier second (socket);
    EXPECT_FALSE (second.startListening ([] (const juce::String&) {}));
    EXPECT_TRUE (first.isListening());

    first.stopListening();
    EXPECT_FALSE (socket.exists());
}
