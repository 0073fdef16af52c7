#include "widgets/OnDemandDocumentWindow.h"

#include "desktop/DisplayUsableArea.h"

OnDemandDocumentWindow::OnDemandDocumentWindow (const juce::String& name, juce::Colour backgroundColour,
                                                int requiredButtons)
    : juce::DocumentWindow (name, backgroundColour, requiredButtons, false)
{
}

void OnDemandDocumentWindow::setVisible (bool shouldBeVisible)
{
    if (shouldBeVisible && ! std::exchange (hasPlace, true))
        centreOnOpener();

    if (shouldBeVisible && ! isOnDesktop())
        addToDesktop();

    juce::DocumentWindow::setVisible (shouldBeVisible);

    if (! shouldBeVisible && isOnDesktop())
        removeFromDesktop();
}

void OnDemandDocumentWindow::restorePlace (const juce::String& storedState)
{
    // "x y w h", possibly after a full-screen mark; the framework would move a place off every
    // display onto the main one, where the window should rather be centred on its opener.
    auto tokens = juce::StringArray::fromTokens (storedState, false);
    tokens.removeEmptyStrings();

    if (tokens[0].startsWithIgnoreCase ("fs"))
        tokens.remove (0);

    const juce::Rectangle<int> stored (tokens[0].getIntValue(), tokens[1].getIntValue(), tokens[2].getIntValue(),
                                       tokens[3].getIntValue());

    if (tokens.size() < 4 || stored.isEmpty())
        return;

    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
    {
        if (getUsableArea (display).intersects (stored))
        {
            hasPlace = restoreWindowStateFromString (storedState);
            return;
        }
    }
}

void OnDemandDocumentWindow::centreOnOpener()
{
    auto* opener = juce::Component::getCurrentlyFocusedComponent();
    opener = opener != nullptr ? opener->getTopLevelComponent() : nullptr;

    // Without a focused window, the program's first window on the screen.
    for (int i = 0; (opener == nullptr || opener == this || ! opener->isShowing())
                    && i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        opener = juce::TopLevelWindow::getTopLevelWindow (i);

    if (opener != nullptr && opener != this && opener->isShowing())
        centreAroundComponent (opener, getWidth(), getHeight());
    else
        centreWithSize (getWidth(), getHeight());
}
