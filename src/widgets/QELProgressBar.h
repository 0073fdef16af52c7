#pragma once

#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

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
