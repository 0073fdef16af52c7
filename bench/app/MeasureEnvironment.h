#pragma once

#include <juce_core/juce_core.h>

#include <X11/Xlib.h>

/**
    What the measurement programs that open windows share: whether a display is there, and a
    folder of their own for a home or a port lock.
*/
namespace MeasureEnvironment
{
/** True when an X display can be opened: JUCE's windows crash without one. */
inline bool canOpenDisplay()
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return false;

    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    XCloseDisplay (display);
    return true;
}

/** A fresh folder, deleted with its contents at the end. */
struct TemporaryFolder
{
    const juce::File folder = juce::File::createTempFile ("kr5-measure");

    TemporaryFolder() { folder.createDirectory(); }
    ~TemporaryFolder() { folder.deleteRecursively(); }
};
} // namespace MeasureEnvironment
