/*
 * Runs the bar's menu bar and its popup menus. A popup is built afresh each time it opens, shown
 * through PopupMenuRunner, and its result is acted on after it returns. Results for list items
 * carry two values: the command in the low 16 bits and an index or preset number above them. The
 * menu bar component depends on its model, which sets the order in which the two are replaced and
 * destroyed.
 */
#include "ControlUnitMenus.h"

#include "ControlUnitContent.h"
#include "commands/Ded3CommandTarget.h"
#include "commands/KR5MenuBarModel.h"
#include "menus/CommandTables.h"
#include "commands/RecentPresetMenu.h"
#include "commands/SnapshotList.h"
#include "device/Ded3DeviceManager.h"
#include "widgets/PopupMenuRunner.h"
#include "widgets/TablePopupMenus.h"

namespace
{
/** Commands of the bar's popup menus. */
enum MenuCommand
{
    // These are compared with the low 16 bits of a menu result, so they must match the ids that
    // SnapshotList and RecentPresetMenu give their items.
    loadSnapshot = 2003,
    recentPreset = 2545,
    clearRecentPresets = 2546
};
} // namespace

ControlUnitMenus::ControlUnitMenus (ControlUnitContent& barToServe) : bar (barToServe)
{
}

ControlUnitMenus::~ControlUnitMenus()
{
    // The component holds a plain pointer to the model, so it is detached and destroyed before the
    // model goes.
    if (menuBar != nullptr)
        menuBar->setModel (nullptr);

    menuBar.reset();

    if (menuBarModel != nullptr)
        menuBarModel->setApplicationCommandManagerToWatch (nullptr);
}

void ControlUnitMenus::setMenuBarModel (std::unique_ptr<Ded3MenuBarModel> model)
{
    // The old component still points at the old model and has to go before that is replaced. A
    // null model therefore leaves the bar without a menu bar.
    menuBar.reset();
    menuBarModel = std::move (model);

    if (menuBarModel == nullptr)
        return;

    menuBarModel->rebuildAllMenus();

    if (bar.commandTarget != nullptr)
        if (auto* commandManager = bar.commandTarget->getCommandManager())
            menuBarModel->setApplicationCommandManagerToWatch (commandManager);

    menuBar = std::make_unique<juce::MenuBarComponent> (menuBarModel.get());
    menuBar->setBounds (menuBarModel->getMenuBarBounds());
    bar.addAndMakeVisible (*menuBar);
}

void ControlUnitMenus::rebuildMenus()
{
    if (menuBarModel != nullptr)
        menuBarModel->rebuildAllMenus();
}

//==============================================================================
void ControlUnitMenus::showPopupMenuFor (juce::Component* component)
{
    auto& w = bar.widgets;
    auto* commandTarget = bar.commandTarget;
    auto* commandManager = commandTarget != nullptr ? commandTarget->getCommandManager() : nullptr;

    if (component == nullptr)
        return;

    const MenuTableEntry* table = nullptr;

    if (component == w.btnScenePicker.get())
        table = CommandTables::sceneCommands();
    else if (component == w.labelSnapshotArrow.get())
        table = CommandTables::snapshotsCommands();
    else if (component == w.btnSave.get())
        table = CommandTables::controlBarSaveMenu();

    if (table == nullptr)
        return;

    juce::PopupMenu menu;
    buildPopupMenuFromTable (menu, table, commandManager);

    if (component == w.labelSnapshotArrow.get())
        if (auto* snapshots = SnapshotList::getInstanceWithoutCreating())
            snapshots->addToMenu (menu, commandManager);

    // The bar, and this object with it, may be deleted while the menu is open, so no member is
    // touched afterwards until this pointer has been checked.
    juce::Component::SafePointer<ControlUnitContent> alive (&bar);
    const auto chosen = PopupMenuRunner::show (menu, juce::PopupMenu::Options().withTargetComponent (component));

    if (alive == nullptr)
        return;

    // A snapshot of the list answers its index in the high 16 bits.
    if (component == w.labelSnapshotArrow.get() && (chosen & 0xFFFF) == loadSnapshot && commandTarget != nullptr)
        commandTarget->loadSnapshot (chosen >> 16);

    if (component == w.btnScenePicker.get() && w.btnScenePicker != nullptr)
        w.btnScenePicker->refreshEnabledState();
}

void ControlUnitMenus::showRecentPresetsMenu()
{
    auto* devices = bar.devices;

    if (devices == nullptr || devices->getNames().getRecentPresets().getPresets().isEmpty())
        return;

    juce::PopupMenu menu;
    RecentPresetMenu::addItems (menu, devices);
    juce::Component::SafePointer<ControlUnitContent> alive (&bar);
    const auto chosen = PopupMenuRunner::show (menu, juce::PopupMenu::Options().withTargetComponent (bar.widgets.btnPresetPicker.get()));

    if (alive == nullptr)
        return;

    // A result of 788977 splits into command 2545 and preset 12. The preset is passed on as it is,
    // with no display offset taken off, unlike a number typed into the entry.
    if ((chosen & 0xFFFF) == recentPreset)
        devices->getPresets().startChangePreset (chosen >> 16, true);
    else if ((chosen & 0xFFFF) == clearRecentPresets)
        devices->getNames().clearRecentPresets();
}

