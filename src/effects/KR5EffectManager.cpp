/*
 * Decodes parameter definition replies by their length and stores them, and redirects lookups of
 * array elements to the first element's definition. Modifier labels are put together separately,
 * from the instance values reported for the modifier and the names of its target.
 */
#include "KR5EffectManager.h"

#include "EffectCatalogue.h"
#include "EffectParameterLabels.h"
#include "protocol/BlockTypes.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr float modifierChannelMaximum = 4.0f;

constexpr int globalEffectId = 1, footControllerId = 199, presetFootControllerId = 200;

/** The modifier parameters the label reads: the source, the target effect and parameter. */
constexpr int sourceParameter = 0, targetEffectParameter = 8, targetParameterParameter = 9;

/** The byte offsets of the fields in the two reply layouts. */
struct ReplyLayout
{
    size_t size;
    int info, minimum, maximum, further1, further2, namedValues, flags;
};

// The 36-byte form has one extra word at 16, so its later fields sit 4 bytes further on: the flags
// move from 28 to 32.
constexpr ReplyLayout replyLayouts[] = { { 32, 4, 8, 12, 16, 20, 24, 28 }, { 36, 4, 8, 12, 20, 24, 28, 32 } };

juce::int32 readInt (const juce::uint8* bytes, int offset)
{
    return (juce::int32) juce::ByteOrder::littleEndianInt (bytes + offset);
}

// Copying the bits avoids reading the buffer through a float pointer, which alignment and aliasing
// rules forbid.
float readFloat (const juce::uint8* bytes, int offset)
{
    const auto bits = juce::ByteOrder::littleEndianInt (bytes + offset);
    float value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

/** A run of parameter ids that share the definition of the first. */
struct SharedRange
{
    int effectId, first, last;
};

// Both ends are inclusive. Id 6999 of the global effect lies between two ranges and keeps its own
// definition, while 7024 starts a new array rather than continuing the one before.
constexpr SharedRange sharedRanges[] = {
    { footControllerId, 0, 107 },       { footControllerId, 972, 1079 }, { presetFootControllerId, 0, 23 },
    { presetFootControllerId, 216, 239 }, { globalEffectId, 6993, 6998 },  { globalEffectId, 7000, 7023 },
    { globalEffectId, 7024, 7047 },
};
} // namespace

bool KR5EffectManager::storeParamDefinition (int effectId, int parameterId, const juce::MemoryBlock& data)
{
    const auto* layout = std::find_if (std::begin (replyLayouts), std::end (replyLayouts),
                                       [&] (const ReplyLayout& l) { return l.size == data.getSize(); });

    DefinitionValues values;
    values.effectId = effectId;
    values.parameterId = parameterId;
    juce::uint16 flags = 0;

    // A reply of any other length describes the parameter with values and flags of 0.
    if (layout != std::end (replyLayouts))
    {
        const auto* bytes = static_cast<const juce::uint8*> (data.getData());
        values.info = readInt (bytes, layout->info);
        values.minimum = readFloat (bytes, layout->minimum);
        values.maximum = readFloat (bytes, layout->maximum);
        values.further1 = readInt (bytes, layout->further1);
        values.further2 = readInt (bytes, layout->further2);
        flags = juce::ByteOrder::littleEndianShort (bytes + layout->flags);

        // Only whether the word is zero matters. The bit is added after the flags were read, as
        // that assignment would overwrite it.
        if (readInt (bytes, layout->namedValues) != 0)
            flags |= ParamDefinition::namedValuesFlag;
    }

    // This runs for replies of unknown length too, so the channel parameter gets maximum 4 even
    // when its other values are 0. The range test precedes the cast because 65537 would otherwise
    // wrap to effect 1.
    if (effectId > 0 && effectId <= 0xFFFF && getEffectType ((juce::uint16) effectId) == BlockType::modifier
        && parameterId == modifierChannelParameter)
        values.maximum = modifierChannelMaximum;

    return setParamDefinition (values, flags);
}

// Only lookups are redirected: effect 199, id 980 reads what was stored under 972. Storing keeps
// the id it was given, so the first element's definition must have been stored for the others to
// have one.
ParamDefinition::Ptr KR5EffectManager::getParamDefinition (int effectId, int parameterId) const
{
    for (const auto& range : sharedRanges)
    {
        if (range.effectId == effectId && parameterId >= range.first && parameterId <= range.last)
        {
            parameterId = range.first;
            break;
        }
    }

    return EffectManager::getParamDefinition (effectId, parameterId);
}

bool KR5EffectManager::getModifierLabel (int modifierId, const EffectLayoutManager* layouts, juce::String& out) const
{
    constexpr int numberOffset = 2;
    juce::String sourceText ("Not Used"), effectText, parameterText;
    ParamInfo source, targetEffect, targetParameter;

    // The null test must come first, as the rest of the condition uses the record. Without a
    // record, or with source 0, "Not Used" stays and no target is looked up.
    if (const auto* record = findInstance (modifierId);
        record != nullptr && record->getParamInfo (sourceParameter, 0, source) && source.intValue != 0)
    {
        getValueName (modifierId, sourceParameter, source.intValue, sourceText);

        if (record->getParamInfo (targetEffectParameter, 0, targetEffect))
        {
            getEffectName ((juce::uint16) targetEffect.intValue, effectText);

            if (record->getParamInfo (targetParameterParameter, 0, targetParameter))
                getLabels().getParameterLabel (targetEffect.intValue, targetParameter.intValue, false, layouts,
                                               parameterText);
        }
    }

    // Modifier id 5 is shown as number 3. The full form is "number : source : effect (parameter)",
    // and each empty target text drops out with its punctuation.
    out = ModifierRecordTable::formatNumber (modifierId - numberOffset) + " : " + sourceText;

    if (effectText.isNotEmpty())
        out << " : " << effectText;

    if (parameterText.isNotEmpty())
        out << " (" << parameterText << ")";

    return true;
}

bool KR5EffectManager::importModifiers (const juce::File&)
{
    return false;
}

bool KR5EffectManager::exportModifiers (const juce::File&) const
{
    return false;
}
