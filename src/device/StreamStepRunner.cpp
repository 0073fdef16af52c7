/*
 * Streams presets, cabs and sysex files to the device through the MIDI engine's multi-message
 * sender and settles the operation by how the stream ended. A start step advances the operation as
 * soon as the sender has started; the check step then holds it until the sender is neither running
 * nor paused. The check has to follow its start step directly, because the messages to the user
 * look one step back to name what was being sent. The operation's failureReported flag records
 * that the user has already been told.
 */
#include "StreamStepRunner.h"

#include "Ded3DeviceManager.h"
#include "OperationSteps.h"
#include "platform/NoticeBoard.h"
#include "protocol/MidiProcessing.h"

namespace Step = OperationStep;

namespace
{
/** What a stream step sends, as the user's messages name it. */
juce::String getStreamContent (int streamStep)
{
    // Other codes, including the 0 that getStep() gives before the first step, are called "data".
    switch (streamStep)
    {
        case Step::presetImport: return "preset";
        case Step::cabirImport: return "cab";
        default: return "data";
    }
}
} // namespace

StreamStepRunner::StreamStepRunner (Ded3DeviceManager& ownerToUse, const ParamMessageCodec& codecToUse)
    : owner (ownerToUse), codec (codecToUse)
{
}

bool StreamStepRunner::isStreamStep (int code)
{
    return code == Step::presetImport || code == Step::cabirImport || code == Step::downloadSysex
           || code == Step::multimsgTimerCheck;
}

//==============================================================================
bool StreamStepRunner::isSenderBusy() const
{
    auto* midi = owner.getMidiProcessing();

    if (midi == nullptr)
        return false;

    // A paused stream still occupies the sender, so it counts as busy like a running one.
    const auto state = midi->getMultiMessageSender().getState();
    return state == SysExMultiMsgTimer::running || state == SysExMultiMsgTimer::paused;
}

bool StreamStepRunner::runStreamStep (PresetStateMachine& operation, int code)
{
    // Returning without advancing leaves the operation on this step, so it runs again on a later
    // tick. This also keeps a start step from replacing a stream that is still being sent.
    if (isSenderBusy())
        return true;

    auto* midi = owner.getMidiProcessing();

    if (code == Step::multimsgTimerCheck)
    {
        // Only a stream that ended done was taken by the device; a device error or a time-out
        // fails the operation as a failed required step does.
        const auto senderState = midi != nullptr ? midi->getMultiMessageSender().getState() : SysExMultiMsgTimer::idle;

        // The idle state, which also stands in for a missing MIDI engine, takes the failure
        // branch.
        if (senderState == SysExMultiMsgTimer::done)
        {
            operation.advance();
        }
        else
        {
            // The report reads the operation's position, so it is made while the operation still
            // stands on the check.
            reportStreamFailure (operation, senderState);
            operation.finish (QelStateMachine::failed);
        }

        return true;
    }

    // Advancing here means only that the sender has started; whether the device took the data is
    // decided by the check step.
    if (startStream (operation, code))
        operation.advance();
    else
        operation.finish (QelStateMachine::failed);

    return true;
}

void StreamStepRunner::reportStreamFailure (PresetStateMachine& operation, int senderState)
{
    // With the import at index 3 and the check at index 4, this looks up step 3.
    const auto content = getStreamContent (operation.getStep (operation.getStepIndex() - 1));

    if (senderState == SysExMultiMsgTimer::deviceError)
    {
        // The engine needs no null check: without one, runStreamStep() passes idle and this branch
        // is not reached.
        const auto code = owner.getMidiProcessing()->getMultiMessageSender().getErrorCode();
        NoticeBoard::get().post ({ Notice::Icon::warning, Ded3DeviceManager::productName,
                                   "Device error:\n\nThe KR5 refused the " + content + " that " + operation.getName()
                                       + " sent (status code " + juce::String (code)
                                       + "). Nothing more was sent." });
        operation.failureReported = true;
    }
    else if (senderState == SysExMultiMsgTimer::portClosed)
    {
        stopStreamForLostLink (operation);
    }
}

void StreamStepRunner::stopStreamForLostLink (PresetStateMachine& operation)
{
    auto* midi = owner.getMidiProcessing();

    // A stream is in flight only while the operation stands on the check step, since its start
    // step has already advanced.
    if (midi == nullptr || operation.failureReported || operation.getCurrentStep() != Step::multimsgTimerCheck)
        return;

    auto& sender = midi->getMultiMessageSender();

    // A sender that had already stopped because its port closed has nothing left to cancel, but
    // its data was cut off all the same, so the user is still told.
    if (! sender.cancel() && sender.getState() != SysExMultiMsgTimer::portClosed)
        return;

    const auto content = getStreamContent (operation.getStep (operation.getStepIndex() - 1));
    NoticeBoard::get().post ({ Notice::Icon::warning, Ded3DeviceManager::productName,
                               "Connection lost:\n\nThe " + content + " was not written: the link to the KR5 dropped while "
                                   + operation.getName() + " was sending it." });
    operation.failureReported = true;
}

bool StreamStepRunner::startStream (PresetStateMachine& operation, int code)
{
    if (code == Step::presetImport)
        return importPreset (operation);

    auto* midi = owner.getMidiProcessing();

    if (operation.data.getSize() == 0 || midi == nullptr)
        return false;

    auto& sender = midi->getMultiMessageSender();
    // The sender is started only when it has accepted the data.
    return sender.setData (operation.data.getData(), operation.data.getSize(), (juce::uint8) codec.getModel())
           && sender.start (1);
}

bool StreamStepRunner::importPreset (PresetStateMachine& operation)
{
    // Conversion and retargeting work on a copy, so operation.data keeps the preset as it was
    // loaded. Retargeting comes second and so applies to the converted form, the one that is sent.
    auto message = operation.data;

    if (! owner.getIdentity().convertPresetForDevice (message))
    {
        NoticeBoard::get().post ({ Notice::Icon::warning, Ded3DeviceManager::productName,
                                   "Import Preset Error: Unable to convert preset data." });
        // The specific message has just been posted; the flag marks the failure as told before
        // runStreamStep() finishes the operation as failed.
        operation.failureReported = true;
        return false;
    }

    if (! owner.getIdentity().retargetPresetDump (operation.location[0], operation.location[1], message))
    {
        NoticeBoard::get().post ({ Notice::Icon::warning, Ded3DeviceManager::productName,
                                   "Import Preset Error: Unable to set destination preset number." });
        operation.failureReported = true;
        return false;
    }

    auto* midi = owner.getMidiProcessing();

    if (midi == nullptr)
        return false;

    DeviceVersionInfo version;
    owner.getIdentity().getVersionInfo (version, false);
    auto& sender = midi->getMultiMessageSender();

    // The preset goes out under the model from the version info, whereas startStream() uses the
    // codec's model for the other streams.
    return sender.setData (message.getData(), message.getSize(), version.model) && sender.start (1);
}
