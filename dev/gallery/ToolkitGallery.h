#pragma once

#include "GalleryEntries.h"

/** The toolkit widgets that no window builds from the skin, built in code from the skin's
    drawings: the flat knob, the tri-state slider and the two toolkit drop-downs. */
std::vector<GalleryEntry> makeToolkitEntries();
