// The command target's commands of the preset and cab manager's Browser menu and Help that act on
// the window itself and on the cab import settings.

#include "Ded3CommandTarget.h"

#include "CommandContent.h"
#include "ManagerCommands.h"
#include "commands/menus/CommandTables.h"
#include "shell/Ded3GlobalConfiguration.h"

namespace Ids = CommandTables;

namespace
{
/** The scratchpad (0-15) of a scratchpad command, -1 for another command. */
int scratchpadOf (int commandId) noexcept
{
    if (commandId >= Ids::firstScratchpad && commandId <= Ids::lastLowScratchpad)
        return commandId - Ids::firstScratchpad;

    if (commandId >= Ids::firstHighScratchpad && commandId <= Ids::lastHighScratchpad)
        return commandId - Ids::firstHighScratchpad + Ids::lastLowScratchpad - Ids::firstScratchpad + 1;

    return -1;
}
} // namespace

bool Ded3CommandTarget::performManagerCommand (int commandId)
{
    if (settings != nullptr)
    {
        if (commandId >= Ids::irProcessingNone && commandId <= Ids::irProcessingNone + 2)
        {
            settings->setIrProcessingMode (commandId - Ids::irProcessingNone + 1);
            return true;
        }

        if (commandId >= Ids::irOutputNormal && commandId <= Ids::irOutputNormal + 1)
        {
            settings->setIrOutputFormat (commandId - Ids::irOutputNormal + 1);
            return true;
        }

        if (commandId >= Ids::wavImportLeft && commandId <= Ids::wavImportLeft + 2)
        {
            settings->setWavImportFormat (commandId - Ids::wavImportLeft + 1);
            return true;
        }
    }

    const auto scratchpad = scratchpadOf (commandId);

    if (scratchpad < 0 && commandId != Ids::browserShowHide && commandId != Ids::browserTabHelp
        && commandId != Ids::browserAutoAudition)
        return false;

    // Each acts only while the window shows.
    auto* manager = content != nullptr ? content->getManagerCommands() : nullptr;

    if (manager == nullptr || ! manager->isManagerShowing())
        return true;

    if (scratchpad >= 0)
        manager->chooseScratchpad (scratchpad);
    else if (commandId == Ids::browserShowHide)
        manager->toggleBrowserPane();
    else if (commandId == Ids::browserTabHelp)
        manager->showBrowserHelp();
    else
        manager->setAutoAudition (! content->getBrowserState().autoAudition);

    return true;
}
