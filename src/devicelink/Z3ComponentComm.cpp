/*
 * Sends parameter, block, tuner and controller messages through the MIDI engine and turns the
 * replies into calls of the on... callbacks. Sent requests wait in one outstanding list, which
 * pollRequests() drains from the front, dispatching the complete ones and then finishing each.
 * Parameter writes also pass through slots that hold one write in flight and one waiting value, so
 * rapid edits of one parameter collapse to the newest. Unless pollRequests() is called regularly,
 * no reply is delivered and no waiting value goes out. Parsed parameter replies share one buffer,
 * which the value conversions read directly.
 */
#include "Z3ComponentComm.h"

#include "device/KR5DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "effects/EffectInstanceRecord.h"
#include "effects/KR5EffectManager.h"
#include "effects/NameParameterValues.h"
#include "platform/MillisecondClock.h"
#include "platform/NoticeBoard.h"
#include "protocol/BlockTypes.h"
#include "protocol/MidiProcessing.h"
#include "protocol/SysExFrame.h"
#include "protocol/SysExFunctions.h"
#include "settings/KR5GlobalConfiguration.h"

#include <cmath>
#include <cstring>

namespace
{
/** The fixed block of the device's global values, and the parameters whose display text carries
    their value times 100. */
constexpr int globalBlock = 1, firstHundredthsParameter = 1332, lastHundredthsParameter = 1347;

/** The Amplifier's parameter whose integer is the value truncated on models 16 and 17. */
constexpr int truncatedParameter = 134;

/** The performance controls' parameter bases, global (block 1) and per preset (block 201). */
constexpr int globalControlsBlock = 1, presetControlsBlock = 201;
// The order is control type, effect id, parameter id, block label, parameter label, and
// writeIndexedRecord() relies on it. The first three groups take one id per control, the labels
// 16: ten block labels fill 8339 to 8498, so the next base is 8499.
constexpr int globalBases[] { 8309, 8319, 8329, 8339, 8499 };
// The same layout counted from 0: the ten block labels run from 30 to 189.
constexpr int presetBases[] { 0, 10, 20, 30, 190 };
constexpr int highestControlIndex = 9, labelLength = 16;

constexpr int maxTextLength = 31;

// Selects how scaleToInteger() treats a reply's value. On/off values convert under A and C only;
// value kind 14 and the truncated Amplifier parameter convert under C only.
enum IntegerRule
{
    ruleA, ///< the echoes of written values
    ruleB, ///< normalised values
    ruleC  ///< values with text
};

// Marks a slot in which nothing waits. sendWaitingEdits() tests the effect id for 0, not the
// parameter id set here.
ParamEdit emptySlotEdit()
{
    ParamEdit edit;
    edit.parameterId = 0xFFFF;
    return edit;
}

// Reinterprets the bits without converting the number: 0x3F800000 gives 1.0, not 1065353216.
float floatFromBits (juce::uint32 bits)
{
    float value = 0.0f;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

/** A reply's text: its data bytes up to the first 0, at most 31 of them. */
juce::String readReplyText (const ParamMessage& reply, bool blankHighBytes)
{
    const auto length = juce::jlimit (0, maxTextLength, (int) reply.length);
    juce::String text;

    for (int i = 0; i < length && reply.data[i] != 0; ++i)
        text += juce::String::charToString (blankHighBytes && reply.data[i] >= 0x80 ? (juce::juce_wchar) ' '
                                                                                     : (juce::juce_wchar) reply.data[i]);

    return text;
}
} // namespace

//==============================================================================
Z3ComponentComm::Z3ComponentComm() : Z3ComponentComm (getProgramServices())
{
}

// Looks the services up without creating them, so each pointer can be null and is checked before
// use.
Z3ComponentComm::Services Z3ComponentComm::getProgramServices()
{
    return Services { MidiProcessing::getInstanceWithoutCreating(), KR5EffectManager::getInstanceWithoutCreating(),
                      KR5GlobalConfiguration::getInstanceWithoutCreating(),
                      KR5DeviceManager::getInstanceWithoutCreating() };
}

// The callback reads services.devices through this at the time of each call, so it depends on the
// object staying at its address.
Z3ComponentComm::Z3ComponentComm (const Services& servicesToUse)
    : services (servicesToUse),
      reply (std::make_unique<ParamMessage>()),
      watchedObjects ([this] { return services.devices; })
{
    codec.setModel (initialModel);

    for (auto& slot : slots)
        slot.pending = emptySlotEdit();
}

Z3ComponentComm::~Z3ComponentComm()
{
    // The engine may still hold these requests, so with an engine present they are handed over to
    // it rather than deleted here.
    for (auto* transaction : outstanding)
    {
        // A kept request belongs to whoever set the flag, so it is neither handed over nor
        // deleted.
        if ((transaction->getOwnerFlags() & keepRequest) != 0)
            continue;

        // Without an engine the unique_ptr simply deletes the request at the end of the pass.
        std::unique_ptr<SysExTransaction> owned (transaction);

        if (services.midi != nullptr)
            services.midi->abandonTransaction (std::move (owned));
    }
}

//==============================================================================
SysExTransaction* Z3ComponentComm::sendRequest (const juce::MidiMessage& message)
{
    if (services.midi == nullptr)
        return nullptr;

    auto* transaction = new SysExTransaction (message);
    transaction->setTimeoutMs (requestTimeoutMs);
    transaction->setOwnerFlags (0);
    // The list keeps sending order, which is also the order in which pollRequests() handles
    // replies. It holds the request until finishRequest() takes it out.
    outstanding.add (transaction);
    services.midi->queueTransaction (transaction);
    return transaction;
}

// The common path of the parameter requests: the codec frames the kind, two ids and 32 raw bits
// for its current model. Reads pass 0 as the value. The result is null without an engine.
SysExTransaction* Z3ComponentComm::sendParam (int kind, int a, int b, juce::uint32 value)
{
    juce::MidiMessage message;
    codec.buildRequest (message, kind, a, b, &value);
    return sendRequest (message);
}

// Compares model numbers by size, both ends included.
bool Z3ComponentComm::isModel (int first, int last) const noexcept
{
    const auto model = codec.getModel();
    return model >= first && model <= last;
}

// A reply of this kind ends in onParamValueText(), with the integer worked out under rule C.
SysExTransaction* Z3ComponentComm::requestParamValueText (int effectId, int parameterId)
{
    return sendParam (paramKindValueWithText, effectId, parameterId, 0);
}

// A reply of this kind ends in onParamNormalizedValue(), without text and with the integer worked
// out under rule B.
void Z3ComponentComm::requestParamNormalizedValue (int effectId, int parameterId)
{
    sendParam (paramKindNormalizedValue, effectId, parameterId, 0);
}

// The reply's 32 bits are themselves the integer, so no parameter definition is needed to read it.
SysExTransaction* Z3ComponentComm::requestParamIntegerValue (int effectId, int parameterId)
{
    return sendParam (paramKindRawValue, effectId, parameterId, 0);
}

void Z3ComponentComm::requestGraphValue (int effectId, int index)
{
    sendParam (paramKindGraphChange, effectId, index, 0);
}

// The reply's floats are copied into graphBuffer, which the next graph reply overwrites, so
// onGraphData() must use or copy them during the call.
SysExTransaction* Z3ComponentComm::requestGraphData (int effectId, int index)
{
    return sendParam (paramKindGraphData, effectId, index, 0);
}

SysExTransaction* Z3ComponentComm::requestParamState (int effectId, int parameterId)
{
    return sendParam (paramKindModifierId, effectId, parameterId, 0);
}

// Its reply reaches onParamState(), the same callback that serves requestParamState().
SysExTransaction* Z3ComponentComm::requestAttachModifier (int effectId, int parameterId)
{
    return sendParam (paramKindCreateModifier, effectId, parameterId, 0);
}

// The modifier's id takes the place where the other requests put an effect id.
SysExTransaction* Z3ComponentComm::requestDetachModifier (int modifierId)
{
    return sendParam (paramKindDeleteModifier, modifierId, 0, 0);
}

// The reply goes into the effect manager, and onParamDefinition() follows only if it was stored
// there.
SysExTransaction* Z3ComponentComm::requestParamDefinition (int effectId, int parameterId)
{
    return sendParam (paramKindDefinition, effectId, parameterId, 0);
}

// The command travels in the second id's place and the value in the 32-bit field, where -1 becomes
// 0xFFFFFFFF.
SysExTransaction* Z3ComponentComm::sendBlockCommand (int effectId, int value, int command)
{
    const auto kind =
        isModel (DeviceModel::zibFx3, DeviceModel::kr2) ? paramKindBlockCommandOlder : paramKindBlockCommand;
    return sendParam (kind, effectId, command, (juce::uint32) value);
}

// Asks for the counter of each watched object that has no request pending. The replies return
// through dispatchParamMessage(), which stores the counter.
void Z3ComponentComm::pollObjectValues()
{
    if (! watchedObjects.countersSupported())
        return;

    const auto model = codec.getModel();
    const auto kind = model == DeviceModel::zibFx3
                          ? paramKindObjectValueZibFx3
                          : (model == DeviceModel::kr2 ? paramKindObjectValueKr2 : paramKindObjectValue);

    for (int i = 0; i < watchedObjects.getNumObjects(); ++i)
    {
        auto* entry = watchedObjects.getObject (i);

        // A request older than its time-out is given up here and asked again.
        if (entry->request.isPending())
            continue;

        sendParam (kind, entry->objectId, 0, 0);
        // Marks the entry as asked, so that the next polls skip it instead of piling up requests
        // for the same object.
        entry->request.beginRequest();
    }
}

SysExTransaction* Z3ComponentComm::requestBlockData (int effectId)
{
    if (services.midi == nullptr)
        return nullptr;

    auto* transaction = new SysExTransaction (requestTimeoutMs);
    // The request is filled in before it is queued, because the engine may take it at once.
    buildBlockDataRequest (*transaction, (juce::uint16) effectId);
    outstanding.add (transaction);
    services.midi->queueTransaction (transaction);
    return transaction;
}

// dispatch() has no case for the tuner function, so a complete reply goes to onOtherReply().
SysExTransaction* Z3ComponentComm::setTunerActive (juce::uint8 modeByte)
{
    juce::MidiMessage message;
    buildSysEx (message, SysExFunction::tuner, &modeByte, 1, (juce::uint8) codec.getModel());
    return sendRequest (message);
}

SysExTransaction* Z3ComponentComm::sendControlChange (int controller, int value)
{
    if (services.midi == nullptr || services.settings == nullptr)
        return nullptr;

    const auto channel = (int) services.settings->getMidiChannel();
    // Channels 0 and 1 both give 0xB0, the first MIDI channel. Channel 10 gives 0xB0 + 9 = 0xB9,
    // and a number above 16 falls back to 0xBF, the last one.
    const auto status = channel == 0 ? 0xB0 : (channel <= 16 ? 0xB0 + channel - 1 : 0xBF);

    // The masks keep both data bytes within 7 bits, wrapping rather than clamping: 200 is sent as
    // 72.
    return sendWithoutReply (juce::MidiMessage (status, controller & 0x7F, value & 0x7F));
}

SysExTransaction* Z3ComponentComm::sendWithoutReply (const juce::MidiMessage& message)
{
    if (services.midi == nullptr)
        return nullptr;

    // Complete once sent: the count is set before the engine can take it.
    auto* transaction = new SysExTransaction (message);
    transaction->setTimeoutMs (requestTimeoutMs);
    transaction->setExpectedResponses (0);
    // Although no reply is expected, the request is listed like the others, so that pollRequests()
    // frees it.
    outstanding.add (transaction);
    services.midi->queueTransaction (transaction);
    return transaction;
}

// Spreads the encoded text over consecutive parameter ids, one write each. The writes are not
// coalesced and make no undo step.
void Z3ComponentComm::setNameParameters (int effectId, int firstParameterId, const juce::String& text)
{
    const auto values = NameParameterValues::encode (text);

    for (int i = 0; i < NameParameterValues::numValues; ++i)
    {
        ParamEdit edit;
        edit.effectId = (juce::uint16) effectId;
        edit.parameterId = (juce::uint16) (firstParameterId + i);
        edit.kind = paramKindSetValue;
        edit.value = (float) values[(size_t) i];
        setParameter (edit, false, nullptr);
    }
}

//==============================================================================
void Z3ComponentComm::setParameter (const ParamEdit& edit, bool coalesce, juce::UndoManager* undoManager)
{
    // The undoable path returns here: performParameterEdit() wraps the edit in an action, and its
    // perform() calls this method again with a null manager. Passing the manager on from there
    // would recurse.
    if (undoManager != nullptr)
    {
        performParameterEdit (undoManager, edit, coalesce);
        return;
    }

    applyCoalescingRule (edit, coalesce, slots[0]);
}

// Coalesces without an undo step, and ignores an index out of range. Slot 0 is the one
// setParameter() uses; other slots let further parameters coalesce at the same time.
void Z3ComponentComm::setParameterInSlot (const ParamEdit& edit, int slotIndex)
{
    if (juce::isPositiveAndBelow (slotIndex, numSlots))
        applyCoalescingRule (edit, true, slots[(size_t) slotIndex]);
}

void Z3ComponentComm::applyCoalescingRule (const ParamEdit& edit, bool coalesce, SlotState& slot)
{
    if (coalesce && slot.inFlight != nullptr && edit.isSameTarget (slot.inFlightEdit))
    {
        // The slot holds polling while a value waits, so that no poll reads the old value back.
        if (auto* settings = services.settings; settings != nullptr && settings->getPollHoldCount() <= 0)
        {
            // Done only when no hold is counted yet. The armed flag records that this slot owes
            // the opposite call, which sendWaitingEdits() makes after sending the value.
            settings->holdPolling (false);
            slot.armed = true;
        }

        slot.pending = edit;
        return;
    }

    auto* transaction = sendWrite (edit);

    // A slot tracks a single write. If it is busy with another target, this edit is sent untracked
    // and the slot keeps its first write.
    if (slot.inFlight == nullptr && transaction != nullptr)
    {
        slot.inFlight = transaction;
        slot.inFlightEdit = edit;
    }
}

SysExTransaction* Z3ComponentComm::sendWrite (const ParamEdit& edit)
{
    return sendParam (edit.kind, edit.effectId, edit.parameterId, edit.getValueBits());
}

// Records the edit with the value to restore and performs it through the undo manager. The old
// value comes from the effect manager's stored copy, not from a fresh request to the device.
void Z3ComponentComm::performParameterEdit (juce::UndoManager* undoManager, const ParamEdit& edit, bool coalesce)
{
    int channel = 0;

    // If the block's channel can't be found, channel 0 is used, whatever the lookup left in the
    // variable.
    if (services.devices != nullptr && ! services.devices->getRecords().getBlockChannel (edit.effectId, channel))
        channel = 0;

    ParamInfo stored;
    ParamDefinition::Ptr definition;

    if (auto* effects = services.effects)
    {
        effects->getParamInfo (edit.effectId, edit.parameterId, channel, stored);
        definition = effects->getParamDefinition (edit.effectId, edit.parameterId);
    }

    if (undoManager == nullptr)
        return;

    ParameterAction::Record record;
    record.owner = this;
    record.edit = edit;
    record.coalesce = coalesce;

    // A parameter with named values is restored by its stored integer under the edit's own kind:
    // position 3 returns as 3.0. Others are restored by their normalised value, so 0.25 returns as
    // 0.25 under the normalised kind.
    if (definition != nullptr && definition->getNumValueNames() > 0)
    {
        record.undoKind = edit.kind;
        record.oldValue = (float) stored.intValue;
    }
    else
    {
        record.undoKind = paramKindSetNormalizedValue;
        record.oldValue = stored.value;
    }

    record.timeStamp = MillisecondClock::getMilliseconds();

    // The window runs from the previous edit, not from the first of the step, so a steady run of
    // edits stays one step however long it lasts. An open gesture joins regardless of time.
    const auto joinsStep = lastEdit.edit.isSameTarget (edit)
                           && (editGestureOpen
                               || MillisecondClock::distance (record.timeStamp, lastEdit.timeStamp) < undoJoinWindowMs);

    // Actions performed without a new transaction join the current one. JUCE undoes them in
    // reverse order, so a joined step ends on its oldest value.
    if (! joinsStep)
        undoManager->beginNewTransaction();

    // The undo manager takes ownership and performs the action immediately, and this is what sends
    // the write.
    undoManager->perform (new ParameterAction (record));
    lastEdit = record;
}

void Z3ComponentComm::writeIndexedRecord (const PerformControlRecord& record)
{
    // An index of 10 would run into the next group: 8309 + 10 is 8319, the first effect id
    // parameter.
    if (! juce::isPositiveAndNotGreaterThan (record.index, highestControlIndex))
        return;

    const auto effectId = record.global ? globalControlsBlock : presetControlsBlock;
    const auto& bases = record.global ? globalBases : presetBases;
    const auto index = record.index;

    // Uncoalesced and without undo, so each write goes out, in the order of the calls below.
    const auto write = [this, effectId] (int parameterId, float value)
    {
        ParamEdit edit;
        edit.effectId = (juce::uint16) effectId;
        edit.parameterId = (juce::uint16) parameterId;
        edit.kind = paramKindSetValue;
        edit.value = value;
        setParameter (edit, false, nullptr);
    };

    const auto writeLabel = [&] (int base, const juce::String& label)
    {
        // The characters, then one 0 unless the label fills all 16 places.
        const auto count = juce::jmin (label.length() + 1, labelLength);

        // A five-letter label takes six writes, the last a 0. One of 16 or more characters takes
        // 16 writes, is cut there and has no 0.
        for (int j = 0; j < count; ++j)
            write (base + labelLength * index + j, j < label.length() ? (float) label[j] : 0.0f);
    };

    // The type is set to none first and to its real value last, so the control does not carry its
    // new type while its target and labels are only partly written.
    write (bases[0] + index, (float) PerformControlRecord::none);
    write (bases[1] + index, (float) record.effectId);
    write (bases[2] + index, (float) record.parameterId);
    writeLabel (bases[3], record.blockLabel);
    writeLabel (bases[4], record.parameterLabel);
    write (bases[0] + index, (float) record.controlType);
}

//==============================================================================
void Z3ComponentComm::pollRequests()
{
    // Stops at the first pending request, so a later one that has already ended waits its turn and
    // callbacks keep the order of sending.
    while (! outstanding.isEmpty())
    {
        auto* transaction = outstanding.getFirst();
        // Read once, so that the tests below agree even if the state changes meanwhile.
        const auto state = transaction->getState();

        if (state == SysExTransaction::pending)
            break;

        if (state == SysExTransaction::complete)
        {
            dispatch (transaction);
        }
        else if (state == SysExTransaction::timedOut && (transaction->getOwnerFlags() & alertOnTimeout) != 0)
        {
            NoticeBoard::get().post ({ Notice::Icon::warning,
                                       "Z3ComponentComm: Message timed out. Recvd " + juce::String (transaction->getNumResponses())
                                           + ", expected " + juce::String (transaction->getExpectedResponses()),
                                       {} });
        }

        // Requests that failed or timed out are finished too, without a reply callback. This must
        // follow dispatch(), since it may delete the transaction.
        finishRequest (transaction);
    }

    // Runs after the loop, when the finished writes have freed their slots.
    sendWaitingEdits();
}

void Z3ComponentComm::finishRequest (SysExTransaction* transaction)
{
    outstanding.removeFirstMatchingValue (transaction);
    transaction->setOwnerFlags (transaction->getOwnerFlags() | requestProcessed);

    // A slot left pointing at this request would keep a dangling pointer and hold its waiting
    // value back for good.
    for (auto& slot : slots)
        if (slot.inFlight == transaction)
            slot.inFlight = nullptr;

    // With keepRequest set the transaction lives on, and the requestProcessed flag tells its
    // holder that this object is done with it.
    if ((transaction->getOwnerFlags() & keepRequest) == 0)
        delete transaction;
}

void Z3ComponentComm::sendWaitingEdits()
{
    for (auto& slot : slots)
    {
        // An effect id of 0 means nothing waits. A slot whose write has not ended keeps its value
        // for a later poll.
        if (slot.pending.effectId == 0 || slot.inFlight != nullptr)
            continue;

        const auto edit = slot.pending;
        // The waiting value becomes the write in flight, so further edits of the same target park
        // behind it.
        slot.inFlight = sendWrite (edit);
        slot.inFlightEdit = edit;
        slot.pending = emptySlotEdit();

        // The hold ends only after the new value is queued, so that a poll resumed now is queued
        // behind it.
        if (slot.armed)
        {
            slot.armed = false;

            if (services.settings != nullptr)
                services.settings->holdPolling (true);
        }
    }
}

void Z3ComponentComm::cancelOutstandingRequests()
{
    if (services.midi != nullptr)
        services.midi->cancelTransactions (outstanding);
}

void Z3ComponentComm::dispatch (SysExTransaction* transaction)
{
    // The choice goes by the function of the request, not by that of the reply.
    switch (transaction->getRequestFunction())
    {
        case SysExFunction::parameter:
            handleReply (transaction);
            break;

        case SysExFunction::blockDataRequest:
        {
            BlockData data;

            // A reply that doesn't parse is dropped without a callback.
            if (parseBlockDataReply (*transaction, data))
            {
                juce::MemoryBlock bytes;
                transaction->getResponseData (bytes);
                onBlockData (data.id, data, bytes);
            }

            break;
        }

        default:
            onOtherReply (transaction);
            break;
    }
}

//==============================================================================
void Z3ComponentComm::handleReply (SysExTransaction* transaction)
{
    juce::MidiMessage first;

    // Only the first response is used, and a request without one is ignored.
    if (transaction == nullptr || transaction->getNumResponses() < 1 || ! transaction->getResponse (0, first))
        return;

    const auto* bytes = first.getRawData();

    // The size test stands first because it guards the byte reads: at least 9 bytes are needed, so
    // positions 6 and 7 exist.
    if (first.getRawDataSize() <= 8 || bytes[0] != SysExFrame::start || bytes[SysExFrame::functionPosition] != SysExFunction::parameter)
        return;

    // The kind comes as two 7-bit halves, low one first: 2 and 1 give 2 + 128 = 130.
    dispatchParamMessage ((bytes[6] & 0x7F) | ((bytes[7] & 0x7F) << 7), first);
}

void Z3ComponentComm::dispatchParamMessage (int kind, const juce::MidiMessage& message)
{
    if (kind == paramKindValueName)
    {
        juce::int32 a = 0, b = 0;
        juce::String name;
        const auto status = codec.parseNamedItemReply (message, a, b, name);

        // A readable reply with an error status still calls back, with zeros and an empty name. An
        // unreadable one calls nothing.
        if (status == 0)
            onNamedItem (a, b, 0, name);
        else if (status != ParamMessageCodec::unreadableReply)
            onNamedItem (0, 0, 0, {});

        return;
    }

    if (kind == paramKindCabName)
    {
        juce::String name;
        juce::int32 value = 0;

        if (codec.parseNameReply (message, name, value) == 0)
            onNameReply (name, value);

        return;
    }

    // The name replies above have their own parsers; from here on the shared buffer is used.
    // fillParamInfo() and scaleToInteger() read it too, so it must be parsed before they run.
    auto& r = *reply;

    if (! parseParamMessage (message, r))
        return;

    // Tested before the status check below, because a result message reports its status even when
    // it is an error.
    if (kind == paramKindResult)
    {
        onResult (r.status);
        return;
    }

    if (r.status != 0)
        return;

    ParamInfo info;
    info.effectId = (juce::uint16) r.a;
    info.parameterId = (juce::uint16) r.b;

    if ((kind >= paramKindSetValue && kind <= paramKindLastSetValue) || kind == paramKindSetNormalizedValue)
    {
        // If the first byte is 0x80 or above, the whole text is dropped. The text is set before
        // fillParamInfo(), which may take the value from it.
        info.text = r.length > 0 && r.data[0] >= 0x80 ? juce::String() : readReplyText (r, false);
        fillParamInfo (info, ruleA, true);
        onParamValueText (info);
        return;
    }

    switch (kind)
    {
        case paramKindNormalizedValue:
            fillParamInfo (info, ruleB, false);
            onParamNormalizedValue (info);
            break;

        case paramKindValueWithText:
            info.text = readReplyText (r, true);
            fillParamInfo (info, ruleC, true);
            onParamValueText (info);
            break;

        case paramKindRawValue:
            info.intValue = (juce::int32) r.value;
            onParamIntegerValue (info);
            break;

        case paramKindDefinition:
            // The definition is stored before the callback, so a listener can look it up at once.
            if (services.effects != nullptr
                && services.effects->storeParamDefinition (r.a, r.b, juce::MemoryBlock (r.data, (size_t) r.length)))
                onParamDefinition (r.a, r.b);
            break;

        case paramKindGraphChange:
            lastGraphIndex = r.b;
            onGraphValue (r.a, r.b, r.value);
            break;

        case paramKindGraphData:
        {
            // The floats the reply carried, not more: a short curve is not padded with old ones.
            const auto received = juce::jlimit (0, (int) sizeof (graphBuffer), (int) r.length);
            // The copy is limited to the buffer's size. Only whole floats are counted below: 10
            // bytes count as 2.
            std::memcpy (graphBuffer.data(), r.data, (size_t) received);
            lastGraphIndex = r.b;
            onGraphData (r.a, r.b, graphBuffer.data(), received / (int) sizeof (float));
            break;
        }

        case paramKindModifierId:
        case paramKindCreateModifier: onParamState (r.a, r.b, r.value); break;

        case paramKindSceneChannel: onKind88Reply (r.a, r.value); break;
        case paramKindSceneBypass: onKind90Reply (r.a, r.value); break;
        case paramKindGlobalLink: onKind122Reply (r.a, r.value); break;

        case paramKindObjectValue:
            // The counter is updated first, so onObjectValue() already finds the new one.
            watchedObjects.setCounter ((juce::uint16) r.a, (int) r.value);
            onObjectValue (r.a, r.value);
            break;

        default: // 59, 87, 89 and 121 are taken without a callback; other kinds are not ours
            break;
    }
}

// Needs the parsed reply, and info.text as well when withText is set. For parameters 1332 to 1347
// of block 1, the text "250" gives 2.5.
void Z3ComponentComm::fillParamInfo (ParamInfo& info, int rule, bool withText) const
{
    info.value = floatFromBits (reply->value);

    // The device's global values in hundredths: the text is the exact one.
    if (withText && reply->a == globalBlock && reply->b >= firstHundredthsParameter && reply->b <= lastHundredthsParameter)
        info.value = (float) (info.text.getDoubleValue() / 100.0);

    info.intValue = scaleToInteger (rule, info.value);
}

// Gives the integer form of a value for the ids in the shared reply. A 0 can also mean that the
// definition is missing or that the value kind has no integer under this rule.
int Z3ComponentComm::scaleToInteger (int rule, float value) const
{
    const auto a = reply->a, b = reply->b;

    // The block's type is looked up last: every reply with text comes this way.
    if (rule == ruleC && b == truncatedParameter && isModel (DeviceModel::zibFx3, DeviceModel::kr2)
        && getEffectType ((juce::uint16) a) == BlockType::amplifier)
        return (int) value;

    auto definition = services.effects != nullptr ? services.effects->getParamDefinition (a, b) : nullptr;

    if (definition == nullptr)
        return 0;

    const auto properties = definition->getProperties();
    const auto type = properties.getValueKind();

    // An on/off value read with its text is the switch's state too: a toggle that reads its
    // value so would otherwise always show off.
    if ((rule == ruleA || rule == ruleC) && type == 13)
        return value >= 0.5f ? 1 : 0;

    const auto scaled = type == 1 || type == 2 || type == 10 || type == 11 || type == 12 || (rule == ruleC && type == 14);

    // Scaled kinds map 0 to 1 onto the parameter's range: with minimum -10 and maximum 10, a value
    // of 0.75 gives -10 + 20 * 0.75 = 5. Values outside 0 to 1 are not clamped.
    if (! scaled)
        return 0;

    // Halves go away from zero: 2.5 gives 3, -2.5 gives -3.
    return (int) std::round ((double) properties.minimum + (double) (properties.maximum - properties.minimum) * (double) value);
}
