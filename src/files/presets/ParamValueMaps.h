#pragma once

#include "effects/ModelCatalogue.h"

#include <array>

/**
    The value lists that changed meaning between the third-generation models and versions: the
    value maps of type selectors, the cabinet renumbering lists and the function lists of the
    per-preset switches. Constant data searched linearly; nothing here allocates.
*/

/** A value map: rows of signed values, one column per group of models. */
struct ParamValueMap
{
    const char* name;
    int rows, width;
    const juce::int32* cells;

    constexpr int cell (int row, int column) const noexcept { return cells[row * width + column]; }

    /** The target column's value in the first row whose source column holds the value; -1 when
        no row holds it, the row has -1 there, or a column is outside the map. */
    int find (int sourceColumn, int targetColumn, int value) const noexcept;

    /** As find, but 0 where find gives -1. */
    int lookup (int sourceColumn, int targetColumn, int value) const noexcept;
};

/** The four-column maps (columns 16 | 17 | 18 | 20 and 21). */
extern const ParamValueMap controllersValueMap;
extern const ParamValueMap modifierSourceValueMap;
extern const ParamValueMap dynamicsValueMap;
extern const ParamValueMap compressorValueMap;
extern const ParamValueMap multiplexerValueMap;
extern const ParamValueMap cabinetValueMap;

/** The two-column maps (16-18 | 20) and the drive extra map (drive type of 16-18, drive type of
    20, the value of the model-20 parameter 46). */
extern const ParamValueMap multiDelayValueMap;
extern const ParamValueMap pitchValueMap;
extern const ParamValueMap driveValueMap;
extern const ParamValueMap driveExtraValueMap;

/** Every value map, for checks over all of them. */
const ParamValueMap* const* getParamValueMaps (int& count) noexcept;

/** The column of a model in a two-column map: 1 for model 20, 0 for 16-18, -1 otherwise. */
int getTwoColumnMapIndex (int model) noexcept;

/** The cabinet renumbering lists: list A (39 entries) and list B (43), index = old value. */
constexpr int cabinetListALength = 39, cabinetListBLength = 43;
extern const std::array<juce::int16, cabinetListALength> cabinetListA;
extern const std::array<juce::int16, cabinetListBLength> cabinetListB;

/** One function list of the per-preset switches: the effect ids a switch of kind 4 names by
    position. */
struct PresetKwFunctionList
{
    const juce::uint16* ids = nullptr;
    int length = 0;

    /** The position of the id, -1 when absent. */
    int indexOf (juce::uint16 id) const noexcept;
};

/** The function list of a model (16, 17 or 18) in family 0 or 1, its length chosen by the
    firmware; an empty list for other models or families. */
PresetKwFunctionList getPresetKwFunctionList (int model, int family, const FirmwareVersion& firmware) noexcept;
