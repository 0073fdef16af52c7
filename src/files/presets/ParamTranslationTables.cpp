/*
 * Translates parameter indexes, parameter-set versions and firmware numbers between five device
 * models by searching constant tables. For a parameter, getParamColumn turns model, version and
 * block type into a column; mapParamIndex then finds the row in the source column and reads the
 * target column. Firmware and parameter-set versions convert both ways over one row list per
 * model. The last functions ask a model's effect catalogue about availability and counts. No state
 * is kept between calls.
 */
#include "files/presets/ParamTranslationTables.h"

#include "effects/EffectCatalogue.h"
#include "effects/OtherModelCatalogues.h"
#include "protocol/BlockTypes.h"
#include "protocol/DeviceModels.h"

#include <iterator>

namespace
{
using namespace DeviceModel;

// Rows must ascend in firmware and in version: one search stops at the first row above the
// firmware, the other keeps the last row that fits.
const FirmwareVersionRow model16Rows[] = {
    { 1, 2, 256 },   { 1, 17, 257 },  { 2, 0, 259 },   { 2, 4, 260 },   { 2, 5, 261 },   { 3, 1, 262 },
    { 3, 2, 263 },   { 5, 2, 265 },   { 6, 1, 266 },   { 9, 0, 267 },   { 11, 1, 271 },  { 12, 2, 275 },
    { 12, 8, 278 },  { 13, 1, 279 },  { 14, 0, 280 },  { 15, 0, 281 },  { 16, 0, 290 },  { 16, 1, 291 },
    { 16, 2, 292 },  { 16, 3, 293 },  { 16, 5, 294 },  { 17, 0, 295 },  { 17, 1, 296 },  { 17, 2, 297 },
    { 20, 0, 298 },  { 20, 1, 300 },  { 20, 2, 301 },  { 20, 4, 302 },  { 21, 0, 307 },  { 21, 2, 308 },
    { 23, 0, 312 },  { 23, 5, 313 },  { 25, 0, 314 },  { 26, 0, 315 },  { 27, 1, 316 },  { 27, 2, 317 },
    { 27, 4, 318 },  { 28, 3, 319 },  { 29, 2, 320 },  { 31, 0, 322 },  { 31, 3, 323 },  { 31, 4, 324 },
    { 32, 4, 326 },
};

const FirmwareVersionRow model17Rows[] = {
    { 1, 0, 256 }, { 1, 2, 257 }, { 1, 4, 258 },  { 1, 6, 259 },  { 3, 2, 261 },   { 4, 0, 262 },
    { 4, 1, 268 }, { 5, 0, 270 }, { 6, 0, 274 },  { 8, 0, 279 },  { 9, 0, 315 },   { 9, 1, 316 },
    { 9, 2, 318 }, { 11, 1, 320 }, { 12, 0, 323 }, { 13, 0, 326 },
};

const FirmwareVersionRow model18Rows[] = {
    { 1, 0, 267 }, { 2, 0, 296 }, { 2, 1, 297 }, { 2, 3, 298 }, { 3, 0, 302 },  { 4, 0, 307 },
    { 4, 1, 308 }, { 6, 0, 313 }, { 6, 1, 314 }, { 8, 0, 315 }, { 8, 1, 316 },  { 8, 2, 318 },
    { 9, 0, 319 }, { 10, 1, 320 }, { 11, 0, 324 }, { 12, 0, 326 },
};

const FirmwareVersionRow model20Rows[] = { { 1, 0, 259 }, { 1, 3, 260 } };

// Model 21 has a single row, yet its newest version is 307.
const FirmwareVersionRow model21Rows[] = { { 1, 0, 259 } };

/** Versions that correspond, columns model 16 | model 17 | model 18 | models 20 and 21. */
const juce::int16 versionEquivalence[numVersionEquivalenceRows][4] = {
    { 275, 257, 259, 257 }, { 276, 257, 259, 257 }, { 277, 257, 259, 257 }, { 278, 258, 259, 257 },
    { 279, 258, 259, 257 }, { 280, 259, 259, 257 }, { 281, 266, 259, 257 }, { 290, 266, 259, 257 },
    { 291, 268, 259, 257 }, { 292, 266, 259, 257 }, { 293, 262, 259, 257 }, { 294, 267, 267, 257 },
    { 295, 267, 267, 257 }, { 296, 269, 296, 257 }, { 297, 269, 297, 257 }, { 297, 269, 298, 257 },
    { 297, 270, 298, 257 }, { 299, 270, 299, 257 }, { 300, 271, 299, 257 }, { 301, 271, 300, 257 },
    { 302, 271, 302, 257 }, { 303, 273, 304, 257 }, { 304, 273, 304, 257 }, { 305, 273, 305, 257 },
    { 306, 273, 306, 257 }, { 307, 274, 307, 257 }, { 308, 274, 308, 257 }, { 309, 274, 308, 257 },
    { 311, 274, 313, 257 }, { 312, 274, 313, 257 }, { 313, 278, 313, 257 }, { 314, 279, 314, 257 },
    { 315, 315, 315, 257 }, { 316, 316, 316, 257 }, { 317, 317, 317, 257 }, { 318, 318, 318, 260 },
    { 319, 319, 319, 260 }, { 320, 320, 320, 260 }, { 321, 321, 321, 260 }, { 322, 322, 322, 260 },
    { 323, 323, 323, 260 }, { 323, 323, 324, 260 }, { 324, 323, 325, 260 }, { 326, 326, 326, 260 },
};

/** The KR5 version from which its amplifier, reverb and delay use their later numbering. */
constexpr int laterKr5NumberingVersion = 298;

// The kind is the number of columns in the type's table, so a column picked for it must stay below
// that number; cell() checks no bounds. Types without a table get 2 as well.
int tableKindOf (int blockType) noexcept
{
    switch (blockType)
    {
        case BlockType::controllers:
        case BlockType::modifier: return 4;
        case BlockType::amplifier:
        case BlockType::reverb:
        case BlockType::delay: return 6;
        default: return 2;
    }
}

// Packs major above minor so that one integer comparison orders by major first: 9.2 gives 2306 and
// 11.1 gives 2817. This holds for minors from 0 to 255.
int firmwareCode (int major, int minor) noexcept
{
    return (major << 8) | minor;
}
} // namespace

int getFourColumnIndex (int model) noexcept
{
    switch (model)
    {
        case zibFx3: return 0;
        case kr2: return 1;
        case kr5: return 2;
        case jd7:
        case pl6: return 3;
        default: return -1;
    }
}

int getParamColumn (int model, int version, int blockType) noexcept
{
    switch (tableKindOf (blockType))
    {
        case 4:
            return getFourColumnIndex (model);

        case 6:
            switch (model)
            {
                case zibFx3: return 0;
                case kr2: return 1;
                // The version counts only here: 297 reads column 2 and 298 column 3, so even a KR5
                // to KR5 translation across 298 renumbers these three block types.
                case kr5: return version < laterKr5NumberingVersion ? 2 : 3;
                case jd7: return 4;
                case pl6: return 5;
                default: return -1;
            }

        default:
            switch (model)
            {
                case zibFx3:
                case kr2:
                case kr5: return 0;
                case jd7:
                case pl6: return 1;
                default: return -1;
            }
    }
}

int mapParamIndex (int targetModel, int sourceModel, int targetVersion, int sourceVersion, int blockType,
                   int sourceIndex) noexcept
{
    const auto targetColumn = getParamColumn (targetModel, targetVersion, blockType);
    const auto sourceColumn = getParamColumn (sourceModel, sourceVersion, blockType);

    // Tested before the columns are compared, because two models without a column both give -1 and
    // would otherwise count as equal and keep the index.
    if (targetColumn < 0 || sourceColumn < 0)
        return -1;

    if (targetColumn == sourceColumn)
        return sourceIndex;

    const auto* table = ParamIndexTables::find (blockType);

    if (table == nullptr)
        return sourceIndex;

    // The first matching row wins, and its target cell may itself be -1. The source index must be
    // 0 or more, since -1 marks a parameter the source lacks.
    for (int r = 0; r < table->rows; ++r)
        if (table->cell (r, sourceColumn) == sourceIndex)
            return table->cell (r, targetColumn);

    return -1;
}

int mapParamSetVersion (int targetModel, int sourceModel, int sourceVersion) noexcept
{
    const auto targetColumn = getFourColumnIndex (targetModel);
    const auto sourceColumn = getFourColumnIndex (sourceModel);
    int result = -1;

    // Goes through all rows and keeps the maximum, because a target column can fall again: from
    // model 16 version 293 to model 17, the row for 291 gives 268 and the row for 293 only 262, so
    // the result is 268.
    if (targetColumn >= 0 && sourceColumn >= 0)
        for (const auto& row : versionEquivalence)
            if (row[sourceColumn] <= sourceVersion)
                result = juce::jmax (result, (int) row[targetColumn]);

    if (result >= 0)
        return result;

    switch (targetModel)
    {
        case zibFx3:
        case kr2: return 326;
        case kr5: return 325;
        default: return 0;
    }
}

const FirmwareVersionRow* getFirmwareVersionRows (int model, int& count, int& newestVersion) noexcept
{
    // Taking the array by reference keeps its size for std::size; the return value decays to a
    // pointer, which stays valid because the tables have static storage.
    auto use = [&] (const auto& rows, int newest)
    {
        count = (int) std::size (rows);
        newestVersion = newest;
        return rows;
    };

    switch (model)
    {
        case zibFx3: return use (model16Rows, 326);
        case kr2: return use (model17Rows, 326);
        case kr5: return use (model18Rows, 326);
        case jd7: return use (model20Rows, 260);
        case pl6: return use (model21Rows, 307);
        default: count = 0; newestVersion = 0; return nullptr;
    }
}

int firmwareToParamSetVersion (int model, const FirmwareVersion& firmware) noexcept
{
    int count = 0, newest = 0;
    const auto* rows = getFirmwareVersionRows (model, count, newest);
    const auto code = firmwareCode (firmware.getMajor(), firmware.minorVersion);

    // KR5 firmware 2.2 (code 514) passes 2.1 (513), meets 2.3 (515) and gets the version of the
    // row before, 297. Firmware 0.9 lies below the first row and gets 0.
    for (int i = 0; i < count; ++i)
    {
        const auto rowCode = firmwareCode (rows[i].major, rows[i].minor);

        if (rowCode == code)
            return rows[i].version;

        if (rowCode > code)
            return i == 0 ? 0 : rows[i - 1].version;
    }

    return newest;
}

FirmwareVersion paramSetVersionToFirmware (int model, int version) noexcept
{
    int count = 0, newest = 0;
    const auto* rows = getFirmwareVersionRows (model, count, newest);
    FirmwareVersion firmware;

    // No early exit is needed: with ascending versions the last assignment is the highest row that
    // fits. KR2 version 300 takes 279 but not 315, giving firmware 8.0.
    for (int i = 0; i < count; ++i)
        if (rows[i].version <= version)
            firmware = { rows[i].major, rows[i].minor };

    return firmware;
}

bool isEffectAvailableOnModel (int model, juce::uint16 effectId, std::optional<FirmwareVersion> firmware) noexcept
{
    if (model == kr5)
        return isEffectInstanceAvailable (effectId, firmware);

    // Keeps the catalogue check to the five models with a column, whatever else findModelCatalogue
    // knows. The firmware has no effect from here on.
    if (getFourColumnIndex (model) < 0)
        return false;

    const auto* catalogue = findModelCatalogue (model);
    return catalogue != nullptr && catalogue->isEffectInstanceAvailable (effectId);
}

int getChannelCountForModel (int model, juce::uint16 effectId) noexcept
{
    const auto* catalogue = findModelCatalogue (model);
    return catalogue != nullptr ? catalogue->getChannelCount (catalogue->getEffectType (effectId)) : 0;
}

int getParamCountForModel (int model, juce::uint16 effectId) noexcept
{
    const auto* catalogue = findModelCatalogue (model);
    return catalogue != nullptr ? catalogue->getParamCount (catalogue->getEffectType (effectId)) : 0;
}
