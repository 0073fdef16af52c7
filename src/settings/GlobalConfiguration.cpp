#include "GlobalConfiguration.h"

#include "platform/NoticeBoard.h"
#include "platform/ProgramVersion.h"
#include "settings/FileHelpers.h"

#include <charconv>

namespace
{
/** The splitters' default: the single-precision 0.3 widened to double, as earlier versions wrote it. */
constexpr double defaultSplitterPosition = (double) 0.3f;

XmlPropertiesFile::Options makeSettingsFileOptions (int saveDelayMilliseconds)
{
    XmlPropertiesFile::Options options;
    options.millisecondsBeforeSaving = saveDelayMilliseconds;
    return options;
}
} // namespace

GlobalConfiguration::GlobalConfiguration (const juce::String& defaultMidiInName, const juce::String& defaultMidiOutName,
                                          const juce::String& colourFile, const SettingsStorage& settingsStorage)
    : storage (settingsStorage)
    , defaultMidiIn (defaultMidiInName)
    , defaultMidiOut (defaultMidiOutName)
    , colourFileName (colourFile.isNotEmpty() ? colourFile : juce::String ("color-assignments.dat"))
    , workFolder (SettingsStorage::programFolderIn (settingsStorage.documentsFolder))
{
    const auto documents = fileToText (storage.documentsFolder);

    mruDirectory = fileToText (workFolder);
    importDirectory = documents;
    sysExInfoDirectory = documents;
    snapshotsDirectory = fileToText (getWorkSubFolder ("presets", "snapshots"));
    effectDefinitionsDirectory = fileToText (storage.applicationDataFolder);
    blocksDirectory = fileToText (getWorkSubFolder ("blocks"));
    templatesDirectory = fileToText (getWorkSubFolder ("presets", "templates"));
    midiIn = defaultMidiIn;
    midiOut = defaultMidiOut;
}

GlobalConfiguration::~GlobalConfiguration()
{
    // The user file goes first: its destructor writes any pending change.
    userSettings.reset();
    commonSettings.reset();
}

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

    userSettings->setFallbackPropertySet (commonSettings.get());
}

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

    const auto documents = fileToText (storage.documentsFolder);

    mruDirectory = file->getValue ("MRU_DIRECTORY", fileToText (workFolder));
    importDirectory = file->getValue ("MRU_DIR_IMPORT", documents);
    sysExInfoDirectory = file->getValue ("MRU_SYSEX_INFO", documents);
    mainWindowState = file->getValue ("MAIN_WINDOW_STATE");
    exchangeWindowState = file->getValue ("ZIBCHANGE_WINDOW_STATE");
    snapshotsDirectory = file->getValue ("SNAPSHOTS_DIR", fileToText (getWorkSubFolder ("presets", "snapshots")));
    effectDefinitionsDirectory = file->getValue ("EFFECT_DEFS_DIR", fileToText (storage.applicationDataFolder));
    blocksDirectory = file->getValue ("BLOCKS_DEFS_DIR", fileToText (getWorkSubFolder ("blocks")));
    templatesDirectory = file->getValue ("TEMPLATES_DIR", fileToText (getWorkSubFolder ("presets", "templates")));
    createTemplatesFolder();
    midiIn = portNameOrDefault (file->getValue ("MIDI_IN", defaultMidiIn), defaultMidiIn);
    midiOut = portNameOrDefault (file->getValue ("MIDI_OUT", defaultMidiOut), defaultMidiOut);
    mouseScrolling = limitMouseScrolling (file->getIntValue ("MOUSE_SCROLLING", 1));
    knobTracking = limitKnobTracking (file->getIntValue ("KNOB_TRACKING", 1));
    language = 1; // only English exists: a stored LANGUAGE is ignored
    promptManagerLoad = file->getBoolValue ("PROMPT_MANAGER_LOAD", true);
    promptManagerWaitTime = file->getBoolValue ("PROMPT_MANAGER_WAIT_TIME", true);
    promptManagerResync = file->getBoolValue ("PROMPT_MANAGER_RESYNC", true);
    showTooltips = file->getBoolValue ("SHOW_TOOLTIPS", true);
    checkForUpdate = file->getBoolValue ("CHECK_FOR_UPDATE", true);
    allowMoreThanOne = file->getBoolValue ("ALLOW_MORE_THAN_ONE", false);
    searchNumberAndName = file->getBoolValue ("SEARCH_NUMBER_AND_NAME", true);
    browserRecurseDirectories = file->getBoolValue ("BROWSER_RECURSE_DIRECTORIES", true);
    browserPresetClearList = file->getBoolValue ("BROWSER_PRESET_CLEAR_LIST", true);
    browserCabClearList = file->getBoolValue ("BROWSER_CAB_CLEAR_LIST", true);
    browserScratchpad = file->getIntValue ("BROWSER_SCRATCHPAD", 0);
    browserSplitterPreset = file->getDoubleValue ("BROWSER_SPLITTER_PRESET", defaultSplitterPosition);
    browserSplitterCab = file->getDoubleValue ("BROWSER_SPLITTER_CAB", defaultSplitterPosition);
    checkAutoPauseOnResync = file->getBoolValue ("CHECK_AUTO_PAUSE_ON_RESYNC", true);
    irProcessingMode = limitIrProcessingMode (file->getIntValue ("IR_PROCESSING_MODE", 3));
    irOutputFormat = limitIrOutputFormat (file->getIntValue ("IR_OUTPUT_FORMAT", 2));
    wavImportFormat = limitWavImportFormat (file->getIntValue ("WAV_IMPORT_FORMAT", 3));
    storedEditorVersion = file->getIntValue ("EDITOR_VERSION", 0);
    presetsPrompt = file->getBoolValue ("PRESETS_PROMPT", false);
    presetsVersionMajor = file->getIntValue ("PRESETS_VERSION_MAJOR", 0);
    presetsVersionMinor = file->getIntValue ("PRESETS_VERSION_MINOR", 0);

    loadColourAssignments();
}

void GlobalConfiguration::saveSettings()
{
    auto* file = getUserSettings();

    if (file == nullptr)
        return;

    file->setValue ("MRU_DIRECTORY", mruDirectory);
    file->setValue ("MRU_DIR_IMPORT", importDirectory);
    file->setValue ("MRU_SYSEX_INFO", sysExInfoDirectory);
    file->setValue ("MAIN_WINDOW_STATE", mainWindowState);
    file->setValue ("ZIBCHANGE_WINDOW_STATE", exchangeWindowState);
    file->setValue ("SNAPSHOTS_DIR", snapshotsDirectory);
    file->setValue ("EFFECT_DEFS_DIR", effectDefinitionsDirectory);
    file->setValue ("BLOCKS_DEFS_DIR", blocksDirectory);
    file->setValue ("TEMPLATES_DIR", templatesDirectory);
    file->setValue ("MIDI_IN", midiIn);
    file->setValue ("MIDI_OUT", midiOut);
    file->setValue ("MOUSE_SCROLLING", mouseScrolling);
    file->setValue ("KNOB_TRACKING", knobTracking);
    file->setValue ("LANGUAGE", language);
    file->setValue ("PROMPT_MANAGER_LOAD", promptManagerLoad);
    file->setValue ("PROMPT_MANAGER_WAIT_TIME", promptManagerWaitTime);
    file->setValue ("PROMPT_MANAGER_RESYNC", promptManagerResync);
    file->setValue ("SHOW_TOOLTIPS", showTooltips);
    file->setValue ("CHECK_FOR_UPDATE", checkForUpdate);
    file->setValue ("ALLOW_MORE_THAN_ONE", allowMoreThanOne);
    file->setValue ("SEARCH_NUMBER_AND_NAME", searchNumberAndName);
    file->setValue ("BROWSER_RECURSE_DIRECTORIES", browserRecurseDirectories);
    file->setValue ("BROWSER_PRESET_CLEAR_LIST", browserPresetClearList);
    file->setValue ("BROWSER_CAB_CLEAR_LIST", browserCabClearList);
    file->setValue ("BROWSER_SCRATCHPAD", browserScratchpad);
    file->setValue ("BROWSER_SPLITTER_PRESET", doubleToText (browserSplitterPreset));
    file->setValue ("BROWSER_SPLITTER_CAB", doubleToText (browserSplitterCab));
    file->setValue ("CHECK_AUTO_PAUSE_ON_RESYNC", checkAutoPauseOnResync);
    file->setValue ("IR_PROCESSING_MODE", irProcessingMode);
    file->setValue ("IR_OUTPUT_FORMAT", irOutputFormat);
    file->setValue ("WAV_IMPORT_FORMAT", wavImportFormat);
    file->setValue ("EDITOR_VERSION", ProgramVersion::packed);
    file->setValue ("PRESETS_PROMPT", presetsPrompt);
    file->setValue ("PRESETS_VERSION_MAJOR", presetsVersionMajor);
    file->setValue ("PRESETS_VERSION_MINOR", presetsVersionMinor);

    saveColourAssignments();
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

    if (file.existsAsFile() && file.loadFileAsData (onDisk) && onDisk == data)
        return {};

    return writeBlockToFile (file, data);
}

//==============================================================================
juce::File GlobalConfiguration::getFolderOrDocuments (juce::String& folderText) const
{
    getExistingFolderOrDocuments (folderText, storage.documentsFolder);
    return fileFromFullPath (folderText);
}

juce::File GlobalConfiguration::getWorkSubFolder (const char* name, const char* subName) const
{
    if (workFolder == juce::File())
        return {};

    const auto folder = workFolder.getChildFile (name);
    return subName != nullptr ? folder.getChildFile (subName) : folder;
}

juce::String GlobalConfiguration::fileToText (const juce::File& file)
{
    return file == juce::File() ? juce::String() : file.getFullPathName();
}

juce::File GlobalConfiguration::getMruFolder()
{
    return getFolderOrDocuments (mruDirectory);
}
void GlobalConfiguration::setMruFolder (const juce::File& folder)
{
    mruDirectory = fileToText (folder);
}

juce::File GlobalConfiguration::getImportFolder()
{
    return getFolderOrDocuments (importDirectory);
}
void GlobalConfiguration::setImportFolder (const juce::File& folder)
{
    importDirectory = fileToText (folder);
}

juce::File GlobalConfiguration::getSysExInfoFolder()
{
    return getFolderOrDocuments (sysExInfoDirectory);
}
void GlobalConfiguration::setSysExInfoFolder (const juce::File& folder)
{
    sysExInfoDirectory = fileToText (folder);
}

juce::File GlobalConfiguration::getTemplatesFolder()
{
    return getFolderOrDocuments (templatesDirectory);
}
void GlobalConfiguration::setTemplatesFolder (const juce::File& folder)
{
    templatesDirectory = fileToText (folder);
}

juce::File GlobalConfiguration::getSnapshotsFolder() const
{
    return fileFromFullPath (snapshotsDirectory);
}
void GlobalConfiguration::setSnapshotsFolder (const juce::File& folder)
{
    snapshotsDirectory = fileToText (folder);
}

juce::File GlobalConfiguration::getEffectDefinitionsFolder() const
{
    return fileFromFullPath (effectDefinitionsDirectory);
}
void GlobalConfiguration::setEffectDefinitionsFolder (const juce::File& folder)
{
    effectDefinitionsDirectory = fileToText (folder);
}

juce::File GlobalConfiguration::getBlocksFolder() const
{
    return fileFromFullPath (blocksDirectory);
}
void GlobalConfiguration::setBlocksFolder (const juce::File& folder)
{
    blocksDirectory = fileToText (folder);
}

void GlobalConfiguration::createTemplatesFolder()
{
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

//==============================================================================
juce::String GlobalConfiguration::portNameOrDefault (const juce::String& name, const juce::String& fallback) const
{
    const auto trimmed = name.trim();
    return trimmed.isNotEmpty() ? trimmed : fallback;
}

void GlobalConfiguration::setMidiIn (const juce::String& name)
{
    midiIn = name.trim();
}
void GlobalConfiguration::setMidiOut (const juce::String& name)
{
    midiOut = name.trim();
}

void GlobalConfiguration::resetMidiPorts()
{
    midiIn = defaultMidiIn;
    midiOut = defaultMidiOut;
}

void GlobalConfiguration::getDefaultMidiPorts (juce::String& input, juce::String& output) const
{
    input = defaultMidiIn;
    output = defaultMidiOut;
}

void GlobalConfiguration::setMouseScrolling (int mode)
{
    mouseScrolling = limitMouseScrolling (mode);
}
void GlobalConfiguration::setKnobTracking (int mode)
{
    knobTracking = limitKnobTracking (mode);
}
void GlobalConfiguration::setIrProcessingMode (int mode)
{
    irProcessingMode = limitIrProcessingMode (mode);
}
void GlobalConfiguration::setIrOutputFormat (int format)
{
    irOutputFormat = limitIrOutputFormat (format);
}
void GlobalConfiguration::setWavImportFormat (int format)
{
    wavImportFormat = limitWavImportFormat (format);
}

juce::String GlobalConfiguration::doubleToText (double value)
{
    char buffer[32];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value);
    return juce::String (buffer, (size_t) (result.ptr - buffer));
}
