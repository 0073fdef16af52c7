#pragma once

#include "BrowserItem.h"
#include "files/cabs/CabImage.h"
#include "files/cabs/IrConversion.h"

class IrConverter;

/**
    Converts a browser entry into a cab image at the resolution, with the processing: an .ir file
    from the entry's bytes, a WAV file from its path (the left or only channel, or the right one
    for a right-channel entry, named after the entry), cab SysEx from the entry's bytes (a Finedex
    cab passes through unchanged). False, with out untouched or partly filled, when the entry does
    not read or is of no cab kind.
*/
bool convertBrowserItemToCab (IrConverter& converter, const BrowserItem& item, IrProcessingMode mode,
                              CabResolution resolution, CabImage& out);
