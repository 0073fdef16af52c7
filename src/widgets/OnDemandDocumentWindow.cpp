#include "widgets/OnDemandDocumentWindow.h"

OnDemandDocumentWindow::OnDemandDocumentWindow (const juce::String& name, juce::Colour backgroundColour,
                                                int requiredButtons)
    : juce::DocumentWindow (name, backgroundColour, requiredButtons, false)
{
}

void OnDemandDocumentWindow::setVisible (bool shouldBeVisible)
{
    if (shouldBeVisible && ! isOnDesktop())
        addToDesktop();

    juce::DocumentWindow::setVisible (shouldBeVisible);

    if (! shouldBeVisible && isOnDesktop())
        removeFromDesktop();
}
