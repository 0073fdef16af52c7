/*
 * Answers questions about effect ids and block types by forwarding to kr5ModelCatalogue and the
 * parameter class tables. For parameter questions an id is first turned into its block type, whose
 * row or class-list entries then decide; isBypassable and hasChannels work from fixed id ranges
 * instead. Nothing here keeps state, and -1 stands for a missing special parameter.
 */
#include "effects/EffectCatalogue.h"

namespace
{
/** The connected model's row of the id's block type, or nullptr for id 0 and shunts. */
const BlockTypeInfo* findSpecialParamRow (juce::uint16 effectId)
{
    // The test is on the block type, not on an id range, so whatever id the catalogue types as a
    // shunt is ruled out before a row is read.
    if (effectId == 0 || getEffectType (effectId) == BlockType::shunt)
        return nullptr;

    return &kr5ModelCatalogue.getBlockTypeOf (effectId);
}

// The column is a pointer to a BlockTypeInfo member, so this one function serves all the
// special-parameter getters.
int specialParam (juce::uint16 effectId, int BlockTypeInfo::*column)
{
    auto* row = findSpecialParamRow (effectId);
    return row != nullptr ? row->*column : -1;
}

bool isSpecialParam (juce::uint16 effectId, int paramId, int BlockTypeInfo::*column)
{
    auto id = specialParam (effectId, column);
    // Without the test for -1, a paramId of -1 would match a block type that lacks the parameter.
    return id != -1 && id == paramId;
}

bool listContains (const CatalogueTable<ParamClassEntry>& list, int type, int paramId)
{
    for (auto& entry : list)
        if (entry.type == type && entry.paramId == paramId)
            return true;

    return false;
}

// The lists come as pointers because an initializer_list holds copies of its elements.
bool isInClassList (juce::uint16 effectId, int paramId, std::initializer_list<const CatalogueTable<ParamClassEntry>*> lists)
{
    // Id 0 and shunts stop here, before their block type could match a list entry.
    if (findSpecialParamRow (effectId) == nullptr)
        return false;

    auto type = getEffectType (effectId);

    for (auto* list : lists)
        if (listContains (*list, type, paramId))
            return true;

    return false;
}

bool isInRange (int value, int first, int last)
{
    return value >= first && value <= last;
}
} // namespace

int getEffectType (juce::uint16 effectId)
{
    return kr5ModelCatalogue.getEffectType (effectId);
}

bool getEffectName (juce::uint16 effectId, juce::String& name)
{
    return kr5ModelCatalogue.getEffectName (effectId, name);
}

int getParamCount (juce::uint16 effectId)
{
    return kr5ModelCatalogue.getBlockTypeOf (effectId).paramCount;
}

int getTypeParamId (juce::uint16 effectId)
{
    return specialParam (effectId, &BlockTypeInfo::typeParam);
}

int getBypassParamId (juce::uint16 effectId)
{
    return specialParam (effectId, &BlockTypeInfo::bypassParam);
}

int getMixParamId (juce::uint16 effectId)
{
    return specialParam (effectId, &BlockTypeInfo::mixParam);
}

int getGlobalMixParamId (juce::uint16 effectId)
{
    return specialParam (effectId, &BlockTypeInfo::globalMixParam);
}

int getQuickParamId (juce::uint16 effectId)
{
    return getBypassParamId (effectId);
}

bool isMixParam (juce::uint16 effectId, int paramId)
{
    return isSpecialParam (effectId, paramId, &BlockTypeInfo::mixParam);
}

bool isBypassParam (juce::uint16 effectId, int paramId)
{
    return isSpecialParam (effectId, paramId, &BlockTypeInfo::bypassParam);
}

bool isHighCutParam (juce::uint16 effectId, int paramId)
{
    return isInClassList (effectId, paramId, { &highCutParamTable });
}

bool isBipolarParam (juce::uint16 effectId, int paramId)
{
    return isInClassList (effectId, paramId, { &spreadParamTable, &panParamTable, &signedGainParamTable });
}

bool isTempoParam (juce::uint16 effectId, int paramId)
{
    return isInClassList (effectId, paramId, { &tempoParamTable });
}

bool isBypassable (juce::uint16 effectId, int model)
{
    if (model != DeviceModel::kr5 || effectId == 0 || isShuntId (effectId))
        return false;

    // Only ids 2 to 190 are held against the exceptions below; 1 and 191, for example, give true
    // at once.
    if (effectId < 2 || effectId > 190)
        return true;

    // The ranges include both ends: 126 and 129 give false, 125 and 130 give true.
    return ! (effectId == 2 || isInRange (effectId, 126, 129) || isInRange (effectId, 174, 177)
              || isInRange (effectId, 182, 185) || effectId == 190);
}

bool hasChannels (juce::uint16 effectId, int model)
{
    if (model != DeviceModel::kr5)
        return false;

    // Ids in the gaps have no channels: 133 and 138 do, 134 to 137 do not.
    return effectId == 2 || isInRange (effectId, 37, 133) || isInRange (effectId, 138, 165)
        || isInRange (effectId, 178, 181) || isInRange (effectId, 191, 198) || isInRange (effectId, 202, 205);
}

bool isEffectInstanceAvailable (juce::uint16 effectId, std::optional<FirmwareVersion> version)
{
    // On firmware 8.01 the Multi Delay's limit is 1, which rules out its second instance; without
    // a version the catalogue's own count is the limit.
    return kr5ModelCatalogue.isInstanceWithinLimit (effectId, getMaxInstances (getEffectType (effectId), version));
}

bool getBlockTypeName (int type, juce::String& name)
{
    auto* row = kr5ModelCatalogue.findBlockType (type);
    // The caller's string is overwritten even when the lookup fails, so it never keeps an earlier
    // name.
    name = row != nullptr ? row->name : "";
    return name.isNotEmpty();
}

int getMaxInstances (int type, std::optional<FirmwareVersion> version)
{
    // The Multi Delay's second instance needs firmware 8.02.
    if (type == BlockType::multiDelay && version.has_value() && ! version->isAtLeast (8, 2))
        return 1;

    return kr5ModelCatalogue.getMaxInstances (type);
}

int getChannelCount (int type)
{
    return kr5ModelCatalogue.getChannelCount (type);
}

int getFirstEffectIdOfType (int type)
{
    return kr5ModelCatalogue.getFirstEffectIdOfType (type);
}

void getEffectIdsOfType (int type, juce::Array<juce::uint16>& ids)
{
    kr5ModelCatalogue.getEffectIdsOfType (type, ids);
}
