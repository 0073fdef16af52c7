#pragma once

#include "GalleryEntries.h"

/** Whole editor pages of the shipped layout files, built by the control factory from the built-in
    skin, its page layouts and the simulated KR5's definitions. */
std::vector<GalleryEntry> makePageEntries();
