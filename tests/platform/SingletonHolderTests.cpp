/*
 * Walks singletons declared with KR5_DECLARE_SINGLETON through creation, deletion and restart.
 * After deleteInstance(), getInstance() gives null instead of building a new object; only
 * makeInstance() starts again. Counted tallies its constructor and destructor calls in static
 * counters that the tests share, while Recursive asks for its own instance during construction.
 */
#include "platform/SingletonHolder.h"

#include <gtest/gtest.h>

namespace
{
struct Counted
{
    Counted() { ++constructed; }
    ~Counted() { ++destroyed; }

    static inline int constructed = 0;
    static inline int destroyed = 0;

    KR5_DECLARE_SINGLETON (Counted)
};

struct Recursive
{
    Recursive() { innerResult = getInstance(); }

    // The made-up address 1 is only compared, not followed. It differs from null, so a null found
    // later proves that the constructor ran and stored it.
    static inline Recursive* innerResult = reinterpret_cast<Recursive*> (1);

    KR5_DECLARE_SINGLETON (Recursive)
};
} // namespace

TEST (SingletonHolder, CreatesOnceAndNeverResurrects)
{
    // The checks here use absolute counts, so they hold only while no earlier test in the process
    // has created a Counted.
    EXPECT_EQ (Counted::getInstanceWithoutCreating(), nullptr);

    auto* first = Counted::getInstance();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (Counted::getInstance(), first);
    EXPECT_EQ (Counted::constructed, 1);

    Counted::deleteInstance();
    EXPECT_EQ (Counted::destroyed, 1);
    EXPECT_EQ (Counted::getInstance(), nullptr);
    EXPECT_EQ (Counted::constructed, 1);

    // A second deletion finds nothing to delete and must not run the destructor again.
    Counted::deleteInstance();
    EXPECT_EQ (Counted::destroyed, 1);
}

TEST (SingletonHolder, MakeInstanceStartsTheServiceAgainAfterItsDeletion)
{
    // Deleting first puts the holder in its deleted state whether or not another test ran before;
    // the counts below are then taken as differences.
    Counted::deleteInstance();
    ASSERT_EQ (Counted::getInstance(), nullptr);
    const auto constructedBefore = Counted::constructed, destroyedBefore = Counted::destroyed;

    auto* made = Counted::makeInstance();
    ASSERT_NE (made, nullptr);
    EXPECT_EQ (Counted::constructed, constructedBefore + 1);
    EXPECT_EQ (Counted::getInstance(), made);
    EXPECT_EQ (Counted::makeInstance(), made);
    EXPECT_EQ (Counted::constructed, constructedBefore + 1);

    Counted::deleteInstance();
    EXPECT_EQ (Counted::destroyed, destroyedBefore + 1);
    EXPECT_EQ (Counted::getInstance(), nullptr);
}

TEST (SingletonHolder, RecursiveCreationGivesNullInsideTheConstructor)
{
    auto* outer = Recursive::getInstance();
    EXPECT_NE (outer, nullptr);
    EXPECT_EQ (Recursive::innerResult, nullptr);
    Recursive::deleteInstance();

    // The marker is put back so that the null below can only come from the constructor run by
    // makeInstance().
    Recursive::innerResult = reinterpret_cast<Recursive*> (1);
    EXPECT_NE (Recursive::makeInstance(), nullptr);
    EXPECT_EQ (Recursive::innerResult, nullptr);
    Recursive::deleteInstance();
}
