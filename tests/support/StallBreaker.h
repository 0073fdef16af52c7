#pragma once

#include "platform/MillisecondClock.h"
#include "platform/UpdateWebStream.h"
#include "support/LocalHttpServer.h"

#include <atomic>
#include <thread>

/** Ends stalled transfers on a manual clock: once the server reports the stall, it moves the
    clock past the stall time-out again and again (a transfer might have taken a last sign of life
    from a move) until it is stopped. */
class StallBreaker
{
public:
    StallBreaker (ManualClock& clockToMove, const LocalHttpServer& server, const juce::String& stalledPath)
        : mover ([this, &clockToMove, &server, stalledPath]
                 {
                     if (! server.waitForStalls (stalledPath))
                         return;

                     while (! stopped)
                     {
                         clockToMove.advance (UpdateWebStream::stallTimeoutMilliseconds + 1);
                         std::this_thread::sleep_for (std::chrono::milliseconds (20));
                     }
                 })
    {
    }

    ~StallBreaker()
    {
        stopped = true;
        mover.join();
    }

private:
    std::atomic<bool> stopped { false };
    std::thread mover;
};
