#pragma once

#include "updates/BackupRequest.h"

#include <functional>
#include <memory>

class MidiProcessing;
class SysExTransaction;
class vbDevice;

/**
    The utility window's receiving side: it runs a backup the driver has queued, one request
    after another straight through the MIDI engine, and writes each item's replies into a .syx
    file of the receive folder.

    The window calls service() on every connected tick. A request that fails (times out, is
    cancelled by the engine, or completes with another number of replies than expected) is sent
    again as a new request with
    the same bytes, silently, 1500 ms after the failure, up to three times; the fourth failure
    ends the backup with "Message timeout: " and the request's description. A cancel takes
    effect once the request in flight has completed. What was received of an item that does not
    end is written as a "-partial" file.

    The window's status messages and write-error warnings go out through the given callbacks.
*/
class vbBackupReceiver
{
public:
    static constexpr juce::uint32 retryDelayMs = 1500;
    static constexpr int maximumRetries = 3;

    /** Shows a status text (the window's message box, later). */
    using MessageCallback = std::function<void (const juce::String&)>;

    /** A receiver on the engine (may be null), writing into the folder the getter gives. */
    vbBackupReceiver (MidiProcessing* midi, std::function<juce::File()> receiveFolder, MessageCallback statusMessage,
                      MessageCallback warning);

    /** Hands a request still held by the engine over to it (to be cancelled and deleted once
        the engine lets it go) and writes what was received as a partial file. */
    ~vbBackupReceiver();

    /** Does what the destructor does, while the window can still show a write error. */
    void abandon();

    /** Lets the driver queue its items and sends the first request. */
    void start (vbDevice& driver);

    /** One tick: retries, the end of the request in flight, the next request. */
    void service (juce::uint32 now);

    /** Asks to cancel once the request in flight has completed. */
    void cancel();

    /** True while a request is in flight or waits to be sent again. */
    bool isBusy() const noexcept { return inFlight != nullptr; }

    bool isCancelPending() const noexcept { return cancelPending; }
    int getRetryCount() const noexcept { return retryCount; }

    /** "Now receiving: " and the description (and " (Cancel pending)"), or empty when idle. */
    juce::String getProgressText() const;

    /** The item's progress, or the replies received of those expected when it has none; 0 when
        idle. */
    double getProgress() const;

    /** The request in flight, or null. */
    const SysExTransaction* getRequestInFlight() const noexcept { return inFlight.get(); }

    /** A file name for the received bytes after their content: the cab's or preset's name made
        legal (blank-trimmed; "Unnamed" when empty) after the prefix, ".syx", numbered in
        brackets when the file exists. */
    juce::File makeReceivedFileName (const juce::String& prefix) const;

private:
    void sendNextRequest();
    bool queueInFlight();
    void finishItem();
    void fail (juce::uint32 now);
    void end (const juce::String& text);
    void writeReceivedFile (bool partial);

    MidiProcessing* midi;
    std::function<juce::File()> getReceiveFolder;
    MessageCallback showStatus, showWarning;
    vbDevice* driver = nullptr;

    std::unique_ptr<SysExTransaction> inFlight;
    BackupRequest item;
    juce::MemoryBlock received;
    bool writeAfterReply = false;
    bool cancelPending = false;
    bool retryWait = false;
    int retryCount = 0;
    int expectedReplies = 1;
    juce::uint32 failedAt = 0;

    JUCE_DECLARE_NON_COPYABLE (vbBackupReceiver)
};
