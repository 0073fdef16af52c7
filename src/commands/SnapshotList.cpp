/*
 * Keeps the snapshots in a vector with the newest at index 0 and builds the menu that loads them.
 * An index is a position and not a lasting identity: adding an entry moves the others down, and
 * removing one moves the later ones up. The look-ups and the removal therefore check the index and
 * return false when it is out of range.
 */
#include "SnapshotList.h"

namespace
{
/** Whether the command is registered and its target describes it as enabled. The registered
    commands are searched from the last to the first. */
bool isCommandEnabled (juce::ApplicationCommandManager* commandManager, int commandId)
{
    if (commandManager == nullptr)
        return false;

    for (int i = commandManager->getNumCommands(); --i >= 0;)
    {
        if (commandManager->getCommandForIndex (i)->commandID != commandId)
            continue;

        // A copy is needed because getTargetForCommand() overwrites it with the target's current
        // description. The flags must be tested after that call, which the order of the &&
        // ensures.
        juce::ApplicationCommandInfo info (*commandManager->getCommandForIndex (i));
        return commandManager->getTargetForCommand (commandId, info) != nullptr
               && (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    }

    return false;
}
} // namespace

void SnapshotList::addSnapshot (const juce::String& name, const juce::String& path)
{
    entries.insert (entries.begin(), { name, path });
}

bool SnapshotList::getName (int index, juce::String& name) const
{
    if (! juce::isPositiveAndBelow (index, size()))
        return false;

    name = entries[(size_t) index].name;
    return true;
}

bool SnapshotList::getPath (int index, juce::String& path) const
{
    if (! juce::isPositiveAndBelow (index, size()))
        return false;

    path = entries[(size_t) index].path;
    return true;
}

bool SnapshotList::removeSnapshot (int index)
{
    if (! juce::isPositiveAndBelow (index, size()))
        return false;

    entries.erase (entries.begin() + index);
    return true;
}

void SnapshotList::clear()
{
    entries.clear();
}

void SnapshotList::addToMenu (juce::PopupMenu& menu, juce::ApplicationCommandManager* commandManager) const
{
    // Asked once for the bare command 2003, so the items are all enabled or all disabled together.
    const auto enabled = isCommandEnabled (commandManager, loadSnapshotCommand);
    const auto count = size();
    juce::PopupMenu snapshots;

    // With three entries, i = 0 gives "3: " and id 2003, while i = 2 gives "1: " and id 133075.
    for (int i = 0; i < count; ++i)
        snapshots.addItem ((i << 16) + loadSnapshotCommand, juce::String (count - i) + ": " + entries[(size_t) i].name,
                           enabled, false);

    // Built as an item: addSubMenu() would disable an empty submenu.
    juce::PopupMenu::Item submenu ("Load Snapshot");
    submenu.subMenu = std::make_unique<juce::PopupMenu> (std::move (snapshots));
    submenu.isEnabled = true;
    menu.addItem (std::move (submenu));
}
