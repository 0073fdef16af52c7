/*
 * Keeps one style record per control name and turns the items of an editor page into bound
 * controls. The constructor creates the records empty, loadControlStyles() fills them from the
 * skin, and createControl() works out the effect, parameter, value range and position of an item
 * before createByType() builds the bare control. The new control is then given its ids, range,
 * modifier data and user settings. An item that yields no control ends as null, which callers must
 * expect. KR5ControlManager adds the option lists of drop-downs and the colouring of cab names.
 */
#include "ControlManager.h"

#include "controls/CabNameLabel.h"
#include "controls/ClickableLabel.h"
#include "controls/factory/DeviceOptionLists.h"
#include "device/KR5DeviceManager.h"
#include "effects/EditorControl.h"
#include "effects/EffectCatalogue.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/KR5EffectManager.h"
#include "effects/PageLayout.h"
#include "protocol/BlockTypes.h"
#include "settings/KR5GlobalConfiguration.h"
#include "skin/KR5ImageDepot.h"
#include "skin/KR5SkinManager.h"
#include "widgets/picker/PickerItem.h"


namespace
{
// These tables decide which style names exist: a name found neither here nor in a special case is
// skipped while loading and builds nothing in createByType(). A new style in the skin therefore
// needs an entry in the table of its kind.
const char* const knobNames[] = { "knob", "knobCompact", "knobSmall", "knobMini", "knobMiniWide", "knobMiniReadout",
                                  "knobMiniReadout2", "knobPerform" };
const char* const sliderNames[] = { "slider", "sliderMiniA", "sliderMiniB", "hslider" };
const char* const toggleNames[] = { "toggle", "toggleHorz", "toggle-halfwidth", "toggleCompact", "toggle-looper-record",
                                    "toggle-looper-play", "toggle-looper-overdub", "toggle-looper-once",
                                    "toggle-looper-reverse", "toggle-looper-undo", "togglePerform" };
const char* const buttonNames[] = { "btnRectangle", "btnRectangleLong", "btnSquare" };
const char* const deviceButtonNames[] = { "btnBypass", "btnIgnoreScene", "btnSquareReverse" };
// "dropdown1mhz" is listed so that createByType() finds it like the others, although
// loadControlStyles() derives its record from "dropdown1".
const char* const dropDownNames[] = {
    "dropdown1", "dropdown1LFO", "dropdown1LFO-Off", "dropdown1Tight", "dropdown1TightXtra", "dropdown1Tight1Line",
    "dropdown1p5", "dropdown1p5Tight", "dropdown1p5Tight1Line", "dropdown1p5ThinTight1Line", "dropdown1p5NoLabel",
    "dropdown1p5Mini", "dropdownThin1Line", "dropdownThin2Line", "dropdownCompact", "dropdownCompact2",
    "dropdownCompact3", "dropdownNoLabel", "dropdownMini", "dropdownMiniReadout", "dropdownCabBank",
    "dropdownCabPelvox", "dropdownPerform", "dropdownLeftLabel", "dropdownLeftLabelShort", "dropdownLeftLabelLong",
    "dropdownExpert", "dropdownExpertSmall", "dropdown1mhz"
};
const char* const meterNames[] = { "meterRelVertNoReadout", "meterVuVert", "meterGainVert", "meterGainVertShort",
                                   "meterGainVertNoReadout", "meterRelHorzNoReadout", "meterGainHeadroom" };
const char* const labelNames[] = { "labelPage", "labelSliderTicks", "sectionLabel", "labelBold", "labelCabName",
                                   "labelModifier", "labelSeperator", "emptyControl", "labelMenuArrow",
                                   "labelExpertHeader", "labelNamLoader" };
const char* const graphNames[] = { "graph3", "graph4", "graph_eq", "graph_lfo", "graph_trem", "graph_phaser",
                                   "graph_reverb", "graph_filter", "graph_megatap", "graph_modifier",
                                   "graph_comp_studio", "graph_peq", "graph_adsr", "graph_adsr_marker", "graph_rta",
                                   "graph_eqMatch", "graph_eqMatch2", "graph_eqMatch3", "graph_looper", "graph_cab",
                                   "graph_cabZoom", "graph_cab_mm", "graph_cabZoom_mm" };
const char* const readoutCtrlNames[] = { "readoutCtrl", "readoutCtrl8", "readoutNameLong", "readoutNameShort",
                                         "readoutNameShortRO", "readoutLeftLabel" };
const char* const readoutNames[] = { "readoutValueFloat", "readoutValueInt", "readoutMidiBlock" };

constexpr int maxNameLength = 31;
// Used both as the number of scenes and as the number of slots per scene in the Scene MIDI
// arithmetic of createControl().
constexpr int numScenes = 8;

template <typename Record, size_t N>
void addRecords (std::map<juce::String, Record>& records, const char* const (&names)[N])
{
    // Indexing a map inserts a default record for a new key and leaves an existing one alone.
    for (auto* name : names)
        records[name];
}

// Searches without inserting, unlike indexing, so an unknown name gives null and does not grow the
// map.
template <typename Record>
const Record* findRecord (const std::map<juce::String, Record>& records, const juce::String& name)
{
    auto found = records.find (name);
    return found != records.end() ? &found->second : nullptr;
}

// The writable twin, through which loadControlStyles() fills the records in place.
template <typename Record>
Record* findRecord (std::map<juce::String, Record>& records, const juce::String& name)
{
    auto found = records.find (name);
    return found != records.end() ? &found->second : nullptr;
}

// Zero and the 64 ids from 1024 to 1087 have no block-specific parameter rules here, so callers
// skip the lookups of mix, bipolar and high-cut parameters for them.
bool isShuntOrNone (int effectId)
{
    return effectId == 0 || (effectId >= 1024 && effectId <= 1087);
}


// Moves a finished control to its place and hands its ownership on as the parameter interface.
// Null goes straight through, so a create() that fails needs no test of its own.
template <typename Control>
std::unique_ptr<QELEffectParam> placed (std::unique_ptr<Control> control, juce::Point<int> position)
{
    if (control == nullptr)
        return nullptr;

    // Has to happen before the conversion, while the concrete type is known to be a component. The
    // size set by the style is kept.
    control->setTopLeftPosition (position);
    return std::unique_ptr<QELEffectParam> (control.release());
}
} // namespace

//==============================================================================
/** Where a control goes and the page's column width, worked out before it is built. */
struct Ded3ControlManager::Placement
{
    juce::Point<int> position;
    // Used for section labels, whose width may be given as a number of columns.
    int columnWidth = 0;
    // Null when the page layout is of another kind; it supplies the fixed places of the bypass,
    // ignore-scene and kill-dry buttons.
    const Z3PageLayout* devicePage = nullptr;
    // Set when the item names its own coordinates, which then win over those fixed places.
    bool exact = false;
};

Ded3ControlManager::Ded3ControlManager (const Services& servicesToUse) : services (servicesToUse)
{
    addRecords (knobStyles, knobNames);
    addRecords (sliderStyles, sliderNames);
    addRecords (toggleStyles, toggleNames);
    addRecords (buttonStyles, buttonNames);
    addRecords (deviceButtonStyles, deviceButtonNames);
    addRecords (dropDownStyles, dropDownNames);
    addRecords (meterStyles, meterNames);
    addRecords (labelStyles, labelNames);
    addRecords (graphStyles, graphNames);
    addRecords (readoutCtrlStyles, readoutCtrlNames);
    addRecords (readoutStyles, readoutNames);
}

Ded3ControlManager::~Ded3ControlManager() = default;

// Built on the first call and shared afterwards: the space, digits, unaccented letters and ASCII
// punctuation. Used as the permitted input of the editable name fields, it keeps out accented
// letters and line breaks.
const juce::String& Ded3ControlManager::getNameCharacters()
{
    static const juce::String characters (" 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "~!@#$%^&*()_+-=`{}|[]\\\";:<>?./',");
    return characters;
}

// A cast across the class hierarchy, since the parameter interface is not itself a component; null
// for a null control or one that is no component.
juce::Component* Ded3ControlManager::asComponent (QELEffectParam* control)
{
    return dynamic_cast<juce::Component*> (control);
}

//==============================================================================
void Ded3ControlManager::loadControlStyles (const SkinManager* skin)
{
    auto* section = skin != nullptr ? skin->getSection ("GenericControls") : nullptr;

    // Without a skin or the section the records keep what they held before.
    if (section == nullptr)
        return;

    for (auto* element : section->getChildIterator())
    {
        // The tag is compared without regard to case, but the style names below must match
        // exactly.
        if (! element->getTagName().equalsIgnoreCase ("Widget"))
            continue;

        const auto name = element->getStringAttribute ("name");

        if (name == "dropdown1mhz")
        {
            auto& record = dropDownStyles[name];
            // Copies "dropdown1" as it stands at this moment, so that entry has to come earlier in
            // the skin section. Only the horizontal scale of the value text is then replaced, by
            // 0.7 if the attribute is missing.
            record = dropDownStyles["dropdown1"];
            record.labelValue.minHorzScale = element->getDoubleAttribute ("minHorzScale", 0.7);
        }
        else if (auto* knob = findRecord (knobStyles, name))
            readZ3RotaryKnobProperties (skin, element, *knob);
        else if (auto* slider = findRecord (sliderStyles, name))
            readZ3SliderProperties (skin, element, *slider);
        else if (auto* toggle = findRecord (toggleStyles, name))
            readZ3ToggleCtrlProperties (skin, element, *toggle);
        else if (auto* button = findRecord (buttonStyles, name))
            QELPaintedButton::readSkinProps (skin, element, *button);
        else if (auto* deviceButton = findRecord (deviceButtonStyles, name))
            readZ3PaintedButtonProperties (skin, element, *deviceButton);
        else if (auto* dropDown = findRecord (dropDownStyles, name))
            readDropDownProperties (skin, element, *dropDown);
        else if (auto* meter = findRecord (meterStyles, name))
            readZ3MeterCtrlProperties (skin, element, *meter);
        else if (auto* label = findRecord (labelStyles, name))
        {
            QELLabelComponent::readSkinProps (skin, element, *label);

            // This one entry also carries the colours by cab kind, which createByType() later
            // gives to the cab name label.
            if (name == "labelCabName")
                cabNameColours.read (*element);
        }
        else if (auto* graph = findRecord (graphStyles, name))
            readZ3GraphCtrlProperties (skin, element, *graph);
        else if (name == "readoutCabNumber")
            readCabNumReadoutProperties (skin, element, cabNumberStyle);
        else if (auto* readoutCtrl = findRecord (readoutCtrlStyles, name))
            readZ3ReadoutCtrlProperties (skin, element, *readoutCtrl);
        else if (auto* readout = findRecord (readoutStyles, name))
            ZibFxReadout::readSkinProps (skin, element, *readout);
        else if (name == "sliderExpert")
            readQELSliderBarProperties (skin, element, sliderBarStyle);
        else if (name == "pelvoxControl")
            readPelvoxControlProperties (skin, element, pelvoxStyle);
    }
}

// These lookups return null for a name outside the tables. A pointer that is not null may still
// lead to an unfilled record if the skin had no entry of that name. Map entries keep their
// address, so the pointers survive a reload, which rewrites the contents in place.
const Z3RotaryKnobProperties* Ded3ControlManager::findKnobStyle (const juce::String& n) const { return findRecord (knobStyles, n); }
const Z3SliderComponentProperties* Ded3ControlManager::findSliderStyle (const juce::String& n) const { return findRecord (sliderStyles, n); }
const QELPaintedButtonStyle* Ded3ControlManager::findButtonStyle (const juce::String& n) const { return findRecord (buttonStyles, n); }
const Z3PaintedButtonProperties* Ded3ControlManager::findDeviceButtonStyle (const juce::String& n) const { return findRecord (deviceButtonStyles, n); }
const DropDownProperties* Ded3ControlManager::findDropDownStyle (const juce::String& n) const { return findRecord (dropDownStyles, n); }
const Z3MeterCtrlProperties* Ded3ControlManager::findMeterStyle (const juce::String& n) const { return findRecord (meterStyles, n); }
const LabelStyle* Ded3ControlManager::findLabelStyle (const juce::String& n) const { return findRecord (labelStyles, n); }
const Z3GraphCtrlProperties* Ded3ControlManager::findGraphStyle (const juce::String& n) const { return findRecord (graphStyles, n); }
const Z3ReadoutCtrlProperties* Ded3ControlManager::findReadoutCtrlStyle (const juce::String& n) const { return findRecord (readoutCtrlStyles, n); }

//==============================================================================
std::unique_ptr<QELLabelComponent> Ded3ControlManager::createIconLabel (const LabelStyle* style) const
{
    // at() finds the fallback because the constructor registers "labelMenuArrow", even when no
    // skin was loaded; the record then holds its defaults.
    auto label = ClickableLabel::create (style != nullptr ? *style : labelStyles.at ("labelMenuArrow"));
    label->setText (juce::String::charToString ((juce::juce_wchar) 201), juce::dontSendNotification);
    label->setAlwaysOnTop (true);
    return label;
}

std::unique_ptr<juce::Drawable> Ded3ControlManager::createSkinImage (const juce::XmlElement& node) const
{
    return createSkinImage (services.skin, node);
}

std::unique_ptr<juce::Drawable> Ded3ControlManager::createSkinImage (const SkinManager* skin, const juce::XmlElement& node)
{
    if (skin == nullptr)
        return nullptr;

    // The cast passes composites only; a missing image or another kind of drawable ends in the
    // null return below.
    auto* source = dynamic_cast<juce::DrawableComposite*> (skin->getDrawable (node.getStringAttribute ("image"), false));

    if (source == nullptr)
        return nullptr;

    // The position is set on a copy, because the skin's own drawable may serve several nodes. A
    // missing coordinate counts as 0.
    auto copy = source->createCopy();
    copy->setTopLeftPosition ({ node.getIntAttribute ("positionX"), node.getIntAttribute ("positionY") });
    return copy;
}

void Ded3ControlManager::setCabTypeIcon (PickerItem& item, int cabType) const
{
    // Indexed by cabType, so the order here defines types 0, 1 and 2.
    static constexpr ImageDepot::CabResolution resolutions[] = { ImageDepot::CabResolution::standard,
                                                                 ImageDepot::CabResolution::finedex,
                                                                 ImageDepot::CabResolution::plenex };
    const juce::Drawable* icon = nullptr;

    // The range test protects the array: -1 or 3 leaves the icon null.
    if (services.imageDepot != nullptr && juce::isPositiveAndBelow (cabType, 3))
        icon = services.imageDepot->getCabResolutionIcon (resolutions[cabType]);

    if (icon != nullptr)
    {
        // The item gets a copy of its own, as the depot keeps the original.
        item.icon = icon->createCopy();
        item.hasIcon = true;

        // A width of 0 or less in the depot leaves the item's own width in place.
        if (services.imageDepot->cabPickerIconWidth > 0)
            item.iconAreaWidth = services.imageDepot->cabPickerIconWidth;
    }
    else
    {
        item.icon.reset();
        // With no drawing, type 0 still counts as having an icon, while other types are marked as
        // having none.
        item.hasIcon = cabType == 0;
    }
}

//==============================================================================
float Ded3ControlManager::getContrast() const
{
    // Setting 1 gives 0.5, 2 gives 0.75 and other values 1.0; with no settings the 3 used here
    // means full opacity.
    const auto contrast = services.settings != nullptr ? services.settings->get (Setting::knobContrast) : 3;
    return contrast == 1 ? 0.5f : (contrast == 2 ? 0.75f : 1.0f);
}

void Ded3ControlManager::applyKnobSettings (Z3RotaryKnob& knob, int effectId, juce::uint16 paramId,
                                            int knobDirection) const
{
    // A sweep of 300 degrees is 150 either side of straight up, and the arc's track reaches 6
    // degrees further, to 156.
    knob.setSweepAngle (300.0f);
    knob.setKnobMode (services.settings != nullptr && services.settings->get (Setting::knobTracking) == 2 ? 1 : 0);
    knob.setArcOpacity (getContrast());
    knob.setDisablingChar (true, '(');

    // The direction from the page layout is applied first; the parameter's own nature may replace
    // it further down.
    if (knobDirection == Z3EditorControl::knobReverse)
        knob.setArcDirection (1);
    else if (knobDirection == Z3EditorControl::knobBipolar)
        knob.setArcDirection (2);
    else
        knob.setArcDirection (0);

    if (isShuntOrNone (effectId))
        return;

    // The block's parameter rules override the layout: a bipolar parameter gets direction 2 even
    // if the item asked for reverse. The high-cut test runs only when the parameter is not
    // bipolar.
    if (isBipolarParam ((juce::uint16) effectId, paramId))
        knob.setArcDirection (2);
    else if (isHighCutParam ((juce::uint16) effectId, paramId))
        knob.setArcDirection (1);
}

// Resolves everything that depends on the item before building, because the parameter id and
// position are arguments of createByType(). The ids, range and settings follow on the finished
// control. The caller owns the result, which is null for spacers, unknown types and invalid Scene
// MIDI slots.
std::unique_ptr<QELEffectParam> Ded3ControlManager::createControl (int effectId, const EditorControl& item,
                                                                   const PageLayout* pageLayout, bool alternateGrid,
                                                                   ListPicker* picker)
{
    // Null for an item of another kind; the extra fields are then skipped and defaults such as the
    // forward knob direction apply.
    const auto* z3 = dynamic_cast<const Z3EditorControl*> (&item);

    // An item may name an effect of its own, which replaces the page's effect for all steps that
    // follow.
    if (item.effectId.has_value())
        effectId = *item.effectId;

    const auto id16 = (juce::uint16) effectId;
    const auto type = getEffectType (id16);

    // The parameter: a Scene MIDI item's name is its slot 1-8 in the device's current scene.
    auto paramId = item.parameterId.value_or (QELEffectParam::noParam);

    if (type == BlockType::sceneMidi)
    {
        // Each of these base ids starts a run of 64 parameters, 8 scenes of 8 slots; other ids are
        // used unchanged.
        if (paramId == 0 || paramId == 64 || paramId == 128 || paramId == 192)
        {
            // A slot outside 1-8 would bind no parameter (0xFFFF) or another scene's: none is made.
            const auto slotText = item.name.trim();
            const auto slot = slotText.getIntValue();

            // The digits test rejects texts such as "3a" or "-1", and the range test rejects "0"
            // and "9".
            if (slotText.isEmpty() || ! slotText.containsOnly ("0123456789") || slot < 1 || slot > numScenes)
                return nullptr;

            int scene = 0;
            PresetStatus status;

            // Without a device or a preset status the first scene is used; the limit keeps a
            // reported scene within 0 to 7.
            if (services.devices != nullptr && services.devices->getRecords().getPresetStatus (status))
                scene = juce::jlimit (0, numScenes - 1, status.getScene());

            // Slot 3 in scene index 2 with base 64 gives 8 * 2 + 3 - 1 + 64 = 82.
            paramId = (juce::uint16) (numScenes * scene + slot - 1 + paramId);
        }
    }
    else if (z3 != nullptr && z3->parameterOffset != 0)
    {
        paramId = (juce::uint16) (z3->parameterOffset + paramId);
    }

    // Taken after the id has been adjusted, so an item without a modifier id falls back to the
    // final parameter and not to the raw one.
    const auto modifierParamId = item.modifierParameterId.value_or (paramId);

    // The definition.
    int paramKind = 0;
    float minimum = 0.0f, maximum = 0.0f;
    bool modifierAssignable = false;
    ParamDefinition::Ptr definition;

    // If no definition is found, the control is still built, with kind 0, a range of 0 to 0 and no
    // modifier.
    if (services.effects != nullptr)
        definition = services.effects->getParamDefinition (effectId, paramId);

    if (definition != nullptr)
    {
        const auto properties = definition->getProperties();
        // The display scale is the first further value; a device that reports none shows the range as it is.
        const auto scale = properties.further1 != 0 ? (float) properties.further1 : 1.0f;

        paramKind = properties.getValueKind();
        // Both ends are scaled alike: 0 to 1 with a scale of 100 becomes 0 to 100.
        minimum = scale * properties.minimum;
        maximum = scale * properties.maximum;
        modifierAssignable = (properties.flags & ParamDefinition::modifierAssignableFlag) != 0;
    }

    // The Global Mix companion.
    bool companionWanted = false;
    int companionId = -1;

    // Only the mix parameter of a real block qualifies, and only if that block also has a global
    // mix parameter; -1 stands for "none" in both lookups.
    if (! isShuntOrNone (effectId) && type != 0 && getMixParamId (id16) != -1 && getMixParamId (id16) == paramId)
    {
        companionId = getGlobalMixParamId (id16);
        companionWanted = companionId != -1;
    }

    // The position.
    Placement placement;

    // Exact coordinates replace the grid altogether, so the item's offsets are ignored as well.
    if (item.exactPosition.has_value())
    {
        placement.position = { item.exactPosition->x, item.exactPosition->y };
        placement.exact = true;
    }
    else
    {
        if (pageLayout != nullptr)
        {
            // The alternate grid takes its origin and spacing from the mixer fields of the same
            // page layout.
            const auto left = alternateGrid ? pageLayout->mixerX : pageLayout->parametersX;
            const auto top = alternateGrid ? pageLayout->mixerY : pageLayout->parametersY;
            const auto columnWidth = alternateGrid ? pageLayout->mixerSpacingX : pageLayout->parametersSpacingX;
            const auto rowHeight = alternateGrid ? pageLayout->mixerSpacingY : pageLayout->parametersSpacingY;
            // Column 2 with a spacing of 80 and a left edge of 10 lands at x = 170.
            placement.position = { item.column * columnWidth + left, item.row * rowHeight + top };
        }

        // The offsets count even without a page layout; they are then measured from 0, 0.
        placement.position += juce::Point<int> (item.offsetX.value_or (0), item.offsetY.value_or (0));
    }

    // Set for exact positions too, because a section label needs the column width wherever it
    // stands.
    if (pageLayout != nullptr)
        placement.columnWidth = alternateGrid ? pageLayout->mixerSpacingX : pageLayout->parametersSpacingX;

    placement.devicePage = dynamic_cast<const Z3PageLayout*> (pageLayout);

    const auto typeName = KR5EffectLayoutManager::getControlTypeName (item.controlType);
    auto control = createByType (typeName, effectId, paramId, companionWanted ? companionId : -1, item, placement,
                                 picker);

    // Leaves before the binding, which uses the control without further null tests.
    if (control == nullptr)
        return nullptr;

    // The binding.
    control->setEffectId (id16);
    control->setParamId (paramId);
    control->setParamKind (paramKind);
    control->setRange (minimum, maximum);
    control->setDynamicParamInfo (item.dynamicParameterInfo);
    control->setParamName (item.name);
    control->setModifierAssignable (modifierAssignable);
    control->setModifierParamId (modifierParamId);
    // The owning panel decides what a right click does (the modifier editor or a menu).
    control->disableRightClickModifier();

    // The flag is needed because the id falls back to 0, which could not otherwise be told from a
    // real parameter 0.
    control->hasControllingParam = item.controlling.parameterId.has_value();
    control->controllingParamId = item.controlling.parameterId.value_or (0);
    control->controllingValues = item.controlling.values;
    control->controllingStrValues = item.controlling.stringValues;

    if (companionWanted)
    {
        // Not every control type carries a companion: createByType() adds the Global Mix toggle to
        // two knob styles only. Where there is one, it shares the effect id but has its own
        // parameter.
        if (auto* companion = control->getCompanionParam())
        {
            companion->setEffectId (id16);
            companion->setParamId ((juce::uint16) companionId);
        }
    }

    auto* knob = dynamic_cast<Z3RotaryKnob*> (control.get());

    if (z3 != nullptr)
    {
        // With -1 the control keeps the message kind it was built with.
        if (z3->messageId != -1)
            control->setMessageKind (z3->messageId);

        control->setDisabledText (z3->disabledText);

        if (z3->secondaryParameterId.has_value())
            control->setSecondaryParamId (*z3->secondaryParameterId);

        if (knob != nullptr && z3->controlLabelColour.has_value())
            knob->setLabelColour (juce::Colour (*z3->controlLabelColour));

        if (z3->dynamicParameterId.has_value())
            control->setDynamicId (*z3->dynamicParameterId);
    }

    const auto knobDirection = z3 != nullptr ? z3->knobDirection : Z3EditorControl::knobForward;

    // Runs after the range is set, since the arc's origin for the forward and bipolar directions
    // depends on where 0 lies in the range.
    if (knob != nullptr)
        applyKnobSettings (*knob, effectId, paramId, knobDirection);

    // The bar uses the same numbers as the knob arc, 1 for reverse, 2 for bipolar and 0 for
    // forward, but follows the layout alone; the parameter rules in applyKnobSettings() do not
    // reach it.
    if (auto* bar = dynamic_cast<QELSliderBar*> (control.get()))
        bar->setFillMode (knobDirection == Z3EditorControl::knobReverse ? 1
                                                                         : (knobDirection == Z3EditorControl::knobBipolar ? 2 : 0));

    if (auto* meter = dynamic_cast<Z3MeterCtrl*> (control.get()))
        meter->setOpacity (getContrast());

    for (auto lockId : item.lockParameterIds)
        control->addLockParamId (lockId);

    // 2 reverses the wheel and 3 turns it off; other values, and missing settings, scroll
    // normally.
    switch (services.settings != nullptr ? services.settings->get (Setting::mouseScrolling) : 1)
    {
        case 2: control->setWheelReversed (true); break;
        case 3: control->setWheelEnabled (false); break;
        default: control->setWheelReversed (false); break;
    }

    const auto isCabNumber = dynamic_cast<CabNumReadout*> (control.get()) != nullptr;
    // Step mode 1 goes to the cab number and to parameter kinds 1, 10, 11 and 12. The rest get 2,
    // including a control whose definition was not found, as its kind is 0.
    control->setWheelStepMode (isCabNumber || paramKind == 1 || (paramKind >= 10 && paramKind <= 12) ? 1 : 2);

    if (auto* component = asComponent (control.get()))
        component->setName (item.name);

    if (auto* graph = dynamic_cast<Z3GraphCtrl*> (control.get()); graph != nullptr && z3 != nullptr)
    {
        for (auto index : z3->graphIndexes)
        {
            // An index from the layout that has no trace is skipped, as getTrace() is about to use
            // it.
            if (! juce::isPositiveAndBelow (index, Z3GraphCtrlProperties::numTraces))
                continue;

            auto& trace = graph->getTrace (index);
            trace.enabled = true;
            graph->setTraceVisible (index, true);

            if (z3->graphMarkerX.has_value())
            {
                trace.markerParamId = *z3->graphMarkerX;
                // The second marker id is optional and is read only when the first is present.
                trace.markerParam2Id = z3->graphMarkerY.value_or (QELEffectParam::noParam);
            }
        }

        graph->setOscilloscope (z3->graphOscilloscope);
    }

    return control;
}

// Tries the style tables and the special names in turn and returns the first match. Names that sit
// in a table but need their own treatment have to be tested before that table, as with the menu
// arrow and the cab name among the labels.
std::unique_ptr<QELEffectParam> Ded3ControlManager::createByType (const juce::String& typeName, int effectId,
                                                                  juce::uint16 paramId, int companionId,
                                                                  const EditorControl& item,
                                                                  const Placement& placement, ListPicker* picker)
{
    const auto* z3 = dynamic_cast<const Z3EditorControl*> (&item);
    const auto at = placement.position;

    // Must come first: "labelNamLoader" has a label record and would otherwise be built as a plain
    // label.
    if (typeName.isEmpty() || typeName == "spacer" || typeName == "labelNamLoader")
        return nullptr;

    if (auto* knobStyle = findRecord (knobStyles, typeName))
    {
        // Other knob styles ignore the companion. Without one the cast below turns -1 into 65535,
        // which does no harm because the flag is then false.
        const auto withCompanion = companionId != -1 && (typeName == "knob" || typeName == "knobCompact");
        return placed (Z3RotaryKnob::create (*knobStyle, item.name, withCompanion, (juce::uint16) companionId), at);
    }

    if (auto* sliderStyle = findRecord (sliderStyles, typeName))
        return placed (Z3SliderComponent::create (*sliderStyle, item.name), at);

    if (typeName == "sliderExpert")
    {
        auto bar = QELSliderBar::createFromProps (sliderBarStyle);
        bar->setParamName (item.name);
        bar->setDisableOnLeadingChar();
        return placed (std::move (bar), at);
    }

    if (auto* toggleStyle = findRecord (toggleStyles, typeName))
        return placed (Z3ToggleCtrl::create (*toggleStyle), at);

    if (auto* buttonStyle = findRecord (buttonStyles, typeName))
    {
        auto button = QELPaintedButton::createFromProps (*buttonStyle);
        button->setWantsKeyboardFocus (true);
        return placed (std::move (button), at);
    }

    if (typeName == "btnBypass" || typeName == "btnIgnoreScene" || typeName == "btnSquareReverse"
        || typeName == "btnKillDry")
    {
        // "btnKillDry" has no record of its own and borrows the look of "btnBypass"; looking it up
        // by its own name would make at() throw.
        const auto styleName = typeName == "btnKillDry" ? juce::String ("btnBypass") : typeName;
        auto position = at;

        // On a device page these buttons have fixed places that override the grid and the item's
        // offsets. "btnSquareReverse" shares the place of the bypass button.
        if (! placement.exact && placement.devicePage != nullptr)
        {
            const auto& page = *placement.devicePage;
            const auto& fixed = typeName == "btnIgnoreScene" ? page.ignoreSceneButtonPosition
                              : (typeName == "btnKillDry" ? page.killDryButtonPosition : page.bypassButtonPosition);
            position = { fixed.x, fixed.y };
        }

        return placed (Z3PaintedButton::create (deviceButtonStyles.at (styleName)), position);
    }

    if (auto* dropDownStyle = findRecord (dropDownStyles, typeName))
    {
        auto dropDown = Z3DropDownCtrl::create (*dropDownStyle);
        dropDown->setParamName (item.name);
        dropDown->setNoValuesReason ("Nothing to choose: the KR5 has not named the values of this parameter");

        // The dynamic-cabinet types of the four cabs show their group with the name.
        if (getEffectType ((juce::uint16) effectId) == BlockType::cabinet && paramId >= 85 && paramId <= 88)
            dropDown->setNumbered (true);

        OptionList list;

        // A virtual call that KR5ControlManager answers from its option lists. If it returns
        // false, no picker is attached.
        if (getOptionList ((juce::uint16) effectId, paramId, list))
            dropDown->attachPickerWithLists (picker, list.texts, list.names, list.ids, list.flags, 0);

        return placed (std::move (dropDown), at);
    }

    if (auto* meterStyle = findRecord (meterStyles, typeName))
    {
        auto meter = Z3MeterCtrl::create (*meterStyle);
        meter->setParamName (item.name);

        // This meter takes no focus and keeps its own range; the item's decibel limits and marker
        // go to the other meters only.
        if (typeName == "meterRelHorzNoReadout")
        {
            meter->setWantsKeyboardFocus (false);
        }
        else if (z3 != nullptr)
        {
            meter->setRange (z3->minDb, z3->maxDb);
            meter->setMarker (z3->useMarker, juce::Colour (z3->markerColour));
        }

        return placed (std::move (meter), at);
    }

    if (auto* graphStyle = findRecord (graphStyles, typeName))
    {
        auto graph = Z3GraphCtrl::create (*graphStyle);
        graph->setSharedKey (typeName == "graph_filter" || typeName == "graph_megatap");
        return placed (std::move (graph), at);
    }

    if (auto* readoutCtrlStyle = findRecord (readoutCtrlStyles, typeName))
    {
        auto readout = Z3ReadoutCtrl::create (*readoutCtrlStyle);

        // The other readout styles, "readoutNameShortRO" among them, get no input restrictions
        // here.
        if (typeName == "readoutNameLong" || typeName == "readoutNameShort")
            readout->getReadout()->setInputRestrictions (maxNameLength, getNameCharacters());
        else if (typeName == "readoutLeftLabel")
            readout->getReadout()->setInputRestrictions (3, "-0123456789");

        return placed (std::move (readout), at);
    }

    if (typeName == "readoutCabNumber")
        return placed (CabNumReadout::create (cabNumberStyle), at);

    if (auto* readoutStyle = findRecord (readoutStyles, typeName))
    {
        auto readout = ZibFxReadout::createFromProps (*readoutStyle);

        // The limit counts characters, sign and point included: "-0.5" fits, while "-12.5" has one
        // too many.
        if (typeName == "readoutValueFloat")
            readout->setInputRestrictions (4, ".-0123456789");
        else if (typeName == "readoutValueInt")
            readout->setInputRestrictions (4, "-0123456789");
        else
            readout->setInputRestrictions (3, "0123456789");

        if (typeName != "readoutMidiBlock")
            readout->setValueText ("0");

        return placed (std::move (readout), at);
    }

    if (typeName == "pelvoxControl")
        return placed (PelvoxControl::create (pelvoxStyle), at);

    // Tested ahead of the label table, which also holds this name, so that the icon text and the
    // always-on-top flag are applied.
    if (typeName == "labelMenuArrow")
        return placed (createIconLabel (nullptr), at);

    if (typeName == "labelCabName")
    {
        auto label = CabNameLabel::create (labelStyles.at (typeName));

        if (label != nullptr)
        {
            // The label receives the manager's service pointers, which may be null, and does not
            // own them.
            label->setDeviceManager (services.devices);
            label->setSettings (services.settings);
            label->setKindColours (cabNameColours);
        }

        return placed (std::move (label), at);
    }

    if (auto* labelStyle = findRecord (labelStyles, typeName))
    {
        const auto clickable = typeName == "labelModifier" || typeName == "labelExpertHeader";
        auto label = clickable ? std::unique_ptr<QELLabelComponent> (ClickableLabel::create (*labelStyle))
                               : QELLabelComponent::createFromProps (*labelStyle);
        // The text has to be set before fitWidthToText() below can measure it.
        label->setText (item.name, juce::dontSendNotification);

        // A column count of at least 1 sets the width, so 3 columns of 80 give 240 pixels; below
        // that the pixel count is used. The height stays as the style set it.
        if (typeName == "sectionLabel" && z3 != nullptr)
            label->setSize (z3->sectionLabelColumnCount >= 1 ? z3->sectionLabelColumnCount * placement.columnWidth
                                                             : z3->sectionLabelPixelCount,
                            label->getHeight());
        else if (typeName == "labelBold" || clickable)
            label->fitWidthToText();
        else if (typeName == "labelSeperator" && z3 != nullptr)
            label->setSize (label->getWidth(), z3->separatorHeight);
        else if (typeName == "emptyControl")
            label->setVisible (false);

        return placed (std::move (label), at);
    }

    return nullptr;
}

//==============================================================================
KR5ControlManager::KR5ControlManager()
    : KR5ControlManager (Services { KR5SkinManager::getInstanceWithoutCreating(),
                                    KR5EffectManager::getInstanceWithoutCreating(),
                                    KR5EffectLayoutManager::getInstanceWithoutCreating(),
                                    KR5GlobalConfiguration::getInstanceWithoutCreating(),
                                    KR5DeviceManager::getInstanceWithoutCreating(),
                                    KR5ImageDepot::getInstanceWithoutCreating() })
{
}

// The default constructor delegates here with the singletons that already exist. It creates none
// of them, so a pointer may be null. The option lists work on the same device and effect managers
// as the base class.
KR5ControlManager::KR5ControlManager (const Services& servicesToUse)
    : Ded3ControlManager (servicesToUse),
      optionLists (std::make_unique<DeviceOptionLists> (servicesToUse.devices, servicesToUse.effects))
{
}

KR5ControlManager::~KR5ControlManager() = default;

bool KR5ControlManager::getOptionList (juce::uint16 effectId, juce::uint16 paramId, OptionList& list)
{
    return optionLists->fill (effectId, paramId, list);
}

std::unique_ptr<QELEffectParam> KR5ControlManager::createControl (int effectId, const EditorControl& item,
                                                                  const PageLayout* pageLayout, bool alternateGrid,
                                                                  ListPicker* picker)
{
    const auto* devices = getServices().devices;
    // Without a device manager, cab names are coloured by kind; otherwise the cabinet data decides
    // from the effect, item and page.
    const auto colour = devices == nullptr || devices->getCabinets().colourCabNamesByResolution (effectId, &item, pageLayout);
    auto control = Ded3ControlManager::createControl (effectId, item, pageLayout, alternateGrid, picker);

    // The cast gives null for other controls and for a null result, so only a cab name label is
    // changed.
    if (auto* label = dynamic_cast<CabNameLabel*> (control.get()))
        label->setColourByKind (colour);

    return control;
}
