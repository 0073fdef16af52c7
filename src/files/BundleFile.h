#pragma once

#include "BundleMap.h"

/**
    The preset-and-cab bundle file (".qelBundle"): a ZIP archive, every entry deflated at level 9,
    holding in this order the "Bundle-Map" document ".bundle", the preset's SysEx file at the root
    and one SysEx file per carried cab under "cabs/". The readers treat the file as outside input:
    names from the document are only looked up inside the archive, never used as paths, and
    oversized entries are refused before they are inflated.
*/

/** The largest ".bundle" document the reader inflates. */
constexpr juce::int64 maxBundleMapBytes = 1 << 20;

/** The largest preset or cab file the reader inflates (a Plenex cab is 330,267 bytes). */
constexpr juce::int64 maxBundleSysExBytes = 4 << 20;

/** The size of the placeholder read for a missing "<EMPTY>" or "EMPTY" cab. */
constexpr int emptyCabPlaceholderBytes = 8192;

/** The archive path for a new cab entry of that name: "cabs/" + the legal file name + ".syx",
    with "-" and a random hex number added to the name while another entry of the map already
    uses the path. The name itself is not changed. */
void makeUniqueCabFileName (const BundleMap& map, const juce::String& name, juce::String& file);

/** Writes the map's "Bundle-Map" document (the cab entries with data only) into the block,
    replacing its contents. Always true. */
bool writeBundleMap (const BundleMap& map, juce::MemoryBlock& out);

/** Fills the map's version, device, preset and cab entries from a parsed document; false with
    "Bundle map contains invalid version number" for a version other than 1. */
bool readBundleMap (BundleMap& map, const juce::XmlElement& root, juce::String& error);

/** Writes the map to the file through the safe file writer; false with the writer's error. */
bool writeBundleFile (const BundleMap& map, const juce::File& file, juce::String& error);

/** Reads the file into the map (cleared first); false with the error text of the first failure,
    the map then holding a partial result. */
bool readBundleFile (BundleMap& map, const juce::File& file, juce::String& error);

/** Reads a bundle held in memory as readBundleFile() reads a file. */
bool readBundleData (BundleMap& map, const juce::MemoryBlock& bytes, juce::String& error);
