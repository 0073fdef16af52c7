/*
 * Turns a step code of a device operation into one message, queues it with the manager and hands
 * back the transaction the step then waits for. A null result means that there is nothing to wait
 * for. Most messages are built in one shared member buffer, which the next step overwrites. The
 * version query is also a search through the supported models: it keeps its place between calls in
 * candidateIndex and relies on the operation's retry count, so the model probe, which resets that
 * place, belongs before it. Taking the port lock is independent of the steps.
 */
#include "RequestStepRunner.h"

#include "Ded3DeviceManager.h"
#include "OperationSteps.h"
#include "protocol/CabTransfer.h"
#include "protocol/ExclusivePortLock.h"
#include "protocol/MidiProcessing.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExFrame.h"
#include "protocol/SysExFunctions.h"

#include <cstring>

namespace Step = OperationStep;

namespace
{
// Used by the model probe and by saving a preset; requests sent without a timeout argument get the
// 3000 ms default of send().
constexpr int longTimeoutMs = 10000;
// With 2, a model is asked at retry counts 0 and 1, and a count of 2 moves the search on.
constexpr int attemptsPerCandidate = 2;

// Copies the bit pattern rather than converting the number: 1.0f becomes 0x3F800000, not 1. Going
// through memcpy avoids reading a float through an integer pointer, which is undefined behaviour.
juce::uint32 floatBits (float value)
{
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}
} // namespace

RequestStepRunner::RequestStepRunner (Ded3DeviceManager& ownerToUse, ParamMessageCodec& codecToUse)
    : owner (ownerToUse), codec (codecToUse)
{
}

//==============================================================================
std::unique_ptr<SysExTransaction> RequestStepRunner::send (int timeoutMs)
{
    return owner.queueKeptRequest (messageBuffer, (juce::uint32) timeoutMs);
}

std::unique_ptr<SysExTransaction> RequestStepRunner::sendParam (int kind, int a, int b, juce::uint32 value,
                                                                int timeoutMs)
{
    codec.buildRequest (messageBuffer, kind, a, b, &value);
    return send (timeoutMs);
}

std::unique_ptr<SysExTransaction> RequestStepRunner::runRequestStep (PresetStateMachine& operation, int code)
{
    // Block ids are 16 bits wide in the messages, so higher bits are dropped: 0x1002E is sent as
    // 0x2E.
    const auto blockId = operation.blockId & 0xFFFF;

    switch (code)
    {
        case Step::queryDeviceModel:
            // Any earlier detection has to go first. While a model counts as detected,
            // queryDeviceVersion() asks only that one and never walks the candidates.
            owner.getIdentity().setDetectedModel (false, 0);
            candidateIndex = 0;
            buildSysEx (messageBuffer, SysExFunction::probe, nullptr, 0, DeviceModel::anyDevice);
            return send (longTimeoutMs);

        case Step::queryDeviceVersion:
            return queryDeviceVersion (operation);

        case Step::queryDeviceName:
            if (owner.getCapabilities().supportsDeviceNameQuery())
            {
                codec.buildRequest (messageBuffer, paramKindValueWithText, Ded3DeviceManager::deviceNameBlock,
                                    Ded3DeviceManager::deviceNameParameter, nullptr);
                return send();
            }

            return {};

        case Step::querySysInfo:
            buildSysEx (messageBuffer, SysExFunction::systemInfo, nullptr, 0, (juce::uint8) codec.getModel());
            return send();

        case Step::patchSave:
            codec.buildSavePresetMessage (messageBuffer, (juce::uint32) operation.numberArg);
            return send (longTimeoutMs);

        case Step::patchChange:
            codec.buildChangePresetMessage (messageBuffer, (juce::uint32) operation.numberArg);
            return send();

        case Step::patchName:
            codec.buildPresetNameMessage (messageBuffer, operation.textArg);
            return send();

        case Step::sceneChange:
            codec.buildChangeSceneMessage (messageBuffer, (juce::uint32) operation.numberArg);
            return send();

        case Step::sceneName:
            codec.buildIndexedNameMessage (messageBuffer, operation.numberArg, operation.textArg);
            return send();

        case Step::patchDump:
        case Step::cabDump:
        {
            // Dump requests are built straight into a transaction of their own, not into
            // messageBuffer, and use the transaction's default timeout. The preset location is
            // passed with entry 1 before entry 0.
            auto transaction = std::make_unique<SysExTransaction> (SysExTransaction::defaultTimeoutMs);

            if (code == Step::patchDump)
                buildPresetRequest (*transaction, { operation.location[1], operation.location[0] });
            else
                buildCabRequest (*transaction, (juce::uint32) operation.numberArg);

            return owner.queueKeptRequest (std::move (transaction));
        }

        case Step::setTempo:
        {
            // The tempo travels as the bits of a float in the 32-bit value field.
            const auto value = floatBits (operation.tempoArg);
            codec.buildRequest (messageBuffer, paramKindSetValue, 2, 32, &value, nullptr, 0, true);
            return send();
        }

        case Step::gridSetPosition:
            codec.buildKind48Message (messageBuffer, (juce::uint32) operation.cellArg);
            return send();

        case Step::effectDelete:
            codec.buildKind51Message (messageBuffer);
            return send();

        case Step::effectInsert:
            codec.buildRequest (messageBuffer, paramKindInsertBlock, blockId, 0, nullptr);
            return send();

        case Step::effectBypass:
            // 0 and 1 are sent as the explicit state to set; any other number, such as -1, asks
            // the device to toggle instead.
            if (operation.numberArg == 0 || operation.numberArg == 1)
                codec.buildKind18Message (messageBuffer, blockId, (juce::uint32) operation.numberArg);
            else
                codec.buildRequest (messageBuffer, paramKindToggleBypass, blockId, 0, nullptr);

            return send();

        case Step::effectSetChannel:
            // One run sends one channel change and takes it off the operation's list. With two
            // entries, the first two runs send a request and the third returns null.
            if (! operation.channelList.isEmpty())
            {
                const auto change = operation.channelList.removeAndReturn (0);
                codec.buildSetBlockChannelMessage (messageBuffer, change.blockId, (juce::uint32) change.channel);
                return send();
            }

            return {};

        case Step::effectChannelCopyTo:
        {
            // Entry 0 goes into the id field, while entries 2 and 1, in that order, become the two
            // data bytes, each cut to 8 bits.
            const juce::uint8 data[] { (juce::uint8) operation.copyChannel[2], (juce::uint8) operation.copyChannel[1] };
            codec.buildRequest (messageBuffer, paramKindChannelCopy, operation.copyChannel[0], 0, nullptr, data, 2);
            return send();
        }

        case Step::effectReset:
            codec.buildKind52Message (messageBuffer, blockId);
            return send();

        // A move carries no block id; the whole job is in the 32-bit value.
        case Step::effectMove:
            return sendParam (paramKindMoveBlock, 0, 0, (juce::uint32) operation.numberArg);

        case Step::effectSwap:
        {
            const auto model = codec.getModel();
            const auto isOlderModel = model == DeviceModel::zibFx3 || model == DeviceModel::kr2;
            // zibFx3 and kr2 take the swap under a different message kind than kr5, so the kind
            // follows the codec's current model.
            const auto kind = model == DeviceModel::kr5 ? paramKindSwapBlocks
                                                        : (isOlderModel ? paramKindSwapBlocksOlder : 0);
            const juce::uint8 data[] { (juce::uint8) operation.idList[0], (juce::uint8) operation.idList[1],
                                       operation.flagByte };
            const juce::uint32 zero = 0;
            codec.buildRequest (messageBuffer, kind, blockId, 0, &zero, data, 3, true);
            return send();
        }

        case Step::queryEditorRefresh:
        case Step::clearEditorRefresh:
        {
            int block = 0, parameter = 0;

            // The parameter's address depends on the device; when the capabilities give none, both
            // refresh steps send nothing.
            if (! owner.getCapabilities().getEditorRefreshParam (block, parameter))
                return {};

            if (code == Step::queryEditorRefresh)
            {
                codec.buildRequest (messageBuffer, paramKindValueWithText, block, parameter, nullptr);
            }
            else
            {
                // Zero has the same bits as an integer and as 0.0f, so floatBits() is not needed
                // here.
                const juce::uint32 zero = 0;
                codec.buildRequest (messageBuffer, paramKindSetValue, block, parameter, &zero, nullptr, 0, true);
            }

            return send();
        }

        default:
            // Codes outside the catalogue have nothing to do.
            return {};
    }
}

void RequestStepRunner::takePortLock()
{
    const auto models = owner.getIdentity().getSupportedModels();
    auto* midi = owner.getMidiProcessing();

    // The lock is taken under a single model id. With two supported models there is no such id, so
    // nothing is locked and no event is posted.
    if (models.size() != 1 || portLock == nullptr || midi == nullptr)
        return;

    juce::String inName, outName;
    midi->getPortManager().getCurrentInputName (true, inName);
    midi->getPortManager().getCurrentOutputName (true, outName);

    if (! portLock->acquire ((juce::uint16) models.getFirst().modelId, inName, outName, false))
        owner.getEvents().postEvent (DeviceEvent::portLockFailed, 1, 0);
}

// Asks the detected model if there is one, otherwise the current candidate. For supported models A
// and B that do not answer, successive calls send to A, A, B, B and then return null. This needs
// the retry count to rise by one for each timeout between the calls.
std::unique_ptr<SysExTransaction> RequestStepRunner::queryDeviceVersion (PresetStateMachine& operation)
{
    juce::uint8 model = 0;

    if (owner.getIdentity().isModelDetected())
    {
        model = owner.getIdentity().getDetectedModel();
    }
    else
    {
        if (operation.retryCount >= attemptsPerCandidate)
        {
            ++candidateIndex;
            // Gives the next candidate its own two attempts. If the count stayed at 2, each
            // further call would skip to another model after a single try.
            operation.retryCount = 0;
        }

        const auto models = owner.getIdentity().getSupportedModels();

        // Ends the search after the last candidate, and also covers an empty list, where index 0
        // is already out of range.
        if (! juce::isPositiveAndBelow (candidateIndex, models.size()))
            return {};

        model = (juce::uint8) models[candidateIndex].modelId;
    }

    // Both model settings follow the candidate before anything is sent, so during the search the
    // codec's model is a trial value and not yet one the device has confirmed.
    currentSysExModel = model;
    codec.setModel (model);
    buildSysEx (messageBuffer, SysExFunction::version, nullptr, 0, model);
    return send();
}

