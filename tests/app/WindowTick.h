#pragma once

#include "app/MainAppWindow.h"
#include "platform/MillisecondClock.h"
#include "simulator/SimulatedKR5.h"

#include <initializer_list>

/** One tick of the main window, 33 ms on the test's clock, then two milliseconds of the message
    loop for the replies and timers it started. The clock moves only once each of the given
    simulated devices has answered what it received: its replies travel in real time, which a
    loaded machine or a sanitizer build stretches, and none may miss its time-out on the test's
    clock for that. */
inline void tickWindow (ManualClock& clock, MainAppWindow& window, std::initializer_list<const SimulatedKR5*> devices = {})
{
    for (auto* device : devices)
        if (device != nullptr)
            device->waitUntilIdle();

    clock.advance (MainAppWindow::tickMilliseconds);
    window.tick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
}
