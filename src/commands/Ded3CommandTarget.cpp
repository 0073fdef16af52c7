#include "Ded3CommandTarget.h"

#include "commands/MenuTableEntry.h"
#include "device/KR5DeviceManager.h"
#include "editor/GridUnitContent.h"
#include "effects/EffectCatalogue.h"
#include "effects/EffectIdList.h"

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
/** The block types that can be inserted as they are; shunts take the first free shunt id. */
constexpr int firstInsertableBlock = 37, lastInsertableBlock = 205;

bool isInsertableBlock (int blockId)
{
    return (blockId >= firstInsertableBlock && blockId <= lastInsertableBlock) || isShuntId ((juce::uint16) blockId);
}
} // namespace

void Ded3CommandTarget::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.addArray ({ preferences, fullScreen, normalSize, pauseCommunications, librarySave, librarySaveAs,
                         libraryRename, libraryDelete, libraryRefresh, insertBlockCommand, recallLibraryEntry, about });
}

void Ded3CommandTarget::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    switch (commandID)
    {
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
        case insertBlockCommand: result.setInfo ("Insert Block", "Inserts a block into the grid", "Block", 0); break;
        case recallLibraryEntry: result.setInfo ("Recall", "Recalls a block-library entry", "Block", 0); break;
        case about:              result.setInfo ("About...", "About", "Help", 0); break;
        default: return;
    }

    result.setActive (canPerform (commandID) && ! disabledCommands.contains (commandID));
}

bool Ded3CommandTarget::canPerform (juce::CommandID commandID) const
{
    return commandID == preferences || commandID == fullScreen || commandID == normalSize
           || commandID == pauseCommunications || commandID == insertBlockCommand || commandID == about;
}

bool Ded3CommandTarget::perform (const InvocationInfo& info)
{
    int command = 0, argument = 0;
    unpackCommandId (info.commandID, command, argument);

    if (command == insertBlockCommand)
        return panels.grid != nullptr && isInsertableBlock (argument)
               && panels.grid->insertBlockAtSelection ((juce::uint16) argument);

    if (mainWindow == nullptr)
        return false;

    switch (info.commandID)
    {
        case preferences:         mainWindow->showPreferences(); return true;
        case fullScreen:          mainWindow->setFullScreen(); return true;
        case normalSize:          mainWindow->setNormalSize(); return true;
        case pauseCommunications: mainWindow->requestPauseToggle(); return true;
        case about:               mainWindow->showAboutBox(); return true;
        default:                  return false;
    }
}

bool Ded3CommandTarget::insertBlock (int blockId)
{
    if (panels.grid == nullptr || ! isInsertableBlock (blockId))
        return false;

    if (isShuntId ((juce::uint16) blockId))
    {
        EffectIdList onGrid;

        if (auto* devices = KR5DeviceManager::getInstanceWithoutCreating())
        {
            juce::Array<GridRoutingEntry> routing;
            devices->getGridRouting (routing);

            for (const auto& cell : routing)
                onGrid.add ({ cell.blockId, cell.inputMask });
        }

        blockId = onGrid.findFreeShuntId();

        if (blockId < 0)
            return false;
    }

    InvocationInfo info (packCommandId (insertBlockCommand, blockId));
    info.invocationMethod = InvocationInfo::fromMenu;
    return perform (info);
}

bool Ded3CommandTarget::insertLibraryBlock (int entryIndex)
{
    InvocationInfo info (packCommandId (recallLibraryEntry, entryIndex));
    info.invocationMethod = InvocationInfo::fromMenu;
    return perform (info);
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
    auto* devices = dynamic_cast<Ded3DeviceManager*> (source);

    if (devices == nullptr)
        return;

    const auto code = devices->getEventCode();

    if (Ded3DeviceManager::isEventOneOf (code, notReadyStartEvents))
        ready = false;
    else if (Ded3DeviceManager::isEventOneOf (code, readyAgainEvents))
        ready = true;
}
