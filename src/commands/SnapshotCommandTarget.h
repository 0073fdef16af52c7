#pragma once

#include "AreaCommandTarget.h"

class FileCommandTarget;

/**
    The snapshot commands: "Save Snapshot" dumps the edit buffer into a snapshot file, "Load
    Snapshot" opens a listed snapshot's file as a preset file, "Show Folder" and "Clear Snapshot
    List".
*/
class SnapshotCommandTarget final : public AreaCommandTarget
{
public:
    /** Snapshots are saved and opened through the file commands. */
    SnapshotCommandTarget (SharedCommandState& sharedState, FileCommandTarget& fileCommands,
                           juce::ApplicationCommandTarget* nextTarget);

    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    bool perform (const InvocationInfo& info) override;

protected:
    CommandStatus getStatus (int commandId, const CommandStateSnapshot& state) const override;
    bool getOwnTexts (int commandId, const CommandStateSnapshot& state, CommandTexts& texts) const override;

private:
    /** Opens the snapshot's file as a preset file; an entry whose file is refused (missing,
        unreadable, of another model, ...) leaves the list. An index out of range only says that
        the snapshot cannot be found. */
    void openSnapshot (int index);

    /** Creates the snapshots folder (with its parents) when it is missing and opens it in the
        file browser; a folder that cannot be made is reported instead. */
    void showSnapshotsFolder();

    FileCommandTarget& files;
};
