// The switch editor's poll of the device, its replies and the few writes outside the editing.

#include "footcontroller/KwSwitchEditor.h"

#include "device/Ded3DeviceManager.h"
#include "effects/EffectInstanceRecord.h"
#include "footcontroller/FootControllerHost.h"
#include "footcontroller/KwFunctionClipboard.h"
#include "footcontroller/KwSwitchParameters.h"
#include "footcontroller/SwitchEditorSupport.h"
#include "platform/MillisecondClock.h"
#include "protocol/MidiProcessing.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/ZibFxReadout.h"

namespace
{
/** The foot controller's parameters: the first of each group; L is the layout, S the switch. */
constexpr int tapCategoryBase = 0, holdCategoryBase = 972;
// Nine layouts of twelve switches make each group of 108, so a half spans 324 + 6 * 108 = 972
// parameters: the tap half is 0-971, the hold half 972-1943, and the layout names start at 1944.
// Replies are sorted by these ranges, so a changed size moves everything after it.
constexpr int functionOffset = 108, displayOffset = 216, valuesOffset = 324;
constexpr int groupSize = 108, valuesPerSwitch = 6, valuesGroupSize = 648;
// A layout's labels take 12 * 11 = 132 parameters, so nine tap layouts end at 2241 + 9 * 132 =
// 3429, where the hold labels begin.
constexpr int tapLabelBase = 2241, holdLabelBase = 3429, labelsPerLayout = 132, labelLength = 11;
constexpr int firstLayoutName = 1944, layoutNameLength = 32;
constexpr int ezModeParameter = 2232, ezUnitIndexParameter = 2233, ezSelectedSwitchParameter = 2234;
constexpr int ezUnitCountParameter = 2236, ezLayoutParameter = 4617, firstEzSwitchCount = 4726;
constexpr int ezViewParameter = 5644;
constexpr int firstRingColour = 4618, switchTextsLayoutParameter = 5602, firstSwitchTexts = 5603;

/** The per-preset object: the override of each layout switch and the definitions' colours. */
constexpr int firstOverride = 960, firstPerPresetColour = 1069, perPresetFunctionOffset = 24, numPerPreset = 24;

/** The global settings: the bank size and the default ring colours. */
constexpr int bankSizeParameter = 78;
// Matched by position with colourDefaults, whose size bounds the loops, so this list must hold at
// least as many entries.
constexpr int colourDefaultParameters[] { 6119, 6120, 6121, 6122, 6123, 6124, 6125, 7440, 14896, 14897, 14898 };

constexpr int perPresetCategory = 9, looperCategory = 8;

/** The EZ values that mean "none" while EZ mode is off. */
constexpr int noUnitIndex = 3, noSelectedSwitch = 12, noEzLayout = 9, noEzView = 2, noSwitchCount = 13;

// Keeps the low sixteen bits and reads them as a signed number: 0xFFFF becomes -1, while 5 stays
// 5.
int signed16 (juce::int32 raw) noexcept
{
    return (int) (juce::int16) (raw & 0xFFFF);
}

// The function and display of the same switch lie one and two groups further on, which is why the
// polls add functionOffset or displayOffset to this result.
int categoryParameter (bool tap, int layout, int s)
{
    return KwSwitchParameters::parameterOf (tap, SwitchEditorSupport::categorySlot, layout, s);
}

// The result has to agree with the arithmetic in takeHalfInteger, where the tap half's value index
// 3 of switch 2 in layout 1 is 324 + (1 * 12 + 2) * 6 + 3 = 411.
int valueParameter (bool tap, int layout, int s, int i)
{
    return KwSwitchParameters::parameterOf (tap, SwitchEditorSupport::firstValueSlot + i, layout, s);
}

int labelParameter (bool tap, int layout, int s)
{
    return KwSwitchParameters::parameterOf (tap, SwitchEditorSupport::customSlot, layout, s);
}
} // namespace

//==============================================================================
void KwSwitchEditor::resetSwitchValues()
{
    // Only the two halves of the current switch are cleared; the records in switchValues keep
    // their contents until new replies overwrite them.
    for (auto* half : { &tapValues, &holdValues })
    {
        for (auto* value : { &half->category, &half->function, &half->display, &half->customLabel })
            value->reset (0);

        for (auto& value : half->values)
            value.reset (0);
    }

    refreshAll = true;
    lastPoll = 0;

    for (auto object : { footControllerObject, presetSwitchObject })
        getWatchedObjects().resetObject ((juce::uint16) object);
}

bool KwSwitchEditor::ask (int object, TrackedValue& value, bool force, bool text, int parameterId)
{
    // A forced value is asked when it is not due only while everything is asked again.
    return SwitchEditorSupport::askTracked (*this, object, value, force && refreshAll, text, parameterId);
}

// Runs one timed round of requests without waiting for answers. These come back through
// onParamValueText and onParamIntegerValue, so a round chooses its dependent requests from the
// values that earlier replies left. pollRequests runs on each call, even when the round is
// skipped.
void KwSwitchEditor::pollParameters()
{
    const auto* settings = getServices().settings;
    const auto interval = settings != nullptr ? settings->getSwitchPollInterval() : 0u;
    const auto now = MillisecondClock::getMilliseconds();
    auto* midi = getServices().midi;

    // A round needs the editor visible with no host panel showing, a non-zero interval that has
    // passed, and fewer than queueLimit waiting transactions. Without settings the interval is 0
    // and no round runs; without a MIDI object the queue is not tested.
    if (isVisible() && (host == nullptr || host->getVisiblePanel() == nullptr) && interval != 0
        && MillisecondClock::distance (lastPoll, now) >= interval
        && (midi == nullptr || midi->getNumQueuedTransactions() < queueLimit))
    {
        lastPoll = now;

        if (auto* devices = getServices().devices)
        {
            int preset = -1;

            if (devices->getRecords().getPresetNumber (preset))
            {
                // The first preset number seen only becomes the reference; a different one later
                // forces a full round. Going from preset 12 to 13 sets refreshAll before the
                // requests below, so this same round already asks everything again.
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

        pollCurrentHalf (true);
        pollCurrentHalf (false);

        for (int layout = 0; layout < numLayouts; ++layout)
            ask (footControllerObject, layoutNames[(size_t) layout], true, true, firstLayoutName + layoutNameLength * layout);

        pollSwitches (true);
        pollEzMode (true);

        // Cleared only after the forced calls above have used it. A reply that sets it later
        // therefore counts for the next round.
        refreshAll = false;
        // pollSwitches tests the watched objects for changes, so they may be marked as seen only
        // after it has run; marked earlier, a change would not lead to new switch texts.
        getWatchedObjects().setAllSeen();
        pollObjectValues();
    }

    pollRequests();
}

// Asks for one half of the current switch. The reply handlers compare each answer with the current
// layout and switch again, because the selection can change while a request is under way.
void KwSwitchEditor::pollCurrentHalf (bool tap)
{
    auto& half = tap ? tapValues : holdValues;
    const auto category = categoryParameter (tap, currentLayout, currentSwitch);
    ask (footControllerObject, half.category, true, false, category);
    ask (footControllerObject, half.function, true, false, category + functionOffset);
    ask (footControllerObject, half.display, true, false, category + displayOffset);
    ask (footControllerObject, half.customLabel, true, true, labelParameter (tap, currentLayout, currentSwitch));

    // Values 1-6 are asked for the value drop-downs that show: the tap half's forced, the hold
    // half's when due, and all of the hold half's while everything is asked again.
    for (int i = 0; i < SwitchFunctionValues::numValues; ++i)
    {
        // The widget names count from 1, so index 0 of the tap half is "ddTapValue1".
        auto* dropDown = findWidget ("Functions", juce::String (tap ? "ddTap" : "ddHold") + "Value" + juce::String (i + 1));

        if ((dropDown != nullptr && dropDown->isVisible()) || (! tap && refreshAll))
            ask (footControllerObject, half.values[(size_t) i], tap, false, valueParameter (tap, currentLayout, currentSwitch, i));
    }
}

void KwSwitchEditor::pollSwitches (bool force)
{
    auto& watched = getWatchedObjects();

    if (refreshAll || watched.hasChanged ((juce::uint16) footControllerObject) || watched.hasChanged ((juce::uint16) presetSwitchObject))
    {
        // The text parameters carry a switch number but no layout, so the layout is written first;
        // with the reads ahead of it, the texts could belong to the layout chosen before.
        writeValue (footControllerObject, switchTextsLayoutParameter, (float) currentLayout);

        for (int s = 0; s < numSwitches; ++s)
        {
            // Marked as requested by hand, because these reads do not go through ask.
            switchValues[(size_t) s].texts.beginRequest();
            requestParamValueText (footControllerObject, firstSwitchTexts + s);
        }
    }

    // Ring colours and overrides run through the layouts in one row: switch 5 of layout 2 is entry
    // 12 * 2 + 5 = 29, so its colour is parameter 4647 and its override parameter 989.
    const auto first = numSwitches * currentLayout;

    for (int s = 0; s < numSwitches; ++s)
    {
        auto& values = switchValues[(size_t) s];
        ask (footControllerObject, values.ringColour, force, false, firstRingColour + first + s);
        ask (presetSwitchObject, values.perPresetOverride, force, false, firstOverride + first + s);

        // The category and function of the per-preset switch that overrides this one.
        if (const auto x = values.perPresetOverride.value; juce::isPositiveAndBelow (x, numPerPreset))
        {
            // The override counts from 0: a value of 5 reads category parameter 5, function
            // parameter 24 + 5 = 29 and colour parameter 1069 + 5 = 1074. A negative value,
            // meaning no override, fails the range test.
            ask (presetSwitchObject, values.perPresetCategory, force, true, x);
            ask (presetSwitchObject, values.perPresetFunction, force, true, perPresetFunctionOffset + x);
            ask (presetSwitchObject, perPresetColours[(size_t) x], force, false, firstPerPresetColour + x);
        }

        ask (footControllerObject, values.tapCategory, force, true, categoryParameter (true, currentLayout, s));

        if (values.tapCategory.value == perPresetCategory)
        {
            // Value 1 names the per-preset switch counting from 1, unlike the override above: a
            // value of 3 reads colour parameter 1069 + 3 - 1 = 1071 into perPresetColours[2].
            ask (footControllerObject, values.tapValue1, force, false, valueParameter (true, currentLayout, s, 0));

            if (const auto v = values.tapValue1.value; v >= 1 && v <= numPerPreset)
                ask (presetSwitchObject, perPresetColours[(size_t) (v - 1)], force, false, firstPerPresetColour + v - 1);
        }

        ask (footControllerObject, values.tapFunction, force, true, categoryParameter (true, currentLayout, s) + functionOffset);

        if (values.definitionRefresh)
        {
            // onParamValueText sets this flag when the tap category changes to the looper. It is
            // dropped here so that one change leads to one definition request and not to one in
            // each round.
            values.definitionRefresh = false;
            requestParamDefinition (footControllerObject, categoryParameter (true, currentLayout, s) + functionOffset);
        }

        ask (footControllerObject, values.holdCategory, force, true, categoryParameter (false, currentLayout, s));

        if (values.holdCategory.value == perPresetCategory)
            ask (footControllerObject, values.holdValue1, force, false, valueParameter (false, currentLayout, s, 0));

        ask (footControllerObject, values.holdFunction, force, true, categoryParameter (false, currentLayout, s) + functionOffset);
    }
}

void KwSwitchEditor::pollEzMode (bool force)
{
    // The mode is asked in each round, but the other EZ parameters depend on the last mode reply,
    // so they follow only in a round after the one that learned of the mode.
    ask (footControllerObject, ezMode, force, false, ezModeParameter);

    if (ezMode.value == 1)
    {
        ask (footControllerObject, ezUnitCount, force, false, ezUnitCountParameter);
        ask (footControllerObject, ezUnitIndex, force, false, ezUnitIndexParameter);

        // One tracked count serves whichever unit is current, so the unit index picks the
        // parameter: index 1 reads 4726 + 1 = 4727. The index 3 set while EZ mode is off fails the
        // range test.
        if (juce::isPositiveAndBelow (ezUnitIndex.value, 3))
            ask (footControllerObject, ezSwitchCount, force, false, firstEzSwitchCount + ezUnitIndex.value);

        ask (footControllerObject, ezView, force, false, ezViewParameter);
        ask (footControllerObject, ezLayout, force, false, ezLayoutParameter);

        if (extraPairsValid && extraPairs[1].valid())
            ask (extraPairs[1].objectId, ezSelectedSwitch, force, false, extraPairs[1].parameterId);
        else
            ask (footControllerObject, ezSelectedSwitch, force, false, ezSelectedSwitchParameter);

        // EZ mode has its own layout and view parameters, so followed controllers are not read
        // meanwhile.
        return;
    }

    if (! following)
        return;

    // The first controller followed gives the editor's layout and view.
    for (int n = 0; n < numViews; ++n)
    {
        auto& layout = followLayouts[(size_t) n];

        // Controllers without a layout parameter are passed over, and the loop ends at the first
        // that has one.
        if (! layout.hasParameter())
            continue;

        ask (layout.objectId, layout.tracked, force, false, layout.parameterId);

        if (auto& view = followViews[(size_t) n]; view.hasParameter())
            ask (view.objectId, view.tracked, force, false, view.parameterId);

        break;
    }
}

//==============================================================================
void KwSwitchEditor::onParamValueText (const ParamInfo& info)
{
    const int id = info.parameterId;
    const auto value = juce::roundToInt (info.value);

    // The echo of a paste's last write: the device holds the whole half, so everything is asked
    // again.
    if (functionClipboard->takePasteEcho (info.effectId, id))
        refreshAll = true;

    // Followed parameters are looked for first; a reply taken there is not sorted any further.
    if (takeFollowReply (info, value))
        return;

    if (info.effectId == footControllerObject)
    {
        // A name is the reply to its own read: the echo of a character's write carries that
        // character, not the name.
        if (id >= firstLayoutName && id < firstLayoutName + numLayouts * layoutNameLength)
        {
            // Each name owns 32 parameters: 1944 + 32 = 1976 starts the name of layout 1, while
            // 1977 is a later character of it and is dropped by the remainder test below.
            const auto layout = (id - firstLayoutName) / layoutNameLength;

            if ((id - firstLayoutName) % layoutNameLength != 0 || ! layoutNames[(size_t) layout].pending)
                return;

            layoutNames[(size_t) layout].complete (info.text);

            if (layout == currentLayout)
                if (auto* name = dynamic_cast<ZibFxReadout*> (findWidget ("Layout", "editLayoutName")))
                    name->setValueText (info.text);
        }
        else if (id >= firstSwitchTexts && id < firstSwitchTexts + numSwitches)
        {
            auto& switchTexts = switchValues[(size_t) (id - firstSwitchTexts)].texts;
            // One reply carries both texts of the switch end to end: characters 0-10 become text
            // and 11-21 secondText. A reply of eleven characters or fewer leaves the second text
            // empty.
            switchTexts.complete (info.text.substring (0, labelLength));
            switchTexts.secondText = info.text.substring (labelLength, 2 * labelLength);
            refreshSwitchLabels (id - firstSwitchTexts);
        }
        else if (id >= tapLabelBase && id < holdLabelBase + numLayouts * labelsPerLayout)
        {
            // Label replies count only for the switch being edited, and only while a read of that
            // label is outstanding.
            for (auto tap : { true, false })
                if (auto& label = (tap ? tapValues : holdValues).customLabel;
                    id == labelParameter (tap, currentLayout, currentSwitch) && label.pending)
                {
                    label.complete (info.text);
                    showCustomLabel (tap);
                }
        }
        else if (id < 2 * groupSize || (id >= holdCategoryBase && id < holdCategoryBase + 2 * groupSize))
        {
            // Takes the parameter apart. For 1082, the hold half applies because it is not below
            // 972; the offset 110 lies past the first group, so it is a function, and 110 % 12
            // gives switch 2.
            const auto tap = id < holdCategoryBase;
            const auto offset = id - (tap ? tapCategoryBase : holdCategoryBase);
            auto& values = switchValues[(size_t) (offset % numSwitches)];
            auto& tracked = offset < groupSize ? (tap ? values.tapCategory : values.holdCategory)
                                               : (tap ? values.tapFunction : values.holdFunction);
            // The number goes in before hasChanged is asked further down, since those tests are
            // about the value just taken.
            tracked.takeValue (value);
            tracked.complete (info.text);

            if (tap && offset < groupSize && value == looperCategory && tracked.hasChanged())
                values.definitionRefresh = true;

            // A per-preset function's value 1 (and the colour of the switch it names) is read
            // by the next poll, which asks everything.
            if (offset < groupSize && value == perPresetCategory && tracked.hasChanged())
                refreshAll = true;

            refreshSwitchLabels (offset % numSwitches);
        }
    }
    else if (info.effectId == presetSwitchObject && id < 2 * numPerPreset)
    {
        // Stored with every switch of the layout that this per-preset switch overrides.
        const auto definition = id % numPerPreset;

        for (auto& values : switchValues)
        {
            if (values.perPresetOverride.value != definition)
                continue;

            auto& tracked = id < numPerPreset ? values.perPresetCategory : values.perPresetFunction;
            tracked.takeValue (value);
            tracked.complete (info.text);
        }

        refreshAllRingColours();
    }
}

void KwSwitchEditor::onParamIntegerValue (const ParamInfo& info)
{
    const int id = info.parameterId;
    const auto raw = info.intValue;

    if (takeFollowReply (info, raw))
        return;

    // Tested ahead of the object branches below, because the pair names its own object and
    // parameter.
    if (extraPairsValid && info.effectId == extraPairs[0].objectId && id == extraPairs[0].parameterId)
    {
        arrangementMode.takeValue (raw);

        if (arrangementMode.hasChanged())
        {
            // The choice itself is unchanged, but it is applied again under the new mode. The
            // toggled control is then handled as if pressed, so the selection is worked out anew.
            setShowAs (showAs);

            for (auto& control : switchControls)
                if (control != nullptr && control->getToggleState())
                    buttonClicked (control.get());
        }

        return;
    }

    if (info.effectId == (extraPairsValid ? extraPairs[1].objectId : footControllerObject)
        && id == (extraPairsValid && extraPairs[1].valid() ? extraPairs[1].parameterId : ezSelectedSwitchParameter))
    {
        ezSelectedSwitch.takeValue (raw);
        return;
    }

    if (info.effectId == globalObject)
    {
        if (id == bankSizeParameter)
            bankSize.takeValue (raw);

        for (size_t i = 0; i < colourDefaults.size(); ++i)
            if (id == colourDefaultParameters[i])
                colourDefaults[i].takeValue (raw);

        refreshAllRingColours();
        return;
    }

    if (info.effectId == presetSwitchObject)
    {
        if (id >= firstOverride && id < firstOverride + numLayouts * numSwitches)
        {
            const auto s = (id - firstOverride) % numSwitches;
            auto& override = switchValues[(size_t) s].perPresetOverride;
            override.takeValue (signed16 (raw));

            // The overriding switch's category, function and colour are read by the next poll.
            if (override.hasChanged() && override.value >= 0)
                refreshAll = true;
            refreshSwitchLabels (s);

            // The override section describes the current switch alone, so replies for other
            // switches leave it as it is.
            if (s == currentSwitch)
                refreshOverrideSection();
        }
        else if (id >= firstPerPresetColour && id < firstPerPresetColour + numPerPreset)
        {
            perPresetColours[(size_t) (id - firstPerPresetColour)].takeValue (raw);
            refreshAllRingColours();
        }

        return;
    }

    if (info.effectId != footControllerObject)
        return;

    // Only the mode and layout replies refresh the editor; the others store their numbers until
    // then. pollEzMode asks for the unit, switch count and view before the layout, so with replies
    // in that order the layout's refresh finds them up to date. The selected switch is asked last
    // and takes effect at the next such refresh.
    switch (id)
    {
        case ezModeParameter:      ezMode.takeValue (raw); refreshEzMode(); return;
        case ezLayoutParameter:    ezLayout.takeValue (raw); refreshEzMode(); return;
        case ezUnitIndexParameter: ezUnitIndex.takeValue (raw); return;
        case ezUnitCountParameter: ezUnitCount.takeValue (raw); return;
        case ezViewParameter:      ezView.takeValue (raw); return;
        default: break;
    }

    if (id >= firstEzSwitchCount && id < firstEzSwitchCount + numViews)
    {
        ezSwitchCount.takeValue (raw);
        return;
    }

    if (id >= firstRingColour && id < firstRingColour + numLayouts * numSwitches)
    {
        const auto s = (id - firstRingColour) % numSwitches;
        switchValues[(size_t) s].ringColour.takeValue (raw);
        refreshRingColour (s);
        return;
    }

    for (auto tap : { true, false })
    {
        const auto base = tap ? tapCategoryBase : holdCategoryBase;

        // A half covers 324 + 648 = 972 parameters, so the two ranges meet without overlapping.
        if (id >= base && id < base + valuesOffset + valuesGroupSize)
        {
            takeHalfInteger (tap, id - base, raw);
            return;
        }
    }
}

// The offset is the parameter less the base of its half, so one set of arithmetic serves tap and
// hold. The number goes to the current half, to the switch's own record or, for value 1, possibly
// to both.
void KwSwitchEditor::takeHalfInteger (bool tap, int offset, int raw)
{
    auto& half = tap ? tapValues : holdValues;

    if (offset >= valuesOffset)
    {
        // With offset 411, the distance into the values is 411 - 324 = 87: the index is 87 % 6 =
        // 3, the switch (87 / 6) % 12 = 14 % 12 = 2 and the layout 87 / 72 = 1.
        const auto index = (offset - valuesOffset) % valuesPerSwitch;
        const auto s = ((offset - valuesOffset) / valuesPerSwitch) % numSwitches;
        const auto layout = (offset - valuesOffset) / (valuesPerSwitch * numSwitches);
        const auto value = signed16 (raw);

        if (s == currentSwitch && layout == currentLayout)
        {
            half.values[(size_t) index].takeValue (value);
            showFunctionValue (tap, index);
        }

        if (index == 0)
        {
            auto& value1 = tap ? switchValues[(size_t) s].tapValue1 : switchValues[(size_t) s].holdValue1;

            // The current half can ask for the same parameter, so the switch's record takes the
            // number only while its own request is outstanding.
            if (value1.pending)
            {
                value1.takeValue (value);

                // Another per-preset switch is named now, so its colour has to be read. This
                // applies to the tap half alone, as pollSwitches reads no colour for a hold value.
                if (tap && value1.hasChanged() && switchValues[(size_t) s].tapCategory.value == perPresetCategory)
                    refreshAll = true;
            }

            refreshSwitchLabels (s);
        }

        return;
    }

    // A category, function or display reply counts for the current switch only when it is the
    // parameter the current half is bound to now; a late one for another switch of the layout
    // goes to that switch's own record.
    const auto group = offset / groupSize;
    // Offset 230, for example, is group 2, the display, of switch 230 % 12 = 2 in layout (230 %
    // 108) / 12 = 14 / 12 = 1.
    const auto s = offset % numSwitches;
    const auto layout = (offset % groupSize) / numSwitches;

    if (s == currentSwitch && layout == currentLayout)
    {
        auto& tracked = group == 0 ? half.category : group == 1 ? half.function : half.display;
        tracked.takeValue (raw);

        // The function, display and values read under the old category may no longer apply, so the
        // next round asks for them again.
        if (group == 0 && half.category.hasChanged())
            refreshAll = true;

        if (group == 0)
            showCategory (tap);
        else if (group == 1)
            refreshFunctionControls (tap);
        else
            refreshDisplayControls (tap);
    }
    else if (layout == currentLayout && group < 2)
    {
        auto& values = switchValues[(size_t) s];
        auto& tracked = group == 0 ? (tap ? values.tapCategory : values.holdCategory)
                                   : (tap ? values.tapFunction : values.holdFunction);
        // Only the number is stored; the text comes with the reply to onParamValueText. Display
        // replies for other switches, and replies for other layouts, are dropped.
        tracked.value = raw;
    }
}

// Returns true when the reply belonged to a followed controller, which ends the handling in both
// callers. Nothing is taken while EZ mode is on, as that mode sets the layout and view itself.
bool KwSwitchEditor::takeFollowReply (const ParamInfo& info, int value)
{
    if (! following || isEzModeOn())
        return false;

    for (int n = 0; n < numViews; ++n)
    {
        for (auto* target : { &followLayouts[(size_t) n], &followViews[(size_t) n] })
        {
            if (! target->hasParameter() || info.effectId != target->objectId || info.parameterId != target->parameterId)
                continue;

            // The number is stored even when the reply is to be skipped, but the next skipCount
            // replies do not move the editor. After that the number, which counts from 1, becomes
            // an index: a layout reply of 3 selects layout 2.
            target->tracked.takeValue (value);

            if (target->skipCount > 0)
                --target->skipCount;
            else if (target == &followLayouts[(size_t) n])
                selectLayout (value - 1, false);
            else
                setView (value - 1);

            return true;
        }
    }

    return false;
}

//==============================================================================
void KwSwitchEditor::refreshSwitchLabels (int switchIndex)
{
    // Comes before the search for a control, so it also runs for a switch that no control shows at
    // present.
    refreshRingColour (switchIndex);
    auto* control = controlShowing (switchIndex);

    if (control == nullptr)
        return;

    const auto& values = switchValues[(size_t) switchIndex];
    control->setLcdText (values.texts.text, true);
    control->setLcdText (values.texts.secondText, false);
    const auto override = values.perPresetOverride.value;
    // The override counts from 0 and is shown from 1, so 4 reads "Override: PP# 5". Value 1 below
    // already counts from 1 and is shown as it is. A negative override clears the text.
    control->setOverrideText (override >= 0 ? juce::String::formatted ("Override: PP# %d", override + 1) : juce::String());

    for (auto tap : { true, false })
    {
        const auto& category = tap ? values.tapCategory : values.holdCategory;
        const auto& function = tap ? values.tapFunction : values.holdFunction;
        const auto& value1 = tap ? values.tapValue1 : values.holdValue1;
        control->setCategoryText (category.text, tap);
        control->setFunctionText (category.value == perPresetCategory ? juce::String::formatted ("PP#%d", value1.value)
                                                                       : function.text,
                                  tap);
    }
}

void KwSwitchEditor::sendLayoutName()
{
    auto* readout = dynamic_cast<ZibFxReadout*> (findWidget ("Layout", "editLayoutName"));

    if (readout == nullptr)
        return;

    juce::String name;
    readout->getDisplayText (name);
    name = name.trimEnd();

    // All 32 places are written, with 0 after the last character, so a shorter name wipes out the
    // rest of a longer one: "GIG" sends three characters and 29 zeros.
    for (int c = 0; c < layoutNameLength; ++c)
        writeValue (footControllerObject, firstLayoutName + layoutNameLength * currentLayout + c,
                    c < name.length() ? (float) name[c] : 0.0f);
}

void KwSwitchEditor::toggleEzMode()
{
    // Nothing changes locally here: the editor follows when the new value comes back and reaches
    // refreshEzMode.
    writeValue (footControllerObject, ezModeParameter, ezMode.value == 0 ? 1.0f : 0.0f);
}

void KwSwitchEditor::refreshEzMode()
{
    // The steps for the switch count, layout, view and selected switch compare with what is
    // showing, so repeated replies do not select the same thing again.
    const auto on = ezMode.value != 0;

    if (on)
    {
        auto* label = dynamic_cast<QELLabelComponent*> (findWidget ("Layout", "labelEzMode"));
        const auto index = ezUnitIndex.value, count = ezUnitCount.value;

        // The unit index counts from 0, so index 1 with a count of 3 shows "(KW# 2 of 3)". An
        // index not below the count empties the label.
        if (label != nullptr)
            label->setText (index < count ? juce::String::formatted ("(KW# %d of %d)", index + 1, count) : juce::String(),
                            juce::dontSendNotification);

        // The position in this list is the choice for setShowAs, so 12 switches give 3. A count
        // outside the list, such as the 13 that means none, leaves the present choice.
        const auto counts = { 3, 6, 9, 12 };
        const auto found = std::find (counts.begin(), counts.end(), ezSwitchCount.value);

        if (found != counts.end() && (int) (found - counts.begin()) != showAs)
            setShowAs ((int) (found - counts.begin()));

        if (ezLayout.value < numLayouts && ezLayout.value != currentLayout)
            selectLayout (ezLayout.value, false);

        if (ezView.value < 2 && ezView.value != currentView)
            setView (ezView.value);

        // A number above 11 means that no switch is selected: the controls are untoggled, but
        // currentSwitch stays as it was.
        if (ezSelectedSwitch.value > numSwitches - 1)
        {
            for (auto& control : switchControls)
                control->setToggleState (false, juce::dontSendNotification);
        }
        else if (ezSelectedSwitch.value != currentSwitch)
        {
            if (auto* control = controlShowing (ezSelectedSwitch.value))
                buttonClicked (control);
        }
    }
    else
    {
        // These values lie out of range on purpose. When the mode comes back on, its first refresh
        // can run before the other replies arrive, and then it changes neither the layout nor the
        // view from old numbers.
        ezUnitIndex.value = noUnitIndex;
        ezSelectedSwitch.value = noSelectedSwitch;
        ezLayout.value = noEzLayout;
        ezView.value = noEzView;
        ezSwitchCount.value = noSwitchCount;
    }

    for (auto* name : { "labelEzMode", "labelEzModeHelp" })
        if (auto* label = findWidget ("Layout", name))
            label->setVisible (on);

    if (auto* button = dynamic_cast<juce::Button*> (findWidget ("Layout", "btnEZMode")))
        button->setToggleState (on, juce::dontSendNotification);

    for (int n = 1; n <= numViews; ++n)
        if (auto* button = findWidget ("Layout", "btnShowEdits" + juce::String (n)))
            button->setEnabled (! on);

    applyEzModeLock();
}

// Sets both states each time, so the same call locks the switches on entering EZ mode and frees
// them on leaving it.
void KwSwitchEditor::applyEzModeLock()
{
    const auto locked = ezMode.value == 1;

    for (auto* name : { "btnShow3", "btnShow6", "btnShow12" })
        if (auto* button = findWidget ("Switches", name))
            button->setEnabled (! locked);

    for (auto& control : switchControls)
    {
        control->setEnabled (! locked);
        control->setBlinking (locked);
    }
}
