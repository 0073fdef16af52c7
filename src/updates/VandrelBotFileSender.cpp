/*
 * Runs the sending of a loaded file as a stream that advances with the ticks. begin() has the
 * driver turn the file into a job and starts the engine, and service() then moves it on and copies
 * its state into the window's busy and pleaseWait. updateProgress() reads those two flags, which
 * the rest of the window shares.
 */
#include "updates/VandrelBotFileSender.h"

#include "protocol/MidiProcessing.h"
#include "protocol/SysExSplitting.h"
#include "updates/UtilitySendEngine.h"
#include "updates/VandrelBotDeviceLink.h"
#include "updates/VandrelBotDialog.h"
#include "updates/vbDevice.h"

VandrelBotFileSender::VandrelBotFileSender (VandrelBotDialog& windowToServe) : window (windowToServe)
{
    // Without a MIDI engine sendEngine stays null, which the other methods check for.
    if (auto* midi = window.getMidi())
        sendEngine = std::make_unique<UtilitySendEngine> (midi->getMultiMessageSender(), window);
}

// Defined here because the header only declares UtilitySendEngine, and unique_ptr needs the full
// type to delete it.
VandrelBotFileSender::~VandrelBotFileSender() = default;

void VandrelBotFileSender::begin()
{
    auto* driver = window.ports->getSelectedDriver();
    const auto& sendFile = window.getSendFile();

    if (driver == nullptr || sendEngine == nullptr || window.busy || ! sendFile.isLoaded())
        return;

    FileSendJob job;

    if (! driver->prepareFileSend (sendFile.getDisplayName(), sendFile.getData(), job))
        return;

    const auto& link = *window.deviceLink;
    // Until a version reply has come, the header pattern matches any model.
    const auto modelByte = link.isVersionKnown() ? (juce::uint8) link.getVersionInfo().model : SysExHeaderPattern::anyModelOfOurs;
    auto* delay = window.widgets.sliderBufDelay.get();
    // A hidden slider's value is ignored, and the default interval is used.
    const auto interval = delay != nullptr && delay->isVisible() ? (int) delay->getValue()
                                                                 : UtilitySendEngine::defaultIntervalMs;

    if (sendEngine->start (job, driver->needsMidiInput(), modelByte, interval))
    {
        window.busy = true;
        window.updateWidgets();
    }
}

void VandrelBotFileSender::service (juce::uint32 now)
{
    auto* driver = window.ports->getSelectedDriver();

    if (sendEngine == nullptr || driver == nullptr)
        return;

    const auto text = sendEngine->service (*driver, now);
    window.busy = sendEngine->isBusy();
    window.pleaseWait = sendEngine->isPleaseWait();

    if (text.isNotEmpty())
        window.setStatusMessage (text);
}

void VandrelBotFileSender::cancel()
{
    if (window.ports->getSelectedDriver() != nullptr && sendEngine != nullptr)
        sendEngine->cancel();
}

void VandrelBotFileSender::reset()
{
    if (sendEngine == nullptr)
        return;

    sendEngine->reset();

    // In receive mode busy belongs to the backup.
    if (window.sendMode)
        window.busy = sendEngine->isBusy();
}

void VandrelBotFileSender::updateProgress()
{
    auto* bar = window.widgets.progressBar.get();
    juce::String text;
    auto value = 0.0;

    if (window.busy && sendEngine != nullptr)
    {
        text = "Transferring sysex...";
        value = sendEngine->getProgress();
    }
    else if (window.pleaseWait)
    {
        text = "Please wait...";
        value = 1.0;
    }

    if (auto* label = window.widgets.labelProgress.get())
        label->setText (text, juce::dontSendNotification);

    if (bar != nullptr)
    {
        bar->getProgress() = value;
        // While waiting, the value is 1.0 and would read as 100%, so the percentage is hidden
        // unless a send is running.
        bar->setPercentageDisplay (! window.pleaseWait || window.busy);
        bar->repaint();
    }
}
