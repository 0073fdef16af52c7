#pragma once

#include "device/ParamEdit.h"

#include <juce_data_structures/juce_data_structures.h>

class Z3ComponentComm;

/**
    An undoable parameter write. Performing it writes the new value through its owner's
    setParameter(); undoing it writes the value the parameter had before, with the kind that
    restores it. Redo performs it again. Joining rapid edits into one undo step is the owner's
    business (Z3ComponentComm::performParameterEdit()), not the undo manager's: the action never
    merges with another.
*/
class ParameterAction final : public juce::UndoableAction
{
public:
    /** What the action writes and restores, and when it was made. */
    struct Record
    {
        Z3ComponentComm* owner = nullptr; ///< not owned
        ParamEdit edit;
        bool coalesce = false;        ///< handed to setParameter() when performed
        juce::int32 undoKind = 0;     ///< the kind of the restoring write
        float oldValue = 0.0f;        ///< the value of the restoring write
        juce::uint32 timeStamp = 0;   ///< the clock's time when the action was made
    };

    /** The units each action counts for in its undo manager's size limits. */
    static constexpr int sizeInUnits = 10;

    explicit ParameterAction (const Record& recordToUse) : record (recordToUse) {}

    /** Writes the new value; false without an owner. */
    bool perform() override;

    /** Writes the old value with the restoring kind, not coalesced; false without an owner. */
    bool undo() override;

    int getSizeInUnits() override { return sizeInUnits; }

    const Record& getRecord() const noexcept { return record; }

private:
    Record record;

    JUCE_DECLARE_NON_COPYABLE (ParameterAction)
};
