/*
 * Builds the bar's single menu by handing the table of the current mode to the builder callback,
 * and keeps the result in currentMenu. Setting the commands, changing the mode and opening the
 * menu all go through rebuildMenu().
 */
#include "menus/QMMenuBarModel.h"

#include "menus/CommandTables.h"

QMMenuBarModel::QMMenuBarModel() = default;

QMMenuBarModel::~QMMenuBarModel()
{
    // Watching registers this model as a listener of the manager, so a manager that is still
    // watched has to be alive here.
    setApplicationCommandManagerToWatch (nullptr);
}

void QMMenuBarModel::setCommands (juce::ApplicationCommandManager* commandManager, MenuBuilder newBuilder)
{
    builder = std::move (newBuilder);
    setApplicationCommandManagerToWatch (commandManager);
    rebuildMenu (0);
}

juce::StringArray QMMenuBarModel::getMenuBarNames()
{
    return { "Browser " + juce::String::charToString (arrowCharacter) };
}

juce::PopupMenu QMMenuBarModel::getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName)
{
    if (menuName.isEmpty() || topLevelMenuIndex != 0)
        return {};

    rebuildMenu (topLevelMenuIndex);
    return currentMenu != nullptr ? *currentMenu : juce::PopupMenu();
}

void QMMenuBarModel::menuItemSelected (int, int)
{
}

const MenuTableEntry* QMMenuBarModel::getTableForMode (int modeToUse) noexcept
{
    return modeToUse == 1 || modeToUse == 2 ? CommandTables::cabBrowserCommands() : CommandTables::presetBrowserCommands();
}

void QMMenuBarModel::rebuildMenu (int index)
{
    if (index != 0)
        return;

    auto menu = std::make_unique<juce::PopupMenu>();

    if (builder)
        builder (*menu, getTableForMode (mode));

    // The old menu is replaced only once the builder has finished with the new one.
    currentMenu = std::move (menu);
}

void QMMenuBarModel::setMode (int newMode)
{
    // Stored first, because rebuildMenu() chooses the table by it.
    mode = newMode;
    rebuildMenu (0);
    menuItemsChanged();
}
