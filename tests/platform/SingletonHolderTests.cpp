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

    static inline Recursive* innerResult = reinterpret_cast<Recursive*> (1);

    KR5_DECLARE_SINGLETON (Recursive)
};
} // namespace

TEST (SingletonHolder, ALookUpNeverCreatesAndADeletedInstanceIsMadeAfresh)
{
    EXPECT_EQ (Counted::getInstanceWithoutCreating(), nullptr);
    EXPECT_EQ (Counted::constructed, 0);

    auto* first = Counted::getInstance();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (Counted::getInstance(), first);
    EXPECT_EQ (Counted::getInstanceWithoutCreating(), first);
    EXPECT_EQ (Counted::constructed, 1);

    Counted::deleteInstance();
    EXPECT_EQ (Counted::destroyed, 1);
    EXPECT_EQ (Counted::getInstanceWithoutCreating(), nullptr) << "a look-up brings nothing back";
    EXPECT_EQ (Counted::constructed, 1);

    Counted::deleteInstance();
    EXPECT_EQ (Counted::destroyed, 1);

    auto* second = Counted::getInstance();
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (Counted::constructed, 2) << "the next owner gets an instance of its own";
    EXPECT_EQ (Counted::getInstanceWithoutCreating(), second);
    Counted::deleteInstance();
    EXPECT_EQ (Counted::destroyed, 2);
}

TEST (SingletonHolder, RecursiveCreationGivesNullInsideTheConstructor)
{
    auto* outer = Recursive::getInstance();
    EXPECT_NE (outer, nullptr);
    EXPECT_EQ (Recursive::innerResult, nullptr);
    Recursive::deleteInstance();
}
