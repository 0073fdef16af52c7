/*
 * Keeps a handful of user choices as keys and text values in an XML properties file. The
 * constructor settles the file's path, loads it and repairs the two folder entries; setters change
 * the values in memory, and the file is written after a delay, on save() or at destruction.
 */
#include "updates/VandrelBotSettings.h"

#include "updates/UpdateAddresses.h"

namespace
{
constexpr int saveDelayMs = 3000;

struct WebPageDefault
{
    const char* key;
    const char* address;
};

constexpr WebPageDefault webPageDefaults[] = {
    { VandrelBotSettings::manualPageKey, "https://www.vandrelaudio.com/support/kr5/manual" },
    { VandrelBotSettings::videoPageKey, "https://www.vandrelaudio.com/support/kr5/videos" },
    { VandrelBotSettings::forumPageKey, "https://forum.vandrelaudio.com/" },
    { VandrelBotSettings::supportPageKey, UpdateAddresses::defaultSupportPage },
};
} // namespace

VandrelBotSettings::VandrelBotSettings (const juce::File& applicationDataFolder)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Vandrel-Bot";
    options.filenameSuffix = ".settings";
    options.folderName = juce::String ("Vandrel Audio") + juce::File::getSeparatorString() + "Vandrel-Bot";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = saveDelayMs;
    options.ignoreCaseOfKeyNames = false;
    // Only the pointer is kept, so the lock has to outlive the file; it is declared before it and
    // therefore destroyed after it.
    options.processLock = &lock;

    const auto root = applicationDataFolder != juce::File()
                          ? applicationDataFolder
                          : juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    const auto location = root.getChildFile (options.folderName)
                              .getChildFile (options.applicationName + options.filenameSuffix);
    file = std::make_unique<juce::PropertiesFile> (location, options);

    replaceMissingFolder (sendFolderKey);
    replaceMissingFolder (receiveFolderKey);
}

VandrelBotSettings::~VandrelBotSettings()
{
    save();
}

void VandrelBotSettings::replaceMissingFolder (const char* key)
{
    const auto path = getText (key);

    // The absolute-path test comes first because juce::File does not accept relative paths.
    // exists() also passes for a plain file, which the send key may hold.
    if (path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).exists())
        return;

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    setText (key, home.isDirectory() ? home.getFullPathName() : juce::String());
}

juce::String VandrelBotSettings::getWebPage (const char* key) const
{
    // A key outside the table gives an empty string, even when the file holds a value for it.
    for (const auto& page : webPageDefaults)
        if (juce::String (page.key) == key)
            return file->getValue (key, page.address);

    return {};
}
