/*
 * Turns posts on a notice board into message boxes: the board's wake-up triggers an async update,
 * whose callback empties the board.
 */
#include "NoticeReporter.h"

#include "desktop/PromptService.h"

NoticeReporter::NoticeReporter (NoticeBoard& boardToRead) : board (boardToRead)
{
    board.setWakeUp ([this] { triggerAsyncUpdate(); });
    triggerAsyncUpdate();
}

NoticeReporter::~NoticeReporter()
{
    // Unhooked first, so no later post re-triggers the update cancelled next.
    board.setWakeUp (nullptr);
    cancelPendingUpdate();
}

void NoticeReporter::showWaitingNotices()
{
    for (const auto& notice : board.takeAll())
        PromptService::showMessageAsync (notice.icon, notice.title, notice.text);
}

void NoticeReporter::handleAsyncUpdate()
{
    showWaitingNotices();
}
