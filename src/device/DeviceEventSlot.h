#pragma once

#include <juce_events/juce_events.h>

#include <algorithm>
#include <iterator>

/**
    The device manager's event slot and busy display: what the operation engine tells the user
    interface.

    The engine stores one event at a time and marks it pending; the main window's tick hands it to
    the manager's change listeners synchronously (dispatchPendingEvent()), and no step runs while
    an event waits to be taken. The busy overlay and the wait cursor follow the running operation.
*/
class DeviceEventSlot
{
public:
    /** The slot of a manager whose change listeners dispatchPendingEvent() calls. */
    explicit DeviceEventSlot (juce::ChangeBroadcaster& listenersToCall) : listeners (listenersToCall) {}

    /** Stores an event for the user interface and marks it pending. */
    void postEvent (int code, int firstArgument, int secondArgument);

    /** True while an event waits to be taken. */
    bool isEventPending() const;

    /** Returns whether an event was pending and clears the flag. */
    bool takeEventPending();

    /** The last event's code and arguments. */
    int getEvent (int& firstArgument, int& secondArgument) const;

    /** The last event's code. */
    int getEventCode() const;

    /** True when the event code is one of the listed codes. */
    template <size_t size>
    static bool isEventOneOf (int code, const int (&codes)[size])
    {
        return std::find (std::begin (codes), std::end (codes), code) != std::end (codes);
    }

    /** Takes a pending event and, when there was one, calls every change listener at once so
        that each reads the event before the next step runs. Returns whether there was one. */
    bool dispatchPendingEvent();

    //==============================================================================
    /** True while the busy overlay of the running operation should be shown. */
    bool isBusyOverlayVisible() const noexcept { return busyOverlayVisible; }

    /** The bar value of the busy overlay, 0-1. */
    double getBusyOverlayProgress() const noexcept { return busyOverlayProgress; }

    /** The text of the busy overlay. */
    const juce::String& getBusyOverlayText() const noexcept { return busyOverlayText; }

    /** True while the running operation wants the wait cursor. */
    bool isWaitCursorWanted() const noexcept { return waitCursorWanted; }

    /** Shows the busy overlay with the bar value and text (the engine calls this). */
    void showBusyOverlay (double progress, const juce::String& text);

    /** Hides the busy overlay. */
    void hideBusyOverlay() noexcept { busyOverlayVisible = false; }

    /** Asks for the wait cursor or lets it go. */
    void setWaitCursorWanted (bool wanted) noexcept { waitCursorWanted = wanted; }

private:
    juce::ChangeBroadcaster& listeners;

    juce::CriticalSection eventLock;
    bool eventPending = false;
    int eventCode = 0;
    juce::uint8 eventArg1 = 0, eventArg2 = 0;

    bool busyOverlayVisible = false;
    double busyOverlayProgress = 0.0;
    bool waitCursorWanted = false;
    juce::String busyOverlayText;

    JUCE_DECLARE_NON_COPYABLE (DeviceEventSlot)
};
