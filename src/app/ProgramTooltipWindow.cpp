#include "ProgramTooltipWindow.h"

ProgramTooltipWindow::ProgramTooltipWindow (int millisecondsBeforeTipAppears)
    : juce::TooltipWindow (nullptr, millisecondsBeforeTipAppears)
{
    // No tip shows yet: the framework's constructor made this a desktop-wide listener.
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

void ProgramTooltipWindow::visibilityChanged()
{
    auto& desktop = juce::Desktop::getInstance();

    if (isVisible())
        desktop.addGlobalMouseListener (this);
    else
        desktop.removeGlobalMouseListener (this);
}
