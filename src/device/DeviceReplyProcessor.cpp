/*
 * Sends requests to the MIDI engine and, once each has ended, turns its reply into state of the
 * device manager. Both queueing methods end in appendPendingReply(), which adds the request to a
 * queue and hands it to the engine. processNextReply() takes at most one request from the front
 * per call, so replies are handled in sending order even when a later one ends first. A completed
 * request is sorted by its function code; its result goes to the device identity, the effect
 * manager's value cache or the workers. Parameter replies take a path of their own through
 * handleParamMessage().
 */
#include "DeviceReplyProcessor.h"

#include "Ded3DeviceManager.h"
#include "DeviceWorkers.h"
#include "effects/EffectCatalogue.h"
#include "effects/EffectManager.h"
#include "platform/NoticeBoard.h"
#include "protocol/CabTransfer.h"
#include "protocol/DeviceReplies.h"
#include "protocol/MidiProcessing.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExFrame.h"
#include "protocol/SysExFunctions.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr int resultCodePosition = 7;
// The buffer in readValueText() has one byte more than this for the terminating zero.
constexpr int maxValueTextLength = 31;

// Tests a range, so it relies on the kinds between the two set-value constants all being echoes of
// a value.
bool isValueEcho (int kind)
{
    return (kind >= paramKindSetValue && kind <= paramKindLastSetValue) || kind == paramKindSetNormalizedValue;
}

// Copies at most 31 bytes into a zeroed buffer of 32, so the text is terminated even if the
// message has no zero of its own. A length of 40 gives the first 31 bytes.
juce::String readValueText (const ParamMessage& message)
{
    char buffer[maxValueTextLength + 1] {};
    std::memcpy (buffer, message.data, (size_t) juce::jlimit (0, maxValueTextLength, (int) message.length));
    return juce::String (buffer);
}

/** The integer a normalised value stands for by the parameter's definition: the integer kinds
    (kind 14 only with a display text) scale it between minimum and maximum, rounding halves away
    from zero; the on/off kind of an echo gives 1 from 0.5 on. 0 without a definition, for other
    kinds and for a result outside the integers. */
juce::int32 integerValueOf (const ParamDefinition* definition, float value, bool withText)
{
    constexpr int onOffKind = 13, textScaledKind = 14;

    if (definition == nullptr)
        return 0;

    const auto properties = definition->getProperties();

    switch (properties.getValueKind())
    {
        case 1: case 2: case 10: case 11: case 12:
            break;

        case textScaledKind:
            if (! withText)
                return 0;
            break;

        case onOffKind:
            return value >= 0.5f ? 1 : 0;

        default:
            return 0;
    }

    // With a minimum of 0 and a maximum of 10, a value of 0.25 gives 2.5 and is rounded to 3. The
    // difference is taken in double, so a wide range cannot overflow an integer.
    const auto scaled = std::round ((double) properties.minimum + ((double) properties.maximum - properties.minimum) * value);
    // Converting NaN, an infinity or a number outside the range to an integer is undefined in C++,
    // so this is tested before the cast.
    const auto inRange = std::isfinite (scaled) && scaled >= (double) std::numeric_limits<juce::int32>::min()
                         && scaled <= (double) std::numeric_limits<juce::int32>::max();
    return inRange ? (juce::int32) scaled : 0;
}
} // namespace

DeviceReplyProcessor::DeviceReplyProcessor (Ded3DeviceManager& ownerToUse, std::shared_ptr<EngineWakeUp> wakeUpToUse,
                                            std::function<void()> presetChangedToUse)
    : owner (ownerToUse), engineWakeUp (std::move (wakeUpToUse)), presetChanged (std::move (presetChangedToUse))
{
}

DeviceReplyProcessor::~DeviceReplyProcessor()
{
    // Entries without an owned transaction are passed over below, as their sender holds it. Owned
    // ones that the engine has let go are deleted with the queue.
    auto* midi = owner.getMidiProcessing();

    // A transaction the MIDI engine still holds cannot be deleted under it: it is handed to the
    // engine, which outlives the manager and deletes it once it lets go.
    for (auto& pending : pendingReplies)
    {
        if (pending.owned != nullptr && pending.owned->isHeld() && midi != nullptr)
            midi->abandonTransaction (std::move (pending.owned));
    }
}

//==============================================================================
SysExTransaction* DeviceReplyProcessor::queueRequest (const juce::MidiMessage& message, int flags,
                                                     juce::uint32 timeoutMs)
{
    // A kept request has an owner of its own: queueKeptRequest.
    jassert ((flags & Ded3DeviceManager::keepRequest) == 0);

    if (owner.getMidiProcessing() == nullptr)
        return nullptr;

    auto transaction = std::make_unique<SysExTransaction> (timeoutMs);
    transaction->setRequest (message);
    // Assertions do nothing in a release build, so the keep flag is masked out here as well.
    transaction->setOwnerFlags (flags & ~Ded3DeviceManager::keepRequest);
    // Taken before ownership moves into the queue. The pointer returned is valid until
    // processNextReply() removes the entry, so a caller must not use it after that.
    auto* queued = transaction.get();
    appendPendingReply (*queued, std::move (transaction));
    return queued;
}

// The queue stores just a plain pointer to a kept transaction. The sender must therefore keep it
// alive until the requestProcessed flag is set on it.
std::unique_ptr<SysExTransaction> DeviceReplyProcessor::queueKeptRequest (std::unique_ptr<SysExTransaction> transaction)
{
    if (owner.getMidiProcessing() == nullptr || transaction == nullptr)
        return {};

    // Replaces the flags set before, so an alertOnTimeout given earlier is lost.
    transaction->setOwnerFlags (Ded3DeviceManager::keepRequest);
    appendPendingReply (*transaction, {});
    return transaction;
}

// The callback and the queue entry are in place before the engine gets the transaction, as it may
// end at any time from then on. The callback holds its own share of the wake-up, which therefore
// stays valid for a transaction that outlives this processor. Callers must have checked that there
// is a MIDI engine.
void DeviceReplyProcessor::appendPendingReply (SysExTransaction& transaction, std::unique_ptr<SysExTransaction> owned)
{
    // Its end lets the engine handle the reply at once rather than at its next tick.
    transaction.setReleaseCallback ([wakeUp = engineWakeUp] { wakeUp->signal(); });
    pendingReplies.push_back ({ &transaction, std::move (owned) });
    owner.getMidiProcessing()->queueTransaction (&transaction);
}

bool DeviceReplyProcessor::isOldestRequestEnded() const
{
    // A later request that has already ended does not count while the front one is still held.
    return ! pendingReplies.empty() && ! pendingReplies.front().transaction->isHeld();
}

//==============================================================================
void DeviceReplyProcessor::processNextReply()
{
    if (pendingReplies.empty())
        return;

    auto* transaction = pendingReplies.front().transaction;
    // Read once, so that all the tests below judge the same state even if the engine changes it
    // meanwhile.
    const auto state = transaction->getState();

    // The entry stays at the front and is looked at again on the next call.
    if (state == SysExTransaction::pending)
        return;

    if (state == SysExTransaction::complete)
        handleFinishedRequest (*transaction);

    if (state == SysExTransaction::timedOut)
    {
        const auto text = juce::String::formatted ("DeviceManager: Message timed out for opCode: 0x%X. Recvd %d, expected %d.",
                                                   (int) transaction->getRequestFunction(),
                                                   transaction->getNumResponses(), transaction->getExpectedResponses());

        // Without this flag a time-out passes silently and the request is just dropped.
        if ((transaction->getOwnerFlags() & Ded3DeviceManager::alertOnTimeout) != 0)
            NoticeBoard::get().post ({ Notice::Icon::warning, text, {} });
    }

    // Set after the reply has been handled, so a sender that sees the flag finds the results
    // already stored. The queue does not touch the transaction after this, so a kept one may then
    // be deleted.
    transaction->setOwnerFlags (transaction->getOwnerFlags() | Ded3DeviceManager::requestProcessed);

    // Deletes the transaction, unless its sender keeps it.
    pendingReplies.pop_front();
}

// Chooses by the function of the request, not of the reply, so each case has to check the reply
// itself. Apart from the system information, a reply that fails its check leaves the identity as
// it was.
void DeviceReplyProcessor::handleFinishedRequest (SysExTransaction& transaction)
{
    juce::MidiMessage first;
    const auto hasReply = transaction.getResponse (0, first);

    switch (transaction.getRequestFunction())
    {
        case SysExFunction::probe:
            // The size is tested first, as byte 7 exists only in a message of at least 8 bytes.
            if (hasReply && first.getRawDataSize() > resultCodePosition
                && first.getRawData()[SysExFrame::functionPosition] == SysExFunction::result
                && first.getRawData()[resultCodePosition] == 0)
            {
                owner.getIdentity().setDetectedModel (true, first.getRawData()[SysExFrame::modelPosition]);
            }
            break;

        case SysExFunction::parameter:
            handleParamMessage (&transaction);
            break;

        case SysExFunction::presetRequest:
        {
            // Parsed just to check the reply; what is stored is the raw response data.
            PresetDump dump;

            if (parsePresetReply (transaction, dump))
            {
                juce::MemoryBlock presetData;
                transaction.getResponseData (presetData);
                owner.getIdentity().setPresetData (presetData);
            }
            break;
        }

        case SysExFunction::version:
        {
            DeviceVersionInfo parsed;

            if (hasReply && parseFirmwareVersionReply (SysExReader (first), parsed))
                owner.getIdentity().setDeviceVersion (parsed);
            break;
        }

        case SysExFunction::cabRequest:
        {
            // As with the preset, the parsed dump serves as a check and the raw data is stored.
            CabDump dump;

            if (parseCabReply (transaction, dump))
            {
                juce::MemoryBlock cabData;
                transaction.getResponseData (cabData);
                owner.getIdentity().setCabData (cabData);
            }
            break;
        }

        case SysExFunction::systemInfo:
        {
            DeviceSystemInfo parsed;
            ResultReply result;
            const auto isValid = hasReply && parseStatusReply (SysExReader (first), parsed, result);
            // Called for an invalid reply too, with isValid false, so that the identity learns of
            // the failure.
            owner.getIdentity().setSystemInfo (parsed, isValid);
            break;
        }

        default:
            break;
    }
}

// True says no more than that the first reply was a parameter message. Kinds not handled here,
// messages that cannot be parsed and non-zero statuses also give true, with nothing cached.
bool DeviceReplyProcessor::handleParamMessage (SysExTransaction* transaction)
{
    juce::MidiMessage first;

    if (transaction == nullptr || ! transaction->getResponse (0, first))
        return false;

    const auto* data = first.getRawData();

    // At least 9 bytes are required before any is read, which covers the kind in bytes 6 and 7.
    if (first.getRawDataSize() <= 8 || data[0] != SysExFrame::start
        || data[SysExFrame::functionPosition] != SysExFunction::parameter)
        return false;

    // The kind is a 14-bit number in two 7-bit bytes, low part first: 0x01, 0x02 gives 1 + 2 * 128
    // = 257.
    const auto kind = (data[6] & 0x7F) | ((data[7] & 0x7F) << 7);
    ParamMessage message;

    if (kind == paramKindChangePreset || kind == paramKindChangeScene)
    {
        if (kind == paramKindChangePreset)
            presetChanged();

        // Preset and scene changes end here and never reach the value cache.
        showConfirmedChange (*transaction, first);
        return true;
    }

    const auto isCachedKind = isValueEcho (kind) || kind == paramKindValueWithText || kind == paramKindRawValue;

    if (! isCachedKind && kind != paramKindInsertBlock)
        return true;

    if (! parseParamMessage (first, message))
        return true;

    if (kind == paramKindInsertBlock)
    {
        // Stored before the status test below, so that getLastKind50Status() also reports a
        // non-zero status.
        lastKind50Status = message.status;
        return true;
    }

    if (message.status != 0)
        return true;

    // Only this kind carries a display text; the others are cached with an empty one.
    const auto text = kind == paramKindValueWithText ? readValueText (message) : juce::String();
    storeCachedValue (message, text);

    if (kind == paramKindValueWithText && message.a == 1)
    {
        if (message.b == Ded3DeviceManager::deviceNameParameter)
            owner.getIdentity().setDeviceName (text);
        else if (message.b == Ded3DeviceManager::editorRefreshParameter)
            owner.getWorkers().setEditorRefreshPending (message.value != 0);
    }

    return true;
}

// The new scene or preset number is taken from the request. The answer supplies the status and the
// kind, which must match the request's, or nothing is shown.
void DeviceReplyProcessor::showConfirmedChange (const SysExTransaction& transaction, const juce::MidiMessage& reply)
{
    ParamMessage answer, request;

    if (! parseParamMessage (reply, answer) || answer.status != 0 || ! parseParamMessage (transaction.getRequest(), request)
        || request.kind != answer.kind)
        return;

    if (request.kind == paramKindChangeScene)
        owner.getWorkers().showConfirmedScene ((int) request.value);
    else
        owner.getWorkers().showConfirmedPreset ((int) request.value);
}

void DeviceReplyProcessor::storeCachedValue (const ParamMessage& message, const juce::String& text)
{
    const auto blockId = message.a;
    auto* effects = owner.getEffectManager();

    if (effects == nullptr || blockId == 0 || isShuntId ((juce::uint16) blockId))
        return;

    int channel = 0;
    // The value is filed under the channel the records give for the block now, not under one taken
    // from the reply.
    owner.getRecords().getBlockChannel (blockId, channel);

    ParamInfo info;
    info.effectId = (juce::uint16) blockId;
    info.parameterId = (juce::uint16) message.b;

    if (message.kind == paramKindRawValue)
    {
        // A raw value is already the integer, so no definition is looked up.
        info.intValue = (juce::int32) message.value;
    }
    else
    {
        // The message holds the bits of a float in an integer field. Copying the bytes keeps them,
        // so 0x3F000000 becomes 0.5, where a cast would convert the number.
        std::memcpy (&info.value, &message.value, sizeof (info.value));
        info.text = text;
        const auto definition = effects->getParamDefinition (blockId, message.b);
        info.intValue = integerValueOf (definition.get(), info.value, message.kind == paramKindValueWithText);
    }

    effects->storeParamInfo (channel, info);
}
