#pragma once

#include "effects/EffectManager.h"
#include "effects/KR5EffectLayoutManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

namespace EffectTest
{
constexpr int compressorType = 7, amplifierType = 10, delayType = 13, modifierType = 3;
constexpr int globalId = 1, controlId = 2, firstModifierId = 3, compressor1 = 46, compressor2 = 47, amp1 = 58, amp2 = 59,
              cab1 = 62, delay1 = 70, footControllerId = 199, shunt = 1030;

/** The generation layer alone: nothing decodes the device's definition replies here. */
class GenerationEffectManager final : public EffectManager
{
public:
    bool storeParamDefinition (int, int, const juce::MemoryBlock&) override { return false; }
    bool importModifiers (const juce::File&) override { return false; }
};

inline void putWord (juce::MemoryBlock& block, size_t offset, juce::uint32 value)
{
    for (size_t i = 0; i < 4; ++i)
        block[offset + i] = (char) ((value >> (8 * i)) & 0xFF);
}

inline void putFloat (juce::MemoryBlock& block, size_t offset, float value)
{
    juce::uint32 bits;
    std::memcpy (&bits, &value, sizeof (bits));
    putWord (block, offset, bits);
}

/** What a definition reply carries. */
struct Reply
{
    juce::int32 info = 0x10;
    float minimum = -12.5f, maximum = 24.0f;
    juce::int32 further1 = 7, further2 = 9;
    juce::uint32 namedValues = 0;
    juce::uint16 flags = 0x0001;
};

/** A definition reply in the 32-byte layout, or the 36-byte layout with junk in bytes 16-19. */
inline juce::MemoryBlock makeReply (const Reply& r, size_t size = 32)
{
    juce::MemoryBlock block (size, true);
    const size_t shift = size == 36 ? 4 : 0;
    putWord (block, 0, 0xAAAAAAAA);
    putWord (block, 4, (juce::uint32) r.info);
    putFloat (block, 8, r.minimum);
    putFloat (block, 12, r.maximum);

    if (size == 36)
        putWord (block, 16, 0x55555555);

    putWord (block, 16 + shift, (juce::uint32) r.further1);
    putWord (block, 20 + shift, (juce::uint32) r.further2);
    putWord (block, 24 + shift, r.namedValues);
    block[28 + shift] = (char) (r.flags & 0xFF);
    block[29 + shift] = (char) (r.flags >> 8);
    return block;
}

/** A control bound to a parameter, with a name and an optional long name. */
inline std::unique_ptr<EditorControl> makeControl (int parameterId, const juce::String& name, const juce::String& longName = {})
{
    auto control = std::make_unique<EditorControl>();
    control->parameterId = (juce::uint16) parameterId;
    control->name = name;
    control->longName = longName;
    return control;
}

/** Adds an editor of a block type with one variant per given name, each empty, and returns it. */
inline EditorControls& addEditor (EffectLayoutManager& layouts, int blockType, std::initializer_list<const char*> variantNames)
{
    auto editor = std::make_unique<EditorControls> (blockType, "Type " + juce::String (blockType));
    auto* held = editor.get();

    for (const auto* name : variantNames)
    {
        auto variant = std::make_unique<EffectVariant>();
        variant->setName (name);
        EXPECT_TRUE (held->addVariant (variant));
    }

    EXPECT_TRUE (layouts.addEditorControls (editor));
    return *held;
}

/** Appends an empty page to a variant and returns it. */
inline EffectPage& addPage (EffectVariant& variant)
{
    auto page = std::make_unique<EffectPage>();
    auto* held = page.get();
    variant.addPage (std::move (page));
    return *held;
}

/** A parameter state of channel 0 with a display text. */
inline ParamInfo makeInfo (int effectId, int parameterId, const juce::String& text, int intValue = 0)
{
    ParamInfo info;
    info.effectId = (juce::uint16) effectId;
    info.parameterId = (juce::uint16) parameterId;
    info.text = text;
    info.intValue = intValue;
    return info;
}

/** Everything a manager holds of its definitions, in its order, for comparing two managers. */
struct DefinitionSnapshot
{
    struct Parameter
    {
        int blockType, id;
        ParamDefinition::Properties properties;
        juce::StringArray names;
        juce::Array<int> values;

        bool operator== (const Parameter& o) const
        {
            return blockType == o.blockType && id == o.id && properties == o.properties && names == o.names && values == o.values;
        }
    };

    std::vector<Parameter> parameters;

    static DefinitionSnapshot of (const EffectManager& effects)
    {
        DefinitionSnapshot snapshot;

        for (int type = 0; type < 64; ++type)
        {
            if (const auto definition = effects.findEffectDefinition (type))
            {
                for (int i = 0; i < definition->getNumParamDefinitions(); ++i)
                {
                    const auto p = definition->getParamDefinition (i);
                    snapshot.parameters.push_back ({ type, p->getId(), p->getProperties(), p->getValueNames(), p->getValues() });
                }
            }
        }

        return snapshot;
    }

    bool operator== (const DefinitionSnapshot& o) const { return parameters == o.parameters; }
};
} // namespace EffectTest
