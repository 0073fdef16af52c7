/*
 * Drives the panel from three inputs: change messages, device event codes and a poll. Change
 * messages are sorted by source, and the device's go on to handleDeviceEvent(), which disables the
 * controls while an operation runs and refreshes what it changed. pollDevice() compares the
 * preset, block and channel with those it saw last, sends the requests that are due and updates
 * the header widgets. The inputs meet in shared state such as currentBlockId, presetStatusValid
 * and pickerParamId. Within a poll, followPresetStatus() has to run before the block comparison,
 * which depends on the flag it sets.
 */
#include "EffectEditorContent.h"
#include "EffectEditorEdits.h"
#include "EffectEditorGraphs.h"
#include "EffectEditorLibrary.h"
#include "EffectEditorMenus.h"
#include "EffectEditorPages.h"

#include "EffectEditorHost.h"
#include "commands/Ded3CommandTarget.h"
#include "menus/CommandTables.h"
#include "menus/MenuTableEntry.h"
#include "commands/PreferencesDialog.h"
#include "controls/DropDownCtrl.h"
#include "controls/GlobalBlockCtrl.h"
#include "controls/Z3MeterCtrl.h"
#include "controls/Z3RotaryKnob.h"
#include "device/KR5DeviceManager.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "platform/MillisecondClock.h"
#include "protocol/BlockTypes.h"
#include "protocol/MidiProcessing.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "tools/PickerWindow.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"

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
// The limit for queued MIDI transactions in pollDevice(): with 49 waiting, page-control and state
// polls still go out, with 50 they wait for a later poll. Meter and graph polls do not look at it.
constexpr int fullQueue = 50;
// Both ends of the grid range count as linkable in updateGlobalBlockLink(): 37 and 205 pass, 36
// and 206 do not. The preset block lies outside the range and is tested separately.
constexpr int lastLinkableBlock = 205, firstGridBlock = 37, presetBlock = 2;

/** The global-block actions. */
enum GlobalBlockAction
{
    linkAction = 1,
    loadAction = 2,
    linkAndLoadAction = 3,
    unlinkAction = 4
};
} // namespace

//==============================================================================
void EffectEditorContent::setConnected (bool linkUp)
{
    // A repeated report of the same link state changes nothing. Without this test each repeat
    // would throw away the block selection.
    if (linkUp == connected)
        return;

    connected = linkUp;

    if (! linkUp)
        resetAfterDisconnect();

    // Runs for a new link as well as a lost one, so a block selected before the change is not
    // carried over.
    setCurrentBlock (0);
}

void EffectEditorContent::resetAfterDisconnect()
{
    // A picker open over the lost device would write its choice to no block.
    closeDropDownPickers();
    // With the flag cleared, followPresetStatus() handles the next status it can read as a new
    // preset, even if the preset number is the same as before.
    presetStatusValid = false;
    currentBlockId = 0;
    // 0xFFFF differs from the block 0 set above, so the next pollDevice() sees a block change if
    // the preset status is readable by then. That poll then stores the real block here.
    lastPolledBlockId = 0xFFFF;
    currentBlockType = 0;
    typeSelectorParamId = typeVariantParamId = noParam;
    // A negative channel switches off the channel comparison in pollDevice() until a poll has
    // stored a known one.
    lastPolledChannel = -1;
    setControlsEnabled (false);
    clearControls();
    pages->hidePages();
    // These two follow the resets above, so whatever they read of that state is already the
    // disconnected one.
    updateChannelButtons();
    updatePresetLabels();
}

//==============================================================================
void EffectEditorContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (deviceManager != nullptr && source == deviceManager)
    {
        handleDeviceEvent (deviceManager->getEvents().getEventCode());
        return;
    }

    // The dialog is recognised by its type, not by a stored pointer, so the panel need not know
    // which dialog object is open.
    if (auto* preferences = dynamic_cast<PreferencesDialog*> (source))
    {
        applyPreferenceChange (preferences->getChangeCode());
        return;
    }

    PresetStatus status;
    // The local status is filled only to learn whether one is available; the member presetStatus
    // is left to followPresetStatus().
    const auto statusValid = deviceManager != nullptr && deviceManager->getRecords().getPresetStatus (status);
    if (! routeWidgetChange (source, statusValid))
        edits->routeParamControlChange (source);
}

void EffectEditorContent::applyPreferenceChange (int changeCode)
{
    switch (changeCode)
    {
        case PreferencesDialog::knobModeChanged:
        {
            const auto circular = settings != nullptr && settings->getKnobTracking() == 2;

            // The page controls are of mixed types. The cast picks out the rotary knobs and leaves
            // the others, such as meters, untouched.
            for (auto* control : pageControls)
                if (auto* knob = dynamic_cast<Z3RotaryKnob*> (control))
                    knob->setKnobMode (circular ? 1 : 0);

            break;
        }

        case PreferencesDialog::ringBrightnessChanged: pages->applyKnobContrast(); break;
        case PreferencesDialog::mouseWheelChanged:     pages->applyMouseScrolling(); break;
        default: break;
    }
}

// The result says whether the source was recognised, not whether anything was done. Each matching
// branch returns true even for a change kind it ignores; returning false there would send the
// message on to routeParamControlChange().
bool EffectEditorContent::routeWidgetChange (juce::ChangeBroadcaster* source, bool statusValid)
{
    const auto kindOf = [] (juce::Component* widget)
    {
        auto* param = dynamic_cast<QELEffectParam*> (widget);
        return param != nullptr ? param->getChangeKind() : 0;
    };

    const auto invoke = [this] (int commandId)
    {
        if (commandTarget != nullptr)
            commandTarget->invokeCommand (commandId);
    };

    for (auto* arrow : { widgets.labelBlockArrow.get(), widgets.labelChannelArrow.get(), widgets.labelBlockLibArrow.get() })
    {
        // The source arrives as a pointer to the ChangeBroadcaster base, so the widget is
        // converted to the same base before the addresses are compared.
        if (arrow != nullptr && source == static_cast<juce::ChangeBroadcaster*> (arrow))
        {
            if (kindOf (arrow) == ParamChangeKind::click)
                menus->showHeaderMenu (arrow);

            return true;
        }
    }

    for (int i = 0; i < EffectEditorWidgets::numChannels; ++i)
    {
        auto* button = widgets.btnChannel[(size_t) i].get();

        if (button != nullptr && source == static_cast<juce::ChangeBroadcaster*> (button))
        {
            // A channel can be selected only while the preset status is readable; otherwise the
            // press is swallowed. The scene labels below have no such condition.
            if (kindOf (button) == ParamChangeKind::discreteChange && statusValid)
                invoke (CommandTables::firstChannelSelect + i);

            return true;
        }
    }

    if (widgets.dropdownBlockLib != nullptr && source == static_cast<juce::ChangeBroadcaster*> (widgets.dropdownBlockLib.get()))
    {
        if (kindOf (widgets.dropdownBlockLib.get()) == ParamChangeKind::continuousChange)
        {
            // The id is read before the entry is selected again, so the command gets the user's
            // choice whatever that call does to the selection.
            const auto id = widgets.dropdownBlockLib->getSelectedId();
            widgets.dropdownBlockLib->selectItemById (id, false);
            invoke (packCommandId (CommandTables::insertFromLibrary, id));
        }

        return true;
    }

    for (int i = 0; i < EffectEditorWidgets::numScenes; ++i)
    {
        auto* label = widgets.labelSceneNumber[(size_t) i].get();

        if (label != nullptr && source == static_cast<juce::ChangeBroadcaster*> (label))
        {
            // Scene commands are numbered in a row like the channel ones: the label with index 3
            // invokes firstSceneSelect + 3.
            if (kindOf (label) == ParamChangeKind::click)
                invoke (CommandTables::firstSceneSelect + i);

            return true;
        }
    }

    // The pages object knows its own buttons, so this lookup both recognises the source and
    // returns the button to open.
    if (auto* pageButton = pages->findPageButton (source))
    {
        if (kindOf (pageButton) == ParamChangeKind::click)
            pages->openPage (pageButton);

        return true;
    }

    if (widgets.dropdownGlobalBlock != nullptr && source == static_cast<juce::ChangeBroadcaster*> (widgets.dropdownGlobalBlock.get()))
    {
        handleGlobalBlockAction();
        return true;
    }

    if (host == nullptr)
        return false;

    if (source == host->getWindowBroadcaster())
    {
        // A window message without the flag is claimed but leaves the enabled state alone.
        if (host->getCommStateFlag())
        {
            auto* midi = deviceManager != nullptr ? deviceManager->getMidiProcessing() : nullptr;
            // Communication that is not paused, or no MIDI processing at all, enables the
            // controls; a pause disables them.
            setControlsEnabled (midi == nullptr || ! midi->isCommPaused());
        }

        return true;
    }

    // Only a picker's message asks for the window's picker, which may not be made yet.
    if (auto* picker = dynamic_cast<PickerWindow*> (source); picker != nullptr && picker == host->getPickerWindow())
    {
        handlePickerEvent();
        return true;
    }

    return false;
}

// Relies on routeWidgetChange() for its preconditions: the host exists and its picker is the
// sender of the message. The picker is dereferenced without a check.
void EffectEditorContent::handlePickerEvent()
{
    auto* picker = host->getPickerWindow();
    int value = 0;

    switch (picker->getSelection (value))
    {
        case pickerClosed:
            closeDropDownPickers();
            break;

        case pickerChosen:
            // Splits the packed choice into two writes to the current block, bank first. A value
            // of 3079 is 3 * 1024 + 7, giving bank 3 and number 7; the mask limits the number to 0
            // to 1023.
            setParameter ({ currentBlockId, pickerBankParamId, paramKindSetValue, (float) (value >> 10) }, false, nullptr);
            setParameter ({ currentBlockId, pickerNumberParamId, paramKindSetValue, (float) (value & 0x3FF) }, false, nullptr);

            // A pinned picker stays open after a choice, so several entries can be tried in turn.
            if (! picker->isPinned())
                closeDropDownPickers();

            break;

        case pickerRefresh:
            startCabNameRefresh (false);
            break;

        case pickerManage:
            // The picker is closed before the command runs and also when there is no command
            // target.
            closeDropDownPickers();

            if (commandTarget != nullptr)
                commandTarget->invokeCommand (CommandTables::manageCabs);

            break;

        default:
            break;
    }
}

void EffectEditorContent::handleGlobalBlockAction()
{
    juce::int16 index = 0;
    const auto action = widgets.dropdownGlobalBlock->getAction (index);
    // The zero-based index becomes a slot counted from 1. The sum is an int, so even the largest
    // 16-bit index does not overflow.
    const auto slot = index + 1;

    switch (action)
    {
        case GlobalBlockCtrl::link:        sendBlockCommand (currentBlockId, slot, 0); break;
        case GlobalBlockCtrl::load:        sendBlockCommand (currentBlockId, slot, 1); break;
        case GlobalBlockCtrl::linkAndLoad: sendBlockCommand (currentBlockId, slot, 2); break;
        // Unlink uses the same last argument as link, 0, and is told apart by slot 0, which no
        // index from 0 upwards can produce.
        case GlobalBlockCtrl::unlink:      sendBlockCommand (currentBlockId, 0, 0); break;
        default:                           break;
    }
}

void EffectEditorContent::startCabNameRefresh (bool scratchpadOnly)
{
    if (deviceManager != nullptr)
        deviceManager->getCabinets().startRefreshCabNames (scratchpadOnly);
}

//==============================================================================
void EffectEditorContent::handleDeviceEvent (int code)
{
    // Closes the picker and opens it again for the same parameter, so that it is rebuilt after the
    // cabinet names or user cabs have changed. Does nothing when no picker is open for a
    // parameter.
    const auto reopenCabPicker = [this] (bool keepState)
    {
        if (pickerParamId == noParam)
            return;

        // Copied before the close, so the reopening does not depend on what closeDropDownPickers()
        // leaves in pickerParamId.
        const auto pseudoParam = pickerParamId;
        closeDropDownPickers (true, true, keepState);
        showCabPicker (pseudoParam);
    };

    // The branches exclude each other and the first match wins. An end that needs more than
    // enabling, such as setChannelEnded, must therefore stay out of enablingEvents, or its own
    // branch further down would not be reached. A new entry in disablingEvents needs an end that
    // enables the controls again.
    if (DeviceEventSlot::isEventOneOf (code, disablingEvents))
        setControlsEnabled (false);
    else if (code == Event::queryAllParamDefinitionsStarted)
    {
        // The bubble needs a host, but the controls are disabled with or without one.
        if (host != nullptr)
            host->showBubbleMessage (readingDefinitionsText, definitionsBubbleMs);

        setControlsEnabled (false);
    }
    else if (DeviceEventSlot::isEventOneOf (code, presetReplacingStarts))
    {
        // Requests still open refer to the preset that is about to be replaced, so they are
        // dropped at the start, before answers for the new one are wanted.
        cancelOutstandingRequests();
        setControlsEnabled (false);
    }
    else if (code == Event::initializationEnded)
    {
        setControlsEnabled (true);
        applyDeviceVersion();
    }
    else if (DeviceEventSlot::isEventOneOf (code, enablingEvents))
        setControlsEnabled (true);
    else if (code == Event::libraryLoadEnded)
    {
        libraryView->libraryLoadFinished();
        setControlsEnabled (true);
    }
    else if (code == Event::libraryCopyBlockEnded)
    {
        libraryView->queryFinished();
        setControlsEnabled (true);
    }
    else if (code == Event::libraryCopyAllBlocksEnded)
    {
        libraryView->saveAllBlocks();
        setControlsEnabled (true);
    }
    else if (code == Event::copyChannelEnded)
        libraryView->clearMatch();
    else if (code == Event::operationFailed)
        libraryView->operationFailed();
    else if (code == Event::refreshCabinetNamesEnded)
    {
        reopenCabPicker (true);
        setControlsEnabled (true);
    }
    else if (DeviceEventSlot::isEventOneOf (code, presetReplacingEnds) || code == Event::pastePresetEnded)
    {
        // A finished change, revert, clear or paste makes the library links of the old preset
        // content invalid.
        if (blockLibrary != nullptr)
            blockLibrary->clearLinks();

        // A paste skips the refresh of the library drop-down; the other three ends do it here.
        if (code != Event::pastePresetEnded)
            libraryView->refreshDropDown();

        requestBlockRefresh();
        setControlsEnabled (true);
    }
    else if (code == Event::setChannelEnded)
    {
        setControlsEnabled (true);
        // The values of the channel just left no longer apply, so the watch list starts again.
        resetWatchList();
    }
    else if (code == Event::resetBlockEnded)
    {
        resetWatchList();
        requestBlockRefresh();
        libraryView->clearMatch();
    }
    else if (code == Event::importUserCabEnded)
    {
        reopenCabPicker (false);

        // Queries the block only when it is a cabinet and no other panel is in the way. A picker
        // open for a parameter does not count as busy, so by itself it does not hold the query
        // back.
        if (currentBlockType == BlockType::cabinet && ! isPollBusy() && deviceManager != nullptr)
            deviceManager->getCapabilities().sendBlockQuery (currentBlockId);

        setControlsEnabled (true);
    }
}

void EffectEditorContent::requestBlockRefresh()
{
    // Block 0 stands for no selection and has nothing to query.
    if (currentBlockId == 0 || deviceManager == nullptr)
        return;

    deviceManager->getCapabilities().sendBlockQuery (currentBlockId);

    if (currentBlockType != BlockType::controllers)
        return;

    // The controllers block also needs the modifiers, so 3 to 34 are queried too, 32 blocks in
    // all. With the block itself and block 200 below, one refresh sends 34 queries.
    for (int modifier = 3; modifier <= 34; ++modifier)
        deviceManager->getCapabilities().sendBlockQuery (modifier);

    deviceManager->getCapabilities().sendBlockQuery (200);
}

//==============================================================================
bool EffectEditorContent::isPollBusy() const
{
    if (host == nullptr)
        return false;

    if (auto* panel = host->getVisiblePanel())
    {
        const auto isPicker = panel == static_cast<juce::Component*> (host->getPickerWindow());

        // The picker belongs to the block being edited, so polling goes on while it is open for a
        // parameter. Any other visible panel, or a picker without a parameter, makes the poll
        // busy.
        if (! isPicker || pickerParamId == noParam)
            return true;
    }

    return host->isPopupPanelVisible();
}

int EffectEditorContent::pollDevice()
{
    if (settings != nullptr && settings->getDeviceChanged())
    {
        // The flag is taken back as soon as it is seen, so one device change clears the version
        // once. The read below fills it again when the information is available.
        settings->setDeviceChanged (false);
        deviceVersion = {};
    }

    if (deviceManager != nullptr)
    {
        DeviceVersionInfo version;

        if (deviceManager->getIdentity().getVersionInfo (version, false))
        {
            deviceVersion = version;
            setModel (version.model);
        }
    }

    const auto busy = isPollBusy();
    const auto now = MillisecondClock::getMilliseconds();
    auto* midi = deviceManager != nullptr ? deviceManager->getMidiProcessing() : nullptr;
    // Counted once, before this poll sends anything. Requests added by pollPageControls() below do
    // not count against the limit for the state poll.
    const auto queued = midi != nullptr ? midi->getNumQueuedTransactions() : 0;

    followPresetStatus();

    // Another block or channel: its values are read afresh. The channel a block switch leaves
    // unknown (-1) until the grid record is read is no channel change.
    if (presetStatusValid
        && (lastPolledBlockId != currentBlockId || (lastPolledChannel >= 0 && lastPolledChannel != currentChannel)))
    {
        libraryView->refreshDropDown();
        resetWatchList();
    }

    if (currentBlockId != 0 && ! busy && settings != nullptr)
    {
        const auto due = [now] (juce::uint32 interval, juce::uint32 last)
        { return interval != 0 && MillisecondClock::distance (now, last) > interval; };

        if (due (settings->getParamPollInterval(), pageControlPollTime) && queued < fullQueue)
        {
            // The time is stored here because pollPageControls() is called without it; the state
            // and meter polls are given the time and store it themselves.
            pageControlPollTime = now;
            pollPageControls();
        }

        if (due (settings->getSlowPollInterval(), statePollTime) && queued < fullQueue)
            pollParameterStates (now);

        if (due (settings->getLivePollInterval(), meterPollTime))
        {
            pollMeters (now);
            // The graphs have no timer of their own and follow the meter interval.
            graphs->pollGraphValues (false);
        }
    }

    // Stored after the comparison above; any earlier, a new block or channel would compare equal
    // to itself and go unnoticed.
    lastPolledBlockId = currentBlockId;
    lastPolledChannel = currentChannel;
    libraryView->updateColour();

    updateGlobalBlockLink();
    updatePresetLabels();
    updateChannelButtons();
    updateBypassLook();
    updatePerformLook();

    pollRequests();
    // Counted after pollRequests(), so the caller gets what is still outstanding at the end of
    // this poll.
    return (int) getOutstandingRequests().size();
}

void EffectEditorContent::followPresetStatus()
{
    if (deviceManager != nullptr && deviceManager->getRecords().getPresetStatus (freshPresetStatus))
    {
        // Compared before presetStatus is overwritten below. A move from preset 12 to 13 enters
        // here, as does the first status after a gap; a new status for the same preset just
        // replaces the old one.
        if (! presetStatusValid || freshPresetStatus.getPresetNumber() != presetStatus.getPresetNumber())
        {
            if (blockLibrary != nullptr)
                blockLibrary->clearLinks();

            libraryView->refreshDropDown();
            // An open scene name edit belongs to the preset just left and must not carry over to
            // the new one.
            closeSceneNameEdits();
        }

        presetStatusValid = true;
        presetStatus = freshPresetStatus;
        return;
    }

    if (presetStatusValid)
    {
        // Once the status cannot be read, the old one is dropped instead of being kept as current.
        presetStatusValid = false;
        presetStatus = {};
    }
}

void EffectEditorContent::pollParameterStates (juce::uint32 now)
{
    statePollTime = now;

    for (auto* control : pageControls)
    {
        if (! control->isModifierAssignable())
            continue;

        auto& request = control->stateRequest;

        // One state request per control at a time: a slow answer makes the control miss a round
        // instead of piling up requests.
        if (request.isPending())
            continue;

        // A control may name a block of its own; effect id 0 means it belongs to the current
        // block.
        const auto block = control->getEffectId() != 0 ? control->getEffectId() : currentBlockId;
        requestParamState (block, control->getParamId());
        request.beginRequest (now);
    }
}

void EffectEditorContent::pollMeters (juce::uint32 now)
{
    meterPollTime = now;

    for (auto* control : pageControls)
    {
        if (dynamic_cast<Z3MeterCtrl*> (control) == nullptr)
            continue;

        auto& request = control->valueRequest;

        if (request.isPending())
            continue;

        // Meters are read from the current block, without the per-control block that
        // pollParameterStates() allows for. The request is marked as begun right after it is sent,
        // which keeps the next round from repeating it.
        requestParamNormalizedValue (currentBlockId, control->getParamId());
        request.beginRequest (now);
    }
}

void EffectEditorContent::updateGlobalBlockLink()
{
    if (widgets.dropdownGlobalBlock == nullptr)
        return;

    const auto linkable = currentBlockId == presetBlock
                          || (currentBlockId >= firstGridBlock && currentBlockId <= lastLinkableBlock);

    if (! linkable)
    {
        widgets.dropdownGlobalBlock->setVisible (false);
        return;
    }

    // A block without a record reads as unlinked.
    GridBlockRecord record;

    if (deviceManager == nullptr || ! deviceManager->getRecords().getGridBlock (currentBlockId, record))
        record = {};

    const auto g = record.getGlobalNumber();
    // Global number 0 is a valid link, so only negative numbers hide the control. The test also
    // has to come before the unsigned cast, which would turn -1 into 65535.
    const auto shown = g >= 0;

    if (shown)
        widgets.dropdownGlobalBlock->setGlobalNumber ((juce::uint16) g);

    widgets.dropdownGlobalBlock->setVisible (shown);
}

void EffectEditorContent::updatePerformLook()
{
    const auto performOpen = host != nullptr && host->isPerformPanelVisible();

    if (widgets.labelBlockArrow != nullptr)
        widgets.labelBlockArrow->setNormalTextColour (juce::Colour (performOpen ? performTextColour : normalTextColour));

    // While the perform panel is open the page controls are locked unless Shift is held. The key
    // is read when this runs, so pressing or releasing it takes effect at the next poll.
    const auto inputEnabled = ! performOpen || juce::ModifierKeys::currentModifiers.isShiftDown();

    for (auto* control : pageControls)
        control->setEditEnabled (inputEnabled);

    // With no block selected there are no controls to warn about, so the warning stays hidden.
    if (widgets.labelPerformWarning != nullptr)
        widgets.labelPerformWarning->setVisible (performOpen && currentBlockId != 0);
}

void EffectEditorContent::onResult (int status)
{
    libraryView->showSonofitResult (status);
}
