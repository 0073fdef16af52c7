/*
 * Answers questions about one device model by scanning its id tables and indexing its block-type
 * table. An effect id is first turned into a type by getEffectType, and the type then leads to the
 * row with instance, channel and parameter counts. Unknown ids fall to type 0, so the block-type
 * table needs a row 0.
 */
#include "effects/ModelCatalogue.h"

int ModelCatalogue::getEffectType (juce::uint16 effectId) const
{
    if (effectId >= firstShuntId)
        return BlockType::shunt;

    for (auto& row : effectTypes)
        if (row.id == effectId)
            return findBlockType (row.type) != nullptr ? row.type : 0;

    return 0;
}

bool ModelCatalogue::getEffectName (juce::uint16 effectId, juce::String& name) const
{
    // The name is limited to the 64-id window, unlike the type: with a first shunt id of 1024, id
    // 1087 is "Shunt" here, while 1088 goes on to the table scan.
    if (isShuntId (effectId))
    {
        name = "Shunt";
        return true;
    }

    name.clear();

    for (auto& row : effectNames)
    {
        if (row.id == effectId)
        {
            name = row.name;
            break;
        }
    }

    return name.isNotEmpty();
}

bool ModelCatalogue::isShuntId (juce::uint16 effectId) const noexcept
{
    return effectId >= firstShuntId && effectId < firstShuntId + numShuntIds;
}

const BlockTypeInfo* ModelCatalogue::findBlockType (int type) const noexcept
{
    if (type < 0 || (std::size_t) type >= blockTypes.size())
        return nullptr;

    // The type itself is the index, so row n must describe type n, without gaps.
    return &blockTypes[(std::size_t) type];
}

const BlockTypeInfo& ModelCatalogue::getBlockTypeOf (juce::uint16 effectId) const
{
    return blockTypes[(std::size_t) getEffectType (effectId)];
}

int ModelCatalogue::getMaxInstances (int type) const noexcept
{
    auto* row = findBlockType (type);
    return row != nullptr ? row->maxInstances : 0;
}

int ModelCatalogue::getChannelCount (int type) const noexcept
{
    auto* row = findBlockType (type);
    return row != nullptr ? row->channels : 0;
}

int ModelCatalogue::getParamCount (int type) const noexcept
{
    auto* row = findBlockType (type);
    return row != nullptr ? row->paramCount : 0;
}

int ModelCatalogue::getFirstEffectIdOfType (int type) const noexcept
{
    for (auto& row : effectTypes)
        if (row.type == type)
            return row.id;

    return -1;
}

void ModelCatalogue::getEffectIdsOfType (int type, juce::Array<juce::uint16>& ids) const
{
    for (auto& row : effectTypes)
        if (row.type == type)
            ids.add ((juce::uint16) row.id);
}

bool ModelCatalogue::isEffectInstanceAvailable (juce::uint16 effectId) const
{
    return isInstanceWithinLimit (effectId, getMaxInstances (getEffectType (effectId)));
}

bool ModelCatalogue::isInstanceWithinLimit (juce::uint16 effectId, int instanceLimit) const
{
    if (instanceLimit <= 0)
        return false;

    auto first = getFirstEffectIdOfType (getEffectType (effectId));

    if (first < 0)
        return false;

    // Ids of a type must run consecutively from its first row: with first id 202 and a limit of 2,
    // 203 gives 1 and passes, 204 gives 2 and fails.
    return (int) effectId - first < instanceLimit;
}
