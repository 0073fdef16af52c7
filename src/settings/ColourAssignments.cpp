/*
 * Keeps a colour for named items, grouped by kind and then by colour, and converts the whole store
 * to and from a block of bytes. Both assign and the reading path end in setColour, which keeps a
 * group's name list and the list's name map in step. Reading checks the outer check byte first,
 * then cuts out one block per list and checks that block's own byte before using its fields.
 * Writing builds the same nesting from the inside out.
 */
#include "ColourAssignments.h"

namespace
{
/** Reads little-endian fields from a block, but only fields that end before the block's
    final check byte. */
class CheckedBlockReader
{
public:
    CheckedBlockReader (const juce::uint8* blockData, size_t blockSize)
        : data (blockData)
        , end (blockSize == 0 ? 0 : blockSize - 1)
    {
    }

    // The position never passes the end, because it moves only after this test, so the unsigned
    // subtraction cannot wrap. Comparing with the remainder also avoids an overflow of position
    // plus a large count.
    bool fits (size_t numBytes) const { return numBytes <= end - position; }

    bool readInt32 (juce::int32& value)
    {
        if (!fits (4))
            return false;

        value = (juce::int32) juce::ByteOrder::littleEndianInt (data + position);
        position += 4;
        return true;
    }

    bool readInt16 (juce::int16& value)
    {
        if (!fits (2))
            return false;

        value = (juce::int16) juce::ByteOrder::littleEndianShort (data + position);
        position += 2;
        return true;
    }

    /** Returns the next count bytes and moves past them, or null when they do not fit. */
    const juce::uint8* take (juce::int32 count)
    {
        // The negative test must come first: cast to size_t, -1 would become a huge count.
        if (count < 0 || !fits ((size_t) count))
            return nullptr;

        auto* start = data + position;
        position += (size_t) count;
        return start;
    }

private:
    const juce::uint8* data;
    size_t end;
    size_t position = 0;
};

bool endsWithItsCheckByte (const juce::uint8* data, size_t size)
{
    return size > 0 && data[size - 1] == ColourAssignments::checkByte (data, size - 1);
}
} // namespace

juce::uint8 ColourAssignments::checkByte (const void* data, size_t numBytes)
{
    juce::uint8 check = 0;

    for (size_t i = 0; i < numBytes; ++i)
        check ^= static_cast<const juce::uint8*> (data)[i];

    // Dropping the top bit keeps the result within 0 to 127: bytes 0x81 and 0x03 combine to 0x82,
    // which gives 0x02.
    return (juce::uint8) (check & 0x7f);
}

//==============================================================================
void ColourAssignments::assign (int kind, const juce::String& name, juce::uint32 colour)
{
    if (name.isEmpty() || (kind == userCabKind && name == "EMPTY"))
        return;

    setColour (findOrAddList (kind), name, colour);
}

juce::uint32 ColourAssignments::find (int kind, const juce::String& name) const
{
    if (auto* list = findList (kind))
        if (const auto entry = list->groupOfName.find (name); entry != list->groupOfName.end())
            return entry->second->colour;

    return 0;
}

void ColourAssignments::clear()
{
    lists.clear();
}

ColourList* ColourAssignments::findList (int kind) const
{
    for (auto* list : lists)
        if (list->kind == kind)
            return list;

    return nullptr;
}

ColourList& ColourAssignments::findOrAddList (int kind)
{
    if (auto* list = findList (kind))
        return *list;

    // The array owns the list through a pointer, so references handed out earlier stay valid when
    // more lists are added.
    auto* list = lists.add (new ColourList());
    list->kind = kind;
    return *list;
}

void ColourAssignments::setColour (ColourList& list, const juce::String& name, juce::uint32 colour)
{
    // Stays null for colour 0, which turns the rest of the function into a plain removal.
    ColourGroup* target = nullptr;

    if (colour != 0)
    {
        for (auto* group : list.groups)
        {
            if (group->colour == colour)
            {
                target = group;
                break;
            }
        }

        if (target == nullptr)
        {
            target = list.groups.add (new ColourGroup());
            target->colour = colour;
        }
    }

    if (const auto entry = list.groupOfName.find (name); entry != list.groupOfName.end())
    {
        // Already in the right group, so the name keeps its place in the group's order.
        if (entry->second == target)
            return;

        // The name leaves both the old group and the map before it is added again, so it is never
        // listed under two colours. A group left without names stays in the list, and pointers to
        // it stay valid.
        entry->second->names.removeString (name);
        list.groupOfName.erase (entry);
    }

    if (target != nullptr)
    {
        target->names.add (name);
        list.groupOfName.emplace (name, target);
    }
}

//==============================================================================
bool ColourAssignments::readData (const juce::MemoryBlock& data)
{
    clear();

    auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const auto size = data.getSize();

    if (!endsWithItsCheckByte (bytes, size))
        return false;

    CheckedBlockReader reader (bytes, size);

    // Two bytes for the version plus the check byte make 3 the smallest size that holds one; below
    // that the version keeps its earlier value, since clear() does not reset it.
    if (size > 2)
        reader.readInt16 (version);

    // Stays 0 when the count does not fit, so the loop is skipped and the data passes as a store
    // without lists.
    juce::int32 numLists = 0;
    reader.readInt32 (numLists);

    for (juce::int32 i = 0; i < numLists; ++i)
    {
        juce::int32 length = 0;

        if (!reader.readInt32 (length))
            return false;

        auto* block = reader.take (length);

        if (block == nullptr)
            return false;

        // Added before its block is read, so a block that fails its check byte leaves an empty
        // list of kind 0 behind as the last one.
        auto* list = lists.add (new ColourList());

        if (!readListBlock (block, (size_t) length, *list))
            return false;
    }

    return true;
}

bool ColourAssignments::readListBlock (const juce::uint8* block, size_t size, ColourList& list)
{
    if (!endsWithItsCheckByte (block, size))
        return false;

    CheckedBlockReader reader (block, size);

    if (size >= 5)
        reader.readInt32 (list.kind);

    juce::int32 numGroups = 0;
    reader.readInt32 (numGroups);

    for (juce::int32 g = 0; g < numGroups; ++g)
    {
        juce::int32 colour = 0, numNames = 0;

        // Running out of bytes from here on is not treated as a failure: the names read so far are
        // kept and readData goes on with the next list, whose start depends only on the announced
        // block length.
        if (!(reader.readInt32 (colour) && reader.readInt32 (numNames)))
            return true;

        for (juce::int32 n = 0; n < numNames; ++n)
        {
            juce::int32 length = 0;

            if (!reader.readInt32 (length))
                return true;

            auto* text = reader.take (length);

            if (text == nullptr)
                return true;

            // The text ends at its first zero byte, or at the announced length when it has none,
            // so a stored length of 6 holding "Lead" and two zeros gives "Lead".
            const auto* terminator = std::find (text, text + length, (juce::uint8) 0);
            const auto name = juce::String::fromUTF8 (reinterpret_cast<const char*> (text), (int) (terminator - text));
            setColour (list, name, (juce::uint32) colour);
        }
    }

    return true;
}

void ColourAssignments::writeData (juce::MemoryBlock& data) const
{
    juce::MemoryOutputStream out;
    out.writeShort (version);
    out.writeInt (lists.size());

    for (auto* list : lists)
    {
        // Each list goes into its own stream first, because its length, check byte included, has
        // to be written ahead of it.
        juce::MemoryOutputStream block;
        writeListBlock (*list, block);
        out.writeInt ((int) block.getDataSize());
        out.write (block.getData(), block.getDataSize());
    }

    // Must be written last: it covers all bytes before it, including the check bytes of the lists.
    out.writeByte ((char) checkByte (out.getData(), out.getDataSize()));
    data.append (out.getData(), out.getDataSize());
}

void ColourAssignments::writeListBlock (const ColourList& list, juce::MemoryOutputStream& out)
{
    out.writeInt (list.kind);
    out.writeInt (list.groups.size());

    for (auto* group : list.groups)
    {
        out.writeInt ((int) group->colour);
        out.writeInt (group->names.size());

        for (auto& name : group->names)
        {
            const auto utf8 = name.toUTF8();
            // sizeInBytes counts the terminating zero, which is not stored: "AB" is written as
            // length 2 and two bytes.
            const auto numBytes = utf8.sizeInBytes() - 1;
            out.writeInt ((int) numBytes);
            out.write (utf8.getAddress(), numBytes);
        }
    }

    out.writeByte ((char) checkByte (out.getData(), out.getDataSize()));
}
