/*
 * Runs one update check at a time on its own thread. startCheck() stores the inputs and starts
 * run(), which reads the feed through a temporary component, judges the release and then clears
 * the checking flag. That flag hands the results over, so the release and failure text may be read
 * only after getResult() has returned true. stopCheck() reaches a reading under way through
 * checkingComponent, which componentLock guards.
 */
#include "QELAutoUpdateThread.h"

#include "QELAutoUpdate.h"
#include "platform/UpdateWebStream.h"

QELAutoUpdateThread::QELAutoUpdateThread() : juce::Thread ("QELAutoUpdateThread") {}

QELAutoUpdateThread::~QELAutoUpdateThread()
{
    stopCheck();
}

bool QELAutoUpdateThread::stopCheck()
{
    // The signal comes first: if no component is registered yet, check() sees the exit flag right
    // after registering one and skips the reading.
    signalThreadShouldExit();

    {
        const juce::ScopedLock sl (componentLock);

        if (checkingComponent != nullptr)
            checkingComponent->cancelFeedReading();
    }

    // The lock is released by now; check() needs it to finish, so waiting while holding it would
    // use up the 5000 ms.
    return stopThread (5000);
}

bool QELAutoUpdateThread::startCheck (int product, juce::PropertySet* settingsToUse, const ReleaseVersion& installedVersion,
                                      const ReleaseVersion& deviceFirmware, const juce::String& attributeName,
                                      std::function<void()> onResult)
{
    if (isThreadRunning())
        return false;

    productNumber = product;
    settings = settingsToUse;
    installed = installedVersion;
    firmware = deviceFirmware;
    platformAttribute = attributeName;
    result = noUpdate;
    release = {};
    checkFailure.clear();
    resultReady = std::move (onResult);
    // Set before the thread starts, so getResult() cannot report the cleared result as a finished
    // check.
    checking = true;
    startThread();
    return true;
}

bool QELAutoUpdateThread::getResult (int& code) const
{
    if (checking)
        return false;

    code = result;
    return true;
}

std::unique_ptr<QELAutoUpdate> QELAutoUpdateThread::createUpdateComponent (int product, juce::PropertySet* settingsToUse)
{
    return std::make_unique<QELAutoUpdate> (product, settingsToUse);
}

int QELAutoUpdateThread::judgeRelease (const UpdateReleaseInfo& release, const ReleaseVersion& installedVersion,
                                       const ReleaseVersion& deviceFirmware)
{
    if (! release.version.isLaterThan (installedVersion))
        return noUpdate;

    // Tested before the firmware, so a release that fails both tests gives installByHand.
    if (! release.compatibility || release.installerUrl.isEmpty()
        || ! UpdateWebStream::isAllowedUrl (juce::URL (release.installerUrl)))
        return installByHand;

    if (deviceFirmware.major != unknownFirmware && release.firmware.isLaterThan (deviceFirmware))
        return firmwareTooOld;

    return updateOffered;
}

void QELAutoUpdateThread::run()
{
    check();
    // Must precede the callback, or getResult() called from it would still return false.
    checking = false;

    if (resultReady != nullptr)
        resultReady();
}

void QELAutoUpdateThread::check()
{
    auto component = createUpdateComponent (productNumber, settings);

    if (component == nullptr)
        return;

    {
        const juce::ScopedLock sl (componentLock);
        checkingComponent = component.get();
    }

    if (! threadShouldExit())
    {
        if (component->parseUpdateFeed (platformAttribute, release))
        {
            result = judgeRelease (release, installed, firmware);
        }
        else if (! threadShouldExit())
        {
            // A check that was stopped has nothing to tell.
            checkFailure = component->getCheckFailure();
            result = checkFailure.isNotEmpty() ? noAnswer : noUpdate;
        }
    }

    // Clears the pointer before the component is destroyed on return, so stopCheck() cannot call a
    // dead object.
    const juce::ScopedLock sl (componentLock);
    checkingComponent = nullptr;
}
