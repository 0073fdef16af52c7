// VandrelBotDialog: Begin and Cancel by mode, and sending a file (the stream's ticks, the progress row).

#include "updates/VandrelBotDialog.h"

#include "protocol/SysExSplitting.h"
#include "updates/UtilitySendEngine.h"
#include "updates/VandrelBotFirmwareOffer.h"
#include "updates/vbDevice.h"

void VandrelBotDialog::beginTransfer()
{
    if (! sendMode)
    {
        showBackupPanel();
        return;
    }

    if (selectedDriver == nullptr || sendEngine == nullptr || busy || sendFileBytes.isEmpty())
        return;

    FileSendJob job;

    if (! selectedDriver->prepareFileSend (sendFileName, sendFileBytes, job))
        return;

    const auto modelByte = versionKnown ? (juce::uint8) versionInfo.model : SysExHeaderPattern::anyModelOfOurs;
    auto* delay = widgets.sliderBufDelay.get();
    const auto interval = delay != nullptr && delay->isVisible() ? (int) delay->getValue()
                                                                 : UtilitySendEngine::defaultIntervalMs;

    if (sendEngine->start (job, selectedDriver->needsMidiInput(), modelByte, interval))
    {
        busy = true;
        updateWidgets();
    }
}

void VandrelBotDialog::serviceSend (juce::uint32 now)
{
    if (sendEngine == nullptr || selectedDriver == nullptr)
        return;

    const auto text = sendEngine->service (*selectedDriver, now);
    busy = sendEngine->isBusy();
    pleaseWait = sendEngine->isPleaseWait();

    if (text.isNotEmpty())
        setStatusMessage (text);
}

void VandrelBotDialog::onCancelClicked()
{
    if (! sendMode)
        backupReceiver->cancel();
    else if (selectedDriver != nullptr && sendEngine != nullptr)
        sendEngine->cancel();
}

void VandrelBotDialog::sendFileData (const juce::MemoryBlock& data)
{
    loadSendData (data, {}, true);
    beginTransfer();
}

void VandrelBotDialog::cancelTransfer()
{
    onCancelClicked();
}

void VandrelBotDialog::updateProgress()
{
    // Receive mode's rows follow the backup after each tick's service (updateReceiveProgress).
    if (! sendMode)
        return;

    auto* bar = widgets.progressBar.get();
    juce::String text;
    auto value = 0.0;

    if (busy && sendEngine != nullptr)
    {
        text = "Transferring sysex...";
        value = sendEngine->getProgress();
    }
    else if (pleaseWait)
    {
        text = "Please wait...";
        value = 1.0;
    }

    if (auto* label = widgets.labelProgress.get())
        label->setText (text, juce::dontSendNotification);

    if (bar != nullptr)
    {
        bar->getProgress() = value;
        bar->setPercentageDisplay (! pleaseWait || busy);
        bar->repaint();
    }
}
