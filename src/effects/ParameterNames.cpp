#include "effects/ParameterNames.h"

namespace
{
/** The block type whose table a type shares, or the type itself. */
int getTableOwner (int blockType)
{
    switch (blockType)
    {
        case 42:
        case 43: return 41;
        case 47: return 46;
        default: return blockType;
    }
}

bool isUnlistedBlockType (int blockType)
{
    return blockType < 1 || blockType > 58 || blockType == 44 || blockType == 45 || blockType == 48
        || blockType == 49;
}
} // namespace

const ParameterNameTable* findParameterNameTable (int blockType)
{
    auto owner = getTableOwner (blockType);

    for (auto& table : parameterNameTables)
        if (table.blockType == owner)
            return &table;

    return nullptr;
}

int getParameterIdForName (int blockType, const juce::String& name)
{
    if (isUnlistedBlockType (blockType))
        return unlistedBlockTypeParameterId;

    if (auto* table = findParameterNameTable (blockType))
        for (auto& entry : table->names)
            if (name == entry.name)
                return entry.id;

    return -1;
}
