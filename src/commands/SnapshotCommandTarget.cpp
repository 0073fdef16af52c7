/*
 * Runs the four snapshot commands and supplies their state and texts. perform() splits the packed
 * command id into a command and an argument, then passes saving and loading on to the file
 * commands and handles the list and the folder itself. The snapshot list and the settings are
 * fetched from the shared state when a command runs and may be null, so each use is checked first.
 * Loading also tidies the list: an entry whose file is refused is dropped.
 */
#include "SnapshotCommandTarget.h"

#include "FileCommandTarget.h"
#include "SnapshotList.h"
#include "desktop/PromptService.h"
#include "device/PresetStarters.h"
#include "menus/CommandTables.h"
#include "platform/ExternalLauncher.h"
#include "settings/Ded3GlobalConfiguration.h"

namespace
{
namespace Ids = CommandTables;
} // namespace

SnapshotCommandTarget::SnapshotCommandTarget (SharedCommandState& sharedState, FileCommandTarget& fileCommands,
                                              juce::ApplicationCommandTarget* nextTarget)
    : AreaCommandTarget (sharedState, nextTarget),
      files (fileCommands)
{
}

void SnapshotCommandTarget::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.addArray ({ Ids::saveSnapshot, Ids::snapshotShowFolder, Ids::clearSnapshotList, Ids::loadSnapshot });
}

CommandStatus SnapshotCommandTarget::getStatus (int commandId, const CommandStateSnapshot& s) const
{
    if (commandId == Ids::clearSnapshotList)
        return { s.hasSnapshots, false };

    return {};
}

bool SnapshotCommandTarget::getOwnTexts (int commandId, const CommandStateSnapshot&, CommandTexts& texts) const
{
    if (commandId != Ids::loadSnapshot)
        return false;

    texts = { "Load Snapshot", {}, {} };
    return true;
}

bool SnapshotCommandTarget::perform (const InvocationInfo& info)
{
    int commandId = 0, argument = 0;
    // SnapshotList::addToMenu() packs the list index above the low 16 bits, so one command serves
    // every entry: (2 << 16) + 2003 = 133075 stands for command 2003 with argument 2.
    unpackCommandId (info.commandID, commandId, argument);

    switch (commandId)
    {
        case Ids::saveSnapshot:       files.startPresetFileOperation (PresetStarters::dumpToSnapshot); return true;
        case Ids::snapshotShowFolder: showSnapshotsFolder(); return true;
        case Ids::loadSnapshot:       openSnapshot (argument); return true;

        case Ids::clearSnapshotList:
            // Without a list there is nothing to clear, but the command still counts as handled.
            if (auto* snapshots = state.getSnapshots())
                snapshots->clear();
            return true;

        default:
            return false;
    }
}

void SnapshotCommandTarget::openSnapshot (int index)
{
    auto* snapshots = state.getSnapshots();
    juce::String path;

    // The null test must come first, as getPath() is called on the pointer. getPath() fails when
    // the list has become shorter since the menu was built; no entry is removed then.
    if (snapshots == nullptr || ! snapshots->getPath (index, path))
    {
        PromptService::showMessageAsync (PromptService::Icon::info, "Load Snapshot", "Unable to locate snapshot file:\n");
        return;
    }

    if (files.openFile (path, false))
        return;

    // The list may have changed while the refusal was shown: only this snapshot's entry goes.
    juce::String stillThere;

    // Index and path must both still match. If a snapshot was added meanwhile, index 0 now holds
    // the new one and the refused one sits at 1, so nothing is removed.
    if (snapshots->getPath (index, stillThere) && stillThere == path)
        snapshots->removeSnapshot (index);
}

void SnapshotCommandTarget::showSnapshotsFolder()
{
    auto* settings = state.getSettings();
    // Without settings the folder is an empty File, which is no directory and so ends in the
    // message below.
    const auto folder = settings != nullptr ? settings->get (Setting::snapshotsFolder) : juce::File();

    if (! folder.isDirectory())
    {
        // The empty File is caught before createDirectory() so that the user reads that no folder
        // is set.
        const auto created = folder == juce::File() ? juce::Result::fail ("No snapshots folder is set.")
                                                    : folder.createDirectory();

        if (created.failed())
        {
            PromptService::showMessage (PromptService::Icon::warning, "Show Snapshots",
                                        "Unable to open Snapshots directory: " + created.getErrorMessage());
            return;
        }
    }

    if (folder.isDirectory())
        ExternalLauncher::get().openFile (folder);
}
