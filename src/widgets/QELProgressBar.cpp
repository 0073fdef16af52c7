#include "widgets/QELProgressBar.h"

QELProgressBar::QELProgressBar() : juce::ProgressBar (value)
{
}

void QELProgressBar::setStatusText (const juce::String& text)
{
    statusText = text;
    setTextToDisplay (text);
}
