// QELFirmwareUpdate: the firmware download and the notice's buttons.

#include "QELFirmwareUpdate.h"

#include "QELFirmwareUpdateDownloadThread.h"
#include "UpdateAddresses.h"
#include "UpdateSkinWidgets.h"
#include "platform/ExternalLauncher.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"

bool QELFirmwareUpdate::startDownload (const FirmwareReleaseInfo& info, const juce::String& key)
{
    // The old thread writes the progress value until it is gone.
    progressView->stop();
    downloadThread.reset();
    progressView->getProgressValue() = 0.0;

    {
        const juce::ScopedLock sl (statusLock);
        downloadStatus = noDownload;
    }

    // The stream refuses any address but https (and http to 127.0.0.1), so such a firmware
    // address ends as a failed download.
    downloadThread = std::make_unique<QELFirmwareUpdateDownloadThread> (juce::URL (info.firmware.url),
                                                                        progressView->getProgressValue(), info.encrypted, key);
    downloadThread->startThread();
    progressView->follow (*downloadThread);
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

void QELFirmwareUpdate::finishDownload()
{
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
    if (button == okayButton.get() || button == cancelButton.get())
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
