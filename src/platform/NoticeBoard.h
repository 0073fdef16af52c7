#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <vector>

/**
    A message for the user from a layer below the user interface: the icon, title and text of the
    message box that the user interface shows for it.
*/
struct Notice
{
    /** The icon of a message box. */
    enum class Icon
    {
        none,
        info,
        warning,
        question
    };

    Icon icon = Icon::info;
    juce::String title;
    juce::String text;

    bool operator== (const Notice& other) const noexcept
    {
        return icon == other.icon && title == other.title && text == other.text;
    }

    bool operator!= (const Notice& other) const noexcept { return ! operator== (other); }
};

/**
    Where the layers below the user interface leave their notices, since they never show a message
    themselves. Any thread may post; the user interface's one reader takes the notices in order and
    shows them. Notices posted while no reader is set, as while the program starts, wait for it.

    The process has one board; tests install their own through ScopedOverride.
*/
class NoticeBoard
{
public:
    NoticeBoard() = default;

    /** Leaves a notice on the board, then calls the reader's wake-up function, if one is set. */
    void post (Notice notice);

    /** Takes every waiting notice, oldest first. */
    std::vector<Notice> takeAll();

    /** Sets the function that each post calls, on the posting thread, to wake the reader; nullptr
        clears it. The function only hands the reading to the reader's own thread. */
    void setWakeUp (std::function<void()> wakeUp);

    //==============================================================================
    /** Returns the board installed for the process. */
    static NoticeBoard& get();

    /** Replaces the process's board for as long as this object lives. */
    class ScopedOverride
    {
    public:
        explicit ScopedOverride (NoticeBoard& replacement);
        ~ScopedOverride();

    private:
        NoticeBoard* previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedOverride)
    };

private:
    static std::atomic<NoticeBoard*>& installedBoard();

    juce::CriticalSection lock;
    std::vector<Notice> waiting;
    std::function<void()> wakeReader;

    JUCE_DECLARE_NON_COPYABLE (NoticeBoard)
};
