#pragma once

#include "GalleryEntries.h"

/** The foot-controller editors as panels: the per-preset switch editor on both pages, its
    dialogs, and the switch editor in each arrangement. */
std::vector<GalleryEntry> makeFootControllerEntries();
