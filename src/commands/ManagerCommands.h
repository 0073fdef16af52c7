#pragma once

/**
    What the command target asks of the preset and cab manager window for the commands of its
    Browser menu and Help: the window implements it, the main content hands it out.
*/
class ManagerCommands
{
public:
    virtual ~ManagerCommands() = default;

    /** True while the manager window shows. */
    virtual bool isManagerShowing() const = 0;

    /** Shows or hides the browser pane. */
    virtual void toggleBrowserPane() = 0;

    /** Shows the help of the current tab's audition. */
    virtual void showBrowserHelp() = 0;

    /** The audition scratchpad, 0 to 15. */
    virtual void chooseScratchpad (int index) = 0;

    /** Switches the browser's auto-audition on or off, and the window's button with it. */
    virtual void setAutoAudition (bool shouldAudition) = 0;
};
