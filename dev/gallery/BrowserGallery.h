#pragma once

#include "GalleryEntries.h"

/** The manager's file browser: its scan panel waiting for a folder and after a scan. */
std::vector<GalleryEntry> makeBrowserEntries();
