#pragma once

#include "menus/MenuTableEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Popup menus and keys built from the static menu and shortcut tables.

    With a command manager a command row becomes a command item, whose enabled state, tick and
    key text come from the command's target (a row with an empty name shows the command's own
    name); without one it becomes a plain item with the row's id, name, enabled and ticked bytes.
*/

/** Appends the table's items to the menu: separators, nested submenus under their titles and
    command or plain items. The walk stops at the end row and reads nothing after it: submenus
    still open there are closed and added to their parents as if their end rows had come. A
    submenu end row at the outer level ends the walk like the end row. Nothing happens without a
    table. */
void buildPopupMenuFromTable (juce::PopupMenu& menu, const MenuTableEntry* table,
                              juce::ApplicationCommandManager* commandManager);

/** A new menu filled by buildPopupMenuFromTable(); nullptr without a table. */
std::unique_ptr<juce::PopupMenu> createPopupMenuFromTable (const MenuTableEntry* table,
                                                           juce::ApplicationCommandManager* commandManager);

/** Looks for the command's first row before the row with command id 0 and gives its key (key
    code and modifiers, no text character). Returns false, leaving the key untouched, when there
    is none or no table. */
bool findShortcutKey (const ShortcutEntry* table, int commandId, juce::KeyPress& key);
