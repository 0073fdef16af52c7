#pragma once

#include "GalleryEntries.h"

/** The foot-controller editors as panels: the per-preset switch editor on both pages. */
std::vector<GalleryEntry> makeFootControllerEntries();
