#pragma once

#include "protocol/TransactionReleaseListener.h"
#include "updates/BackupRequest.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

class BackupFileWriter;
class MidiProcessing;
class SysExTransaction;
class vbDevice;

/**
    The utility window's receiving side: it runs a backup the driver has queued, one request
    after another straight through the MIDI engine, and writes each item's replies into a .syx
    file of the receive folder.

    The window calls service() on every connected tick; besides, when the engine lets go of the
    request in flight the receiver takes its next step on the engine's thread (as its release
    listener), and the engine sends the next request in the same pass: it leaves as soon as the
    reply is in, without a trip through the message thread. The receiver's state is guarded by
    one lock, since both threads step it. A request that fails (times out, is cancelled by the
    engine, or completes with another number of replies than expected) is sent again as a new
    request with the same bytes, silently, 1500 ms after the failure (on a tick, so that nothing
    is sent while the device is away), up to three times; the fourth failure ends the backup with
    "Message timeout: " and the request's description. A cancel takes effect once the request in
    flight has completed. What was received of an item that does not end is written as a
    "-partial" file. The receive folder is read once, when the backup starts.

    The files are written on the receiver's own writer thread (BackupFileWriter), so that the
    window's tick never waits for the disk; the backup counts as busy until they are written, and
    its last status follows the write errors.

    The window's status messages and write-error warnings go out through the given callbacks, on
    the message thread (on a tick or an asynchronous update), never under the receiver's lock.
    Lock order: the engine's release listeners' lock, then the receiver's lock, then the engine's
    locks.
*/
class vbBackupReceiver : private juce::AsyncUpdater, private TransactionReleaseListener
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
    ~vbBackupReceiver() override;

    /** Does what the destructor does, while the window can still show a write error: it returns
        once every file is written. */
    void abandon();

    /** Lets the driver queue its items and sends the first request. */
    void start (vbDevice& driver);

    /** One tick: retries, the end of the request in flight, the next request. */
    void service (juce::uint32 now);

    /** Asks to cancel once the request in flight has completed. */
    void cancel();

    /** True while a request is in flight or waits to be sent again, and until the backup's
        files are written and its end is told. */
    bool isBusy() const;

    bool isCancelPending() const;
    int getRetryCount() const;

    /** "Now receiving: " and the description (and " (Cancel pending)"), or empty when idle. */
    juce::String getProgressText() const;

    /** The item's progress, or the replies received of those expected when it has none (all of
        them once the request is done); 0 when idle. */
    double getProgress() const;

private:
    void handleAsyncUpdate() override;
    void transactionReleased() override;
    void sendNextRequest();
    void checkRequestInFlight (juce::uint32 now);
    void finishItem();
    void fail (juce::uint32 now);
    void end (const juce::String& text);
    void finishWith (const juce::String& text);
    void writeReceivedFile (bool partial);
    void reportWrites();

    /** The file for the received bytes after their content: the cab's or preset's name made
        legal (blank-trimmed; "Unnamed" when empty) after the prefix, with ".syx"; the writer
        numbers it in brackets when the name is taken. */
    juce::File makeReceivedFileName (const juce::String& prefix) const;

    MidiProcessing* midi;
    std::function<juce::File()> getReceiveFolder;
    MessageCallback showStatus, showWarning;

    mutable juce::CriticalSection lock; ///< guards everything below but the writer
    vbDevice* driver = nullptr;
    juce::File folder;

    std::unique_ptr<SysExTransaction> inFlight;
    BackupRequest item;
    juce::MemoryBlock received;
    bool writeAfterReply = false;
    bool cancelPending = false;
    bool retryWait = false;
    int retryCount = 0;
    int expectedReplies = 1;
    juce::uint32 failedAt = 0;
    juce::String endText;
    bool endPending = false;
    std::unique_ptr<BackupFileWriter> writer;

    JUCE_DECLARE_NON_COPYABLE (vbBackupReceiver)
};
