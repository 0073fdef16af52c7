#pragma once

#include "GalleryEntries.h"

/** The firmware utility's backup panel with each of its four sections selected, and its number
    field (the spin control) inactive, active and, with a display, holding the keyboard focus. */
std::vector<GalleryEntry> makeBackupEntries();
