#include "DisplayUsableArea.h"

#include <limits>
#include <memory>
#include <vector>

#if JUCE_LINUX || JUCE_BSD
 #include <X11/Xatom.h>
 #include <X11/Xlib.h>
#endif

namespace
{
#if JUCE_LINUX || JUCE_BSD
/** The values of a root-window property of 32-bit cardinals; none when it is missing or of
    another type. */
std::vector<long> readRootCardinals (Display* display, const char* name)
{
    const auto property = XInternAtom (display, name, True);

    if (property == None)
        return {};

    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;

    if (XGetWindowProperty (display, DefaultRootWindow (display), property, 0, 1024, False, XA_CARDINAL, &type, &format,
                            &count, &remaining, &data)
            == Success
        && type == XA_CARDINAL && format == 32 && data != nullptr)
        values.assign (reinterpret_cast<const long*> (data), reinterpret_cast<const long*> (data) + count);

    if (data != nullptr)
        XFree (data);

    return values;
}

/** A value of the property as a coordinate or size, kept small enough that their sums do not
    overflow whatever another program wrote there. */
int toCoordinate (long value)
{
    return (int) juce::jlimit ((long) std::numeric_limits<int>::min() / 2, (long) std::numeric_limits<int>::max() / 2, value);
}

/** The work area of the current desktop in the screen's pixels; empty when no window manager
    publishes one. */
juce::Rectangle<int> readWorkArea()
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return {};

    // One connection for the life of the process: the area is read at every step of a resize.
    static const std::unique_ptr<Display, int (*) (Display*)> connection (XOpenDisplay (nullptr), XCloseDisplay);

    if (connection == nullptr)
        return {};

    const auto areas = readRootCardinals (connection.get(), "_NET_WORKAREA");
    const auto current = readRootCardinals (connection.get(), "_NET_CURRENT_DESKTOP");
    const auto desktop = current.empty() ? 0 : (size_t) juce::jmax (0L, current.front());

    if (desktop >= areas.size() / 4)
        return {};

    const auto* area = areas.data() + 4 * desktop;
    return { toCoordinate (area[0]), toCoordinate (area[1]), toCoordinate (area[2]), toCoordinate (area[3]) };
}
#endif
} // namespace

juce::Rectangle<int> getUsableArea (const juce::Displays::Display& display)
{
   #if JUCE_LINUX || JUCE_BSD
    const auto workArea = readWorkArea();

    if (workArea.isEmpty())
        return display.userArea;

    const auto usable = juce::Desktop::getInstance().getDisplays().physicalToLogical (workArea, &display)
                            .getIntersection (display.totalArea);
    return usable.isEmpty() ? display.userArea : usable;
   #else
    return display.userArea;
   #endif
}
