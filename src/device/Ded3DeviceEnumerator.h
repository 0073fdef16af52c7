#pragma once

#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;

/**
    The device search: a dialog over the main content that tries every MIDI port pair for the
    device and lets the user pick one. It tells its listeners how it ended through a change
    message; the result stays readable until the next search. It has no search yet.
*/
class DeviceEnumerator : public juce::Component,
                         public juce::ChangeBroadcaster,
                         public QELResizableComponent
{
public:
    /** How the dialog ended. */
    enum Result
    {
        none = 0,
        chosen = 2,
        cancelled = 3
    };

    /** The dialog at the skin section's "backgroudBounds" (the format's spelling), or over the
        whole 1280 x 932 design frame without them; hidden. */
    explicit DeviceEnumerator (const SkinManager* skin);

    /** Gives up the keyboard focus, hides the dialog and ends it as cancelled or, when the
        caller has chosen a device, as chosen. */
    void close (bool cancel);

    /** The last result, read under the dialog's lock. */
    int getResult() const;

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    /** Stores the result under the lock and sends a change message. */
    void setResultAndNotify (int newResult);

    juce::CriticalSection resultLock;
    int result = none;

    JUCE_DECLARE_NON_COPYABLE (DeviceEnumerator)
};

/** The device search of this device generation. */
class Ded3DeviceEnumerator final : public DeviceEnumerator
{
public:
    using DeviceEnumerator::DeviceEnumerator;
};
