#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class SkinManager;

/**
    The skin built into the program, for benchmarks that paint or build what the program shows.
*/
namespace BuiltInSkin
{
/** The resource archive built into the program, read in place. */
std::unique_ptr<juce::ZipFile> openArchive();

/** The bytes of the archive entry of that name; empty when there is none. */
juce::MemoryBlock readEntry (juce::ZipFile& archive, const juce::String& entryName);

/** Loads the built-in skin document and every resource of the archive into the skin, each
    decoded at once, as a benchmark's measured code expects. Returns false, with the reason on
    the standard error, when the skin does not load. */
bool load (SkinManager& skin);
} // namespace BuiltInSkin
