#pragma once

#include "GalleryEntries.h"

/** The songs and set lists window: filled with songs, set lists and sections, during a job with
    its progress bar, and with a "before" drop indicator in the set-list table. */
std::vector<GalleryEntry> makeSetListEntries();
