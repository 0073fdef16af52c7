/*
 * Turns link changes and numeric device event codes into changes of the panel. handleDeviceEvent()
 * compares the code with tables and single codes in one if/else chain, so just the first matching
 * branch runs and a code without a branch is ignored. Events that changed the current block's
 * contents also lead to requestBlockRefresh(), and initializationEnded leads to
 * applyDeviceVersion(), which settles definitions, name reads and the block library in that order.
 * The class keeps no state of its own: what it changes belongs to the panel behind owner, or to
 * the services reached through it.
 */
#include "EffectEditorDeviceEvents.h"

#include "EffectEditorContent.h"
#include "EffectEditorHeader.h"
#include "EffectEditorHost.h"
#include "EffectEditorLibrary.h"
#include "EffectEditorPages.h"
#include "EffectEditorPoll.h"
#include "commands/Ded3CommandTarget.h"
#include "device/KR5DeviceManager.h"
#include "effects/EffectDefinitionsCache.h"
#include "effects/EffectManager.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "protocol/BlockTypes.h"
#include "protocol/MidiProcessing.h"
#include "settings/Ded3GlobalConfiguration.h"

namespace
{
namespace Event = DeviceEvent;

/** Starts of the operations during which the panel's controls are disabled. */
constexpr int disablingEvents[] = { Event::queryDeviceVersionStarted, Event::initializationStarted,
                                    Event::libraryLoadStarted, Event::libraryCopyBlockStarted,
                                    Event::libraryCopyAllBlocksStarted, Event::refreshPresetNamesStarted,
                                    Event::refreshCabinetNamesStarted, Event::setPresetNameStarted,
                                    Event::savePresetStarted, Event::fileSnapshotStarted, Event::exportToSysExStarted,
                                    Event::getPresetDataStarted, Event::exportToTemplatesStarted,
                                    Event::pastePresetStarted, Event::importPresetBundleStarted,
                                    Event::exportPresetBundleStarted, Event::changeSceneStarted,
                                    Event::setTempoStarted, Event::deleteBlockStarted, Event::insertBlockStarted,
                                    Event::setChannelStarted, Event::moveBlockStarted, Event::blockConnectStarted,
                                    Event::importUserCabStarted, Event::channelCopyStarted,
                                    Event::channelPasteStarted, Event::batchSetParameterStarted };

/** Starts of the operations that replace the preset: outstanding requests are dropped too. */
constexpr int presetReplacingStarts[] = { Event::changePresetStarted, Event::revertPresetStarted,
                                          Event::clearPresetStarted };

/** Ends after which the controls are enabled again, with nothing else to do. */
constexpr int enablingEvents[] = { Event::queryDeviceVersionEnded, Event::queryAllParamDefinitionsEnded,
                                   Event::refreshPresetNamesEnded, Event::setPresetNameEnded, Event::savePresetEnded,
                                   Event::fileSnapshotEnded, Event::exportToSysExEnded, Event::getPresetDataEnded,
                                   Event::exportToTemplatesEnded, Event::importPresetBundleEnded,
                                   Event::exportPresetBundleEnded, Event::changeSceneEnded, Event::setTempoEnded,
                                   Event::deleteBlockEnded, Event::insertBlockEnded, Event::moveBlockEnded,
                                   Event::blockConnectEnded, Event::channelCopyEnded, Event::channelPasteEnded,
                                   Event::batchSetParameterEnded };

/** Ends of the operations that replaced the preset. */
constexpr int presetReplacingEnds[] = { Event::changePresetEnded, Event::revertPresetEnded, Event::clearPresetEnded };

constexpr int definitionsBubbleMs = 10000;
// Both ends of the modifier range are included, so it covers 34 - 3 + 1 = 32 blocks.
constexpr int firstModifierBlock = 3, lastModifierBlock = 34, controllerDataBlock = 200;
} // namespace

//==============================================================================
void EffectEditorDeviceEvents::setConnected (bool linkUp)
{
    // Only a change of state acts. A repeated report of the same state returns here and leaves the
    // header's current block alone.
    if (linkUp == owner.connected)
        return;

    // Stored before the reset, so that code called from there already finds the new state.
    owner.connected = linkUp;

    if (! linkUp)
        resetAfterDisconnect();

    owner.header->setCurrentBlock (0);
}

void EffectEditorDeviceEvents::resetAfterDisconnect()
{
    // A picker open over the lost device would write its choice to no block.
    owner.closeDropDownPickers();
    owner.presetStatusValid = false;
    // Id 0 stands for no block: requestBlockRefresh() sends nothing while it is set.
    owner.currentBlockId = 0;
    owner.currentBlockType = 0;
    owner.typeSelectorParamId = owner.typeVariantParamId = EffectEditorContent::noParam;
    owner.setControlsEnabled (false);
    owner.clearControls();
    owner.pages->hidePages();
    owner.header->updateChannelButtons();
    owner.header->updatePresetLabels();
}

//==============================================================================
void EffectEditorDeviceEvents::handleDeviceEvent (int code)
{
    // Each code should stand in one table only. A code in two of them would get the branch tested
    // first, and the later one would never see it.
    if (DeviceEventSlot::isEventOneOf (code, disablingEvents))
        owner.setControlsEnabled (false);
    else if (code == Event::queryAllParamDefinitionsStarted)
    {
        if (owner.host != nullptr)
            owner.host->showBubbleMessage (EffectEditorContent::readingDefinitionsText, definitionsBubbleMs);

        owner.setControlsEnabled (false);
    }
    else if (DeviceEventSlot::isEventOneOf (code, presetReplacingStarts))
    {
        owner.cancelOutstandingRequests();
        owner.setControlsEnabled (false);
    }
    else if (code == Event::initializationEnded)
    {
        // Enabling comes before applyDeviceVersion(), so it cannot undo a disable brought about by
        // an operation that method starts.
        owner.setControlsEnabled (true);
        applyDeviceVersion();
    }
    else if (DeviceEventSlot::isEventOneOf (code, enablingEvents))
        owner.setControlsEnabled (true);
    else if (code == Event::libraryLoadEnded)
    {
        owner.libraryView->libraryLoadFinished();
        owner.setControlsEnabled (true);
    }
    else if (code == Event::libraryCopyBlockEnded)
    {
        owner.libraryView->queryFinished();
        owner.setControlsEnabled (true);
    }
    else if (code == Event::libraryCopyAllBlocksEnded)
    {
        // The blocks are saved before this branch enables the controls again, so the user cannot
        // act on the panel in between.
        owner.libraryView->saveAllBlocks();
        owner.setControlsEnabled (true);
    }
    else if (code == Event::copyChannelEnded)
        owner.libraryView->clearMatch();
    else if (code == Event::operationFailed)
        owner.libraryView->operationFailed();
    else if (code == Event::refreshCabinetNamesEnded)
    {
        // The picker is closed and opened again rather than updated in place; true is handed on as
        // keepState, where the end of a cabinet import passes false.
        reopenCabPicker (true);
        owner.setControlsEnabled (true);
    }
    else if (DeviceEventSlot::isEventOneOf (code, presetReplacingEnds) || code == Event::pastePresetEnded)
    {
        if (owner.blockLibrary != nullptr)
            owner.blockLibrary->clearLinks();

        // A paste shares the rest of this branch but leaves the drop-down as it is. For example,
        // changePresetEnded clears the links, refreshes the drop-down and queries the block, while
        // pastePresetEnded clears the links and queries the block.
        if (code != Event::pastePresetEnded)
            owner.libraryView->refreshDropDown();

        requestBlockRefresh();
        owner.setControlsEnabled (true);
    }
    else if (code == Event::setChannelEnded)
    {
        owner.setControlsEnabled (true);
        owner.poll->resetWatchList();
    }
    else if (code == Event::resetBlockEnded)
    {
        // The watch list is reset before the query goes out. A channel change, handled above,
        // resets the list too but sends no block query from here.
        owner.poll->resetWatchList();
        requestBlockRefresh();
        owner.libraryView->clearMatch();
    }
    else if (code == Event::importUserCabEnded)
    {
        reopenCabPicker (false);

        // The query goes out only for a cabinet block and only while the poll is idle; with the
        // poll busy, none is sent from here.
        if (owner.currentBlockType == BlockType::cabinet && ! owner.poll->isPollBusy() && owner.deviceManager != nullptr)
            owner.deviceManager->getCapabilities().sendBlockQuery (owner.currentBlockId);

        owner.setControlsEnabled (true);
    }
}

void EffectEditorDeviceEvents::reopenCabPicker (bool keepState)
{
    if (owner.pickerParamId == EffectEditorContent::noParam)
        return;

    // Copied before the close, so that reopening does not depend on what closing leaves in
    // pickerParamId.
    const auto pseudoParam = owner.pickerParamId;
    owner.closeDropDownPickers (true, true, keepState);
    owner.showCabPicker (pseudoParam);
}

// Sends queries only and does not wait for the replies. Without a current block or a device
// manager it does nothing, so event branches can call it unconditionally.
void EffectEditorDeviceEvents::requestBlockRefresh()
{
    if (owner.currentBlockId == 0 || owner.deviceManager == nullptr)
        return;

    owner.deviceManager->getCapabilities().sendBlockQuery (owner.currentBlockId);

    if (owner.currentBlockType != BlockType::controllers)
        return;

    // With the block's own query above and block 200 below, a Controllers refresh sends 1 + 32 + 1
    // = 34 queries, where other block types send one.
    for (int modifier = firstModifierBlock; modifier <= lastModifierBlock; ++modifier)
        owner.deviceManager->getCapabilities().sendBlockQuery (modifier);

    owner.deviceManager->getCapabilities().sendBlockQuery (controllerDataBlock);
}

// Starts the read and returns. Its end arrives as refreshCabinetNamesEnded in handleDeviceEvent(),
// which reopens an open cab picker.
void EffectEditorDeviceEvents::startCabNameRefresh (bool scratchpadOnly)
{
    if (owner.deviceManager != nullptr)
        owner.deviceManager->getCabinets().startRefreshCabNames (scratchpadOnly);
}

//==============================================================================
void EffectEditorDeviceEvents::applyDeviceVersion()
{
    if (owner.deviceManager == nullptr)
        return;

    DeviceVersionInfo version;
    owner.deviceManager->getIdentity().getVersionInfo (version, false);
    // Stored before the link is tested, so the panel keeps the version even when the method stops
    // at that test.
    owner.deviceVersion = version;

    // The link is asked for anew at each call of isLinkUp, because it can drop between this point
    // and the name reads below. A null midi counts as no link.
    auto* midi = owner.getServices().midi;
    const auto isLinkUp = [midi] { return midi != nullptr && midi->isConnected(); };

    if (! isLinkUp())
        return;

    owner.setModel (version.model);
    auto* effects = owner.getServices().effects;

    // Without an effect manager this step is skipped, and hasCurrentDefinitions() below then
    // answers false.
    if (effects != nullptr)
    {
        // Definitions held from a device of another firmware go first: the cache does not
        // replace the block types they hold.
        effects->setFirmwareVersion (version.major, version.minor);

        if (owner.settings != nullptr)
            effects->getDefinitionsCache().read (
                owner.settings->get (Setting::effectDefinitionsFolder).getFullPathName(), version.model, version.major,
                version.minor);

        // Definitions of another firmware are dropped: the cache read above stored the file's.
        effects->setFirmwareVersion (version.major, version.minor);

        // Firmware up to 9.02 can change its definitions without a new version number, so its
        // build identity is compared as well.
        if (auto* kr5 = dynamic_cast<KR5DeviceManager*> (owner.deviceManager); kr5 != nullptr && kr5->getFirmwareIdentityGate() == 0)
        {
            // The pointer refers to a local, so it is valid only until this block ends. A device
            // manager of another class, or a gate other than 0, skips this comparison.
            const auto identity = version.getFirmwareIdentity();
            effects->setFirmwareIdentity (&identity);
        }
    }

    // Tested only after the cache was read, so that a usable cache file spares the long read from
    // the device. The read is not started here but left with the host as a pending code.
    if (! hasCurrentDefinitions())
    {
        if (owner.host != nullptr)
            owner.host->addPendingCode (EffectEditorHost::queryAllParamDefinitionsCode);
    }
    else if (owner.settings != nullptr)
    {
        auto& operations = owner.deviceManager->getOperations();
        const auto mayStart = [&isLinkUp] (const PresetStateMachine& operation) { return ! operation.isRunning() && isLinkUp(); };

        // Each read is decided on its own: a preset name read that is already running is not
        // started twice, and it does not keep the cabinet names from being read.
        if (owner.settings->get (Setting::readPresetsAtStartup) && mayStart (operations.refreshPresetNames))
            owner.deviceManager->getNames().startRefreshPresetNames();

        if (owner.settings->get (Setting::readCabsAtStartup) && mayStart (operations.refreshCabinetNames))
            owner.deviceManager->getCabinets().startRefreshCabNames (false);
    }

    // Reached whether or not the definitions were current, since the library depends only on the
    // model and firmware.
    reloadLibraryForDevice (version);
}

// Needs a non-null deviceManager, which applyDeviceVersion() has checked before calling;
// blockLibrary may be null.
void EffectEditorDeviceEvents::reloadLibraryForDevice (const DeviceVersionInfo& version)
{
    // The library's entries were tested and converted for the device it last knew.
    const auto model = (juce::uint16) version.model;
    // The casts narrow the model to 16 bits and each version number to 8: 9 stays 9, but 256 would
    // become 0.
    const auto major = (juce::uint8) version.major, minor = (juce::uint8) version.minor;

    if (owner.blockLibrary == nullptr || owner.blockLibrary->isConnectedDevice (model, major, minor))
        return;

    // The new device is set before the load starts, so the load does not begin with the old one
    // still recorded.
    owner.blockLibrary->setConnectedDevice (model, major, minor);

    if (! owner.deviceManager->getOperations().libraryLoad.isRunning())
        owner.deviceManager->getBlocks().startLibraryLoad();
}

// A missing effect manager, device manager or settings object counts as not current, which sends
// the caller towards a full read instead of trusting incomplete data.
bool EffectEditorDeviceEvents::hasCurrentDefinitions() const
{
    const auto* effects = owner.getServices().effects;

    if (effects == nullptr || owner.deviceManager == nullptr || owner.settings == nullptr)
        return false;

    // One failed condition is enough for false. With definitions and cabinet names present but a
    // stored editor version of 5 against a current code of 6, the definitions are read again.
    return effects->hasDefinitions()
           && effects->getParamDefinition (Ded3DeviceManager::cabinetBlockId, Ded3DeviceManager::userCabNamesList) != nullptr
           && owner.deviceManager->getCabinets().hasUserCabNames()
           && owner.settings->get (Setting::editorVersion) == Ded3CommandTarget::editorVersionCode
           && ! owner.deviceManager->getWorkers().isEditorRefreshPending();
}
