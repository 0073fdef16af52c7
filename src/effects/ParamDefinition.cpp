/*
 * Holds one parameter's description in memory and converts it to and from a versioned binary cache
 * record. Accessors copy data in or out under the lock of the part they touch, and the mutators
 * then raise the atomic changed flag. Writing works from such copies, while reading collects the
 * properties and lists in locals and installs them once the whole record has been read. Writer,
 * reader and minimum size must agree on the field order: id, properties, names, flags, values.
 */
#include "ParamDefinition.h"

#include "CacheFileFields.h"

#include <cstring>

namespace
{
// Format versions that introduced the flag word and the value list; older records lack these
// fields, so reading them leaves the flags 0 and the list empty.
constexpr int firstVersionWithFlags = 2, firstVersionWithValues = 3;

// Comparing bits makes a NaN equal to itself and keeps 0.0 and -0.0 apart, unlike the == operator.
bool sameBits (float a, float b) noexcept
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

/** A value name as the file stores it: UTF-8, or, for bytes that are not, one character per byte. */
juce::String textFromBytes (const char* bytes, int numBytes)
{
    if (juce::CharPointer_UTF8::isValidString (bytes, numBytes))
        return juce::String::fromUTF8 (bytes, numBytes);

    juce::String text;

    // The cast to uint8 keeps bytes from 0x80 up positive where char is signed: a lone 0xE9
    // becomes character 233, not a negative code.
    for (int i = 0; i < numBytes; ++i)
        text += juce::String::charToString ((juce::juce_wchar) (juce::uint8) bytes[i]);

    return text;
}
} // namespace

bool ParamDefinition::Properties::operator== (const Properties& other) const noexcept
{
    return info == other.info && sameBits (minimum, other.minimum) && sameBits (maximum, other.maximum)
           && further1 == other.further1 && further2 == other.further2 && flags == other.flags;
}

ParamDefinition::ParamDefinition (juce::uint16 parameterId) : id (parameterId)
{
}

ParamDefinition::Properties ParamDefinition::getProperties() const
{
    // The lock covers the whole copy, so a caller can't get a minimum from one update and a
    // maximum from another.
    const juce::ScopedLock sl (propertiesLock);
    return properties;
}

void ParamDefinition::setProperties (const Properties& newProperties)
{
    {
        const juce::ScopedLock sl (propertiesLock);
        properties = newProperties;
    }

    // The flag is atomic and needs no lock, so it is raised after the lock is released.
    setChanged (true);
}

//==============================================================================
int ParamDefinition::getNumValueNames() const
{
    const juce::ScopedLock sl (namesLock);
    return valueNames.size();
}

bool ParamDefinition::getValueName (int index, juce::String& out) const
{
    const juce::ScopedLock sl (namesLock);

    // Indexing a StringArray out of range yields an empty string, so this check is what tells a
    // missing entry from an empty name.
    if (! juce::isPositiveAndBelow (index, valueNames.size()))
        return false;

    out = valueNames[index];
    return true;
}

juce::StringArray ParamDefinition::getValueNames() const
{
    const juce::ScopedLock sl (namesLock);
    return valueNames;
}

bool ParamDefinition::setValueName (int index, const juce::String& name)
{
    {
        const juce::ScopedLock sl (namesLock);

        // StringArray::set appends when the index is past the end, so without this check a bad
        // index would grow the list.
        if (! juce::isPositiveAndBelow (index, valueNames.size()))
            return false;

        valueNames.set (index, name);
    }

    setChanged (true);
    return true;
}

void ParamDefinition::addValueName (const juce::String& name)
{
    {
        const juce::ScopedLock sl (namesLock);
        valueNames.add (name);
    }

    setChanged (true);
}

void ParamDefinition::clearValueNames()
{
    {
        const juce::ScopedLock sl (namesLock);
        valueNames.clear();
    }

    setChanged (true);
}

//==============================================================================
int ParamDefinition::getNumValues() const
{
    const juce::ScopedLock sl (valuesLock);
    return values.size();
}

bool ParamDefinition::getValue (int index, int& out) const
{
    const juce::ScopedLock sl (valuesLock);

    if (! juce::isPositiveAndBelow (index, values.size()))
        return false;

    // Unchecked access relies on the test above, which still holds because the lock has not been
    // released in between.
    out = values.getUnchecked (index);
    return true;
}

juce::Array<int> ParamDefinition::getValues() const
{
    const juce::ScopedLock sl (valuesLock);
    return values;
}

bool ParamDefinition::setValue (int index, int value)
{
    {
        const juce::ScopedLock sl (valuesLock);

        // Array::set also appends past the end, so the range has to be tested first.
        if (! juce::isPositiveAndBelow (index, values.size()))
            return false;

        values.set (index, value);
    }

    setChanged (true);
    return true;
}

void ParamDefinition::addValue (int value)
{
    {
        const juce::ScopedLock sl (valuesLock);
        values.add (value);
    }

    setChanged (true);
}

void ParamDefinition::clearValues()
{
    {
        const juce::ScopedLock sl (valuesLock);
        values.clear();
    }

    setChanged (true);
}

//==============================================================================
int ParamDefinition::getMinimumRecordSize (int formatVersion) noexcept
{
    // Two bytes of id and five 4-byte properties make 22. With the name count a version 1 record
    // needs at least 26 bytes, version 2 needs 28, and versions 3 and 4 need 32.
    constexpr int idAndProperties = 2 + 5 * 4, nameCount = 4, flagWord = 2, valueCount = 4;

    return idAndProperties + nameCount + (formatVersion >= firstVersionWithFlags ? flagWord : 0)
           + (formatVersion >= firstVersionWithValues ? valueCount : 0);
}

bool ParamDefinition::writeTo (juce::OutputStream& out, int formatVersion) const
{
    // Each part is copied under its lock and written from the copy, so no lock is held during
    // stream output and a written count matches the entries after it.
    const auto p = getProperties();

    if (! (out.writeShort ((short) id) && out.writeInt (p.info) && out.writeFloat (p.minimum)
           && out.writeFloat (p.maximum) && out.writeInt (p.further1) && out.writeInt (p.further2)))
        return false;

    const auto names = getValueNames();

    if (! out.writeInt (names.size()))
        return false;

    for (const auto& name : names)
    {
        const auto utf8 = name.toUTF8();
        // sizeInBytes includes the terminating zero, which the file does not store: "Amp" gives 4,
        // so 3 is written, followed by three bytes.
        const auto numBytes = (int) utf8.sizeInBytes() - 1;

        if (! (out.writeInt (numBytes) && out.write (utf8.getAddress(), (size_t) numBytes)))
            return false;
    }

    // The cast to short keeps the bit pattern: flags 0x8001 become -32767 but give the same two
    // bytes, which readUInt16 takes back as unsigned.
    if (formatVersion >= firstVersionWithFlags && ! out.writeShort ((short) p.flags))
        return false;

    if (formatVersion >= firstVersionWithValues)
    {
        const auto valueList = getValues();

        if (! out.writeInt (valueList.size()))
            return false;

        for (const auto value : valueList)
            if (! out.writeInt (value))
                return false;
    }

    return true;
}

bool ParamDefinition::readFrom (juce::InputStream& in, int formatVersion)
{
    using namespace CacheFileFields;
    // The fewest bytes one entry can take, passed along with each count: a name needs at least its
    // 4-byte length, even when empty.
    constexpr int nameLengthSize = 4, valueSize = 4;

    Properties read;
    juce::int32 nameCount = 0;

    if (! (readUInt16 (in, id) && readInt32 (in, read.info) && readFloat (in, read.minimum)
           && readFloat (in, read.maximum) && readInt32 (in, read.further1) && readInt32 (in, read.further2)
           && readCount (in, nameCount, nameLengthSize)))
        return false;

    juce::StringArray names;
    juce::MemoryBlock bytes;

    for (int i = 0; i < nameCount; ++i)
    {
        juce::int32 numBytes = 0;

        if (! readCount (in, numBytes, 1))
            return false;

        // One block serves all the names and is resized to each name's exact length, so the text
        // has no terminator and the length must be passed along.
        bytes.setSize ((size_t) numBytes);

        if (! readBytes (in, bytes.getData(), numBytes))
            return false;

        names.add (textFromBytes (static_cast<const char*> (bytes.getData()), numBytes));
    }

    if (formatVersion >= firstVersionWithFlags && ! readUInt16 (in, read.flags))
        return false;

    juce::Array<int> valueList;

    if (formatVersion >= firstVersionWithValues)
    {
        juce::int32 valueCount = 0;

        if (! readCount (in, valueCount, valueSize))
            return false;

        valueList.ensureStorageAllocated (valueCount);

        for (int i = 0; i < valueCount; ++i)
        {
            juce::int32 value = 0;

            if (! readInt32 (in, value))
                return false;

            valueList.add (value);
        }
    }

    {
        // Nothing can fail from here on. The three locks are taken in turn and never nested, so
        // another thread may briefly see new properties beside old names.
        const juce::ScopedLock sl (propertiesLock);
        properties = read;
    }

    {
        const juce::ScopedLock sl (namesLock);
        valueNames = std::move (names);
    }

    {
        const juce::ScopedLock sl (valuesLock);
        values = std::move (valueList);
    }

    // The contents now match the cache record, so this comes after the new data is in place.
    setChanged (false);
    return true;
}
