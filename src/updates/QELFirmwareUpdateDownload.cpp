// QELFirmwareUpdate: the firmware download, its progress view and the notice's buttons.

#include "QELFirmwareUpdate.h"

#include "QELFirmwareUpdateDownloadThread.h"
#include "UpdateAddresses.h"
#include "UpdateSkinWidgets.h"
#include "platform/ExternalLauncher.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"

namespace
{
constexpr auto downloadingText = "Downloading update...";
constexpr auto processingText = "Processing...";
} // namespace

bool QELFirmwareUpdate::startDownload (const FirmwareReleaseInfo& info, const juce::String& key)
{
    stopTimer (downloadTimerId);

    // The old thread writes the progress value until it is gone.
    downloadThread.reset();
    downloadProgress = 0.0;
    shownProgress = 0.0;

    {
        const juce::ScopedLock sl (statusLock);
        downloadStatus = noDownload;
    }

    if (progressLabel != nullptr)
        progressLabel->setText (downloadingText, juce::dontSendNotification);

    UpdateSkinWidgets::setTranslucentDisabled (progressCancelButton.get(), false);

    // The stream refuses any address but https (and http to 127.0.0.1), so such a firmware
    // address ends as a failed download.
    downloadThread = std::make_unique<QELFirmwareUpdateDownloadThread> (juce::URL (info.firmware.url), downloadProgress,
                                                                        info.encrypted, key);
    downloadThread->startThread();
    startTimer (downloadTimerId, downloadTimerMilliseconds);
    return true;
}

bool QELFirmwareUpdate::startOfferedDownload()
{
    return startDownload (release, keyText);
}

int QELFirmwareUpdate::getDownloadStatus() const
{
    const juce::ScopedLock sl (statusLock);
    return downloadStatus;
}

bool QELFirmwareUpdate::isDownloading() const
{
    return downloadThread != nullptr && downloadThread->isThreadRunning();
}

bool QELFirmwareUpdate::copyDownloadedData (juce::MemoryBlock& block) const
{
    return downloadThread != nullptr && downloadThread->copyData (block);
}

void QELFirmwareUpdate::updateProgressView()
{
    shownProgress = downloadProgress;

    if (shownProgress == 1.0)
    {
        if (progressLabel != nullptr)
            progressLabel->setText (processingText, juce::dontSendNotification);

        UpdateSkinWidgets::setTranslucentDisabled (progressCancelButton.get(), true);
    }

    if (progressBar != nullptr)
        progressBar->repaint();
}

void QELFirmwareUpdate::timerCallback (int timerId)
{
    if (timerId != downloadTimerId)
        return;

    if (downloadThread == nullptr)
    {
        stopTimer (downloadTimerId);
        return;
    }

    // The window that shows the progress was closed: that is a cancel.
    if (! isShowing())
        downloadThread->cancel();

    if (downloadThread->isThreadRunning())
    {
        updateProgressView();
        return;
    }

    finishDownload();
}

void QELFirmwareUpdate::finishDownload()
{
    stopTimer (downloadTimerId);
    UpdateSkinWidgets::closeDialog (this, 0);

    {
        const juce::ScopedLock sl (statusLock);
        downloadStatus = downloadThread->getStatus();
    }

    // A pending asynchronous message is dropped: the listeners hear of the end once, now.
    sendSynchronousChangeMessage();
}

void QELFirmwareUpdate::buttonClicked (juce::Button* button)
{
    if (button == progressCancelButton.get())
    {
        if (downloadThread != nullptr)
            downloadThread->cancel();
    }
    else if (button == okayButton.get() || button == cancelButton.get())
    {
        UpdateSkinWidgets::closeDialog (infoPanel.get(), button == okayButton.get() ? 1 : 0);
    }
    else if (button == releaseNotesToggle.get())
    {
        UpdateSkinWidgets::setTranslucentDisabled (okayButton.get(), ! button->getToggleState());
    }
}

void QELFirmwareUpdate::mouseDown (const juce::MouseEvent& event)
{
    if (additionalInfoLinkLabel != nullptr && event.eventComponent == additionalInfoLinkLabel.get())
        ExternalLauncher::get().openUrl (UpdateAddresses::read (settings).supportPage);
}
