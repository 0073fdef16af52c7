/*
 * Follows notices from post() to takeAll(), which hands over what has gathered, in order, and
 * empties the board. A reader may set a wake-up function that runs on each post; without one the
 * notices simply wait. Posts may come from several threads at once, and a ScopedOverride swaps the
 * process-wide board for a test's own.
 */
#include "platform/NoticeBoard.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
Notice warning (const juce::String& text)
{
    return { Notice::Icon::warning, "KR5-Edit", text };
}
} // namespace

TEST (NoticeBoard, KeepsNoticesInOrderUntilTakenOnce)
{
    NoticeBoard board;
    EXPECT_TRUE (board.takeAll().empty());

    board.post (warning ("first"));
    board.post ({ Notice::Icon::info, "Library", "second" });

    EXPECT_EQ (board.takeAll(), (std::vector<Notice> { warning ("first"), { Notice::Icon::info, "Library", "second" } }));
    EXPECT_TRUE (board.takeAll().empty());
}

TEST (NoticeBoard, EveryPostWakesTheReaderUntilItLeaves)
{
    NoticeBoard board;
    int wakeUps = 0;
    // The function holds a reference to the local counter, so it must not be called after the test
    // ends. The count is checked right after the posts, which therefore call it before they
    // return.
    board.setWakeUp ([&] { ++wakeUps; });

    board.post (warning ("one"));
    board.post (warning ("two"));
    EXPECT_EQ (wakeUps, 2);

    board.setWakeUp (nullptr);
    board.post (warning ("three"));
    EXPECT_EQ (wakeUps, 2);
    EXPECT_EQ (board.takeAll().size(), 3u) << "notices wait while no reader is set";
}

TEST (NoticeBoard, TakesPostsFromManyThreads)
{
    NoticeBoard board;
    std::vector<std::thread> posters;

    // The thread number is captured by value because the loop goes on changing it; the board is
    // shared by reference.
    for (int thread = 0; thread < 4; ++thread)
        posters.emplace_back ([&board, thread]
                              {
                                  for (int i = 0; i < 100; ++i)
                                      board.post (warning (juce::String (thread) + ":" + juce::String (i)));
                              });

    // Joining first makes sure that all 4 x 100 posts are on the board before it is emptied.
    for (auto& poster : posters)
        poster.join();

    const auto posted = board.takeAll();
    ASSERT_EQ (posted.size(), 400u);

    // Each thread's notices keep their order.
    std::array<int, 4> next {};

    for (const auto& notice : posted)
    {
        const auto thread = notice.text.upToFirstOccurrenceOf (":", false, false).getIntValue();
        // The notices of different threads may mix, so each thread has its own counter: "2:0" must
        // meet next[2] at 0 and moves it to 1.
        EXPECT_EQ (notice.text.fromFirstOccurrenceOf (":", false, false).getIntValue(), next[(size_t) thread]++);
    }
}

TEST (NoticeBoard, AnOverrideReplacesTheProcessBoardAndRestoresIt)
{
    auto& processBoard = NoticeBoard::get();
    NoticeBoard replacement;

    {
        NoticeBoard::ScopedOverride use (replacement);
        EXPECT_EQ (&NoticeBoard::get(), &replacement);
        NoticeBoard::get().post (warning ("for the test"));
    }

    EXPECT_EQ (&NoticeBoard::get(), &processBoard);
    EXPECT_EQ (replacement.takeAll(), std::vector<Notice> { warning ("for the test") });
}
