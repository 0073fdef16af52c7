/*
 * Turns a slider style of the skin into a finished control in two steps. readZ3SliderProperties()
 * copies the attributes of one XML element into a record and marks it valid as its last act;
 * Z3SliderComponent::create() builds a slider from such a record and refuses one without that
 * mark. The record holds bare pointers to drawables owned by the skin, so the skin has to stay
 * loaded while the record is in use. When painting, the modifier glyph goes on top of the base
 * slider's picture.
 */
#include "Z3SliderComponent.h"

#include "controls/SkinReading.h"
#include "skin/SkinValues.h"

namespace
{
// The cast gives null for a drawable that is not a composite, so such an image counts as absent;
// create() then lays a slider without a fader image horizontally.
const juce::Drawable* findComposite (const SkinManager& skin, const juce::String& name)
{
    return dynamic_cast<const juce::DrawableComposite*> (SkinReading::findDrawable (skin, name));
}
} // namespace

int parseSliderIndicatorType (const juce::String& text)
{
    static const char* const names[] = { "vertical", "vertical_inv", "horizontal", "horizontal_inv", "h_center_out",
                                         "v_center_out" };

    // The position in the table is the returned type, so reordering the names would change what
    // the numbers mean. The comparison is case-sensitive: "h_center_out" matches at 4, while
    // "Vertical" matches nothing and ends as 2.
    for (int i = 0; i < (int) std::size (names); ++i)
        if (text == names[i])
            return i;

    return 2;
}

void readZ3SliderProperties (const SkinManager* skin, const juce::XmlElement* element, Z3SliderComponentProperties& props)
{
    // An early return leaves the record as it was, including a valid mark from an earlier read.
    if (skin == nullptr || element == nullptr)
        return;

    const auto& e = *element;
    props.bounds = SkinReading::readControlBounds (e);
    SkinReading::readBackground (*skin, e, props.background, props.backgroundRect);

    props.slotImage = findComposite (*skin, e.getStringAttribute ("imageSlot"));
    props.slotRect = parseIntRectangle (e.getStringAttribute ("slotRect"));
    props.faderImage = findComposite (*skin, e.getStringAttribute ("imageFader"));
    props.faderRect = parseIntRectangle (e.getStringAttribute ("faderRect"));
    props.faderTravelMin = e.getIntAttribute ("faderTravelMin");
    props.faderTravelMax = e.getIntAttribute ("faderTravelMax");
    props.vertical = e.getBoolAttribute ("vertical");

    props.fieldRect = parseIntRectangle (e.getStringAttribute ("fieldRect"));
    props.fieldColor = parseSkinColour (e.getStringAttribute ("fieldColor"));
    props.fieldFontSize = (float) e.getDoubleAttribute ("fieldFontSize");
    // The size is read one line earlier because readFont() takes it as an argument; the label font
    // below follows the same order.
    props.fieldFont = SkinReading::readFont (*skin, e, "fieldFont", props.fieldFontSize);
    props.fieldTextJustify = parseJustification (e.getStringAttribute ("fieldTextJustify"));
    props.fieldFontColor = parseSkinColour (e.getStringAttribute ("fieldFontColor"));
    props.fieldMinHorzScaling = (float) e.getDoubleAttribute ("fieldMinHorzScaling", 1.0);
    props.fieldTextRect = parseIntRectangle (e.getStringAttribute ("fieldTextRect"));

    props.labelFontSize = (float) e.getDoubleAttribute ("labelFontSize");
    props.labelFont = SkinReading::readFont (*skin, e, "labelFont", props.labelFontSize);
    props.labelFontColor = parseSkinColour (e.getStringAttribute ("labelFontColor"));
    props.labelTextJustify = parseJustification (e.getStringAttribute ("labelTextJustify"));
    props.labelTextRect = parseIntRectangle (e.getStringAttribute ("labelTextRect"));

    props.indicatorRect = parseFloatRectangle (e.getStringAttribute ("indicatorRect"));

    // Without the attribute the record keeps the colour it has, opaque black unless something set
    // another. The radius and centre below differ: when missing they go back to 1.0 and 0.5.
    if (isSkinAttributeSet (e, "indicatorColor"))
        props.indicatorColor = parseSkinColour (e.getStringAttribute ("indicatorColor"));

    props.indicatorRadius = (float) e.getDoubleAttribute ("indicatorRadius", 1.0);
    props.indicatorType = parseSliderIndicatorType (e.getStringAttribute ("indicatorType"));
    props.indicatorCenter = (float) e.getDoubleAttribute ("indicatorCenter", 0.5);

    forEachSkinWidget (e,
                       [&props] (const juce::String& name, const juce::XmlElement* child)
                       {
                           if (name == "modifier")
                               readModifierGlyphStyle (child, props.modifier);
                       });

    props.valid = true;
}

std::unique_ptr<Z3SliderComponent> Z3SliderComponent::create (const Z3SliderComponentProperties& props,
                                                              const juce::String& paramName)
{
    // createByType() in the control manager hands this null on as "no control", so a style the
    // skin lacks produces nothing on the page.
    if (! props.valid)
        return nullptr;

    auto slider = std::make_unique<Z3SliderComponent>();
    slider->setBounds (props.bounds);

    // Only a slider with a thumb can stand upright; without one it lies horizontally.
    const auto orientation = props.faderImage != nullptr && props.vertical ? QELSliderComponent::vertical
                                                                          : juce::uint8 (0);
    slider->setImages (props.slotImage, props.slotRect, props.faderImage, props.faderRect, orientation);
    slider->setTravel (props.faderTravelMin, props.faderTravelMax);
    slider->createReadout (props.fieldRect, {}, props.fieldFont, props.fieldFontSize, props.fieldFontColor,
                           props.fieldTextJustify, props.fieldTextRect, props.fieldMinHorzScaling);
    slider->setReadoutBackgroundColour (props.fieldColor);
    slider->setReadoutTextColours (props.fieldFontColor, props.fieldFontColor);
    slider->setBackgroundImage (props.background, props.backgroundRect);
    slider->setLabelStyle (props.labelTextRect, props.labelTextJustify, props.labelFont, props.labelFontColor,
                           props.labelFontSize);
    slider->setParamName (paramName);
    slider->setWantsKeyboardFocus (true);
    slider->modifierStyle = props.modifier;
    // The disabled alpha is not among the attributes read above, so it stays at the record's 0.6
    // unless the record's owner changes it.
    slider->setIndicatorStyle (props.indicatorType, props.indicatorRect, props.indicatorRadius, props.indicatorColor,
                               props.indicatorDisabledAlpha, props.indicatorCenter);
    return slider;
}

void Z3SliderComponent::paint (juce::Graphics& g)
{
    QELSliderComponent::paint (g);

    if (isModifierAssignable())
        ModifierGlyph::draw (g, modifierStyle, isModifierActive());
}
