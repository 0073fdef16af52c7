/*
 * Sets the link as soon as an insert has started and takes it back if the device does not complete
 * the work. The library pointer doubles as the flag that an insert is being followed, so events
 * are ignored while it is null.
 */
#include "LibraryInsertLink.h"

#include "device/QelStateMachine.h"
#include "files/blocklib/BlockLibraryManager.h"

void LibraryInsertLink::link (BlockLibraryManager& libraryToUse, int block, int linkChannel, juce::uint16 entry,
                              const QelStateMachine& paste, const QelStateMachine* insert)
{
    library = &libraryToUse;
    pasteOperation = &paste;
    insertOperation = insert;
    blockId = (juce::uint16) block;
    channel = linkChannel;
    entryIndex = entry;
    library->setLinkedEntry (blockId, channel, entryIndex);
}

void LibraryInsertLink::deviceEventArrived()
{
    if (library == nullptr)
        return;

    const auto runs = [] (const QelStateMachine* operation) { return operation != nullptr && operation->isRunning(); };
    // No insert operation counts as completed, so a paste into an existing block is judged by the
    // paste alone.
    const auto completed = [] (const QelStateMachine* operation)
    { return operation == nullptr || operation->getState() == QelStateMachine::complete; };

    if (runs (pasteOperation) || runs (insertOperation))
        return;

    // Only this insert's own link goes: one made since for the block stays.
    if (! (completed (pasteOperation) && completed (insertOperation)) && library->findLinkedEntry (blockId, channel) == entryIndex)
        library->removeLink (blockId, channel);

    // Ends the follow on success and failure alike, so later runs of the same operations can't
    // affect this link.
    library = nullptr;
    pasteOperation = insertOperation = nullptr;
}
