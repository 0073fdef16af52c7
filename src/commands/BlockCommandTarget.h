#pragma once

#include "AreaCommandTarget.h"

class GridBlockRecord;

/**
    The block, channel, scene and grid commands: cut, copy, paste and delete, bypass, the channel
    selections and copies, the scene selections, copies and swaps, the row and column moves,
    inserting, moving and selecting blocks, the block editor's pages and undo. Each refuses
    silently for no block, a shunt, or its device operation running already.
*/
class BlockCommandTarget final : public AreaCommandTarget
{
public:
    using AreaCommandTarget::AreaCommandTarget;

    void getAllCommands (juce::Array<juce::CommandID>& commands) override;

    /** Runs the command in the low 16 bits of the id; the high 16 bits are the argument of the
        packed commands. True, except for a packed move (2001) that starts no "Move Block": a
        cell outside the grid, no distance, an unknown code, or the device manager refusing. */
    bool perform (const InvocationInfo& info) override;

    /** Inserts the block at the grid's selected cell through the packed insert command: a shunt
        id takes the first free shunt instead. False without a main window, for a block that
        cannot be inserted or when no shunt is free. */
    bool insertBlock (int blockId);

protected:
    CommandStatus getStatus (int commandId, const CommandStateSnapshot& state) const override;
    bool getOwnTexts (int commandId, const CommandStateSnapshot& state, CommandTexts& texts) const override;

private:
    bool performBlockCommand (int commandId, int argument);
    bool performMove (juce::uint32 packedId);
    bool performUndo (bool redo);

    void cutBlock();
    void copyBlock();
    void pasteBlock();
    void setBypass (int mode, bool allScenes);
    void nextChannel();
    void resetCurrentChannel();
    void selectEffect (int blockId);
    void copyChannel (int commandId);
    void copyChannelToClipboard();
    void pasteChannel();
    void copyChannelToAll();
    void copyScene (int mask);
    void copySceneToEnd();
    void swapScene (int targetScene);
    void moveRowOrColumn (int mode);
    void unlinkAllGlobalBlocks();
    void softResetAmpChannel();

    /** The record of the block in focus; false when there is none or it is not known. */
    bool getFocusBlockRecord (GridBlockRecord& record) const;

    /** The current scene (0-7) from the preset status; -1 while the status is not known. */
    int getCurrentScene() const;

    /** Starts setting the channel of the block in focus, in the current scene or in all, when
        the block has channels. */
    bool setChannel (int channel, bool allScenes);
};
