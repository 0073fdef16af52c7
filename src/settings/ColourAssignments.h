#pragma once

#include <juce_core/juce_core.h>

#include <map>

/** The names that were given one colour. */
struct ColourGroup
{
    juce::uint32 colour = 0; ///< ARGB
    juce::StringArray names;
};

/** The colour groups of one kind of named item (0 preset names, 11 user cab names, ...). */
struct ColourList
{
    int kind = 0;
    juce::OwnedArray<ColourGroup> groups;

    /** The group that lists each name, so that finding or moving a name takes no search. */
    std::map<juce::String, ColourGroup*> groupOfName;
};

/**
    Remembers which colour the user gave to which named item, and reads and writes the binary
    file form of that store.

    The file holds a 16-bit version, the number of lists and, for each list, its length and a
    list block (kind, groups, names) that ends in its own check byte; the whole file ends in a
    check byte too. A check byte is the exclusive-or of all bytes before it, masked to 7 bits.
    All integers are little-endian.
*/
class ColourAssignments
{
public:
    /** The kind of the user cab names, whose empty slots are named "EMPTY". */
    static constexpr int userCabKind = 11;

    ColourAssignments() = default;

    /** Gives the name the colour in the list of that kind, moving it out of any other colour.
        Colour 0 removes the name's colour. Empty names, and "EMPTY" among user cabs, are
        ignored. */
    void assign (int kind, const juce::String& name, juce::uint32 colour);

    /** Returns the name's colour, 0 when it has none. */
    juce::uint32 find (int kind, const juce::String& name) const;

    /** Deletes every list. */
    void clear();

    /** Replaces the store with the data of a file. Returns false when the data fails a check
        or does not hold the fields it announces; the lists read before the fault stay. */
    bool readData (const juce::MemoryBlock& data);

    /** Appends the file form of the store to the block. */
    void writeData (juce::MemoryBlock& data) const;

    /** The version read from the file, 1 for a new store. */
    juce::int16 getVersion() const noexcept { return version; }

    /** The lists in order of creation. */
    const juce::OwnedArray<ColourList>& getLists() const noexcept { return lists; }

    /** The check byte of a run of bytes. */
    static juce::uint8 checkByte (const void* data, size_t numBytes);

private:
    ColourList* findList (int kind) const;
    ColourList& findOrAddList (int kind);
    static void setColour (ColourList& list, const juce::String& name, juce::uint32 colour);
    static bool readListBlock (const juce::uint8* block, size_t size, ColourList& list);
    static void writeListBlock (const ColourList& list, juce::MemoryOutputStream& out);

    juce::int16 version = 1;
    juce::OwnedArray<ColourList> lists;

    JUCE_DECLARE_NON_COPYABLE (ColourAssignments)
};
