/*
 * Runs the shared transfer on a thread, turns its outcome into the final status and hands out the
 * bytes afterwards.
 */
#include "QELFirmwareUpdateDownloadThread.h"

QELFirmwareUpdateDownloadThread::QELFirmwareUpdateDownloadThread (const juce::URL& firmwareUrl,
                                                                  std::atomic<double>& progressValue, bool isEncrypted,
                                                                  const juce::String& key)
    : WebDownloadThread ("Download Thread", firmwareUrl, progressValue, maximumFirmwareBytes),
      encrypted (isEncrypted),
      keyText (key)
{
}

QELFirmwareUpdateDownloadThread::~QELFirmwareUpdateDownloadThread()
{
    // Done here, while the members of this class still exist for run().
    stopDownload();
}

void QELFirmwareUpdateDownloadThread::run()
{
    status = running;
    const auto outcome = transfer();
    // A transfer that was neither cancelled nor failed still reports running, which becomes done.
    status = outcome == running ? done : outcome;
}

bool QELFirmwareUpdateDownloadThread::copyData (juce::MemoryBlock& block) const
{
    // Only read once the thread has ended: until then it owns the data.
    if (isThreadRunning() || data.isEmpty())
        return false;

    // The block never shrinks: 60 bytes copied into a block of 100 leave the last 40 as they were.
    if (block.getSize() < data.getSize())
        block.setSize (data.getSize(), true);

    block.copyFrom (data.getData(), 0, data.getSize());
    return true;
}
