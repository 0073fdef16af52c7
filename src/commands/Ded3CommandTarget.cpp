#include "Ded3CommandTarget.h"

#include "DeviceSearchControls.h"
#include "device/Ded3DeviceManager.h"
#include "shell/KR5GlobalConfiguration.h"

namespace
{
namespace Event = DeviceEvent;

/** The operations during which the target is not ready, by their start and end events. */
constexpr int notReadyStartEvents[] = { Event::queryDeviceVersionStarted, Event::initializationStarted,
                                        Event::libraryLoadStarted, Event::queryAllParamDefinitionsStarted,
                                        Event::refreshPresetNamesStarted, Event::refreshCabinetNamesStarted,
                                        Event::clearPresetStarted, Event::fileSnapshotStarted,
                                        Event::exportToSysExStarted, Event::getPresetDataStarted,
                                        Event::exportToTemplatesStarted, Event::pastePresetStarted,
                                        Event::changeSceneStarted, Event::importUserCabStarted,
                                        Event::downloadStarted, Event::batchSetParameterStarted,
                                        Event::listPresetSceneNamesStarted };

constexpr int readyAgainEvents[] = { Event::operationFailed, Event::queryDeviceVersionEnded,
                                     Event::initializationEnded, Event::libraryLoadEnded,
                                     Event::queryAllParamDefinitionsEnded, Event::refreshPresetNamesEnded,
                                     Event::refreshCabinetNamesEnded, Event::clearPresetEnded,
                                     Event::fileSnapshotEnded, Event::exportToSysExEnded, Event::getPresetDataEnded,
                                     Event::exportToTemplatesEnded, Event::pastePresetEnded, Event::changeSceneEnded,
                                     Event::importUserCabEnded, Event::downloadEnded, Event::batchSetParameterEnded,
                                     Event::listPresetSceneNamesEnded };
} // namespace

void Ded3CommandTarget::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.addArray ({ showAvailableDevices, preferences, fullScreen, normalSize, pauseCommunications, librarySave, librarySaveAs,
                         libraryRename, libraryDelete, libraryRefresh, insertBlock, recallLibraryEntry, about });
}

void Ded3CommandTarget::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    switch (commandID)
    {
        case showAvailableDevices:
            result.setInfo ("Show Available Devices...", "Searches the MIDI ports for the device", "Tools", 0);
            result.addDefaultKeypress ('k', juce::ModifierKeys::commandModifier);
            break;
        case preferences:
            result.setInfo ("Preferences...", "Opens the preferences", "Settings", 0);
            break;
        case fullScreen:
            result.setInfo ("Full Screen", "Fills the screen with the window", "Settings", 0);
            break;
        case normalSize:
            result.setInfo ("Normal Size", "Gives the window its normal size", "Settings", 0);
            break;
        case pauseCommunications:
            result.setInfo ("Pause Communications", "Pauses or resumes communication with the device", "Settings", 0);
            result.addDefaultKeypress (juce::KeyPress::F8Key, juce::ModifierKeys::noModifiers);
            break;
        case librarySave:        result.setInfo ("Save...", "Saves the block to the library", "Block", 0); break;
        case librarySaveAs:      result.setInfo ("Save As...", "Saves the block to the library under a new name", "Block", 0); break;
        case libraryRename:      result.setInfo ("Rename", "Renames the library entry", "Block", 0); break;
        case libraryDelete:      result.setInfo ("Delete", "Deletes the library entry", "Block", 0); break;
        case libraryRefresh:     result.setInfo ("Refresh Library", "Reads the library folder again", "Block", 0); break;
        case insertBlock:        result.setInfo ("Insert Block", "Inserts a block into the grid", "Block", 0); break;
        case recallLibraryEntry: result.setInfo ("Recall", "Recalls a block-library entry", "Block", 0); break;
        case about:              result.setInfo ("About...", "About", "Help", 0); break;
        default: return;
    }

    result.setActive (canPerform (commandID) && ! disabledCommands.contains (commandID));
}

bool Ded3CommandTarget::canPerform (juce::CommandID commandID) const
{
    return (commandID == showAvailableDevices && panels.deviceSearch != nullptr) || commandID == preferences
           || commandID == fullScreen || commandID == normalSize
           || commandID == pauseCommunications || commandID == about;
}

bool Ded3CommandTarget::perform (const InvocationInfo& info)
{
    if (mainWindow == nullptr)
        return false;

    switch (info.commandID)
    {
        case showAvailableDevices:
        {
            auto* settings = KR5GlobalConfiguration::getInstanceWithoutCreating();

            if (panels.deviceSearch == nullptr || settings == nullptr)
                return false;

            juce::String input, output;
            settings->getDefaultMidiPorts (input, output);
            panels.deviceSearch->showAndDisconnect (input, output);
            return true;
        }
        case preferences:         mainWindow->showPreferences(); return true;
        case fullScreen:          mainWindow->setFullScreen(); return true;
        case normalSize:          mainWindow->setNormalSize(); return true;
        case pauseCommunications: mainWindow->requestPauseToggle(); return true;
        case about:               mainWindow->showAboutBox(); return true;
        default:                  return false;
    }
}

void Ded3CommandTarget::setCommandEnabled (juce::CommandID commandID, bool shouldBeEnabled)
{
    if (shouldBeEnabled)
        disabledCommands.removeFirstMatchingValue (commandID);
    else
        disabledCommands.addIfNotAlreadyThere (commandID);
}

void Ded3CommandTarget::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (const auto* dialog = dynamic_cast<const DeviceSearchControls*> (source))
    {
        deviceSearchEnded (*dialog);
        return;
    }

    auto* devices = dynamic_cast<Ded3DeviceManager*> (source);

    if (devices == nullptr)
        return;

    const auto code = devices->getEventCode();

    if (Ded3DeviceManager::isEventOneOf (code, notReadyStartEvents))
        ready = false;
    else if (Ded3DeviceManager::isEventOneOf (code, readyAgainEvents))
        ready = true;
}

void Ded3CommandTarget::deviceSearchEnded (const DeviceSearchControls& dialog)
{
    const auto result = dialog.getResult();

    if (result == DeviceSearchControls::chosen)
    {
        if (auto* settings = KR5GlobalConfiguration::getInstanceWithoutCreating())
        {
            juce::String inputName, outputName;
            int inputIndex = -1, outputIndex = -1;
            dialog.getChosenPorts (inputName, inputIndex, outputName, outputIndex);
            settings->setMidiIn (inputName);
            settings->setMidiOut (outputName);
            settings->setChosenPortIndexes (inputIndex, outputIndex);
            settings->setUseChosenPortIndexes (true);
            settings->setDeviceChanged (true);
        }
    }

    if (mainWindow != nullptr && result >= DeviceSearchControls::shown)
        mainWindow->setCommSuspended (result == DeviceSearchControls::shown);
}
