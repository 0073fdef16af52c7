#include "FirmwareCheckThread.h"

#include "QELFirmwareUpdate.h"

FirmwareCheckThread::FirmwareCheckThread (QELFirmwareUpdate& checkToRun)
    : juce::Thread ("Firmware Update Check"), check (checkToRun), offered (checkToRun.getRelease())
{
    startThread();
}

FirmwareCheckThread::~FirmwareCheckThread()
{
    stopThread (-1);
}

bool FirmwareCheckThread::getResult (bool& found, FirmwareReleaseInfo& release) const
{
    if (isThreadRunning())
        return false;

    found = releaseFound;
    release = offered;
    return true;
}

void FirmwareCheckThread::run()
{
    releaseFound = check.fetchFirmwareFeed (check.getModelId(), offered);
}
