#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

/**
    Opens web pages and files in the user's own programs.

    Only http and https URLs and files that exist are opened, and they are handed to the
    system's opener as one argument of an argument list: no text ever passes through a shell.

    The program opens everything through the launcher installed for the process (get()); tests
    install one with a recording starter through ScopedOverride.
*/
class ExternalLauncher
{
public:
    /** Starts a program with the given arguments; returns false if it could not start. */
    using ProcessStarter = std::function<bool (const juce::StringArray& arguments)>;

    /** Creates a launcher that starts processes with juce::ChildProcess. */
    ExternalLauncher();

    /** Creates a launcher that hands its argument lists to the given starter. */
    explicit ExternalLauncher (ProcessStarter starter);

    /** Opens an http or https URL in the web browser. Returns false for any other URL. */
    bool openUrl (const juce::String& url) const;

    /** Opens an existing file or folder with its default program. Returns false otherwise. */
    bool openFile (const juce::File& file) const;

    /** Shows an existing file in the system's file browser by opening the folder that holds it
        (the file itself is not selected: a plain folder open cannot do that here). Returns false
        for anything that is not an existing file. */
    bool revealFile (const juce::File& file) const;

    /** True if the text is an http or https URL with a host. */
    static bool isWebUrl (const juce::String& url);

    //==============================================================================
    /** Returns the launcher installed for the process. */
    static const ExternalLauncher& get();

    /** Replaces the process's launcher for as long as this object lives. */
    class ScopedOverride
    {
    public:
        explicit ScopedOverride (const ExternalLauncher& replacement);
        ~ScopedOverride();

    private:
        const ExternalLauncher* previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedOverride)
    };

private:
    static std::atomic<const ExternalLauncher*>& installedLauncher();


    bool open (const juce::String& target) const;

    ProcessStarter startProcess;
};
