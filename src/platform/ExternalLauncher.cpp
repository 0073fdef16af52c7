/*
 * Passes a checked URL or path to the platform's opener command through startProcess, which is a
 * real process start or a supplied function. The three public openers test their target first and
 * then share open(). The launcher in use sits behind one atomic pointer, which ScopedOverride
 * swaps and restores.
 */
#include "ExternalLauncher.h"

namespace
{
bool startDetached (const juce::StringArray& arguments)
{
    juce::ChildProcess process;
    // Destroying the ChildProcess on return does not end the started program; flags of 0 leave its
    // output uncaptured.
    return process.start (arguments, 0);
}

juce::String systemOpener()
{
   #if JUCE_MAC
    return "open";
   #elif JUCE_WINDOWS
    return "explorer";
   #else
    return "xdg-open";
   #endif
}
} // namespace

ExternalLauncher::ExternalLauncher() : startProcess (startDetached) {}

ExternalLauncher::ExternalLauncher (ProcessStarter starter) : startProcess (std::move (starter)) {}

bool ExternalLauncher::isWebUrl (const juce::String& url)
{
    const auto trimmed = url.trim();

    if (trimmed != url || trimmed.containsAnyOf (" \t\r\n"))
        return false;

    const auto scheme = trimmed.upToFirstOccurrenceOf ("://", false, false).toLowerCase();

    if (scheme != "http" && scheme != "https")
        return false;

    // Text without "://", such as "http", passes the scheme test whole but gives an empty host
    // here, so it is refused.
    const auto host = trimmed.fromFirstOccurrenceOf ("://", false, false).upToFirstOccurrenceOf ("/", false, false);
    return host.isNotEmpty() && ! host.startsWithChar ('-');
}

bool ExternalLauncher::openUrl (const juce::String& url) const
{
    return isWebUrl (url) && open (url);
}

bool ExternalLauncher::openFile (const juce::File& file) const
{
    return file.exists() && open (file.getFullPathName());
}

bool ExternalLauncher::revealFile (const juce::File& file) const
{
    return file.existsAsFile() && open (file.getParentDirectory().getFullPathName());
}

bool ExternalLauncher::open (const juce::String& target) const
{
    return startProcess ({ systemOpener(), target });
}

//==============================================================================
std::atomic<const ExternalLauncher*>& ExternalLauncher::installedLauncher()
{
    static const ExternalLauncher system;
    static std::atomic<const ExternalLauncher*> installed { &system };
    return installed;
}

const ExternalLauncher& ExternalLauncher::get()
{
    return *installedLauncher().load();
}

ExternalLauncher::ScopedOverride::ScopedOverride (const ExternalLauncher& replacement)
    : previous (installedLauncher().exchange (&replacement))
{
}

ExternalLauncher::ScopedOverride::~ScopedOverride()
{
    // Nested overrides must end in reverse order, or this puts back a launcher that was already
    // replaced.
    installedLauncher().store (previous);
}
