#pragma once

#include "effects/ModelCatalogue.h"

/*
    The tables of the connected model's catalogue (EffectCatalogue): effect names, effect types,
    block types and the parameter class lists, and the model catalogue built from them.
*/

/** The number of rows of the effect-name table. */
constexpr std::size_t numEffectNameRows = 203;

/** The rows of the effect-name table, from which other models' name tables are derived. */
extern const EffectNameEntry effectNameRows[numEffectNameRows];

/** The effect-name table: 203 rows {id, name}, ids 0-201 and 1024, in id order. */
extern const CatalogueTable<EffectNameEntry> effectNameTable;

/** The symbolic effect names that the layout documents use ("ID_NULL" 0 ... "ID_PERFORM" 201,
    "ID_SHUNT" 1024): 203 rows {id, name} in id order. */
extern const CatalogueTable<EffectNameEntry> effectIdNameTable;

/** The number of id-to-type rows that the models of the generation share. */
constexpr std::size_t numSharedEffectTypeRows = 202;

/** The id-to-type rows {type, id} of ids 0-201 in id order, which the other models of the
    generation share; each model's table adds rows of its own after these. */
extern const EffectTypeEntry sharedEffectTypeRows[numSharedEffectTypeRows];

/** The id-to-type table: the shared rows and the shunt row of id 1024, 203 rows in id order; the
    shunt type owns only id 1024 here. */
extern const CatalogueTable<EffectTypeEntry> effectTypeTable;

/** The block-type table: 59 rows indexed by block type. */
extern const CatalogueTable<BlockTypeInfo> blockTypeTable;

/** One {block type, parameter id} pair of a parameter class list. */
struct ParamClassEntry
{
    int type;
    int paramId;
};

/** Parameter class lists: stereo spread, pan, signed gain (these three are the bipolar parameters,
    whose values run either side of a centre), high cut and tempo. */
extern const CatalogueTable<ParamClassEntry> spreadParamTable;
extern const CatalogueTable<ParamClassEntry> panParamTable;
extern const CatalogueTable<ParamClassEntry> signedGainParamTable;
extern const CatalogueTable<ParamClassEntry> highCutParamTable;
extern const CatalogueTable<ParamClassEntry> tempoParamTable;

/** The connected model's catalogue, built from the tables above. */
extern const ModelCatalogue kr5ModelCatalogue;
