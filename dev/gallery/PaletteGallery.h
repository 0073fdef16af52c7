#pragma once

#include "GalleryEntries.h"

/** The framework's own controls as the look-and-feel draws them from the skin's "Palette":
    text buttons, the options page's tick boxes, text fields being edited, the notice bubble
    and, where there is a display, the focus outline after Tab. */
std::vector<GalleryEntry> makePaletteEntries();
