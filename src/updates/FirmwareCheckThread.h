#pragma once

#include "FirmwareReleaseInfo.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

class QELFirmwareUpdate;

/**
    The reading of the firmware feed for a firmware or factory-preset check, off the message
    thread: the thread fetches the feed for the check's device model, starting from the check's
    release, and keeps what it read. Its owner reads the result once the reading has ended and
    hands it to the check (QELFirmwareUpdate::compareRelease()) on the message thread; why a
    reading got no feed is then the check's getCheckFailure().

    The check must outlive the thread. The reading is bounded by the time-outs of the web
    stream, which the destructor waits for.
*/
class FirmwareCheckThread final : public juce::Thread
{
public:
    /** Starts reading the feed for the check. onResult, when not empty, is called on the reading's
        thread as soon as getResult() gives the result, so that the owner can answer at once. */
    FirmwareCheckThread (QELFirmwareUpdate& check, std::function<void()> onResult);

    /** Waits for the reading to end. */
    ~FirmwareCheckThread() override;

    /** False while the reading runs; otherwise tells whether the feed held a release for the
        model, copies it to release and returns true. */
    bool getResult (bool& found, FirmwareReleaseInfo& release) const;

    void run() override;

private:
    QELFirmwareUpdate& check;
    const std::function<void()> resultReady;
    FirmwareReleaseInfo offered;
    bool releaseFound = false;
    std::atomic<bool> reading { true };

    JUCE_DECLARE_NON_COPYABLE (FirmwareCheckThread)
};
