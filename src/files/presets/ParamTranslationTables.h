#pragma once

#include "effects/ModelCatalogue.h"
#include "files/presets/ParamIndexTables.h"

#include <optional>

/**
    The tables that carry one block's settings between the third-generation models (16 Zib-Fx III,
    17 KR2, 18 KR5, 20 JD7, 21 PL6) and between the parameter-set versions of one model.

    A block type's parameters are numbered per group of models. The parameter index tables give,
    row by row in model-16 numbering, each parameter's index in every group (-1 where the group
    lacks it). Three kinds of table exist:
    - two columns (models 16, 17 and 18 | models 20 and 21): every type with a table but these;
    - four columns (16 | 17 | 18 | 20 and 21): the Controllers and the Modifier, and the value maps;
    - six columns (16 | 17 | 18 before version 298 | 18 from 298 | 20 | 21): the Amplifier, the
      Reverb and the Delay.

    Block types are always those of the model-16 catalogue. Every table is constant data searched
    linearly; nothing here allocates.
*/

/** The column of a model in the table kind of the block type (the six-column kind picks model 18's
    column by version); -1 for a model outside 16, 17, 18, 20 and 21. */
int getParamColumn (int model, int version, int blockType) noexcept;

/** The column of a model in the four-column tables and value maps; -1 outside the five models. */
int getFourColumnIndex (int model) noexcept;

/**
    The index in the target's numbering of a parameter given in the source's numbering, or -1 when
    the target lacks it. Equal columns, and types without a table, keep the index; a model without
    a column gives -1.
*/
int mapParamIndex (int targetModel, int sourceModel, int targetVersion, int sourceVersion, int blockType,
                   int sourceIndex) noexcept;

/** The parameter-set version that a preset of the source model and version gets on the target:
    the largest target version whose equivalent source version is at or below the source's. Without
    such a row, or for a model outside the five: 326 for targets 16 and 17, 325 for 18, else 0. */
int mapParamSetVersion (int targetModel, int sourceModel, int sourceVersion) noexcept;

/** The parameter-set version of a firmware (its major number's beta flag ignored) on the model:
    the version of the last row at or below it, 0 below the first row, the model's newest version
    above every row, 0 for a model without rows. */
int firmwareToParamSetVersion (int model, const FirmwareVersion& firmware) noexcept;

/** The firmware of the last row of the model whose version is at or below the given one; the
    newest firmware above every row; 0.00 below the first row or for a model without rows. */
FirmwareVersion paramSetVersionToFirmware (int model, int version) noexcept;

/** Whether the model offers the effect id: for the KR5 its own instance check, with its firmware
    rule when a firmware is given; for the other models the instance count of the id's type in
    their catalogue. False for any other model. */
bool isEffectAvailableOnModel (int model, juce::uint16 effectId, std::optional<FirmwareVersion> firmware = {}) noexcept;

/** The channel and parameter counts of the id's block type on the model; 0 for a model without a
    catalogue. */
int getChannelCountForModel (int model, juce::uint16 effectId) noexcept;
int getParamCountForModel (int model, juce::uint16 effectId) noexcept;

/** The firmware-to-version rows of one model and the version newer than all of them. */
struct FirmwareVersionRow
{
    int major, minor, version;
};

/** The rows of a model (16, 17, 18, 20 or 21), or nullptr; count and newest version are set. */
const FirmwareVersionRow* getFirmwareVersionRows (int model, int& count, int& newestVersion) noexcept;

/** The number of rows of the version equivalence table. */
constexpr int numVersionEquivalenceRows = 44;
