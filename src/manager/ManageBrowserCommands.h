#pragma once

#include "commands/CommandLibraryContent.h"

#include <juce_core/juce_core.h>

class ManageBrowserPane;
class ZibManageDialog;

/**
    The Browser menu's commands as the manager window's browser pane performs them, and the
    browser's state as the command rules see it. The pane owns it.
*/
class ManageBrowserCommands
{
public:
    /** The commands of the window's browser pane. */
    ManageBrowserCommands (ManageBrowserPane& paneToServe, ZibManageDialog& windowOfPane) noexcept
        : pane (paneToServe), window (windowOfPane)
    {
    }

    /** Performs a command of the browser menu (2200-2224, 2497-2508). The show/hide, selection,
        favourite, audition, removal and date and file-name sort commands act only while the
        window is visible; the others whenever the browser exists. True when it acted. */
    bool perform (int commandId);

    /** The browser as the command rules see it. */
    CommandLibraryContent::BrowserState getState() const;

private:
    ManageBrowserPane& pane;
    ZibManageDialog& window;

    JUCE_DECLARE_NON_COPYABLE (ManageBrowserCommands)
};
