#pragma once

#include "AreaCommandTarget.h"
#include "LibraryInsertLink.h"

/**
    The block library commands: saving blocks into the library, refreshing it, the block editor's
    library commands, and putting a library entry into the preset. Each does nothing without the
    device manager, the content or the library it needs.
*/
class LibraryCommandTarget final : public AreaCommandTarget
{
public:
    using AreaCommandTarget::AreaCommandTarget;

    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    bool perform (const InvocationInfo& info) override;

    /** A device event arrived: a block put in from the library stays linked to its entry until
        the device refuses the data. */
    void deviceEventArrived() { libraryInsertLink.deviceEventArrived(); }

protected:
    CommandStatus getStatus (int commandId, const CommandStateSnapshot& state) const override;
    bool getOwnTexts (int commandId, const CommandStateSnapshot& state, CommandTexts& texts) const override;

private:
    /** "Save All Blocks to Library": the device's copy of every block of the preset, which the
        block editor stores when it arrives; a preset without a name is refused. */
    void saveAllBlocksToLibrary();

    /** Puts the library entry into the preset: pasted into the Performance block, the
        Controllers block the editor shows or the selected block when it is of the entry's type,
        else into a free instance of the type inserted at the selected cell. The block is then
        linked to the entry until the device refuses the data. */
    void insertFromLibrary (int entryIndex);

    LibraryInsertLink libraryInsertLink;
};
