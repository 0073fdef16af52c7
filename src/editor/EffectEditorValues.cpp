#include "EffectEditorContent.h"
#include "EffectEditorDispatch.h"
#include "EffectEditorGraphs.h"
#include "EffectEditorPages.h"

#include "EffectEditorHost.h"
#include "controls/DropDownCtrl.h"
#include "controls/PelvoxControl.h"
#include "controls/Z3GraphCtrl.h"
#include "controls/Z3MeterCtrl.h"
#include "controls/Z3RotaryKnob.h"
#include "device/KR5DeviceManager.h"
#include "effects/EditorControls.h"
#include "effects/EffectCatalogue.h"
#include "effects/EffectLayoutManager.h"
#include "effects/EffectManager.h"
#include "controls/factory/ControlManager.h"
#include "protocol/BlockTypes.h"
#include "protocol/MidiProcessing.h"
#include "protocol/ShuntIds.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "tools/PickerWindow.h"

#include <cmath>

namespace
{
/** The value request of a control that asks for none. */
constexpr int noRequest = 0;
constexpr int listParamKind = 1;
constexpr int fullQueue = 50;


/** The parameters whose option lists follow another parameter of the same block. */
constexpr juce::uint16 pitchNoteParams[] { 64, 65, 66, 67, 68, 69, 70 };
constexpr juce::uint16 pitchTonicParam = 107;
constexpr juce::uint16 multiDelayTapParams[] { 59, 60 };

const char* const noteNames[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

bool isPitchListParam (juce::uint16 paramId)
{
    return (paramId >= pitchNoteParams[0] && paramId <= pitchNoteParams[6]) || paramId == pitchTonicParam;
}

bool isMultiDelayListParam (juce::uint16 paramId)
{
    return paramId == multiDelayTapParams[0] || paramId == multiDelayTapParams[1];
}

/** The block type the poll reads a bound block as: 6 for shunts, 0 for ids it does not know. */
int pollBlockType (juce::uint16 blockId)
{
    if (blockId >= 1024)
        return BlockType::shunt;

    const auto type = getEffectType (blockId);
    return type <= BlockType::last ? type : 0;
}

/** The first parameter a block type's poll does not ask: its pseudo-parameters start there. */
int firstUnpolledParam (int blockType)
{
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
    return paramId == 110 || (paramId >= 148 && paramId <= 915) || (paramId >= 1300 && paramId <= 1331);
}
} // namespace

//==============================================================================
int EffectEditorContent::getValueRequestKind (const QELEffectParam& control, int blockType)
{
    const auto paramId = (int) control.getParamId();

    if (paramId == noParam || paramId >= firstUnpolledParam (blockType))
        return noRequest;

    switch (blockType)
    {
        case BlockType::global: return isGlobalIntegerParam (paramId) ? paramKindRawValue : paramKindValueWithText;
        case BlockType::sceneMidi: return paramKindRawValue;
        case BlockType::amplifier:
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

    const auto isList = control.getParamKind() == listParamKind && dynamic_cast<const Z3DropDownCtrl*> (&control) != nullptr;
    return isList && ! control.isModifierActive() ? paramKindRawValue : paramKindValueWithText;
}

int EffectEditorContent::getNoteNumber (const juce::String& text)
{
    for (int i = 0; i < (int) std::size (noteNames); ++i)
        if (text == noteNames[i])
            return i;

    return -1;
}

//==============================================================================
void EffectEditorContent::onParamValueText (const ParamInfo& info)
{
    takeValueReply (info);
}

void EffectEditorContent::onParamIntegerValue (const ParamInfo& info)
{
    takeValueReply (info);
}

void EffectEditorContent::onParamNormalizedValue (const ParamInfo& info)
{
    takeValueReply (info);
    graphs->moveMarkers (info);
}

void EffectEditorContent::takeValueReply (ParamInfo info)
{
    auto* effects = getServices().effects;
    const auto channel = getBlockChannelOrZero (info.effectId);
    const auto paramId = info.parameterId;
    auto listRelevant = false;

    // Corrections by the type of the block shown, whichever block the value belongs to.
    switch (currentBlockType)
    {
        case BlockType::pitchShifter:
            if (paramId == pitchTonicParam)
                info.intValue = getNoteNumber (info.text);

            listRelevant = isPitchListParam (paramId);
            break;

        case BlockType::multiDelay:
            listRelevant = isMultiDelayListParam (paramId);
            break;

        case BlockType::cabinet:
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
        listsChanged = effects == nullptr || ! effects->getParamInfo (info.effectId, paramId, channel, cached)
                       || cached.text != info.text;
    }

    if (effects != nullptr)
        effects->storeParamInfo (channel, info);

    dispatch->dispatchParamValue (nullptr, info);

    if (isTriggerParam (paramId))
        pages->rebuildPages();

    if (listsChanged)
        refreshDependentLists (paramId);

    if (controlEdited)
    {
        auto* midi = getServices().midi;

        // After an edit the graphs are asked again, once the queue has drained.
        if (midi == nullptr || midi->getNumQueuedTransactions() < fullQueue)
        {
            controlEdited = false;
            graphs->pollGraphValues (true);
        }
    }
}

bool EffectEditorContent::isTriggerParam (juce::uint16 paramId) const
{
    if (paramId == noParam)
        return false;

    if (paramId == typeSelectorParamId || paramId == typeVariantParamId)
        return true;

    auto* controls = layoutManager != nullptr && currentBlockId != 0 ? layoutManager->getEditorControls (currentBlockType) : nullptr;
    return controls != nullptr && controls->isSelectorParameter (paramId);
}

void EffectEditorContent::refreshDependentLists (juce::uint16 paramId)
{
    juce::Array<juce::uint16> dependants;

    if (currentBlockType == BlockType::pitchShifter && isPitchListParam (paramId))
        dependants.addArray (pitchNoteParams, (int) std::size (pitchNoteParams));
    else if (currentBlockType == BlockType::multiDelay && isMultiDelayListParam (paramId))
        dependants.addArray (multiDelayTapParams, (int) std::size (multiDelayTapParams));

    auto* picker = host != nullptr ? host->getPickerWindow() : nullptr;

    for (auto dependant : dependants)
    {
        auto* dropDown = dynamic_cast<Z3DropDownCtrl*> (dispatch->findControl (currentBlockId, dependant));

        if (dropDown == nullptr || controlManager == nullptr)
            continue;

        // A list that cannot be built leaves the drop-down's items as they are.
        Ded3ControlManager::OptionList list;

        if (! controlManager->getOptionList (currentBlockId, dependant, list))
            continue;

        dropDown->closePicker();
        dropDown->attachPickerWithLists (picker, list.texts, list.names, list.ids, list.flags, -1);
    }
}

//==============================================================================
void EffectEditorContent::onValueDispatched (QELEffectParam*, const ParamInfo& info)
{
    if (pickerParamId == noParam || info.effectId != pickerBlockId
        || (info.parameterId != pickerBankParamId && info.parameterId != pickerNumberParamId))
        return;

    auto* picker = host != nullptr ? host->getPickerWindow() : nullptr;
    int location = 0;

    if (picker != nullptr && getPickerLocation (location))
        picker->selectValue (location);
}

juce::String EffectEditorContent::getPageTitle (const EffectPage* page) const
{
    return page != nullptr ? page->name : juce::String();
}

void EffectEditorContent::onAmpPseudoParam (QELEffectParam*) {}
void EffectEditorContent::onCabPseudoParam (QELEffectParam*) {}
void EffectEditorContent::onGraphicEqPseudoParam (QELEffectParam*) {}

bool EffectEditorContent::getPickerLocation (int& location) const
{
    auto* effects = getServices().effects;
    int channel = 0;
    ParamInfo bank, number;

    if (effects == nullptr || deviceManager == nullptr || ! deviceManager->getRecords().getBlockChannel (pickerBlockId, channel)
        || ! effects->getParamInfo (pickerBlockId, pickerBankParamId, channel, bank)
        || ! effects->getParamInfo (pickerBlockId, pickerNumberParamId, channel, number))
        return false;

    location = bank.intValue * 1024 + number.intValue;
    return true;
}

//==============================================================================
void EffectEditorContent::onParamState (int blockId, int paramId, juce::uint32 state)
{
    auto* control = dispatch->findControl ((juce::uint16) blockId, (juce::uint16) paramId);

    if (control == nullptr)
        return;

    control->setModifierActive (state != 0); // its hook runs only on a change
    control->stateRequest.pending = false;
}

void EffectEditorContent::onParamDefinition (int blockId, int paramId)
{
    auto* control = dispatch->findControl ((juce::uint16) blockId, (juce::uint16) paramId);
    auto* effects = getServices().effects;

    if (control == nullptr)
        return;

    control->definitionRequest.pending = false;

    const auto definition = effects != nullptr ? effects->getParamDefinition (blockId, paramId) : nullptr;

    if (definition == nullptr)
        return;

    // The range as the control factory shows it: the definition's, times its display scale.
    const auto reported = definition->getProperties();
    const auto displayScale = reported.further1 != 0 ? (float) reported.further1 : 1.0f;
    const auto oldMinimum = control->getMinimum(), oldMaximum = control->getMaximum();
    control->setRange (displayScale * reported.minimum, displayScale * reported.maximum);

    if (control->getMinimum() != oldMinimum || control->getMaximum() != oldMaximum)
        refreshDependentLists ((juce::uint16) paramId);
}

void EffectEditorContent::onBlockData (juce::uint16 blockId, const BlockData& data, const juce::MemoryBlock&)
{
    watchValue.pending = false;
    channelNames.clear();

    if (blockId == 0 || isShuntId (blockId))
        return;

    const auto selector = getTypeParamId (blockId);
    auto* effects = getServices().effects;

    if (selector < 0 || effects == nullptr || deviceManager == nullptr)
        return;

    const auto definition = effects->getParamDefinition (blockId, selector);
    const auto names = definition != nullptr ? definition->getValueNames() : juce::StringArray();
    GridBlockRecord record;

    if (names.isEmpty() || ! deviceManager->getRecords().getGridBlock (blockId, record))
        return;

    // The values come channel by channel, k to a channel; the type selector names each channel.
    const auto channels = record.getChannelCount(), perChannel = record.getParameterCount();

    for (int i = 0; i < channels; ++i)
    {
        const auto index = (juce::int64) selector + (juce::int64) i * perChannel;

        // A reply shorter than its record says is read as far as it goes.
        if (! juce::isPositiveAndBelow (index, (juce::int64) data.values.size()))
            continue;

        const auto value = data.values[(int) index];

        if (juce::isPositiveAndBelow (value, names.size()))
            channelNames.add (names[value]);
    }
}

bool EffectEditorContent::getChannelName (int blockId, int channelIndex, juce::String& out) const
{
    out.clear();

    if (blockId != (int) currentBlockId || ! juce::isPositiveAndBelow (channelIndex, channelNames.size()))
        return false;

    out = channelNames[channelIndex].trim();
    return true;
}

//==============================================================================
void EffectEditorContent::pollPageControls()
{
    auto& watch = getWatchedObjects();

    // 1. The type drop-down.
    if (widgets.dropdownType != nullptr && widgets.dropdownType->getParamId() != noParam && watch.isParamSettled (widgets.dropdownType.get()))
    {
        requestParamValueText (currentBlockId, widgets.dropdownType->getParamId());
        widgets.dropdownType->valueRequest.beginRequest();
    }

    // 2. The block's data, which names its channels.
    if (currentBlockId == 0)
        channelNames.clear();
    else if (getChannelCount (pollBlockType (currentBlockId)) > 1 && watch.isSettled (currentBlockId, &watchValue))
    {
        watchValue.beginRequest();
        requestBlockData (currentBlockId);
    }

    // With counters a value is asked again once its block's counter moved; a request whose reply
    // was lost is asked again after its time-out as well, else it would wait for the next change.
    const auto counters = watch.countersSupported();

    const auto timedOut = [] (TrackedValue& request)
    {
        const auto wasPending = request.pending;
        return ! request.isPending() && wasPending;
    };

    // 3. The watcher labels of the parameters that choose the pages.
    for (auto* watcher : watcherControls)
    {
        const auto due = watcher->isModifierActive() || timedOut (watcher->valueRequest)
                         || (counters ? watch.hasChanged (watcher->getEffectId()) : ! watcher->valueRequest.isPending());

        if (due)
            requestValue (*watcher, resolveBlock (watcher->getEffectId()), paramKindValueWithText);
    }

    // 4. The page's controls and those of the embedded panel's tab in front.
    juce::Array<QELEffectParam*> targets;
    targets.addArray (pageControls);

    if (auto* remote = pages->getEmbeddedPanel())
        remote->getCurrentTabControls (targets);

    for (auto* control : targets)
    {
        const auto blockId = resolveBlock (control->getEffectId());
        const auto blockType = pollBlockType (blockId);

        // a. Due: with counters once the control's block moved, else once no request waits.
        const auto due = control->isModifierActive() || timedOut (control->valueRequest)
                         || (counters ? watch.isSettled (control->getEffectId(), &control->valueRequest)
                                      : ! control->valueRequest.isPending());

        // b. The value.
        if (due && control->getParamId() != noParam)
            if (const auto kind = getValueRequestKind (*control, blockType); kind != noRequest)
                requestValue (*control, blockId, kind);

        // c. The range of a parameter whose definition changes with other values.
        if (control->hasDynamicParamInfo() && ! control->definitionRequest.isPending())
        {
            requestParamDefinition (blockId, control->getParamId());
            control->definitionRequest.beginRequest();
        }

        // d. The secondary value, shown by the control's companion.
        auto* companion = control->getCompanionParam();
        const auto secondaryId = control->getSecondaryParamId();

        if (companion != nullptr && secondaryId != noParam && watch.isParamSettled (companion))
        {
            const auto asText = blockType == BlockType::cabinet && dynamic_cast<PelvoxControl*> (control) != nullptr;
            asText ? requestParamValueText (blockId, secondaryId) : requestParamIntegerValue (blockId, secondaryId);
            companion->valueRequest.beginRequest();
        }
    }

    watch.setAllSeen();
    pollObjectValues();
}

void EffectEditorContent::requestValue (QELEffectParam& control, juce::uint16 blockId, int kind)
{
    if (kind == paramKindRawValue)
        requestParamIntegerValue (blockId, control.getParamId());
    else
        requestParamValueText (blockId, control.getParamId());

    control.valueRequest.beginRequest();
}

void EffectEditorContent::resetWatchList()
{
    pageControlPollTime = meterPollTime = statePollTime = 0;
    watchValue.reset (0);
    channelNames.clear();
    tapCount = 0;
    controlEdited = false;

    auto& watch = getWatchedObjects();
    watch.clear();

    if (! watch.countersSupported())
        return;

    const auto watchBlockOf = [&watch] (const QELEffectParam* control)
    {
        if (control != nullptr && control->getEffectId() != 0)
            watch.addObject (control->getEffectId()); // an id watched already is not added again
    };

    for (auto* control : pageControls)
        watchBlockOf (control);

    watchBlockOf (widgets.dropdownType.get());

    for (auto* control : watcherControls)
        watchBlockOf (control);

    // The MIDI/remote panel's controls, polled with the page's (all of them on the Global block).
    if (auto* remote = pages->getEmbeddedPanel(); remote != nullptr && remote->isVisible())
    {
        juce::Array<QELEffectParam*> tabControls;
        remote->getCurrentTabControls (tabControls);

        for (auto* control : tabControls)
            watchBlockOf (control);
    }
}

void EffectEditorContent::remoteTabChanged()
{
    // The next tick asks every control of the new tab for its value.
    pageControlPollTime = 0;
    getWatchedObjects().resetAll();
}

void EffectEditorContent::onGraphValue (int, int traceIndex, juce::uint32 changeNumber)
{
    graphs->updateGraphKey (traceIndex, (int) changeNumber);
}

void EffectEditorContent::onGraphData (int blockId, int traceIndex, const float* samples, int count)
{
    graphs->showGraphData (blockId, traceIndex, samples, count);
}
