#pragma once

#include <juce_core/juce_core.h>

#include <X11/Xlib.h>

#include <memory>

/**
    What the measurement programs that open windows share: whether a display is there, and a
    folder of their own for a home or a port lock.
*/
namespace MeasureEnvironment
{
/** True when an X display can be opened: JUCE's windows crash without one. The connection
    opened stays open for the life of the process: a display server with no other client may
    reset when the last one closes, and forget the atoms the program has created meanwhile. */
inline bool canOpenDisplay()
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return false;

    static const std::unique_ptr<Display, int (*) (Display*)> keptOpen (XOpenDisplay (nullptr), XCloseDisplay);
    return keptOpen != nullptr;
}

/** A fresh folder, deleted with its contents at the end. */
struct TemporaryFolder
{
    const juce::File folder = juce::File::createTempFile ("kr5-measure");

    TemporaryFolder() { folder.createDirectory(); }
    ~TemporaryFolder() { folder.deleteRecursively(); }
};
} // namespace MeasureEnvironment
