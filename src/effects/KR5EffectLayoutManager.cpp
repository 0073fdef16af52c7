/*
 * Turns the names used in layout documents into the numeric ids that controls carry, by linear
 * searches through fixed tables and through the catalogue and parameter name lookups. The central
 * step reads one XML element into a control: it settles the block type first, resolves the
 * parameter names against it, then fills in the remaining fields and returns either the control or
 * null. The name tables are constant and the methods shown change no state of the manager, so one
 * element's result does not depend on those read before it.
 */
#include "KR5EffectLayoutManager.h"

#include "effects/EffectCatalogue.h"
#include "effects/LayoutValues.h"
#include "effects/ParameterNames.h"
#include "settings/SkinColourText.h"

#include <algorithm>
#include <iterator>

using namespace LayoutValues;

namespace
{
/** The control type names, ids 1 to 112 in order. */
const char* const controlTypeNames[] = {
    "spacer", "knob", "knobCompact", "knobSmall", "knobMini", "knobMiniWide", "knobMiniReadout",
    "knobMiniReadout2", "knobPerform", "slider", "sliderMiniA", "sliderMiniB", "labelSliderTicks", "hslider",
    "sliderExpert", "toggle", "toggleHorz", "toggle-halfwidth", "toggleCompact", "toggle-looper-record",
    "toggle-looper-play", "toggle-looper-overdub", "toggle-looper-once", "toggle-looper-reverse",
    "toggle-looper-undo", "togglePerform", "btnRectangle", "btnRectangleLong", "btnSquare", "btnBypass",
    "btnIgnoreScene", "btnKillDry", "btnSquareReverse", "dropdown1", "dropdown1mhz", "dropdown1LFO",
    "dropdown1LFO-Off", "dropdown1Tight", "dropdown1TightXtra", "dropdown1Tight1Line", "dropdown1p5",
    "dropdown1p5Tight", "dropdown1p5Tight1Line", "dropdown1p5ThinTight1Line", "dropdown1p5NoLabel",
    "dropdown1p5Mini", "dropdownThin1Line", "dropdownThin2Line", "dropdownCompact", "dropdownCompact2",
    "dropdownCompact3", "dropdownNoLabel", "dropdownMini", "dropdownMiniReadout", "dropdownCabBank",
    "dropdownCabPelvox", "dropdownPerform", "dropdownLeftLabel", "dropdownLeftLabelShort",
    "dropdownLeftLabelLong", "dropdownExpert", "dropdownExpertSmall", "meterRelVertNoReadout", "meterVuVert",
    "meterGainVert", "meterGainVertNoReadout", "meterGainVertShort", "meterRelHorzNoReadout",
    "meterGainHeadroom", "sectionLabel", "labelBold", "labelCabName", "labelModifier", "labelSeperator",
    "labelMenuArrow", "labelExpertHeader", "labelNamLoader", "graph3", "graph4", "graph_eq", "graph_lfo",
    "graph_trem", "graph_phaser", "graph_reverb", "graph_filter", "graph_megatap", "graph_modifier",
    "graph_comp_studio", "graph_peq", "graph_adsr", "graph_adsr_marker", "graph_rta", "graph_eqMatch",
    "graph_eqMatch2", "graph_eqMatch3", "graph_looper", "graph_cab", "graph_cabZoom", "graph_cab_mm",
    "graph_cabZoom_mm", "readoutCtrl", "readoutCtrl8", "readoutCabNumber", "readoutValueFloat",
    "readoutValueInt", "readoutNameLong", "readoutNameShort", "readoutNameShortRO", "readoutMidiBlock",
    "readoutLeftLabel", "pelvoxControl", "emptyControl",
};

// An entry's id is its position plus one, so the order is as binding as the count. This check
// catches an added or lost entry, but not two swapped ones.
static_assert (std::size (controlTypeNames) == 112);

// The graph names fill the unbroken run from "graph3" (78) to "graph_cabZoom_mm" (100). Inserting
// a name at or before this run shifts these ids and those in parameterlessTypes below.
constexpr int firstGraphType = 78, lastGraphType = 100;
// In table order: "spacer", "labelSliderTicks", "sectionLabel", "labelBold" and "labelSeperator".
constexpr int parameterlessTypes[] = { 1, 13, 70, 71, 74 };

struct NamedMessage
{
    const char* name;
    int id;
};

const NamedMessage messageNames[] = {
    { "MESSAGE_EXECUTE", KR5EffectLayoutManager::messageExecute },
    { "MESSAGE_TOGGLE", KR5EffectLayoutManager::messageToggle },
};

/** The effect id of a symbolic effect name (case included). */
std::optional<juce::uint16> findEffectIdName (const juce::String& name)
{
    for (auto& entry : effectIdNameTable)
        if (name == entry.name)
            return (juce::uint16) entry.id;

    return std::nullopt;
}

// A missing "message" attribute arrives as empty text, matches no entry and so gives -1 like an
// unknown name.
int findMessage (const juce::String& name)
{
    for (auto& message : messageNames)
        if (name == message.name)
            return message.id;

    return -1;
}

// Unlike the control type and message names, these words match in either case. Missing or unknown
// text means forward.
int toKnobDirection (const juce::String& text)
{
    if (text.equalsIgnoreCase ("reverse"))
        return Z3EditorControl::knobReverse;

    if (text.equalsIgnoreCase ("bipolar"))
        return Z3EditorControl::knobBipolar;

    return Z3EditorControl::knobForward;
}
} // namespace

// readEditorControl also comes through here to switch to the block type of an element's
// "effectName".
int KR5EffectLayoutManager::getBlockType (juce::uint16 effectId) const
{
    return getEffectType (effectId);
}

// Callers must test for a negative result before narrowing it to 16 bits, as the lock list does,
// since -1 would turn into 65535.
int KR5EffectLayoutManager::getParameterId (int blockType, const juce::String& name) const
{
    return getParameterIdForName (blockType, name);
}

// The match at index i gives id i + 1, which keeps 0 free for "no such type": "knob" at index 1 is
// id 2.
int KR5EffectLayoutManager::findControlType (const juce::String& name)
{
    for (int i = 0; i < (int) std::size (controlTypeNames); ++i)
        if (name == controlTypeNames[i])
            return i + 1;

    return 0;
}

// The inverse of findControlType: id 2 reads index 1, "knob". The range check keeps id 0 from
// indexing before the table.
juce::String KR5EffectLayoutManager::getControlTypeName (int controlType)
{
    if (controlType < 1 || controlType > (int) std::size (controlTypeNames))
        return {};

    return controlTypeNames[controlType - 1];
}

// Id 0 is in neither the graph range nor the list, so an unknown type is never taken for a
// parameterless one.
bool KR5EffectLayoutManager::isParameterlessControlType (int controlType)
{
    if (controlType >= firstGraphType && controlType <= lastGraphType)
        return true;

    return std::find (std::begin (parameterlessTypes), std::end (parameterlessTypes), controlType)
        != std::end (parameterlessTypes);
}

std::unique_ptr<EditorControl> KR5EffectLayoutManager::readEditorControl (int blockType,
                                                                          const juce::XmlElement& element) const
{
    auto control = std::make_unique<Z3EditorControl>();
    control->name = element.getStringAttribute ("name");
    control->longName = element.getStringAttribute ("nameLong");
    control->controlType = findControlType (element.getStringAttribute ("type"));

    // This has to come before the first findParameter call, because it replaces the block type
    // against which the names below are resolved. An effect name that is not found leaves the
    // caller's block type in force.
    if (const auto effect = find (element, "effectName"))
    {
        if (const auto effectId = findEffectIdName (*effect))
        {
            control->effectId = effectId;
            blockType = getBlockType (*effectId);
        }
    }

    control->parameterId = findParameter (blockType, element, "parameterName");

    // A negative offset is ignored and the field keeps its default. A larger one keeps its low 16
    // bits, so 65537 is stored as 1.
    if (const auto offset = find (element, "parameterOffset"))
        if (const auto value = toInteger (*offset); value >= 0)
            control->parameterOffset = (juce::uint16) value;

    control->secondaryParameterId = findParameter (blockType, element, "secondaryParameterName");
    control->modifierParameterId = findParameter (blockType, element, "modifierName");
    control->knobDirection = toKnobDirection (element.getStringAttribute ("knobDirection"));

    // Whether the control stays depends on its type and parameter alone.
    const auto keep = isParameterlessControlType (control->controlType)
                   || (control->controlType != 0 && control->parameterId.has_value());

    if (const auto offsetX = find (element, "offsetX"))
        control->offsetX = toInteger (*offsetX);

    if (const auto offsetY = find (element, "offsetY"))
        control->offsetY = toInteger (*offsetY);

    if (const auto position = find (element, "positionExact"))
        control->exactPosition = toPoint (*position);

    readVersionRange (element, *control);

    if (const auto column = find (element, "col"))
        control->column = toInteger (*column);

    // The controlling parameter is resolved in the same block type as the control's own, that of
    // "effectName" when it resolved.
    readControlling (blockType, element, control->controlling);

    // Names that do not resolve are skipped, so positions in the stored list need not match
    // positions in the attribute.
    for (auto& name : toItems (element.getStringAttribute ("lock"), commas))
        if (const auto id = getParameterId (blockType, name); id >= 0)
            control->lockParameterIds.add ((juce::uint16) id);

    control->graphIndexes = toIntegers (element.getStringAttribute ("graphIndex"), commas);
    control->graphOscilloscope = getBoolean (element, "graphOScope");
    control->graphConcatenate = getBoolean (element, "graphConcatenate");
    control->graphMarkerX = findParameter (blockType, element, "graphMarkerX");
    control->graphMarkerY = findParameter (blockType, element, "graphMarkerY");

    control->minDb = getNumber (element, "min_dB");
    control->maxDb = getNumber (element, "max_dB");
    control->useMarker = getBoolean (element, "useMarker");

    if (const auto colour = find (element, "markerColor"))
        control->markerColour = parseSkinColourArgb (*colour);

    control->sectionLabelColumnCount = getInteger (element, "sectionLabel_col_count");
    control->sectionLabelPixelCount = getInteger (element, "sectionLabel_pixel_count");
    control->separatorHeight = getInteger (element, "seperator_height");
    control->disabledText = element.getStringAttribute ("disabledText");

    control->dynamicParameterInfo = getBoolean (element, "dynamicParamInfo");

    // The sum needs the parameter and offset read above: parameter 10 with offset 3 gives 13. A
    // control without a parameter counts from 0xffff, which stays 0xffff with offset 0. The cast
    // wraps the sum to 16 bits.
    if (getBoolean (element, "dynamicParamId"))
        control->dynamicParameterId = (juce::uint16) (control->parameterId.value_or (0xffff) + control->parameterOffset);

    if (const auto colour = find (element, "ctrl_label_color"))
        control->controlLabelColour = parseSkinColourArgb (*colour);

    control->messageId = findMessage (element.getStringAttribute ("message"));

    // The outcome was fixed by the type and parameter further up, and nothing read since can alter
    // it. Returning null here destroys the half-used control, so callers must expect null for an
    // element that is present.
    if (! keep)
        return nullptr;

    return control;
}
