#pragma once

#include "GalleryEntries.h"

/** The device-bound graphs, drop-downs, toggles, painted buttons and the global-block control,
    built from the built-in skin and fed with made-up curves and values. */
std::vector<GalleryEntry> makeBoundControlEntries();
