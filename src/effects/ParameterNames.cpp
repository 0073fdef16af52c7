/*
 * Turns a layout's symbolic parameter name into an id by scanning the table of the block type from
 * its start. Types that share a vocabulary are first mapped to the type that owns the table, so
 * input2 is looked up in the table of input1.
 */
#include "effects/ParameterNames.h"

#include "protocol/BlockTypes.h"

namespace
{
/** The block type whose table a type shares, or the type itself. */
int getTableOwner (int blockType)
{
    switch (blockType)
    {
        case BlockType::input2:
        case BlockType::input3: return BlockType::input1;
        case BlockType::output2: return BlockType::output1;
        default: return blockType;
    }
}

bool isUnlistedBlockType (int blockType)
{
    return blockType < BlockType::first || blockType > BlockType::last || blockType == BlockType::inputUsb
           || blockType == BlockType::inputUsbSecond || blockType == BlockType::output3
           || blockType == BlockType::output4;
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
    // Tested before the table lookup, so these types give the placeholder id whatever the name is,
    // and never -1.
    if (isUnlistedBlockType (blockType))
        return unlistedBlockTypeParameterId;

    if (auto* table = findParameterNameTable (blockType))
        for (auto& entry : table->names)
            if (name == entry.name)
                return entry.id;

    return -1;
}
