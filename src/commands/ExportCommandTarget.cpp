/*
 * Writes preset and cab lists to text files that the user picks. Cab lists are built at once from
 * the cabinet data, while the other two may wait for the device. The preset list raises
 * presetListPending until presetNamesRead is called, and the preset-scene list starts a device
 * operation whose text is written when presetSceneNamesListed is called. All of them end in
 * writeTextExport, which asks for the file, turns the text into bytes and writes them.
 */
#include "ExportCommandTarget.h"

#include "desktop/PromptService.h"
#include "device/KR5CabinetBanks.h"
#include "device/KR5DeviceManager.h"
#include "menus/CommandTables.h"
#include "platform/SafeFileWriter.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/FileHelpers.h"
#include "settings/TextHelpers.h"

namespace
{
namespace Ids = CommandTables;

/** The dialog title and proposed file name of one text export. */
struct TextExportKind
{
    const char* title;
    const char* fileName;
};

constexpr TextExportKind presetListExport { "Export Preset List", "preset names.txt" };
constexpr TextExportKind presetSceneListExport { "Export Preset-Scene Names", "preset-scene_names.txt" };
constexpr TextExportKind factoryCabsExport { "Export Cab List", "factory cabs.txt" };
constexpr TextExportKind userCabsExport { "Export Cab List", "user cabs.txt" };

constexpr const char* emptyName = "<EMPTY>";
constexpr const char* numberSuffix = "  ";

/** The factory banks of the factory cab list, in order, with their prefixes. */
constexpr std::pair<int, const char*> factoryBanks[] {
    { KR5CabinetBanks::factory1CabBank, "F1." },
    { KR5CabinetBanks::factory2CabBank, "F2." },
    { KR5CabinetBanks::legacyCabBank, "L." }
};

/** One byte per character, as the names came from the device. */
juce::MemoryBlock toBytes (const juce::String& text)
{
    // Sized by characters, not by UTF-8 bytes, because each character fills one byte.
    juce::MemoryBlock bytes ((size_t) text.length());
    size_t index = 0;

    // Only the low 8 bits are kept, so a character above 0xFF changes: 0x141 would be written as
    // 0x41.
    for (auto character : text)
        bytes[index++] = (char) (character & 0xFF);

    return bytes;
}

// Numbers and names run in step, one line per preset. A blank name is written as <EMPTY>, so its
// number keeps a readable line. Lines end in a bare line feed, unlike those of the cab lists.
juce::String buildPresetListText (const juce::StringArray& names, int firstNumber)
{
    juce::StringArray numbers;
    makeNumberedNames (firstNumber, names.size(), {}, numberSuffix, numbers);
    juce::String text;

    for (int i = 0; i < names.size(); ++i)
    {
        const auto name = names[i].trim();
        text << numbers[i] << "\t" << (name.isEmpty() ? juce::String (emptyName) : name) << "\n";
    }

    return text;
}

// Numbering starts at 1 again in each bank, and the prefix tells the banks apart. Names and flags
// share their index, and a nonzero flag adds " (*)" after the name. Text is appended, so the order
// of the calls is the order of the banks in the file.
void appendCabBank (const CabinetBanks& cabinets, int bank, const juce::String& prefix, juce::String& text)
{
    juce::StringArray names;
    juce::Array<int> flags, ids;
    cabinets.getCabList (bank, names, flags, ids);

    juce::StringArray numbers;
    makeNumberedNames (1, names.size(), prefix, numberSuffix, numbers);

    for (int i = 0; i < names.size(); ++i)
        text << numbers[i] << names[i].trim() << (flags[i] != 0 ? " (*)" : "") << "\r\n";
}

juce::String buildCabListText (const CabinetBanks& cabinets, bool userBanks)
{
    juce::String text;

    if (! userBanks)
    {
        for (const auto& [bank, prefix] : factoryBanks)
            appendCabBank (cabinets, bank, prefix, text);

        return text;
    }

    juce::Array<int> banks;
    cabinets.listWritableBanks (true, false, false, banks);

    // The prefix comes from the place in the list, not from the bank's id: the first writable bank
    // gets "U1.", the second "U2.".
    for (int i = 0; i < banks.size(); ++i)
        appendCabBank (cabinets, banks[i], "U" + juce::String (i + 1) + ".", text);

    return text;
}
} // namespace

//==============================================================================
void ExportCommandTarget::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.addArray ({ Ids::presetList, Ids::presetAndScenesList, Ids::factoryCabsList, Ids::userCabsList });
}

bool ExportCommandTarget::perform (const InvocationInfo& info)
{
    // Only the low 16 bits select the command, so 0x10005 and 5 would act alike.
    switch (info.commandID & 0xFFFF)
    {
        case Ids::presetList:          exportPresetList(); return true;
        case Ids::presetAndScenesList: exportPresetSceneList(); return true;
        case Ids::factoryCabsList:     exportCabList (false); return true;
        case Ids::userCabsList:        exportCabList (true); return true;
        default:                       return false;
    }
}

bool ExportCommandTarget::presetNamesRead()
{
    if (! presetListPending)
        return false;

    // writePresetList lowers the flag, so one request writes one file however often names are read
    // afterwards.
    writePresetList();
    return true;
}

void ExportCommandTarget::exportPresetList()
{
    auto* devices = state.getDevices();

    if (devices == nullptr)
        return;

    // Complete names need no refresh, so the save dialog comes up straight away.
    if (state.arePresetNamesComplete())
    {
        writePresetList();
        return;
    }

    presetListPending = true;

    // A refresh already under way is simply waited for. When one is started here, the result of
    // the start becomes the flag, so a refused start leaves nothing pending.
    if (! devices->getOperations().refreshPresetNames.isRunning() && state.isLinkUp())
        presetListPending = devices->getNames().startRefreshPresetNames();
}

void ExportCommandTarget::writePresetList()
{
    // Lowered first, so the request is used up even if there are no devices or the user cancels
    // the dialog.
    presetListPending = false;
    auto* devices = state.getDevices();
    auto* settings = state.getSettings();

    if (devices == nullptr)
        return;

    juce::StringArray names;
    // Takes whatever names there are; after a refresh the list isn't checked for completeness
    // again.
    devices->getNames().getPresetNames (names, false);
    const auto offset = settings != nullptr ? (int) settings->getPresetNumberOffset() : 0;
    writeTextExport (presetListExport.title, presetListExport.fileName, buildPresetListText (names, offset));
}

void ExportCommandTarget::exportPresetSceneList()
{
    auto* devices = state.getDevices();
    auto* settings = state.getSettings();

    if (devices == nullptr)
        return;

    PresetStatus status;

    // Asked only when the status can be read and shows edits, since stepping through the presets
    // leaves the edited one.
    if (devices->getRecords().getPresetStatus (status) && status.isEdited()
        && ! PromptService::confirm (PromptService::Icon::info, "Create Preset-Scene List",
                                     "The current preset is edited.\n\n"
                                     "Executing this command requires stepping through all the presets of the connected device.\n\n"
                                     "Do you want to continue?"))
        return;

    // This only starts the listing, and a request made while one runs is ignored. The save dialog
    // appears when presetSceneNamesListed is called.
    if (! devices->getOperations().listPresetSceneNames.isRunning())
        devices->getPresets().startListPresetSceneNames (settings != nullptr ? (int) settings->getPresetNumberOffset() : 0);
}

void ExportCommandTarget::presetSceneNamesListed()
{
    if (auto* devices = state.getDevices())
        writeTextExport (presetSceneListExport.title, presetSceneListExport.fileName,
                         devices->getIdentity().getPresetSceneNamesText());
}

void ExportCommandTarget::exportCabList (bool userBanks)
{
    auto* devices = state.getDevices();
    const auto& kind = userBanks ? userCabsExport : factoryCabsExport;
    writeTextExport (kind.title, kind.fileName, devices != nullptr ? buildCabListText (devices->getCabinets(), userBanks) : juce::String());
}

void ExportCommandTarget::writeTextExport (const juce::String& title, const juce::String& fileName, const juce::String& text)
{
    auto* settings = state.getSettings();
    juce::String folder;

    if (settings != nullptr)
        folder = settings->get (Setting::mruFolder).getFullPathName();

    // Without settings the folder is still empty here; this call settles where the dialog starts.
    getExistingFolderOrDocuments (folder);
    const auto chosen = PromptService::chooseFileToSave (title, fileFromFullPath (folder).getChildFile (fileName), "*.txt");

    // Cancelling leaves both the disk and the remembered folder unchanged.
    if (chosen == juce::File())
        return;

    const auto bytes = toBytes (text);
    const auto error = SafeFileWriter::replaceContents (chosen, bytes.getData(), bytes.getSize());

    // The folder is remembered even when the write failed; the error is shown after that.
    if (settings != nullptr)
        settings->set (Setting::mruFolder, chosen.getParentDirectory());

    if (error.isNotEmpty())
        PromptService::showMessage (PromptService::Icon::warning, "KR5-Edit",
                                    "Unable to write \"" + chosen.getFullPathName() + "\":\n" + error);
}
