#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    What a grid cell asks of the program's command target: to insert a block type or a
    block-library entry at the selected cell, and the command manager its block menu reads. The
    command target (commands/Ded3CommandTarget) implements it.
*/
class BlockCommands
{
public:
    virtual ~BlockCommands() = default;

    /** Inserts the block type at the selected cell; false when nothing is invoked. */
    virtual bool insertBlock (int blockId) = 0;

    /** Inserts the block library's entry at the selected cell; false when nothing is invoked. */
    virtual bool insertLibraryBlock (int entryIndex) = 0;

    /** The command manager that describes the commands of the block menu; may be null. */
    virtual juce::ApplicationCommandManager* getCommandManager() const noexcept = 0;

    /** The program's command target, found through the look-up its class installs; null before
        one is installed or while the look-up finds none. */
    static BlockCommands* findProgramCommands();

    /** Installs the look-up of the program's command target. */
    static void setProgramCommandsLookup (BlockCommands* (*lookup)()) noexcept;
};
