#pragma once

#include "effects/ModelCatalogue.h"

/** The catalogues of the other models of the generation (model ids 16, 17, 20 and 21), each built
    from that model's block-type rows (OtherModelCatalogues has the lookups by model). */
extern const ModelCatalogue model16Catalogue;
extern const ModelCatalogue model17Catalogue;
extern const ModelCatalogue model20Catalogue;
extern const ModelCatalogue model21Catalogue;
