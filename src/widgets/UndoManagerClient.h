#pragma once

#include <juce_data_structures/juce_data_structures.h>

/**
    The base of the panels that keep an undo history of their own (the block editor, the step
    sequencer). The Undo and Redo commands reach the history of the panel that holds the
    keyboard focus through it.
*/
class UndoManagerClient
{
public:
    virtual ~UndoManagerClient() = default;

    /** Undoes the last step of the history; false when there is none. */
    bool undo() { return undoManager.undo(); }

    /** Redoes the last undone step; false when there is none. */
    bool redo() { return undoManager.redo(); }

    bool canUndo() const { return undoManager.canUndo(); }
    bool canRedo() const { return undoManager.canRedo(); }

    /** The panel's history, which its edits are performed through. */
    juce::UndoManager& getUndoManager() noexcept { return undoManager; }

private:
    juce::UndoManager undoManager;
};
