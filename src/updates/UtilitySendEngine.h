#pragma once

#include "updates/FileSendJob.h"

class ComponentComm;
class SysExMultiMsgTimer;
class vbDevice;

/**
    The utility window's file send: it hands a driver's prepared job to the transport's stream
    sender, watches the stream on each tick of the window's timer and words its end once: the
    driver's complete or cancelled text, the device's error status, or the no-response text. After
    a firmware-type file it keeps a "please wait" state until the driver's notice is due.
*/
class UtilitySendEngine
{
public:
    /** The period between stream messages, unless the window's delay slider sets one. */
    static constexpr int defaultIntervalMs = 1;

    /** The lead-in and end requests' time-out, and the stream's default per-message one. */
    static constexpr int requestTimeoutMs = 3000;

    static constexpr auto noResponseText
        = "No response received.\nPlease ensure the device is connected and powered on, then try again.";
    static constexpr auto errorStatusText = "The connected device returned the following error status:\n";

    UtilitySendEngine (SysExMultiMsgTimer& streamSender, ComponentComm& requestQueue);

    /** Sends the job's pre-stream request, gives the sender the lead-in, the time-outs and the
        no-reply flag, and starts the stream with the model byte (254: any model of ours) at the
        interval. False, starting nothing, while a stream runs or when the job has no bytes. */
    bool start (const FileSendJob& job, bool deviceAnswers, juce::uint8 modelByte, int intervalMs);

    /** One tick: handles an ended stream once, and the end of the please-wait time. Returns the
        text to show, empty for none. */
    juce::String service (vbDevice& driver, juce::uint32 now);

    /** Stops a running stream; its end is handled on the next tick. */
    void cancel();

    /** Forgets the please-wait state and an ended stream, without wording it (the device went
        away); a running stream is kept. */
    void reset();

    bool isBusy() const noexcept { return busy; }
    bool isPleaseWait() const noexcept { return pleaseWait; }

    /** The stream's progress, 0 to 1. */
    double getProgress() const;

private:
    void sendIfAny (const juce::MidiMessage& message);

    SysExMultiMsgTimer& sender;
    ComponentComm& requests;
    bool busy = false, pleaseWait = false;
    juce::uint32 pleaseWaitSince = 0;

    JUCE_DECLARE_NON_COPYABLE (UtilitySendEngine)
};
