#include "X11Atoms.h"

#include <juce_core/juce_core.h>

#include <memory>

#if JUCE_LINUX || JUCE_BSD
 #include <X11/Xlib.h>
#endif

void prepareX11WindowManagerAtoms()
{
   #if JUCE_LINUX || JUCE_BSD
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return;

    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    const char* const names[] = { "WM_PROTOCOLS",         "WM_TAKE_FOCUS",        "WM_DELETE_WINDOW",
                                  "_NET_WM_PING",         "WM_CHANGE_STATE",      "WM_STATE",
                                  "_NET_WM_WINDOW_TYPE",  "_NET_WM_STATE",        "_NET_WM_STATE_HIDDEN",
                                  "_NET_WM_STATE_FULLSCREEN", "_NET_FRAME_EXTENTS", "_NET_WORKAREA",
                                  "_MOTIF_WM_HINTS",      "_WIN_HINTS",           "KWM_WIN_DECORATION" };

    for (auto* name : names)
        XInternAtom (display, name, False);

    XFlush (display);

    // The connection stays open for the life of the process: an X server with no other client
    // may reset when the last one closes, which would forget the atoms again.
    static const std::unique_ptr<Display, int (*) (Display*)> keptOpen (display, XCloseDisplay);
   #endif
}
