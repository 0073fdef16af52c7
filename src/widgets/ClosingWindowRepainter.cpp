/*
 * Listens to the watched windows and, when one is hidden or deleted while on the desktop, works
 * out which other visible windows overlap its screen area. Their repaint is posted to the message
 * queue, so it runs after the closing has been handled. The list holds safe pointers, and entries
 * that have turned null are dropped at the next watch().
 */
#include "widgets/ClosingWindowRepainter.h"

#include <algorithm>

ClosingWindowRepainter::~ClosingWindowRepainter()
{
    // Windows that outlive this object must not keep a pointer to it as their listener.
    for (auto& window : windows)
        if (window != nullptr)
            window->removeComponentListener (this);
}

void ClosingWindowRepainter::watch (juce::Component& window)
{
    windows.erase (std::remove_if (windows.begin(), windows.end(), [] (const auto& w) { return w == nullptr; }),
                   windows.end());

    // A second entry for the same window would make the list count it twice.
    if (std::any_of (windows.begin(), windows.end(), [&] (const auto& w) { return w == &window; }))
        return;

    windows.emplace_back (&window);
    window.addComponentListener (this);
}

void ClosingWindowRepainter::repaintUnder (juce::Rectangle<int> screenArea, const juce::Component* closingWindow)
{
    if (screenArea.isEmpty())
        return;

    // The margin is added on each side: a 200 by 100 menu at (50, 50) gives an area of 224 by 124
    // at (38, 38).
    screenArea = screenArea.expanded (shadowMargin);
    auto& desktop = juce::Desktop::getInstance();
    std::vector<juce::Component::SafePointer<juce::Component>> under;

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window != closingWindow && window->isVisible())
            if (window->getScreenBounds().intersects (screenArea))
                under.emplace_back (window);

    // The closing window leaves the screen while this message is handled; paint after that.
    juce::MessageManager::callAsync ([under, screenArea]
    {
        // A window may be deleted before this runs, hence the safe pointers. The screen area is
        // converted to the window's own coordinates and cut to its bounds.
        for (auto& window : under)
            if (window != nullptr)
                window->repaint (window->getLocalArea (nullptr, screenArea).getIntersection (window->getLocalBounds()));
    });
}

void ClosingWindowRepainter::componentVisibilityChanged (juce::Component& component)
{
    if (! component.isVisible() && component.isOnDesktop())
        repaintUnder (component.getScreenBounds(), &component);
}

void ClosingWindowRepainter::componentBeingDeleted (juce::Component& component)
{
    // A window hidden before its deletion has already had its area repainted by
    // componentVisibilityChanged().
    if (component.isVisible() && component.isOnDesktop())
        repaintUnder (component.getScreenBounds(), &component);

    component.removeComponentListener (this);
    windows.erase (std::remove_if (windows.begin(), windows.end(), [&] (const auto& w) { return w == &component; }),
                   windows.end());
}
