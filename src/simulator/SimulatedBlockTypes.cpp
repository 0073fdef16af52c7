/*
 * Answers questions about a block from its effect id alone, using one constant table whose rows
 * each cover a run of consecutive ids. findByEffectId() does the search; the other functions read
 * the row it returns and have their own answer when there is none. The instance, channel and name
 * functions deal with shunt ids before they turn to the table.
 */
#include "SimulatedBlockTypes.h"

#include "protocol/ShuntIds.h"

#include <iterator>

namespace
{
using Row = SimulatedBlockTypes::Row;

// The rows follow the type number, not the effect ids: type 15 holds 178 to 181 but stands between
// 74 to 77 and 78 to 81. A search therefore cannot assume sorted ids. The runs must not overlap,
// since the first match wins; together they cover 1 to 201 without a gap.
constexpr Row rows[] {
    { 1, 1, 1, 14910, 1, "GLOBAL" }, { 2, 2, 2, 131, 4, "CTRL" },
    { 3, 3, 34, 26, 1, "MOD" }, { 4, 35, 35, 8, 1, "TUNER" },
    { 5, 36, 36, 3, 1, "IRCAP" }, { 7, 46, 49, 38, 4, "COMP" },
    { 8, 50, 53, 21, 4, "GEQ" }, { 9, 54, 57, 34, 4, "PEQ" },
    { 10, 58, 61, 148, 4, "AMP" }, { 11, 62, 65, 107, 4, "CAB" },
    { 12, 66, 69, 74, 4, "REV" }, { 13, 70, 73, 92, 4, "DLY" },
    { 14, 74, 77, 122, 4, "MTD" }, { 15, 178, 181, 97, 4, "PLEX" },
    { 16, 78, 81, 33, 4, "CHO" }, { 17, 82, 85, 34, 4, "FLG" },
    { 18, 86, 89, 22, 4, "ROT" }, { 19, 90, 93, 36, 4, "PHA" },
    { 20, 94, 97, 26, 4, "WAH" }, { 21, 98, 101, 13, 4, "FRM" },
    { 22, 106, 109, 23, 4, "TRM" }, { 23, 110, 113, 115, 4, "PIT" },
    { 24, 114, 117, 38, 4, "FIL" }, { 25, 118, 121, 45, 4, "DRV" },
    { 26, 122, 125, 13, 4, "ENH" }, { 28, 126, 129, 24, 4, "MIX" },
    { 29, 182, 185, 3, 1, "FBS" }, { 30, 186, 189, 7, 1, "FBR" },
    { 31, 130, 133, 43, 4, "SYN" }, { 32, 134, 137, 68, 1, "VOC" },
    { 33, 138, 141, 36, 2, "MGT" }, { 34, 142, 145, 16, 2, "XOV" },
    { 35, 146, 149, 20, 4, "GATE" }, { 36, 150, 153, 14, 2, "RNG" },
    { 37, 154, 157, 38, 4, "MBC" }, { 38, 158, 161, 49, 4, "TTD" },
    { 39, 162, 165, 41, 2, "RES" }, { 40, 102, 105, 16, 4, "VOL" },
    { 41, 37, 37, 11, 4, "IN 1" }, { 42, 38, 38, 11, 4, "IN 2" },
    { 43, 39, 39, 11, 4, "IN 3" }, { 44, 40, 40, 11, 4, "IN USB" },
    { 45, 41, 41, 11, 4, "IN USB" }, { 46, 42, 42, 27, 4, "OUT 1" },
    { 47, 43, 43, 27, 4, "OUT 2" }, { 48, 44, 44, 27, 4, "OUT 3" },
    { 49, 45, 45, 27, 4, "OUT 4" }, { 50, 166, 169, 25, 1, "LOOP" },
    { 51, 170, 173, 22, 1, "SFT" }, { 52, 174, 177, 7, 1, "RTA" },
    { 53, 190, 190, 266, 1, "MIDI" }, { 54, 191, 194, 8, 6, "MUX" },
    { 55, 195, 198, 21, 0, "IRP" }, { 56, 199, 199, 6509, 1, "FC" },
    { 57, 200, 200, 1526, 1, "PKW" }, { 58, 201, 201, 351, 1, "PERF" },
};
} // namespace

namespace SimulatedBlockTypes
{
const Row* findByEffectId (int effectId)
{
    // Both ends of a run belong to it: 61 is still "AMP", 62 is already "CAB". The returned
    // pointer refers to the constant table, so it stays valid and the caller must not delete it.
    for (const auto& row : rows)
        if (effectId >= row.firstId && effectId <= row.lastId)
            return &row;

    return nullptr;
}

bool isFirstOfType (int effectId)
{
    const auto* row = findByEffectId (effectId);
    return row != nullptr && row->firstId == effectId;
}

int getParameterCount (int effectId)
{
    const auto* row = findByEffectId (effectId);
    return row != nullptr ? row->parameterCount : 0;
}

int getInstanceIndex (int effectId)
{
    if (isShuntId ((juce::uint16) effectId))
        return effectId - firstShuntEffectId;

    const auto* row = findByEffectId (effectId);
    // For id 60 in the run 58 to 61 this gives 2. A result of 0 can mean a first instance or an
    // unknown id.
    return row != nullptr ? effectId - row->firstId : 0;
}

int getChannelCount (int effectId)
{
    // Without this test a shunt would get the default count of an id that has no row.
    if (isShuntId ((juce::uint16) effectId))
        return 0;

    const auto* row = findByEffectId (effectId);
    // A row may itself say 0 channels, as "IRP" does, so 0 does not imply a shunt.
    return row != nullptr ? row->channels : defaultChannelCount;
}

const char* getShortName (int effectId)
{
    if (isShuntId ((juce::uint16) effectId))
        return "SHUNT";

    const auto* row = findByEffectId (effectId);
    // The result is never null. It does not identify a type either: ids 40 and 41 both give "IN
    // USB".
    return row != nullptr ? row->shortName : "";
}
} // namespace SimulatedBlockTypes
