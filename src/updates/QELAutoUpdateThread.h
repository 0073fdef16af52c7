#pragma once

#include "UpdateReleaseInfo.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

class QELAutoUpdate;

/**
    An update check off the message thread: on its own thread it reads a product's application
    feed with a bare update component that is never shown, compares the offered release with the
    installed version and the connected device's firmware, and leaves a result code, the release
    it read and, when it got no feed, the reason, for its owner, who reads them once the check
    has ended (and can be told so at once). The background check and the check the user asks for
    both run on it.
*/
class QELAutoUpdateThread : public juce::Thread
{
public:
    /** The result codes. */
    enum Result
    {
        noUpdate = 0,
        updateOffered = 1,
        installByHand = 3,
        firmwareTooOld = 4,
        noAnswer = 5 ///< the feed could not be fetched or read; getCheckFailure() says why
    };

    /** The device firmware major that means no device version is known. */
    static constexpr juce::uint32 unknownFirmware = 0xffffffff;

    QELAutoUpdateThread();

    /** Stops the check. */
    ~QELAutoUpdateThread() override;

    /** Asks the check to end, ends a feed reading under way and waits for the thread (a cancelled
        reading returns within about a second); false when it did not end in time. */
    bool stopCheck();

    /** Stores the arguments, clears the result and starts the check; false, with nothing
        changed, while a check runs. The settings are not owned. onResult, when given, is called
        on the check's thread as soon as getResult() gives the result, so that its owner can
        answer at once. */
    bool startCheck (int productNumber, juce::PropertySet* settings, const ReleaseVersion& installedVersion,
                     const ReleaseVersion& deviceFirmware, const juce::String& platformAttribute,
                     std::function<void()> onResult = {});

    /** False while the check runs; otherwise writes the result code and returns true. */
    bool getResult (int& code) const;

    /** The release the check read; valid once getResult() has returned true. */
    const UpdateReleaseInfo& getRelease() const noexcept { return release; }

    /** Why the check got no feed (see QELAutoUpdate::getCheckFailure()); empty when it got one.
        Valid once getResult() has returned true. */
    const juce::String& getCheckFailure() const noexcept { return checkFailure; }

    /** The check: feed, comparison, result; then the call of onResult. */
    void run() override;

    /** The component that reads the feed; the caller owns it. */
    virtual std::unique_ptr<QELAutoUpdate> createUpdateComponent (int productNumber, juce::PropertySet* settings);

    /** The result for an offered release: 0 when it is not newer than the installed version, 3
        when the program cannot install it (not marked compatible, or no installer address it
        may fetch), 4 when the known device firmware is older than the release needs, else 1. */
    static int judgeRelease (const UpdateReleaseInfo& release, const ReleaseVersion& installedVersion,
                             const ReleaseVersion& deviceFirmware);

private:
    /** Reads the feed and judges its release. */
    void check();

    int productNumber = 0;
    juce::PropertySet* settings = nullptr;
    ReleaseVersion installed, firmware;
    juce::String platformAttribute;
    std::function<void()> resultReady;
    std::atomic<int> result { noUpdate };
    std::atomic<bool> checking { false };
    UpdateReleaseInfo release;
    juce::String checkFailure;

    juce::CriticalSection componentLock;
    QELAutoUpdate* checkingComponent = nullptr;

    JUCE_DECLARE_NON_COPYABLE (QELAutoUpdateThread)
};
