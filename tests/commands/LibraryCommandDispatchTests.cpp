/*
 * Sends command IDs through a command target and checks what arrives at the recording window
 * content. The fixture connects the content and no device manager or library, so a command that
 * needs those has to end without effect and without a prompt. Such a command still counts as
 * handled, since invokeCommand returns true for it.
 */
#include "commands/Ded3CommandTarget.h"
#include "support/RecordingCommandContent.h"
#include "support/ScriptedPromptService.h"

#include <gtest/gtest.h>

namespace
{
/** A command target without services over a window content that records what it is asked. */
struct LibraryCommandDispatch : public ::testing::Test
{
    LibraryCommandDispatch() { target.setContent (&content); }

    // Members are destroyed in reverse order, so the target goes before the content it points to.
    ScriptedPromptService prompts;
    RecordingCommandContent content;
    Ded3CommandTarget target;
};
} // namespace

TEST_F (LibraryCommandDispatch, ThePerformanceCommandsAssignTheirSlotPerPresetOrGlobal)
{
    struct Row
    {
        int command, slot;
        bool global;
    };

    // The rows follow slot = command - 2516 per preset and command - 2526 globally: 2520 gives
    // slot 4, 2535 gives global slot 9.
    for (const auto& row : { Row { 2516, 0, false }, Row { 2520, 4, false }, Row { 2525, 9, false }, Row { 2526, 0, true },
                             Row { 2535, 9, true } })
    {
        SCOPED_TRACE (row.command);
        content.performAssignments.clear();

        EXPECT_TRUE (target.invokeCommand (row.command));

        ASSERT_EQ (content.performAssignments.size(), 1u);
        EXPECT_EQ (content.performAssignments[0], std::make_pair (row.slot, row.global));
    }

    EXPECT_TRUE (prompts.shown.empty());
}

TEST_F (LibraryCommandDispatch, SaveAndSaveAsAskTheBlockEditorForTheirModeAndTheOthersNeedTheirServices)
{
    target.invokeCommand (CommandTables::librarySave);
    target.invokeCommand (CommandTables::librarySaveAs);
    EXPECT_EQ (content.librarySaves, std::vector<int> ({ 0, 1 }));

    // No device manager and no library: nothing starts, and nothing is said.
    for (auto id : { (int) CommandTables::saveAllBlocksToLibrary, (int) CommandTables::libraryRefresh,
                     packCommandId (CommandTables::insertFromLibrary, 3) })
        EXPECT_TRUE (target.invokeCommand (id)) << id;

    EXPECT_TRUE (prompts.shown.empty());
}
