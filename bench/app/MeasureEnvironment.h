#pragma once

#include "MeasureArguments.h"
#include "protocol/ExclusivePortLock.h"

#include <juce_core/juce_core.h>

#include <X11/Xlib.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

extern char** environ;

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

/** canOpenDisplay(), or else a line on stderr that names the program and the display it could
    not open, with what to do about it. */
inline bool requireDisplay (const char* program)
{
    if (canOpenDisplay())
        return true;

    const auto* display = std::getenv ("DISPLAY");
    std::fprintf (stderr, "%s: no X display could be opened (DISPLAY is \"%s\"); run it under xvfb-run.\n", program,
                  display != nullptr ? display : "");
    return false;
}

/** What a measurement program that opens windows does first: reads its optional count
    (MeasureArguments::readOptionalCount) and checks for a display (requireDisplay()). Returns the
    exit code to end with, or -1 to go on and measure. */
inline int readCountAndRequireDisplay (int argc, char** argv, const char* program, const char* usage, int maximum,
                                       int& count)
{
    const auto arguments = MeasureArguments::readOptionalCount (argc, argv, program, usage, maximum, count);

    if (arguments != MeasureArguments::Result::run)
        return MeasureArguments::exitCodeOf (arguments);

    return requireDisplay (program) ? -1 : 2;
}

/** Runs a program with the arguments given (after its own path) in a home folder of its own:
    HOME, the runtime folder and the port-lock folder all lie in that folder, so that the
    program finds none of the user's settings and no running editor's port lock. Waits for it;
    true when it ended with code 0. */
inline bool runInHome (const char* program, const juce::File& home, const juce::StringArray& arguments)
{
    const auto runtime = home.getChildFile ("run");
    runtime.createDirectory();
    const juce::String lockVariable (ExclusivePortLock::lockFolderVariable);
    juce::StringArray environment;

    for (auto** variable = environ; *variable != nullptr; ++variable)
    {
        const juce::String entry (*variable);

        if (! entry.startsWith ("HOME=") && ! entry.startsWith ("XDG_RUNTIME_DIR=") && ! entry.startsWith ("XDG_CONFIG_HOME=")
            && ! entry.startsWith (lockVariable + "="))
            environment.add (entry);
    }

    environment.add ("HOME=" + home.getFullPathName());
    environment.add ("XDG_RUNTIME_DIR=" + runtime.getFullPathName());
    environment.add (lockVariable + "=" + home.getFullPathName());

    std::vector<char*> environmentPointers, argumentPointers { const_cast<char*> (program) };

    for (auto& entry : environment)
        environmentPointers.push_back (const_cast<char*> (entry.toRawUTF8()));

    for (auto& argument : arguments)
        argumentPointers.push_back (const_cast<char*> (argument.toRawUTF8()));

    environmentPointers.push_back (nullptr);
    argumentPointers.push_back (nullptr);

    // What this process printed so far comes before what the child prints.
    std::fflush (stdout);
    pid_t pid = -1;

    if (posix_spawn (&pid, program, nullptr, nullptr, argumentPointers.data(), environmentPointers.data()) != 0)
        return false;

    int status = 0;
    waitpid (pid, &status, 0);
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

/** A fresh folder, deleted with its contents at the end. */
struct TemporaryFolder
{
    const juce::File folder = juce::File::createTempFile ("kr5-measure");

    TemporaryFolder() { folder.createDirectory(); }
    ~TemporaryFolder() { folder.deleteRecursively(); }
};
} // namespace MeasureEnvironment
