/*
 * Feeds a status text to a progress bar and runs the thread loop that copies the requested
 * progress into the progress window.
 */
#include "widgets/QELProgressBar.h"

#include "platform/MillisecondClock.h"

QELProgressBar::QELProgressBar() : juce::ProgressBar (value)
{
}

void QELProgressBar::setStatusText (const juce::String& text)
{
    statusText = text;
    setTextToDisplay (text);
}

void QELProgressDialog::setRequestedProgress (double newProgress)
{
    // Stored before the wake, so the woken thread already reads the new value.
    requestedProgress.store (newProgress);
    notify();
}

void QELProgressDialog::run()
{
    while (! threadShouldExit())
    {
        const auto requested = requestedProgress.load();

        if (requested != passedProgress.load())
        {
            passedProgress.store (requested);
            setProgress (requested);
        }

        MillisecondClock::waitFor (*this, lookIntervalMs);
    }
}
