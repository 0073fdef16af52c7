// The command target's file commands: "Import Preset...", "New from Template...", "Get Sysex File
// Information..." and the opening of a file the user hands to the editor (those commands, a
// snapshot, a file dropped on the control bar), with the presets of a bank file in the picker.

#include "Ded3CommandTarget.h"

#include "CommandContent.h"
#include "PresetPickerList.h"
#include "files/BundleFile.h"
#include "device/KR5DeviceManager.h"
#include "desktop/PromptService.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExFileKind.h"
#include "protocol/SysExFrame.h"
#include "protocol/SysExFunctions.h"
#include "protocol/SysExSplitting.h"
#include "settings/FileHelpers.h"
#include "settings/KR5GlobalConfiguration.h"
#include "settings/UiTextTables.h"
#include "widgets/picker/ListPicker.h"

namespace
{
constexpr auto programName = Ded3DeviceManager::productName;

/** The texts of the text store that the file commands show. */
enum TextId
{
    // The values are keys into the text store, so they must keep matching its entries; their order
    // here has no meaning.
    bankFilePickerTitle = 17,
    importPresetTitle = 22,
    newFromTemplateTitle = 23,
    systemFileRefused = 25,
    cabFileRefused = 26,
    invalidFileRefused = 28,
    wrongModelRefused = 29,
    unsupportedFileRefused = 62
};

// Stands in the wrong-model text where refuseWrongModel puts the name of the file's model.
constexpr auto modelPlaceholder = "<QELMODEL>";
constexpr auto firmwareNotice = "A firmware file was detected. Vandrel-Bot will launch with this file pre-loaded and "
                                "ready to send to your device.";

/** Lets the user choose a file in the folder and opens it. */
void chooseAndOpenFile (Ded3CommandTarget& target, const juce::String& title, const juce::File& folder,
                        const juce::String& patterns, bool rememberFolder)
{
    const auto file = PromptService::chooseFileToOpen (title, folder, patterns);

    // A cancelled dialog gives an empty File, and then nothing is opened and no folder is
    // remembered.
    if (file != juce::File())
        target.openFile (file.getFullPathName(), rememberFolder);
}

/** The model byte of a SysEx file: byte 4 when the data starts with our header, else 0. */
juce::uint8 readFileModel (const juce::MemoryBlock& data)
{
    // The header test guards the index: data too short or of another kind gives 0 instead of a
    // read past its end.
    return startsWithSysExHeader (data.getData(), data.getSize()) ? static_cast<const juce::uint8*> (data.getData())[SysExFrame::modelPosition]
                                                                   : (juce::uint8) 0;
}
} // namespace

//==============================================================================
void Ded3CommandTarget::importPreset()
{
    // Passing true makes openFile store the chosen file's folder as the import folder, where the
    // next import starts.
    if (settings != nullptr)
        chooseAndOpenFile (*this, getUiText (texts, importPresetTitle), settings->getImportFolder(), "*.syx;*.qelBundle", true);
}

void Ded3CommandTarget::newFromTemplate()
{
    // Passing false keeps the templates folder from replacing the remembered import folder.
    if (settings != nullptr)
        chooseAndOpenFile (*this, getUiText (texts, newFromTemplateTitle), settings->getTemplatesFolder(), "*.syx", false);
}

void Ded3CommandTarget::showSysExFileInfo()
{
    if (settings == nullptr)
        return;

    const auto file = PromptService::chooseFileToOpen ("Select File", settings->getSysExInfoFolder(), "*.syx");

    if (file == juce::File())
        return;

    // Stored before the file is read, so the next dialog starts here even if the file can't be
    // loaded.
    settings->setSysExInfoFolder (file.getParentDirectory());
    juce::MemoryBlock data;

    if (! file.existsAsFile() || ! file.loadFileAsData (data))
        return;

    juce::String description;
    describeSysExFileType (data, description);
    PromptService::showMessageAsync (PromptService::Icon::info, "Sysex Information",
                                     file.getFullPathName() + "\n\n" + description);
}

//==============================================================================
bool Ded3CommandTarget::openFile (const juce::String& path, bool rememberFolder)
{
    // The result tells whether the file was accepted, not whether something was imported: it is
    // also true when the user declines a prompt for a preset or firmware file.
    if (devices == nullptr)
        return false;

    const auto file = fileFromFullPath (path);

    // The folder is remembered before the file is looked at, whatever becomes of it.
    if (rememberFolder && settings != nullptr)
        settings->setImportFolder (file == juce::File() ? juce::File() : file.getParentDirectory());

    // Only .xml and .qelBundle are chosen by extension, in any case of letters. Everything else
    // goes to openSysExFile, which judges the file by its contents.
    const auto extension = file.getFileExtension();

    if (extension.equalsIgnoreCase (".xml"))
    {
        // Missing content and a script that isn't accepted both fall through to the refusal.
        if (content != nullptr && content->importParamScript (path))
            return true;

        return refuseFile (getUiText (texts, unsupportedFileRefused));
    }

    if (extension.equalsIgnoreCase (".qelBundle"))
        return openBundleFile (path);

    return openSysExFile (path);
}

bool Ded3CommandTarget::openBundleFile (const juce::String& path)
{
    juce::String reason;

    // The device's support is checked before the file is read. The same string then carries the
    // reader's reason, and if it is empty refuseFile shows its general text.
    if (! devices->getCapabilities().supportsPresetCabBundle (reason))
        return refuseFile (reason);

    BundleMap bundle;

    if (! readBundleFile (bundle, fileFromFullPath (path), reason))
        return refuseFile (reason);

    // Checked before the dialog opens, so a bundle for an unsuitable model never reaches it.
    if (! acceptsPresetsOfModel ((juce::uint8) getDeviceModel(), (juce::uint8) bundle.deviceId))
        return refuseWrongModel ((juce::uint8) bundle.deviceId);

    // The dialog keeps a copy of its own.
    return content != nullptr && content->openBundleImport (bundle);
}

bool Ded3CommandTarget::openSysExFile (const juce::String& path)
{
    const auto file = fileFromFullPath (path);
    juce::MemoryBlock data;

    if (file == juce::File() || ! file.existsAsFile() || ! file.loadFileAsData (data))
        return refuseFile ("Unable to locate file: " + path);

    // An empty file holds no preset; it says so rather than that it could not be found.
    if (data.isEmpty())
        return refuseFile ({});

    // Read once here, as the preset and firmware routes both compare it with the connected model;
    // it is 0 for data without our header.
    const auto model = readFileModel (data);

    switch (classifySysExData (data))
    {
        case SysExFileKind::preset:
        case SysExFileKind::presetBank:
            return openPresetFile (data, model);

        case SysExFileKind::firmware: return openFirmwareFile (path, model);
        case SysExFileKind::cab:
        case SysExFileKind::cabBank: return refuseFile (getUiText (texts, cabFileRefused));
        case SysExFileKind::system: return refuseFile (getUiText (texts, systemFileRefused));
        case SysExFileKind::unknown:
        // These kinds are recognised but get the same refusal as unknown data. With each kind
        // named and no default, a compiler can warn when a new one is added.
        case SysExFileKind::presetWithCabs:
        case SysExFileKind::presetWithCabsBank: break;
    }

    return refuseFile (getUiText (texts, unsupportedFileRefused));
}

bool Ded3CommandTarget::openPresetFile (const juce::MemoryBlock& data, juce::uint8 model)
{
    if (! acceptsPresetsOfModel ((juce::uint8) getDeviceModel(), model))
        return refuseWrongModel (model);

    // Drops the presets and model of an earlier bank first, so the picker can't mix two files.
    clearFileBlocks();
    fileModel = model;
    splitSysExMessages (data, SysExFunction::presetHeader, model, fileBlocks);

    // A lone preset is imported at once and its block released. Otherwise the blocks stay in the
    // member after this returns, for the picker's list.
    if (fileBlocks.size() == 1)
    {
        importFilePreset (*fileBlocks.getFirst());
        clearFileBlocks();
    }
    else
    {
        showFilePresetPicker();
    }

    // True even if the user keeps the edited preset in importFilePreset, since the file itself was
    // acceptable.
    return true;
}

bool Ded3CommandTarget::openFirmwareFile (const juce::String& path, juce::uint8 model)
{
    // Firmware goes only to the model it was built for.
    if (model != (juce::uint8) getDeviceModel())
        return refuseWrongModel (model);

    // The question comes first, so the notice appears even without content; the file counts as
    // accepted whatever the answer.
    if (PromptService::confirm (PromptService::Icon::info, programName, firmwareNotice) && content != nullptr)
        content->openFirmwareUtility (path);

    return true;
}

bool Ded3CommandTarget::refuseWrongModel (juce::uint8 model)
{
    // Starts empty, and the lookup's result isn't tested: a model without a name leaves a gap in
    // the text.
    juce::String name;
    findDeviceModelName (model, name);
    return refuseFile (getUiText (texts, wrongModelRefused).replace (modelPlaceholder, name));
}

// Always returns false, so that the open methods can show the reason and fail in a single return
// statement.
bool Ded3CommandTarget::refuseFile (const juce::String& message)
{
    PromptService::showMessage (PromptService::Icon::warning, programName,
                                message.isNotEmpty() ? message : getUiText (texts, invalidFileRefused));
    return false;
}

//==============================================================================
void Ded3CommandTarget::showFilePresetPicker()
{
    auto* picker = getListPicker();

    if (picker == nullptr)
        return;

    juce::OwnedArray<PickerItem> items;
    PresetPickerList::buildFileItems (fileBlocks, fileModel, items);
    // Set before the list is shown, so the mode already says file list when the picker appears.
    pickerMode = pickerFileList;
    PresetPickerList::showFileList (*picker, this, items, getUiText (texts, bankFilePickerTitle));
}

bool Ded3CommandTarget::importFilePreset (const juce::MemoryBlock& block)
{
    if (devices == nullptr)
        return false;

    PresetStatus status;

    // Asks only when the status is known, the preset is edited and the user's settings want the
    // prompt. If any of these is missing the import goes ahead without a question.
    if (devices->getRecords().getPresetStatus (status) && status.isEdited() && settings != nullptr
        && settings->getPromptEdited()
        && ! PromptService::confirm (PromptService::Icon::warning, programName,
                                     "The current preset is edited.\nDo you want to import the preset?"))
        return false;

    // The edit buffer is given for both location arguments, so no stored preset location is named.
    return devices->getPresets().startImportPreset (PresetLocation::editBufferBank, PresetLocation::editBufferBank, block);
}

// Blocks and model are cleared together, because the model describes those blocks and means
// nothing without them.
void Ded3CommandTarget::clearFileBlocks()
{
    fileBlocks.clear();
    fileModel = noFileModel;
}
