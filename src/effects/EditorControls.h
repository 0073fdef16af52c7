#pragma once

#include "effects/EffectVariant.h"

#include <memory>

/**
    The editor of one block type: the selector parameters that choose among its variants, and
    the variants in the order the layout documents give them. Variant names are unique within
    the record, ignoring case.
*/
class EditorControls
{
public:
    EditorControls (int blockType, const juce::String& blockTypeName) : type (blockType), name (blockTypeName) {}

    /** The block type id. */
    int getType() const noexcept { return type; }

    /** The block type's name as the layout document writes it. */
    const juce::String& getName() const noexcept { return name; }

    /** The selector parameters in document order; an id named twice is listed twice. */
    const juce::Array<juce::uint16>& getSelectorParameters() const noexcept { return selectorParameters; }
    void addSelectorParameter (juce::uint16 parameterId) { selectorParameters.add (parameterId); }
    bool isSelectorParameter (juce::uint16 parameterId) const { return selectorParameters.contains (parameterId); }

    int getNumVariants() const noexcept { return variants.size(); }

    /** The variant at the index, or null outside the list. */
    EffectVariant* getVariant (int index) const noexcept { return variants[index]; }

    /** Takes the variant out of the pointer and appends it, unless findVariant finds one of its
        name (an unnamed variant finds the first one): then returns false and leaves the variant
        with the caller. A null pointer is refused. */
    bool addVariant (std::unique_ptr<EffectVariant>& variant);

    /** The variant to show while the selector holds the value on the given firmware. Of the
        variants that admit the firmware: the first that lists the value, else the first without
        values, else the first; null when none admits it. */
    EffectVariant* selectVariant (int value, int firmwareMajor, int firmwareMinor) const;

    /** As selectVariant, over every variant whatever its firmware range. */
    EffectVariant* findVariantByValue (int value) const;

    /** The first variant whose name equals the name ignoring case; for an empty name, the first
        variant. Null when there is none. */
    EffectVariant* findVariant (const juce::String& variantName) const;

private:
    template <typename Admits>
    EffectVariant* pickVariant (int value, Admits&& admits) const;

    int type;
    juce::String name;
    juce::Array<juce::uint16> selectorParameters;
    juce::OwnedArray<EffectVariant> variants;

    JUCE_DECLARE_NON_COPYABLE (EditorControls)
};
