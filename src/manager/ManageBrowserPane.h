#pragma once

#include "commands/CommandLibraryContent.h"
#include "manager/browser/BrowserListComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class BrowserChooserDlg;
class ManageBrowserCommands;
class Z3BrowserList;
class ZibManageDialog;

/**
    The manager window's file browser pane, left of the splitter: the browser list of the current
    tab, its place and visibility, the Browser menu's commands, the audition scratchpad and the
    audition of a browser entry, which waits for the main window's next tick.

    The splitter's proportion is kept per kind of tab in the settings; hiding the browser moves
    the splitter to the left edge and remembers where it was.
*/
class ManageBrowserPane : public BrowserListComponent::Listener
{
public:
    /** The browser pane of the window; build() makes the browser once the skin is read. */
    explicit ManageBrowserPane (ZibManageDialog& windowToServe);

    ~ManageBrowserPane() override;

    /** Makes the browser list with the window's skin and adds it to the window. */
    void build();

    /** Hands the browser the window's tab and device, turns favourites-only and auto-audition off,
        sets the scratchpad and the splitter from the settings. */
    void showForTab();

    /** Stores the scratchpad (cab tabs) and the splitter's proportion in the settings and drops a
        pending audition, as the window closes. */
    void storeOnClose();

    /** The file browser (null without a skin). */
    Z3BrowserList* getBrowser() const noexcept { return browser.get(); }

    /** True while the splitter leaves the browser pane room. */
    bool isBrowserShown() const;

    /** Places the browser left of the splitter. */
    void layout();

    /** Hides the browser pane (the splitter to 0, its proportion remembered) or shows it again at
        the remembered proportion, else the splitter's default, else a third. */
    void toggleBrowser();

    /** Puts the splitter back at its proportion after the window's scale changed. */
    void keepSplitterProportion();

    /** While the window is visible: selects every browser row (1), none (0) or the inverse of
        the selection (-1). */
    void setBrowserSelection (int mode);

    /** Performs a command of the browser menu (ManageBrowserCommands::perform). */
    bool performBrowserCommand (int commandId);

    /** The browser as the command rules see it. */
    CommandLibraryContent::BrowserState getBrowserState() const;

    /** Shows the help of the tab's audition. */
    void showTabHelp();

    //==============================================================================
    /** The audition scratchpad, 0-based. */
    int getScratchpad() const noexcept { return scratchpad; }

    /** Sets the scratchpad (0 for a negative one) and labels cab_scratchpad with it. */
    void setScratchpad (int n);

    /** Shows the menu of the 16 audition scratchpads at cab_scratchpad. */
    void showScratchpadMenu();

    /** What choosing item 1 to 16 of the scratchpad menu does: runs its command ("Scratchpad 1"
        to "Scratchpad 16") as a menu would, or without the commands sets the scratchpad. */
    void performScratchpadItem (int item, juce::ApplicationCommandManager* manager);

    //==============================================================================
    /** Remembers the browser's first selected entry as the one to audition on the next tick. */
    void browserAuditionRequested() override;

    /** Whether a browser entry waits to be auditioned, and its id. */
    bool isAuditionPending() const noexcept { return auditionPending; }
    int getAuditionItemId() const noexcept { return auditionItemId; }

    /** The main window's tick: the pending audition goes to the Scratchpad (cab tabs) or the edit
        buffer (presets), retried every tick until the device manager accepts it. */
    void sendPendingAudition();

    /** A scan that ended done while the window shows adds its entries to the browser. */
    void scanEnded (const BrowserChooserDlg& chooser);

private:
    ZibManageDialog& window;
    std::unique_ptr<ManageBrowserCommands> commands;
    std::unique_ptr<Z3BrowserList> browser;
    double splitterProportion = -1.0;
    int scratchpad = 0;
    bool auditionPending = false;
    int auditionItemId = 0;

    JUCE_DECLARE_NON_COPYABLE (ManageBrowserPane)
};
