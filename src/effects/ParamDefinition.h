#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/**
    What the editor knows of one parameter of a block type, as the device described it: the value
    kind and range, two further values and the flags, its value names and a value list.

    A device worker fills definitions while panels read them, so the properties, the value names
    and the values each sit under a lock of their own, and every access takes it for that access
    only. Definitions are reference-counted: a caller holding a Ptr keeps a definition alive even
    after the effect manager has dropped it.

    The changed flag is set on creation and by every change; only reading the definition from the
    cache file clears it.

    The device manager also keeps its name caches (preset names, cabinet names) in definitions of
    special parameter ids.
*/
class ParamDefinition : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ParamDefinition>;

    /** Bit of the flag word set when the device names each integer value of the parameter. */
    static constexpr juce::uint16 namedValuesFlag = 0x8000;

    /** Bit of the flag word set when a modifier can be assigned to the parameter. */
    static constexpr juce::uint16 modifierAssignableFlag = 0x0001;

    /** What the device reports of a parameter. */
    struct Properties
    {
        juce::int32 info = 0;  ///< the value kind in bits 4-7
        float minimum = 0.0f;
        float maximum = 0.0f;
        juce::int32 further1 = 0, further2 = 0; ///< carried as the device delivers them
        juce::uint16 flags = 0;                 ///< bit 0: can carry a modifier; bit 15: named values

        int getValueKind() const noexcept { return (info >> 4) & 0x0F; }
        bool hasNamedValues() const noexcept { return (flags & namedValuesFlag) != 0; }

        /** Compares every field, the range bit for bit. */
        bool operator== (const Properties& other) const noexcept;
        bool operator!= (const Properties& other) const noexcept { return ! operator== (other); }
    };

    /** A new definition of the parameter id, with everything zero and the changed flag set. */
    explicit ParamDefinition (juce::uint16 parameterId = 0);

    juce::uint16 getId() const noexcept { return id; }

    /** A copy of the reported properties. */
    Properties getProperties() const;

    /** Replaces the reported properties and sets the changed flag. */
    void setProperties (const Properties& newProperties);

    //==============================================================================
    int getNumValueNames() const;

    /** Copies the value name at the index; false (out untouched) outside the list. */
    bool getValueName (int index, juce::String& out) const;

    /** A copy of every value name. */
    juce::StringArray getValueNames() const;

    /** Replaces the value name at the index and sets the changed flag; false, changing nothing,
        outside the list. */
    bool setValueName (int index, const juce::String& name);

    /** Appends a value name and sets the changed flag. */
    void addValueName (const juce::String& name);

    /** Empties the value names and sets the changed flag. */
    void clearValueNames();

    //==============================================================================
    int getNumValues() const;

    /** The integer at the index of the value list; false (out untouched) outside the list. */
    bool getValue (int index, int& out) const;

    /** A copy of the value list. */
    juce::Array<int> getValues() const;

    /** Replaces the integer at the index and sets the changed flag; false, changing nothing,
        outside the list. */
    bool setValue (int index, int value);

    /** Appends an integer to the value list and sets the changed flag. */
    void addValue (int value);

    /** Empties the value list and sets the changed flag. */
    void clearValues();

    //==============================================================================
    bool hasChanged() const noexcept { return changed.load(); }
    void setChanged (bool isChanged) noexcept { changed.store (isChanged); }

    //==============================================================================
    /** Writes the definition's cache record with the fields of a format version 1-4; false when
        a write fails. */
    bool writeTo (juce::OutputStream& out, int formatVersion) const;

    /** Reads a cache record of the given format version into this definition (id, properties,
        value names and values) and clears the changed flag. False at the first field the stream
        cannot supply, leaving the properties, names and values as they were; counts and name
        lengths are never trusted beyond the bytes left. */
    bool readFrom (juce::InputStream& in, int formatVersion);

    /** The size in bytes of the shortest record of a format version: a parameter without names
        or values. */
    static int getMinimumRecordSize (int formatVersion) noexcept;

private:
    juce::uint16 id;
    mutable juce::CriticalSection propertiesLock, namesLock, valuesLock;
    Properties properties;
    juce::StringArray valueNames;
    juce::Array<int> values;
    std::atomic<bool> changed { true };

    JUCE_DECLARE_NON_COPYABLE (ParamDefinition)
};
