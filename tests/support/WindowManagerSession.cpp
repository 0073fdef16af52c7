/*
 * Runs openbox as a child process and follows it through properties on the X root window. The same
 * check property serves twice: found before the start, it means the display is taken; found
 * afterwards, it is half of the sign that the new manager is ready. The destructor deletes it with
 * the others, or the next session on this display would be refused. Each query opens its own
 * connection, separate from the one JUCE uses.
 */
#include "WindowManagerSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace
{
constexpr auto managerProgram = "openbox";
constexpr int startTimeoutMs = 20000;

// Takes the first match in PATH order. Entries that are not absolute are skipped, since juce::File
// needs an absolute path.
juce::File findManagerProgram()
{
    for (auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
        if (auto program = juce::File::isAbsolutePath (folder) ? juce::File (folder).getChildFile (managerProgram) : juce::File();
            program.existsAsFile())
            return program;

    return {};
}

/** A connection of its own to the test's display, closed with the object. */
struct DisplayConnection
{
    // Null when the display cannot be opened; check it before calling the methods below, which use
    // it unchecked.
    Display* display = XOpenDisplay (nullptr);

    ~DisplayConnection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    /** True when the root window carries the property. */
    bool rootHas (const char* property) const
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        const auto atom = XInternAtom (display, property, False);
        const auto status = XGetWindowProperty (display, DefaultRootWindow (display), atom, 0, 4, False, AnyPropertyType,
                                                &type, &format, &count, &remaining, &data);
        if (data != nullptr)
            XFree (data);

        // A missing property still yields Success, but with type None, so the status alone proves
        // nothing. An empty property counts as absent too.
        return status == Success && type != None && count > 0;
    }

    void removeFromRoot (const char* property) const
    {
        XDeleteProperty (display, DefaultRootWindow (display), XInternAtom (display, property, False));
        // Waits until the server has handled the deletion.
        XSync (display, False);
    }
};

/** The properties by which a window manager describes itself and the desktop on the root
    window; they outlive a manager that is killed. */
constexpr const char* managerProperties[] = { "_NET_SUPPORTING_WM_CHECK", "_NET_WORKAREA", "_NET_SUPPORTED",
                                              "_NET_ACTIVE_WINDOW", "_NET_CLIENT_LIST", "_NET_CLIENT_LIST_STACKING" };
} // namespace

bool WindowManagerSession::hasFramed (const juce::Component& window)
{
    auto* peer = window.getPeer();
    DisplayConnection connection;

    if (peer == nullptr || connection.display == nullptr)
        return false;

    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (connection.display, (Window) (juce::pointer_sized_uint) peer->getNativeHandle(), &root, &parent, &children,
                    &count)
        == 0)
        return false;

    if (children != nullptr)
        XFree (children);

    // A framing manager reparents the window into one of its own, so a parent other than the root
    // means framed; an unframed top-level window sits directly under the root.
    return parent != None && parent != root;
}

bool WindowManagerSession::isInstalled()
{
    return findManagerProgram().existsAsFile();
}

WindowManagerSession::WindowManagerSession (const juce::File& configuration)
{
    const auto program = findManagerProgram();

    if (! program.existsAsFile())
    {
        error = juce::String (managerProgram) + " is not installed";
        return;
    }

    DisplayConnection connection;

    if (connection.display == nullptr)
    {
        error = "no X display";
        return;
    }

    // Has to precede the start: a property already there would end the wait below at once, before
    // the new manager was ready.
    if (connection.rootHas ("_NET_SUPPORTING_WM_CHECK"))
    {
        error = "another window manager runs on the display";
        return;
    }

    juce::StringArray arguments { program.getFullPathName(), "--sm-disable" };

    if (configuration != juce::File())
        arguments.addArray ({ "--config-file", configuration.getFullPathName() });

    if (! process.start (arguments, 0))
    {
        error = "could not start " + program.getFullPathName();
        return;
    }

    // The manager names itself on the root window once it has taken the display over, and
    // describes the desktop a moment later.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) startTimeoutMs;

    // A manager that exits ends the wait early instead of using up the full 20000 ms.
    while (juce::Time::getMillisecondCounter() < deadline && process.isRunning())
    {
        if (connection.rootHas ("_NET_SUPPORTING_WM_CHECK") && connection.rootHas ("_NET_WORKAREA"))
        {
            running = true;
            return;
        }

        juce::Thread::sleep (5);
    }

    error = process.isRunning() ? "the window manager did not take the display over in time"
                                : "the window manager ended: " + process.readAllProcessOutput();
}

WindowManagerSession::~WindowManagerSession()
{
    // Leaves the display alone when no manager was started, as another one may own those
    // properties. A manager that timed out is still stopped, and one that died after taking over
    // is still cleaned up after.
    if (! process.isRunning() && ! running)
        return;

    process.kill();
    // Comes before the removal, as a manager still alive could set the properties again.
    process.waitForProcessToFinish (startTimeoutMs);

    // Gives the display back as it was before the manager came.
    DisplayConnection connection;

    if (connection.display != nullptr)
        for (auto* property : managerProperties)
            connection.removeFromRoot (property);
}
