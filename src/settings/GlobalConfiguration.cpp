/*
 * Keeps each setting as a juce::var in a map by key name and moves the values between that map and
 * an XML properties file. The constructor fills the map from the defaults, so lookups work before
 * a file is open; loading overwrites it and saving hands it back. The files open on the first
 * getUserSettings() call that has a settings path, which is also when an unreadable file or
 * unwritable folder is noticed. The colour assignments travel separately, as one block of bytes in
 * their own file.
 */
#include "GlobalConfiguration.h"

#include "platform/NoticeBoard.h"
#include "platform/ProgramVersion.h"
#include "settings/FileHelpers.h"

#include <charconv>
#include <type_traits>

namespace
{
XmlPropertiesFile::Options makeSettingsFileOptions (int saveDelayMilliseconds)
{
    XmlPropertiesFile::Options options;
    options.millisecondsBeforeSaving = saveDelayMilliseconds;
    return options;
}
} // namespace

GlobalConfiguration::GlobalConfiguration (const juce::String& defaultMidiIn, const juce::String& defaultMidiOut,
                                          const juce::String& colourFile, const SettingsStorage& settingsStorage)
    : storage (settingsStorage)
    , colourFileName (colourFile.isNotEmpty() ? colourFile : juce::String ("color-assignments.dat"))
    , workFolder (SettingsStorage::programFolderIn (settingsStorage.documentsFolder))
{
    // The port names must be in place before the loop below, because setStartValue() finds them
    // through getDefault().
    productDefaults[Setting::midiIn.name] = defaultMidiIn;
    productDefaults[Setting::midiOut.name] = defaultMidiOut;

    Setting::forEachKey ([this] (const auto& key) { setStartValue (key); });
}

GlobalConfiguration::~GlobalConfiguration()
{
    // The user file goes first: its destructor writes any pending change.
    userSettings.reset();
    // The user file holds a plain pointer to the common one as its fallback, so the common one
    // must outlive it.
    commonSettings.reset();
}

// Callers must test for null, which stands for storage without a settings path. Later calls return
// the object already open, so the fault checks are not repeated.
XmlPropertiesFile* GlobalConfiguration::getUserSettings()
{
    if (storage.userSettingsFile == juce::File())
        return nullptr;

    if (userSettings == nullptr)
        openSettingsFiles();

    return userSettings.get();
}

void GlobalConfiguration::openSettingsFiles()
{
    const auto options = makeSettingsFileOptions (storage.saveDelayMilliseconds);

    if (storage.commonSettingsFile != juce::File())
    {
        auto commonOptions = options;
        commonOptions.doNotSave = true;
        commonSettings = std::make_unique<XmlPropertiesFile> (storage.commonSettingsFile, commonOptions);
    }

    userSettings = std::make_unique<XmlPropertiesFile> (storage.userSettingsFile, options);

    if (userSettings->isValidFile())
        checkSettingsFolderCanBeWritten();
    else
        setAsideUnreadableFile (options);

    // This comes last because setAsideUnreadableFile() replaces the userSettings object, and a
    // fallback set earlier would be lost with the old one. A key is then looked up in the user
    // file, the common file and the caller's default, in that order.
    userSettings->setFallbackPropertySet (commonSettings.get());
}

// The options come by value, so turning saving off for the last resort changes only this copy.
void GlobalConfiguration::setAsideUnreadableFile (XmlPropertiesFile::Options options)
{
    const auto& file = storage.userSettingsFile;
    const auto setAside = getSetAsideFile (file);

    // Nothing was read, so closing the file writes nothing.
    userSettings.reset();

    if (file.moveFileTo (setAside))
    {
        userSettings = std::make_unique<XmlPropertiesFile> (file, options);
        userSettings->save();
        NoticeBoard::get().post ({ Notice::Icon::warning, SettingsStorage::programName,
                                   "The settings file could not be read, so every setting starts from its "
                                   "default.\nThe old file was kept as "
                                       + setAside.getFullPathName() + "." });
        return;
    }

    // The unreadable file is all the user has: it must not be overwritten.
    options.doNotSave = true;
    userSettings = std::make_unique<XmlPropertiesFile> (file, options);
    NoticeBoard::get().post ({ Notice::Icon::warning, SettingsStorage::programName,
                               "The settings file " + file.getFullPathName()
                                   + " could not be read, nor kept aside as " + setAside.getFileName()
                                   + ", so this run uses the default settings and saves none of them." });
}

void GlobalConfiguration::checkSettingsFolderCanBeWritten()
{
    const auto folder = storage.userSettingsFile.getParentDirectory();
    auto result = folder.createDirectory();

    if (result.wasOk())
    {
        // A settings file is written beside itself first and then moved in place, so the folder
        // must take a new file.
        const juce::TemporaryFile probe (storage.userSettingsFile);
        // The probe has its own name beside the settings file, so the real file is not touched,
        // and its destructor deletes it at the end of this block.
        result = probe.getFile().create();
    }

    if (result.failed())
        NoticeBoard::get().post ({ Notice::Icon::warning, SettingsStorage::programName,
                                   "The settings folder " + folder.getFullPathName()
                                       + " cannot be written (" + result.getErrorMessage()
                                       + "), so changed settings will not be kept after this run." });
}

juce::File GlobalConfiguration::getSetAsideFile (const juce::File& settingsFile)
{
    return settingsFile.getSiblingFile (settingsFile.getFileName() + ".bad");
}

//==============================================================================
void GlobalConfiguration::loadSettings()
{
    auto* file = getUserSettings();

    if (file == nullptr)
        return;

    // The keys come first, since createTemplatesFolder() uses the path just loaded. Loaded values
    // go straight into the map without a call to keyChanged().
    Setting::forEachKey ([this, file] (const auto& key) { loadKey (*file, key); });
    createTemplatesFolder();
    loadColourAssignments();
}

void GlobalConfiguration::saveSettings()
{
    auto* file = getUserSettings();

    if (file == nullptr)
        return;

    Setting::forEachKey ([this, file] (const auto& key) { saveKey (*file, key); });
    saveColourAssignments();
}

void GlobalConfiguration::keyChanged (std::string_view)
{
}

//==============================================================================
const juce::var& GlobalConfiguration::getStored (const char* name) const
{
    // Keys are compared by their characters, not by address. The map holds views rather than
    // copies of the names, so a name must live as long as this object.
    const auto found = values.find (name);

    if (found != values.end())
        return found->second;

    jassertfalse; // every key of the table has a value from the start
    static const juce::var none;
    return none;
}

template <typename Value>
void GlobalConfiguration::setStartValue (const SettingKey<Value>& key)
{
    // Where a key has a valueBeforeReading, it wins over the default until the file is read. The
    // range rule is not applied here.
    values[key.name] = juce::VariantConverter<Value>::toVar (key.valueBeforeReading.value_or (getDefault (key)));
}

void GlobalConfiguration::setStartValue (const FolderSettingKey& key)
{
    values[key.name] = getDefaultText (key);
}

// Reads the key as its own type and then applies the same range rule as set(), so a number edited
// by hand in the file is limited too. A default used for a missing key also passes through the
// rule.
template <typename Value>
void GlobalConfiguration::loadKey (const juce::PropertySet& file, const SettingKey<Value>& key)
{
    const auto fallback = getDefault (key);
    Value value;

    if constexpr (std::is_same_v<Value, bool>)
        value = file.getBoolValue (key.name, fallback);
    else if constexpr (std::is_same_v<Value, int>)
        value = file.getIntValue (key.name, fallback);
    else if constexpr (std::is_same_v<Value, double>)
        value = file.getDoubleValue (key.name, fallback);
    else
        value = file.getValue (key.name, fallback);

    value = limited (key, value);

    // A text that the range rule leaves empty reads as the default (a blank port name as the
    // product's port).
    if constexpr (std::is_same_v<Value, juce::String>)
        if (value.isEmpty())
            value = fallback;

    values[key.name] = juce::VariantConverter<Value>::toVar (value);
}

void GlobalConfiguration::loadKey (const juce::PropertySet& file, const FolderSettingKey& key)
{
    // Unlike a text key, a stored path that is empty stays empty instead of taking the default.
    // Whether the folder exists is left to get().
    values[key.name] = file.getValue (key.name, getDefaultText (key));
}

// The editorVersion key is recognised by its address, so it must arrive here as the constant
// itself, not as a copy. The file gets ProgramVersion::packed, while the map keeps the value it
// had.
template <typename Value>
void GlobalConfiguration::saveKey (juce::PropertySet& file, const SettingKey<Value>& key) const
{
    if constexpr (std::is_same_v<Value, double>)
        file.setValue (key.name, doubleToText (get (key)));
    else if constexpr (std::is_same_v<Value, int>)
        file.setValue (key.name, &key == &Setting::editorVersion ? ProgramVersion::packed : get (key));
    else
        file.setValue (key.name, get (key));
}

void GlobalConfiguration::saveKey (juce::PropertySet& file, const FolderSettingKey& key) const
{
    // The text is written as held, not through get(), so saving does not itself swap a missing
    // folder for Documents.
    file.setValue (key.name, getStored (key.name));
}

//==============================================================================
juce::File GlobalConfiguration::getColourFile() const
{
    if (storage.userSettingsFile == juce::File())
        return {};

    return storage.userSettingsFile.getParentDirectory().getChildFile (colourFileName);
}

void GlobalConfiguration::loadColourAssignments()
{
    const auto file = getColourFile();

    if (!file.existsAsFile())
        return;

    juce::MemoryBlock data;

    if (file.loadFileAsData (data))
        colourAssignments.readData (data);
}

juce::String GlobalConfiguration::saveColourAssignments()
{
    const auto file = getColourFile();

    if (file == juce::File())
        return "There is no settings folder for the colour assignments.";

    juce::MemoryBlock data;
    colourAssignments.writeData (data);

    juce::MemoryBlock onDisk;

    // Equal bytes on disk make the write unnecessary. A file that is missing or cannot be read
    // counts as different, and the write goes ahead.
    if (file.existsAsFile() && file.loadFileAsData (onDisk) && onDisk == data)
        return {};

    return writeBlockToFile (file, data);
}

//==============================================================================
juce::String GlobalConfiguration::getDefaultText (const FolderSettingKey& key) const
{
    using Place = FolderSettingKey::Place;
    const auto place = key.place == Place::workFolder  ? workFolder
                     : key.place == Place::documents ? storage.documentsFolder
                                                     : storage.applicationDataFolder;

    // An unknown place must end here, or subPath would be appended to an empty path. With the
    // place "/docs", the subPath "Presets" gives "/docs/Presets" and a null one gives "/docs".
    if (place == juce::File())
        return {};

    return (key.subPath != nullptr ? place.getChildFile (key.subPath) : place).getFullPathName();
}

// Not const, because the fallback replaces the held text: Documents then stays the value even if
// the old folder comes back, and the next saveSettings() hands it to the file.
juce::File GlobalConfiguration::get (const FolderSettingKey& key)
{
    auto text = getStored (key.name).toString();

    if (key.fallsBackToDocuments)
    {
        getExistingFolderOrDocuments (text, storage.documentsFolder);
        values[key.name] = text;
    }

    return fileFromFullPath (text);
}

void GlobalConfiguration::set (const FolderSettingKey& key, const juce::File& folder)
{
    values[key.name] = folder == juce::File() ? juce::String() : folder.getFullPathName();
}

void GlobalConfiguration::createTemplatesFolder()
{
    // The held text is kept for the message. A relative path such as "Templates" is refused rather
    // than resolved against the current directory.
    const auto templatesDirectory = getStored (Setting::templatesFolder.name).toString();
    const auto folder = fileFromFullPath (templatesDirectory);

    if (folder.isDirectory())
        return;

    const auto result = folder == juce::File()
                            ? juce::Result::fail ("\"" + templatesDirectory + "\" is not a full path.")
                            : folder.createDirectory();

    if (result.failed())
        NoticeBoard::get().post ({ Notice::Icon::warning, "Preset Templates",
                                   "Unable to create Templates directory: " + result.getErrorMessage() + "\n"
                                       + "Please correct the Preset Templates path in the Preferences::Workspace." });
}

juce::String GlobalConfiguration::doubleToText (double value)
{
    // to_chars gives the shortest text that reads back as the same double, 0.1 as "0.1", whatever
    // the locale. That takes at most 24 characters, and no terminating zero is written, so the
    // length comes from result.ptr.
    char buffer[32];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value);
    return juce::String (buffer, (size_t) (result.ptr - buffer));
}
