/*
 * Keeps the block editor's controls in step with the connected device by sending requests at
 * intervals, without waiting for the replies here. A tick enters through pollDevice(), which first
 * settles the version, the preset status and any block or channel switch, because a switch resets
 * the times and the watch list that the later requests depend on. Controls carry their own request
 * trackers, begun as a request goes out, and a pending tracker usually holds back a repeat until
 * it times out. Where change counters are supported, the watch list also keeps values of unchanged
 * blocks from being asked again. The panel holds the controls and the watch list, so this class
 * keeps just its poll times and the last block and channel.
 */
#include "EffectEditorPoll.h"

#include "EffectEditorContent.h"
#include "EffectEditorEdits.h"
#include "EffectEditorGraphs.h"
#include "EffectEditorHeader.h"
#include "EffectEditorHost.h"
#include "EffectEditorLibrary.h"
#include "EffectEditorPages.h"
#include "EffectEditorSpecialEdits.h"
#include "EffectEditorValues.h"
#include "controls/DropDownCtrl.h"
#include "controls/PelvoxControl.h"
#include "controls/Z3MeterCtrl.h"
#include "device/Ded3DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "platform/MillisecondClock.h"
#include "protocol/BlockTypes.h"
#include "protocol/MidiProcessing.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "tools/MidiRemotePanel.h"
#include "tools/PickerWindow.h"

namespace
{
/** The value request of a control that asks for none. */
constexpr int noRequest = 0;
constexpr int listParamKind = 1;
// From this many queued transactions on, the value and state polls wait; the meter and graph poll
// does not look at the queue.
constexpr int fullQueue = 50;

/** The block type the poll reads a bound block as: 6 for shunts, 0 for ids it does not know. */
int pollBlockType (juce::uint16 blockId)
{
    if (blockId >= 1024)
        return BlockType::shunt;

    // Types above the last known one become 0, so the switches on the type take their default
    // branch.
    const auto type = getEffectType (blockId);
    return type <= BlockType::last ? type : 0;
}

/** The first parameter a block type's poll does not ask: its pseudo-parameters start there. */
int firstUnpolledParam (int blockType)
{
    // The bound itself is already excluded: on a cabinet, parameter 105 is asked and 106 is not.
    // The default lies just above the largest 16-bit id, so it cuts off nothing.
    switch (blockType)
    {
        case BlockType::controllers:    return 130;
        case BlockType::cabinet:        return 106;
        case BlockType::sonofit:        return 21;
        case BlockType::irPlayer:       return 20;
        case BlockType::footController: return 6509;
        case BlockType::sceneMidi:      return 257;
        default:                        return 0x10000;
    }
}

bool isGlobalIntegerParam (int paramId)
{
    // Both ranges include their ends: 148 and 915 are read as integers, 147 and 916 with their
    // text.
    return paramId == 110 || (paramId >= 148 && paramId <= 915) || (paramId >= 1300 && paramId <= 1331);
}
} // namespace

//==============================================================================
bool EffectEditorPoll::isPollBusy() const
{
    if (owner.host == nullptr)
        return false;

    if (auto* panel = owner.host->getVisiblePanel())
    {
        // The picker does not stop the poll while it is open for a parameter; without one it
        // counts as busy like any other panel.
        const auto isPicker = panel == static_cast<juce::Component*> (owner.host->getPickerWindow());

        if (! isPicker || owner.pickerParamId == EffectEditorContent::noParam)
            return true;
    }

    return owner.host->isPopupPanelVisible();
}

int EffectEditorPoll::pollDevice()
{
    // The flag is consumed here, and the old version is dropped at once so that the previous
    // device's version does not stay in use if the new identity cannot be read yet.
    if (owner.settings != nullptr && owner.settings->getDeviceChanged())
    {
        owner.settings->setDeviceChanged (false);
        owner.deviceVersion = {};
    }

    if (owner.deviceManager != nullptr)
    {
        // Read into a local, so a failed read leaves the panel's version and model as they were.
        DeviceVersionInfo version;

        if (owner.deviceManager->getIdentity().getVersionInfo (version, false))
        {
            owner.deviceVersion = version;
            owner.setModel (version.model);
        }
    }

    const auto busy = isPollBusy();
    const auto now = MillisecondClock::getMilliseconds();
    auto* midi = owner.deviceManager != nullptr ? owner.deviceManager->getMidiProcessing() : nullptr;
    // Sampled once per tick: with 49 queued, the value poll and the state poll may both still run,
    // as the count is not read again between them.
    const auto queued = midi != nullptr ? midi->getNumQueuedTransactions() : 0;

    // Has to run before the switch test below, which relies on the validity it sets.
    followPresetStatus();

    // Another block or channel: its values are read afresh. The channel a block switch leaves
    // unknown (-1) until the grid record is read is no channel change.
    if (owner.presetStatusValid
        && (lastPolledBlockId != owner.currentBlockId
            || (lastPolledChannel >= 0 && lastPolledChannel != owner.currentChannel)))
    {
        owner.libraryView->refreshDropDown();
        resetWatchList();
    }

    if (owner.currentBlockId != 0 && ! busy && owner.settings != nullptr)
    {
        // An interval of 0 turns a poll off. The comparison is strict: with an interval of 100 and
        // a last time of 1000, the poll is due at 1101, not at 1100.
        const auto due = [now] (juce::uint32 interval, juce::uint32 last)
        { return interval != 0 && MillisecondClock::distance (now, last) > interval; };

        // The time is stamped only when the poll really runs, so a poll held back by a full queue
        // is tried again on the next tick.
        if (due (owner.settings->getParamPollInterval(), pageControlPollTime) && queued < fullQueue)
        {
            pageControlPollTime = now;
            pollPageControls();
        }

        if (due (owner.settings->getSlowPollInterval(), statePollTime) && queued < fullQueue)
            pollParameterStates (now);

        if (due (owner.settings->getLivePollInterval(), meterPollTime))
        {
            // The graphs have no time of their own; they share the meters' interval and stamp.
            pollMeters (now);
            owner.graphs->pollGraphValues (false);
        }
    }

    // Stored after the switch test has used the old values; stored earlier, a switch would never
    // be noticed.
    lastPolledBlockId = owner.currentBlockId;
    lastPolledChannel = owner.currentChannel;
    owner.libraryView->updateColour();

    // The header is refreshed even while the poll is busy or no block is selected.
    owner.header->updateGlobalBlockLink();
    owner.header->updatePresetLabels();
    owner.header->updateChannelButtons();
    owner.header->updateBypassLook();
    owner.header->updatePerformLook();

    // Runs before the count is taken, so the returned number already reflects this step.
    owner.pollRequests();
    return (int) owner.getOutstandingRequests().size();
}

void EffectEditorPoll::followPresetStatus()
{
    // Read into a separate record so that the status held so far is still there to compare the
    // preset number with.
    if (owner.deviceManager != nullptr && owner.deviceManager->getRecords().getPresetStatus (owner.freshPresetStatus))
    {
        // A first valid status counts as a new preset too, including the first one after the
        // status was lost.
        if (! owner.presetStatusValid
            || owner.freshPresetStatus.getPresetNumber() != owner.presetStatus.getPresetNumber())
        {
            if (owner.blockLibrary != nullptr)
                owner.blockLibrary->clearLinks();

            owner.libraryView->refreshDropDown();
            owner.header->closeSceneNameEdits();
        }

        // Copied on each successful read, not just on a new preset, so the rest of the status
        // stays current as well.
        owner.presetStatusValid = true;
        owner.presetStatus = owner.freshPresetStatus;
        return;
    }

    if (owner.presetStatusValid)
    {
        owner.presetStatusValid = false;
        owner.presetStatus = {};
    }
}

void EffectEditorPoll::pollParameterStates (juce::uint32 now)
{
    statePollTime = now;

    for (auto* control : owner.pageControls)
    {
        if (! control->isModifierAssignable())
            continue;

        // This tracker is separate from the value's, so a state request and a value request can be
        // outstanding for one control together.
        auto& request = control->stateRequest;

        if (request.isPending())
            continue;

        // A control with effect id 0 belongs to the block being edited.
        const auto block = control->getEffectId() != 0 ? control->getEffectId() : owner.currentBlockId;
        owner.requestParamState (block, control->getParamId());
        request.beginRequest (now);
    }
}

void EffectEditorPoll::pollMeters (juce::uint32 now)
{
    meterPollTime = now;

    for (auto* control : owner.pageControls)
    {
        if (dynamic_cast<Z3MeterCtrl*> (control) == nullptr)
            continue;

        // Meters share this tracker with the page poll, so a value request still pending from
        // there holds the meter back for this round.
        auto& request = control->valueRequest;

        if (request.isPending())
            continue;

        owner.requestParamNormalizedValue (owner.currentBlockId, control->getParamId());
        request.beginRequest (now);
    }
}

//==============================================================================
int EffectEditorPoll::getValueRequestKind (const QELEffectParam& control, int blockType)
{
    const auto paramId = (int) control.getParamId();

    // Tested before the block type, so the limits also hold for types whose parameters are
    // otherwise all read as integers.
    if (paramId == EffectEditorContent::noParam || paramId >= firstUnpolledParam (blockType))
        return noRequest;

    switch (blockType)
    {
        case BlockType::global: return isGlobalIntegerParam (paramId) ? paramKindRawValue : paramKindValueWithText;
        case BlockType::sceneMidi: return paramKindRawValue;
        case BlockType::amplifier:
            // Parameter 134 is read with its text even if a list drop-down shows it; the other
            // amplifier parameters go on to the general rule below.
            if (paramId == 134)
                return paramKindValueWithText;
            break;
        case BlockType::modifier:
            if (paramId == 0)
                return paramKindRawValue;
            break;
        default:
            break;
    }

    // A list drop-down needs just the integer, unless a modifier is active on it; then it is read
    // with text like the other controls.
    const auto isList = control.getParamKind() == listParamKind && dynamic_cast<const Z3DropDownCtrl*> (&control) != nullptr;
    return isList && ! control.isModifierActive() ? paramKindRawValue : paramKindValueWithText;
}

//==============================================================================
void EffectEditorPoll::pollPageControls()
{
    auto& watch = owner.getWatchedObjects();

    // 1. The type drop-down.
    auto* typeDropDown = owner.widgets.dropdownType.get();

    // Settling is checked on the control itself, so a type request still in progress is not
    // doubled.
    if (typeDropDown != nullptr && typeDropDown->getParamId() != EffectEditorContent::noParam
        && watch.isParamSettled (typeDropDown))
    {
        owner.requestParamValueText (owner.currentBlockId, typeDropDown->getParamId());
        typeDropDown->valueRequest.beginRequest();
    }

    // 2. The block's data, which names its channels.
    if (owner.currentBlockId == 0)
        owner.valueReplies->forgetChannelNames();
    else if (getChannelCount (pollBlockType (owner.currentBlockId)) > 1
             && watch.isSettled (owner.currentBlockId, &owner.watchValue))
    {
        owner.watchValue.beginRequest();
        owner.requestBlockData (owner.currentBlockId);
    }

    // With counters a value is asked again once its block's counter moved; a request whose reply
    // was lost is asked again after its time-out as well, else it would wait for the next change.
    const auto counters = watch.countersSupported();

    const auto timedOut = [] (TrackedValue& request)
    {
        // The order matters: isPending() clears the flag itself once the time-out has passed, so
        // the flag must be read first. A second call for the same request would answer false.
        const auto wasPending = request.pending;
        return ! request.isPending() && wasPending;
    };

    // 3. The watcher labels of the parameters that choose the pages.
    for (auto* watcher : owner.watcherControls)
    {
        const auto due = watcher->isModifierActive() || timedOut (watcher->valueRequest)
                         || (counters ? watch.hasChanged (watcher->getEffectId()) : ! watcher->valueRequest.isPending());

        if (due)
            requestValue (*watcher, owner.resolveBlock (watcher->getEffectId()), paramKindValueWithText);
    }

    // 4. The page's controls and those of the embedded panel's tab in front.
    juce::Array<QELEffectParam*> targets;
    // Gathered in one list so that the embedded panel's controls go through the same steps as the
    // page's.
    targets.addArray (owner.pageControls);

    if (auto* remote = owner.pages->getEmbeddedPanel())
        remote->getCurrentTabControls (targets);

    for (auto* control : targets)
    {
        const auto blockId = owner.resolveBlock (control->getEffectId());
        const auto blockType = pollBlockType (blockId);

        // a. Due: with counters once the control's block moved, else once no request waits.
        const auto due = control->isModifierActive() || timedOut (control->valueRequest)
                         || (counters ? watch.isSettled (control->getEffectId(), &control->valueRequest)
                                      : ! control->valueRequest.isPending());

        // b. The value.
        if (due && control->getParamId() != EffectEditorContent::noParam)
            if (const auto kind = getValueRequestKind (*control, blockType); kind != noRequest)
                requestValue (*control, blockId, kind);

        // c. The range of a parameter whose definition changes with other values.
        if (control->hasDynamicParamInfo() && ! control->definitionRequest.isPending())
        {
            // Does not depend on the change counters: the definition is asked for again on each
            // pass that finds no definition request pending.
            owner.requestParamDefinition (blockId, control->getParamId());
            control->definitionRequest.beginRequest();
        }

        // d. The secondary value, shown by the control's companion.
        auto* companion = control->getCompanionParam();
        const auto secondaryId = control->getSecondaryParamId();

        if (companion != nullptr && secondaryId != EffectEditorContent::noParam && watch.isParamSettled (companion))
        {
            // On a cabinet a PelvoxControl's secondary value is read with its text; in other cases
            // the integer is enough.
            const auto asText = blockType == BlockType::cabinet && dynamic_cast<PelvoxControl*> (control) != nullptr;
            asText ? owner.requestParamValueText (blockId, secondaryId)
                   : owner.requestParamIntegerValue (blockId, secondaryId);
            companion->valueRequest.beginRequest();
        }
    }

    // Must come after the loops above: marking the blocks as seen earlier would hide their changes
    // from the tests there.
    watch.setAllSeen();
    owner.pollObjectValues();
}

void EffectEditorPoll::requestValue (QELEffectParam& control, juce::uint16 blockId, int kind)
{
    // Any kind other than the raw value is sent as a text request, so callers must filter out
    // noRequest first.
    if (kind == paramKindRawValue)
        owner.requestParamIntegerValue (blockId, control.getParamId());
    else
        owner.requestParamValueText (blockId, control.getParamId());

    control.valueRequest.beginRequest();
}

void EffectEditorPoll::resetWatchList()
{
    // Zeroed times make the polls due as soon as the clock reads more than their interval, rather
    // than a full interval after the last run.
    pageControlPollTime = meterPollTime = statePollTime = 0;
    owner.watchValue.reset (0);
    owner.valueReplies->reset();
    owner.edits->getSpecialEdits().forgetTaps();

    auto& watch = owner.getWatchedObjects();
    watch.clear();

    // Without counters the list stays empty, and the polls go by pending requests alone.
    if (! watch.countersSupported())
        return;

    const auto watchBlockOf = [&watch] (const QELEffectParam* control)
    {
        // Controls with effect id 0 add no entry to the list here.
        if (control != nullptr && control->getEffectId() != 0)
            watch.addObject (control->getEffectId()); // an id watched already is not added again
    };

    for (auto* control : owner.pageControls)
        watchBlockOf (control);

    watchBlockOf (owner.widgets.dropdownType.get());

    for (auto* control : owner.watcherControls)
        watchBlockOf (control);

    // The MIDI/remote panel's controls, polled with the page's (all of them on the Global block).
    if (auto* remote = owner.pages->getEmbeddedPanel(); remote != nullptr && remote->isVisible())
    {
        juce::Array<QELEffectParam*> tabControls;
        remote->getCurrentTabControls (tabControls);

        for (auto* control : tabControls)
            watchBlockOf (control);
    }
}

void EffectEditorPoll::remoteTabChanged()
{
    // The next tick asks every control of the new tab for its value.
    pageControlPollTime = 0;
    // Keeps the blocks on the list and resets just their counters, unlike resetWatchList(), which
    // builds the list anew.
    owner.getWatchedObjects().resetAll();
}

