#pragma once

#include "GalleryEntries.h"

/** The preset-and-cab bundle dialogs: the export with its cab boxes filled, the import with a
    preset and three cab rows, and the import with its cab picker open over it. */
std::vector<GalleryEntry> makeBundleEntries();
