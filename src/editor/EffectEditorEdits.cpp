#include "EffectEditorContent.h"

#include "controls/DropDownCtrl.h"
#include "controls/PelvoxControl.h"
#include "controls/Z3ToggleCtrl.h"
#include "device/KR5DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "effects/KR5EffectManager.h"
#include "effects/ShuntIds.h"
#include "platform/PromptService.h"
#include "shell/LanguageTextFile.h"
#include "shell/UiTextTables.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELRotaryKnob.h"
#include "widgets/QELSliderBar.h"
#include "widgets/QELSliderComponent.h"

#include <cmath>

namespace
{
/** The parameter message kinds of the panel's writes. */
namespace Kind
{
constexpr int setValue = 9, stepUp = 10, stepDown = 11, stepUpAlternate = 12, stepDownAlternate = 13;
constexpr int reset = 15, sceneMidiSelect = 16, normalised = 82;
} // namespace Kind

/** The block types whose parameters the edit path treats apart. */
namespace BlockType
{
constexpr int global = 1, controllers = 2, graphicEq = 8, amplifier = 10, cabinet = 11, pitchShifter = 23;
constexpr int synth = 31, crossover = 34, tenTapDelay = 38, sonofit = 51, sceneMidi = 53, footController = 56;
constexpr int irPlayer = 55, presetKw = 57;
} // namespace BlockType

/** The value classes of a definition's type byte. */
constexpr int tenthsClass = 5, decibelClass = 6;

constexpr int bypassWarningTextId = 118;
constexpr const char* productName = "KR5-Edit";

constexpr juce::uint16 controlBlock = 2, presetKwBlock = 200;
constexpr int firstPresetKwSwitch = 1285, lastPresetKwSwitch = 1332;

constexpr juce::uint16 pseudoBase = 0xFFF0;

juce::String uiText (int id)
{
    juce::String text;

    if (auto* texts = LanguageTextFile::getInstanceWithoutCreating(); texts == nullptr || ! texts->getText (id, text))
        text = getNameById (uiTextDefaults, id);

    return text;
}
} // namespace

//==============================================================================
juce::uint16 EffectEditorContent::resolveBlockId (juce::uint16 blockId) const noexcept
{
    return blockId != 0 ? blockId : currentBlockId;
}

bool EffectEditorContent::routeParamControlChange (juce::ChangeBroadcaster* source)
{
    auto* control = dynamic_cast<QELEffectParam*> (source);

    if (control == nullptr)
        return false;

    const auto kind = control->getChangeKind();
    auto* pageButton = findPageButton (control);

    if (pageButton != nullptr)
    {
        if (kind == ParamChangeKind::click)
            openPage (pageButton);

        updateLibraryMatch();
        return true;
    }

    if (control->getParamId() == noParam)
        return true;

    lastTouchedControl = control;

    switch (kind)
    {
        case ParamChangeKind::click:
            onControlSelected (control);
            break;

        case ParamChangeKind::discreteChange:
        case ParamChangeKind::continuousChange:
            sendControlValue (control);
            controlEdited = true;
            break;

        case ParamChangeKind::openModifier:
            openModifierEditorFor (control);
            break;

        case ParamChangeKind::stepUpCoarse:
        case ParamChangeKind::stepUpFine:
        case ParamChangeKind::stepDownCoarse:
        case ParamChangeKind::stepDownFine:
            sendStep (control, kind == ParamChangeKind::stepUpCoarse || kind == ParamChangeKind::stepUpFine,
                      kind == ParamChangeKind::stepUpFine || kind == ParamChangeKind::stepDownFine);
            controlEdited = true;
            break;

        case ParamChangeKind::doubleClick:
            resetParameter (control);
            controlEdited = true;
            break;

        case ParamChangeKind::typedValue:
            applyTypedValue (control);
            controlEdited = true;
            break;

        case ParamChangeKind::companionButton:
            sendGlobalMix (control);
            break;

        case ParamChangeKind::contextMenu:
            showParamContextMenu (control);
            break;

        default:
            break;
    }

    updateLibraryMatch();
    return true;
}

//==============================================================================
void EffectEditorContent::sendControlValue (QELEffectParam* control)
{
    if (control == nullptr)
        return;

    if (dynamic_cast<PelvoxControl*> (control) != nullptr)
    {
        sendPelvoxPosition (control, false);
        return;
    }

    const auto block = resolveBlockId (control->getEffectId());
    const auto param = control->getParamId();
    const auto type = getEffectType (block);
    const auto bypassParam = getQuickParamId (block);

    float value = 0.0f;
    int kind = Kind::normalised;

    if (auto* knob = dynamic_cast<QELRotaryKnob*> (control))
        value = knob->getNormalisedValue();
    else if (auto* slider = dynamic_cast<QELSliderComponent*> (control))
        value = slider->getThumbProportion();
    else if (auto* bar = dynamic_cast<QELSliderBar*> (control))
        value = bar->getProportion();
    else if (auto* toggle = dynamic_cast<Z3ToggleCtrl*> (control))
        value = toggle->getToggleState() ? 1.0f : 0.0f;
    else if (auto* dropDown = dynamic_cast<Z3DropDownCtrl*> (control))
    {
        value = (float) dropDown->getSelectedId();
        kind = Kind::setValue;
    }
    else
    {
        value = (float) control->getValue();
        kind = Kind::setValue;
    }

    if (control->getMessageKind() != QELEffectParam::defaultMessageKind)
        kind = control->getMessageKind();

    if (juce::uint16 controller = 0; control->getCommand (controller))
    {
        sendControlChange (controller, 0);
        return;
    }

    if (sendPseudoParameter (control, block, type))
        return;

    if (bypassParam >= 0 && param == (juce::uint16) bypassParam && control->isModifierActive())
    {
        PromptService::showMessage (PromptService::Icon::info, productName, uiText (bypassWarningTextId));
        return;
    }

    setParameter ({ block, param, kind, value }, true, &getUndoManager());
}

bool EffectEditorContent::sendPseudoParameter (QELEffectParam* control, juce::uint16 block, int type)
{
    const auto param = control->getParamId();

    const auto writeSwitches = [this] (int kind, float value)
    {
        for (int p = firstPresetKwSwitch; p <= lastPresetKwSwitch; ++p)
            setParameter ({ presetKwBlock, (juce::uint16) p, kind, value }, false, nullptr);
    };

    switch (type)
    {
        case BlockType::amplifier:
            if (param <= 147)
                return false;

            onAmpPseudoParam (control);
            return true;

        case BlockType::cabinet:
            if (param <= 106)
                return false;

            onCabPseudoParam (control);
            return true;

        case BlockType::graphicEq:
            if (param <= 20)
                return false;

            onGraphicEqPseudoParam (control);
            return true;

        case BlockType::irPlayer:
            if (param <= 20)
                return false;

            showCabPicker (param);
            return true;

        case BlockType::sonofit:
            if (param <= 20)
                return false;

            onSonofitPseudoParam (control);
            return true;

        case BlockType::tenTapDelay:
            if (param != 46 && param != pseudoBase)
                return false;

            learnTapTime (param == pseudoBase);
            return true;

        case BlockType::controllers:
            if (param < pseudoBase || param > pseudoBase + 3)
                return false;

            setAllSceneValues (param);
            return true;

        case BlockType::presetKw:
            if (param <= 1525)
                return false;

            if (param == pseudoBase)
                writeSwitches (Kind::reset, 0.0f);
            else if (param == pseudoBase + 1)
                writeSwitches (Kind::setValue, 0.0f);
            else if (param == pseudoBase + 2)
                writeSwitches (Kind::setValue, 1.0f);

            return true;

        case BlockType::sceneMidi:
            if (param <= 257)
                return false;

            if (param >= 258 && param <= 265 && currentBlockId != 0)
                setParameter ({ currentBlockId, 256, Kind::sceneMidiSelect, (float) (param - 258) }, false, nullptr);

            return true;

        case BlockType::global:
            if (param <= 14909)
                return false;

            onGlobalScaleAction (control, param);
            return true;

        default:
            return false;
    }
}

//==============================================================================
void EffectEditorContent::sendDisplayValue (juce::uint16 blockId, juce::uint16 paramId, float value)
{
    const auto block = resolveBlockId (blockId);
    auto* effects = getServices().effects;
    const auto definition = effects != nullptr ? effects->getParamDefinition (block, paramId) : nullptr;

    const auto write = [this, block, paramId] (int kind, float v)
    { setParameter ({ block, paramId, kind, v }, false, &getUndoManager()); };

    if (definition == nullptr)
    {
        write (Kind::setValue, value);
        return;
    }

    const auto described = definition->getProperties();
    const auto valueClass = described.getValueKind();

    if (valueClass == tenthsClass)
    {
        write (Kind::normalised, juce::jlimit (0.0f, 1.0f, value / 10.0f));
        return;
    }

    if (valueClass == decibelClass && (deviceManager == nullptr || ! deviceManager->getCapabilities().hasFirmware1100()))
    {
        write (Kind::setValue, std::pow (10.0f, value / 20.0f));
        return;
    }

    const auto divisor = described.further1;
    write (Kind::setValue, divisor != 0 ? value / (float) divisor : value);
}

void EffectEditorContent::applyTypedValue (QELEffectParam* control)
{
    if (control == nullptr)
        return;

    const auto block = resolveBlockId (control->getEffectId());
    const auto param = control->getParamId();
    const auto value = control->getFloatValue();

    switch (getEffectType (block))
    {
        case BlockType::global:
            if (param == 1348)
                return sendDeviceName (control);

            if (param == pseudoBase + 1)
                return keepValueLocally (block, param, value);

            break;

        case BlockType::controllers:
            if (param >= pseudoBase + 4 && param <= pseudoBase + 7)
                return keepValueLocally (block, param, value / 100.0f);

            break;

        case BlockType::pitchShifter:
            if (param >= 4 && param <= 7)
                return sendHarmonyInterval (control);

            break;

        case BlockType::crossover:
            if (param >= 6 && param <= 9)
                return setParameter ({ block, param, Kind::normalised, (value + 50.0f) / 100.0f }, false, &getUndoManager());

            break;

        case BlockType::sonofit:
            if (param > 20)
                return onSonofitPseudoParam (control);

            break;

        case BlockType::footController:
            if (param >= 1944 && param <= 2231)
                return sendTextParameters (control);

            break;

        default:
            break;
    }

    sendDisplayValue (block, param, value);
}

void EffectEditorContent::keepValueLocally (juce::uint16 blockId, juce::uint16 paramId, float value)
{
    auto* effects = getServices().effects;

    if (blockId == 0 || isShuntId (blockId) || effects == nullptr)
        return;

    int channel = 0;

    if (deviceManager == nullptr || ! deviceManager->getRecords().getBlockChannel (blockId, channel))
        channel = 0;

    ParamInfo info;

    if (! effects->getParamInfo (blockId, paramId, channel, info))
    {
        info = {};
        info.effectId = blockId;
        info.parameterId = paramId;
    }

    info.value = value;
    info.intValue = (juce::int32) std::lround (value);
    info.text = juce::String (value);
    effects->storeParamInfo (channel, info);
}

//==============================================================================
void EffectEditorContent::sendStep (QELEffectParam* control, bool up, bool alternate)
{
    if (control == nullptr)
        return;

    const auto block = resolveBlockId (control->getEffectId());
    auto param = control->getParamId();

    if ((int) param >= getParamCount (block))
        param = control->getSecondaryParamId();

    if (param == noParam)
        return;

    if (getEffectType (block) == BlockType::synth && (param == 3 || param == 14 || param == 32))
        alternate = false;

    const auto kind = alternate ? (up ? Kind::stepUpAlternate : Kind::stepDownAlternate) : (up ? Kind::stepUp : Kind::stepDown);
    setParameter ({ block, param, kind, 0.0f }, true, &getUndoManager());
}

void EffectEditorContent::resetParameter (QELEffectParam* control)
{
    if (dynamic_cast<PelvoxControl*> (control) != nullptr)
    {
        sendPelvoxPosition (control, true);
        return;
    }

    setParameter ({ resolveBlockId (control->getEffectId()), control->getParamId(), Kind::reset, 0.0f }, false,
                  &getUndoManager());
}

void EffectEditorContent::sendGlobalMix (QELEffectParam* control)
{
    if (dynamic_cast<QELRotaryKnob*> (control) == nullptr || control->getSecondaryParamId() == noParam)
        return;

    setParameter ({ resolveBlockId (control->getEffectId()), control->getSecondaryParamId(), Kind::setValue,
                    (float) control->getSecondValue() },
                  true, &getUndoManager());
}

//==============================================================================
void EffectEditorContent::onControlSelected (QELEffectParam* control)
{
    if (control == nullptr)
        return;

    if (currentBlockId == controlBlock)
    {
        if (isModifiersPageShown() && dynamic_cast<QELLabelComponent*> (control) != nullptr)
            openModifierTarget (control->getEffectId());

        return;
    }

    const auto block = resolveBlockId (control->getEffectId());

    if (getEffectType (block) == BlockType::global && control->getParamId() > 14909)
        onGlobalScaleAction (control, control->getParamId());
}

void EffectEditorContent::openModifierTarget (juce::uint16 modifierId)
{
    auto* effects = getServices().effects;

    if (effects == nullptr)
        return;

    constexpr juce::uint16 sourceParam = 0, targetBlockParam = 8, targetParamParam = 9;
    ParamInfo source, targetBlock, targetParam;

    if (! effects->getParamInfo (modifierId, sourceParam, 0, source) || source.intValue == 0
        || ! effects->getParamInfo (modifierId, targetBlockParam, 0, targetBlock)
        || ! effects->getParamInfo (modifierId, targetParamParam, 0, targetParam) || targetBlock.intValue == 0)
        return;

    openModifierEditor ((juce::uint16) targetBlock.intValue, (juce::uint16) targetParam.intValue, {});
}

QELLabelComponent* EffectEditorContent::findPageButton (QELEffectParam* control) const
{
    for (int i = 0; i < numPageButtons; ++i)
        if (auto* button = getPageButton (i); button != nullptr && static_cast<QELEffectParam*> (button) == control)
            return button;

    return nullptr;
}

bool EffectEditorContent::isModifiersPageShown() const
{
    for (int i = 0; i < numPageButtons; ++i)
        if (auto* button = getPageButton (i); button != nullptr && button->getText() == "Modifiers")
            return currentPage != nullptr && getPageOfSlot (i) == currentPage;

    return false;
}

//==============================================================================
// What other parts of the editor do for the edit path. Until they are built these do nothing
// and claim nothing: the control keeps the device's value, which the next poll shows again.

void EffectEditorContent::openModifierEditorFor (QELEffectParam*) {}
void EffectEditorContent::openModifierEditor (juce::uint16, juce::uint16, const juce::String&) {}
void EffectEditorContent::showParamContextMenu (QELEffectParam*) {}
void EffectEditorContent::learnTapTime (bool) {}
void EffectEditorContent::setAllSceneValues (juce::uint16) {}
void EffectEditorContent::sendTextParameters (QELEffectParam*) {}
void EffectEditorContent::sendDeviceName (QELEffectParam*) {}
void EffectEditorContent::sendHarmonyInterval (QELEffectParam*) {}
void EffectEditorContent::onGlobalScaleAction (QELEffectParam*, juce::uint16) {}
void EffectEditorContent::updateLibraryMatch() {}

//==============================================================================
void EffectEditorContent::sendPelvoxPosition (QELEffectParam* control, bool reset)
{
    auto* pelvox = dynamic_cast<PelvoxControl*> (control);

    if (pelvox == nullptr)
        return;

    // Each axis writes through its own slot, so a fast drag always ends on its last position.
    const auto block = resolveBlockId (control->getEffectId());
    const std::pair<juce::uint16, int> axes[] { { control->getParamId(), PelvoxControl::horizontal },
                                                { control->getSecondaryParamId(), PelvoxControl::vertical } };

    for (int slot = 0; slot < 2; ++slot)
    {
        const auto [param, axis] = axes[slot];

        if (param != noParam)
            setParameterInSlot ({ block, param, reset ? Kind::reset : Kind::normalised,
                                  reset ? 0.0f : pelvox->getPosition (axis) }, slot);
    }
}
