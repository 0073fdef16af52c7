#pragma once

#include "GalleryEntries.h"

/** The utility's firmware offers: the firmware panel, the "Firmware Update" notice and progress
    view, the window with each firmware notice, and the multi-file firmware panel. */
std::vector<GalleryEntry> makeFirmwareOfferEntries();
