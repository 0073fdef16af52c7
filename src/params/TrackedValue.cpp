/*
 * Keeps one item's request state: beginRequest() sets pending, and a reply, reset() or an expired
 * wait clears it.
 */
#include "TrackedValue.h"

#include "platform/MillisecondClock.h"

bool TrackedValue::isPending()
{
    // The wait must exceed the time-out: with the default, a request is still pending at 3000 ms
    // and given up at 3001.
    if (pending && MillisecondClock::getMilliseconds() - requestTime > timeout)
        pending = false;

    return pending;
}

void TrackedValue::beginRequest (juce::uint32 now) noexcept
{
    pending = true;
    requestTime = now;
}

void TrackedValue::beginRequest()
{
    beginRequest (MillisecondClock::getMilliseconds());
}

void TrackedValue::takeValue (int newValue) noexcept
{
    previousValue = value;
    value = newValue;
    ++replyCount;
    pending = false;
}

void TrackedValue::complete (const juce::String& replyText)
{
    text = replyText;
    pending = false;
}

void TrackedValue::reset (int newValue)
{
    previousValue = newValue;
    value = newValue;
    text.clear();
    secondText.clear();
    pending = false;
    replyCount = 0;
}

bool TrackedValue::hasChanged() const noexcept
{
    // The first reply counts even when it equals the value given to reset(); a second equal one
    // does not.
    return replyCount == 1 || (replyCount > 1 && previousValue != value);
}
