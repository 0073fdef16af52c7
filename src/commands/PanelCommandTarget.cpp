/*
 * Carries out the tool panel commands by passing them on to the panel and grid parts of the
 * content, which is fetched from the shared state for each command and may be absent. perform()
 * first takes the ids of one contiguous range as performance control assignments and sends the
 * others through a switch to a panel toggle or a window. The exchange window needs the preset
 * names, so showExchangeWindow() may leave exchangePending set while they are read.
 * presetNamesRead() then opens the window, unless cancelPendingExchange() has cleared the flag in
 * between.
 */
#include "PanelCommandTarget.h"

#include "desktop/PromptService.h"
#include "device/KR5DeviceManager.h"
#include "device/KR5DeviceManagerThread.h"
#include "menus/CommandTables.h"
#include "settings/Ded3GlobalConfiguration.h"

namespace
{
namespace Ids = CommandTables;
using Panel = CommandPanelContent::TogglePanel;

// The grid's size, against which a remembered cell is checked before it is clicked again.
constexpr int numRows = 6, numColumns = 14;
constexpr int numPerformSlots = 10; ///< per group: the preset's, then the global ones

/** The device models whose presets the exchange offers to this program. */
const juce::Array<int> exchangeModels { 16, 17, 18 };
} // namespace

void PanelCommandTarget::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.addArray ({ Ids::vandrelBot, Ids::zibChange, Ids::quickBuild, Ids::kwEdit, Ids::sceneManager,
                         Ids::kwPerPreset, Ids::performanceControls, Ids::presetLeveling, Ids::closePanels,
                         Ids::kwSetsSongs });

    for (int id = Ids::firstPerformControl; id <= Ids::lastPerformControl; ++id)
        commands.add (id);
}

bool PanelCommandTarget::perform (const InvocationInfo& info)
{
    // The low 16 bits alone pick the command: an id of 0x12345 is handled as 0x2345.
    const auto commandId = info.commandID & 0xFFFF;
    auto* content = state.getContent();

    if (commandId >= Ids::firstPerformControl && commandId <= Ids::lastPerformControl)
    {
        // The offset carries slot and group in one number. With ten slots a group, offset 3 is
        // slot 3 of the preset's group, and offset 13 is slot 3 of the global group (13 % 10 = 3,
        // and 13 >= 10).
        const auto offset = commandId - Ids::firstPerformControl;

        if (content != nullptr)
            content->getGridContent().assignPerformControl (offset % numPerformSlots, offset >= numPerformSlots);

        // The id belongs to this target, so it counts as handled even when there was no content to
        // act on.
        return true;
    }

    switch (commandId)
    {
        // The result of togglePanel() is dropped here and below: the command is handled even if
        // its panel could not be shown.
        case Ids::quickBuild:          togglePanel (Panel::quickBuild); return true;
        case Ids::kwEdit:              togglePanel (Panel::switchEditor); return true;
        case Ids::sceneManager:        togglePanel (Panel::sceneManager); return true;
        case Ids::kwPerPreset:         togglePanel (Panel::perPresetSwitchEditor); return true;
        case Ids::performanceControls: togglePanel (Panel::performanceControls); return true;
        case Ids::kwSetsSongs:         toggleSetLists(); return true;
        case Ids::zibChange:           showExchangeWindow(); return true;

        case Ids::vandrelBot:
            if (content != nullptr)
                content->getPanelContent().openFirmwareUtility ({});
            return true;

        case Ids::presetLeveling:
            if (content != nullptr)
                content->getPanelContent().toggleLevelingWindow (state.getDeviceModel());
            return true;

        case Ids::closePanels:
            if (content != nullptr)
                content->getPanelContent().closePanels (true, true);
            return true;

        default:
            // False tells the caller that the id is not one of this target's commands.
            return false;
    }
}

//==============================================================================
bool PanelCommandTarget::togglePanel (Panel panel)
{
    auto* content = state.getContent();

    if (content == nullptr || ! content->getPanelContent().hasTogglePanel (panel))
        return false;

    if (content->getPanelContent().isTogglePanelVisible (panel))
    {
        content->getPanelContent().hideTogglePanel (panel);

        // Selecting the same cell again, as a click does, brings its block editor back.
        int row = -1, column = -1;
        // The cell has to be read before the selection is cleared, since the click below needs its
        // position.
        const auto selected = content->getGridContent().getSelectedCell (row, column);
        content->getGridContent().clearGridSelection();

        // The range check also turns away the -1 that both values start with; rows 0 to 5 and
        // columns 0 to 13 pass.
        if (selected && juce::isPositiveAndBelow (row, numRows) && juce::isPositiveAndBelow (column, numColumns))
            content->getGridContent().clickGridCell (row, column);

        return true;
    }

    // This comes before the new panel is shown, because closePanels() is not told which panel to
    // spare.
    content->getPanelContent().closePanels (true, true);
    content->getPanelContent().hidePopups (false);

    // The performance controls are filled from the grid's selection.
    if (panel != Panel::performanceControls)
        content->getGridContent().clearGridSelection();

    return content->getPanelContent().showTogglePanel (panel);
}

//==============================================================================
void PanelCommandTarget::toggleSetLists()
{
    auto* devices = state.getDevices();
    auto* content = state.getContent();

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

    if (content->getPanelContent().isToolPanelVisible())
        content->getPanelContent().closePanels (true, true);

    DeviceVersionInfo version;
    devices->getIdentity().getVersionInfo (version, false);

    // When the dialog reports that it did not open, no names are read for it.
    if (! content->getPanelContent().showSetLists (state.getDeviceModel(), version))
        return;

    // The sections offer the presets by name.
    if (! state.arePresetNamesComplete() && ! devices->getOperations().refreshPresetNames.isRunning() && state.isLinkUp())
        devices->getNames().startRefreshPresetNames();
}

//==============================================================================
void PanelCommandTarget::showExchangeWindow()
{
    auto* devices = state.getDevices();
    DeviceVersionInfo identity;

    // The identity is read here just to test that there is one. openExchangeWindow() reads it
    // anew, as the state may have changed by the time the names are in.
    if (devices == nullptr || state.getMainWindow() == nullptr || state.getContent() == nullptr
        || ! state.getDeviceIdentity (identity))
        return;

    if (state.arePresetNamesComplete())
    {
        openExchangeWindow();
        return;
    }

    // A refresh that already runs serves as well as a new one; a new one is started only with the
    // link up.
    const auto refreshing = devices->getOperations().refreshPresetNames.isRunning()
                            || (state.isLinkUp() && devices->getNames().startRefreshPresetNames());
    // Stays false when no refresh runs or could be started, so that a later refresh made for
    // another purpose does not open the window unasked.
    exchangePending = refreshing;
}

void PanelCommandTarget::presetNamesRead()
{
    if (exchangePending)
        openExchangeWindow();
}

void PanelCommandTarget::openExchangeWindow()
{
    // Cleared before the checks below, so one request leads to one attempt, even if the content or
    // the identity has gone meanwhile.
    exchangePending = false;
    auto* settings = state.getSettings();
    DeviceVersionInfo identity;

    // The exchange auditions into any of the device's scratchpad cab slots.
    const auto scratchpads = KR5DeviceManagerThread::getBankSlotCount (DeviceManagerThread::scratchpadBank);

    if (auto* content = state.getContent(); content != nullptr && state.getDeviceIdentity (identity))
        content->getPanelContent().showExchangeWindow (exchangeModels, identity,
                                                       settings != nullptr ? settings->getPresetNumberOffset() : 0,
                                                       scratchpads);
}
