/*
 * Tests the watch list that tells a polling panel which controls to ask the device about again.
 * With a device manager that keeps object counters, a moved counter settles a control; with one
 * that keeps none, the control's own request decides, by being answered or timing out.
 * KR5DeviceManager plays the first kind and GenerationDeviceManager the second. Time comes from a
 * manual clock, so waits pass without real delay. PagePoll joins the parts into whole passes for
 * the last two tests.
 */
#include "ParamTestControls.h"
#include "devicelink/BlockSetCnt.h"
#include "device/KR5DeviceManager.h"
#include "params/ObjectSetCnt.h"
#include "platform/MillisecondClock.h"
#include "support/HeapUsage.h"

namespace
{
constexpr juce::uint16 ampBlock = 46, driveBlock = 47;

/** A device manager of the generation, whose models keep no object counters. */
class GenerationDeviceManager final : public Ded3DeviceManager
{
public:
    GenerationDeviceManager() : Ded3DeviceManager (nullptr, nullptr, nullptr) {}

protected:
    std::unique_ptr<DeviceManagerThread> createWorkerThread (const juce::String&) override { return nullptr; }
};

/** Device managers that answer whether counters are kept, and a watch list asking each. */
class WatchListTest : public ::testing::Test
{
protected:
    ManualClock clock { 10000 };
    // Declared after the clock it refers to, so the override ends before the clock is destroyed,
    // and before the device managers, so it is in force while they are built.
    MillisecondClock::ScopedOverride useClock { clock };
    KR5DeviceManager kr5 { nullptr, nullptr, nullptr };
    GenerationDeviceManager generation;
};
} // namespace

//==============================================================================
TEST_F (WatchListTest, TheDeviceManagerIsAskedOnceAndAgainOnlyWhileThereIsNone)
{
    Ded3DeviceManager* current = nullptr;
    int asked = 0;
    // The lambda captures by reference, so assigning current below changes what the next question
    // would return.
    BlockSetCnt blocks ([&] { ++asked; return current; });

    EXPECT_FALSE (blocks.countersSupported());
    EXPECT_FALSE (blocks.countersSupported());
    EXPECT_EQ (asked, 2) << "no device manager yet: asked on every call";

    current = &kr5;
    EXPECT_TRUE (blocks.countersSupported());
    current = &generation;
    EXPECT_TRUE (blocks.countersSupported()) << "the first answer is kept";
    // Two questions answered with null plus the one answered with kr5 make three; the call after
    // the switch to generation asked nothing.
    EXPECT_EQ (asked, 3);

    BlockSetCnt generationBlocks ([this] { return &generation; });
    EXPECT_FALSE (generationBlocks.countersSupported());
    EXPECT_TRUE (ObjectSetCnt().countersSupported()) << "the base class assumes counters";
}

TEST_F (WatchListTest, ANewObjectHasChangedUntilSeenAndAgainAfterAReset)
{
    ObjectSetCnt objects;
    objects.addObject (ampBlock);
    objects.addObject (ampBlock);
    EXPECT_EQ (objects.getNumObjects(), 1) << "an object is watched once";

    EXPECT_TRUE (objects.hasChanged (ampBlock));
    objects.setAllSeen();
    EXPECT_FALSE (objects.hasChanged (ampBlock));

    // The counter moves after the last setAllSeen, so the object counts as changed until the next
    // one.
    objects.setCounter (ampBlock, 4);
    EXPECT_TRUE (objects.hasChanged (ampBlock));
    objects.setAllSeen();

    objects.resetAll();
    EXPECT_TRUE (objects.hasChanged (ampBlock));
    EXPECT_EQ (objects.getObject (0)->counter, 0);
    EXPECT_FALSE (objects.hasChanged (driveBlock)) << "an object not watched";

    objects.clear();
    EXPECT_EQ (objects.getNumObjects(), 0);
    EXPECT_FALSE (objects.hasChanged (ampBlock));
}

TEST_F (WatchListTest, WithCountersAPendingRequestWaitsForTheCounterHoweverLong)
{
    BlockSetCnt blocks ([this] { return &kr5; });
    blocks.addObject (ampBlock);
    // A newly added object counts as changed, which would settle the request at once, so it is
    // marked seen first.
    blocks.setAllSeen();

    TrackedValue request;
    request.beginRequest (clock.now());
    // One million milliseconds is far past the request's default time-out of 3000.
    clock.advance (1000000);

    EXPECT_FALSE (blocks.isSettled (ampBlock, &request));
    EXPECT_TRUE (request.pending) << "the time-out plays no part";

    blocks.setCounter (ampBlock, 9);
    // The settling test is not a pure query: when it answers true it also ends the pending
    // request.
    EXPECT_TRUE (blocks.isSettled (ampBlock, &request));
    EXPECT_FALSE (request.pending) << "the moved counter ends the wait";

    // The counter is still unseen here, yet without a request the answer is false.
    EXPECT_FALSE (blocks.isSettled (ampBlock, nullptr));
    EXPECT_FALSE (blocks.isSettled (driveBlock, &request)) << "an object not watched never moves";
}

TEST_F (WatchListTest, WithoutCountersTheRequestsTimeOutDecides)
{
    BlockSetCnt blocks ([this] { return &generation; });
    blocks.addObject (ampBlock);
    blocks.setAllSeen();

    TrackedValue request;
    EXPECT_TRUE (blocks.isSettled (ampBlock, &request)) << "nothing asked yet";

    request.beginRequest (clock.now());
    // With a manager that keeps counters this move would settle the request; here it must have no
    // effect.
    blocks.setCounter (ampBlock, 3);
    EXPECT_FALSE (blocks.isSettled (ampBlock, &request)) << "a counter is not asked for here";

    // The limit itself still counts as waiting: after 3000 ms the request is pending, and after
    // 3001 it has timed out.
    clock.advance (3000);
    EXPECT_FALSE (blocks.isSettled (ampBlock, &request));
    clock.advance (1);
    EXPECT_TRUE (blocks.isSettled (ampBlock, &request));
    EXPECT_FALSE (request.pending);

    // The request is no longer pending, so even a block that was not added is settled.
    EXPECT_TRUE (blocks.isSettled (driveBlock, &request)) << "the object plays no part";
    EXPECT_FALSE (blocks.isSettled (ampBlock, nullptr));
}

TEST_F (WatchListTest, AControlDrivenByAModifierIsAlwaysSettled)
{
    BlockSetCnt blocks ([this] { return &kr5; });
    PlainControl control (ampBlock);
    blocks.addObjectOf (&control);
    // A null control adds nothing, so the count stays at one.
    blocks.addObjectOf (nullptr);
    EXPECT_EQ (blocks.getNumObjects(), 1);
    blocks.setAllSeen();

    control.valueRequest.beginRequest (clock.now());
    // The request is pending and the counter has been seen, so neither reason to settle applies
    // yet.
    EXPECT_FALSE (blocks.isParamSettled (&control));

    control.setModifierActive (true);
    EXPECT_TRUE (blocks.isParamSettled (&control)) << "even with a fresh request and no counter moved";
    EXPECT_FALSE (blocks.isParamSettled (nullptr));
}

TEST_F (WatchListTest, ACounterAnswerEndsItsRequestAndZeroMarksTheObjectUnseen)
{
    ObjectSetCnt objects;
    objects.addObject (ampBlock);
    auto& entry = *objects.getObject (0);
    EXPECT_EQ (entry.request.timeout, 3000u);

    entry.request.beginRequest (clock.now());
    // An answer of zero ends the request like any other, but also sets the seen counter to -1.
    // Since 0 differs from -1, the object counts as changed again.
    objects.setCounter (ampBlock, 0);
    EXPECT_FALSE (entry.request.pending);
    EXPECT_EQ (entry.seenCounter, -1);

    objects.setCounter (driveBlock, 5);
    EXPECT_EQ (objects.getNumObjects(), 1) << "a counter of an object not watched is dropped";
    EXPECT_EQ (objects.getObject (1), nullptr);
    EXPECT_EQ (objects.getObject (-1), nullptr);
}

TEST_F (WatchListTest, RepeatedPollsLeaveTheHeapAsItWas)
{
    BlockSetCnt blocks ([this] { return &kr5; });
    // Default controls have effect id 0, so the eight share one watched object, and poll moves the
    // counter of block 0 for them together.
    PlainControl controls[8];

    for (auto& control : controls)
        blocks.addObjectOf (&control);

    const auto poll = [&] (int pass)
    {
        for (auto& control : controls)
            if (blocks.isParamSettled (&control))
                control.valueRequest.beginRequest (clock.now());

        blocks.setAllSeen();
        // The new counter is set after setAllSeen, so the next pass finds it moved and takes the
        // settled path for the controls.
        blocks.setCounter (0, pass);
    };

    // The first pass runs before the measurement, so that allocations made once do not count as
    // growth.
    poll (0);
    const auto before = getHeapBytesInUse();

    if (before < 0)
        GTEST_SKIP() << "the heap cannot be measured here";

    // 20000 passes of eight controls would leave at least 160 kB behind if a settling test kept
    // as much as one byte.
    for (int pass = 1; pass <= 20000; ++pass)
        poll (pass);

    // The 4096 bytes leave room for unrelated heap noise, yet lie far below the 160000 that one
    // byte per test would add up to.
    EXPECT_LT (getHeapBytesInUse() - before, 4096);
}

//==============================================================================
namespace
{
/**
    A page of controls over two blocks and the poll of a panel: each pass sends the value request
    of every settled control, then records the counters as seen and asks the counter of every
    block whose counter request is not pending.
*/
class PagePoll
{
public:
    explicit PagePoll (ObjectSetCnt& watchList) : watch (watchList)
    {
        // Five controls share two blocks, so the watch list ends up with two entries while
        // controls keeps five, with indices 3 and 4 on driveBlock.
        for (auto block : { ampBlock, ampBlock, ampBlock, driveBlock, driveBlock })
        {
            controls.push_back (std::make_unique<PlainControl> (block));
            watch.addObjectOf (controls.back().get());
        }
    }

    /** One pass at the clock's time; returns the blocks of the value requests sent, in order. */
    std::vector<int> pass()
    {
        const auto now = MillisecondClock::getMilliseconds();
        std::vector<int> sent;

        for (auto& control : controls)
        {
            if (watch.isParamSettled (control.get()))
            {
                control->valueRequest.beginRequest (now);
                sent.push_back (control->getEffectId());
            }
        }

        // This must follow the whole loop. Marking a counter seen after the first control would
        // hide the move from the other controls of the same block.
        watch.setAllSeen();

        // A counter request that is still pending is left alone, so that its waiting time is not
        // started afresh on each pass.
        for (int i = 0; i < watch.getNumObjects(); ++i)
            if (auto& request = watch.getObject (i)->request; ! request.isPending())
                request.beginRequest (now);

        return sent;
    }

    // Held by reference, so the watch list must outlive the poll.
    ObjectSetCnt& watch;
    std::vector<std::unique_ptr<PlainControl>> controls;
};

using Blocks = std::vector<int>;
} // namespace

TEST_F (WatchListTest, APollWithCountersAsksOnlyForTheControlsOfBlocksWhoseCounterMoved)
{
    BlockSetCnt blocks ([this] { return &kr5; });
    PagePoll poll (blocks);

    EXPECT_EQ (poll.pass(), (Blocks { ampBlock, ampBlock, ampBlock, driveBlock, driveBlock })) << "new blocks";

    clock.advance (10000);
    EXPECT_EQ (poll.pass(), Blocks()) << "seen, and no counter moved, however long";

    blocks.setCounter (driveBlock, 17);
    EXPECT_EQ (poll.pass(), (Blocks { driveBlock, driveBlock }));
    EXPECT_EQ (poll.pass(), Blocks());

    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE ("pass " + juce::String (i));
        // Each zero puts the seen counter back to -1 and so undoes the setAllSeen of the pass
        // before.
        blocks.setCounter (ampBlock, 0);
        EXPECT_EQ (poll.pass(), (Blocks { ampBlock, ampBlock, ampBlock })) << "a zero counter refreshes on every pass";
    }

    // 17 was already marked seen by an earlier pass, so setting it again leaves the counter equal
    // to the seen one.
    blocks.setCounter (driveBlock, 17);
    EXPECT_EQ (poll.pass(), Blocks()) << "the same counter again is no move";
}

TEST_F (WatchListTest, APollWithoutCountersAsksAgainOnceARequestIsAnsweredOrTimedOut)
{
    BlockSetCnt blocks ([this] { return &generation; });
    PagePoll poll (blocks);

    // No request is pending at first, so each of the five controls is asked.
    EXPECT_EQ (poll.pass().size(), 5u);

    clock.advance (3000);
    EXPECT_EQ (poll.pass(), Blocks()) << "every request still waited for";

    // Index 3 is the first driveBlock control. Its answer ends the wait, and the next pass sends a
    // new request at this later time.
    poll.controls[3]->valueRequest.takeValue (64);
    EXPECT_EQ (poll.pass(), (Blocks { driveBlock })) << "the answered one";

    // The first requests are now 3001 ms old and expire. Control 3 was asked again just 1 ms ago,
    // so driveBlock appears once and not twice.
    clock.advance (1);
    EXPECT_EQ (poll.pass(), (Blocks { ampBlock, ampBlock, ampBlock, driveBlock })) << "the timed-out ones";
}
