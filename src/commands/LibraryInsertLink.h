#pragma once

#include <juce_core/juce_core.h>

class BlockLibraryManager;
class QelStateMachine;

/**
    The link a library insert made between a grid block and the entry pasted into it, followed
    until the device has taken the data: when the paste, or the insert of the new block before
    it, ends in any other way than complete (refused, timed out, the link to the device lost),
    the link goes again, so that the block editor never shows a match for data the device did
    not take.

    One insert is followed at a time; a new one replaces the one before.
*/
class LibraryInsertLink
{
public:
    LibraryInsertLink() = default;

    /** Links the block (in the channel, -1 for the whole block) to the entry, in sync, and
        follows the started paste and, for a new block, the started insert. The library and the
        operations outlive the follow. */
    void link (BlockLibraryManager& library, int blockId, int channel, juce::uint16 entryIndex,
               const QelStateMachine& paste, const QelStateMachine* insert);

    /** Looks at the followed operations after a device event: once none runs, the follow ends,
        and the link is removed unless every one completed. */
    void deviceEventArrived();

private:
    BlockLibraryManager* library = nullptr;
    const QelStateMachine* pasteOperation = nullptr;
    const QelStateMachine* insertOperation = nullptr;
    juce::uint16 blockId = 0;
    int channel = -1;
    juce::uint16 entryIndex = 0;

    JUCE_DECLARE_NON_COPYABLE (LibraryInsertLink)
};
