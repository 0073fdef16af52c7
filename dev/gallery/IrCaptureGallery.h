#pragma once

#include "GalleryEntries.h"

/** The IR capture window over a simulated KR5: idle with its settings read, a capture running
    with its progress bar, and a capture finished with its plots. */
std::vector<GalleryEntry> makeIrCaptureEntries();
