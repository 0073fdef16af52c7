#pragma once

#include <juce_core/juce_core.h>

/**
    The static tables that describe the program's menus and default keys, and the plain lookups
    in them.

    A menu table is an array of MenuTableEntry rows closed by a row with menuTableEndId. Submenus
    nest between a row with menuSubmenuStartId (whose name is the submenu's title) and a row with
    menuSubmenuEndId; a row with menuSeparatorId is a separator. Every other id is a command id.
    A shortcut table is an array of ShortcutEntry rows closed by a row whose command id is 0.
*/

/** A menu table row that draws a separator. */
constexpr juce::int32 menuSeparatorId = 0x7FFFFFFF;

/** A menu table row that closes the table. */
constexpr juce::int32 menuTableEndId = 0x7FFFFFFE;

/** A menu table row that opens a submenu; the row's name is its title. */
constexpr juce::int32 menuSubmenuStartId = 0x7FFFFFFD;

/** A menu table row that closes the innermost open submenu. */
constexpr juce::int32 menuSubmenuEndId = 0x7FFFFFFC;

/** True for the four ids of the structure rows, which never denote commands. */
constexpr bool isMenuStructureId (juce::int32 id) noexcept
{
    return id >= menuSubmenuEndId;
}

/** One row of a menu table. The texts are zero-terminated 8-bit texts (a text that fills its
    whole field has no terminator and ends at the field's end). */
struct MenuTableEntry
{
    static constexpr int nameSize = 64, descriptionSize = 256, categorySize = 64;

    juce::int32 commandId;
    char name[nameSize];               ///< menu text; a submenu start row's title
    char description[descriptionSize]; ///< long description, as a rule empty
    char category[categorySize];       ///< the command's category ("Preset", "Block", ...)
    juce::uint8 enabled;               ///< the item's state when built without a command manager
    juce::uint8 ticked;                ///< the item's tick when built without a command manager

    juce::String getName() const;
    juce::String getDescription() const;
    juce::String getCategory() const;
};

/** One row of a default key table. The modifier bits are shortcutShift, shortcutCtrl (the
    command modifier) and shortcutAlt. */
struct ShortcutEntry
{
    juce::int32 commandId;
    juce::int32 keyCode; ///< the framework's key code: an upper-case character or a special key
    juce::int32 modifiers;
};

constexpr juce::int32 shortcutShift = 1, shortcutCtrl = 2, shortcutAlt = 4;

//==============================================================================
/** Looks for the first row of the command before the end row and copies its three texts.
    Returns false, leaving the outputs untouched, when there is none or no table. */
bool findMenuTableEntry (const MenuTableEntry* table, int commandId, juce::String& name,
                         juce::String& description, juce::String& category);

/** Appends the id of every command row before the end row, in table order, leaving out the
    structure rows. Returns false when there is no table. */
bool collectMenuTableCommands (const MenuTableEntry* table, juce::Array<int>& commandIds);

/** A command value that carries an argument: the argument in the high 16 bits and the command
    id in the low 16 bits, i.e. argument * 65536 + (commandId & 0xFFFF). */
int packCommandId (int commandId, int argument) noexcept;

/** Splits a packed command value into its low 16 bits (the command id) and its high 16 bits
    (the argument). */
void unpackCommandId (int value, int& commandId, int& argument) noexcept;
