/*
 * Passes one event at a time from the operation engine to the user interface, and keeps what the
 * busy overlay shows. Posting overwrites the stored event, so a second post before the first is
 * taken replaces it.
 */
#include "DeviceEventSlot.h"

void DeviceEventSlot::postEvent (int code, int firstArgument, int secondArgument)
{
    const juce::ScopedLock sl (eventLock);
    eventCode = code;
    // The arguments keep their low 8 bits: 300 reads back as 44 and -1 as 255.
    eventArg1 = (juce::uint8) firstArgument;
    eventArg2 = (juce::uint8) secondArgument;
    eventPending = true;
}

bool DeviceEventSlot::isEventPending() const
{
    const juce::ScopedLock sl (eventLock);
    return eventPending;
}

bool DeviceEventSlot::takeEventPending()
{
    const juce::ScopedLock sl (eventLock);
    const auto wasPending = eventPending;
    eventPending = false;
    return wasPending;
}

int DeviceEventSlot::getEvent (int& firstArgument, int& secondArgument) const
{
    const juce::ScopedLock sl (eventLock);
    firstArgument = eventArg1;
    secondArgument = eventArg2;
    return eventCode;
}

int DeviceEventSlot::getEventCode() const
{
    const juce::ScopedLock sl (eventLock);
    return eventCode;
}

bool DeviceEventSlot::dispatchPendingEvent()
{
    // The flag is cleared before the listeners run, so an event that a listener posts stays
    // pending for the next call.
    if (! takeEventPending())
        return false;

    listeners.sendSynchronousChangeMessage();
    return true;
}

void DeviceEventSlot::showBusyOverlay (double progress, const juce::String& text)
{
    busyOverlayProgress = progress;
    busyOverlayText = text;
    busyOverlayVisible = true;
}
