/*
 * Handles the single tuner command by closing a visible tool panel before the tuner is shown in
 * the same panel content.
 */
#include "TunerCommandTarget.h"

#include "menus/CommandTables.h"

void TunerCommandTarget::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.add (CommandTables::tuner);
}

bool TunerCommandTarget::perform (const InvocationInfo& info)
{
    // Only the low 16 bits name the command; an argument packed above them is ignored.
    if ((info.commandID & 0xFFFF) != CommandTables::tuner)
        return false;

    auto* content = state.getContent();

    if (content == nullptr)
        return true;

    if (content->getPanelContent().isToolPanelVisible())
        content->getPanelContent().closePanels (true, true);

    content->getPanelContent().showTuner();
    return true;
}
