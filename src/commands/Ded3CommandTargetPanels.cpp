/*
 * Carries out the commands that show or hide the editor's panels and windows, and answers whether
 * an id was one of them. Five commands share togglePanel, which either hides a panel and restores
 * the grid selection, or clears the way and shows it. The set lists and the exchange window need
 * the device and its preset names. When names are incomplete, the first shows at once and
 * refreshes behind, while the second raises exchangePending and waits until
 * refreshPresetNamesEnded opens it.
 */
#include "commands/Ded3CommandTarget.h"

#include "device/KR5DeviceManager.h"
#include "desktop/PromptService.h"
#include "protocol/MidiProcessing.h"
#include "settings/Ded3GlobalConfiguration.h"

namespace
{
namespace Ids = CommandTables;
using Panel = CommandContent::TogglePanel;

// Cells count from 0, so togglePanel clicks only rows 0-5 and columns 0-13.
constexpr int numRows = 6, numColumns = 14;
constexpr int namTab = 3;

/** The device models whose presets the exchange offers to this program. */
const juce::Array<int> exchangeModels { 16, 17, 18 };
} // namespace

// True means the id belongs here, even when the action did nothing; the toggles' own results are
// dropped. False leaves the id to the caller.
bool Ded3CommandTarget::performPanelCommand (int commandId)
{
    switch (commandId)
    {
        case Ids::quickBuild:          toggleQuickBuild(); return true;
        case Ids::kwEdit:              toggleSwitchEditor(); return true;
        case Ids::sceneManager:        toggleSceneManager(); return true;
        case Ids::kwPerPreset:         togglePerPresetSwitchEditor(); return true;
        case Ids::performanceControls: togglePerformanceControls(); return true;
        case Ids::kwSetsSongs:         toggleSetLists(); return true;
        case Ids::tuner:               showTuner(); return true;
        case Ids::zibChange:           showExchangeWindow(); return true;
        case Ids::manageNamProfiles:   openManager (namTab); return true;

        case Ids::vandrelBot:
            if (content != nullptr)
                content->openFirmwareUtility ({});
            return true;

        case Ids::presetLeveling:
            if (content != nullptr)
                content->toggleLevelingWindow (getDeviceModel());
            return true;

        default:
            return false;
    }
}

//==============================================================================
bool Ded3CommandTarget::toggleQuickBuild()            { return togglePanel (Panel::quickBuild); }
bool Ded3CommandTarget::toggleSwitchEditor()          { return togglePanel (Panel::switchEditor); }
bool Ded3CommandTarget::toggleSceneManager()          { return togglePanel (Panel::sceneManager); }
bool Ded3CommandTarget::togglePerPresetSwitchEditor() { return togglePanel (Panel::perPresetSwitchEditor); }
bool Ded3CommandTarget::togglePerformanceControls()   { return togglePanel (Panel::performanceControls); }

// False when content is missing or lacks the panel. Hiding gives true, and showing gives whatever
// showTogglePanel reports.
bool Ded3CommandTarget::togglePanel (Panel panel)
{
    if (content == nullptr || ! content->hasTogglePanel (panel))
        return false;

    if (content->isTogglePanelVisible (panel))
    {
        content->hideTogglePanel (panel);

        // Selecting the same cell again, as a click does, brings its block editor back.
        int row = -1, column = -1;
        // The cell is read before the clear, which would take it away. The -1 defaults fail the
        // range test below if no cell is filled in.
        const auto selected = content->getSelectedCell (row, column);
        content->clearGridSelection();

        if (selected && juce::isPositiveAndBelow (row, numRows) && juce::isPositiveAndBelow (column, numColumns))
            content->clickGridCell (row, column);

        return true;
    }

    content->closePanels (true, true);
    content->hidePopups (false);

    // The performance controls are filled from the grid's selection.
    if (panel != Panel::performanceControls)
        content->clearGridSelection();

    return content->showTogglePanel (panel);
}

//==============================================================================
void Ded3CommandTarget::toggleSetLists()
{
    if (devices == nullptr || content == nullptr)
        return;

    juce::String reason;

    if (! devices->getCapabilities().supportsSetlists (reason))
    {
        // Without a device there is no reason to give, and an empty box helps no one.
        if (reason.isNotEmpty())
            PromptService::showMessage (PromptService::Icon::info, "KR5-Edit", reason);

        return;
    }

    if (content->isToolPanelVisible())
        content->closePanels (true, true);

    DeviceVersionInfo version;
    devices->getIdentity().getVersionInfo (version, false);

    // When showSetLists gives false the command ends here, and the name refresh below is skipped.
    if (! content->showSetLists (getDeviceModel(), version))
        return;

    // The sections offer the presets by name.
    if (! arePresetNamesComplete() && ! devices->getOperations().refreshPresetNames.isRunning()
        && midi != nullptr && midi->isConnected())
        devices->getNames().startRefreshPresetNames();
}

//==============================================================================
void Ded3CommandTarget::showExchangeWindow()
{
    if (devices == nullptr || mainWindow == nullptr || content == nullptr || ! identityValid)
        return;

    if (arePresetNamesComplete())
    {
        openExchangeWindow();
        return;
    }

    // A refresh already running is joined instead of starting a second one. If none runs and none
    // can be started, the flag stays down and the command ends without a window.
    const auto refreshing = devices->getOperations().refreshPresetNames.isRunning()
                            || (midi != nullptr && midi->isConnected() && devices->getNames().startRefreshPresetNames());
    exchangePending = refreshing;
}

void Ded3CommandTarget::openExchangeWindow()
{
    // Lowered before the check, so the request is used up even if the identity has become invalid
    // while the names were read.
    exchangePending = false;

    if (content != nullptr && identityValid)
        content->showExchangeWindow (exchangeModels, identity, settings != nullptr ? settings->getPresetNumberOffset() : 0);
}

bool Ded3CommandTarget::arePresetNamesComplete() const
{
    // getPresetCount gives -1 without a valid identity or a link, so offline names don't pass as
    // complete, however many are cached.
    const auto count = getPresetCount();

    if (devices == nullptr || count <= 0)
        return false;

    juce::StringArray names;
    devices->getNames().getPresetNames (names, false);
    return names.size() == count;
}

int Ded3CommandTarget::getDeviceModel() const
{
    // The validated identity wins; until there is one the detected model stands in, and 0 means no
    // device manager.
    if (identityValid)
        return identity.model;

    return devices != nullptr ? devices->getIdentity().getDetectedModel() : 0;
}
