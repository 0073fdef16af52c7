#pragma once

#include "platform/ExternalLauncher.h"

/** Installs a launcher that records the last argument (the address or file) of each start
    instead of starting anything. */
struct RecordingLauncher
{
    juce::StringArray opened;
    ExternalLauncher launcher { [this] (const juce::StringArray& arguments)
                                {
                                    opened.add (arguments[arguments.size() - 1]);
                                    return true;
                                } };
    ExternalLauncher::ScopedOverride installation { launcher };
};
