/*
 * Builds the list that turns a foot switch's value into a block id. A model's table is copied,
 * corrected for the firmware and, for function 0, has blocks blanked in place; the single lookup
 * builds the same list and picks one position. The firmware step comes first because it searches
 * by block id, and blanking keeps the length so that positions still match the device's values.
 */
#include "footcontroller/KwBlockList.h"

namespace
{
constexpr int kr5Model = 18, model17 = 17, model16 = 16;

// The KR5 from firmware 8.02; before it the same without block 75 (position 50).
constexpr int kr5Blocks[] { 58,  59,  62,  63,  78,  79,  46,  47,  2,   70,  71,  118, 119, 120, 122, 123, 186,
                            187, 182, 183, 114, 115, 116, 117, 82,  83,  98,  99,  146, 147, 148, 149, 50,  51,
                            52,  53,  37,  38,  39,  40,  166, 138, 139, 126, 127, 128, 129, 154, 155, 74,  75,
                            191, 192, 42,  43,  44,  54,  55,  56,  57,  90,  91,  110, 178, 162, 163, 66,  67,
                            150, 86,  87,  130, 158, 159, 106, 107, 102, 103, 104, 105, 94,  95,  142, 143 };
constexpr int kr5BlockAddedIn802 = 75;

// The order of each table is part of its meaning, since a switch stores the position and not the
// id; an entry added or moved here shifts the blocks selected after it.
constexpr int model17Blocks[] { 58,  62,  78,  79,  46,  47,  2,   70,  71,  118, 119, 122, 123, 186, 187, 182,
                                183, 114, 115, 116, 117, 82,  83,  98,  99,  146, 147, 50,  51,  37,  38,  166,
                                138, 126, 127, 128, 129, 154, 74,  191, 192, 42,  43,  54,  55,  90,  91,  110,
                                178, 162, 163, 66,  150, 86,  87,  130, 158, 106, 107, 102, 103, 94,  95 };

// Model 16 before firmware 20; from 20 on blocks 202 and 203 follow block 121.
constexpr int model16Blocks[] { 58,  59,  62,  63,  78,  79,  46,  47,  48,  49,  2,   70,  71,  72,  73,  118, 119,
                                120, 121, 122, 123, 186, 187, 182, 183, 114, 115, 116, 117, 82,  83,  98,  99,  146,
                                147, 148, 149, 50,  51,  52,  53,  37,  38,  39,  40,  41,  195, 196, 166, 138, 139,
                                126, 127, 128, 129, 154, 155, 74,  75,  191, 192, 42,  43,  44,  45,  54,  55,  56,
                                57,  90,  91,  110, 111, 178, 179, 174, 162, 163, 66,  67,  150, 86,  87,  190, 130,
                                131, 158, 159, 170, 106, 107, 134, 102, 103, 104, 105, 94,  95,  142, 143 };
constexpr int model16BlocksAddedIn20[] { 202, 203 };
constexpr int model16InsertAfter = 121;

template <size_t size>
juce::Array<int> toArray (const int (&blocks)[size])
{
    return juce::Array<int> (blocks, (int) size);
}

/** Whether a switch set to function 0 cannot act on the block on this model. */
bool isOutOfFunctionZero (int modelId, int blockId)
{
    // Block 2 and blocks 126 to 129 are excluded whatever the model; the two pairs below depend on
    // it.
    if (blockId == 2 || (blockId >= 126 && blockId <= 129))
        return true;

    if ((blockId == 182 || blockId == 183) && (modelId == model17 || modelId == kr5Model))
        return true;

    return (blockId == 191 || blockId == 192) && (modelId == model16 || modelId == kr5Model);
}
} // namespace

juce::Array<int> KwBlockList::get (int modelId, int major, int minor, bool functionIsZero)
{
    // Without the mask a beta major of 83 (0x53) would pass for firmware 20 or later, although it
    // is 19.
    major &= ~0x40;
    juce::Array<int> list;

    if (modelId == kr5Model)
    {
        list = toArray (kr5Blocks);

        // Removal closes the gap: block 191 moves from position 51 to 50.
        if (major < 8 || (major == 8 && minor < 2))
            list.removeFirstMatchingValue (kr5BlockAddedIn802);
    }
    else if (modelId == model17)
    {
        list = toArray (model17Blocks);
    }
    else if (modelId == model16)
    {
        list = toArray (model16Blocks);

        // Block 121 is at position 18, so 202 and 203 take 19 and 20 and block 122 moves from 19
        // to 21.
        if (major >= 20)
            list.insertArray (list.indexOf (model16InsertAfter) + 1, model16BlocksAddedIn20, 2);
    }

    // Entries are overwritten, not removed: on the KR5 position 8 turns from block 2 into 0, while
    // position 9 still selects block 70.
    if (functionIsZero)
        for (auto& blockId : list)
            if (isOutOfFunctionZero (modelId, blockId))
                blockId = 0;

    return list;
}

int KwBlockList::getBlockId (int modelId, int major, int minor, bool functionIsZero, int position)
{
    // A 0 can therefore mean a blanked entry, a position past the end or a model without a list.
    const auto list = get (modelId, major, minor, functionIsZero);
    return juce::isPositiveAndBelow (position, list.size()) ? list.getUnchecked (position) : 0;
}
