#include "effects/EffectCatalogue.h"
#include "effects/EffectManager.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class TestEffectManager final : public EffectManager
{
};

constexpr int compressorType = 7, modifierType = 3, shuntId = 1024;

void putInt (juce::MemoryBlock& block, int offset, juce::uint32 value)
{
    for (int i = 0; i < 4; ++i)
        block[offset + i] = (char) ((value >> (8 * i)) & 0xFF);
}

void putFloat (juce::MemoryBlock& block, int offset, float value)
{
    juce::uint32 bits;
    std::memcpy (&bits, &value, sizeof (bits));
    putInt (block, offset, bits);
}

/** A definition in the device's 32-byte layout, or its 36-byte layout with bytes 16-19 filled. */
juce::MemoryBlock makeDefinition (size_t size, juce::uint32 namedValues, juce::uint16 flags)
{
    juce::MemoryBlock block (size, true);
    const int shift = size == 36 ? 4 : 0;
    putInt (block, 0, 0xAAAAAAAA);
    putInt (block, 4, 0x30);
    putFloat (block, 8, -12.5f);
    putFloat (block, 12, 24.0f);

    if (size == 36)
        putInt (block, 16, 0x55555555);

    putInt (block, 16 + shift, 7);
    putInt (block, 20 + shift, 9);
    putInt (block, 24 + shift, namedValues);
    putInt (block, 28 + shift, flags);
    return block;
}
} // namespace

TEST (EffectManagerTest, StoresDefinitionsOfBothLayoutsAndRefusesOthers)
{
    const auto compressor = getFirstEffectIdOfType (compressorType);
    ASSERT_GT (compressor, 0);

    struct Case
    {
        const char* what;
        int effectId;
        juce::MemoryBlock data;
        bool stored;
        juce::uint16 flags;
    };

    const Case cases[] = {
        { "32 bytes, no names", compressor, makeDefinition (32, 0, 0x0001), true, 0x0001 },
        { "32 bytes, named values", compressor, makeDefinition (32, 1, 0x0001), true, 0x8001 },
        { "36 bytes, named values", compressor, makeDefinition (36, 0x100, 0), true, 0x8000 },
        { "31 bytes", compressor, juce::MemoryBlock (31, true), false, 0 },
        { "40 bytes", compressor, juce::MemoryBlock (40, true), false, 0 },
        { "empty", compressor, juce::MemoryBlock(), false, 0 },
        { "no block type", 0, makeDefinition (32, 1, 0), false, 0 },
        { "shunt", shuntId, makeDefinition (32, 1, 0), false, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TestEffectManager effects;
        EXPECT_EQ (effects.storeParamDefinition (c.effectId, 4, c.data), c.stored);

        if (! c.stored)
        {
            if (const auto untouched = effects.getParamDefinition (c.effectId, 4))
            {
                EXPECT_FALSE (untouched->hasChanged());
            }

            continue;
        }

        const auto definition = effects.getParamDefinition (c.effectId, 4);
        ASSERT_NE (definition, nullptr);
        const auto p = definition->getProperties();
        EXPECT_EQ (p.info, 0x30);
        EXPECT_FLOAT_EQ (p.minimum, -12.5f);
        EXPECT_FLOAT_EQ (p.maximum, 24.0f);
        EXPECT_EQ (p.further1, 7);
        EXPECT_EQ (p.further2, 9);
        EXPECT_EQ (p.flags, c.flags);
        EXPECT_EQ (p.hasNamedValues(), (c.flags & 0x8000) != 0);
        EXPECT_TRUE (definition->hasChanged());
    }
}

TEST (EffectManagerTest, WrongLengthKeepsTheStoredDefinition)
{
    TestEffectManager effects;
    const auto compressor = getFirstEffectIdOfType (compressorType);
    ASSERT_TRUE (effects.storeParamDefinition (compressor, 2, makeDefinition (32, 1, 0)));
    EXPECT_FALSE (effects.storeParamDefinition (compressor, 2, juce::MemoryBlock (40, true)));
    EXPECT_FLOAT_EQ (effects.getParamDefinition (compressor, 2)->getProperties().maximum, 24.0f);
}

TEST (EffectManagerTest, ModifierChannelHasFourAsMaximum)
{
    TestEffectManager effects;
    const auto modifier = getFirstEffectIdOfType (modifierType);
    ASSERT_GT (modifier, 0);
    ASSERT_TRUE (effects.storeParamDefinition (modifier, 17, makeDefinition (32, 0, 0)));
    EXPECT_FLOAT_EQ (effects.getParamDefinition (modifier, 17)->getProperties().maximum, 4.0f);
    ASSERT_TRUE (effects.storeParamDefinition (modifier, 16, makeDefinition (32, 0, 0)));
    EXPECT_FLOAT_EQ (effects.getParamDefinition (modifier, 16)->getProperties().maximum, 24.0f);
}
