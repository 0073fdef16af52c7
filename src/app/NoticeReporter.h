#pragma once

#include "platform/NoticeBoard.h"

#include <juce_events/juce_events.h>

/**
    Shows the notices that the layers below the user interface post on the notice board. Each
    becomes a message box with the one button "OK", shown through the prompt service without
    waiting for it to be closed, in the order posted.

    A post wakes the reporter, which reads the board on the message thread; notices posted before
    the reporter existed are shown once the message loop runs.
*/
class NoticeReporter final : private juce::AsyncUpdater
{
public:
    /** Reads the given board until deleted. */
    explicit NoticeReporter (NoticeBoard& boardToRead = NoticeBoard::get());
    ~NoticeReporter() override;

    /** Shows every notice waiting on the board at once. */
    void showWaitingNotices();

private:
    void handleAsyncUpdate() override;

    NoticeBoard& board;

    JUCE_DECLARE_NON_COPYABLE (NoticeReporter)
};
