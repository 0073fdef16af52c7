/*
 * Turns static row tables into popup menus and key presses. The menu walk keeps a stack of
 * half-built submenus: a start row pushes one, other rows fill the innermost, and an end row pops
 * it and adds it to whatever is then on top, or to the caller's menu once the stack is empty.
 * Shortcut lookup is a separate linear scan that ends at its own terminating row.
 */
#include "widgets/TablePopupMenus.h"

#include <vector>

namespace
{
/** A submenu being filled, with the title it gets in its parent. */
struct OpenSubmenu
{
    juce::PopupMenu menu;
    juce::String title;
};

void addItem (juce::PopupMenu& menu, const MenuTableEntry& row, juce::ApplicationCommandManager* commandManager)
{
    if (commandManager != nullptr)
        menu.addCommandItem (commandManager, row.commandId, row.getName());
    else
        menu.addItem (row.commandId, row.getName(), row.enabled != 0, row.ticked != 0);
}

juce::ModifierKeys toModifierKeys (juce::int32 bits)
{
    int flags = 0;

    if ((bits & shortcutShift) != 0)
        flags |= juce::ModifierKeys::shiftModifier;

    // JUCE's commandModifier is Ctrl on Windows and Linux but the Command key on macOS.
    if ((bits & shortcutCtrl) != 0)
        flags |= juce::ModifierKeys::commandModifier;

    if ((bits & shortcutAlt) != 0)
        flags |= juce::ModifierKeys::altModifier;

    return juce::ModifierKeys (flags);
}
} // namespace

void buildPopupMenuFromTable (juce::PopupMenu& menu, const MenuTableEntry* table,
                              juce::ApplicationCommandManager* commandManager)
{
    if (table == nullptr)
        return;

    std::vector<OpenSubmenu> open;
    // Looked up afresh on each use, because pushing or popping changes the innermost menu and may
    // move the vector's elements; a kept reference could dangle.
    const auto current = [&]() -> juce::PopupMenu& { return open.empty() ? menu : open.back().menu; };

    const auto closeInnermost = [&]
    {
        // The submenu is moved out before the pop destroys its slot, and only after the pop does
        // current() mean the parent. With A and B open, B is popped and then added to A.
        auto finished = std::move (open.back());
        open.pop_back();
        current().addSubMenu (finished.title, std::move (finished.menu), true);
    };

    for (auto* row = table;; ++row)
    {
        const auto id = row->commandId;

        if (id == menuTableEndId)
        {
            // A table that leaves submenus open still ends here.
            while (! open.empty())
                closeInnermost();

            return;
        }

        if (id == menuSubmenuEndId)
        {
            if (open.empty())
                return;

            closeInnermost();
        }
        else if (id == menuSeparatorId)
        {
            current().addSeparator();
        }
        else if (id == menuSubmenuStartId)
        {
            // The title waits here until the submenu is closed, since the parent receives the
            // submenu only once it is filled.
            open.push_back ({ {}, row->getName() });
        }
        else
        {
            addItem (current(), *row, commandManager);
        }
    }
}

std::unique_ptr<juce::PopupMenu> createPopupMenuFromTable (const MenuTableEntry* table,
                                                           juce::ApplicationCommandManager* commandManager)
{
    if (table == nullptr)
        return nullptr;

    auto menu = std::make_unique<juce::PopupMenu>();
    buildPopupMenuFromTable (*menu, table, commandManager);
    return menu;
}

bool findShortcutKey (const ShortcutEntry* table, int commandId, juce::KeyPress& key)
{
    if (table == nullptr)
        return false;

    for (auto* row = table; row->commandId != 0; ++row)
    {
        if (row->commandId == commandId)
        {
            // A text character of 0 makes JUCE compare only key code and modifiers, so the key
            // matches whatever character the keystroke produces.
            key = juce::KeyPress (row->keyCode, toModifierKeys (row->modifiers), 0);
            return true;
        }
    }

    return false;
}
