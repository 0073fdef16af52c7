#pragma once

#include "app/MainAppWindow.h"
#include "platform/MillisecondClock.h"

/** One tick of the main window, 33 ms on the test's clock, then two milliseconds of the message
    loop for the replies and timers it started. */
inline void tickWindow (ManualClock& clock, MainAppWindow& window)
{
    clock.advance (MainAppWindow::tickMilliseconds);
    window.tick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
}
