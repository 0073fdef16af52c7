#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** A position in a page's unscaled pixels. */
struct LayoutPoint
{
    int x = 0;
    int y = 0;
};

/** A rectangle in a page's unscaled pixels. */
struct LayoutRectangle
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

/**
    The parameter on whose value the block editor makes a layout item depend, with the values
    listed for it: integers, and texts to compare with the parameter's display text.
*/
struct ControllingParameter
{
    std::optional<juce::uint16> parameterId;
    juce::Array<juce::uint16> values;
    juce::StringArray stringValues;
};

/**
    The values of a selector parameter for which a layout item applies: 16-bit numbers without
    repeats. A wider number counts by its low 16 bits.
*/
class SelectorValues
{
public:
    /** Appends the value unless the list holds it. */
    void add (int value)
    {
        values.addIfNotAlreadyThere ((juce::uint16) value);
    }

    bool contains (int value) const { return values.contains ((juce::uint16) value); }
    bool isEmpty() const noexcept { return values.isEmpty(); }
    int size() const noexcept { return values.size(); }

    /** The value at the index; 0 outside the list. */
    juce::uint16 operator[] (int index) const { return values[index]; }

private:
    juce::Array<juce::uint16> values;
};
