/*
 * Opens the log file on demand and writes lines to it; the folder is asked for on each line, so
 * the log follows a changed library folder.
 */
#include "BlockLibraryLog.h"

BlockLibraryLog::BlockLibraryLog (std::function<juce::File()> libraryFolder) : folder (std::move (libraryFolder))
{
}

BlockLibraryLog::~BlockLibraryLog() = default;

void BlockLibraryLog::logLine (const juce::String& text)
{
    const juce::ScopedLock sl (lock);
    openLog();

    if (logger == nullptr)
        return;

    logger->logMessage (text);
    errorsLogged = true;
}

void BlockLibraryLog::openLog()
{
    const juce::ScopedLock sl (lock);
    const auto libraryFolder = folder();

    if (libraryFolder == juce::File())
        return;

    const auto file = libraryFolder.getChildFile ("block_library.log");

    if (logger != nullptr && logger->getLogFile() == file)
        return;

    logger = std::make_unique<juce::FileLogger> (file, juce::String());

    // FileLogger reports no failure, so a missing file is the sign; logLine then writes nothing
    // and leaves the flag alone.
    if (! file.existsAsFile())
        logger.reset();
}

bool BlockLibraryLog::hasLoggedErrors() const
{
    const juce::ScopedLock sl (lock);
    return errorsLogged;
}

void BlockLibraryLog::clearLoggedErrors()
{
    const juce::ScopedLock sl (lock);
    errorsLogged = false;
}
