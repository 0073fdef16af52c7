#pragma once

#include "GalleryEntries.h"

/** The block library in the block editor: the name dialog in its modes, and the editor's header
    with the library drop-down in the match and the change colour. */
std::vector<GalleryEntry> makeLibraryEntries();
