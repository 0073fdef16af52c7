/*
 * Lists, describes and performs two groups of ids: the file browser's commands and the cab-import
 * settings. The two predicates at the top draw the border between the groups, and the listing and
 * the dispatch use them so that both agree on what belongs here. Status comes purely from the
 * snapshot passed in, while performing goes to the live content or settings. A chosen setting
 * shows as ticked once a later snapshot carries its new value.
 */
#include "BrowserCommandTarget.h"

#include "menus/CommandTables.h"
#include "settings/Ded3GlobalConfiguration.h"

namespace
{
using Ids = CommandTables::CommandId;

// The ids do not form one block: a main run, three single ids and a separate run of further
// scratchpads. A new browser command outside these must be added here, or it is neither listed nor
// forwarded.
bool isManagerBrowserCommand (int id) noexcept
{
    return (id >= Ids::browserShowHide && id <= Ids::browserSortInOrderAdded) || id == Ids::browserShowInFolder
           || id == Ids::browserSortByDate || id == Ids::browserSortByFileName
           || (id >= Ids::firstHighScratchpad && id <= Ids::lastHighScratchpad);
}

bool isCabImportSetting (int id) noexcept
{
    return (id >= Ids::irProcessingNone && id <= Ids::irOutputFinedex) || (id >= Ids::wavImportLeft && id <= Ids::wavImportBoth);
}
} // namespace

void BrowserCommandTarget::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    // The span also holds ids that neither predicate accepts, hence the filter. It must end before
    // the high scratchpads, which the second loop adds, or they would be listed twice.
    for (int id = Ids::browserShowHide; id <= Ids::wavImportBoth; ++id)
        if (isManagerBrowserCommand (id) || isCabImportSetting (id))
            commands.add (id);

    for (int id = Ids::firstHighScratchpad; id <= Ids::lastHighScratchpad; ++id)
        commands.add (id);
}

CommandStatus BrowserCommandTarget::getStatus (int id, const CommandStateSnapshot& s) const
{
    // A negative result means the id is no scratchpad command and falls through to the switch. A
    // scratchpad stays active without a browser, but is ticked only when one exists.
    if (const auto pad = CommandTables::scratchpadOf (id); pad >= 0)
        return { s.managerVisible, s.browser.exists && s.browser.scratchpad == pad };

    switch (id)
    {
        case Ids::browserShowHide:
        case Ids::browserTabHelp: return { s.managerVisible, false };
        // The commands that act on the browser's list need one.
        case Ids::browserOpenDirectory:
        case Ids::browserOpen:
        case Ids::browserSelectAll:
        case Ids::browserSelectNone:
        case Ids::browserSelectInverse:
        case Ids::browserClearFavorites:
        case Ids::browserClearAll:
        case Ids::browserSortAlphabetically:
        case Ids::browserSortInOrderAdded:
        case Ids::browserSortByDate:
        case Ids::browserSortByFileName: return { s.managerVisible && s.browser.exists, false };
        case Ids::browserShowOnlyFavorites: return { s.managerVisible && s.browser.exists, s.browser.exists && s.browser.favoritesOnly };
        case Ids::browserSaveAs: return { s.managerVisible && s.browser.numEntries > 0, false };
        case Ids::browserMarkFavorites:
        case Ids::browserUnmarkFavorites:
        case Ids::browserToggleFavorites:
        case Ids::browserClearSelected: return { s.managerVisible && s.browser.numSelectedRows > 0, false };
        case Ids::browserAutoAudition: return { s.managerVisible, s.browser.exists && s.browser.autoAudition };
        // Needs exactly one selected row, unlike the favourite and clear commands, which take one
        // or more.
        case Ids::browserShowInFolder: return { s.managerVisible && s.browser.numSelectedRows == 1, false };
        case Ids::irProcessingNone:
        case Ids::irProcessingAutoTrim:
        case Ids::irProcessingMinPhase:
            // Stored values count from 1, ids from the first of their group, so the ids must stay
            // consecutive and in value order. The first id gives 0 + 1 = 1, "None" in the choice
            // table.
            return { s.managerVisible, s.irProcessingMode == id - Ids::irProcessingNone + 1 };
        case Ids::irOutputNormal:
        case Ids::irOutputFinedex: return { s.managerVisible, s.irOutputFormat == id - Ids::irOutputNormal + 1 };
        case Ids::wavImportLeft:
        case Ids::wavImportRight:
        case Ids::wavImportBoth: return { s.managerVisible, s.wavImportFormat == id - Ids::wavImportLeft + 1 };
        default: return {};
    }
}

bool BrowserCommandTarget::perform (const InvocationInfo& info)
{
    // Drops a packed argument in the high 16 bits, so that the comparisons below see the plain id.
    const auto commandId = info.commandID & 0xFFFF;
    auto* settings = state.getSettings();

    if (isManagerBrowserCommand (commandId))
    {
        // Without content nothing happens, yet the command still counts as handled; the manager's
        // own result is not passed on either.
        if (auto* content = state.getContent())
            content->getLibraryContent().performBrowserCommand (commandId);

        return true;
    }

    if (commandId >= Ids::irProcessingNone && commandId <= Ids::irProcessingMinPhase)
    {
        if (settings != nullptr)
            settings->set (Setting::irProcessingMode, commandId - Ids::irProcessingNone + 1);

        return true;
    }

    if (commandId == Ids::irOutputNormal || commandId == Ids::irOutputFinedex)
    {
        if (settings != nullptr)
            settings->set (Setting::irOutputFormat, commandId - Ids::irOutputNormal + 1);

        return true;
    }

    if (commandId >= Ids::wavImportLeft && commandId <= Ids::wavImportBoth)
    {
        // The inverse of the tick test in getStatus(): an id two past the first stores 3, "Both
        // Left and Right (default)". Change both together.
        if (settings != nullptr)
            settings->set (Setting::wavImportFormat, commandId - Ids::wavImportLeft + 1);

        return true;
    }

    return false;
}
