#pragma once

#include <juce_core/juce_core.h>

/**
    What the editor knows of one parameter of a block type: its named values and its value list,
    each under the record's own lock, and a changed flag that writers set.

    The device manager also keeps its name caches (preset names, cabinet names) in records of
    special parameter ids.
*/
class ParamDefinition
{
public:
    /** Bit of the flag word set when the device names each integer value of the parameter. */
    static constexpr juce::uint16 namedValuesFlag = 0x8000;

    /** What the device reports of a parameter. */
    struct Properties
    {
        juce::int32 info = 0;  ///< the value kind in bits 4-7
        float minimum = 0.0f;
        float maximum = 0.0f;
        juce::int32 further1 = 0, further2 = 0;
        juce::uint16 flags = 0; ///< bit 0: can carry a modifier; bit 15: named values

        bool hasNamedValues() const noexcept { return (flags & namedValuesFlag) != 0; }
    };

    ParamDefinition() = default;

    /** A copy of the reported properties. */
    Properties getProperties() const;

    /** Replaces the reported properties and sets the changed flag. */
    void setProperties (const Properties& newProperties);

    /** The number of value names. */
    int getNumValueNames() const;

    /** Copies the value name at the index; false (out untouched) outside the list. */
    bool getValueName (int index, juce::String& out) const;

    /** A copy of every value name. */
    juce::StringArray getValueNames() const;

    /** Replaces the value name at the index (inside the list only) and sets the changed flag. */
    void setValueName (int index, const juce::String& name);

    /** Appends a value name and sets the changed flag. */
    void addValueName (const juce::String& name);

    /** Empties the value names and sets the changed flag. */
    void clearValueNames();

    /** The integer at the index of the value list; false outside the list. */
    bool getValue (int index, int& out) const;

    /** Appends an integer to the value list and sets the changed flag. */
    void addValue (int value);

    /** Empties the value list and sets the changed flag. */
    void clearValues();

    bool hasChanged() const;
    void setChanged (bool isChanged);

private:
    juce::CriticalSection namesLock, valuesLock, flagLock, propertiesLock;
    Properties properties;
    juce::StringArray valueNames;
    juce::Array<int> values;
    bool changed = false;

    JUCE_DECLARE_NON_COPYABLE (ParamDefinition)
};
