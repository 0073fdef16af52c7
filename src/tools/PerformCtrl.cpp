/*
 * Runs one tile that shows a chosen effect parameter as a knob, drop-down or toggle with two
 * labels. setSlot() sets the addresses of the tile's definition values and must come before
 * refreshDefinition(), which requests them from the device. onValueText() gathers the answers
 * until rebuildControl() can create the bound control. From then on device values go to that
 * control, while the user's changes come back through changeListenerCallback(), sendEdit() and
 * convertEdit(). Deleting, moving or swapping a slot writes whole records, and after a move or
 * swap both tiles are read again.
 */
#include "tools/PerformCtrl.h"

#include "controls/ControlValueDisplay.h"
#include "device/Ded3DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "effects/EditorControl.h"
#include "controls/DropDownCtrl.h"
#include "controls/Z3PaintedButton.h"
#include "controls/Z3ToggleCtrl.h"
#include "effects/EffectManager.h"
#include "effects/EffectParameterLabels.h"
#include "effects/KR5EffectLayoutManager.h"
#include "controls/factory/ControlManager.h"
#include "params/ParamUnits.h"
#include "protocol/BlockTypes.h"
#include "protocol/ParamMessage.h"
#include "protocol/ShuntIds.h"
#include "skin/ImageDepot.h"
#include "skin/SkinValues.h"
#include "widgets/QELRotaryKnob.h"

#include <cmath>

namespace
{
constexpr int presetBlock = 201, globalBlock = 1;
// First ids of the type, effect, parameter and two label values, in the order of the definitions
// array. The first ranges lie 10 ids apart and the two label ranges 160, which is ten slots of
// labelStride ids, so an index from 0 to 9 keeps the ranges apart.
constexpr int presetFirsts[] { 0, 10, 20, 30, 190 };
constexpr int globalFirsts[] { 8309, 8319, 8329, 8339, 8499 };
constexpr int labelStride = 16;

/** The characters a label takes: printable ASCII. */
juce::String printableCharacters()
{
    juce::String characters;

    for (juce::juce_wchar c = 0x20; c <= 0x7E; ++c)
        characters += juce::String::charToString (c);

    return characters;
}

juce::Point<int> readPlacement (const juce::XmlElement& widget)
{
    return { widget.getIntAttribute ("x"), widget.getIntAttribute ("y") };
}

/** The Synth parameters whose fine steps go by whole values. */
bool isSynthCoarseStepParam (int effectId, int parameterId)
{
    return getEffectType ((juce::uint16) effectId) == BlockType::synth
           && (parameterId == 3 || parameterId == 14 || parameterId == 32);
}
} // namespace

//==============================================================================
void readPerformCtrlStyle (const SkinManager* skin, const juce::XmlElement* section, PerformCtrlStyle& style)
{
    // Starting from a fresh style means that a null section yields the defaults, not what the
    // caller's object held before.
    style = PerformCtrlStyle();

    if (section == nullptr)
        return;

    style.bounds = { 0, 0, section->getIntAttribute ("width", 85), section->getIntAttribute ("height", 112) };
    // The value already in the style is the fallback, so a missing attribute keeps the default.
    style.borderWidth = section->getIntAttribute ("borderWidth", style.borderWidth);
    style.borderWidthOver = section->getIntAttribute ("borderWidthOver", style.borderWidthOver);
    style.borderWidthDown = section->getIntAttribute ("borderWidthDown", style.borderWidthDown);
    style.borderRadius = (float) section->getDoubleAttribute ("borderRadius", style.borderRadius);

    const auto colour = [section] (const char* name, juce::Colour& out)
    {
        // An unset colour has to be skipped, since parsing the empty attribute would overwrite the
        // default.
        if (isSkinAttributeSet (*section, name))
            out = parseSkinColour (section->getStringAttribute (name));
    };

    colour ("borderColor", style.borderColour);
    colour ("borderColorOver", style.borderColourOver);
    colour ("borderColorDown", style.borderColourDown);
    colour ("fillColor", style.fillColour);

    forEachSkinWidget (*section, [&] (const juce::String& name, const juce::XmlElement* widget)
    {
        if (name == "label1")
            QELLabelComponent::readSkinProps (skin, widget, style.label1);
        else if (name == "label2")
            QELLabelComponent::readSkinProps (skin, widget, style.label2);
        else if (name == "placementKnob")
            style.knobPosition = readPlacement (*widget);
        else if (name == "placementToggle")
            style.togglePosition = readPlacement (*widget);
        else if (name == "placementDropdown")
            style.dropDownPosition = readPlacement (*widget);
    });
}

//==============================================================================
PerformCtrl::PerformCtrl (const Services& servicesToUse, const Tools& toolsToUse)
    : juce::Button ("Perform Ctrl"), Z3ComponentComm (servicesToUse), tools (toolsToUse)
{
    // With a shared radio group, a click selects this tile and JUCE switches off the sibling that
    // was on.
    setClickingTogglesState (true);
    setRadioGroupId (radioGroup);
    setWantsKeyboardFocus (true);
    resetDefinition();
}

PerformCtrl::~PerformCtrl()
{
    // Dropped first, so that clearSlot() does not call stopWatchingEffect() on the listener during
    // destruction.
    listener = nullptr;
    clearSlot (false);
}

void PerformCtrl::setSlot (int index, bool isGlobal)
{
    slotIndex = index;
    global = isGlobal;
    const auto block = global ? globalBlock : presetBlock;
    const auto& firsts = global ? globalFirsts : presetFirsts;

    for (int i = 0; i < numDefinitionValues; ++i)
    {
        auto& definition = definitions[(size_t) i];
        definition.effectId = block;
        // A label takes one id per character, so label ids step by 16 from slot to slot and the
        // others by 1. Preset slot 2 gets the ids 2, 12, 22, 62 and 222.
        definition.parameterId = firsts[i] + (i >= label1Value ? labelStride * index : index);
    }
}

void PerformCtrl::applyStyle (const PerformCtrlStyle& newStyle)
{
    style = newStyle;
    // Just the size of the style's bounds is used; the tile stays where its parent put it.
    setSize (style.bounds.getWidth(), style.bounds.getHeight());
    setUnscaledBounds (getX(), getY(), getWidth(), getHeight());
    // Assigning deletes the former labels, so any text read into them is gone until the definition
    // is read again.
    label1 = makeLabel (style.label1);
    label2 = makeLabel (style.label2);
}

std::unique_ptr<QELLabelComponent> PerformCtrl::makeLabel (const LabelStyle& labelStyle)
{
    auto label = QELLabelComponent::createFromProps (labelStyle);

    if (label == nullptr)
        return {};

    // A double click opens the editor, which leaves the single click free to press the tile.
    // Losing the focus keeps the typed text.
    label->setEditable (false, true, false);
    // The length limit equals the number of characters that writeLabel() sends, so no typed
    // character is cut off there.
    label->setInputRestrictions (labelLength, printableCharacters());
    label->setColour (juce::Label::backgroundWhenEditingColourId, findColour (juce::TextEditor::backgroundColourId));
    label->setColour (juce::Label::textWhenEditingColourId, findColour (juce::TextEditor::textColourId));
    label->setColour (juce::TextEditor::highlightColourId, findColour (juce::TextEditor::highlightColourId));
    label->setMouseCursor (getMouseCursor());
    label->addListener (this);
    // Passing false leaves out child components, so clicks inside the label's open text editor do
    // not press the tile.
    label->addMouseListener (this, false);
    addAndMakeVisible (*label);
    return label;
}

//==============================================================================
void PerformCtrl::resetDefinition()
{
    // The stored values go back to those of an empty slot. Nothing is written to the device, and a
    // control already built stays in place.
    definitions[typeValue].value.reset (PerformControlRecord::none);
    definitions[effectValue].value.reset (0);
    definitions[parameterValue].value.reset (QELEffectParam::noParam);

    for (auto& definition : definitions)
        definition.value.pending = false;

    rebuildDue = false;
}

// Asks the device for the whole definition again. The values that choose the control are requested
// as integers, the labels as text. The labels go last because rebuildControl() blanks them: a
// label text has to arrive after the build to stay visible.
void PerformCtrl::refreshDefinition()
{
    for (auto& definition : definitions)
        definition.value.pending = false;

    for (int i = 0; i < numDefinitionValues; ++i)
    {
        auto& definition = definitions[(size_t) i];
        definition.value.beginRequest();

        if (i < label1Value)
            requestParamIntegerValue (definition.effectId, definition.parameterId);
        else
            requestParamValueText (definition.effectId, definition.parameterId);
    }
}

void PerformCtrl::onValueText (const ParamInfo& info)
{
    for (int i = 0; i < numDefinitionValues; ++i)
    {
        auto& definition = definitions[(size_t) i];

        if (definition.effectId != info.effectId || definition.parameterId != info.parameterId)
            continue;

        definition.value.takeValue (info.intValue);
        definition.value.complete (info.text);

        if (i < label1Value)
        {
            // rebuildDue remembers a change across several answers. If the effect id has changed
            // but the parameter id, arriving last, has not, that last answer still triggers the
            // build.
            rebuildDue = rebuildDue || definition.value.hasChanged();

            // The control is built once the type, effect and parameter read together are all
            // in, never for a mix of the new and the old ones.
            if (rebuildDue && ! isTargetBeingRead())
            {
                rebuildDue = false;
                rebuildControl();
            }
        }
        else if (auto* label = getLabel (i == label1Value ? 1 : 2); label != nullptr && control != nullptr
                                                                     && label->getCurrentTextEditor() == nullptr)
        {
            // Set without a notification, so that labelTextChanged() does not write the device's
            // own text back. The test above spares a label the user is editing.
            label->setText (info.text, juce::dontSendNotification);
        }

        // Leaves the loop but not the method, as the same answer may also belong to the bound
        // control below.
        break;
    }

    if (control != nullptr && info.effectId == boundEffectId && info.parameterId == boundParameterId)
        showTargetValue (info);
}

bool PerformCtrl::isTargetBeingRead()
{
    for (int i = typeValue; i < label1Value; ++i)
        if (definitions[(size_t) i].value.isPending())
            return true;

    return false;
}

void PerformCtrl::showTargetValue (const ParamInfo& info)
{
    control->valueRequest.pending = false;
    control->setUnits (findUnitInText (info.text));
    showParamValueInControl (control.get(), info);

    if (listener != nullptr)
        listener->showParamValue (info);
}

void PerformCtrl::onParamState (int a, int b, juce::uint32 value)
{
    if (control == nullptr || a != boundEffectId || b != boundParameterId)
        return;

    // Any value other than 0 marks the modifier as active.
    control->setModifierActive (value != 0);
    control->stateRequest.pending = false;
}

void PerformCtrl::requestTargetValue()
{
    if (control == nullptr)
        return;

    control->valueRequest.beginRequest();
    requestParamValueText (boundEffectId, boundParameterId);
}

// Unlike requestTargetValue(), which asks anew on each call, this sends nothing while an earlier
// request is unanswered.
void PerformCtrl::requestModifierState()
{
    if (control == nullptr || ! control->isModifierAssignable() || control->stateRequest.isPending())
        return;

    control->stateRequest.beginRequest();
    requestParamState (boundEffectId, boundParameterId);
}

//==============================================================================
void PerformCtrl::rebuildControl()
{
    // Builds the control from the type, effect and parameter read last. The type picks both the
    // kind of control and its position from the style. An unknown type, effect 0 or noParam leaves
    // the tile empty.
    const auto type = definitions[typeValue].value.value;
    const auto effectId = definitions[effectValue].value.value;
    const auto parameterId = definitions[parameterValue].value.value;

    Z3EditorControl item;
    juce::Point<int> position;

    switch (type)
    {
        case PerformControlRecord::knobOrSlider:
            item.controlType = KR5EffectLayoutManager::findControlType ("knobPerform");
            position = style.knobPosition;
            break;
        case PerformControlRecord::dropDown:
            item.controlType = KR5EffectLayoutManager::findControlType ("dropdownPerform");
            position = style.dropDownPosition;
            break;
        case PerformControlRecord::toggle:
            item.controlType = KR5EffectLayoutManager::findControlType ("togglePerform");
            position = style.togglePosition;
            break;
        default:
            clearSlot (false);
            return;
    }

    // The old control goes first, so the listener stops watching the old effect before it hears of
    // the new one.
    clearSlot (false);

    if (effectId == 0 || parameterId == QELEffectParam::noParam || tools.controls == nullptr)
        return;

    item.effectId = (juce::uint16) effectId;
    item.parameterId = (juce::uint16) parameterId;
    item.exactPosition = LayoutPoint { position.x, position.y };

    control = tools.controls->createControl (effectId, item, nullptr, false, nullptr);
    auto* component = control != nullptr ? Ded3ControlManager::asComponent (control.get()) : nullptr;

    // A control that is not a component cannot be shown. It is dropped before the bound ids are
    // set, so the slot counts as empty.
    if (component == nullptr)
    {
        control.reset();
        return;
    }

    // From here on the ids belong to a live control. clearSlot() takes a non-zero effect id as the
    // sign that there is a watch to end.
    boundEffectId = effectId;
    boundParameterId = parameterId;
    control->addChangeListener (this);
    component->setMouseCursor (getMouseCursor());
    // Events of the control and its children reach the tile too, but isOwnMouseEvent() keeps them
    // from pressing the button.
    component->addMouseListener (this, true);
    component->setTopLeftPosition (position);
    addAndMakeVisible (*component);

    // The device is told which parameter is shown; its answer is not used.
    ParamEdit announce;
    announce.effectId = (juce::uint16) effectId;
    announce.parameterId = (juce::uint16) parameterId;
    announce.kind = 0;
    setParameter (announce, false, nullptr);

    if (listener != nullptr)
        listener->watchEffect (effectId, parameterId);
}

// Empties the tile on screen and, when write is set, stores an empty record in the device as well.
void PerformCtrl::clearSlot (bool write)
{
    if (write)
    {
        // Written while the control still exists: writeIndexedRecord() passes getTargetEffectId()
        // to the listener, and that is 0 once the control is gone.
        PerformControlRecord empty;
        empty.index = slotIndex;
        empty.global = global;
        writeIndexedRecord (empty);
    }

    // Kept because the bound ids are zeroed before the listener is told; when it is called, the
    // tile is already empty.
    const auto oldEffectId = boundEffectId, oldParameterId = boundParameterId;

    if (control != nullptr)
    {
        control->removeChangeListener (this);

        if (auto* component = Ded3ControlManager::asComponent (control.get()))
        {
            component->removeMouseListener (this);
            removeChildComponent (component);
        }

        control.reset();
    }

    boundEffectId = boundParameterId = 0;

    for (auto* label : { label1.get(), label2.get() })
        if (label != nullptr)
            label->setText ({}, juce::dontSendNotification);

    // Requests still in flight no longer count, so they cannot hold back the next build.
    for (auto& definition : definitions)
        definition.value.pending = false;

    if (oldEffectId != 0 && listener != nullptr)
        listener->stopWatchingEffect (oldEffectId, oldParameterId);
}

int PerformCtrl::getTargetEffectId() const noexcept
{
    return control != nullptr ? boundEffectId : 0;
}

//==============================================================================
PerformControlRecord PerformCtrl::getSlotRecord() const
{
    // The texts come from the labels on screen, so one just typed is included before the device
    // has confirmed it. No control is needed here, which is why getAssignment() tests for one
    // itself.
    PerformControlRecord record;
    record.index = slotIndex;
    record.global = global;
    record.controlType = definitions[typeValue].value.value;
    record.effectId = definitions[effectValue].value.value;
    record.parameterId = definitions[parameterValue].value.value;
    record.blockLabel = label1 != nullptr ? label1->getText() : juce::String();
    record.parameterLabel = label2 != nullptr ? label2->getText() : juce::String();
    return record;
}

bool PerformCtrl::getAssignment (PerformControlRecord& out) const
{
    if (control == nullptr)
        return false;

    out = getSlotRecord();
    return true;
}

void PerformCtrl::assignFrom (PerformControlRecord record)
{
    // The record may come from another tile; replacing its address sends the content to this slot.
    record.index = slotIndex;
    record.global = global;
    writeIndexedRecord (record);
}

void PerformCtrl::writeIndexedRecord (const PerformControlRecord& record)
{
    // The listener is given the effect shown now, before the record replaces it; 0 stands for an
    // empty tile.
    if (listener != nullptr)
        listener->resetRequestSlot (getTargetEffectId());

    // The qualified name calls the base class; without it this method would call itself.
    Z3ComponentComm::writeIndexedRecord (record);
}

void PerformCtrl::resetLabels()
{
    if (control == nullptr)
        return;

    auto record = getSlotRecord();
    record.blockLabel.clear();

    // Without a device manager the block label stays blank and is written that way.
    if (auto* devices = getServices().devices)
        record.blockLabel = devices->getRecords().getBlockLabel (boundEffectId);
    record.parameterLabel.clear();

    if (auto* effects = getServices().effects)
        effects->getLabels().getParameterLabel (boundEffectId, boundParameterId, false, tools.layouts,
                                                record.parameterLabel);

    // This changes the device's record, not the labels on screen; onValueText() sets those when
    // the texts are read again.
    writeIndexedRecord (record);
}

// Writes a label as one edit per character and fills up with zeros, so that nothing of a longer
// former text remains. From first id 62, "AMP" sends 65, 77 and 80 to ids 62 to 64 and 0 to the
// rest. labelLength must not exceed labelStride, or the write would run into the next slot's
// label.
void PerformCtrl::writeLabel (int blockId, int firstParameterId, const juce::String& labelText)
{
    for (int c = 0; c < labelLength; ++c)
    {
        ParamEdit edit;
        edit.effectId = (juce::uint16) blockId;
        edit.parameterId = (juce::uint16) (firstParameterId + c);
        edit.kind = paramKindSetValue;
        edit.value = c < labelText.length() ? (float) labelText[c] : 0.0f;
        setParameter (edit, false, nullptr);
    }
}

void PerformCtrl::labelTextChanged (juce::Label* label)
{
    const auto which = label == label1.get() ? label1Value : (label == label2.get() ? label2Value : -1);

    if (which < 0)
        return;

    // The matching definition holds the id of the label's first character.
    const auto& definition = definitions[(size_t) which];
    writeLabel (definition.effectId, definition.parameterId, label->getText());
}

//==============================================================================
PerformCtrl::EditWrite PerformCtrl::convertEdit (const QELEffectParam& source, int changeKind) const
{
    // Translates a control's change into a message kind and value for the device. A change kind
    // not listed below returns write as constructed, and sendEdit() drops an edit whose kind is
    // below zero.
    const auto effectId = source.getEffectId();
    const auto parameterId = source.getParamId();
    EditWrite write;

    switch (changeKind)
    {
        case ParamChangeKind::discreteChange:
        case ParamChangeKind::continuousChange:
        {
            const auto sent = source.getSentValue();
            const auto isToggle = dynamic_cast<const Z3ToggleCtrl*> (&source) != nullptr
                                  || dynamic_cast<const Z3PaintedButton*> (&source) != nullptr;

            if (isToggle)
            {
                // A block's bypass takes its state as a value; any other toggle a position.
                const auto bypassId = effectId != 0 && ! isShuntId (effectId) ? getBypassParamId (effectId) : -1;
                // The -1 stands for no bypass parameter, as with shunts and effect id 0; the test
                // for 0 or more keeps it from ever counting as a match.
                write.kind = bypassId >= 0 && bypassId == parameterId ? paramKindSetValue : paramKindSetNormalizedValue;
                write.value = sent.value != 0.0f ? 1.0f : 0.0f;
            }
            else
            {
                write.kind = sent.normalised ? paramKindSetNormalizedValue : paramKindSetValue;
                write.value = sent.value;
            }

            // A message kind set on the control itself replaces the one chosen above; the value
            // stays as it is.
            if (source.getMessageKind() != QELEffectParam::defaultMessageKind)
                write.kind = source.getMessageKind();

            return write;
        }

        case ParamChangeKind::stepUpCoarse: write.kind = paramKindStepUpCoarse; return write;
        case ParamChangeKind::stepUpFine:
            // For three Synth parameters a fine step goes out as a coarse one; the downward case
            // below mirrors this.
            write.kind = isSynthCoarseStepParam (effectId, parameterId) ? paramKindStepUpCoarse : paramKindStepUpFine;
            return write;
        case ParamChangeKind::stepDownCoarse: write.kind = paramKindStepDownCoarse; return write;
        case ParamChangeKind::stepDownFine:
            write.kind = isSynthCoarseStepParam (effectId, parameterId) ? paramKindStepDownCoarse : paramKindStepDownFine;
            return write;

        case ParamChangeKind::doubleClick:
            write.kind = paramKindResetValue;
            // sendEdit() hands this flag to setParameter(). Resets and typed values clear it,
            // while drags and steps keep the default.
            write.coalesce = false;
            return write;

        case ParamChangeKind::typedValue:
        {
            constexpr int percentType = 5, levelType = 6;
            const auto typed = source.getFloatValue();
            write.coalesce = false;

            if (getEffectType (effectId) == BlockType::crossover && parameterId >= 6 && parameterId <= 9)
            {
                write.kind = paramKindSetNormalizedValue;
                // These four crossover parameters take a position, so the typed number is shifted
                // and scaled: -50 gives 0, 0 gives 0.5 and 50 gives 1.
                write.value = (typed + 50.0f) / 100.0f;
                return write;
            }

            ParamDefinition::Ptr definition;

            if (auto* effects = getServices().effects)
                definition = effects->getParamDefinition (effectId, parameterId);

            const auto valueType = definition != nullptr ? definition->getProperties().getValueKind() : -1;
            auto* devices = getServices().devices;

            if (valueType == percentType)
            {
                write.kind = paramKindSetNormalizedValue;
                // The typed scale runs from 0 to 10: 7.5 gives 0.75, and 12 is held at 1.
                write.value = juce::jlimit (0.0f, 1.0f, typed / 10.0f);
            }
            else if (valueType == levelType && (devices == nullptr || ! devices->acceptsRawLevels()))
            {
                write.kind = paramKindSetValue;
                // Decibels become a linear factor: 0 gives 1, -6 gives about 0.5 and 20 gives 10.
                // When the device accepts raw levels, the typed number takes the branch below
                // instead.
                write.value = std::pow (10.0f, typed / 20.0f);
            }
            else
            {
                // A scale of 0 means that there is none, and it must not be divided by. With a
                // scale of 1000 a typed 250 is sent as 0.25; without a definition the number goes
                // out as typed.
                const auto displayScale = definition != nullptr ? (float) definition->getProperties().further1 : 0.0f;
                write.kind = paramKindSetValue;
                write.value = displayScale != 0.0f ? typed / displayScale : typed;
            }

            return write;
        }

        default:
            return write;
    }
}

void PerformCtrl::sendEdit (QELEffectParam& source)
{
    // Steps, double clicks and typed values do not pass the controller test below, so they are
    // sent as parameter edits even in MIDI-CC mode.
    const auto changeKind = source.getChangeKind();

    // A control in MIDI-CC mode sends its controller instead of a value.
    if (juce::uint16 controller = 0; (changeKind == ParamChangeKind::discreteChange || changeKind == ParamChangeKind::continuousChange)
                                     && source.getCommand (controller))
    {
        sendControlChange (controller, 0);
        return;
    }

    const auto write = convertEdit (source, changeKind);

    if (write.kind < 0)
        return;

    ParamEdit edit;
    edit.effectId = source.getEffectId();
    edit.parameterId = source.getParamId();
    edit.kind = write.kind;
    edit.value = write.value;
    setParameter (edit, write.coalesce, nullptr);
}

void PerformCtrl::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The cast finds the control's broadcaster part, as that is the address source holds.
    if (control != nullptr && source == dynamic_cast<juce::ChangeBroadcaster*> (control.get()))
        sendEdit (*control);
}

//==============================================================================
bool PerformCtrl::isLabel (const juce::Component* component) const noexcept
{
    return component != nullptr && (component == label1.get() || component == label2.get());
}

bool PerformCtrl::isOwnMouseEvent (const juce::MouseEvent& event) const noexcept
{
    // The tile and its labels act as the button; the bound control handles its own mouse.
    return event.eventComponent == this || isLabel (event.eventComponent);
}

void PerformCtrl::mouseDown (const juce::MouseEvent& event)
{
    if (isOwnMouseEvent (event))
        juce::Button::mouseDown (event);
}

void PerformCtrl::mouseDrag (const juce::MouseEvent& event)
{
    if (isOwnMouseEvent (event))
        juce::Button::mouseDrag (event);

    // A drag starts once per gesture, from a label and not from the bare tile, and an empty slot
    // cannot be dragged. Without the dragging flag each further mouse move would try to start
    // another one.
    if (dragging || ! isEnabled() || ! isShowing() || ! event.mouseWasDraggedSinceMouseDown()
        || ! isLabel (event.originalComponent) || definitions[typeValue].value.value == PerformControlRecord::none)
        return;

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);

    if (container == nullptr)
        return;

    // Other tiles recognise the drag by this description and reach this tile through the source
    // component.
    container->startDragging (performDragDescription, this, juce::ScaledImage(), false);
    dragging = true;
    updateDragMode();
}

void PerformCtrl::updateDragMode()
{
    // Ctrl chooses a move; otherwise the two slots swap. modifierKeysChanged() calls this again
    // during the drag, so the user can still change the mode on the way.
    dragMode = juce::ModifierKeys::currentModifiers.isCtrlDown() ? moveDrag : swapDrag;

    if (tools.imageDepot != nullptr)
        if (auto* gridCursor = tools.imageDepot->getGridCursor (dragMode == moveDrag ? ImageDepot::GridCursor::move
                                                                                     : ImageDepot::GridCursor::swap))
            setMouseCursor (*gridCursor);
}

void PerformCtrl::mouseUp (const juce::MouseEvent& event)
{
    if (isOwnMouseEvent (event))
        juce::Button::mouseUp (event);

    // dragMode is left as it is, so the target's itemDropped() can still read it after the button
    // is released.
    if (dragging)
    {
        setMouseCursor (juce::MouseCursor::NormalCursor);
        dragging = false;
    }
}

void PerformCtrl::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    if (dragging)
        updateDragMode();

    juce::Component::modifierKeysChanged (modifiers);
}

bool PerformCtrl::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled() || getParentComponent() == nullptr || ! getParentComponent()->isEnabled())
        return false;

    if (key.getKeyCode() == juce::KeyPress::deleteKey || key.getKeyCode() == juce::KeyPress::backspaceKey)
    {
        clearSlot (true);
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        triggerClick();
        return true;
    }

    return false;
}

//==============================================================================
bool PerformCtrl::isInterestedInDragSource (const SourceDetails& details)
{
    if (details.sourceComponent == this)
        return false;

    const auto description = details.description.toString();
    // For a tile drag the description alone is not enough, because itemDropped() needs the source
    // to be a PerformCtrl.
    return description == effectDragDescription
           || (description == performDragDescription && dynamic_cast<PerformCtrl*> (details.sourceComponent.get()) != nullptr);
}

void PerformCtrl::itemDragEnter (const SourceDetails&)
{
    // The button's over state serves as the drop highlight, so itemDragExit() and itemDropped()
    // have to set it back.
    setState (juce::Button::buttonOver);
}

void PerformCtrl::itemDragMove (const SourceDetails&)
{
    setState (juce::Button::buttonOver);
}

void PerformCtrl::itemDragExit (const SourceDetails&)
{
    setState (juce::Button::buttonNormal);
}

void PerformCtrl::itemDropped (const SourceDetails& details)
{
    const auto description = details.description.toString();

    if (description == effectDragDescription)
    {
        // A dropped effect control brings no record, so the listener makes the assignment. The
        // cast gives null when the source is of another type.
        if (listener != nullptr)
            listener->assignFromControl (slotIndex, global, dynamic_cast<QELEffectParam*> (details.sourceComponent.get()));
    }
    else if (auto* source = dynamic_cast<PerformCtrl*> (details.sourceComponent.get());
             description == performDragDescription && source != nullptr && source != this)
    {
        // Copied before any write, since the source's slot is overwritten in both modes.
        const auto moved = source->getSlotRecord();

        if (source->getDragMode() == moveDrag)
        {
            assignFrom (moved);
            PerformControlRecord empty;
            empty.index = source->slotIndex;
            empty.global = source->global;
            // The empty record carries the source's own index and global flag, so it blanks that
            // slot and not this one.
            source->writeIndexedRecord (empty);
        }
        else
        {
            // When slot 2 is dropped on slot 5, the record of slot 5 is readdressed to 2 and that
            // of slot 2 to 5. The global flag stays with the place, so a preset tile and a global
            // tile can trade contents.
            auto mine = getSlotRecord();
            mine.index = source->slotIndex;
            mine.global = source->global;
            source->writeIndexedRecord (mine);
            assignFrom (moved);
        }

        // Writing a record does not change what the tiles show, so both ask for their definitions
        // again.
        refreshDefinition();
        source->refreshDefinition();
    }

    setState (juce::Button::buttonNormal);
    // The drop also clicks this tile, which selects it after either kind of drag.
    triggerClick();
}

//==============================================================================
void PerformCtrl::paintButton (juce::Graphics& g, bool shouldDrawAsHighlighted, bool shouldDrawAsDown)
{
    auto width = style.borderWidth;
    auto colour = style.borderColour;

    // Pressed or selected wins over hovered, so a selected tile keeps its border under the mouse.
    if (shouldDrawAsDown || getToggleState())
    {
        width = style.borderWidthDown;
        colour = style.borderColourDown;
    }
    else if (shouldDrawAsHighlighted)
    {
        width = style.borderWidthOver;
        colour = style.borderColourOver;
    }

    const auto bounds = getLocalBounds().toFloat();
    g.setColour (style.fillColour);
    g.fillRoundedRectangle (bounds, style.borderRadius);

    // A stroke is centred on its path, so the path is inset by half the width to keep the border
    // inside the tile. On 85 by 112 a width of 4 gives a path at 2, 2 with a size of 81 by 108.
    // The floor of 0 covers a border wider than the tile.
    const auto half = (float) width / 2.0f;
    const juce::Rectangle<float> border (half, half, juce::jmax (0.0f, bounds.getWidth() - (float) width),
                                         juce::jmax (0.0f, bounds.getHeight() - (float) width));
    g.setColour (colour);
    g.drawRoundedRectangle (border, style.borderRadius, (float) width);
}
