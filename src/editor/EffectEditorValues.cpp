/*
 * Receives the device's replies for the block editor and passes them on to the cache, controls,
 * pages, option lists and graphs. The three kinds of value reply share one path, which corrects a
 * copy of the reply, compares it with the cache, stores it and dispatches it before anything that
 * depends on it is refreshed. A definition reply can refresh the same dependent lists when it
 * changes a control's range. Block data supplies the channel names, kept until the next block data
 * or an explicit reset. An edit note, set from outside, delays one graph poll until the MIDI queue
 * is short enough.
 */
#include "EffectEditorValues.h"

#include "EffectEditorContent.h"
#include "EffectEditorDispatch.h"
#include "EffectEditorGraphs.h"
#include "EffectEditorHost.h"
#include "EffectEditorPages.h"
#include "controls/DropDownCtrl.h"
#include "controls/factory/ControlManager.h"
#include "device/Ded3DeviceManager.h"
#include "effects/EditorControls.h"
#include "effects/EffectCatalogue.h"
#include "effects/EffectLayoutManager.h"
#include "effects/EffectManager.h"
#include "protocol/BlockTypes.h"
#include "protocol/MidiProcessing.h"
#include "protocol/ShuntIds.h"
#include "tools/PickerWindow.h"

namespace
{
// At this many queued transactions or more, the graph poll after an edit is put off.
constexpr int fullQueue = 50;

/** The parameters whose option lists follow another parameter of the same block. */
constexpr juce::uint16 pitchNoteParams[] { 64, 65, 66, 67, 68, 69, 70 };
constexpr juce::uint16 pitchTonicParam = 107;
constexpr juce::uint16 multiDelayTapParams[] { 59, 60 };

const char* const noteNames[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

bool isPitchListParam (juce::uint16 paramId)
{
    // Tests only the first and last entries, so pitchNoteParams must stay an unbroken ascending
    // run of seven ids.
    return (paramId >= pitchNoteParams[0] && paramId <= pitchNoteParams[6]) || paramId == pitchTonicParam;
}

bool isMultiDelayListParam (juce::uint16 paramId)
{
    return paramId == multiDelayTapParams[0] || paramId == multiDelayTapParams[1];
}

} // namespace

//==============================================================================
int EffectEditorValues::getNoteNumber (const juce::String& text)
{
    // The match is exact, so flats, lower case and surrounding spaces all end in -1.
    for (int i = 0; i < (int) std::size (noteNames); ++i)
        if (text == noteNames[i])
            return i;

    return -1;
}

//==============================================================================
void EffectEditorValues::onParamValueText (const ParamInfo& info)
{
    takeValueReply (info);
}

void EffectEditorValues::onParamIntegerValue (const ParamInfo& info)
{
    takeValueReply (info);
}

void EffectEditorValues::onParamNormalizedValue (const ParamInfo& info)
{
    takeValueReply (info);
    // The markers get the reply as it arrived: takeValueReply() works on its own copy, so its
    // corrections do not reach this one.
    owner.graphs->moveMarkers (info);
}

void EffectEditorValues::takeValueReply (ParamInfo info)
{
    auto* effects = owner.getServices().effects;
    const auto channel = owner.getBlockChannelOrZero (info.effectId);
    const auto paramId = info.parameterId;
    auto listRelevant = false;

    // Corrections by the type of the block shown, whichever block the value belongs to.
    switch (owner.currentBlockType)
    {
        case BlockType::pitchShifter:
            // The tonic's number is taken from its text: "F#" gives 6, and a text that is no note
            // name gives -1.
            if (paramId == pitchTonicParam)
                info.intValue = getNoteNumber (info.text);

            listRelevant = isPitchListParam (paramId);
            break;

        case BlockType::multiDelay:
            listRelevant = isMultiDelayListParam (paramId);
            break;

        case BlockType::cabinet:
            // The text counts from 1 and the integer from 0, so "3" becomes 2. A text with no
            // leading number reads as 0 and becomes -1.
            if (paramId >= 4 && paramId <= 7)
                info.intValue = info.text.getIntValue() - 1;
            break;

        case BlockType::looper:
            if (paramId == 8 || paramId == 9 || paramId == 11 || paramId == 12)
                info.intValue = (juce::int32) info.value; // toward zero
            break;

        default:
            break;
    }

    auto listsChanged = false;

    if (listRelevant)
    {
        ParamInfo cached;
        // Must run before storeParamInfo() below, which would otherwise make the cached text equal
        // to the new one and hide the change. With no cache, or no entry in it, the lists count as
        // changed.
        listsChanged = effects == nullptr || ! effects->getParamInfo (info.effectId, paramId, channel, cached)
                       || cached.text != info.text;
    }

    if (effects != nullptr)
        effects->storeParamInfo (channel, info);

    owner.dispatch->dispatchParamValue (nullptr, info);

    if (isTriggerParam (paramId))
        owner.pages->rebuildPages();

    // Comes after a possible page rebuild, so the drop-downs are looked up among the controls that
    // exist by then.
    if (listsChanged)
        refreshDependentLists (paramId);

    if (controlEdited)
    {
        auto* midi = owner.getServices().midi;

        // After an edit the graphs are asked again, once the queue has drained.
        if (midi == nullptr || midi->getNumQueuedTransactions() < fullQueue)
        {
            // Cleared only when the poll is really made. While the queue is full the note stays
            // set, and the next value reply tries again.
            controlEdited = false;
            owner.graphs->pollGraphValues (true);
        }
    }
}

bool EffectEditorValues::isTriggerParam (juce::uint16 paramId) const
{
    // Turned away first, so that it cannot match a selector id that holds the same value.
    if (paramId == EffectEditorContent::noParam)
        return false;

    if (paramId == owner.typeSelectorParamId || paramId == owner.typeVariantParamId)
        return true;

    auto* layouts = owner.layoutManager;
    // With no block shown (id 0) the layouts are not asked, and only the two type parameters above
    // can trigger a rebuild.
    auto* controls = layouts != nullptr && owner.currentBlockId != 0 ? layouts->getEditorControls (owner.currentBlockType)
                                                                     : nullptr;
    return controls != nullptr && controls->isSelectorParameter (paramId);
}

void EffectEditorValues::refreshDependentLists (juce::uint16 paramId)
{
    // Stays empty for other block types and parameters, which makes the loop below do nothing. A
    // change of the pitch tonic 107 refreshes 64 to 70, but not the tonic's own list.
    juce::Array<juce::uint16> dependants;

    if (owner.currentBlockType == BlockType::pitchShifter && isPitchListParam (paramId))
        dependants.addArray (pitchNoteParams, (int) std::size (pitchNoteParams));
    else if (owner.currentBlockType == BlockType::multiDelay && isMultiDelayListParam (paramId))
        dependants.addArray (multiDelayTapParams, (int) std::size (multiDelayTapParams));

    auto* picker = owner.host != nullptr ? owner.host->getPickerWindow() : nullptr;

    for (auto dependant : dependants)
    {
        // The cast gives null both for a parameter that has no control on the page and for one
        // bound to another class of control; either is skipped.
        auto* dropDown = dynamic_cast<Z3DropDownCtrl*> (owner.dispatch->findControl (owner.currentBlockId, dependant));

        if (dropDown == nullptr || owner.controlManager == nullptr)
            continue;

        // A list that cannot be built leaves the drop-down's items as they are.
        Ded3ControlManager::OptionList list;

        if (! owner.controlManager->getOptionList (owner.currentBlockId, dependant, list))
            continue;

        // Closed before the new lists go in, so that no open picker is left showing the old items.
        dropDown->closePicker();
        dropDown->attachPickerWithLists (picker, list.texts, list.names, list.ids, list.flags, -1);
    }
}

//==============================================================================
void EffectEditorValues::onParamState (int blockId, int paramId, juce::uint32 state)
{
    auto* control = owner.dispatch->findControl ((juce::uint16) blockId, (juce::uint16) paramId);

    if (control == nullptr)
        return;

    control->setModifierActive (state != 0); // its hook runs only on a change
    // Clears the request's waiting mark, even when the state itself did not change.
    control->stateRequest.pending = false;
}

void EffectEditorValues::onParamDefinition (int blockId, int paramId)
{
    auto* control = owner.dispatch->findControl ((juce::uint16) blockId, (juce::uint16) paramId);
    auto* effects = owner.getServices().effects;

    if (control == nullptr)
        return;

    // Cleared before the definition is looked up, so a missing definition does not leave the
    // request waiting.
    control->definitionRequest.pending = false;

    const auto definition = effects != nullptr ? effects->getParamDefinition (blockId, paramId) : nullptr;

    if (definition == nullptr)
        return;

    // The range as the control factory shows it: the definition's, times its display scale.
    const auto reported = definition->getProperties();
    // A scale of 0 counts as 1, since it would squash the range to nothing. A definition of 0 to 1
    // with a scale of 100 gives the control 0 to 100.
    const auto displayScale = reported.further1 != 0 ? (float) reported.further1 : 1.0f;
    const auto oldMinimum = control->getMinimum(), oldMaximum = control->getMaximum();
    control->setRange (displayScale * reported.minimum, displayScale * reported.maximum);

    // Compares what the control holds before and after setRange(), so a repeated definition does
    // not rebuild the lists.
    if (control->getMinimum() != oldMinimum || control->getMaximum() != oldMaximum)
        refreshDependentLists ((juce::uint16) paramId);
}

void EffectEditorValues::onBlockData (juce::uint16 blockId, const BlockData& data)
{
    // Done ahead of every early return: any block data ends the wait, and data that cannot be read
    // leaves no names from the block before.
    owner.watchValue.pending = false;
    channelNames.clear();

    if (blockId == 0 || isShuntId (blockId))
        return;

    const auto selector = getTypeParamId (blockId);
    auto* effects = owner.getServices().effects;

    if (selector < 0 || effects == nullptr || owner.deviceManager == nullptr)
        return;

    const auto definition = effects->getParamDefinition (blockId, selector);
    const auto names = definition != nullptr ? definition->getValueNames() : juce::StringArray();
    GridBlockRecord record;

    if (names.isEmpty() || ! owner.deviceManager->getRecords().getGridBlock (blockId, record))
        return;

    // The values come channel by channel, k to a channel; the type selector names each channel.
    const auto channels = record.getChannelCount(), perChannel = record.getParameterCount();

    for (int i = 0; i < channels; ++i)
    {
        // With the selector at parameter 10 and 40 parameters to a channel, the third channel (i =
        // 2) reads value 90. The 64-bit arithmetic keeps large record numbers from overflowing
        // before the range check.
        const auto index = (juce::int64) selector + (juce::int64) i * perChannel;

        // A reply shorter than its record says is read as far as it goes.
        if (! juce::isPositiveAndBelow (index, (juce::int64) data.values.size()))
            continue;

        const auto value = data.values[(int) index];

        if (juce::isPositiveAndBelow (value, names.size()))
            channelNames.add (names[value]);
    }
}

void EffectEditorValues::reset() noexcept
{
    channelNames.clear();
    controlEdited = false;
}

bool EffectEditorValues::getChannelName (int blockId, int channelIndex, juce::String& out) const
{
    // Emptied first, so a false return never leaves the caller's old text in place.
    out.clear();

    if (blockId != (int) owner.currentBlockId || ! juce::isPositiveAndBelow (channelIndex, channelNames.size()))
        return false;

    out = channelNames[channelIndex].trim();
    return true;
}

//==============================================================================
void EffectEditorValues::onGraphValue (int traceIndex, juce::uint32 changeNumber)
{
    owner.graphs->updateGraphKey (traceIndex, (int) changeNumber);
}

void EffectEditorValues::onGraphData (int blockId, int traceIndex, const float* samples, int count)
{
    owner.graphs->showGraphData (blockId, traceIndex, samples, count);
}
