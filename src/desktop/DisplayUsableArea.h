#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The part of a display that the program's windows may take when they are placed or maximised:
    the display's area less the panels and docks the desktop keeps for itself.

    The framework's user area is that part on Windows and macOS; on Linux it is the whole
    display. There the display's area is intersected with the work area that a window manager
    publishes on the root window for the current desktop (_NET_WORKAREA); without a window
    manager, or with a work area that misses the display, it is the framework's user area.
    Call it on the message thread.
*/
juce::Rectangle<int> getUsableArea (const juce::Displays::Display& display);
