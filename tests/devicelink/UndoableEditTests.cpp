/*
 * Checks how parameter edits made with an undo manager group into undo steps, and what undo and
 * redo then write to the simulated KR5. An edit passes through the mix-in's setParameter, which
 * puts an action into the undo manager and sends the write. The value to restore comes from what
 * the effect manager holds at that moment, so a test that checks it stores one before editing.
 * Grouping depends on the manual clock, and requests finish only while the mix-in is polled, hence
 * the serviceUntilIdle calls before the device is inspected.
 */
#include "RequestMixInFixture.h"

namespace
{
struct UndoableEditTest : public RequestMixInTest
{
    /** Stores what a reply would have left in the effect manager for the parameter (channel 0). */
    void storeValue (int block, int parameter, float value, int integer = 0)
    {
        ParamInfo info;
        info.effectId = (juce::uint16) block;
        info.parameterId = (juce::uint16) parameter;
        info.value = value;
        // Parameters with value names are restored from this integer, the others from the
        // normalised value.
        info.intValue = integer;
        ASSERT_TRUE (effects.storeParamInfo (0, info));
    }

    /** Edits the parameter every gap milliseconds, count times, through the undo manager. */
    void drag (int kind, int count, juce::uint32 gap)
    {
        for (int i = 0; i < count; ++i)
        {
            // The first edit comes without a wait, so count edits span (count - 1) * gap
            // milliseconds.
            if (i > 0)
                clock.advance (gap);

            comm.setParameter (edit (46, 3, kind, 0.01f * (float) i), true, &undo);
        }
    }

    /** The number of undo steps, counted by undoing them all. */
    int countSteps()
    {
        int steps = 0;

        // Each undo also sends restoring writes, so callers still have to service the mix-in
        // afterwards. The history is used up: anything read from the current transaction must be
        // read before this.
        while (undo.undo())
            ++steps;

        return steps;
    }

    // Being a member of the derived fixture, it is destroyed before comm, which its actions name
    // as their owner.
    juce::UndoManager undo;
};
} // namespace

TEST_F (UndoableEditTest, EditsOfOneParameter60msApartAreOneStepThatRestoresTheFirstValue)
{
    storeValue (46, 3, 0.4f);
    comm.setParameter (edit (46, 3, 9, 0.5f), false, &undo);
    clock.advance (60);
    // Without this the second action would also record 0.4 as its earlier value, and the undo
    // below would write 0.4 twice.
    storeValue (46, 3, 0.5f); // the echo of the first edit, as the panel stores it
    comm.setParameter (edit (46, 3, 9, 0.6f), false, &undo);
    ASSERT_TRUE (serviceUntilIdle());
    EXPECT_EQ (deviceValue (46, 3), 0.6f);

    EXPECT_EQ (undo.getNumActionsInCurrentTransaction(), 2);
    EXPECT_EQ (undo.getNumberOfUnitsTakenUpByStoredCommands(), 2 * ParameterAction::sizeInUnits);
    device.clearRequestLog();

    ASSERT_TRUE (undo.undo());
    ASSERT_TRUE (serviceUntilIdle());
    EXPECT_EQ (receivedWrites(), (std::vector<Write> { { 82, 46, 3, 0.5f }, { 82, 46, 3, 0.4f } }))
        << "in reverse order, the last with the value from before the first edit";
    EXPECT_FLOAT_EQ (deviceNormalisedValue (46, 3), 0.4f) << "kind 82 restores a normalised value";
    // One undo emptied the history, so both actions were in a single step.
    EXPECT_FALSE (undo.canUndo());

    device.clearRequestLog();
    ASSERT_TRUE (undo.redo());
    ASSERT_TRUE (serviceUntilIdle());
    // Redo repeats the edits in their first order and with their own kind 9, not the kind 82 used
    // for restoring.
    EXPECT_EQ (receivedWrites(), (std::vector<Write> { { 9, 46, 3, 0.5f }, { 9, 46, 3, 0.6f } }));
    EXPECT_EQ (deviceValue (46, 3), 0.6f);
}

TEST_F (UndoableEditTest, TheWindowIsUnder100msSlidesWithEveryEditAndNeedsTheSameKind)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, juce::uint32>> edits; // kind, milliseconds after the previous
        int steps;
    };

    // In the last case the edits fall at 0, 40, 80, 230 and 240 ms: the 150 ms pause opens a
    // second step, which the edit at 240 joins.
    const Case cases[] {
        { "60 ms apart", { { 9, 0 }, { 9, 60 } }, 1 },
        { "100 ms apart", { { 9, 0 }, { 9, 100 } }, 2 },
        { "99 ms apart", { { 9, 0 }, { 9, 99 } }, 1 },
        { "kinds 9 and 82 within 30 ms", { { 9, 0 }, { 82, 30 } }, 2 },
        { "a pause in a drag", { { 82, 0 }, { 82, 40 }, { 82, 40 }, { 82, 150 }, { 82, 10 } }, 2 },
    };

    for (const auto& c : cases)
    {
        undo.clearUndoHistory();
        // The mix-in remembers its last edit itself, so clearing the undo history alone would not
        // separate the cases.
        clock.advance (1000); // far from the previous case's edits

        for (const auto& [kind, gap] : c.edits)
        {
            clock.advance (gap);
            comm.setParameter (edit (46, 3, kind, 0.25f), true, &undo);
        }

        EXPECT_EQ (countSteps(), c.steps) << c.what;
        ASSERT_TRUE (serviceUntilIdle());
    }
}

TEST_F (UndoableEditTest, ADragEvery50msForTwoSecondsIsOneStepWhateverItsLength)
{
    // 41 edits have 40 gaps of 50 ms, 2000 ms in all; they stay together because the window runs
    // from the previous edit, not the first.
    drag (82, 41, 50);
    EXPECT_EQ (undo.getNumActionsInCurrentTransaction(), 41);
    EXPECT_EQ (countSteps(), 1);
    ASSERT_TRUE (serviceUntilIdle());
}

TEST_F (UndoableEditTest, EditsMadeThroughAnotherComponentStartTheirOwnStep)
{
    RecordingComm other { services() };
    other.setModel (SimulatedKR5::model);

    comm.setParameter (edit (46, 3, 9, 0.1f), false, &undo);
    clock.advance (20);
    other.setParameter (edit (46, 3, 9, 0.2f), false, &undo);
    clock.advance (20);
    comm.setParameter (edit (46, 3, 9, 0.3f), false, &undo);

    EXPECT_EQ (countSteps(), 2) << "the other component's edit began a step, which the third edit, 40 ms after its own component's last, joined";
    ASSERT_TRUE (serviceUntilIdle());
    // Outstanding requests are kept per component, and undoing sent writes through both.
    ASSERT_TRUE (serviceUntilIdle (other));
}

TEST_F (UndoableEditTest, TheRestoringWriteFollowsTheParametersValueNames)
{
    struct Case
    {
        const char* what;
        bool named;
        int editKind, restoringKind;
        float restoredValue;
    };

    for (const auto& c : { Case { "named values", true, 9, 9, 2.0f }, Case { "no names", false, 9, 82, 0.375f } })
    {
        const auto parameter = c.named ? 30 : 31;
        defineParameter (46, parameter, 10, 0.0f, 4.0f, c.named);
        // The two stored forms differ on purpose, so the write shows which was used: 2 as kind 9
        // for named values, 0.375 as kind 82 without names.
        storeValue (46, parameter, 0.375f, 2);
        undo.clearUndoHistory();
        clock.advance (1000);

        comm.setParameter (edit (46, parameter, c.editKind, 3.0f), false, &undo);
        ASSERT_TRUE (serviceUntilIdle());
        device.clearRequestLog();
        ASSERT_TRUE (undo.undo());
        ASSERT_TRUE (serviceUntilIdle());

        EXPECT_EQ (receivedWrites(), (std::vector<Write> { { c.restoringKind, 46, parameter, c.restoredValue } })) << c.what;
        EXPECT_EQ (comm.getLastEdit().undoKind, c.restoringKind) << c.what;
    }
}

TEST_F (UndoableEditTest, TheLastEditRemembersTheActionAndItsTimeFromTheProgramClock)
{
    EXPECT_EQ (comm.getLastEdit().timeStamp, 0u);
    EXPECT_EQ (comm.getLastEdit().edit.effectId, 0);

    clock.set (123456);
    comm.setParameter (edit (46, 3, 82, 0.5f), true, &undo);

    const auto& last = comm.getLastEdit();
    EXPECT_EQ (last.owner, &comm);
    EXPECT_EQ (last.timeStamp, 123456u);
    EXPECT_TRUE (last.coalesce);
    EXPECT_EQ (last.edit.value, 0.5f);
    EXPECT_EQ (last.undoKind, 82);
    ASSERT_TRUE (serviceUntilIdle());
}

TEST_F (UndoableEditTest, AnActionWithoutAnOwnerDoesNothing)
{
    ParameterAction::Record record;
    record.edit = edit (46, 3, 82, 0.5f);
    ParameterAction action (record);
    EXPECT_FALSE (action.perform());
    EXPECT_FALSE (action.undo());
    EXPECT_EQ (action.getSizeInUnits(), 10);
    // With no joined action the undo manager keeps every edit as its own, which is why the drag
    // above counts 41 actions in one step.
    EXPECT_EQ (action.createCoalescedAction (&action), nullptr) << "joining is the mix-in's business";
    EXPECT_TRUE (comm.getOutstandingRequests().isEmpty());
}
