/*
 * Fetches the firmware feed in the background and publishes the result through one atomic flag.
 */
#include "FirmwareCheckThread.h"

#include "QELFirmwareUpdate.h"

FirmwareCheckThread::FirmwareCheckThread (QELFirmwareUpdate& checkToRun, std::function<void()> onResult)
    : juce::Thread ("Firmware Update Check"), check (checkToRun), resultReady (std::move (onResult)),
      offered (checkToRun.getRelease())
{
    startThread();
}

FirmwareCheckThread::~FirmwareCheckThread()
{
    // The wait has no limit, since run() uses the members and the check until it returns.
    stopThread (-1);
}

bool FirmwareCheckThread::getResult (bool& found, FirmwareReleaseInfo& release) const
{
    if (reading)
        return false;

    found = releaseFound;
    release = offered;
    return true;
}

void FirmwareCheckThread::run()
{
    releaseFound = check.fetchFirmwareFeed (check.getModelId(), offered);
    // Cleared last: getResult() tests this flag before it copies the two values written above.
    reading = false;

    if (resultReady != nullptr)
        resultReady();
}
