#pragma once

#include <juce_core/juce_core.h>

/**
    A window manager (openbox) running on the test's X display for as long as the object lives,
    so that a test can see the program's windows as a desktop user's window manager handles them.

    The manager runs with its default settings, or with those of a configuration file given to
    it. The constructor returns once it has taken the display over (it names itself on the root
    window and publishes the desktop's work area) or has failed to; the destructor stops it,
    waits until it has gone and takes the properties it left on the root window away again.
*/
class WindowManagerSession
{
public:
    /** Starts the manager, with the settings of the configuration file (openbox's rc.xml) when
        one is given. */
    explicit WindowManagerSession (const juce::File& configuration = {});

    /** Stops the manager. */
    ~WindowManagerSession();

    /** True when the manager runs on the display. */
    bool isRunning() const noexcept { return running; }

    /** Why it is not running: empty when it is. */
    const juce::String& getError() const noexcept { return error; }

    /** True once the manager has taken the window over (framed it). */
    static bool hasFramed (const juce::Component& window);

    /** True when a window manager program is installed. */
    static bool isInstalled();

private:
    juce::ChildProcess process;
    bool running = false;
    juce::String error;

    JUCE_DECLARE_NON_COPYABLE (WindowManagerSession)
};
