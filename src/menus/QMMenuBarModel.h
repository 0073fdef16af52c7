#pragma once

#include "menus/MenuTableEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The model of the small menu bar inside the preset and cab manager window. It has one menu,
    "Browser" with a down arrow, built from the preset browser table on the presets tab and the
    fourth tab (modes 0 and 3) and from the cab browser table on the cab tabs (modes 1 and 2).
    Every item is a command of the program's command manager, so the enabled and ticked states
    and the keys come from the command target and a chosen item runs there; the model itself
    does nothing with a chosen item. The menu is rebuilt each time it opens and on each mode
    change, so its states are always current.

    The look-and-feel draws a menu bar whose model is of this class in the manager's menu-bar
    style ("QM-MenuBarSkin") instead of the main one.
*/
class QMMenuBarModel : public juce::MenuBarModel
{
public:
    /** Fills a menu from a menu table with the command manager's commands. */
    using MenuBuilder = std::function<void (juce::PopupMenu&, const MenuTableEntry*)>;

    /** The character that follows the bar's one name (a down arrow in the bar's symbol font). */
    static constexpr juce::juce_wchar arrowCharacter = 214;

    /** Mode 0, no menu. */
    QMMenuBarModel();
    ~QMMenuBarModel() override;

    /** The command manager the bar watches (its changes rebuild the bar) and the builder of the
        menus; without a builder the menu stays empty. */
    void setCommands (juce::ApplicationCommandManager* commandManager, MenuBuilder newBuilder);

    /** "Browser " followed by the arrow character. */
    juce::StringArray getMenuBarNames() override;

    /** For index 0 with a name: rebuilds the menu and returns a copy; otherwise an empty menu. */
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;

    /** Nothing: the chosen item's command runs through the command manager. */
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

    /** Index 0: the menu built afresh from the table of the mode. */
    void rebuildMenu (int index);

    /** Stores the manager's tab as the mode and rebuilds the menu. */
    void setMode (int newMode);
    int getMode() const noexcept { return mode; }

    /** The table of a mode: the preset browser table for 0 and 3, the cab one for 1 and 2. */
    static const MenuTableEntry* getTableForMode (int mode) noexcept;

private:
    std::unique_ptr<juce::PopupMenu> currentMenu;
    int mode = 0;
    MenuBuilder builder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QMMenuBarModel)
};
