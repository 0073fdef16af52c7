/*
 * Turns the change messages of page controls into parameter writes, local cache entries, page
 * switches or dialogs. routeParamControlChange() picks the path by change kind, and most paths end
 * in the panel's setParameter() with a block, a parameter, a message kind and a value. Some block
 * types reserve high parameter ids for actions, which have to be caught before the ordinary write.
 * Values typed by the user or read from a script are in display units and go through
 * sendDisplayValue(), while values from a moved control are sent in the form the control supplies.
 */
#include "EffectEditorEdits.h"

#include "EffectEditorContent.h"
#include "EffectEditorGlobalScale.h"
#include "EffectEditorHost.h"
#include "EffectEditorLibrary.h"
#include "EffectEditorMenus.h"
#include "EffectEditorPages.h"
#include "EffectEditorSpecialEdits.h"
#include "EffectEditorValues.h"
#include "ParamImportScript.h"
#include "effects/EffectParameterLabels.h"

#include "controls/PelvoxControl.h"
#include "device/KR5DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "effects/EffectLayoutManager.h"
#include "effects/KR5EffectManager.h"
#include "effects/ParameterNames.h"
#include "effects/EffectManager.h"
#include "tools/ModifierDialog.h"
#include "desktop/PromptService.h"
#include "protocol/BlockTypes.h"
#include "protocol/ShuntIds.h"
#include "settings/LanguageTextFile.h"
#include "settings/UiTextTables.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELRotaryKnob.h"

#include <cmath>

namespace
{
/** The value classes of a definition's type byte. */
constexpr int tenthsClass = 5, decibelClass = 6;

constexpr int bypassWarningTextId = 118;
constexpr const char* productName = "KR5-Edit";

constexpr juce::uint16 controlBlock = 2, presetKwBlock = 200;
constexpr int firstPresetKwSwitch = 1285, lastPresetKwSwitch = 1332;

// Ids counted from here, near the top of the 16-bit range, stand for editor actions or editor-only
// values; which one depends on the block type, so the same id means different things in different
// blocks.
constexpr juce::uint16 pseudoBase = 0xFFF0;

// Takes the text from the language file if that object already exists and has the id, otherwise
// from the built-in table. It does not create the language file object itself.
juce::String uiText (int id)
{
    juce::String text;

    if (auto* texts = LanguageTextFile::getInstanceWithoutCreating(); texts == nullptr || ! texts->getText (id, text))
        text = getNameById (uiTextDefaults, id);

    return text;
}
} // namespace

//==============================================================================
EffectEditorEdits::EffectEditorEdits (EffectEditorContent& panel)
    : owner (panel),
      globalScale (std::make_unique<EffectEditorGlobalScale> (panel)),
      specialEdits (std::make_unique<EffectEditorSpecialEdits> (panel))
{
}

// Defined here, where both owned types are complete; the header only forward-declares them, and
// unique_ptr needs the full type to delete them.
EffectEditorEdits::~EffectEditorEdits() = default;

//==============================================================================
bool EffectEditorEdits::changesBlockValues (int kind)
{
    // Clicks, the modifier editor and the context menu are left out, as they do not count as value
    // edits. A new kind that writes values has to be added here, or the library match stays after
    // it.
    constexpr int editKinds[] { ParamChangeKind::discreteChange, ParamChangeKind::continuousChange,
                                ParamChangeKind::stepUpCoarse,   ParamChangeKind::stepUpFine,
                                ParamChangeKind::stepDownCoarse, ParamChangeKind::stepDownFine,
                                ParamChangeKind::doubleClick,    ParamChangeKind::typedValue,
                                ParamChangeKind::companionButton };

    return std::find (std::begin (editKinds), std::end (editKinds), kind) != std::end (editKinds);
}

juce::uint16 EffectEditorEdits::resolveBlockId (juce::uint16 blockId) const noexcept
{
    // The result can still be 0 when the panel has no current block.
    return blockId != 0 ? blockId : owner.getCurrentBlock();
}

bool EffectEditorEdits::routeParamControlChange (juce::ChangeBroadcaster* source)
{
    // A cast across to the control's other base class; a null source also ends here with false.
    auto* control = dynamic_cast<QELEffectParam*> (source);

    if (control == nullptr)
        return false;

    const auto kind = control->getChangeKind();
    auto* pageButton = owner.getPages().findPageButton (source);

    // A page button is used up here whatever the kind, so it never reaches the parameter paths
    // below; only a click opens its page.
    if (pageButton != nullptr)
    {
        if (kind == ParamChangeKind::click)
            owner.getPages().openPage (pageButton);

        return true;
    }

    // A control without a parameter is reported as handled but does not become the last touched
    // control.
    if (control->getParamId() == EffectEditorContent::noParam)
        return true;

    owner.lastTouchedControl = control;

    switch (kind)
    {
        case ParamChangeKind::click:
            onControlSelected (control);
            break;

        case ParamChangeKind::discreteChange:
        case ParamChangeKind::continuousChange:
            sendControlValue (control);
            owner.valueReplies->noteControlEdited();
            break;

        case ParamChangeKind::openModifier:
            openModifierEditorFor (control);
            break;

        case ParamChangeKind::stepUpCoarse:
        case ParamChangeKind::stepUpFine:
        case ParamChangeKind::stepDownCoarse:
        case ParamChangeKind::stepDownFine:
            // The four step kinds become two flags: stepDownFine, for example, gives up = false
            // and alternate = true.
            sendStep (control, kind == ParamChangeKind::stepUpCoarse || kind == ParamChangeKind::stepUpFine,
                      kind == ParamChangeKind::stepUpFine || kind == ParamChangeKind::stepDownFine);
            owner.valueReplies->noteControlEdited();
            break;

        case ParamChangeKind::doubleClick:
            resetParameter (control);
            owner.valueReplies->noteControlEdited();
            break;

        case ParamChangeKind::typedValue:
            applyTypedValue (control);
            owner.valueReplies->noteControlEdited();
            break;

        case ParamChangeKind::companionButton:
            sendGlobalMix (control);
            break;

        case ParamChangeKind::contextMenu:
            owner.getMenus().showParamContextMenu (control);
            break;

        default:
            break;
    }

    // Only the kind is tested, not whether a write went out: an edit that ended in the bypass
    // warning clears the match too.
    if (changesBlockValues (kind))
        updateLibraryMatch();

    return true;
}

//==============================================================================
void EffectEditorEdits::sendControlValue (QELEffectParam* control)
{
    if (control == nullptr)
        return;

    // This control has a position on two axes, which a single value write cannot carry.
    if (dynamic_cast<PelvoxControl*> (control) != nullptr)
    {
        sendPelvoxPosition (control, false);
        return;
    }

    const auto block = resolveBlockId (control->getEffectId());
    const auto param = control->getParamId();
    const auto type = getEffectType (block);
    const auto bypassParam = getQuickParamId (block);

    const auto sent = control->getSentValue();
    const auto value = sent.value;
    // The control says whether its value is a normalised position or an item value; a message kind
    // of its own, checked next, overrides both.
    int kind = sent.normalised ? paramKindSetNormalizedValue : paramKindSetValue;

    if (control->getMessageKind() != QELEffectParam::defaultMessageKind)
        kind = control->getMessageKind();

    // A control bound to a controller number sends that and stops; its parameter is not written.
    if (juce::uint16 controller = 0; control->getCommand (controller))
    {
        owner.sendControlChange (controller, 0);
        return;
    }

    // Must come before the ordinary write below, which would otherwise send an action id to the
    // block as if it were a parameter.
    if (sendPseudoParameter (control, block, type))
        return;

    // A negative id means the block has no bypass parameter, so it is ruled out before the cast to
    // 16 bits.
    if (bypassParam >= 0 && param == (juce::uint16) bypassParam && control->isModifierActive())
    {
        PromptService::showMessage (PromptService::Icon::info, productName, uiText (bypassWarningTextId));
        return;
    }

    owner.setParameter ({ block, param, kind, value }, true, &owner.getUndoManager());
}

bool EffectEditorEdits::sendPseudoParameter (QELEffectParam* control, juce::uint16 block, int type)
{
    // Returns true when the id was an action of this block type, even if nothing had to be
    // written, and false when the caller should write it as an ordinary parameter. The limits are
    // the last ordinary id of each type: in an amplifier block 147 is written normally and 148 is
    // an action.
    const auto param = control->getParamId();

    const auto writeSwitches = [this] (int kind, float value)
    {
        // Both ends are included, so one action makes 1332 - 1285 + 1 = 48 writes. They pass no
        // undo manager and so are not recorded for undo.
        for (int p = firstPresetKwSwitch; p <= lastPresetKwSwitch; ++p)
            owner.setParameter ({ presetKwBlock, (juce::uint16) p, kind, value }, false, nullptr);
    };

    switch (type)
    {
        case BlockType::amplifier:
            if (param <= 147)
                return false;

            owner.onAmpPseudoParam (control);
            return true;

        case BlockType::cabinet:
            if (param <= 106)
                return false;

            owner.onCabPseudoParam (control);
            return true;

        case BlockType::graphicEq:
            if (param <= 20)
                return false;

            owner.onGraphicEqPseudoParam (control);
            return true;

        case BlockType::irPlayer:
            if (param <= 20)
                return false;

            owner.showCabPicker (param);
            return true;

        case BlockType::sonofit:
            if (param <= 20)
                return false;

            onSonofitPseudoParam (control);
            return true;

        case BlockType::tenTapDelay:
            // Two separate ids start the same learning step; the flag tells it which one was used.
            if (param != 46 && param != pseudoBase)
                return false;

            specialEdits->learnTapTime (param == pseudoBase);
            return true;

        case BlockType::controllers:
            // Covers 0xFFF0 to 0xFFF3. The next four ids belong to typed values and are handled in
            // applyTypedValue().
            if (param < pseudoBase || param > pseudoBase + 3)
                return false;

            specialEdits->setAllSceneValues (param);
            return true;

        case BlockType::presetKw:
            // Ids above 1525 are all used up here, but only the first three from pseudoBase write
            // anything: reset, 0 or 1 for the whole range of switches.
            if (param <= 1525)
                return false;

            if (param == pseudoBase)
                writeSwitches (paramKindResetValue, 0.0f);
            else if (param == pseudoBase + 1)
                writeSwitches (paramKindSetValue, 0.0f);
            else if (param == pseudoBase + 2)
                writeSwitches (paramKindSetValue, 1.0f);

            return true;

        case BlockType::sceneMidi:
            if (param <= 257)
                return false;

            // Eight buttons become one selection from 0 to 7: id 261 writes 261 - 258 = 3 to
            // parameter 256. The write goes to the panel's current block, not to the control's,
            // and is skipped when there is none.
            if (param >= 258 && param <= 265 && owner.getCurrentBlock() != 0)
                owner.setParameter ({ owner.getCurrentBlock(), 256, paramKindSceneMidiSelect, (float) (param - 258) }, false, nullptr);

            return true;

        case BlockType::global:
            if (param <= 14909)
                return false;

            globalScale->onGlobalScaleAction (control, param);
            return true;

        default:
            return false;
    }
}

//==============================================================================
void EffectEditorEdits::sendDisplayValue (juce::uint16 blockId, juce::uint16 paramId, float value)
{
    // The parameter's definition decides the conversion. The branches are tried in order, and
    // exactly one write goes out.
    const auto block = resolveBlockId (blockId);
    auto* effects = owner.getServices().effects;
    const auto definition = effects != nullptr ? effects->getParamDefinition (block, paramId) : nullptr;

    const auto write = [this, block, paramId] (int kind, float v)
    { owner.setParameter ({ block, paramId, kind, v }, false, &owner.getUndoManager()); };

    // Without a definition the units are unknown, so the number is sent unchanged.
    if (definition == nullptr)
    {
        write (paramKindSetValue, value);
        return;
    }

    const auto described = definition->getProperties();
    const auto valueClass = described.getValueKind();

    // A display scale of 0 to 10 becomes a position from 0 to 1: 7.5 is sent as 0.75, and 12 is
    // limited to 1.
    if (valueClass == tenthsClass)
    {
        write (paramKindSetNormalizedValue, juce::jlimit (0.0f, 1.0f, value / 10.0f));
        return;
    }

    // Without the firmware capability, or with no device manager to ask, decibels are sent as a
    // linear amplitude ratio: 0 gives 1, 20 gives 10 and -6 gives about 0.5. Otherwise the value
    // takes the divisor path below.
    if (valueClass == decibelClass && (owner.deviceManager == nullptr || ! owner.deviceManager->getCapabilities().hasFirmware1100()))
    {
        write (paramKindSetValue, std::pow (10.0f, value / 20.0f));
        return;
    }

    // A divisor of 0 means no scaling and must not be divided by. With a divisor of 100, a typed
    // 50 is sent as 0.5.
    const auto divisor = described.further1;
    write (paramKindSetValue, divisor != 0 ? value / (float) divisor : value);
}

void EffectEditorEdits::applyTypedValue (QELEffectParam* control)
{
    if (control == nullptr)
        return;

    const auto block = resolveBlockId (control->getEffectId());
    const auto param = control->getParamId();
    const auto value = control->getFloatValue();

    // Handles the parameters whose typed value is not a plain display value. Each special case
    // returns; each break leads to the ordinary conversion at the end.
    switch (getEffectType (block))
    {
        case BlockType::global:
            if (param == 1348)
                return specialEdits->sendDeviceName (control);

            if (param == pseudoBase + 1)
                return keepValueLocally (block, param, value);

            break;

        case BlockType::controllers:
            // Typed as a percentage and kept as a fraction in the cache only: 50 is stored as 0.5.
            if (param >= pseudoBase + 4 && param <= pseudoBase + 7)
                return keepValueLocally (block, param, value / 100.0f);

            break;

        case BlockType::pitchShifter:
            if (param >= 4 && param <= 7)
                return specialEdits->sendHarmonyInterval (control);

            break;

        case BlockType::crossover:
            // Maps -50 to 50 onto the normalised range 0 to 1: 0 becomes 0.5 and 25 becomes 0.75.
            if (param >= 6 && param <= 9)
                return owner.setParameter ({ block, param, paramKindSetNormalizedValue, (value + 50.0f) / 100.0f }, false, &owner.getUndoManager());

            break;

        case BlockType::sonofit:
            if (param > 20)
                return onSonofitPseudoParam (control);

            break;

        case BlockType::footController:
            if (param >= 1944 && param <= 2231)
                return specialEdits->sendTextParameters (control);

            break;

        default:
            break;
    }

    sendDisplayValue (block, param, value);
}

void EffectEditorEdits::keepValueLocally (juce::uint16 blockId, juce::uint16 paramId, float value)
{
    auto* effects = owner.getServices().effects;

    // Stores the value in the effect manager's cache without writing to the device. With no block,
    // a shunt or no effect manager, nothing is kept.
    if (blockId == 0 || isShuntId (blockId) || effects == nullptr)
        return;

    // The cache is kept per channel; channel 0 is used when the block's channel is not known.
    int channel = 0;

    if (owner.deviceManager == nullptr || ! owner.deviceManager->getRecords().getBlockChannel (blockId, channel))
        channel = 0;

    ParamInfo info;

    // An existing entry keeps its other fields and only has its value replaced. If there is none,
    // a cleared entry is given the ids it will be stored under.
    if (! effects->getParamInfo (blockId, paramId, channel, info))
    {
        info = {};
        info.effectId = blockId;
        info.parameterId = paramId;
    }

    // The three forms are set together so that readers of any one see the same edit. lround()
    // rounds halves away from zero, so 0.5 is kept as 0.5, 1 and the text "0.5".
    info.value = value;
    info.intValue = (juce::int32) std::lround (value);
    info.text = juce::String (value);
    effects->storeParamInfo (channel, info);
}

//==============================================================================
void EffectEditorEdits::sendStep (QELEffectParam* control, bool up, bool alternate)
{
    if (control == nullptr)
        return;

    const auto block = resolveBlockId (control->getEffectId());
    auto param = control->getParamId();

    // An id at or past the type's parameter count is not a real parameter, so the step goes to the
    // secondary one. If that is missing too, nothing is sent.
    if ((int) param >= getParamCount (block))
        param = control->getSecondaryParamId();

    if (param == EffectEditorContent::noParam)
        return;

    // These three parameters have no fine step here: a fine request is sent as a coarse one in the
    // same direction.
    if (getEffectType (block) == BlockType::synth && (param == 3 || param == 14 || param == 32))
        alternate = false;

    // Direction and size are carried by the message kind alone, so the value is just 0.
    const auto kind = alternate ? (up ? paramKindStepUpFine : paramKindStepDownFine) : (up ? paramKindStepUpCoarse : paramKindStepDownCoarse);
    owner.setParameter ({ block, param, kind, 0.0f }, true, &owner.getUndoManager());
}

void EffectEditorEdits::resetParameter (QELEffectParam* control)
{
    // Both axes are reset together; the ordinary write below would reach only the main parameter.
    if (dynamic_cast<PelvoxControl*> (control) != nullptr)
    {
        sendPelvoxPosition (control, true);
        return;
    }

    owner.setParameter ({ resolveBlockId (control->getEffectId()), control->getParamId(), paramKindResetValue, 0.0f }, false,
                  &owner.getUndoManager());
}

void EffectEditorEdits::sendGlobalMix (QELEffectParam* control)
{
    // Only a rotary knob with a secondary parameter has something to send; the cast also turns
    // away a null control.
    if (dynamic_cast<QELRotaryKnob*> (control) == nullptr || control->getSecondaryParamId() == EffectEditorContent::noParam)
        return;

    // Writes the knob's second value to its secondary parameter and leaves the main one alone.
    owner.setParameter ({ resolveBlockId (control->getEffectId()), control->getSecondaryParamId(), paramKindSetValue,
                    (float) control->getSecondValue() },
                  true, &owner.getUndoManager());
}

//==============================================================================
void EffectEditorEdits::onControlSelected (QELEffectParam* control)
{
    if (control == nullptr)
        return;

    // In this block a click never starts a scale action. On the Modifiers page a label acts as a
    // link, and its effect id is the id of the modifier it shows.
    if (owner.getCurrentBlock() == controlBlock)
    {
        if (isModifiersPageShown() && dynamic_cast<QELLabelComponent*> (control) != nullptr)
            openModifierTarget (control->getEffectId());

        return;
    }

    const auto block = resolveBlockId (control->getEffectId());

    // A button reports a press twice, as the click that focuses it and as its value change,
    // which acts (sendControlValue); a control that only clicks acts on the click.
    if (getEffectType (block) == BlockType::global && control->getParamId() > 14909
        && dynamic_cast<juce::Button*> (control) == nullptr)
        globalScale->onGlobalScaleAction (control, control->getParamId());
}

void EffectEditorEdits::openModifierTarget (juce::uint16 modifierId)
{
    auto* effects = owner.getServices().effects;

    if (effects == nullptr)
        return;

    constexpr juce::uint16 sourceParam = 0, targetBlockParam = 8, targetParamParam = 9;
    ParamInfo source, targetBlock, targetParam;

    // All three values must be in the cache, read from channel 0. A source of 0 or a target block
    // of 0 means there is no assignment to open.
    if (! effects->getParamInfo (modifierId, sourceParam, 0, source) || source.intValue == 0
        || ! effects->getParamInfo (modifierId, targetBlockParam, 0, targetBlock)
        || ! effects->getParamInfo (modifierId, targetParamParam, 0, targetParam) || targetBlock.intValue == 0)
        return;

    // The empty name makes openModifierEditor() look up the parameter's label.
    openModifierEditor ((juce::uint16) targetBlock.intValue, (juce::uint16) targetParam.intValue, {});
}

bool EffectEditorEdits::isModifiersPageShown() const
{
    const auto& pages = owner.getPages();

    // The page is recognised by its button's text, and the first button with that text decides.
    // The null test matters because a slot without a page would otherwise equal "no current page".
    for (int i = 0; i < EffectEditorPages::numPageButtons; ++i)
        if (auto* button = pages.getPageButton (i); button != nullptr && button->getText() == "Modifiers")
            return pages.getCurrentPage() != nullptr && pages.getPageOfSlot (i) == pages.getCurrentPage();

    return false;
}

//==============================================================================
// What other parts of the editor do for the edit path (see the header).

void EffectEditorEdits::updateLibraryMatch()
{
    owner.getLibrary().clearMatch();
}

void EffectEditorEdits::onSonofitPseudoParam (QELEffectParam*) {}

//==============================================================================
void EffectEditorEdits::sendPelvoxPosition (QELEffectParam* control, bool reset)
{
    auto* pelvox = dynamic_cast<PelvoxControl*> (control);

    if (pelvox == nullptr)
        return;

    // Each axis writes through its own slot, so a fast drag always ends on its last position.
    const auto block = resolveBlockId (control->getEffectId());
    // The main parameter is the horizontal axis in slot 0, the secondary one the vertical axis in
    // slot 1.
    const std::pair<juce::uint16, int> axes[] { { control->getParamId(), PelvoxControl::horizontal },
                                                { control->getSecondaryParamId(), PelvoxControl::vertical } };

    for (int slot = 0; slot < 2; ++slot)
    {
        const auto [param, axis] = axes[slot];

        // An axis without a parameter is skipped, and the other is still written.
        if (param != EffectEditorContent::noParam)
            owner.setParameterInSlot ({ block, param, reset ? paramKindResetValue : paramKindSetNormalizedValue,
                                  reset ? 0.0f : pelvox->getPosition (axis) }, slot);
    }
}

//==============================================================================
bool EffectEditorEdits::importParamScript (const juce::String& filePath)
{
    std::vector<ParamScriptEntry> entries;

    // The whole script is read before the first write, so a file that cannot be read changes
    // nothing.
    if (! readParamImportScript (juce::File (filePath), entries))
        return false;

    const auto version = std::optional<FirmwareVersion> ({ owner.deviceVersion.major, owner.deviceVersion.minor });

    for (const auto& entry : entries)
    {
        const auto block = (juce::uint16) entry.blockId;

        // Blocks the connected firmware version does not offer are passed over, and the rest of
        // the script still runs.
        if (! isEffectInstanceAvailable (block, version))
            continue;

        // A type without a table of names answers one id for any name: no name is known there.
        const auto param = owner.layoutManager != nullptr ? owner.layoutManager->getParameterId (getEffectType (block), entry.param)
                                                          : -1;

        // Drops names that gave no id, including every name when there is no layout manager (-1).
        // The upper limit keeps the cast below from producing the "no parameter" id.
        if (param < 0 || param == unlistedBlockTypeParameterId || param >= (int) EffectEditorContent::noParam)
            continue;

        // Script values take the same conversion as typed ones, so a decibel value in a script
        // follows the firmware rule too.
        sendDisplayValue (block, (juce::uint16) param, entry.value);
    }

    return true;
}

//==============================================================================
// The way from a page control to the modifier dialog of its parameter.

void EffectEditorEdits::openModifierEditorFor (QELEffectParam* control)
{
    // The three conditions guard the way in from a page control; openModifierEditor() itself
    // checks only the dialog and the block.
    if (control == nullptr || ! control->isEditEnabled() || ! control->isModifierAssignable())
        return;

    openModifierEditor (resolveBlockId (control->getEffectId()), control->getParamId(), control->getParamName());
}

void EffectEditorEdits::openModifierEditor (juce::uint16 blockId, juce::uint16 paramId, const juce::String& paramName)
{
    auto* dialog = owner.host != nullptr ? owner.host->getModifierDialog() : nullptr;

    if (dialog == nullptr || blockId == 0)
        return;

    // "Edit Modifier: <block> - <parameter>", each part only when it is known.
    juce::String title ("Edit Modifier"), blockName;
    // Each line-break character becomes a space, so "Input\nGain" reads "Input Gain" in the
    // one-line title.
    auto name = paramName.replaceCharacters ("\r\n", "  ").trim();

    // Only an empty name is looked up, so a name given by the control wins over the label.
    if (name.isEmpty())
        if (auto* effects = owner.getServices().effects)
            effects->getLabels().getParameterLabel (blockId, paramId, false, owner.layoutManager, name);

    // The separators belong to their parts: a block "Delay 1" and a parameter "Time" give "Edit
    // Modifier: Delay 1 - Time", and without the block name "Edit Modifier - Time".
    if (getEffectName (blockId, blockName) && blockName.isNotEmpty())
        title << ": " << blockName;

    if (name.isNotEmpty())
        title << " - " << name;

    dialog->openForParameter (owner.getCodec().getModel(), blockId, paramId, title);
}
