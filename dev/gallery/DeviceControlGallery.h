#pragma once

#include "GalleryEntries.h"

/** The device-bound controls of the editor pages, each built from its own style of
    "GenericControls" as the control factory builds it: knobs, faders, readouts and meters, and
    the value bubble over a knob. Their pictures are named "device-STYLE-STATE.png". */
std::vector<GalleryEntry> makeDeviceControlEntries();
