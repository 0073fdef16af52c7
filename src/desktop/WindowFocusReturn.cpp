/*
 * Keeps pairs of a window and its opener, built from focus changes and used up as windows hide or
 * die. globalFocusChanged adds a pair and starts listening to the window; closed, reached from
 * both the visibility and the deletion callback, stops listening, drops the pair and posts the
 * focus change to the message loop.
 */
#include "WindowFocusReturn.h"

#include <algorithm>

WindowFocusReturn::WindowFocusReturn()
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

WindowFocusReturn::~WindowFocusReturn()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);

    for (auto& entry : opened)
        if (entry.window != nullptr)
            entry.window->removeComponentListener (this);
}

void WindowFocusReturn::globalFocusChanged (juce::Component* focusedComponent)
{
    // Updated before the early returns, so a focus change to nothing is recorded too: a window
    // that takes the focus after such a gap gets no opener.
    const auto previous = std::exchange (lastFocused, focusedComponent);

    if (focusedComponent == nullptr || previous == nullptr)
        return;

    auto* window = focusedComponent->getTopLevelComponent();
    auto* previousWindow = previous->getTopLevelComponent();

    // A window already listed keeps its first opener, however often the focus comes back to it.
    if (window == previousWindow
        || std::any_of (opened.begin(), opened.end(), [window] (const auto& entry) { return entry.window == window; }))
        return;

    opened.erase (std::remove_if (opened.begin(), opened.end(), [] (const auto& entry) { return entry.window == nullptr; }),
                  opened.end());
    opened.push_back ({ window, previous });
    window->addComponentListener (this);
}

void WindowFocusReturn::componentVisibilityChanged (juce::Component& component)
{
    if (! component.isVisible())
        closed (component);
}

void WindowFocusReturn::componentBeingDeleted (juce::Component& component)
{
    closed (component);
}

void WindowFocusReturn::closed (juce::Component& window)
{
    const auto entry = std::find_if (opened.begin(), opened.end(), [&window] (const auto& e) { return e.window == &window; });

    if (entry == opened.end())
        return;

    // Copied out because the erase below destroys the entry. The posted lambda captures this copy
    // and not the object, so it may run after the object is gone.
    const auto opener = entry->opener;
    window.removeComponentListener (this);
    opened.erase (entry);

    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (opener == nullptr || (focused != nullptr && focused != &window && ! window.isParentOf (focused)))
        return;

    // Once the window is off the screen and the framework has let go of its focus.
    juce::MessageManager::callAsync ([opener]
    {
        if (opener == nullptr || ! opener->isShowing())
            return;

        opener->getTopLevelComponent()->toFront (true);

        if (opener->getWantsKeyboardFocus())
            opener->grabKeyboardFocus();
        else
            opener->getTopLevelComponent()->grabKeyboardFocus();
    });
}
