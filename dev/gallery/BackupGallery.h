#pragma once

#include "GalleryEntries.h"

/** The firmware utility's backup panel with each of its four sections selected, and its number
    field (the spin control) inactive, active and, with a display, holding the keyboard focus; the
    utility window while it backs up a bank of the simulated KR5. */
std::vector<GalleryEntry> makeBackupEntries();
