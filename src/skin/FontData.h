#pragma once

#include <juce_core/juce_core.h>

/** True when FreeType can open the data as a font face. The framework's own font loader
    does not survive data it cannot open, so font entries are checked with this first. */
bool isReadableFontData (const juce::MemoryBlock& fontData);
