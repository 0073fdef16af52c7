#pragma once

/**
    Creates the window-manager atoms that JUCE's X11 windows expect to find.

    JUCE looks several of them up with "only if it exists" and then uses the result unchecked,
    so on an X server without a window manager (a virtual display, a kiosk session) showing a
    window aborts the program. Creating the atoms first makes the lookups succeed; the call keeps
    a connection to the display open so that the server cannot forget them. Does nothing
    without an X display or on other platforms.
*/
void prepareX11WindowManagerAtoms();
