/*
 * Reads the fixed-size text fields of menu rows as strings, walks the tables row by row, and packs
 * a command id and its argument into one int. The three getters share one field reader, and the
 * lookup by id goes through them. Both walks stop only at the end row, so every table passed in
 * has to be closed by one.
 */
#include "menus/MenuTableEntry.h"

#include <cstring>

namespace
{
/** The text of a field, which ends at its terminator or at the field's end. */
template <size_t size>
juce::String fieldText (const char (&field)[size])
{
    // The search is bounded by the field's size, so a name that fills all 64 bytes is read whole
    // and no further.
    const auto* end = static_cast<const char*> (std::memchr (field, 0, size));
    return juce::String::fromUTF8 (field, end != nullptr ? (int) (end - field) : (int) size);
}
} // namespace

juce::String MenuTableEntry::getName() const
{
    return fieldText (name);
}

juce::String MenuTableEntry::getDescription() const
{
    return fieldText (description);
}

juce::String MenuTableEntry::getCategory() const
{
    return fieldText (category);
}

//==============================================================================
bool findMenuTableEntry (const MenuTableEntry* table, int commandId, juce::String& name,
                         juce::String& description, juce::String& category)
{
    if (table == nullptr)
        return false;

    for (auto* row = table; row->commandId != menuTableEndId; ++row)
    {
        if (row->commandId == commandId)
        {
            name = row->getName();
            description = row->getDescription();
            category = row->getCategory();
            return true;
        }
    }

    return false;
}

bool collectMenuTableCommands (const MenuTableEntry* table, juce::Array<int>& commandIds)
{
    if (table == nullptr)
        return false;

    // Ids are appended to what the array already holds, and a command with two rows is added
    // twice.
    for (auto* row = table; row->commandId != menuTableEndId; ++row)
        if (! isMenuStructureId (row->commandId))
            commandIds.add (row->commandId);

    return true;
}

// Command 5 with argument 3 gives 3 * 65536 + 5 = 196613.
int packCommandId (int commandId, int argument) noexcept
{
    // Unsigned, so that an argument of 32768 or more wraps into the sign bit instead of overflowing.
    return (int) (((juce::uint32) argument << 16) | ((juce::uint32) commandId & 0xFFFFu));
}

// The unsigned shift brings no sign bits down, so an argument comes back as 0 to 65535; one packed
// as -1 returns as 65535.
void unpackCommandId (int value, int& commandId, int& argument) noexcept
{
    commandId = (int) ((juce::uint32) value & 0xFFFFu);
    argument = (int) ((juce::uint32) value >> 16);
}
