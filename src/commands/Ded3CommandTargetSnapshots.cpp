// The command target's snapshot commands and the Help commands that show the logs and the
// release notes.

#include "Ded3CommandTarget.h"

#include "ReleaseNotesWindow.h"
#include "SnapshotList.h"
#include "device/KR5DeviceManager.h"
#include "platform/ExternalLauncher.h"
#include "desktop/PromptService.h"
#include "settings/KR5GlobalConfiguration.h"

namespace
{
namespace Ids = CommandTables;

constexpr auto programName = Ded3DeviceManager::productName;

/** Opens the log file in the folder with the system's viewer, or says that it has not been
    created: no folder, no file, or a folder of that name. */
void showLogFile (const juce::File& folder, const juce::String& fileName, const juce::String& notCreatedText)
{
    // An unset folder is an empty File. Joining the name to it would give a path outside any
    // chosen folder, so the result stays empty and the message is shown.
    const auto log = folder == juce::File() ? juce::File() : folder.getChildFile (fileName);

    if (log == juce::File() || ! log.existsAsFile())
    {
        PromptService::showMessageAsync (PromptService::Icon::none, programName, notCreatedText);
        return;
    }

    ExternalLauncher::get().openFile (log);
}
} // namespace

// True means the id is one of these commands, even if its action found nothing to do. The argument
// matters only to loadSnapshot, as the index into the snapshot list.
bool Ded3CommandTarget::performSnapshotOrHelpCommand (int commandId, int argument)
{
    switch (commandId)
    {
        case Ids::saveSnapshot:         startPresetFileOperation (PresetStarters::dumpToSnapshot); return true;
        case Ids::snapshotShowFolder:   showSnapshotsFolder(); return true;
        case Ids::clearSnapshotList:    clearSnapshots(); return true;
        case Ids::loadSnapshot:         openSnapshot (argument); return true;
        case Ids::presetTranslationLog: showTranslationLog(); return true;
        case Ids::blockLibraryLog:      showBlockLibraryLog(); return true;
        case Ids::viewReleaseNotes:     showReleaseNotes(); return true;
        default:                        return false;
    }
}

//==============================================================================
void Ded3CommandTarget::openSnapshot (int index)
{
    juce::String path;

    // A missing snapshot list and an index without a path end the same way, and no entry is
    // removed.
    if (snapshots == nullptr || ! snapshots->getPath (index, path))
    {
        PromptService::showMessageAsync (PromptService::Icon::info, "Load Snapshot", "Unable to locate snapshot file:\n");
        return;
    }

    // A false from openFile leads on to the removal of the snapshot's entry below.
    if (openFile (path, false))
        return;

    // The list may have changed while the refusal was shown: only this snapshot's entry goes.
    juce::String stillThere;

    // The index alone isn't enough: if the list has shifted and index 2 now names another path,
    // that entry must stay.
    if (snapshots->getPath (index, stillThere) && stillThere == path)
        snapshots->removeSnapshot (index);
}

void Ded3CommandTarget::showSnapshotsFolder()
{
    // Without settings the folder is an empty File, which fails below with its own text instead of
    // trying to create a directory.
    const auto folder = settings != nullptr ? settings->getSnapshotsFolder() : juce::File();

    // A missing folder is created on demand, so the command also works before there are any
    // snapshots.
    if (! folder.isDirectory())
    {
        const auto created = folder == juce::File() ? juce::Result::fail ("No snapshots folder is set.")
                                                    : folder.createDirectory();

        if (created.failed())
        {
            PromptService::showMessage (PromptService::Icon::warning, "Show Snapshots",
                                        "Unable to open Snapshots directory: " + created.getErrorMessage());
            return;
        }
    }

    // Opened only if it really is a directory, whether it was there before or was created above.
    if (folder.isDirectory())
        ExternalLauncher::get().openFile (folder);
}

void Ded3CommandTarget::clearSnapshots()
{
    if (snapshots != nullptr)
        snapshots->clear();
}

//==============================================================================
void Ded3CommandTarget::showTranslationLog()
{
    // Without settings the folder is empty, which showLogFile reports as a log not yet created.
    showLogFile (settings != nullptr ? settings->getWorkFolder() : juce::File(), "preset_translator.log",
                 "The Preset Translator log has not been created.");
}

void Ded3CommandTarget::showBlockLibraryLog()
{
    showLogFile (settings != nullptr ? settings->getBlocksFolder() : juce::File(), "block_library.log",
                 "The Block Library log has not been created.");
}

void Ded3CommandTarget::setBuiltInResourceReader (std::function<juce::MemoryBlock (const juce::String&)> reader)
{
    // The reader can be set after the window was made, because the window's callback looks it up
    // at each call.
    readBuiltInResource = std::move (reader);
}

void Ded3CommandTarget::showReleaseNotes()
{
    // The window is built on first use and kept for later calls. Its callback holds this, not a
    // copy of the reader, so it must not be called after this target is gone. With no reader set
    // it returns an empty block.
    if (releaseNotes == nullptr)
        releaseNotes = std::make_unique<ReleaseNotesWindow> ([this] (const juce::String& entry)
                                                             {
                                                                 return readBuiltInResource != nullptr ? readBuiltInResource (entry)
                                                                                                       : juce::MemoryBlock();
                                                             });

    releaseNotes->show();
}
