/*
 * Carries out the preset commands and keeps track of what the shared picker is showing for them. A
 * command either starts an operation of the device manager, opens an inline editor of the control
 * bar, or shows the picker or the manager. The picker mode links the steps of a list:
 * showPresetPicker may park it in a waiting mode, presetNamesRead takes it up again, and
 * handlePickerResult reads the user's answer according to it. The blocks of an opened bank file
 * live beside that mode and are freed when the list closes. A pending manager request works the
 * same way: reloadDeviceData notes it, and the end of the matching read opens the manager.
 */
#include "PresetCommandTarget.h"

#include "PresetPickerList.h"
#include "desktop/PromptService.h"
#include "device/KR5DeviceManager.h"
#include "menus/CommandTables.h"
#include "protocol/MidiProcessing.h"
#include "protocol/PresetTransfer.h"
#include "settings/KR5GlobalConfiguration.h"
#include "settings/LanguageTextFile.h"
#include "settings/UiTextTables.h"
#include "widgets/picker/ListPicker.h"
#include "widgets/ZibFxReadout.h"

namespace
{
namespace Ids = CommandTables;

constexpr auto programName = Ded3DeviceManager::productName;

/** The texts of the text store that these commands show. */
enum TextId
{
    replacePresetTitle = 4,
    replacePresetQuestion = 5,
    yesText = 6,
    noText = 7,
    bankFilePickerTitle = 17,
    managerWarnPresetEdited = 51,
    managePresetsTitle = 92
};

/** The manager's tabs. */
constexpr int presetsTab = 0, cabsTab = 1, namTab = 3;

// A name made only of blanks counts as empty too, so the question in confirmSaveTo always has
// something to show.
juce::String trimmedOrUnnamed (const juce::String& name)
{
    const auto trimmed = name.trim();
    return trimmed.isEmpty() ? juce::String ("[unnamed]") : trimmed;
}
} // namespace

//==============================================================================
void PresetCommandTarget::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    // Each id listed here has its case in perform, so a new command has to be added in both
    // places.
    commands.addArray ({ Ids::clearPreset, Ids::revertPreset, Ids::renamePreset, Ids::showPresetList, Ids::savePreset,
                         Ids::saveACopy, Ids::changePreset, Ids::nextPreset, Ids::previousPreset, Ids::managePresets,
                         Ids::manageCabs, Ids::manageNamProfiles, Ids::renameScene, Ids::changeScene,
                         Ids::managePlenexCabs });
}

bool PresetCommandTarget::getOwnTexts (int commandId, const CommandStateSnapshot&, CommandTexts& texts) const
{
    // Fills the texts and returns true, so that each case below is a single statement.
    const auto set = [&texts] (const juce::String& name, const juce::String& description, const juce::String& category)
    {
        texts = { name, description, category };
        return true;
    };

    switch (commandId)
    {
        case Ids::renamePreset: return set ("Rename Preset", "Click to rename preset", {});
        case Ids::showPresetList: return set ("Show Preset List", {}, {});
        case Ids::changePreset: return set ("Click to change Preset", "Click to change Preset", "Preset Navigation");
        case Ids::nextPreset: return set ("Next Preset", "Next Preset", "Preset Navigation");
        case Ids::previousPreset: return set ("Previous Preset", "Previous Preset", "Preset Navigation");
        case Ids::manageNamProfiles: return set ("Manage NAM Profiles...", {}, {});
        case Ids::renameScene: return set ("Rename Scene", "Click to rename scene", {});
        case Ids::changeScene: return set ("Click to change Scene", "Click to change Scene", "Scene Navigation");
        case Ids::managePlenexCabs: return set ("Manage Plenex Cabs", {}, {});
        // Six of the listed commands, savePreset among them, have no texts here; the caller's
        // texts are then left untouched.
        default: return false;
    }
}

bool PresetCommandTarget::perform (const InvocationInfo& info)
{
    // Only the low 16 bits choose the command: 0x10005 is handled like 0x0005.
    switch (info.commandID & 0xFFFF)
    {
        case Ids::clearPreset:       clearPreset(); return true;
        case Ids::savePreset:        savePreset(); return true;
        case Ids::showPresetList:    showPresetList (pickerLoadList); return true;
        case Ids::saveACopy:         showPresetList (pickerSaveCopyList); return true;
        case Ids::nextPreset:        stepPreset (1); return true;
        case Ids::previousPreset:    stepPreset (-1); return true;
        case Ids::renamePreset:      editReadout ("editPresetName"); return true;
        case Ids::changePreset:      editReadout ("editPresetNumber"); return true;
        case Ids::renameScene:       editReadout ("editSceneName"); return true;
        case Ids::changeScene:       editReadout ("editSceneNumber"); return true;
        case Ids::managePresets:     openPresetManager(); return true;
        case Ids::manageCabs:        openCabManager (0); return true;
        case Ids::managePlenexCabs:  openCabManager (1); return true;
        case Ids::manageNamProfiles: openManager (namTab); return true;

        // Returns true even without a device manager. In JUCE that marks the command as handled,
        // so it is not offered to another target.
        case Ids::revertPreset:
            if (auto* devices = state.getDevices())
                devices->getPresets().startRevertPreset();
            return true;

        default:
            return false;
    }
}

void PresetCommandTarget::clearPreset()
{
    auto* devices = state.getDevices();

    // While a clear is still running the user is not asked a second time.
    if (devices == nullptr || devices->getOperations().clearPreset.isRunning())
        return;

    if (PromptService::confirm (PromptService::Icon::warning, programName,
                                "Are you sure you want to clear the current preset?"))
        devices->getPresets().startClearPreset();
}

void PresetCommandTarget::savePreset()
{
    auto* devices = state.getDevices();
    auto* content = state.getContent();

    if (devices == nullptr)
        return;

    // A name half typed into the control bar must not be saved.
    if (auto* nameReadout = content != nullptr ? content->getPanelContent().findControlBarReadout ("editPresetName")
                                               : nullptr;
        nameReadout != nullptr && nameReadout->isEditing())
        return;

    PresetStatus status;

    // The preset is saved to the number that the status reports. Without a valid status there is
    // no target, and nothing is saved.
    if (devices->getRecords().getPresetStatus (status))
        devices->getPresets().startSavePreset (status.getPresetNumber());
}

void PresetCommandTarget::stepPreset (int step)
{
    auto* devices = state.getDevices();
    const auto count = state.getPresetCount();

    if (devices == nullptr || count <= 0)
        return;

    PresetStatus status;

    // A current number outside the known presets gives no sensible neighbour, so the step is
    // dropped.
    if (! devices->getRecords().getPresetStatus (status) || ! juce::isPositiveAndBelow (status.getPresetNumber(), count))
        return;

    // Wraps at both ends. With 512 presets, a step of -1 from 0 gives (0 - 1 + 512) % 512 = 511,
    // and a step of 1 from 511 gives 1024 % 512 = 0. The count is added because the remainder of a
    // negative number is negative in C++.
    const auto next = (status.getPresetNumber() + step + count) % count;
    devices->getPresets().startChangePreset (next, true);
}

void PresetCommandTarget::editReadout (const char* readoutName)
{
    auto* devices = state.getDevices();
    auto* content = state.getContent();

    // While a tool panel is visible the command does nothing, although perform still reports it as
    // handled.
    if (devices == nullptr || content == nullptr || content->getPanelContent().isToolPanelVisible())
        return;

    if (auto* readout = content->getPanelContent().findControlBarReadout (readoutName))
        readout->showTextEditor();
}

//==============================================================================
void PresetCommandTarget::openPresetManager()
{
    auto* devices = state.getDevices();
    auto* texts = state.getTexts();

    if (devices == nullptr)
        return;

    PresetStatus status;

    // An edited preset is reverted before the manager opens, so the user has to agree first;
    // declining leaves both the edits and the screen as they are. Without a valid status the
    // manager opens without a question.
    if (devices->getRecords().getPresetStatus (status) && status.isEdited())
    {
        if (! PromptService::confirm (PromptService::Icon::warning, getUiText (texts, managePresetsTitle),
                                      getUiText (texts, managerWarnPresetEdited)))
            return;

        devices->getPresets().startRevertPreset();
    }

    openManager (presetsTab);
}

void PresetCommandTarget::openCabManager (int kind)
{
    auto* devices = state.getDevices();

    // Kind 0 opens tab 1 and kind 1 opens tab 2, the Plenex cabs, which has no constant of its
    // own. The tabs must therefore stay next to each other.
    if (devices != nullptr)
        openManager (cabsTab + kind);
}

void PresetCommandTarget::openManager (int tab)
{
    auto* content = state.getContent();

    // The manager opens only when the panels agree to close. It gets this object as its listener,
    // which is how managerClosed and reloadDeviceData are reached.
    if (content != nullptr && content->getPanelContent().closePanels (true, true))
        content->getLibraryContent().showManager (*this, tab);
}

//==============================================================================
bool PresetCommandTarget::confirmSaveTo (int presetIndex)
{
    auto* devices = state.getDevices();
    auto* texts = state.getTexts();

    if (devices == nullptr)
        return false;

    // The first name is the one cached for the target, which would be overwritten; the second
    // belongs to the current preset. One that stays empty is shown as "[unnamed]".
    juce::String cachedName, currentName;
    devices->getNames().getPresetNameAt (presetIndex, cachedName);

    PresetStatus status;

    if (devices->getRecords().getPresetStatus (status))
        currentName = status.getPresetName();

    // The number is padded to three digits, so 7 reads "007". Replacing "<name>" leaves "<name2>"
    // alone, because the closing bracket is part of the search text.
    const auto message = getUiText (texts, replacePresetQuestion)
                             .replace ("<number>", juce::String::formatted ("%0.3d", presetIndex))
                             .replace ("<name>", trimmedOrUnnamed (cachedName))
                             .replace ("<name2>", trimmedOrUnnamed (currentName));

    if (! PromptService::confirm (PromptService::Icon::warning, getUiText (texts, replacePresetTitle), message,
                                  getUiText (texts, yesText), getUiText (texts, noText)))
        return false;

    devices->getPresets().startSavePreset (presetIndex);
    return true;
}

//==============================================================================
void PresetCommandTarget::showPresetList (PickerMode mode)
{
    // The mode has to be set first, as showPresetPicker does nothing while it is idle.
    pickerMode = mode;
    showPresetPicker();
}

void PresetCommandTarget::showPresetPicker()
{
    auto* devices = state.getDevices();
    auto* content = state.getContent();
    auto* settings = state.getSettings();
    auto* picker = state.getListPicker();
    const auto count = state.getPresetCount();

    // Going back to idle also drops a waiting list, so that a later end of a name read does not
    // bring it up.
    if (devices == nullptr || picker == nullptr || pickerMode == pickerIdle || count <= 0)
    {
        pickerMode = pickerIdle;
        return;
    }

    if (content->getPanelContent().isToolPanelVisible())
        content->getPanelContent().closePanels (true, true);

    PresetStatus status;
    const auto statusValid = devices->getRecords().getPresetStatus (status);
    juce::StringArray names;
    devices->getNames().getPresetNames (names, false);

    // Noted before the mode changes below, since both the waiting mode and the list mode are
    // derived from it.
    const auto forSaving = pickerMode == pickerSaveCopyList || pickerMode == pickerWaitForSaveCopy;

    // The first time round a list without every name waits for the names; after the refresh
    // it shows what there is.
    if (names.size() != count && (pickerMode == pickerLoadList || pickerMode == pickerSaveCopyList))
    {
        auto& caches = devices->getNames();
        // A refresh that is already running is good enough to wait for. Otherwise one is started,
        // which needs the link.
        const auto waiting = devices->getOperations().refreshPresetNames.isRunning()
                             || (state.isLinkUp() && caches.startRefreshPresetNames());

        // Without a refresh to wait for, a later one (the manager's) must not show the list.
        pickerMode = waiting ? (forSaving ? pickerWaitForSaveCopy : pickerWaitForLoadList) : pickerIdle;
        return;
    }

    // Turns a waiting mode into its list mode. handlePickerResult knows only the list modes, so a
    // choice made in a waiting mode would have no effect.
    pickerMode = forSaving ? pickerSaveCopyList : pickerLoadList;

    const auto offset = settings != nullptr ? (int) settings->getPresetNumberOffset() : 0;
    // Stands for no current preset when the status cannot be read.
    const auto current = statusValid ? status.getPresetNumber() : -1;
    juce::OwnedArray<PickerItem> items;
    PresetPickerList::buildItems (names, offset, current, items);
    PresetPickerList::show (*picker, this, items, current, forSaving,
                            settings != nullptr && settings->get (Setting::presetPickerSort));
}

void PresetCommandTarget::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The picker is shared, so the source is compared with its answer broadcaster, and messages
    // from elsewhere are ignored.
    if (auto* picker = state.getListPicker(); picker != nullptr && source == &picker->getAnswerBroadcaster())
        handlePickerResult (*picker);
}

void PresetCommandTarget::handlePickerResult (ListPicker& picker)
{
    auto* devices = state.getDevices();
    auto* settings = state.getSettings();

    // The sort order is stored with every answer, also when the picker is just closed, and the
    // next preset list starts with it.
    if (settings != nullptr)
        settings->set (Setting::presetPickerSort, picker.isSortAlphabetical());

    // What the value means depends on the mode: a preset number for the device's lists, a place in
    // fileBlocks for a bank file.
    int value = 0;
    const auto result = picker.getSelection (value);

    // Hiding, going idle and freeing the blocks belong together: an idle mode with blocks left
    // over would hold on to a file that nobody can choose from.
    const auto close = [&]
    {
        picker.hidePicker();
        pickerMode = pickerIdle;
        clearFileBlocks();
    };

    switch (result)
    {
        case pickerClosed:
            close();
            break;

        case pickerChosen:
            if (pickerMode == pickerSaveCopyList)
            {
                // When the user declines to overwrite, the picker stays open so that another place
                // can be chosen.
                if (confirmSaveTo (value))
                    close();
            }
            else if (pickerMode == pickerLoadList && devices != nullptr)
            {
                devices->getPresets().startChangePreset (value, true);

                // A pinned picker stays open and keeps its mode, so one preset after another can
                // be loaded.
                if (! picker.isPinned())
                    close();
            }
            else if (pickerMode == pickerFileList)
            {
                // The items are numbered by their place in the file, so the value fits fileBlocks
                // even when unreadable blocks were left out of the list.
                if (juce::isPositiveAndBelow (value, fileBlocks.size()))
                    importFilePreset (*fileBlocks[value]);

                // While the picker is pinned the blocks must be kept, because the next choice
                // reads from them again.
                if (! picker.isPinned())
                    close();
            }
            break;

        case pickerRefresh:
            // The mode is left as it is, so that presetNamesRead shows a device list again with
            // the new names.
            if (devices != nullptr)
                devices->getNames().startRefreshPresetNames();
            break;

        case pickerManage:
            // Closes first, so that the mode is idle and the blocks are freed before the manager
            // command runs.
            close();
            state.invokeCommand (CommandTables::managePresets);
            break;

        default:
            break;
    }
}

void PresetCommandTarget::linkDropped()
{
    // Forgetting the mode keeps names that are read after a new connection from showing the old
    // list.
    pickerMode = pickerIdle;
    clearFileBlocks();
}

void PresetCommandTarget::setPickerControlsEnabled (bool enabled)
{
    if (auto* picker = state.getListPicker())
        picker->setControlsEnabled (enabled);
}

void PresetCommandTarget::definitionsRead()
{
    setPickerControlsEnabled (true);

    // Undoes the numbering of reloadDeviceData: 2 becomes kind 0 and 3 becomes kind 1. The request
    // is cleared before the manager opens, so the next read does not open it again.
    if (managerRequestPending == 2 || managerRequestPending == 3)
    {
        const auto kind = managerRequestPending - 2;
        managerRequestPending = 0;
        openCabManager (kind);
    }
}

bool PresetCommandTarget::presetNamesRead()
{
    setPickerControlsEnabled (true);

    // A bank file's list stays as it is.
    if (pickerMode == pickerFileList)
        return true;

    // A list goes before the manager. A pending manager request is not cleared here and stays
    // noted.
    if (pickerMode != pickerIdle)
    {
        showPresetPicker();
        return true;
    }

    if (managerRequestPending == 1)
    {
        managerRequestPending = 0;
        openManager (presetsTab);
        return true;
    }

    return false;
}

//==============================================================================
void PresetCommandTarget::managerClosed()
{
    // A read that ends after the manager was closed must not open it again.
    managerRequestPending = 0;
}

bool PresetCommandTarget::reloadDeviceData (int request)
{
    auto* devices = state.getDevices();

    if (devices == nullptr)
        return false;

    auto& operations = devices->getOperations();
    const auto connected = state.isLinkUp();

    switch (request)
    {
        case 0:
            // The order of the tests matters: the refresh is started last, and only with a link
            // and no other refresh running. The request is noted only once the start has
            // succeeded, so nothing waits for a read that will not come.
            if (! connected || operations.refreshPresetNames.isRunning() || ! devices->getNames().startRefreshPresetNames())
                return false;

            managerRequestPending = 1;
            return true;

        case 1:
        case 2:
            if (! connected || operations.refreshCabinetNames.isRunning() || ! devices->getCabinets().startRefreshCabNames (false))
                return false;

            // Request 1 is noted as 2 and request 2 as 3, since 1 already stands for the presets.
            // Both wait for the same read of the cab names; the number only decides which tab
            // opens afterwards.
            managerRequestPending = request + 1;
            return true;

        // The library load needs no link and leaves no pending request, so its end opens no
        // manager from here.
        case 3:
            return ! operations.libraryLoad.isRunning()
                   && devices->startOperation (&operations.libraryLoad) == Ded3DeviceManager::StartResult::started;

        default:
            return false;
    }
}

//==============================================================================
void PresetCommandTarget::takeFilePresets (juce::OwnedArray<juce::MemoryBlock>& blocks, juce::uint8 model)
{
    // Clearing comes first because it also resets the model, which would otherwise wipe the new
    // one.
    clearFileBlocks();
    fileModel = model;
    // The swap takes over the blocks without copying them and leaves the caller with the emptied
    // array.
    fileBlocks.swapWith (blocks);

    // A single preset needs no choice, and its block is freed straight after the import call. Any
    // other number of blocks goes to the picker.
    if (fileBlocks.size() == 1)
    {
        importFilePreset (*fileBlocks.getFirst());
        clearFileBlocks();
    }
    else
    {
        showFilePresetPicker();
    }
}

void PresetCommandTarget::showFilePresetPicker()
{
    auto* picker = state.getListPicker();

    if (picker == nullptr)
        return;

    juce::OwnedArray<PickerItem> items;
    PresetPickerList::buildFileItems (fileBlocks, fileModel, items);
    // Set before the list is shown, so that an answer is read as a choice from the file and
    // presetNamesRead leaves the list alone.
    pickerMode = pickerFileList;
    PresetPickerList::showFileList (*picker, this, items, getUiText (state.getTexts(), bankFilePickerTitle));
}

bool PresetCommandTarget::importFilePreset (const juce::MemoryBlock& block)
{
    auto* devices = state.getDevices();
    auto* settings = state.getSettings();

    if (devices == nullptr)
        return false;

    PresetStatus status;

    // The question comes last in the chain, so it appears only for an edited preset with the
    // prompt switched on. Without settings the import goes ahead unasked.
    if (devices->getRecords().getPresetStatus (status) && status.isEdited() && settings != nullptr
        && settings->get (Setting::promptEdited)
        && ! PromptService::confirm (PromptService::Icon::warning, programName,
                                     "The current preset is edited.\nDo you want to import the preset?"))
        return false;

    // The edit buffer's marker is passed for both parts of the location, so the import goes to the
    // edit buffer and not to a stored preset.
    return devices->getPresets().startImportPreset (PresetLocation::editBufferBank, PresetLocation::editBufferBank, block);
}

void PresetCommandTarget::clearFileBlocks()
{
    // Blocks and model are reset together, since the model describes just these blocks.
    fileBlocks.clear();
    fileModel = noFileModel;
}
