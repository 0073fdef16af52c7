/*
 * Polls the device for what the switch editor shows and sorts the replies into tracked values.
 * Each tick enters at pollParameters, which sends a round of requests when its conditions hold and
 * then lets the link handle pending requests. Replies come back through takeValueText and
 * takeIntegerValue, which locate the record by object and parameter arithmetic, store the value
 * and notify the listener. The two directions share refreshAll: a reply that reveals a new
 * dependency, such as an override, sets it, and the next round asks everything again. Followed
 * controllers and EZ mode exclude each other, both when polling and when taking replies.
 */
#include "footcontroller/KwSwitchPoller.h"

#include "device/Ded3DeviceManager.h"
#include "effects/EffectInstanceRecord.h"
#include "footcontroller/KwSwitchParameters.h"
#include "footcontroller/SwitchEditorSupport.h"
#include "platform/MillisecondClock.h"
#include "protocol/MidiProcessing.h"
#include "settings/Ded3GlobalConfiguration.h"

namespace
{
/** The foot controller's parameters: the first of each group; L is the layout, S the switch. */
constexpr int tapCategoryBase = 0, holdCategoryBase = 972;
// Each half lies in one block: categories at 0-107, functions at 108-215, displays at 216-323 and
// values from 324, all relative to the half's base.
constexpr int functionOffset = 108, displayOffset = 216, valuesOffset = 324;
// A group has 9 layouts of 12 switches, so 108 entries, and the values take six times that, 648.
// The tap block therefore ends at 324 + 648 = 972, exactly where the hold block begins; the range
// checks in takeIntegerValue rely on this.
constexpr int groupSize = 108, valuesPerSwitch = 6, valuesGroupSize = 648;
// Nine layouts of 132 characters fill 1188 parameters, so the tap labels end at 3429, where the
// hold labels start, and a single range test covers both.
constexpr int tapLabelBase = 2241, holdLabelBase = 3429, labelsPerLayout = 132, labelLength = 11;
constexpr int firstLayoutName = 1944, layoutNameLength = 32;
constexpr int ezModeParameter = 2232, ezUnitIndexParameter = 2233, ezSelectedSwitchParameter = 2234;
constexpr int ezUnitCountParameter = 2236, ezLayoutParameter = 4617, firstEzSwitchCount = 4726;
constexpr int ezViewParameter = 5644, firstFollowLayoutParameter = 2237;
constexpr int firstRingColour = 4618, switchTextsLayoutParameter = 5602, firstSwitchTexts = 5603;

/** The per-preset object: the override of each layout switch and the definitions' colours. */
constexpr int firstOverride = 960, firstPerPresetColour = 1069, perPresetFunctionOffset = 24;

/** The global settings: the bank size and the default ring colours. */
constexpr int bankSizeParameter = 78;
// The position in this list is the index into colourDefaults and the argument of getColourDefault,
// so reordering it would reassign the colours.
constexpr int colourDefaultParameters[] { 6119, 6120, 6121, 6122, 6123, 6124, 6125, 7440, 14896, 14897, 14898 };

// Categories that need extra reading: for the first, value 1 names a per-preset switch, counted
// from 1; for the second, the tap function's definition is requested again.
constexpr int perPresetCategory = 9, looperCategory = 8;

/** The EZ values that mean "none" while EZ mode is off. */
constexpr int noUnitIndex = 3, noSelectedSwitch = 12, noEzLayout = 9, noEzView = 2, noSwitchCount = 13;

// Keeps the low 16 bits and reads them as a signed number, so a raw 65535 becomes -1 and 5 stays
// 5. Overrides and function values pass through here because a negative one has a meaning of its
// own.
int signed16 (juce::int32 raw) noexcept
{
    return (int) (juce::int16) (raw & 0xFFFF);
}

// For the tap half, layout 2, switch 5 gives 12 * 2 + 5 = 29; the hold half gives 972 + 29 = 1001.
// Callers add functionOffset or displayOffset to reach the same switch's other groups.
int categoryParameter (bool tap, int layout, int s)
{
    return KwSwitchParameters::parameterOf (tap, SwitchEditorSupport::categorySlot, layout, s);
}

// The index i runs from 0. Hold half, layout 1, switch 2, i = 3 gives 972 + 324 + 72 + 12 + 3 =
// 1383, which takeHalfInteger splits up again.
int valueParameter (bool tap, int layout, int s, int i)
{
    return KwSwitchParameters::parameterOf (tap, SwitchEditorSupport::firstValueSlot + i, layout, s);
}

// Gives the first character's parameter, which stands for the whole label: tap half, layout 1,
// switch 2 gives 2241 + 132 + 22 = 2395.
int labelParameter (bool tap, int layout, int s)
{
    return KwSwitchParameters::parameterOf (tap, SwitchEditorSupport::customSlot, layout, s);
}
} // namespace

// Sends nothing itself. The EZ fields start at their "none" values, so nothing reads as chosen
// before the device has answered.
KwSwitchPoller::KwSwitchPoller (Z3ComponentComm& link, const Z3ComponentComm::Services& linkServices, Listener& listenerToUse)
    : comm (link), services (linkServices), listener (listenerToUse)
{
    for (auto& values : switchValues)
        values.reset();

    forgetEzChoices();
}

// Without a device manager the pairs stay as they were. Both pollEzMode and takeIntegerValue
// choose their parameters by the result, so requests and replies change over together.
void KwSwitchPoller::readDeviceFeatures()
{
    auto* devices = services.devices;

    if (devices == nullptr)
        return;

    int first = 0, second = 0, third = 0, fourth = 0;
    // When the device lacks the feature, the parameter becomes 0xFFFF, which ExtraPair::valid()
    // rejects.
    extraPairsValid = devices->getCapabilities().getFeatureParams6 (first, second, third, fourth);
    extraPairs[0] = { first, extraPairsValid ? second : 0xFFFF };
    extraPairs[1] = { third, extraPairsValid ? fourth : 0xFFFF };
}

//==============================================================================
void KwSwitchPoller::resetCurrentSwitch()
{
    for (auto* half : { &tapValues, &holdValues })
    {
        for (auto* value : { &half->category, &half->function, &half->display, &half->customLabel })
            value->reset (0);

        for (auto& value : half->values)
            value.reset (0);
    }

    // Both are needed: refreshAll makes the forced requests go out even when not due, and a zero
    // lastPoll makes the interval count from time 0 instead of from the last round.
    refreshAll = true;
    lastPoll = 0;

    for (auto object : { footControllerObject, presetSwitchObject })
        comm.getWatchedObjects().resetObject ((juce::uint16) object);
}

// The poll functions send their tracked requests through here. Passing force alone is not enough
// to repeat a request early, so steady polling does not flood the queue.
bool KwSwitchPoller::ask (int object, TrackedValue& value, bool force, bool text, int parameterId)
{
    // A forced value is asked when it is not due only while everything is asked again.
    return SwitchEditorSupport::askTracked (comm, object, value, force && refreshAll, text, parameterId);
}

// Two parts with different rhythms: the round of requests is gated, while the link's pending
// requests are handled on every call, even when the editor is hidden.
void KwSwitchPoller::pollParameters (bool shown)
{
    const auto* settings = services.settings;
    // Without settings the interval is 0, which the condition below takes as "do not poll".
    const auto interval = settings != nullptr ? settings->getSwitchPollInterval() : 0u;
    const auto now = MillisecondClock::getMilliseconds();
    auto* midi = services.midi;

    // A full queue postpones the round without touching lastPoll, so it is tried again on the next
    // tick. With no MIDI service there is no queue to wait for.
    if (shown && interval != 0
        && MillisecondClock::distance (lastPoll, now) >= interval
        && (midi == nullptr || midi->getNumQueuedTransactions() < queueLimit))
    {
        lastPoll = now;

        if (auto* devices = services.devices)
        {
            int preset = -1;

            if (devices->getRecords().getPresetNumber (preset))
            {
                // The first preset number seen is only recorded, as there is nothing to compare it
                // with. A later change makes every per-preset value stale, so this must come
                // before the requests below, which read refreshAll.
                if (hasPresetCopy && preset != lastPreset)
                    refreshAll = true;

                hasPresetCopy = true;
                lastPreset = preset;
            }
        }

        ask (globalObject, bankSize, false, false, bankSizeParameter);

        if (extraPairsValid && extraPairs[0].valid())
            ask (extraPairs[0].objectId, arrangementMode, false, false, extraPairs[0].parameterId);

        for (size_t i = 0; i < colourDefaults.size(); ++i)
            ask (globalObject, colourDefaults[i], false, false, colourDefaultParameters[i]);

        // Read once, so that both halves and the twelve switches are asked for the same layout
        // even though the listener owns the position.
        const auto position = listener.getPollPosition();
        pollCurrentHalf (true, position);
        pollCurrentHalf (false, position);

        for (int layout = 0; layout < numLayouts; ++layout)
            ask (footControllerObject, layoutNames[(size_t) layout], true, true, firstLayoutName + layoutNameLength * layout);

        pollSwitches (true, position);
        pollEzMode (true);

        // Cleared only after the last request, since ask, pollCurrentHalf and pollSwitches all
        // read it. Clearing it earlier would leave the rest of the round unforced. A reply handled
        // in pollRequests below can set it again for the next round.
        refreshAll = false;
        // Must follow pollSwitches, which uses hasChanged on the same watched objects to decide
        // whether to fetch the switch texts.
        comm.getWatchedObjects().setAllSeen();
        comm.pollObjectValues();
    }

    comm.pollRequests();
}

// Asks for the category, function, display, custom label and values of the one switch being
// edited, filling the half that getHalfValues hands out. takeHalfInteger and takeValueText match
// the replies against the position at the time they arrive.
void KwSwitchPoller::pollCurrentHalf (bool tap, Position position)
{
    const auto currentLayout = position.layout, currentSwitch = position.switchIndex;
    auto& half = tap ? tapValues : holdValues;
    // Function and display sit at fixed distances from the category, so only this parameter is
    // computed: 29 leads to 137 and 245.
    const auto category = categoryParameter (tap, currentLayout, currentSwitch);
    ask (footControllerObject, half.category, true, false, category);
    ask (footControllerObject, half.function, true, false, category + functionOffset);
    ask (footControllerObject, half.display, true, false, category + displayOffset);
    ask (footControllerObject, half.customLabel, true, true, labelParameter (tap, currentLayout, currentSwitch));

    // Values 1-6 are asked for the value drop-downs that show: the tap half's forced, the hold
    // half's when due, and all of the hold half's while everything is asked again.
    for (int i = 0; i < SwitchFunctionValues::numValues; ++i)
    {
        if (listener.isFunctionValueShown (tap, i) || (! tap && refreshAll))
            ask (footControllerObject, half.values[(size_t) i], tap, false, valueParameter (tap, currentLayout, currentSwitch, i));
    }
}

// Reads what the twelve switches of the shown layout need. Several requests depend on values from
// earlier replies, so a newly changed switch can take more than one round to be complete.
void KwSwitchPoller::pollSwitches (bool force, Position position)
{
    const auto currentLayout = position.layout;
    auto& watched = comm.getWatchedObjects();

    // The texts are not asked through ask, so this test is what keeps them from being requested in
    // every round.
    if (refreshAll || watched.hasChanged ((juce::uint16) footControllerObject) || watched.hasChanged ((juce::uint16) presetSwitchObject))
    {
        // The twelve text parameters carry no layout number, so the layout has to be written
        // before they are requested.
        writeValue (footControllerObject, switchTextsLayoutParameter, (float) currentLayout);

        for (int s = 0; s < numSwitches; ++s)
        {
            switchValues[(size_t) s].texts.beginRequest();
            comm.requestParamValueText (footControllerObject, firstSwitchTexts + s);
        }
    }

    // Index of the layout's first switch within a group of 108. For layout 2 it is 24, so switch 5
    // has ring colour 4618 + 24 + 5 = 4647 and override 960 + 24 + 5 = 989.
    const auto first = numSwitches * currentLayout;

    for (int s = 0; s < numSwitches; ++s)
    {
        auto& values = switchValues[(size_t) s];
        ask (footControllerObject, values.ringColour, force, false, firstRingColour + first + s);
        ask (presetSwitchObject, values.perPresetOverride, force, false, firstOverride + first + s);

        // The category and function of the per-preset switch that overrides this one.
        if (const auto x = values.perPresetOverride.value; juce::isPositiveAndBelow (x, numPerPreset))
        {
            // The override x, from 0, indexes three runs of the per-preset object: x = 5 reads
            // category 5, function 24 + 5 = 29 and colour 1069 + 5 = 1074.
            ask (presetSwitchObject, values.perPresetCategory, force, true, x);
            ask (presetSwitchObject, values.perPresetFunction, force, true, perPresetFunctionOffset + x);
            ask (presetSwitchObject, perPresetColours[(size_t) x], force, false, firstPerPresetColour + x);
        }

        ask (footControllerObject, values.tapCategory, force, true, categoryParameter (true, currentLayout, s));

        if (values.tapCategory.value == perPresetCategory)
        {
            ask (footControllerObject, values.tapValue1, force, false, valueParameter (true, currentLayout, s, 0));

            // Value 1 counts per-preset switches from 1, unlike the override. A value of 3 means
            // colour entry 2 and parameter 1071; 0 or less names no switch and asks nothing.
            if (const auto v = values.tapValue1.value; v >= 1 && v <= numPerPreset)
                ask (presetSwitchObject, perPresetColours[(size_t) (v - 1)], force, false, firstPerPresetColour + v - 1);
        }

        ask (footControllerObject, values.tapFunction, force, true, categoryParameter (true, currentLayout, s) + functionOffset);

        if (values.definitionRefresh)
        {
            // Cleared first so that the definition is requested once for each change that
            // takeValueText notices, not in every round.
            values.definitionRefresh = false;
            comm.requestParamDefinition (footControllerObject, categoryParameter (true, currentLayout, s) + functionOffset);
        }

        ask (footControllerObject, values.holdCategory, force, true, categoryParameter (false, currentLayout, s));

        if (values.holdCategory.value == perPresetCategory)
            ask (footControllerObject, values.holdValue1, force, false, valueParameter (false, currentLayout, s, 0));

        ask (footControllerObject, values.holdFunction, force, true, categoryParameter (false, currentLayout, s) + functionOffset);
    }
}

// The mode is asked in every round, and its last known value selects the branch: EZ details when
// on, otherwise the followed controllers.
void KwSwitchPoller::pollEzMode (bool force)
{
    ask (footControllerObject, ez.mode, force, false, ezModeParameter);

    if (ez.mode.value == 1)
    {
        ask (footControllerObject, ez.unitCount, force, false, ezUnitCountParameter);
        ask (footControllerObject, ez.unitIndex, force, false, ezUnitIndexParameter);

        // The switch count has one parameter per unit, so the unit must be known first. The "none"
        // index 3 fails this test; unit 1 reads 4727.
        if (juce::isPositiveAndBelow (ez.unitIndex.value, 3))
            ask (footControllerObject, ez.switchCount, force, false, firstEzSwitchCount + ez.unitIndex.value);

        ask (footControllerObject, ez.view, force, false, ezViewParameter);
        ask (footControllerObject, ez.layout, force, false, ezLayoutParameter);

        // This choice between the extra pair and the foot controller's own parameter depends on
        // readDeviceFeatures having run.
        if (extraPairsValid && extraPairs[1].valid())
            ask (extraPairs[1].objectId, ez.selectedSwitch, force, false, extraPairs[1].parameterId);
        else
            ask (footControllerObject, ez.selectedSwitch, force, false, ezSelectedSwitchParameter);

        // Followed positions are not asked while EZ mode is on; takeFollowReply ignores them then
        // as well.
        return;
    }

    if (! following)
        return;

    // The first controller followed gives the editor's layout and view.
    for (int n = 0; n < numViews; ++n)
    {
        auto& layout = followLayouts[(size_t) n];

        if (! layout.hasParameter())
            continue;

        ask (layout.objectId, layout.tracked, force, false, layout.parameterId);

        // A controller can have a layout but no view: setFollowTargets fills the view only if the
        // device offers window parameters.
        if (auto& view = followViews[(size_t) n]; view.hasParameter())
            ask (view.objectId, view.tracked, force, false, view.parameterId);

        break;
    }
}

//==============================================================================
void KwSwitchPoller::takeValueText (const ParamInfo& info)
{
    const int id = info.parameterId;
    const auto value = juce::roundToInt (info.value);

    // Comes first because followed parameters belong to the foot controller object too, and a
    // reply taken there must not be sorted a second time.
    if (takeFollowReply (info, value))
        return;

    const auto [currentLayout, currentSwitch] = listener.getPollPosition();

    if (info.effectId == footControllerObject)
    {
        // A name is the reply to its own read: the echo of a character's write carries that
        // character, not the name.
        if (id >= firstLayoutName && id < firstLayoutName + numLayouts * layoutNameLength)
        {
            const auto layout = (id - firstLayoutName) / layoutNameLength;

            // Only the first of a name's 32 parameters stands for the whole name. Parameter 1977
            // is 33 past the start, so it is character 1 of layout 1 and is dropped.
            if ((id - firstLayoutName) % layoutNameLength != 0 || ! layoutNames[(size_t) layout].pending)
                return;

            layoutNames[(size_t) layout].complete (info.text);
            listener.layoutNameRead (layout, info.text);
        }
        else if (id >= firstSwitchTexts && id < firstSwitchTexts + numSwitches)
        {
            auto& switchTexts = switchValues[(size_t) (id - firstSwitchTexts)].texts;
            // One reply carries two fields of 11 characters back to back: 0-10 go to the main text
            // and 11-21 to secondText.
            switchTexts.complete (info.text.substring (0, labelLength));
            switchTexts.secondText = info.text.substring (labelLength, 2 * labelLength);
            listener.switchRead (id - firstSwitchTexts);
        }
        else if (id >= tapLabelBase && id < holdLabelBase + numLayouts * labelsPerLayout)
        {
            // A label counts only if it belongs to the switch being edited now and was asked for.
            // One that arrives after the user has moved to another switch matches neither half.
            for (auto tap : { true, false })
                if (auto& label = (tap ? tapValues : holdValues).customLabel;
                    id == labelParameter (tap, currentLayout, currentSwitch) && label.pending)
                {
                    label.complete (info.text);
                    listener.customLabelRead (tap);
                }
        }
        else if (id < 2 * groupSize || (id >= holdCategoryBase && id < holdCategoryBase + 2 * groupSize))
        {
            const auto tap = id < holdCategoryBase;
            // Parameter 1085 is in the hold block at offset 113; that is past 107, so it is a
            // function, and 113 % 12 makes it switch 5.
            const auto offset = id - (tap ? tapCategoryBase : holdCategoryBase);
            auto& values = switchValues[(size_t) (offset % numSwitches)];
            auto& tracked = offset < groupSize ? (tap ? values.tapCategory : values.holdCategory)
                                               : (tap ? values.tapFunction : values.holdFunction);
            tracked.takeValue (value);
            tracked.complete (info.text);

            // The flag is picked up by the next pollSwitches, which requests the definition of the
            // tap function. Hold categories do not set it.
            if (tap && offset < groupSize && value == looperCategory && tracked.hasChanged())
                values.definitionRefresh = true;

            // A per-preset function's value 1 (and the colour of the switch it names) is read
            // by the next poll, which asks everything.
            if (offset < groupSize && value == perPresetCategory && tracked.hasChanged())
                refreshAll = true;

            listener.switchRead (offset % numSwitches);
        }
    }
    else if (info.effectId == presetSwitchObject && id < 2 * numPerPreset)
    {
        // Stored with every switch of the layout that this per-preset switch overrides.
        const auto definition = id % numPerPreset;

        // Several switches may share one override, so the loop continues after a match.
        for (auto& values : switchValues)
        {
            if (values.perPresetOverride.value != definition)
                continue;

            auto& tracked = id < numPerPreset ? values.perPresetCategory : values.perPresetFunction;
            tracked.takeValue (value);
            tracked.complete (info.text);
        }

        listener.ringColoursRead();
    }
}

// Sorts by object, then by parameter range. Followed parameters and the device's extra pairs come
// first because their object and parameter numbers are known only at run time.
void KwSwitchPoller::takeIntegerValue (const ParamInfo& info)
{
    const int id = info.parameterId;
    const auto raw = info.intValue;

    if (takeFollowReply (info, raw))
        return;

    if (extraPairsValid && info.effectId == extraPairs[0].objectId && id == extraPairs[0].parameterId)
    {
        arrangementMode.takeValue (raw);

        // The listener hears only of a real change, not of each polled confirmation.
        if (arrangementMode.hasChanged())
            listener.arrangementModeRead();

        return;
    }

    if (info.effectId == (extraPairsValid ? extraPairs[1].objectId : footControllerObject)
        && id == (extraPairsValid && extraPairs[1].valid() ? extraPairs[1].parameterId : ezSelectedSwitchParameter))
    {
        ez.selectedSwitch.takeValue (raw);
        return;
    }

    if (info.effectId == globalObject)
    {
        if (id == bankSizeParameter)
            bankSize.takeValue (raw);

        for (size_t i = 0; i < colourDefaults.size(); ++i)
            if (id == colourDefaultParameters[i])
                colourDefaults[i].takeValue (raw);

        listener.ringColoursRead();
        return;
    }

    if (info.effectId == presetSwitchObject)
    {
        if (id >= firstOverride && id < firstOverride + numLayouts * numSwitches)
        {
            const auto s = (id - firstOverride) % numSwitches;
            auto& override = switchValues[(size_t) s].perPresetOverride;
            // The sign matters: a negative override means that no per-preset switch applies, and
            // the tests here and in pollSwitches rely on it.
            override.takeValue (signed16 (raw));

            // The overriding switch's category, function and colour are read by the next poll.
            if (override.hasChanged() && override.value >= 0)
                refreshAll = true;

            listener.overrideRead (s);
        }
        else if (id >= firstPerPresetColour && id < firstPerPresetColour + numPerPreset)
        {
            perPresetColours[(size_t) (id - firstPerPresetColour)].takeValue (raw);
            listener.ringColoursRead();
        }

        return;
    }

    if (info.effectId != footControllerObject)
        return;

    switch (id)
    {
        // Mode and layout replies go through takeEzMode, which notifies the listener; the other EZ
        // values are only stored, for getEzState.
        case ezModeParameter:      ez.mode.takeValue (raw); takeEzMode(); return;
        case ezLayoutParameter:    ez.layout.takeValue (raw); takeEzMode(); return;
        case ezUnitIndexParameter: ez.unitIndex.takeValue (raw); return;
        case ezUnitCountParameter: ez.unitCount.takeValue (raw); return;
        case ezViewParameter:      ez.view.takeValue (raw); return;
        default: break;
    }

    if (id >= firstEzSwitchCount && id < firstEzSwitchCount + numViews)
    {
        ez.switchCount.takeValue (raw);
        return;
    }

    if (id >= firstRingColour && id < firstRingColour + numLayouts * numSwitches)
    {
        const auto s = (id - firstRingColour) % numSwitches;
        switchValues[(size_t) s].ringColour.takeValue (raw);
        listener.ringColourRead (s);
        return;
    }

    for (auto tap : { true, false })
    {
        const auto base = tap ? tapCategoryBase : holdCategoryBase;

        // The range covers a whole half, 324 + 648 = 972 parameters, so the offset passed on lies
        // in 0-971.
        if (id >= base && id < base + valuesOffset + valuesGroupSize)
        {
            takeHalfInteger (tap, id - base, raw);
            return;
        }
    }
}

// Undoes the arithmetic of KwSwitchParameters::parameterOf to find the group, layout and switch. A
// reply can update the edited half, the switch's own record, or both.
void KwSwitchPoller::takeHalfInteger (bool tap, int offset, int raw)
{
    const auto [currentLayout, currentSwitch] = listener.getPollPosition();
    auto& half = tap ? tapValues : holdValues;

    if (offset >= valuesOffset)
    {
        // Parameter 1383 of the hold half arrives as offset 411, 87 past the values' start: index
        // 87 % 6 = 3, switch 14 % 12 = 2, layout 87 / 72 = 1.
        const auto index = (offset - valuesOffset) % valuesPerSwitch;
        const auto s = ((offset - valuesOffset) / valuesPerSwitch) % numSwitches;
        const auto layout = (offset - valuesOffset) / (valuesPerSwitch * numSwitches);
        const auto value = signed16 (raw);

        if (s == currentSwitch && layout == currentLayout)
        {
            half.values[(size_t) index].takeValue (value);
            listener.functionValueRead (tap, index);
        }

        // Value 1 is also kept per switch, because under the per-preset category it names the
        // per-preset switch. It is stored there only while a request for it is pending.
        if (index == 0)
        {
            auto& value1 = tap ? switchValues[(size_t) s].tapValue1 : switchValues[(size_t) s].holdValue1;

            if (value1.pending)
            {
                value1.takeValue (value);

                // A different value 1 points to another per-preset switch, whose colour has to be
                // read as well.
                if (tap && value1.hasChanged() && switchValues[(size_t) s].tapCategory.value == perPresetCategory)
                    refreshAll = true;
            }

            listener.switchRead (s);
        }

        return;
    }

    // A category, function or display reply counts for the current switch only when it is the
    // parameter the current half is bound to now; a late one for another switch of the layout
    // goes to that switch's own record.
    const auto group = offset / groupSize;
    // Offset 137 is group 1, the function: 137 % 12 = 5 is the switch, and (137 % 108) / 12 = 2
    // the layout.
    const auto s = offset % numSwitches;
    const auto layout = (offset % groupSize) / numSwitches;

    if (s == currentSwitch && layout == currentLayout)
    {
        auto& tracked = group == 0 ? half.category : group == 1 ? half.function : half.display;
        tracked.takeValue (raw);

        // With another category, the values held for this half may no longer fit, so everything is
        // asked again.
        if (group == 0 && half.category.hasChanged())
            refreshAll = true;

        if (group == 0)
            listener.categoryRead (tap);
        else if (group == 1)
            listener.functionRead (tap);
        else
            listener.displayRead (tap);
    }
    else if (layout == currentLayout && group < 2)
    {
        auto& values = switchValues[(size_t) s];
        auto& tracked = group == 0 ? (tap ? values.tapCategory : values.holdCategory)
                                   : (tap ? values.tapFunction : values.holdFunction);
        // Only the number is replaced here; the matching text is set by takeValueText. Display
        // replies are left out because the switch records filled here have no field for them.
        tracked.value = raw;
    }
}

// Returns true when the reply belonged to a followed controller, which tells both callers to stop.
// In EZ mode it declines at once, so such a reply is sorted like any other.
bool KwSwitchPoller::takeFollowReply (const ParamInfo& info, int value)
{
    if (! following || isEzModeOn())
        return false;

    for (int n = 0; n < numViews; ++n)
    {
        for (auto* target : { &followLayouts[(size_t) n], &followViews[(size_t) n] })
        {
            if (! target->hasParameter() || info.effectId != target->objectId || info.parameterId != target->parameterId)
                continue;

            target->tracked.takeValue (value);

            // After sendFollowTargets has written a position, the next two replies for each target
            // are stored but not reported. Otherwise an answer to the editor's own write could
            // move the editor. The device counts layouts and views from 1, the listener from 0.
            if (target->skipCount > 0)
                --target->skipCount;
            else if (target == &followLayouts[(size_t) n])
                listener.followedLayoutRead (value - 1);
            else
                listener.followedViewRead (value - 1);

            return true;
        }
    }

    return false;
}


// Runs after the mode or layout value has been stored. When the mode is 0 the choices are dropped
// before the listener is told, so it never sees a leftover choice while EZ mode is off.
void KwSwitchPoller::takeEzMode()
{
    if (ez.mode.value == 0)
        forgetEzChoices();

    listener.ezModeRead();
}

// Writes the values directly, without treating them as replies. The unit index, layout and switch
// used lie just past their valid ranges, so range checks such as the one in pollEzMode reject
// them.
void KwSwitchPoller::forgetEzChoices()
{
    ez.unitIndex.value = noUnitIndex;
    ez.selectedSwitch.value = noSelectedSwitch;
    ez.layout.value = noEzLayout;
    ez.view.value = noEzView;
    ez.switchCount.value = noSwitchCount;
}

//==============================================================================
void KwSwitchPoller::setFollowTargets (const std::array<bool, numViews>& followed, int layout, int view)
{
    // Filled in by the capability query; it is used only when hasWindows is true.
    int firstWindow = -1;
    const auto* devices = services.devices;
    const auto hasWindows = devices != nullptr && devices->getCapabilities().getProductParamId (firstWindow);

    // The targets are rebuilt from nothing on each call, so a controller whose flag went off is no
    // longer polled or written. With no flag set, following stays false and the send below does
    // nothing.
    following = false;

    for (int n = 0; n < numViews; ++n)
    {
        followLayouts[(size_t) n].clear();
        followViews[(size_t) n].clear();

        if (! followed[(size_t) n])
            continue;

        following = true;
        followLayouts[(size_t) n].objectId = footControllerObject;
        // One parameter per view, in order: n = 2 gives 2239.
        followLayouts[(size_t) n].parameterId = firstFollowLayoutParameter + n;

        if (hasWindows)
        {
            followViews[(size_t) n].objectId = footControllerObject;
            followViews[(size_t) n].parameterId = firstWindow + n;
        }
    }

    sendFollowTargets (layout, view);
}

// Does nothing in EZ mode, where replies from these targets would not be taken either, so the skip
// counts would not run down.
void KwSwitchPoller::sendFollowTargets (int layout, int view)
{
    if (! following || isEzModeOn())
        return;

    for (int n = 0; n < numViews; ++n)
    {
        for (auto* target : { &followLayouts[(size_t) n], &followViews[(size_t) n] })
        {
            if (! target->hasParameter())
                continue;

            // The parameters count from 1, so layout 0 is written as 1; takeFollowReply subtracts
            // it again.
            const auto value = target == &followLayouts[(size_t) n] ? layout + 1 : view + 1;
            writeValue (target->objectId, target->parameterId, (float) value);
            target->skipCount = 2;
        }
    }
}

void KwSwitchPoller::sendLayoutName (int layout, const juce::String& name)
{
    // All 32 characters are written, one parameter each, so a shorter name also wipes the tail of
    // a longer old one. Characters beyond the 32nd are not sent.
    for (int c = 0; c < layoutNameLength; ++c)
        writeValue (footControllerObject, firstLayoutName + layoutNameLength * layout + c,
                    c < name.length() ? (float) name[c] : 0.0f);
}

void KwSwitchPoller::toggleEzMode()
{
    // Decided by the last reported mode, which this does not change; the new state shows only once
    // the device's reply reaches takeEzMode.
    writeValue (footControllerObject, ezModeParameter, ez.mode.value == 0 ? 1.0f : 0.0f);
}

void KwSwitchPoller::leaveEzMode()
{
    writeValue (footControllerObject, ezModeParameter, 0.0f);
}

void KwSwitchPoller::chooseEzLayout (int layout)
{
    // A layout outside 0-8 is brought to the nearest end, which also keeps the "none" value 9 from
    // being sent.
    writeValue (footControllerObject, ezLayoutParameter, (float) juce::jlimit (0, numLayouts - 1, layout));
}

void KwSwitchPoller::chooseEzView (int view)
{
    writeValue (footControllerObject, ezViewParameter, (float) view);
}

// The editor's own writes go through here. Object and parameter are narrowed to 16 bits, so
// callers must pass numbers in 0-65535.
void KwSwitchPoller::writeValue (int object, int parameterId, float value)
{
    comm.setParameter (ParamEdit { (juce::uint16) object, (juce::uint16) parameterId, paramKindSetValue, value }, false, nullptr);
}

//==============================================================================
const KwSwitchValues& KwSwitchPoller::getSwitchValues (int switchIndex) const noexcept
{
    // Returns a reference, so an index outside 0-11 is clamped to the nearest switch instead of
    // being refused.
    return switchValues[(size_t) juce::jlimit (0, numSwitches - 1, switchIndex)];
}

juce::String KwSwitchPoller::getLayoutName (int layout) const
{
    // An unknown layout gives an empty name, so callers may pass a "none" layout such as 9.
    return juce::isPositiveAndBelow (layout, numLayouts) ? layoutNames[(size_t) layout].text : juce::String();
}

int KwSwitchPoller::getColourDefault (int index) const noexcept
{
    // An index outside the list gives 0, the same result as a stored value of 0, so callers cannot
    // tell the two apart.
    return juce::isPositiveAndBelow (index, (int) colourDefaults.size()) ? colourDefaults[(size_t) index].value : 0;
}

int KwSwitchPoller::getPerPresetColour (int definition) const noexcept
{
    // The definition counts from 0, as overrides do; a category's value 1 has to be reduced by 1
    // first. Negative numbers, such as "no override", give 0.
    return juce::isPositiveAndBelow (definition, numPerPreset) ? perPresetColours[(size_t) definition].value : 0;
}
