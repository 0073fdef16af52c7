#pragma once

#include "SharedCommandState.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The command target of one area of the program's commands: it lists the ids it owns, describes
    them from the shared state's snapshot and performs them, and hands every other id on to the
    next target of the chain.
*/
class AreaCommandTarget : public juce::ApplicationCommandTarget
{
public:
    /** The area acts on the shared state; the ids it does not own go on to the next target. */
    AreaCommandTarget (SharedCommandState& sharedState, juce::ApplicationCommandTarget* nextTarget);

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return following; }

    /** The command's texts, default key, active and ticked, from the shared snapshot; an id the
        area does not list is left as it is. */
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;

protected:
    /** The command's own state before the shared gates; active and not ticked by default. */
    virtual CommandStatus getStatus (int /*commandId*/, const CommandStateSnapshot&) const { return {}; }

    /** The command's own texts, for a command whose menu row does not give them. */
    virtual bool getOwnTexts (int /*commandId*/, const CommandStateSnapshot&, CommandTexts&) const { return false; }

    SharedCommandState& state;

private:
    juce::ApplicationCommandTarget* following;
    juce::SortedSet<int> ownIds; // listed on the first description

    JUCE_DECLARE_NON_COPYABLE (AreaCommandTarget)
};
