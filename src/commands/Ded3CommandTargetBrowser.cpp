// The commands of the manager's file browser, which the manager performs, and the cab-import
// settings, which change the settings in memory only (the settings file is saved by its own rule).

#include "Ded3CommandTarget.h"

#include "settings/Ded3GlobalConfiguration.h"

namespace
{
using Ids = CommandTables::CommandId;

bool isManagerBrowserCommand (int id) noexcept
{
    return (id >= Ids::browserShowHide && id <= Ids::browserSortInOrderAdded) || id == Ids::browserShowInFolder
           || id == Ids::browserSortByDate || id == Ids::browserSortByFileName
           || (id >= Ids::firstHighScratchpad && id <= Ids::lastHighScratchpad);
}
} // namespace

bool Ded3CommandTarget::performBrowserCommand (int commandId)
{
    if (isManagerBrowserCommand (commandId))
    {
        if (content != nullptr)
            content->performBrowserCommand (commandId);

        return true;
    }

    if (commandId >= Ids::irProcessingNone && commandId <= Ids::irProcessingMinPhase)
    {
        if (settings != nullptr)
            settings->setIrProcessingMode (commandId - Ids::irProcessingNone + 1);

        return true;
    }

    if (commandId == Ids::irOutputNormal || commandId == Ids::irOutputFinedex)
    {
        if (settings != nullptr)
            settings->setIrOutputFormat (commandId - Ids::irOutputNormal + 1);

        return true;
    }

    if (commandId >= Ids::wavImportLeft && commandId <= Ids::wavImportBoth)
    {
        if (settings != nullptr)
            settings->setWavImportFormat (commandId - Ids::wavImportLeft + 1);

        return true;
    }

    return false;
}
