#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <functional>

namespace ModalKeyPress
{
/** Once a modal window runs (at the next message): presses the key in the window that the
    function finds, through its peer as the display would, and notes whether the window stayed
    open. A window left open is then closed with the given result, so that the test goes on. */
inline void pressOnceRunning (std::function<juce::Component*()> findWindow, int keyCode, bool& stayedOpen,
                              int resultIfLeftOpen)
{
    juce::MessageManager::callAsync ([findWindow = std::move (findWindow), keyCode, &stayedOpen, resultIfLeftOpen]
    {
        juce::Component::SafePointer<juce::Component> window (findWindow());
        ASSERT_NE (window, nullptr);
        window->getPeer()->handleKeyPress (juce::KeyPress (keyCode));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        if (window != nullptr && window->isCurrentlyModal())
        {
            stayedOpen = true;
            window->exitModalState (resultIfLeftOpen);
        }
    });
}
} // namespace ModalKeyPress
