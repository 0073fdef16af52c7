/*
 * Passes notices between threads through a list that one lock guards: posting threads append to
 * it, and the reader swaps the whole list for an empty one, so each notice is taken once.
 */
#include "NoticeBoard.h"

void NoticeBoard::post (Notice notice)
{
    const juce::ScopedLock sl (lock);
    waiting.push_back (std::move (notice));

    // Called under the lock, so that a reader that clears its wake-up is never called afterwards.
    if (wakeReader != nullptr)
        wakeReader();
}

std::vector<Notice> NoticeBoard::takeAll()
{
    const juce::ScopedLock sl (lock);
    return std::exchange (waiting, {});
}

void NoticeBoard::setWakeUp (std::function<void()> wakeUp)
{
    const juce::ScopedLock sl (lock);
    wakeReader = std::move (wakeUp);
}

//==============================================================================
std::atomic<NoticeBoard*>& NoticeBoard::installedBoard()
{
    static NoticeBoard processBoard;
    static std::atomic<NoticeBoard*> installed { &processBoard };
    return installed;
}

NoticeBoard& NoticeBoard::get()
{
    return *installedBoard().load();
}

NoticeBoard::ScopedOverride::ScopedOverride (NoticeBoard& replacement)
    : previous (installedBoard().exchange (&replacement))
{
}

// Puts back the board found at construction, so nested overrides must end in the reverse order of
// their creation.
NoticeBoard::ScopedOverride::~ScopedOverride()
{
    installedBoard().store (previous);
}
