#pragma once

#include "GalleryEntries.h"

/** The online exchange: the result tables with a page from the stand-in exchange service and
    the details pane with a preset and a cab result. */
std::vector<GalleryEntry> makeExchangeEntries();
