#pragma once

#include "EngineWakeUp.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <deque>
#include <functional>
#include <memory>

class Ded3DeviceManager;
class SysExTransaction;
struct ParamMessage;

/**
    The device manager's requests whose replies wait to be processed, oldest first, and what
    becomes of those replies: an identified model, a device version, preset and cab data, the
    system information, and the parameter values the effect manager caches.

    A request is queued with the MIDI engine as it is appended; the engine's tick hands the oldest
    one here once it has ended (processNextReply()). Later requests wait behind it.
*/
class DeviceReplyProcessor
{
public:
    /** The replies of a manager's requests. Every request's end signals the wake-up; a reply
        that changed the device's preset calls presetChanged. A preset or scene change the
        device accepts shows in the manager's model at once. */
    DeviceReplyProcessor (Ded3DeviceManager& ownerToUse, std::shared_ptr<EngineWakeUp> wakeUpToUse,
                          std::function<void()> presetChangedToUse);

    /** Hands every transaction the MIDI engine still holds to the engine, which deletes it once
        it lets go. */
    ~DeviceReplyProcessor();

    /** Queues a request that this processor owns and deletes once it has handled the reply. The
        owner flags must not hold the keep flag. Null without a MIDI engine. */
    SysExTransaction* queueRequest (const juce::MidiMessage& message, int flags, juce::uint32 timeoutMs);

    /** Queues a prepared transaction with the keep flag and hands it back; null (deleted) without
        a MIDI engine. */
    std::unique_ptr<SysExTransaction> queueKeptRequest (std::unique_ptr<SysExTransaction> transaction);

    /** The requests whose replies wait to be processed. */
    int getNumPendingReplies() const noexcept { return (int) pendingReplies.size(); }

    /** True when the oldest pending request has ended, so that the next call of
        processNextReply() handles it. */
    bool isOldestRequestEnded() const;

    /** Handles the oldest pending request once it has ended; later requests wait behind it. */
    void processNextReply();

    /** Handles a parameter reply by its kind; false unless its first reply is a parameter message. */
    bool handleParamMessage (SysExTransaction* transaction);

    /** The status of the last kind-50 (insert) reply; the insert starter clears it. */
    int getLastKind50Status() const noexcept { return lastKind50Status; }
    void setLastKind50Status (int status) noexcept { lastKind50Status = status; }

private:
    /** A request whose reply waits to be processed; it owns its transaction unless the sender
        keeps it. */
    struct PendingReply
    {
        SysExTransaction* transaction;
        std::unique_ptr<SysExTransaction> owned;
    };

    void appendPendingReply (SysExTransaction& transaction, std::unique_ptr<SysExTransaction> owned);
    void handleFinishedRequest (SysExTransaction& transaction);
    void showConfirmedChange (const SysExTransaction& transaction, const juce::MidiMessage& reply);
    void storeCachedValue (const ParamMessage& message, const juce::String& text);

    Ded3DeviceManager& owner;
    std::shared_ptr<EngineWakeUp> engineWakeUp;
    std::function<void()> presetChanged;

    std::deque<PendingReply> pendingReplies;
    int lastKind50Status = 0;

    JUCE_DECLARE_NON_COPYABLE (DeviceReplyProcessor)
};
