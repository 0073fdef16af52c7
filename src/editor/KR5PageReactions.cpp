/*
 * Adjusts the open page when a value arrives: it shows, hides, enables, dims, relabels or rebinds
 * controls that depend on that value. react chooses the handler by the type of the block open in
 * the panel, and the handler then tests the parameter id and ignores those it doesn't know. Other
 * controls are found through the panel's dispatcher, and values that didn't arrive with this call
 * are read from the effect cache by getCachedValue. Either lookup may come back empty, since a
 * page need not hold each control and a value may not have arrived yet. No page state is kept
 * here; it lives in the panel and its controls.
 */
#include "KR5PageReactions.h"

#include "KR5EffectEditorContent.h"
#include "EffectEditorDispatch.h"
#include "EffectEditorGraphs.h"
#include "EffectEditorPages.h"

#include "controls/CabNameLabel.h"
#include "controls/CabNumReadout.h"
#include "controls/DropDownCtrl.h"
#include "controls/Z3GraphCtrl.h"
#include "controls/Z3MeterCtrl.h"
#include "controls/Z3ToggleCtrl.h"
#include "device/Ded3DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "effects/EffectInstanceRecord.h"
#include "effects/EffectManager.h"
#include "effects/EffectPage.h"
#include "controls/factory/ControlManager.h"
#include "protocol/BlockTypes.h"
#include "protocol/ParamMessage.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELSliderComponent.h"
#include "widgets/ZibFxReadout.h"

#include <cmath>

namespace
{
// Global: the custom scale shown and the twelve steps of each of the 32 custom scales.
constexpr juce::uint16 globalCustomScale = 110;
// The range holds 1299 - 916 + 1 = 384 steps, which is 32 scales of 12.
constexpr int firstScaleStep = 916, lastScaleStep = 1299, stepsPerScale = 12, customScaleCount = 32;

// Controllers: a modifier's source, block and parameter.
constexpr juce::uint16 modifierSource = 0, modifierBlock = 8, modifierParam = 9;

// Parametric EQ: the first and fifth band's type, and the controls it shows or hides.
constexpr juce::uint16 peqType1 = 15, peqType5 = 19, peqLowSlope = 30, peqHighSlope = 31;
// Gain and Q of the first and the fifth band; both give way to the slope control when the band's
// type is 2.
constexpr juce::uint16 peqGain1 = 10, peqGain5 = 14, peqQ1 = 5, peqQ5 = 9;
constexpr int peqShelfWithSlope = 2;

// Amp.
constexpr juce::uint16 ampPresence = 30, ampBeta = 31, ampPresenceHighCut = 139, ampMeter = 126;
constexpr juce::uint16 ampSpeakerModel = 134, ampAutoSpeakerImpedance = 145;

// Cabinet: the states of cab 1-4 (0 normal, 1 muted, 2 solo), the input selection, the mute and
// solo buttons and the captions of cab 1 (cab 2 one more).
constexpr juce::uint16 cabBank = 0, cabSlot = 4, cabState = 24, cabInputSelection = 42;
constexpr juce::uint16 cabNameLabel = 0xFF04, cabNumberReadout = 0xFF00, cabCaption = 0xFF08;
constexpr juce::uint16 cabMuteButton = 0xFF0C, cabSoloButton = 0xFF10;
// Solo is looked for in all four states, although only cab 1 and 2 have buttons and dimmed
// controls here.
constexpr int cabStateCount = 4, mutedState = 1, soloState = 2;
constexpr float dimmedAlpha = 0.5f, normalAlpha = 1.0f;

/** The parameters of cab 1 and cab 2 that are dimmed together. */
constexpr juce::uint16 cabDimmed[2][18] {
    { 8, 12, 20, 48, 16, 0, 4, 0xFF04, 62, 66, 74, 78, 70, 85, 89, 93, 97, 101 },
    { 9, 13, 21, 49, 17, 1, 5, 0xFF05, 63, 67, 75, 79, 71, 86, 90, 94, 98, 102 },
};

// Multi Delay and Pitch: the drop-downs whose items follow other values.
constexpr juce::uint16 multiDelayFeedbackSend = 59, multiDelayFeedbackReturn = 60;
constexpr juce::uint16 pitchFirstNote = 64, pitchLastNote = 70, pitchTonic = 107;

// Input and Outputs.
constexpr juce::uint16 inputImpedance = 4, firstSceneLevel = 18, lastSceneLevel = 25;
constexpr juce::uint32 currentSceneColour = 0xFF00CCFF, otherSceneColour = 0xFF888888;

// Looper.
constexpr juce::uint16 looperPlay = 9, looperUndo = 10, looperThreshold = 15, looperStartTrim = 16;
constexpr juce::uint16 looperEndTrim = 17, looperLevel = 22;

// Scene MIDI: 64 commands (eight per scene), each with a type, channel, number and value, and
// the test buttons of the first eight.
constexpr int commandCount = 64, channelOffset = 64, numberOffset = 128, valueOffset = 192, testOffset = 258;
// Command n has its type at n, channel at n + 64, number at n + 128 and value at n + 192, so the
// last value is 192 + 63 = 255. The test buttons start above that, at 258.
constexpr int lastCommandValue = 255, commandsPerScene = 8, sceneCount = 8;
constexpr int controlChangeCommand = 1;

// IR Player.
constexpr juce::uint16 irPlayerBank = 0, irPlayerSlot = 1, irPlayerName = 23;

// Visibility belongs to the component, not to the parameter interface, hence the conversion; a
// control that yields no component is left alone.
void showControl (QELEffectParam* control, bool visible)
{
    if (auto* component = KR5ControlManager::asComponent (control))
        component->setVisible (visible);
}

void enableControl (QELEffectParam* control, bool enabled)
{
    if (auto* component = KR5ControlManager::asComponent (control))
        component->setEnabled (enabled);
}

// The cast gives null for a null control as well as for one that isn't a label, so callers can
// pass a lookup result unchecked. The width is fitted after the text is set, as it depends on it.
void showLabelText (QELEffectParam* control, const juce::String& text)
{
    if (auto* label = dynamic_cast<QELLabelComponent*> (control))
    {
        label->setText (text, juce::dontSendNotification);
        label->fitWidthToText();
    }
}
} // namespace

//==============================================================================
void KR5PageReactions::react (QELEffectParam* control, const ParamInfo& info)
{
    // The type is that of the open block, not of info.effectId: on the Controllers page the values
    // that matter carry the id of a modifier.
    switch (owner.getCurrentBlockType())
    {
        case BlockType::global:       reactToGlobal (control, info); break;
        case BlockType::controllers:  reactToModifier (control, info); break;
        case BlockType::parametricEq: reactToParametricEq (info); break;
        case BlockType::amplifier:    reactToAmp (control, info); break;
        case BlockType::cabinet:      reactToCabinet (info); break;
        case BlockType::input1:       reactToInput (control, info); break;
        case BlockType::looper:       reactToLooper (control, info); break;
        case BlockType::sceneMidi:    reactToSceneMidi (control, info); break;
        case BlockType::irPlayer:     reactToIrPlayer (info); break;

        case BlockType::multiDelay:
        case BlockType::pitchShifter:
            reactToNamedList (control, info);
            break;

        case BlockType::output1:
        case BlockType::output2:
        case BlockType::output3:
        case BlockType::output4:
            reactToOutput (info);
            break;

        default:
            break;
    }
}

// Reads the open block on its current channel, whatever block the arriving value names. Returns
// false without the effects service or when the lookup fails, so callers must test the result
// before using out.
bool KR5PageReactions::getCachedValue (juce::uint16 paramId, ParamInfo& out) const
{
    auto* effects = owner.getServices().effects;
    return effects != nullptr && effects->getParamInfo (owner.currentBlockId, paramId, owner.getBlockChannelOrZero (owner.currentBlockId), out);
}

//==============================================================================
void KR5PageReactions::reactToGlobal (QELEffectParam* control, const ParamInfo& info)
{
    // Rebinding is done only when the control reports a changed value; a repeated answer with the
    // same scale leaves the page alone.
    if (info.parameterId != globalCustomScale || control == nullptr || ! control->valueRequest.hasChanged())
        return;

    // A scale number the device should not send would move the page onto the settings that
    // follow the scales (the device name among them); the page stays as it is.
    const auto customScale = info.intValue;

    // Accepts 0 to 31.
    if (! juce::isPositiveAndBelow (customScale, customScaleCount))
        return;

    // Counts the step controls in page order, so that order decides which control gets which step.
    int step = 0;

    for (auto* pageControl : owner.pageControls)
    {
        const auto paramId = (int) pageControl->getParamId();

        if (paramId < firstScaleStep || paramId > lastScaleStep)
            continue;

        // Scale 3 gives 916 + 12 * 3 = 952 for the first step and 963 for the twelfth; scale 31
        // ends at 1299. The new ids stay inside the step range, so the next scale change finds the
        // same controls again.
        pageControl->setParamId ((juce::uint16) (firstScaleStep + stepsPerScale * customScale + step++));
        // A request still pending was made for the old id and must not count for the new one.
        pageControl->valueRequest.pending = false;
    }

    // Comes after the loop, once the controls have their new ids.
    owner.getWatchedObjects().resetObject (info.effectId);
}

void KR5PageReactions::reactToModifier (QELEffectParam* control, const ParamInfo& info)
{
    // The sender is the modifier itself, so its type is checked rather than that of the open
    // block.
    const auto modifier = info.effectId;

    if (getEffectType (modifier) != BlockType::modifier)
        return;

    QELEffectParam* label = nullptr;

    if (info.parameterId == modifierSource)
    {
        // The control bound to the source also serves as the label for the whole modifier.
        label = control;

        if (info.intValue != 0)
        {
            // A source of 0 needs no target, so block and parameter are asked for only otherwise.
            // Their answers come back through the branch below, which looks up the source's label.
            owner.requestParamIntegerValue (modifier, modifierBlock);
            owner.requestParamIntegerValue (modifier, modifierParam);
        }
    }
    else if (info.parameterId == modifierBlock || info.parameterId == modifierParam)
        label = owner.dispatch->findControl (modifier, modifierSource);

    auto* effects = owner.getServices().effects;
    juce::String description;

    // The text is built anew for each of the three values, so the label ends up right in whatever
    // order they arrive.
    if (label != nullptr && effects != nullptr && effects->getModifierLabel (modifier, owner.layoutManager, description))
        showLabelText (label, description);
}

void KR5PageReactions::reactToParametricEq (const ParamInfo& info)
{
    // The type parameters of bands 1 and 5 are handled alike; this flag picks which band's
    // controls are meant.
    const auto isFirst = info.parameterId == peqType1;

    if (! isFirst && info.parameterId != peqType5)
        return;

    // Type 2 on parameter 19 shows control 31 and hides 14 and 9; another type does the reverse.
    // The slope is therefore never visible together with gain and Q.
    const auto withSlope = info.intValue == peqShelfWithSlope;
    const auto block = info.effectId;
    showControl (owner.dispatch->findControl (block, isFirst ? peqLowSlope : peqHighSlope), withSlope);
    showControl (owner.dispatch->findControl (block, isFirst ? peqGain1 : peqGain5), ! withSlope);
    showControl (owner.dispatch->findControl (block, isFirst ? peqQ1 : peqQ5), ! withSlope);
}

void KR5PageReactions::reactToAmp (QELEffectParam* control, const ParamInfo& info)
{
    const auto block = info.effectId;
    ParamInfo cached;

    switch (info.parameterId)
    {
        // Presence and its high cut take turns: the cached value of parameter 31 decides which one
        // is visible, and this is worked out when the presence value arrives.
        case ampPresence:
        {
            auto* page = owner.pages->getCurrentPage();
            auto* presence = owner.dispatch->findControl (block, ampPresence);
            auto* highCut = owner.dispatch->findControl (block, ampPresenceHighCut);

            // Both controls must be on the shown page, and not on page 0. If the deciding value
            // isn't cached, the visibility stays as it was, as a guess could hide the wrong
            // control.
            if (! owner.pages->isPageShown() || page == nullptr || page->pageNumber == 0 || ! getCachedValue (ampBeta, cached)
                || presence == nullptr || highCut == nullptr)
                return;

            showControl (presence, cached.value != 0.0f);
            showControl (highCut, cached.value == 0.0f);
            return;
        }

        // The meter gets the reciprocal square root: a value of 4 gives 0.5, and 0.25 gives 2.
        case ampMeter:
            // A level of 0 gives an endless level, which the meter shows as its floor.
            if (auto* meter = dynamic_cast<Z3MeterCtrl*> (control))
                meter->setMeterValue (1.0f / std::sqrt (info.value), {});

            return;

        // The speaker model can be chosen by hand only while the automatic setting is 0.
        case ampAutoSpeakerImpedance:
            enableControl (owner.dispatch->findControl (block, ampSpeakerModel), info.intValue == 0);
            return;

        // For a model other than 0, the text that came with the value replaces the drop-down's
        // label, while the selected item is not touched here.
        case ampSpeakerModel:
            if (getCachedValue (ampAutoSpeakerImpedance, cached) && info.intValue != 0
                && owner.dispatch->findControl (block, ampSpeakerModel) != nullptr)
                if (auto* dropDown = dynamic_cast<Z3DropDownCtrl*> (control))
                    dropDown->setValueLabelText (info.text);

            return;

        default:
            return;
    }
}

//==============================================================================
void KR5PageReactions::reactToCabinet (const ParamInfo& info)
{
    const auto parameter = info.parameterId;
    const auto block = info.effectId;
    const auto isBank = parameter == cabBank || parameter == cabBank + 1;
    const auto isSlot = parameter == cabSlot || parameter == cabSlot + 1;

    if (isBank || isSlot)
    {
        // Turns the parameter into a cab index of 0 or 1: bank parameter 1 and slot parameter 5
        // both give 1, and so the name label 0xFF05.
        const auto cab = parameter - (isBank ? cabBank : cabSlot);

        if (auto* label = dynamic_cast<CabNameLabel*> (owner.dispatch->findControl (block, (juce::uint16) (cabNameLabel + cab))))
        {
            // Bank and slot arrive as separate values, so the label is told one at a time.
            if (isBank)
                label->setBank (info.intValue);
            else
                label->setSlot (info.intValue);
        }

        // The picker button shares the readout's id.
        juce::Array<QELEffectParam*> bound;

        // For a bank value the list stays empty and the loop below does nothing; the readout shows
        // the slot's text.
        if (isSlot)
            owner.dispatch->findControls (block, (juce::uint16) (cabNumberReadout + cab), bound);

        for (auto* control : bound)
            if (auto* readout = dynamic_cast<CabNumReadout*> (control))
                readout->setValueText (info.text);
    }
    else if (parameter == cabState || parameter == cabState + 1)
        reactToCabState (info, parameter - cabState);
    else if (parameter == cabInputSelection)
    {
        // An input selection of 0 gives each cab one side, so the captions name it: left for cab
        // 1, right for cab 2.
        const auto split = info.intValue == 0;
        showLabelText (owner.dispatch->findControl (block, cabCaption), split ? "CAB 1L" : "CAB 1");
        showLabelText (owner.dispatch->findControl (block, cabCaption + 1), split ? "CAB 2R" : "CAB 2");
    }
}

void KR5PageReactions::reactToCabState (const ParamInfo& info, int cab)
{
    const auto block = info.effectId;
    const auto state = info.intValue;

    // 1. The cab's buttons show its state.
    if (auto* mute = dynamic_cast<QELPaintedButton*> (owner.dispatch->findControl (block, (juce::uint16) (cabMuteButton + cab))))
        mute->showDeviceValue (state == mutedState ? 1 : 0, 0, {});

    if (auto* solo = dynamic_cast<QELPaintedButton*> (owner.dispatch->findControl (block, (juce::uint16) (cabSoloButton + cab))))
        solo->showDeviceValue (state == soloState ? 1 : 0, 0, {});

    // 2. A muted cab's trace is hidden.
    juce::Array<Z3GraphCtrl*> traceGraphs;
    // The cab index also serves as the trace index. Several graphs may draw the same trace, so
    // each of them is updated.
    owner.graphs->collectGraphsWithTrace (cab, traceGraphs);

    for (auto* graph : traceGraphs)
        graph->setTraceVisible (cab, state != mutedState);

    // 3. A muted cab, and any cab not soloed while another is, is dimmed.
    auto soloed = false;
    ParamInfo cached;

    // A state that isn't cached counts as not soloed. The cached value is read only after the
    // lookup succeeded, so a failed lookup can't reuse the previous cab's state.
    for (int other = 0; other < cabStateCount; ++other)
        soloed = soloed || (getCachedValue ((juce::uint16) (cabState + other), cached) && cached.intValue == soloState);

    // With cab 1 at 0 and cab 2 at 2, cab 1 gets 0.5; a soloed cab keeps 1.0 even if another is
    // soloed too. A muted cab gets 0.5 in either case.
    const auto alpha = (soloed && state != soloState) || state == mutedState ? dimmedAlpha : normalAlpha;
    juce::Array<QELEffectParam*> found;

    // The table has two rows, so cab must be 0 or 1; reactToCabinet passes on only the first two
    // state parameters. Several controls may share an id, so all of them are gathered.
    for (auto paramId : cabDimmed[cab])
        owner.dispatch->findControls (block, paramId, found);

    for (auto* control : found)
        if (auto* component = KR5ControlManager::asComponent (control))
            component->setAlpha (alpha); // repaints only on a change
}

//==============================================================================
void KR5PageReactions::reactToNamedList (QELEffectParam* control, const ParamInfo& info)
{
    const auto parameter = info.parameterId;
    // react calls this for two block types only, so the second half of the choice is the Pitch
    // block: parameters 64 to 70 and 107.
    const auto listed = owner.currentBlockType == BlockType::multiDelay
                            ? parameter == multiDelayFeedbackSend || parameter == multiDelayFeedbackReturn
                            : (parameter >= pitchFirstNote && parameter <= pitchLastNote) || parameter == pitchTonic;

    if (auto* dropDown = dynamic_cast<Z3DropDownCtrl*> (control); dropDown != nullptr && listed)
    {
        // An empty text means there is nothing to choose, so the drop-down is disabled. The item
        // is selected by name because the list changes with other values and a number would not
        // name a fixed item.
        dropDown->setEnabled (info.text.isNotEmpty());
        dropDown->selectItemByName (info.text);
    }
}

void KR5PageReactions::reactToInput (QELEffectParam* control, const ParamInfo& info)
{
    // Only the value 0 needs more than its item's name; other impedances keep what the shared
    // handling shows.
    if (info.parameterId != inputImpedance || info.intValue != 0)
        return;

    // If the value came without its text, the text is requested and the label waits until it
    // arrives with a later value.
    if (info.text.isEmpty())
        owner.requestParamValueText (info.effectId, inputImpedance);
    else if (auto* dropDown = dynamic_cast<Z3DropDownCtrl*> (control))
        dropDown->setValueLabelText (info.text);
}

void KR5PageReactions::reactToOutput (const ParamInfo& info)
{
    const auto parameter = info.parameterId;

    // Parameters 18 to 25 are the levels of the eight scenes.
    if (parameter < firstSceneLevel || parameter > lastSceneLevel)
        return;

    auto* slider = dynamic_cast<QELSliderComponent*> (owner.dispatch->findControl (info.effectId, parameter));
    auto* readout = slider != nullptr ? slider->getReadout() : nullptr;

    if (readout == nullptr)
        return;

    // With scene number 2, parameter 20 gets the highlight colour and the other levels the grey
    // one. Only the slider whose value arrived is recoloured in this call.
    const auto colour = juce::Colour (parameter == firstSceneLevel + owner.presetStatus.getScene() ? currentSceneColour : otherSceneColour);

    // Values arrive often, so the repaint is skipped when the colour is already right. The hover
    // colour is passed back unchanged.
    if (readout->getTextColour() != colour)
    {
        slider->setReadoutTextColours (colour, readout->getTextColourOver());
        slider->repaint();
    }
}

void KR5PageReactions::reactToLooper (QELEffectParam* control, const ParamInfo& info)
{
    // May be null when the page has no active graph, so each use below tests it.
    auto* graph = owner.graphs->findFirstActiveGraph();
    ParamInfo cached;

    switch (info.parameterId)
    {
        // The dot on trace 0 is visible while the play value isn't 0.
        case looperPlay:
            if (graph != nullptr)
                graph->setTraceDotShown (0, info.intValue != 0);

            break;

        // The same button has two captions, chosen by the cached play value: "Erase" at 0,
        // otherwise "Undo". If that value isn't cached, the caption stays.
        case looperUndo:
            if (auto* toggle = dynamic_cast<Z3ToggleCtrl*> (control); toggle != nullptr && getCachedValue (looperPlay, cached))
                toggle->setParamName (cached.value == 0.0f ? "Erase" : "Undo");

            break;

        // The threshold is drawn as a marker on the level meter, a different control from the one
        // that received the value, hence the lookup.
        case looperThreshold:
            if (auto* meter = dynamic_cast<Z3MeterCtrl*> (owner.dispatch->findControl (info.effectId, looperLevel)))
                meter->setMarkerPosition (info.value);

            break;

        case looperStartTrim:
            if (graph != nullptr)
                graph->setStartShade (info.value);

            break;

        case looperEndTrim:
            if (graph != nullptr)
                graph->setEndShade (info.value);

            break;

        default:
            break;
    }
}

void KR5PageReactions::reactToSceneMidi (QELEffectParam* control, const ParamInfo& info)
{
    const auto command = (int) info.parameterId;
    const auto block = info.effectId;

    // The parameter is a command's type. Type 0 disables the command's other controls: for command
    // 5 these are 69, 197 and 263.
    if (command < commandCount)
    {
        const auto type = info.intValue;

        for (auto offset : { channelOffset, valueOffset, testOffset })
            enableControl (owner.dispatch->findControl (block, (juce::uint16) (command + offset)), type != 0);

        // The number, 133 for command 5, is enabled for type 1 only.
        enableControl (owner.dispatch->findControl (block, (juce::uint16) (command + numberOffset)), type == controlChangeCommand);
    }
    else if (command >= numberOffset && command <= lastCommandValue)
    {
        // Numbers and values, 128 to 255, are shown as plain integers. Channels, 64 to 127, need
        // no readout here and fall through to the scene check.
        if (auto* readout = dynamic_cast<ZibFxReadout*> (owner.dispatch->findControl (block, (juce::uint16) command)))
            readout->setValueText (juce::String (info.intValue));
    }

    // The page shows the eight commands of the current scene; another scene number is no scene.
    juce::uint16 base = 0;
    const auto scene = owner.presetStatus.getScene();

    // Only a control with a dynamic id follows the scene; base is its id for the first scene.
    if (control == nullptr || ! control->getDynamicId (base) || ! juce::isPositiveAndBelow (scene, sceneCount))
        return;

    // Base 3 in scene 2 gives 3 + 8 * 2 = 19. The same step works for channels, numbers and
    // values, as each of those groups is also laid out by command.
    const auto target = base + commandsPerScene * scene;

    // Ends the exchange: once the control is bound to the right command, its values cause no
    // further query.
    if (target == command)
        return;

    // The id is changed before the query goes out, so the answer finds the control under its new
    // parameter. The value that led here belonged to another scene's command.
    control->setParamId ((juce::uint16) target);
    owner.getWatchedObjects().resetObject (block);

    if (owner.deviceManager != nullptr)
        owner.deviceManager->getCapabilities().sendBlockQuery (block);
}

void KR5PageReactions::reactToIrPlayer (const ParamInfo& info)
{
    // The IR Player has a single cab, so bank and slot need no cab index.
    if (info.parameterId != irPlayerBank && info.parameterId != irPlayerSlot)
        return;

    // The name label sits under the ordinary id 23, unlike the Cabinet's labels with their pseudo
    // ids. It takes bank and slot one at a time, as they arrive.
    if (auto* label = dynamic_cast<CabNameLabel*> (owner.dispatch->findControl (info.effectId, irPlayerName)))
    {
        if (info.parameterId == irPlayerBank)
            label->setBank (info.intValue);
        else
            label->setSlot (info.intValue);
    }
}
