/*
 * Fills a library entry through the caller's requests: type and id first, then the block's record,
 * its data and last its modifiers, whose walk is bounded by the record's parameter count. Missing
 * data or an unanswered modifier does not end the reading but turns the result false, so an entry
 * can be partly filled when read fails.
 */
#include "BlockEntryReader.h"

#include "effects/EffectCatalogue.h"
#include "effects/EffectManager.h"
#include "protocol/BlockTypes.h"

BlockEntryReader::BlockEntryReader (Requests& requestsToUse, const EffectManager* effectsToUse)
    : requests (requestsToUse), effects (effectsToUse)
{
}

bool BlockEntryReader::read (BlockLibraryEntry& entry, int effectId) const
{
    const auto id = (juce::uint16) effectId;
    const auto type = getEffectType (id);

    if (type == BlockType::shunt)
        return false;

    entry.setEffectType (type);
    entry.setEffectId (id);

    GridBlockRecord record;

    if (! requests.requestBlockRecord (id, record))
        return false;

    juce::MemoryBlock replies;
    const auto dataRead = requests.requestBlockReplies (id, replies);

    if (dataRead)
        entry.setDataBlock (replies, true);

    // readModifiers stands first so that the modifiers are read even when the data was not.
    return readModifiers (entry, id, record.getParameterCount()) && dataRead;
}

bool BlockEntryReader::readModifiers (BlockLibraryEntry& entry, int effectId, int parameterCount) const
{
    if (effects == nullptr)
        return true;

    bool complete = true;

    for (int parameter = 0; parameter < parameterCount; ++parameter)
    {
        if (requests.shouldStop())
            return false;

        const auto definition = effects->getParamDefinition (effectId, parameter);

        if (definition == nullptr || (definition->getProperties().flags & ParamDefinition::modifierAssignableFlag) == 0)
            continue;

        // An unanswered query could hide a modifier: the entry would be incomplete.
        juce::uint32 modifier = 0;

        // An unanswered query and an answer of 0 are kept apart: the first makes the entry
        // incomplete, the second is a plain parameter.
        if (! requests.requestModifierId (effectId, parameter, modifier))
        {
            complete = false;
            continue;
        }

        if (modifier == 0)
            continue;

        juce::MemoryBlock replies;

        // The modifier is read like a block, with its own id in the block's place.
        if (requests.requestBlockReplies ((int) modifier, replies))
            entry.addRecord ((juce::uint16) parameter, replies);
        else
            complete = false;
    }

    return complete;
}
