#include "SimulatedBlockTypes.h"

#include <iterator>

namespace
{
using Row = SimulatedBlockTypes::Row;

constexpr Row rows[] {
    { 1, 1, 1, 14910 },     { 2, 2, 2, 131 },       { 3, 3, 34, 26 },       { 4, 35, 35, 8 },
    { 5, 36, 36, 3 },       { 7, 46, 49, 38 },      { 8, 50, 53, 21 },      { 9, 54, 57, 34 },
    { 10, 58, 61, 148 },    { 11, 62, 65, 107 },    { 12, 66, 69, 74 },     { 13, 70, 73, 92 },
    { 14, 74, 77, 122 },    { 15, 178, 181, 97 },   { 16, 78, 81, 33 },     { 17, 82, 85, 34 },
    { 18, 86, 89, 22 },     { 19, 90, 93, 36 },     { 20, 94, 97, 26 },     { 21, 98, 101, 13 },
    { 22, 106, 109, 23 },   { 23, 110, 113, 115 },  { 24, 114, 117, 38 },   { 25, 118, 121, 45 },
    { 26, 122, 125, 13 },   { 28, 126, 129, 24 },   { 29, 182, 185, 3 },    { 30, 186, 189, 7 },
    { 31, 130, 133, 43 },   { 32, 134, 137, 68 },   { 33, 138, 141, 36 },   { 34, 142, 145, 16 },
    { 35, 146, 149, 20 },   { 36, 150, 153, 14 },   { 37, 154, 157, 38 },   { 38, 158, 161, 49 },
    { 39, 162, 165, 41 },   { 40, 102, 105, 16 },   { 41, 37, 37, 11 },     { 42, 38, 38, 11 },
    { 43, 39, 39, 11 },     { 44, 40, 40, 11 },     { 45, 41, 41, 11 },     { 46, 42, 42, 27 },
    { 47, 43, 43, 27 },     { 48, 44, 44, 27 },     { 49, 45, 45, 27 },     { 50, 166, 169, 25 },
    { 51, 170, 173, 22 },   { 52, 174, 177, 7 },    { 53, 190, 190, 258 },  { 54, 191, 194, 8 },
    { 55, 195, 198, 21 },   { 56, 199, 199, 6509 }, { 57, 200, 200, 1526 }, { 58, 201, 201, 351 }
};
} // namespace

namespace SimulatedBlockTypes
{
const Row* findByEffectId (int effectId)
{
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
} // namespace SimulatedBlockTypes
