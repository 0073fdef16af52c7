/*
 * Holds the variants of a block type's editor and picks the one to show for a selector value. Both
 * value lookups go through pickVariant and differ only in the filter they pass, while addVariant
 * relies on findVariant to keep names unique. The list keeps ownership of the pointers handed out.
 */
#include "EditorControls.h"

bool EditorControls::addVariant (std::unique_ptr<EffectVariant>& variant)
{
    if (variant == nullptr || findVariant (variant->getName()) != nullptr)
        return false;

    variants.add (variant.release());
    return true;
}

template <typename Admits>
EffectVariant* EditorControls::pickVariant (int value, Admits&& admits) const
{
    EffectVariant* first = nullptr;
    EffectVariant* fallback = nullptr;

    for (auto* variant : variants)
    {
        if (! admits (*variant))
            continue;

        if (variant->hasValue (value))
            return variant;

        if (first == nullptr)
            first = variant;

        // With variants listing {1, 2}, nothing and {3}, value 3 gives the third and value 9 the
        // second: a match ends the loop, a fallback only waits for its end.
        if (fallback == nullptr && variant->getNumValues() == 0)
            fallback = variant;
    }

    return fallback != nullptr ? fallback : first;
}

EffectVariant* EditorControls::selectVariant (int value, int firmwareMajor, int firmwareMinor) const
{
    return pickVariant (value, [=] (const EffectVariant& variant)
                        { return variant.appliesToFirmware (firmwareMajor, firmwareMinor); });
}

EffectVariant* EditorControls::findVariantByValue (int value) const
{
    return pickVariant (value, [] (const EffectVariant&) { return true; });
}

EffectVariant* EditorControls::findVariant (const juce::String& variantName) const
{
    if (variantName.isEmpty())
        return variants.getFirst();

    for (auto* variant : variants)
        if (variant->getName().equalsIgnoreCase (variantName))
            return variant;

    return nullptr;
}
