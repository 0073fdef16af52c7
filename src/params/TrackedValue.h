#pragma once

#include <juce_core/juce_core.h>

/**
    The record with which an owner remembers that it asked the device for one value or name and
    still waits for the answer, so that it never has two requests for the same item on the way.

    An owner polls by asking isPending() first: while it answers true the item is skipped.
    Otherwise the owner calls beginRequest() and queues the request; the reply handler takes the
    answer with takeValue() and, for a text, complete(). A request that is never answered is given
    up by the first isPending() more than timeout milliseconds after it was sent, and asked again.

    Times come from the program's millisecond clock (MillisecondClock); every difference is taken
    as an unsigned 32-bit number, so the counter's wrap-around does no harm. Records are used on
    the message thread only and have no lock.
*/
struct TrackedValue
{
    /** How long an unanswered request is waited for. */
    static constexpr juce::uint32 defaultTimeoutMs = 3000;

    /** True while a request is on the way: it was sent and neither answered nor given up. A
        request older than timeout milliseconds on the clock is given up here (pending is
        cleared); a record that is not pending is left as it is. */
    bool isPending();

    /** Marks a request as sent at the given clock time. */
    void beginRequest (juce::uint32 now) noexcept;

    /** Marks a request as sent now, on the program's clock. */
    void beginRequest();

    /** Takes a reply's value: the last value becomes the previous one, the reply is counted and
        the request is answered. */
    void takeValue (int newValue) noexcept;

    /** Takes a reply's text and answers the request. */
    void complete (const juce::String& replyText);

    /** Forgets every reply and any request on the way, for an item whose meaning changed; the
        value stands for "nothing known yet". The request time and the time-out stay. */
    void reset (int newValue);

    /** True for the first reply since reset(), and for a later reply that changed the value. */
    bool hasChanged() const noexcept;

    bool pending = false;
    juce::uint32 requestTime = 0;                 ///< the clock time of the last request
    int replyCount = 0;                           ///< replies taken since reset()
    int previousValue = 0;                        ///< the value before the last reply
    juce::uint32 timeout = defaultTimeoutMs;
    int value = 0;                                ///< the value of the last reply
    juce::String text;                            ///< the name or display text of the last reply
    juce::String secondText;                      ///< a second text of the owner's; reset() empties it
};
