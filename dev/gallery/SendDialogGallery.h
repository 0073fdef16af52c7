#pragma once

#include "GalleryEntries.h"

/** The utility's send dialogs, drawn as their modal windows show them under the utility's title
    bar: the system dialog, the bank dialog (with a choice to make, its menu open, one destination),
    the cab dialog with a user slot and with a scratchpad chosen, and the information dialog. */
std::vector<GalleryEntry> makeSendDialogEntries();
