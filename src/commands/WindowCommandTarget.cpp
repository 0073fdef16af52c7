/*
 * Runs the window and Help commands and follows the device search dialog. perform() offers each
 * command to performWithWindow() first, which takes those that act on the main window, and handles
 * the others in its own switch. Showing the device search suspends the communication, and
 * deviceSearchEnded() later stores a chosen port pair and resumes it, so a change to one affects
 * the other. Window, content, settings and devices come from the shared state and may be null; a
 * known command still counts as handled then.
 */
#include "WindowCommandTarget.h"

#include "PreferencesDialog.h"
#include "ReleaseNotesWindow.h"
#include "desktop/PromptService.h"
#include "device/KR5DeviceManager.h"
#include "devicelink/DeviceSearchControls.h"
#include "menus/CommandTables.h"
#include "platform/ExternalLauncher.h"
#include "settings/KR5GlobalConfiguration.h"

namespace
{
namespace Ids = CommandTables;

constexpr auto programName = Ded3DeviceManager::productName;

/** Opens the log file in the folder with the system's viewer, or says that it has not been
    created: no folder, no file, or a folder of that name. */
void showLogFile (const juce::File& folder, const juce::String& fileName, const juce::String& notCreatedText)
{
    // An empty folder stays an empty File instead of being joined with the name, and so leads to
    // the message below.
    const auto log = folder == juce::File() ? juce::File() : folder.getChildFile (fileName);

    if (log == juce::File() || ! log.existsAsFile())
    {
        PromptService::showMessageAsync (PromptService::Icon::none, programName, notCreatedText);
        return;
    }

    ExternalLauncher::get().openFile (log);
}
} // namespace

WindowCommandTarget::WindowCommandTarget (SharedCommandState& sharedState, juce::ApplicationCommandTarget* nextTarget)
    : AreaCommandTarget (sharedState, nextTarget)
{
}

// Defined here because the header only forward-declares ReleaseNotesWindow, and the unique_ptr
// needs the complete type to delete it.
WindowCommandTarget::~WindowCommandTarget() = default;

void WindowCommandTarget::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.addArray ({ Ids::showAvailableDevices, Ids::preferences, Ids::fullScreen, Ids::normalSize,
                         Ids::pauseCommunications, Ids::refreshAfterNewFirmware, Ids::reopenMidiInput,
                         Ids::reopenMidiOutput, Ids::tooltipStatus, Ids::checkForEditorUpdates, Ids::about,
                         Ids::viewReleaseNotes, Ids::checkForFirmwareUpdates, Ids::checkForFactoryPresets,
                         Ids::blockLibraryLog, Ids::presetTranslationLog });
}

CommandStatus WindowCommandTarget::getStatus (int commandId, const CommandStateSnapshot& s) const
{
    if (commandId == Ids::pauseCommunications)
        return { true, s.paused };

    return {};
}

bool WindowCommandTarget::getOwnTexts (int commandId, const CommandStateSnapshot&, CommandTexts& texts) const
{
    switch (commandId)
    {
        case Ids::reopenMidiInput:
        case Ids::reopenMidiOutput: texts = { "Midi Open", {}, {} }; return true;
        case Ids::tooltipStatus: texts = { "Tooltip Status", {}, {} }; return true;
        default: return false;
    }
}

bool WindowCommandTarget::perform (const InvocationInfo& info)
{
    // Drops whatever is packed above the low 16 bits, so the cases below compare plain command
    // ids.
    const auto commandId = info.commandID & 0xFFFF;

    // performWithWindow() has to return false for ids it does not know, or the switch below would
    // never be reached.
    if (performWithWindow (commandId))
        return true;

    auto* settings = state.getSettings();

    switch (commandId)
    {
        case Ids::showAvailableDevices:
            showDeviceSearch();
            return true;

        case Ids::preferences:
        {
            auto* content = state.getContent();

            // Without a content there is no dialog either, and the command ends quietly.
            if (auto* dialog = content != nullptr ? content->getPanelContent().getPreferencesDialog() : nullptr)
                dialog->showDialog();

            return true;
        }

        case Ids::refreshAfterNewFirmware:
            // While a query of the definitions is running, a repeated command does not start
            // another.
            if (auto* devices = state.getDevices();
                devices != nullptr && ! devices->getOperations().queryAllParamDefinitions.isRunning())
                devices->getNames().startQueryAllParamDefinitions();
            return true;

        case Ids::presetTranslationLog:
            // The two logs live in different folders: this one in the work folder, the block
            // library's in the blocks folder. Without settings both end in the "not been created"
            // message.
            showLogFile (settings != nullptr ? settings->getWorkFolder() : juce::File(), "preset_translator.log",
                         "The Preset Translator log has not been created.");
            return true;

        case Ids::blockLibraryLog:
            showLogFile (settings != nullptr ? settings->get (Setting::blocksFolder) : juce::File(),
                         "block_library.log", "The Block Library log has not been created.");
            return true;

        case Ids::viewReleaseNotes:
            showReleaseNotes();
            return true;

        default:
            return false;
    }
}

bool WindowCommandTarget::performWithWindow (int commandId)
{
    // Looks up the window and runs the action on it at once. It returns true even without a
    // window, because the id was recognised; false would send the command on to the switch in
    // perform(), which has no case for it.
    const auto withWindow = [this] (auto action)
    {
        if (auto* mainWindow = state.getMainWindow())
            action (*mainWindow);

        return true;
    };

    switch (commandId)
    {
        case Ids::fullScreen:              return withWindow ([] (MainWindowControls& w) { w.setFullScreen(); });
        case Ids::normalSize:              return withWindow ([] (MainWindowControls& w) { w.setNormalSize(); });
        case Ids::pauseCommunications:     return withWindow ([] (MainWindowControls& w) { w.requestPauseToggle(); });
        case Ids::reopenMidiInput:         return withWindow ([] (MainWindowControls& w) { w.reopenMidiInput(); });
        case Ids::reopenMidiOutput:        return withWindow ([] (MainWindowControls& w) { w.reopenMidiOutput(); });
        // The three update checks do no work here: each only leaves the window its own code, 2, 3
        // or 4.
        case Ids::checkForEditorUpdates:   return withWindow ([] (MainWindowControls& w) { w.addPendingCode (2); });
        case Ids::checkForFirmwareUpdates: return withWindow ([] (MainWindowControls& w) { w.addPendingCode (3); });
        case Ids::checkForFactoryPresets:  return withWindow ([] (MainWindowControls& w) { w.addPendingCode (4); });
        case Ids::about:                   return withWindow ([] (MainWindowControls& w) { w.showAboutBox(); });
        case Ids::tooltipStatus:
            // Applies the stored setting to the window and does not toggle it. Without settings
            // the tooltips are enabled. The captured pointer is used only during this call, as
            // withWindow() runs the action immediately.
            return withWindow (
                [settings = state.getSettings()] (MainWindowControls& w)
                { w.setTooltipsEnabled (settings == nullptr || settings->get (Setting::showTooltips)); });
        default:
            return false;
    }
}

void WindowCommandTarget::showDeviceSearch()
{
    auto* dialog = state.getContent() != nullptr ? state.getContent()->getPanelContent().getDeviceSearch() : nullptr;
    auto* settings = state.getSettings();

    // Checked before the communication is suspended: returning after that would leave it held with
    // no dialog shown to release it.
    if (dialog == nullptr || settings == nullptr)
        return;

    // The link is held before the dialog takes its ports, so that no tick in between finds it
    // gone.
    if (auto* mainWindow = state.getMainWindow())
        mainWindow->setCommSuspended (true);

    dialog->showAndDisconnect (settings->getDefault (Setting::midiIn), settings->getDefault (Setting::midiOut));
}

void WindowCommandTarget::deviceSearchEnded (const DeviceSearchControls& dialog)
{
    const auto result = dialog.getResult();

    if (auto* settings = state.getSettings(); result == DeviceSearchControls::chosen && settings != nullptr)
    {
        juce::String inputName, outputName;
        int inputIndex = -1, outputIndex = -1;
        dialog.getChosenPorts (inputName, inputIndex, outputName, outputIndex);
        // Must be compared before the settings are overwritten below, or the names would always
        // match. Only the names count: the same pair chosen at other list indexes is not a changed
        // device.
        const auto samePorts =
            inputName == settings->get (Setting::midiIn) && outputName == settings->get (Setting::midiOut);
        settings->set (Setting::midiIn, inputName);
        settings->set (Setting::midiOut, outputName);
        settings->setChosenPortIndexes (inputIndex, outputIndex);
        settings->setUseChosenPortIndexes (true);
        settings->setDeviceChanged (! samePorts);
    }

    // Depends on the order of the result values: those below shown leave the window alone, shown
    // itself suspends the communication, and greater ones resume it. It comes after the settings
    // are written, so that a resumed window finds the newly chosen ports.
    if (auto* mainWindow = state.getMainWindow(); mainWindow != nullptr && result >= DeviceSearchControls::shown)
        mainWindow->setCommSuspended (result == DeviceSearchControls::shown);
}

void WindowCommandTarget::setBuiltInResourceReader (std::function<juce::MemoryBlock (const juce::String&)> reader)
{
    readBuiltInResource = std::move (reader);
}

void WindowCommandTarget::showReleaseNotes()
{
    // The window is created on first use and kept, so later calls show the same one again.
    if (releaseNotes == nullptr)
        releaseNotes = std::make_unique<ReleaseNotesWindow> ([this] (const juce::String& entry)
                                                             {
                                                                 // The reader is looked up through this object at
                                                                 // each call, so one installed after the window was
                                                                 // created is used too. The captured pointer stays
                                                                 // valid because this object owns the window, which
                                                                 // is declared after the reader and so destroyed
                                                                 // before it.
                                                                 return readBuiltInResource != nullptr ? readBuiltInResource (entry)
                                                                                                       : juce::MemoryBlock();
                                                             });

    releaseNotes->show();
}
