/*
 * Turns Browser menu command ids into calls on the browser pane and its list, and takes a snapshot
 * of the browser for the command rules. In perform() the order of the checks matters: show/hide
 * and help come first because neither needs a browser, then one guard turns away what cannot run
 * now, and the code below it relies on the list being there. Scratchpad commands are recognised by
 * lookup and the rest by the switch. The result tells the caller whether the command was taken,
 * not whether the list changed.
 */
#include "ManageBrowserCommands.h"

#include "ManageBrowserPane.h"
#include "ZibManageDialog.h"

#include "menus/CommandTables.h"
#include "manager/browser/Z3BrowserList.h"
#include "widgets/ZibFxReadout.h"

namespace
{
using Ids = CommandTables::CommandId;

/** The commands that act whenever the browser exists; the others only while the window shows. */
bool actsWhileHidden (int id) noexcept
{
    // The first comparison covers a whole id range, so it relies on the commands from
    // browserOpenDirectory to browserSaveAs having consecutive ids; a command numbered between
    // them would also act while the window is hidden.
    return (id >= Ids::browserOpenDirectory && id <= Ids::browserSaveAs) || id == Ids::browserTabHelp
           || id == Ids::browserSortAlphabetically || id == Ids::browserSortInOrderAdded || id == Ids::browserShowInFolder
           || CommandTables::scratchpadOf (id) >= 0;
}
} // namespace

bool ManageBrowserCommands::perform (int commandId)
{
    if (commandId == Ids::browserShowHide)
    {
        if (! window.isVisible())
            return false;

        pane.toggleBrowser();
        return true;
    }

    // Handled ahead of the browser check, so the help also opens before a browser exists.
    if (commandId == Ids::browserTabHelp)
    {
        pane.showTabHelp();
        return true;
    }

    // Without a browser the auto-audition state counts as off: the command turns the button on.
    if (pane.getBrowser() == nullptr && commandId == Ids::browserAutoAudition && window.isVisible())
        if (auto* button = dynamic_cast<juce::Button*> (window.findWidget ("btnAutoAudition")))
            button->setToggleState (true, juce::dontSendNotification);

    // Every command below needs the list, so a missing browser ends here with false, also after
    // the auto-audition button was switched on above.
    if (pane.getBrowser() == nullptr || (! window.isVisible() && ! actsWhileHidden (commandId)))
        return false;

    // A negative result means that the id is not a scratchpad command; zero is the first
    // scratchpad and has to pass.
    if (const auto pad = CommandTables::scratchpadOf (commandId); pad >= 0)
    {
        pane.setScratchpad (pad);
        return true;
    }

    auto& list = *pane.getBrowser();

    switch (commandId)
    {
        case Ids::browserOpenDirectory:      list.scanFiles ({}, false); break;
        case Ids::browserOpen:               list.openFiles(); break;
        case Ids::browserSaveAs:             list.saveListAs(); break;
        case Ids::browserSelectAll:          pane.setBrowserSelection (1); break;
        case Ids::browserSelectNone:         pane.setBrowserSelection (0); break;
        case Ids::browserSelectInverse:      pane.setBrowserSelection (-1); break;
        case Ids::browserMarkFavorites:      list.toggleFavorites (BrowserListComponent::markFavorite); break;
        case Ids::browserUnmarkFavorites:    list.toggleFavorites (BrowserListComponent::unmarkFavorite); break;
        case Ids::browserToggleFavorites:    list.toggleFavorites (BrowserListComponent::toggleFavorite); break;
        case Ids::browserClearFavorites:     list.clearFavorites(); break;
        case Ids::browserShowOnlyFavorites:  list.setShowFavoritesOnly (! list.getShowFavoritesOnly()); break;
        case Ids::browserAudition:           list.auditionSelected(); break;
        case Ids::browserClearSelected:      list.removeSelectedItems(); break;
        case Ids::browserSortAlphabetically: list.sortItems (BrowserListComponent::byName); break;
        case Ids::browserSortInOrderAdded:   list.sortItems (BrowserListComponent::byId); break;
        case Ids::browserSortByDate:         list.sortItems (BrowserListComponent::byDate); break;
        case Ids::browserSortByFileName:     list.sortItems (BrowserListComponent::byFileName); break;
        case Ids::browserShowInFolder:       list.showSelectedInFolder(); break;

        // The filter runs again after the clearing, with the search text still in force, so that
        // it works on the emptied list.
        case Ids::browserClearAll:
            list.clearItems();
            list.applyFilter (list.getSearchText());
            break;

        case Ids::browserAutoAudition:
        {
            // The list holds the state: it is flipped first and the button then copies it, without
            // a notification, so the change does not come back as a click.
            list.setAutoAudition (! list.getAutoAudition());

            if (auto* button = dynamic_cast<juce::Button*> (window.findWidget ("btnAutoAudition")))
                button->setToggleState (list.getAutoAudition(), juce::dontSendNotification);

            break;
        }

        default:
            return false;
    }

    return true;
}

CommandLibraryContent::BrowserState ManageBrowserCommands::getState() const
{
    CommandLibraryContent::BrowserState state;
    auto* browser = pane.getBrowser();

    // Without a browser the caller gets the default-constructed state.
    if (browser == nullptr)
        return state;

    state.exists = true;
    state.numEntries = browser->getCurrentList().size();
    state.numSelectedRows = browser->getNumRows (true);
    state.favoritesOnly = browser->getShowFavoritesOnly();
    state.autoAudition = browser->getAutoAudition();
    state.scratchpad = browser->getScratchpad();
    return state;
}
