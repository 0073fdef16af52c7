// VandrelBotDialog: Begin and Cancel by mode, and sending a file (the stream's ticks, the progress row).

#include "updates/VandrelBotDialog.h"

#include "protocol/SysExSplitting.h"
#include "updates/UtilitySendEngine.h"
#include "updates/vbDevice.h"

void VandrelBotDialog::beginTransfer()
{
    if (! sendMode)
    {
        showBackupPanel();
        return;
    }

    auto* driver = ports->getSelectedDriver();

    if (driver == nullptr || sendEngine == nullptr || busy || ! sendFile.isLoaded())
        return;

    FileSendJob job;

    if (! driver->prepareFileSend (sendFile.getDisplayName(), sendFile.getData(), job))
        return;

    const auto modelByte = versionKnown ? (juce::uint8) versionInfo.model : SysExHeaderPattern::anyModelOfOurs;
    auto* delay = widgets.sliderBufDelay.get();
    const auto interval = delay != nullptr && delay->isVisible() ? (int) delay->getValue()
                                                                 : UtilitySendEngine::defaultIntervalMs;

    if (sendEngine->start (job, driver->needsMidiInput(), modelByte, interval))
    {
        busy = true;
        updateWidgets();
    }
}

void VandrelBotDialog::serviceSend (juce::uint32 now)
{
    auto* driver = ports->getSelectedDriver();

    if (sendEngine == nullptr || driver == nullptr)
        return;

    const auto text = sendEngine->service (*driver, now);
    busy = sendEngine->isBusy();
    pleaseWait = sendEngine->isPleaseWait();

    if (text.isNotEmpty())
        setStatusMessage (text);
}

void VandrelBotDialog::sendFileData (const juce::MemoryBlock& data)
{
    // Only a loading that runs may lead to a send: a file kept from before is never sent here.
    if (! sendMode || ports->getSelectedDriver() == nullptr || busy)
        return;

    // An empty or unknown block is refused by the loading, with its text, and nothing is sent.
    loadSendData (data, {}, true);

    if (sendFile.isLoaded())
        beginTransfer();
}

void VandrelBotDialog::cancelTransfer()
{
    onCancelClicked();
}

void VandrelBotDialog::onCancelClicked()
{
    if (! sendMode)
        backupReceiver->cancel();
    else if (ports->getSelectedDriver() != nullptr && sendEngine != nullptr)
        sendEngine->cancel();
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
