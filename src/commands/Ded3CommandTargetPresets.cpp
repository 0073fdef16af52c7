// The command target's preset commands: the exports, clear, revert, save, stepping, the control
// bar's inline editors, the preset and cab manager, and the preset list in the shared picker.

#include "Ded3CommandTarget.h"

#include "CommandContent.h"
#include "PresetPickerList.h"
#include "device/KR5DeviceManager.h"
#include "desktop/PromptService.h"
#include "protocol/MidiProcessing.h"
#include "settings/KR5GlobalConfiguration.h"
#include "settings/LanguageTextFile.h"
#include "settings/UiTextTables.h"
#include "widgets/picker/ListPicker.h"
#include "widgets/ZibFxReadout.h"

namespace
{
constexpr auto programName = Ded3DeviceManager::productName;

/** The texts of the text store that these commands show. */
enum TextId
{
    replacePresetTitle = 4,
    replacePresetQuestion = 5,
    yesText = 6,
    noText = 7,
    managerWarnPresetEdited = 51,
    managePresetsTitle = 92
};

/** The manager's tabs. */
constexpr int presetsTab = 0, cabsTab = 1;

// A name of only spaces also gives "[unnamed]", so the save question shows no empty gap.
juce::String trimmedOrUnnamed (const juce::String& name)
{
    const auto trimmed = name.trim();
    return trimmed.isEmpty() ? juce::String ("[unnamed]") : trimmed;
}
} // namespace

//==============================================================================
void Ded3CommandTarget::startPresetFileOperation (int mode)
{
    if (devices == nullptr)
        return;

    // Only a bundle depends on a device capability here; the other modes go straight to the dump.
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

void Ded3CommandTarget::clearPreset()
{
    // A clear that is still running blocks a second one before the question is asked.
    if (devices == nullptr || devices->getOperations().clearPreset.isRunning())
        return;

    if (PromptService::confirm (PromptService::Icon::warning, programName,
                                "Are you sure you want to clear the current preset?"))
        devices->getPresets().startClearPreset();
}

void Ded3CommandTarget::revertPreset()
{
    if (devices != nullptr)
        devices->getPresets().startRevertPreset();
}

void Ded3CommandTarget::savePreset()
{
    if (devices == nullptr)
        return;

    // A name half typed into the control bar must not be saved.
    if (auto* nameReadout = content != nullptr ? content->findControlBarReadout ("editPresetName") : nullptr;
        nameReadout != nullptr && nameReadout->isEditing())
        return;

    PresetStatus status;

    // Saves over the preset's own number. Without a readable status there is no target, so no save
    // is started.
    if (devices->getRecords().getPresetStatus (status))
        devices->getPresets().startSavePreset (status.getPresetNumber());
}

int Ded3CommandTarget::getPresetCount() const
{
    // Callers treat a count of 0 or less as no usable device, so -1 stops stepping, the picker and
    // the check for complete names alike.
    if (! identityValid || midi == nullptr || ! midi->isConnected())
        return -1;

    return getPresetCountForModel (identity, nullptr);
}

void Ded3CommandTarget::stepPreset (int step)
{
    const auto count = getPresetCount();

    if (devices == nullptr || count <= 0)
        return;

    PresetStatus status;

    if (! devices->getRecords().getPresetStatus (status) || ! juce::isPositiveAndBelow (status.getPresetNumber(), count))
        return;

    // Adding count keeps the sum from going negative, since % would keep the sign: with 10
    // presets, a step of -1 from 0 gives (0 - 1 + 10) % 10 = 9, and +1 from 9 gives 20 % 10 = 0.
    // The step must not be below -count.
    const auto next = (status.getPresetNumber() + step + count) % count;
    devices->getPresets().startChangePreset (next, true);
}

void Ded3CommandTarget::editReadout (const char* readoutName)
{
    if (devices == nullptr || content == nullptr || content->isToolPanelVisible())
        return;

    // A readout that the control bar doesn't have makes the command do nothing.
    if (auto* readout = content->findControlBarReadout (readoutName))
        readout->showTextEditor();
}

//==============================================================================
void Ded3CommandTarget::openPresetManager()
{
    if (devices == nullptr)
        return;

    PresetStatus status;

    // An edited preset is reverted before the manager opens, so a no here leaves both the edits
    // and the manager alone. When the status can't be read, the manager opens without asking.
    if (devices->getRecords().getPresetStatus (status) && status.isEdited())
    {
        if (! PromptService::confirm (PromptService::Icon::warning, getUiText (texts, managePresetsTitle),
                                      getUiText (texts, managerWarnPresetEdited)))
            return;

        devices->getPresets().startRevertPreset();
    }

    openManager (presetsTab);
}

void Ded3CommandTarget::openCabManager (int kind)
{
    // Tab numbers follow on from the cabs tab: kind 0 opens tab 1, kind 1 opens tab 2.
    if (devices != nullptr)
        openManager (cabsTab + kind);
}

void Ded3CommandTarget::openManager (int tab)
{
    // The manager opens only once closePanels reports success.
    if (content != nullptr && content->closePanels (true, true))
        content->showManager (*this, tab);
}

//==============================================================================
bool Ded3CommandTarget::confirmSaveTo (int presetIndex)
{
    if (devices == nullptr)
        return false;

    // cachedName belongs to the preset about to be replaced, currentName to the one being saved.
    // Either shows as "[unnamed]" if it stays empty.
    juce::String cachedName, currentName;
    devices->getNames().getPresetNameAt (presetIndex, cachedName);

    PresetStatus status;

    if (devices->getRecords().getPresetStatus (status))
        currentName = status.getPresetName();

    // The number is padded to three digits, so 7 reads 007. "<name>" doesn't match inside
    // "<name2>" because of its closing bracket, so the first replacement leaves the second
    // placeholder whole.
    const auto message = getUiText (texts, replacePresetQuestion)
                             .replace ("<number>", juce::String::formatted ("%0.3d", presetIndex))
                             .replace ("<name>", trimmedOrUnnamed (cachedName))
                             .replace ("<name2>", trimmedOrUnnamed (currentName));

    if (! PromptService::confirm (PromptService::Icon::warning, getUiText (texts, replacePresetTitle), message,
                                  getUiText (texts, yesText), getUiText (texts, noText)))
        return false;

    // The save is only started here; true tells handlePickerResult that the picker can close.
    devices->getPresets().startSavePreset (presetIndex);
    return true;
}

//==============================================================================
ListPicker* Ded3CommandTarget::getListPicker() const
{
    return content != nullptr ? content->getListPicker() : nullptr;
}

void Ded3CommandTarget::showPresetList (PickerMode mode)
{
    // The mode is set first because showPresetPicker reads it to know whether the list loads or
    // saves, and whether it has already waited for names.
    pickerMode = mode;
    showPresetPicker();
}

void Ded3CommandTarget::showPresetPicker()
{
    // Runs twice when names are missing. The first call waits for a refresh and swaps the list
    // mode for its waiting mode; refreshPresetNamesEnded then calls again, and the waiting mode
    // skips the check for missing names, so the list is shown.
    auto* picker = getListPicker();
    const auto count = getPresetCount();

    if (devices == nullptr || picker == nullptr || pickerMode == pickerIdle || count <= 0)
    {
        // Dropping the mode keeps a later name refresh from showing a list that can no longer be
        // offered.
        pickerMode = pickerIdle;
        return;
    }

    if (content->isToolPanelVisible())
        content->closePanels (true, true);

    PresetStatus status;
    const auto statusValid = devices->getRecords().getPresetStatus (status);
    juce::StringArray names;
    devices->getNames().getPresetNames (names, false);

    // Both save modes count, since the second round arrives with the waiting one.
    const auto forSaving = pickerMode == pickerSaveCopyList || pickerMode == pickerWaitForSaveCopy;

    // The first time round a list without every name waits for the names; after the refresh
    // it shows what there is.
    if (names.size() != count && (pickerMode == pickerLoadList || pickerMode == pickerSaveCopyList))
    {
        auto& caches = devices->getNames();
        const auto waiting = devices->getOperations().refreshPresetNames.isRunning()
                             || (midi != nullptr && midi->isConnected() && caches.startRefreshPresetNames());

        // Without a refresh to wait for, a later one (the manager's) must not show the list.
        pickerMode = waiting ? (forSaving ? pickerWaitForSaveCopy : pickerWaitForLoadList) : pickerIdle;
        return;
    }

    // A waiting mode turns back into its list mode here, because handlePickerResult acts on a
    // choice only in the list modes.
    pickerMode = forSaving ? pickerSaveCopyList : pickerLoadList;

    const auto offset = settings != nullptr ? (int) settings->getPresetNumberOffset() : 0;
    // Without a status there is no current preset, which is passed on as -1.
    const auto current = statusValid ? status.getPresetNumber() : -1;
    juce::OwnedArray<PickerItem> items;
    PresetPickerList::buildItems (names, offset, current, items);
    PresetPickerList::show (*picker, this, items, current, forSaving, settings != nullptr && settings->getPresetPickerSort());
}

void Ded3CommandTarget::handlePickerResult (ListPicker& picker)
{
    // The sort order is stored on each result, whatever the choice was, and showPresetPicker hands
    // it to the next list.
    if (settings != nullptr)
        settings->setPresetPickerSort (picker.isSortAlphabetical());

    int value = 0;
    const auto result = picker.getSelection (value);

    // Also drops the file blocks, so code that still needs one must run before it.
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
                // A refused save keeps the picker open for another choice.
                if (confirmSaveTo (value))
                    close();
            }
            else if (pickerMode == pickerLoadList && devices != nullptr)
            {
                devices->getPresets().startChangePreset (value, true);

                if (! picker.isPinned())
                    close();
            }
            else if (pickerMode == pickerFileList)
            {
                // Here value is an index into fileBlocks, not a preset number. The import comes
                // before close(), which clears the blocks.
                if (juce::isPositiveAndBelow (value, fileBlocks.size()))
                    importFilePreset (*fileBlocks[value]);

                if (! picker.isPinned())
                    close();
            }
            break;

        case pickerRefresh:
            if (devices != nullptr)
                devices->getNames().startRefreshPresetNames();
            break;

        case pickerManage:
            // Closing first leaves the mode idle, so a refresh that ends later doesn't bring the
            // list back over the manager.
            close();
            invokeCommand (CommandTables::managePresets);
            break;

        default:
            break;
    }
}

void Ded3CommandTarget::linkDropped()
{
    // Drops the picker and preset list requests, so a refresh after reconnecting doesn't act on
    // them.
    pickerMode = pickerIdle;
    presetListPending = false;
    clearFileBlocks();
}

void Ded3CommandTarget::setPickerControlsEnabled (bool enabled)
{
    if (auto* picker = getListPicker())
        picker->setControlsEnabled (enabled);
}

void Ded3CommandTarget::refreshPresetNamesEnded()
{
    // After the cache is saved, at most one waiting request is served, in the order picker,
    // manager, preset list, exchange window.
    devices->getNames().saveEffectDefinitionsCache();
    setPickerControlsEnabled (true);

    // A bank file's list stays as it is.
    if (pickerMode == pickerFileList)
        return;

    if (pickerMode != pickerIdle)
    {
        showPresetPicker();
        return;
    }

    if (managerRequestPending == 1)
    {
        // Lowered before opening, so the request counts once.
        managerRequestPending = 0;
        openManager (presetsTab);
        return;
    }

    if (presetListPending)
    {
        writePresetList();
        return;
    }

    if (exchangePending)
        openExchangeWindow();
}
