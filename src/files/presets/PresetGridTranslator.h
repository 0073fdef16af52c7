#pragma once

#include "effects/EffectIdList.h"
#include "files/presets/ThirdGenImage.h"

#include <functional>

/**
    Reshapes the grid of a third-generation preset to the grid of another model: the blocks that
    the target lacks, and those that do not fit its parameter space, give way to shunts or are
    dropped, each removal reported to the owner's log.

    The translator keeps the grid it built until the next build or clear.
*/
class PresetGridTranslator
{
public:
    /** Called for every block removed from the grid, with the reason in words. */
    using RemovalLog = std::function<void (juce::uint16 effectId, const char* reason)>;

    /** A translator that reports its removals to the given function. */
    explicit PresetGridTranslator (RemovalLog logToUse);

    /** Forgets the grid built last. */
    void clear();

    /**
        Builds the target's grid from the source body's grid cells (effect id and routing word per
        cell, in the source's order) by the rules of the model pair. The parameter budget starts
        at budgetStart; a block that would reach budgetLimit does not fit.
    */
    void build (int sourceModel, int targetModel, int targetVersion, const juce::uint16* sourceCells,
                const ThirdGenLayout& source, const ThirdGenLayout& target, int budgetStart, int budgetLimit);

    /** The grid built last. */
    const EffectIdList& getGrid() const noexcept { return grid; }

private:
    /** Appends a cell: kept, or replaced by the next free shunt when the target lacks the block
        (logged), when it is a shunt, or, with the budget counted, when the block does not fit the
        parameter space (logged). */
    void addCell (juce::uint16 effectId, juce::uint16 routing, bool withBudget);

    /** A block from outside the KR2's grid area moves into the first empty cell, with routing 0,
        when the KR2 has it and it fits; otherwise it is dropped. */
    void placeOutsideCell (juce::uint16 effectId);

    /** The parameter words a block takes on the target; 0 for empty cells and shunts. */
    int costOnTarget (juce::uint16 effectId) const;
    bool isAvailableOnTarget (juce::uint16 effectId) const;

    RemovalLog logRemoval;
    int targetModel = 0, targetVersion = 0;
    int budget = 0, limit = 0;
    EffectIdList grid;

    JUCE_DECLARE_NON_COPYABLE (PresetGridTranslator)
};
