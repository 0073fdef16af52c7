#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/**
    The block library's log, "block_library.log" in the library folder: one line for every file
    the library could not take (its path, ": " and the reason), appended to what earlier runs
    wrote, and the flag that tells whether a line was written since the last scan of the folder
    began. The library owns it; its lines may come from the device worker while the program's
    windows ask for the flag.
*/
class BlockLibraryLog
{
public:
    /** Creates the log of the folder that libraryFolder gives when the log opens (a default File
        while the library has no settings: nothing is logged then). */
    explicit BlockLibraryLog (std::function<juce::File()> libraryFolder);
    ~BlockLibraryLog();

    /** Appends a line, opening the log first, and notes that an error was logged; nothing when
        the log cannot be opened. */
    void logLine (const juce::String& text);

    /** Opens the log (appending) unless it is open on the library folder's log file already. */
    void openLog();

    /** True when a line was logged since the flag was last cleared. */
    bool hasLoggedErrors() const;

    /** Clears the flag; the lines written stay in the file. */
    void clearLoggedErrors();

private:
    std::function<juce::File()> folder;
    std::unique_ptr<juce::FileLogger> logger;
    bool errorsLogged = false;
    mutable juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE (BlockLibraryLog)
};
