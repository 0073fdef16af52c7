#pragma once

#include "GalleryEntries.h"

class VandrelBotLookAndFeel;

/** The firmware utility's window and its parts, drawn with the utility's own skin and look: the
    window in send and receive mode (connected to a simulated KR5 and not), the release notes,
    the device menu, the title bar, a popup menu, the menu bar and the hide-legacy check box. */
std::vector<GalleryEntry> makeUtilityEntries();

/** The utility's own skin and look, read once from its built-in archive, as the launcher reads them. */
SkinManager& getUtilityGallerySkin();
VandrelBotLookAndFeel& getUtilityGalleryLook();
