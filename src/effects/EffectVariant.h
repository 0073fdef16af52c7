#pragma once

#include "effects/EffectPage.h"

/**
    One version of a block's editor: the pages shown for some values of the block's selector
    parameter (typically its type or model), within a firmware range.

    A variant without values is a fallback, chosen when no variant lists the selector's value.
*/
class EffectVariant : public VersionControl
{
public:
    EffectVariant() = default;

    const juce::String& getName() const noexcept { return name; }

    /** Sets the name, which is also matched against the display text of the block's type. */
    void setName (const juce::String& newName) { name = newName; }

    int getNumValues() const noexcept { return values.size(); }

    /** The selector values the variant is meant for, in the order they were added. */
    const juce::Array<int>& getValues() const noexcept { return values; }
    bool hasValue (int value) const { return values.contains (value); }

    /** Appends the value unless the variant lists it already. */
    void addValue (int value) { values.addIfNotAlreadyThere (value); }

    int getNumPages() const noexcept { return pages.size(); }

    /** The page at the index, or null outside the list. */
    EffectPage* getPage (int index) const noexcept { return pages[index]; }

    /** Appends, in page order, every page of the given page number to the list. */
    void getPagesByNumber (int pageNumber, juce::Array<EffectPage*>& out) const;

    /** Takes the page into the variant; null is ignored. */
    void addPage (std::unique_ptr<EffectPage> page);

    /** The controls placed directly under the variant, in row 0. */
    juce::OwnedArray<EditorControl> variantControls;

private:
    juce::String name;
    juce::Array<int> values;
    juce::OwnedArray<EffectPage> pages;
};
