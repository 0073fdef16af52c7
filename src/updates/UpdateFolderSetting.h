#pragma once

#include <juce_core/juce_core.h>

/** The folder in which an update dialog saves what it downloads, as the settings keep it under a
    key of the dialog's. */
namespace UpdateFolderSetting
{
/** The stored folder when it is an absolute path that exists; otherwise the home folder, which is
    then stored under the key. The settings file belongs to the message thread: on any other
    thread, and without settings (null), nothing is stored. */
juce::File read (juce::PropertySet* settings, const char* key);
} // namespace UpdateFolderSetting
