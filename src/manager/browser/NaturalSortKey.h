#pragma once

#include <juce_core/juce_core.h>

/**
    A text that sorts in natural order without regard to case: exactly the order of
    juce::String::compareNatural (other, false), with digit runs compared by value.

    Sorting thousands of names makes that comparison the hot spot, and the framework's form asks
    the C library to classify every character. A key notes once whether its text is plain ASCII;
    two such keys are compared byte by byte with the same rules, any other pair through the
    framework.
*/
class NaturalSortKey
{
public:
    NaturalSortKey() = default;

    /** The key of the text. */
    explicit NaturalSortKey (const juce::String& text);

    /** Negative, zero or positive as the text sorts before, with or after the other's. */
    int compare (const NaturalSortKey& other) const noexcept;

    bool operator< (const NaturalSortKey& other) const noexcept { return compare (other) < 0; }

private:
    juce::String text;
    bool plainAscii = true;
};
