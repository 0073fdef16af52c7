#pragma once

#include <juce_core/juce_core.h>

/** Draws the grid panel with a full preset, in keyboard navigation mode and disconnected into
    PNG files of the folder; the program's skin and image depot must be loaded. */
bool renderGridPanel (const juce::File& folder);
