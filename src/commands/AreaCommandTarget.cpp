/*
 * Answers JUCE's requests for command descriptions by matching the id's low 16 bits against the
 * area's own list.
 */
#include "AreaCommandTarget.h"

AreaCommandTarget::AreaCommandTarget (SharedCommandState& sharedState, juce::ApplicationCommandTarget* nextTarget)
    : state (sharedState),
      following (nextTarget)
{
}

void AreaCommandTarget::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    // Filled on first use because getAllCommands belongs to the derived class and cannot be
    // reached from this constructor.
    if (ownIds.isEmpty())
    {
        juce::Array<juce::CommandID> ids;
        getAllCommands (ids);

        for (auto id : ids)
            ownIds.add (id);
    }

    if (! ownIds.contains (commandID & 0xFFFF))
        return;

    // One snapshot serves both status and texts, so they agree.
    const auto snapshot = state.getSnapshot();
    CommandTexts texts;
    const auto hasOwnTexts = getOwnTexts (commandID, snapshot, texts);
    state.describe (commandID, snapshot, getStatus (commandID, snapshot), hasOwnTexts ? &texts : nullptr, result);
}
