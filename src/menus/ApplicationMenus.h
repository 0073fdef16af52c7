#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    What the menu bar asks of the application object: its Insert and Library menus and the menu
    bar's place. The application implements it; find() gives the running one.
*/
class ApplicationMenus
{
public:
    virtual ~ApplicationMenus() = default;

    /** A new menu of the block types that can be inserted (item ids (block id << 16) + 2000),
        or nullptr when there is none. */
    virtual std::unique_ptr<juce::PopupMenu> buildInsertBlockMenu() = 0;

    /** A new menu of the block library (item ids (entry index << 16) + 2002 for the entries),
        or nullptr when there is none. */
    virtual std::unique_ptr<juce::PopupMenu> buildLibraryMenu() = 0;

    /** The main menu bar's rectangle, from the skin section "MenuBarSkin". */
    virtual juce::Rectangle<int> getMenuBarBounds() const = 0;

    /** The running application's menus, or nullptr. */
    static ApplicationMenus* find()
    {
        return dynamic_cast<ApplicationMenus*> (juce::JUCEApplicationBase::getInstance());
    }
};
