/*
 * Asks the device for parameter definitions, value names, cab names and preset names, and stores
 * the answers in the effect manager. Requests go out through the owning worker object, and a
 * definition or value-name reply is filed under the ids it carries itself. The full read has a
 * fixed order: old definitions are cleared, new ones are read for the block types, and only then
 * are value names requested, because that pass looks up the stored definitions to learn which
 * parameters have names and over what range. A request that gets no answer marks the result
 * incomplete without stopping the run, while an exit request ends the loops early.
 */
#include "DefinitionJobs.h"

#include "DeviceManagerThread.h"

#include "Ded3DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "effects/EffectManager.h"
#include "protocol/BlockTypes.h"
#include "protocol/DeviceModels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int footControllerId = 199;
constexpr int presetNamesBlock = 1, presetNamesList = 0xFFFF;
constexpr int replyNameLength = 32;

/** The factory and legacy cabinet banks that job 2 reads, with the list each lands in. */
constexpr struct
{
    int bank, listId;
} factoryCabLists[] { { DeviceManagerThread::factory1Bank, 0xFFF0 },
                      { DeviceManagerThread::factory2Bank, 0xFFF1 },
                      { DeviceManagerThread::legacyBank, 0xFFF2 } };

/** The value range of a definition as whole numbers; false when either end is not a finite
    number inside the range of int, or the minimum lies above the maximum. */
bool getWholeRange (const ParamDefinition::Properties& properties, juce::int64& first, juce::int64& last)
{
    // The comparison is done in double because the largest int has no exact float form: it rounds
    // up to 2147483648, which a float comparison would let through and which would then overflow
    // the cast to int.
    const auto fits = [] (float value)
    {
        return std::isfinite (value) && (double) value >= (double) std::numeric_limits<int>::min()
               && (double) value <= (double) std::numeric_limits<int>::max();
    };

    if (! fits (properties.minimum) || ! fits (properties.maximum))
        return false;

    // Truncation goes towards zero, so a range of -0.5 to 3.7 becomes 0 to 3.
    first = (juce::int64) std::trunc (properties.minimum);
    last = (juce::int64) std::trunc (properties.maximum);
    return first <= last;
}

bool isKindOneOf (int kind, std::initializer_list<int> kinds)
{
    return std::find (kinds.begin(), kinds.end(), kind) != kinds.end();
}

juce::String getTypeName (int blockType)
{
    juce::String name;
    getBlockTypeName (blockType, name);
    return name;
}
} // namespace

DefinitionJobs::DefinitionJobs (DeviceManagerThread& owner) : thread (owner)
{
}

//==============================================================================
bool DefinitionJobs::readBlockDefinitions()
{
    auto* effects = thread.getEffectManager();

    if (effects == nullptr)
        return false;

    effects->clearDefinitions();
    bool complete = true;

    // The call stands to the left of && so that it still runs after an earlier type has failed;
    // the other way round, the first failure would skip all the remaining types.
    for (int type = BlockType::first; type <= BlockType::last && ! thread.threadShouldExit(); ++type)
        complete = readTypeDefinitions (type) && complete;

    // A separate pass, since it depends on the definitions that the loop above has stored.
    for (int type = BlockType::first; type <= BlockType::last && ! thread.threadShouldExit(); ++type)
        complete = readTypeValueNames (type) && complete;

    for (const auto& cabList : factoryCabLists)
        if (! thread.threadShouldExit())
            complete = readFactoryCabNames (cabList.bank, cabList.listId) && complete;

    // The loops just stop on an exit request and may leave complete true, so the exit state is
    // checked once more here.
    return complete && ! thread.threadShouldExit();
}

bool DefinitionJobs::readTypeDefinitions (int blockType)
{
    const auto effectId = getFirstEffectIdOfType (blockType);

    // A type without an effect id has nothing to read and counts as complete.
    if (effectId < 0)
        return true;

    thread.setStatusText ("Reading Block Definition for " + getTypeName (blockType));
    bool complete = true;
    int count = 0;

    // For this id the count comes from getParamCount(), and no block record is requested.
    if (effectId == footControllerId)
    {
        count = getParamCount ((juce::uint16) effectId);
    }
    else
    {
        GridBlockRecord record;

        // Without a record the count stays 0 and no definition is read; whether that counts as
        // complete depends on wasAnswered().
        if (thread.requestBlockRecord (effectId, record))
            count = record.getParameterCount();
        else
            complete = thread.requests->wasAnswered();
    }

    for (int parameter = 0; parameter < count; ++parameter)
    {
        if (thread.threadShouldExit())
            return false;

        if (thread.shouldReadParam (blockType, parameter))
            complete = readDefinition (effectId, parameter) && complete;
    }

    return complete;
}

bool DefinitionJobs::readTypeValueNames (int blockType)
{
    auto* effects = thread.getEffectManager();
    const auto effectId = getFirstEffectIdOfType (blockType);

    if (effects == nullptr || effectId < 0)
        return true;

    thread.setStatusText ("Reading Block Definition Strings for " + getTypeName (blockType));
    const auto count = getParamCount ((juce::uint16) effectId);
    bool complete = true;

    for (int parameter = 0; parameter < count; ++parameter)
    {
        if (thread.threadShouldExit())
            return false;

        if (! thread.shouldReadParam (blockType, parameter))
            continue;

        const auto definition = effects->getParamDefinition (effectId, parameter);

        // The count used here does not come from the block record of the first pass, so a
        // parameter may have no stored definition; it is passed over without marking the job
        // incomplete.
        if (definition == nullptr)
            continue;

        const auto properties = definition->getProperties();

        // Value kind 2 is included here, whereas readParamDefinition() leaves it out.
        if (isKindOneOf (properties.getValueKind(), { 1, 2, 10, 11, 12 }) && properties.hasNamedValues())
            complete = readValueNames (effectId, parameter, *definition) && complete;
    }

    return complete;
}

bool DefinitionJobs::readFactoryCabNames (int bank, int listId)
{
    // The list is shared through the worker, so it is emptied to keep one bank's names from
    // landing in the next bank's list.
    thread.cabNames.clearQuick();
    const auto complete = thread.readCabNames (bank);

    if (auto* effects = thread.getEffectManager())
    {
        // Whatever was received is stored even when the bank was read only in part; name and
        // number are added in step, so both lists keep the same order.
        for (const auto& [name, number] : thread.cabNames)
        {
            effects->addParamValueName (Ded3DeviceManager::cabinetBlockId, listId, name);
            effects->addCabinetParamValue (0, listId, number);
        }
    }

    return complete;
}

bool DefinitionJobs::readDefinition (int effectId, int parameterId)
{
    juce::MidiMessage first;

    if (! thread.exchangeRequest (paramKindDefinition, effectId, parameterId, 0, first))
        return false;

    // The handler's result is not passed on: true means the request was answered, even if the
    // reply had a non-zero status and nothing was stored.
    handleParamDefinitionReply (first);
    return true;
}

bool DefinitionJobs::readValueNames (int effectId, int parameterId, const ParamDefinition& definition)
{
    juce::int64 first = 0, last = 0;

    // A range that cannot be walked in whole numbers sends no requests and does not count as a
    // failure.
    if (! getWholeRange (definition.getProperties(), first, last))
        return true;

    bool complete = true;

    // The counter is 64 bits wide so that it can step past a maximum equal to the largest int and
    // end the loop.
    for (auto value = first; value <= last; ++value)
    {
        if (thread.threadShouldExit())
            return false;

        juce::MidiMessage nameReply;

        // Negative values travel as their 32-bit two's complement pattern, so -1 is sent as
        // 0xFFFFFFFF.
        if (thread.exchangeRequest (paramKindValueName, effectId, parameterId, (juce::uint32) (juce::int32) value, nameReply))
            handleValueNameReply (nameReply);
        else
            complete = false;
    }

    return complete;
}

//==============================================================================
bool DefinitionJobs::readParamDefinition (int effectId, int parameterId)
{
    auto* effects = thread.getEffectManager();

    if (effects == nullptr)
        return false;

    // Names are appended as replies arrive, so the old ones must go first or they would stay in
    // front of the new ones.
    if (auto definition = effects->getParamDefinition (effectId, parameterId))
    {
        definition->clearValues();
        definition->clearValueNames();
    }

    thread.setStatusText ({});

    if (thread.threadShouldExit())
        return false;

    auto complete = readDefinition (effectId, parameterId);
    // Looked up after the read, as the definition may not have existed before it. If the read went
    // unanswered, an older definition still serves to fetch the names.
    const auto definition = effects->getParamDefinition (effectId, parameterId);

    if (definition != nullptr)
    {
        const auto properties = definition->getProperties();

        if (isKindOneOf (properties.getValueKind(), { 1, 10, 11, 12 }) && properties.hasNamedValues())
            complete = readValueNames (effectId, parameterId, *definition) && complete;
    }

    return complete;
}

//==============================================================================
bool DefinitionJobs::isNameStartingHigh (const ParamMessage& nameReply) noexcept
{
    return nameReply.length > 0 && (nameReply.data[0] & 0x80) != 0;
}

juce::String DefinitionJobs::getReplyName (const ParamMessage& nameReply)
{
    if (isNameStartingHigh (nameReply))
        return {};

    // One byte longer than the longest name and zero-filled, so the text is terminated even when
    // all 32 characters are used.
    char buffer[replyNameLength + 1] {};
    const auto length = juce::jlimit (0, replyNameLength, (int) nameReply.length);

    for (int i = 0; i < length; ++i)
        buffer[i] = (char) ((nameReply.data[i] & 0x80) != 0 ? ' ' : nameReply.data[i]);

    return juce::String (buffer);
}

int DefinitionJobs::getPresetNameCount() const
{
    // The beta flag is masked out so that beta firmware compares by its plain major number.
    const auto major = thread.identity.major & ~firmwareBetaFlag;
    DeviceSystemInfo system;
    const auto reported = thread.deviceManager != nullptr && thread.deviceManager->getIdentity().getSystemInfo (system) ? (int) system.presetCount : 0;

    switch (thread.identity.model)
    {
        case DeviceModel::zibFx2: return 384;
        case DeviceModel::wq3:
        case DeviceModel::wq3Mk2: return 128;
        case DeviceModel::zibFx2Xl:
        // Firmware 15.3 gives 512, while 15.4 and 16.0 both give 768.
        case DeviceModel::zibFx2XlPlus: return major > 15 || (major == 15 && thread.identity.minor >= 4) ? 768 : 512;
        case DeviceModel::tz6:
        case DeviceModel::kr2:
        case DeviceModel::kr5: return 512;
        case DeviceModel::zibFx3: return reported != 0 ? reported : 512;
        // Any other model relies on the reported count; if that is 0, no names are requested and
        // the list ends up empty.
        default: return reported;
    }
}

juce::StringArray DefinitionJobs::getPresetNames() const
{
    // The worker changes this array without a lock, so callers get an empty list until the thread
    // has stopped.
    return thread.isThreadRunning() ? juce::StringArray() : presetNames;
}

bool DefinitionJobs::readPresetNames()
{
    presetNames.clearQuick();
    const auto count = getPresetNameCount();
    bool complete = true;

    for (int index = 0; index < count; ++index)
    {
        if (thread.threadShouldExit())
            return false;

        thread.setStatusText ("Reading preset name " + juce::String (index + 1) + " of " + juce::String (count) + "...");
        juce::MidiMessage first;
        juce::String name;

        if (! thread.exchangeRequest (paramKindPresetNameByIndex, 0, 0, (juce::uint32) index, first))
            complete = false;
        else if (thread.reply.status == 0)
            name = getReplyName (thread.reply);

        // Added even when empty, so that a name's position stays equal to its preset index.
        presetNames.add (name);
    }

    auto* effects = thread.getEffectManager();

    if (effects == nullptr)
        return false;

    // The old list is replaced only after the reading loop, so a run cancelled there leaves the
    // effect manager's names as they were.
    if (auto list = effects->getParamDefinition (presetNamesBlock, presetNamesList))
        list->clearValueNames();

    for (const auto& name : presetNames)
        effects->addParamValueName (presetNamesBlock, presetNamesList, name);

    return complete;
}

bool DefinitionJobs::handleValueNameReply (const juce::MidiMessage& replyMessage)
{
    auto* effects = thread.deviceManager != nullptr ? thread.deviceManager->getEffectManager() : nullptr;
    juce::int32 effectId = 0, parameterId = 0;
    juce::String name;

    // The name is added only after the parse has returned 0, because the ids and the name are
    // filled in by that call.
    return effects != nullptr && thread.codec.parseNamedItemReply (replyMessage, effectId, parameterId, name) == 0
           && effects->addParamValueName (effectId, parameterId, name);
}

bool DefinitionJobs::handleParamDefinitionReply (const juce::MidiMessage& replyMessage)
{
    auto* effects = thread.deviceManager != nullptr ? thread.deviceManager->getEffectManager() : nullptr;
    ParamMessage definition;

    if (effects == nullptr || ! parseParamMessage (replyMessage, definition) || definition.status != 0)
        return false;

    // The stated length is limited to the capacity of the data array, so the copy cannot read past
    // its end.
    const juce::MemoryBlock data (definition.data, (size_t) juce::jlimit (0, ParamMessage::maxDataLength, (int) definition.length));
    return effects->storeParamDefinition (definition.a, definition.b, data);
}
