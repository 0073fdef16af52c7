#pragma once

#include "GalleryEntries.h"

/** The foot-controller editors' switch buttons with sample texts and the skin's LED ring:
    "footswitch" (a layout switch) in its views and frame states, and "ppFootswitch" (a
    per-preset switch), and the layout links dialog ("layoutLinksDialog"). */
std::vector<GalleryEntry> makeFootswitchEntries();
