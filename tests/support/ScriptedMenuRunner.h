#pragma once

#include "widgets/PopupMenuRunner.h"

#include <functional>
#include <vector>

/**
    A popup menu runner for tests (link kr5_widgets): it installs itself for its lifetime, shows
    nothing, records each menu it is asked to show and answers with the chosen item id (0: the
    menu was dismissed). An action, when set, runs first, inside the "open menu", as events of a
    nested message loop would: it may delete the widget that asked.
*/
class ScriptedMenuRunner final : public PopupMenuRunner
{
public:
    /** One entry of a shown menu, in menu order, submenus flattened after their own entry. */
    struct Entry
    {
        int id = 0;
        juce::String text;
        bool enabled = false, ticked = false, separator = false, hasIcon = false;
        int depth = 0; ///< 0 for the menu's own entries, 1 inside a submenu, ...
    };

    ScriptedMenuRunner() : installation (*this) {}

    int run (juce::PopupMenu menu, const juce::PopupMenu::Options& options) override
    {
        shownMenus.push_back (flatten (menu));
        targets.push_back (options.getTargetComponent());
        itemsThatMustBeVisible.push_back (options.getItemThatMustBeVisible());
        minimumWidths.push_back (options.getMinimumWidth());

        if (whileOpen)
            whileOpen();

        return answer;
    }

    /** The entries of a menu, submenus flattened after their entries. */
    static std::vector<Entry> flatten (const juce::PopupMenu& menu, int depth = 0)
    {
        std::vector<Entry> entries;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            entries.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked, item.isSeparator,
                                 item.image != nullptr, depth });

            if (item.subMenu != nullptr)
                for (auto& inner : flatten (*item.subMenu, depth + 1))
                    entries.push_back (inner);
        }

        return entries;
    }

    int calls() const noexcept { return (int) shownMenus.size(); }
    const std::vector<Entry>& lastMenu() const { return shownMenus.back(); }

    int answer = 0;                   ///< the item id the next menus answer with
    std::function<void()> whileOpen;  ///< runs while a menu is "open"

    std::vector<std::vector<Entry>> shownMenus;
    std::vector<juce::Component*> targets;
    std::vector<int> itemsThatMustBeVisible;
    std::vector<int> minimumWidths;

private:
    PopupMenuRunner::ScopedOverride installation;
};
