/*
 * Checks that translate fails with notAvailableMessage for targets 16, 17 and 18 and leaves the
 * output block alone, which starts as "kept" so that clearing it would show.
 */
#include "files/PresetTranslatorDed3.h"

#include <gtest/gtest.h>

TEST (PresetTranslator, RefusesEveryTranslationPlainlyAndWritesNothing)
{
    PresetTranslatorDed3 translator ({});
    const juce::MemoryBlock preset ("\xF0\x00\x01\x74\x10\x77\xF7", 7);

    for (int target : { 16, 17, 18 })
    {
        juce::MemoryBlock translated ("kept", 4);
        const auto result = translator.translate (preset, target, translated);

        EXPECT_TRUE (result.failed()) << target;
        EXPECT_EQ (result.getErrorMessage(), PresetTranslatorDed3::notAvailableMessage);
        EXPECT_EQ (translated, juce::MemoryBlock ("kept", 4));
    }
}
