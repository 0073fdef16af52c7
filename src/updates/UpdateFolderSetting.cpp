/*
 * Yields the stored folder or the home folder and repairs the setting on the way.
 */
#include "UpdateFolderSetting.h"

#include <juce_events/juce_events.h>

namespace UpdateFolderSetting
{
juce::File read (juce::PropertySet* settings, const char* key)
{
    const auto stored = settings != nullptr ? settings->getValue (key) : juce::String();

    if (stored.isNotEmpty() && juce::File::isAbsolutePath (stored) && juce::File (stored).exists())
        return juce::File (stored);

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    // A missing home folder can bring its own path here; it is not written again.
    if (settings != nullptr && juce::MessageManager::existsAndIsCurrentThread() && stored != home.getFullPathName())
        settings->setValue (key, home.getFullPathName());

    return home;
}
} // namespace UpdateFolderSetting
