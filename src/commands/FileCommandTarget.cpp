/*
 * Runs the commands that export, import and inspect preset files, and opens a file by its path.
 * Exports only start a preset dump in the matching mode. Opening goes through openFile, which
 * picks a route by extension; SysEx data is then classified by content and ends as presets,
 * firmware or a refusal. Bundles, presets and firmware are checked against the device's model
 * before they are handed on. Refusals pass through refuseFile, which shows a message and returns
 * false.
 */
#include "FileCommandTarget.h"

#include "PresetCommandTarget.h"
#include "desktop/PromptService.h"
#include "device/KR5DeviceManager.h"
#include "files/BundleFile.h"
#include "menus/CommandTables.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExFileKind.h"
#include "protocol/SysExFrame.h"
#include "protocol/SysExFunctions.h"
#include "protocol/SysExSplitting.h"
#include "settings/FileHelpers.h"
#include "settings/KR5GlobalConfiguration.h"
#include "settings/UiTextTables.h"

namespace
{
namespace Ids = CommandTables;

constexpr auto programName = Ded3DeviceManager::productName;

/** The texts of the text store that the file commands show. */
enum TextId
{
    importPresetTitle = 22,
    newFromTemplateTitle = 23,
    systemFileRefused = 25,
    cabFileRefused = 26,
    invalidFileRefused = 28,
    wrongModelRefused = 29,
    unsupportedFileRefused = 62
};

// Stands in the wrong-model text where refuseWrongModel puts the model's name.
constexpr auto modelPlaceholder = "<QELMODEL>";
constexpr auto firmwareNotice = "A firmware file was detected. Vandrel-Bot will launch with this file pre-loaded and "
                                "ready to send to your device.";

/** The model byte of a SysEx file: byte 4 when the data starts with our header, else 0. */
juce::uint8 readFileModel (const juce::MemoryBlock& data)
{
    return startsWithSysExHeader (data.getData(), data.getSize()) ? static_cast<const juce::uint8*> (data.getData())[SysExFrame::modelPosition]
                                                                   : (juce::uint8) 0;
}
} // namespace

FileCommandTarget::FileCommandTarget (SharedCommandState& sharedState, PresetCommandTarget& presetCommands,
                                      juce::ApplicationCommandTarget* nextTarget)
    : AreaCommandTarget (sharedState, nextTarget),
      presets (presetCommands)
{
}

void FileCommandTarget::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.addArray ({ Ids::importPreset, Ids::exportPreset, Ids::newFromTemplate, Ids::saveAsTemplate,
                         Ids::exportPresetBundle, Ids::getSysexFileInformation });
}

bool FileCommandTarget::perform (const InvocationInfo& info)
{
    auto* settings = state.getSettings();
    auto* texts = state.getTexts();

    // The low 16 bits select the command. True means the id is handled here, even if missing
    // settings kept the dialog from opening.
    switch (info.commandID & 0xFFFF)
    {
        case Ids::exportPreset:       startPresetFileOperation (PresetStarters::dumpToSysExFile); return true;
        case Ids::saveAsTemplate:     startPresetFileOperation (PresetStarters::dumpToTemplate); return true;
        case Ids::exportPresetBundle: startPresetFileOperation (PresetStarters::dumpToBundle); return true;
        case Ids::getSysexFileInformation: showSysExFileInfo(); return true;

        case Ids::importPreset:
            // Passing true lets openFile store the chosen file's folder as the import folder,
            // where the next import starts.
            if (settings != nullptr)
                chooseAndOpenFile (getUiText (texts, importPresetTitle), settings->get (Setting::importFolder),
                                   "*.syx;*.qelBundle", true);
            return true;

        case Ids::newFromTemplate:
            // Passing false keeps the template's folder from replacing the import folder, which is
            // the setting openFile writes.
            if (settings != nullptr)
                chooseAndOpenFile (getUiText (texts, newFromTemplateTitle), settings->get (Setting::templatesFolder),
                                   "*.syx", false);
            return true;

        default:
            return false;
    }
}

void FileCommandTarget::startPresetFileOperation (int mode)
{
    auto* devices = state.getDevices();

    if (devices == nullptr)
        return;

    // Asked before the dump starts, so the user gets the reason instead of a bundle the device
    // doesn't support. The other modes have no such check here.
    if (mode == PresetStarters::dumpToBundle)
    {
        juce::String reason;

        if (! devices->getCapabilities().supportsPresetCabBundle (reason))
        {
            PromptService::showMessage (PromptService::Icon::info, programName, reason);
            return;
        }
    }

    devices->getPresets().startPresetDump (mode);
}

void FileCommandTarget::chooseAndOpenFile (const juce::String& title, const juce::File& folder,
                                           const juce::String& patterns, bool rememberFolder)
{
    const auto file = PromptService::chooseFileToOpen (title, folder, patterns);

    // A cancelled dialog gives an empty File, and nothing is opened or remembered.
    if (file != juce::File())
        openFile (file.getFullPathName(), rememberFolder);
}

void FileCommandTarget::showSysExFileInfo()
{
    auto* settings = state.getSettings();

    if (settings == nullptr)
        return;

    const auto file =
        PromptService::chooseFileToOpen ("Select File", settings->get (Setting::sysExInfoFolder), "*.syx");

    if (file == juce::File())
        return;

    // Stored before the file is read, so the dialog starts here next time even if reading fails.
    // This folder is kept apart from the import folder.
    settings->set (Setting::sysExInfoFolder, file.getParentDirectory());
    juce::MemoryBlock data;

    if (! file.existsAsFile() || ! file.loadFileAsData (data))
        return;

    juce::String description;
    // The description comes from the file's data alone, so the command needs no device and makes
    // no model check.
    describeSysExFileType (data, description);
    PromptService::showMessageAsync (PromptService::Icon::info, "Sysex Information",
                                     file.getFullPathName() + "\n\n" + description);
}

//==============================================================================
bool FileCommandTarget::openFile (const juce::String& path, bool rememberFolder)
{
    // True means a route took the file. False means it was refused, there are no devices, or the
    // bundle dialog didn't open.
    auto* settings = state.getSettings();
    auto* content = state.getContent();
    auto* texts = state.getTexts();

    // openBundleFile uses getDevices() without a test of its own, so this one has to come first.
    if (state.getDevices() == nullptr)
        return false;

    const auto file = fileFromFullPath (path);

    // The folder is remembered before the file is looked at, whatever becomes of it.
    if (rememberFolder && settings != nullptr)
        settings->set (Setting::importFolder, file == juce::File() ? juce::File() : file.getParentDirectory());

    // The extension, in upper or lower case, decides the route for .xml and .qelBundle. Everything
    // else is tried as SysEx, where the content decides.
    const auto extension = file.getFileExtension();

    if (extension.equalsIgnoreCase (".xml"))
    {
        // Without content the script can't be imported, and it is refused like one that
        // importParamScript turns down.
        if (content != nullptr && content->getGridContent().importParamScript (path))
            return true;

        return refuseFile (getUiText (texts, unsupportedFileRefused));
    }

    if (extension.equalsIgnoreCase (".qelBundle"))
        return openBundleFile (path);

    return openSysExFile (path);
}

bool FileCommandTarget::openBundleFile (const juce::String& path)
{
    // Handed to both the capability check and the reader, so whichever fails supplies the text of
    // the refusal.
    juce::String reason;

    // The capability is checked before the file is read, so a device that can't take bundles gives
    // that reason whatever the file holds.
    if (! state.getDevices()->getCapabilities().supportsPresetCabBundle (reason))
        return refuseFile (reason);

    BundleMap bundle;

    if (! readBundleFile (bundle, fileFromFullPath (path), reason))
        return refuseFile (reason);

    // Both model numbers are cut to a single byte, the size a model has in a SysEx file.
    if (! acceptsPresetsOfModel ((juce::uint8) state.getDeviceModel(), (juce::uint8) bundle.deviceId))
        return refuseWrongModel ((juce::uint8) bundle.deviceId);

    // The dialog keeps a copy of its own.
    auto* content = state.getContent();
    return content != nullptr && content->getPanelContent().openBundleImport (bundle);
}

bool FileCommandTarget::openSysExFile (const juce::String& path)
{
    auto* texts = state.getTexts();
    const auto file = fileFromFullPath (path);
    juce::MemoryBlock data;

    if (file == juce::File() || ! file.existsAsFile() || ! file.loadFileAsData (data))
        return refuseFile ("Unable to locate file: " + path);

    // An empty file holds no preset; it says so rather than that it could not be found.
    if (data.isEmpty())
        return refuseFile ({});

    const auto model = readFileModel (data);

    // The kind comes from the content, not from the file's name. A single preset and a bank take
    // the same way, because openPresetFile splits the data into messages.
    switch (classifySysExData (data))
    {
        case SysExFileKind::preset:
        case SysExFileKind::presetBank:
            return openPresetFile (data, model);

        case SysExFileKind::firmware: return openFirmwareFile (path, model);
        case SysExFileKind::cab:
        case SysExFileKind::cabBank: return refuseFile (getUiText (texts, cabFileRefused));
        case SysExFileKind::system: return refuseFile (getUiText (texts, systemFileRefused));
        // Listed by name instead of caught by a default, so a compiler can warn when a new kind
        // has no case. They leave the switch for the general refusal after it.
        case SysExFileKind::unknown:
        case SysExFileKind::presetWithCabs:
        case SysExFileKind::presetWithCabsBank: break;
    }

    return refuseFile (getUiText (texts, unsupportedFileRefused));
}

bool FileCommandTarget::openPresetFile (const juce::MemoryBlock& data, juce::uint8 model)
{
    // Checked before splitting, so the preset commands receive messages only from a model the
    // device accepts.
    if (! acceptsPresetsOfModel ((juce::uint8) state.getDeviceModel(), model))
        return refuseWrongModel (model);

    juce::OwnedArray<juce::MemoryBlock> blocks;
    splitSysExMessages (data, SysExFunction::presetHeader, model, blocks);
    presets.takeFilePresets (blocks, model);
    return true;
}

bool FileCommandTarget::openFirmwareFile (const juce::String& path, juce::uint8 model)
{
    // Firmware goes only to the model it was built for.
    if (model != (juce::uint8) state.getDeviceModel())
        return refuseWrongModel (model);

    // Declining still returns true, because the file was recognised and not refused. The utility
    // gets the path, not the data already loaded.
    if (PromptService::confirm (PromptService::Icon::info, programName, firmwareNotice) && state.getContent() != nullptr)
        state.getContent()->getPanelContent().openFirmwareUtility (path);

    return true;
}

bool FileCommandTarget::refuseWrongModel (juce::uint8 model)
{
    juce::String name;
    findDeviceModelName (model, name);
    return refuseFile (getUiText (state.getTexts(), wrongModelRefused).replace (modelPlaceholder, name));
}

bool FileCommandTarget::refuseFile (const juce::String& message)
{
    // An empty message gives the general invalid-file text, which is how openSysExFile refuses an
    // empty file. The result is always false, so a caller can show the refusal and return in one
    // statement.
    PromptService::showMessage (PromptService::Icon::warning, programName,
                                message.isNotEmpty() ? message : getUiText (state.getTexts(), invalidFileRefused));
    return false;
}
