#pragma once

#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

/** The value a progress bar shows, held in a base of its own so that it exists before the
    framework's bar, which reads it on construction. */
struct QELProgressValue
{
    double value = 0.0;
};

/**
    The progress bar of long operations. It owns the value it shows: owners write getProgress()
    as their operation advances and the bar follows on its own timer. Once a status text is set
    the bar shows that text in place of the percentage.

    Owners set the bounds and the framework's progress-bar colours themselves.
*/
class QELProgressBar : private QELProgressValue,
                       public juce::ProgressBar,
                       public QELResizableComponent
{
public:
    /** A bar at 0 that shows the percentage. */
    QELProgressBar();

    /** Shows the text in place of the percentage from now on. */
    void setStatusText (const juce::String& text);
    const juce::String& getStatusText() const noexcept { return statusText; }

    /** The value shown, 0 to 1; the bar reads it when it repaints. */
    double& getProgress() noexcept { return value; }

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    juce::String statusText;

    JUCE_DECLARE_NON_COPYABLE (QELProgressBar)
};

/**
    A progress window whose thread mirrors a progress value into the window: its owner sets the
    requested progress from any thread, and the thread passes each new value on. Between looks
    the thread sleeps; a new value wakes it at once.
*/
class QELProgressDialog : public juce::ThreadWithProgressWindow
{
public:
    using juce::ThreadWithProgressWindow::ThreadWithProgressWindow;

    /** How long the thread sleeps between looks when nothing wakes it. */
    static constexpr juce::uint32 lookIntervalMs = 50;

    /** The value the window should show, 0 to 1; wakes the thread. */
    void setRequestedProgress (double newProgress);

    /** The last value the thread passed on to the window. */
    double getPassedProgress() const noexcept { return passedProgress.load(); }

    void run() override;

private:
    std::atomic<double> requestedProgress { 0.0 };
    std::atomic<double> passedProgress { 0.0 };

    JUCE_DECLARE_NON_COPYABLE (QELProgressDialog)
};
