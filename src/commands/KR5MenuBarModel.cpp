/*
 * Builds the popup menus of the bar on demand and carries out the items that are not application
 * commands. Each opening goes through getMenuForIndex, which has rebuildMenu fill the menu's slot
 * and returns a copy of it; the id the user then picks comes back to menuItemSelected. The command
 * target, the device manager and the application may each be null, so their use is guarded and a
 * menu can come out with fewer parts.
 */
#include "KR5MenuBarModel.h"

#include "menus/CommandTables.h"
#include "Ded3CommandTarget.h"
#include "RecentPresetMenu.h"
#include "device/KR5DeviceManager.h"
#include "widgets/TablePopupMenus.h"

#include <optional>

namespace
{
// The values are positions in the bar, so they must follow the order of
// CommandTables::menuBarNames and stay below numMenus.
enum MenuIndex
{
    presetMenu = 0,
    blockMenu = 1,
    toolsMenu = 2,
    settingsMenu = 3,
    helpMenu = 4
};

const MenuTableEntry* tableOfMenu (int index)
{
    switch (index)
    {
        case presetMenu:   return CommandTables::presetCommands();
        case blockMenu:    return CommandTables::blockCommands();
        case toolsMenu:    return CommandTables::toolsCommands();
        case settingsMenu: return CommandTables::settingsCommands();
        case helpMenu:     return CommandTables::helpCommands();
        default:           return nullptr;
    }
}
} // namespace

Ded3MenuBarModel::Ded3MenuBarModel()
    : commandTarget (Ded3CommandTarget::getInstanceWithoutCreating()),
      devices (KR5DeviceManager::getInstanceWithoutCreating())
{
}

//==============================================================================
KR5MenuBarModel::KR5MenuBarModel (ApplicationMenus* applicationMenus)
    : application (applicationMenus)
{
}

KR5MenuBarModel::~KR5MenuBarModel() = default;

juce::StringArray KR5MenuBarModel::getMenuBarNames()
{
    juce::StringArray names;

    // An entry with a negative index ends the table.
    for (const auto* entry = CommandTables::menuBarNames; entry->index >= 0; ++entry)
        names.add (entry->name);

    return names;
}

juce::PopupMenu KR5MenuBarModel::getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName)
{
    if (menuName.isEmpty() || ! juce::isPositiveAndBelow (topLevelMenuIndex, numMenus))
        return emptyMenu;

    // The dereference below relies on this filling the slot, so every index below numMenus needs a
    // table in tableOfMenu.
    rebuildMenu (topLevelMenuIndex);
    return *menus[(size_t) topLevelMenuIndex];
}

void KR5MenuBarModel::menuItemSelected (int menuItemID, int topLevelMenuIndex)
{
    // The id holds both the action and its argument, such as which recent preset or library entry
    // was picked. Ids that match no branch below fall through without effect.
    int action = 0, argument = 0;
    unpackCommandId (menuItemID, action, argument);

    if (topLevelMenuIndex == presetMenu && devices != nullptr)
    {
        if (action == CommandTables::recentPreset)
            devices->getPresets().startChangePreset (argument, true);
        else if (action == CommandTables::clearRecentPresets)
            devices->getNames().clearRecentPresets();
    }
    else if (topLevelMenuIndex == blockMenu && commandTarget != nullptr)
    {
        if (action == CommandTables::insertBlock)
            commandTarget->insertBlock (argument);
        else if (action == CommandTables::insertFromLibrary)
            commandTarget->insertLibraryBlock (argument);
    }
}

void KR5MenuBarModel::rebuildAllMenus()
{
    // Empty slots are harmless, because getMenuForIndex rebuilds a menu before it reads the slot.
    for (auto& menu : menus)
        menu.reset();
}

void KR5MenuBarModel::rebuildMenu (int index)
{
    auto* table = tableOfMenu (index);

    if (table == nullptr)
        return;

    auto* commandManager = commandTarget != nullptr ? commandTarget->getCommandManager() : nullptr;
    // An optional, so that the snapshot is taken only with a command target yet lives until the
    // function ends, past the table's build.
    std::optional<Ded3CommandTarget::ScopedStateSnapshot> oneState;

    if (commandTarget != nullptr)
        oneState.emplace (*commandTarget);

    auto menu = std::make_unique<juce::PopupMenu>();
    buildPopupMenuFromTable (*menu, table, commandManager);

    if (index == presetMenu)
    {
        juce::PopupMenu recent;

        RecentPresetMenu::addItems (recent, devices);

        menu->addSeparator();
        menu->addSubMenu ("Recent Presets", recent, true);
    }
    else if (index == blockMenu && application != nullptr)
    {
        // The separator is added only with its submenu, so a missing one leaves no stray line.
        if (auto insert = application->buildInsertBlockMenu())
        {
            menu->addSeparator();
            menu->addSubMenu ("Insert", *insert, true);
        }

        if (auto library = application->buildLibraryMenu())
        {
            menu->addSeparator();
            menu->addSubMenu ("Library", *library, true);
        }
    }

    menus[(size_t) index] = std::move (menu);
}

juce::Rectangle<int> KR5MenuBarModel::getMenuBarBounds() const
{
    return application != nullptr ? application->getMenuBarBounds() : juce::Rectangle<int>();
}
