/*
 * Runs one file send at a time as a small state machine on top of the stream sender. service()
 * polls the sender's state and, when a stream has ended, picks the text, resets the sender and
 * sends the driver's end message. busy lasts from start() until that handling, so it can outlast
 * the stream itself; pleaseWait is separate and may go on after it.
 */
#include "updates/UtilitySendEngine.h"

#include "protocol/SysExMultiMsgTimer.h"
#include "updates/ComponentComm.h"
#include "updates/vbDevice.h"

namespace
{
bool isFirmwareKind (int kind)
{
    return kind == firmwareFile || kind == firmwareTypeFile || kind == pelvoxFile || kind == firmwareFile2
           || kind == firmwareFile3;
}

// A default juce::MidiMessage is an empty SysEx of two bytes, F0 F7. The size test turns it away,
// so a message left unfilled means that nothing is sent.
bool isMessageToSend (const juce::MidiMessage& message)
{
    return message.getRawDataSize() > 2 && message.getRawData()[0] == SysExFrame::start;
}
} // namespace

UtilitySendEngine::UtilitySendEngine (SysExMultiMsgTimer& streamSender, ComponentComm& requestQueue)
    : sender (streamSender), requests (requestQueue)
{
}

bool UtilitySendEngine::start (const FileSendJob& job, bool deviceAnswers, juce::uint8 modelByte, int intervalMs)
{
    const auto state = sender.getState();

    // Tested before anything is sent, so a job refused here causes no traffic. busy also covers an
    // ended stream that service() has not handled yet.
    if (busy || state == SysExMultiMsgTimer::running || state == SysExMultiMsgTimer::paused || job.data.isEmpty())
        return false;

    sendIfAny (job.preStreamRequest);
    sender.storeMessageCopy (isMessageToSend (job.leadIn) ? &job.leadIn : nullptr, job.leadInAwaitsReply, job.leadInWaitMs);

    sender.clearFunctionTimeouts();
    sender.setDefaultTimeout (requestTimeoutMs);

    // Function 0 sets the default, where the last entry wins; for other functions the first one
    // does. The entries {0, 5000}, {7, 800}, {7, 900} give a default of 5000 ms and 800 ms for
    // function 7.
    for (const auto& entry : job.timeouts)
    {
        if (entry.function == 0)
            sender.setDefaultTimeout (entry.timeoutMs);
        else if (sender.indexOfFunctionTimeout (entry.function) < 0)
            sender.addFunctionTimeout (entry.function, entry.timeoutMs);
    }

    sender.setNoReplies (! (deviceAnswers && job.repliesExpected));

    if (! sender.setData (job.data.getData(), job.data.getSize(), modelByte) || ! sender.start (intervalMs))
        return false;

    pleaseWait = false;
    busy = true;
    return true;
}

juce::String UtilitySendEngine::service (vbDevice& driver, juce::uint32 now)
{
    juce::String message;
    const auto state = sender.getState();

    switch (state)
    {
        case SysExMultiMsgTimer::running:
        case SysExMultiMsgTimer::paused:
            busy = true;
            return {};

        case SysExMultiMsgTimer::cancelled:
            driver.transferCancelledText (message);
            break;

        case SysExMultiMsgTimer::done:
            // Set here as well, so that the end message below is asked for after each completed
            // stream.
            busy = true;
            driver.transferCompleteText (message);

            if (isFirmwareKind (driver.getFileKind()))
            {
                pleaseWait = true;
                pleaseWaitSince = now;
            }

            break;

        case SysExMultiMsgTimer::deviceError:
        {
            juce::String status;
            driver.statusText (status, sender.getErrorCode());
            message = errorStatusText + status;
            break;
        }

        case SysExMultiMsgTimer::timedOut:
            sender.cancel();
            message = noResponseText;
            break;

        default:
            break;
    }

    // An ended stream is handled once: its state goes back to idle.
    if (state != SysExMultiMsgTimer::idle || busy)
    {
        // The local state still tells the driver how the stream ended, after the sender has been
        // reset.
        sender.resetState();

        if (busy)
        {
            busy = false;
            juce::MidiMessage endMessage;
            driver.buildTransferEndMessage (state, endMessage);
            sendIfAny (endMessage);
        }
    }

    // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    // A text already chosen in this tick is kept, and the notice is then not shown.
    if (pleaseWait && now - pleaseWaitSince >= (juce::uint32) driver.getFirmwareNoticeDelay())
    {
        pleaseWait = false;

        if (message.isEmpty())
            driver.firmwareNoticeText (message);
    }

    return message;
}

void UtilitySendEngine::cancel()
{
    sender.cancel();
}

void UtilitySendEngine::reset()
{
    pleaseWait = false;
    sender.resetState();

    // An ended stream of a device that went away is not worded.
    if (sender.getState() == SysExMultiMsgTimer::idle)
        busy = false;
}

double UtilitySendEngine::getProgress() const
{
    return sender.getProgress();
}

void UtilitySendEngine::sendIfAny (const juce::MidiMessage& message)
{
    if (isMessageToSend (message))
        requests.sendRequest (message);
}
