#pragma once

#include "effects/CatalogueTable.h"
#include "protocol/BlockTypes.h"
#include "protocol/DeviceInfo.h"

#include <juce_core/juce_core.h>

/** One row of an effect-name table: an effect id and its display name. */
struct EffectNameEntry
{
    int id;
    const char* name;
};

/** One row of an id-to-type table: the block type of an effect id. */
struct EffectTypeEntry
{
    int type;
    int id;
};

/**
    One row of a block-type table. Parameter columns hold -1 where the type has no such parameter;
    maxInstances 0 means the block kind is absent on the model.
*/
struct BlockTypeInfo
{
    int type;
    int maxInstances;
    int channels;
    int paramCount;
    int typeParam;
    int bypassModeParam;
    int bypassParam;
    int mixParam;
    int globalMixParam;
    const char* name; /**< empty for a type without a name */
};

/** A firmware version as the device reports it; the beta flag of the major number is not part of the number. */
struct FirmwareVersion
{
    int majorVersion = 0;
    int minorVersion = 0;

    /** The major number without its flag bit. */
    constexpr int getMajor() const noexcept { return majorVersion & ~firmwareBetaFlag; }

    /** True when this version is at least major.minor. */
    constexpr bool isAtLeast (int major, int minor) const noexcept
    {
        return getMajor() > major || (getMajor() == major && minorVersion >= minor);
    }
};

/** How many shunt ids a model offers from its first shunt id on. */
constexpr int numShuntIds = 64;

/**
    The block catalogue of one device model: which block type every effect id belongs to, and what
    each block type offers on that model (instances, channels, parameters, special parameters).

    Every id from firstShuntId upward counts as a shunt.
*/
struct ModelCatalogue
{
    int modelId;
    CatalogueTable<BlockTypeInfo> blockTypes;
    CatalogueTable<EffectTypeEntry> effectTypes;
    CatalogueTable<EffectNameEntry> effectNames; /**< empty for models without a name table */
    int firstShuntId;

    /** The block type of an effect id: BlockType::shunt from firstShuntId on, else the type of the first
        id-to-type row with this id; 0 when there is no row or its type is not in the block-type table. */
    int getEffectType (juce::uint16 effectId) const;

    /** The display name of an effect id: "Shunt" for the 64 shunt ids, else the name-table text.
        Returns false, with an empty name, when the id has no name. */
    bool getEffectName (juce::uint16 effectId, juce::String& name) const;

    /** True for the model's 64 shunt ids. */
    bool isShuntId (juce::uint16 effectId) const noexcept;

    /** The block-type row of a type, or nullptr for a type outside the table. */
    const BlockTypeInfo* findBlockType (int type) const noexcept;

    /** The block-type row of an effect id's type (the row of type 0 for an unknown id). */
    const BlockTypeInfo& getBlockTypeOf (juce::uint16 effectId) const;

    /** maxInstances of a type; 0 for a type outside the table. */
    int getMaxInstances (int type) const noexcept;

    /** channels of a type; 0 for a type outside the table. */
    int getChannelCount (int type) const noexcept;

    /** paramCount of a type; 0 for a type outside the table. */
    int getParamCount (int type) const noexcept;

    /** The first effect id of a type in the id-to-type table, -1 when the type has none. */
    int getFirstEffectIdOfType (int type) const noexcept;

    /** Appends every effect id of a type to the array, in table order. */
    void getEffectIdsOfType (int type, juce::Array<juce::uint16>& ids) const;

    /** True when the id's instance number (its distance from the first id of its type) is below the
        type's instance count on this model. */
    bool isEffectInstanceAvailable (juce::uint16 effectId) const;

    /** True when the id's instance number is below the given limit; false for a limit of 0 or less or
        a type without ids. */
    bool isInstanceWithinLimit (juce::uint16 effectId, int instanceLimit) const;
};
