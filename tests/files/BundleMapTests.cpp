/*
 * Fills BundleMap objects with known but different contents and copies between them with copyFrom,
 * to check that the target keeps nothing of its old preset and cabs and shares no storage with the
 * source.
 */
#include "files/BundleMap.h"

#include <gtest/gtest.h>

namespace
{
void fill (BundleMap& map, int location, const juce::String& name, juce::MemoryBlock presetData, int cabCount)
{
    map.deviceId = 18;
    map.deviceMajor = 12;
    map.preset.location = location;
    map.preset.name = name;
    map.preset.file = name + ".syx";
    map.preset.data = std::move (presetData);
    map.importPreset = true;

    // Cab i gets id 100 + i and (i + 1) * 16 zero bytes, so index 1 is cab 101 with 32 bytes and a
    // mixed-up order shows.
    for (int i = 0; i < cabCount; ++i)
    {
        auto* cab = map.cabs.add (new BundleCabEntry());
        cab->cabId = 100 + i;
        cab->data = juce::MemoryBlock ((size_t) (i + 1) * 16, true);
    }
}
} // namespace

TEST (BundleMap, CopyIsDeepAndReplacesEverything)
{
    const juce::MemoryBlock presetData ("preset dump", 11);
    BundleMap source, copy;
    fill (source, 44, "Lead", presetData, 2);
    // The target starts with more cabs and a longer dump than the source, so leftovers of either
    // would show after the copy.
    fill (copy, 3, "Old", juce::MemoryBlock (400, true), 5);

    copy.copyFrom (source);
    EXPECT_EQ (copy.deviceId, 18);
    EXPECT_EQ (copy.preset.location, 44);
    EXPECT_EQ (copy.preset.file, "Lead.syx");
    EXPECT_EQ (copy.preset.data, presetData);
    ASSERT_EQ (copy.cabs.size(), 2);
    EXPECT_NE (copy.cabs[1], source.cabs[1]);
    EXPECT_EQ (copy.cabs[1]->cabId, 101);
    EXPECT_EQ (copy.cabs[1]->data.getSize(), 32u);

    source.preset.data.fillWith (0);
    EXPECT_EQ (copy.preset.data, presetData) << "the copy owns its own bytes";
}

TEST (BundleMap, CopiesAnEmptyPresetOverAFullOneAndBack)
{
    // A map whose preset could not be read carries no dump: copying it must give an empty dump,
    // and copying from an empty block must not pass memcpy a null pointer.
    BundleMap empty, full;
    fill (empty, 7, "", {}, 0);
    fill (full, 44, "Lead", juce::MemoryBlock (300, true), 1);

    BundleMap copy;
    copy.copyFrom (full);
    copy.copyFrom (empty);
    EXPECT_EQ (copy.preset.location, 7);
    EXPECT_EQ (copy.preset.data.getSize(), 0u);
    EXPECT_TRUE (copy.cabs.isEmpty());

    // A new map takes the empty dump too, so here both sides of the copy are empty blocks.
    BundleMap fresh;
    fresh.copyFrom (empty);
    EXPECT_EQ (fresh.preset.data.getSize(), 0u);

    copy.copyFrom (full);
    EXPECT_EQ (copy.preset.data, full.preset.data);
}
