/*
 * Turns a skin element into a group box in two steps: readSkinProps() fills a plain record, and
 * applyProps() copies it, settles the open sizes and builds the two child labels. paint() then
 * draws just the background field from the stored record, since the labels are children that paint
 * themselves. The disabled look follows the control's own useAlpha and alphaDisabled, which
 * setDisabledAlpha() can change without touching the record.
 */
#include "widgets/QELControlField.h"

#include "skin/SkinValues.h"

namespace
{
/** The alpha byte of a disabled alpha: 0 at or below 0, 255 at or above 1, else rounded. */
juce::uint8 toAlphaByte (float alpha)
{
    // The limits are handled first, so that the cast below sees values from 0 to 255; 0.66 gives
    // 168.3 and so 168.
    if (alpha <= 0.0f)
        return 0;

    if (alpha >= 1.0f)
        return 255;

    return (juce::uint8) juce::roundToInt (alpha * 255.0f);
}

juce::Colour withAlphaByte (juce::Colour colour, juce::uint8 alpha)
{
    // The colour's own alpha is replaced, not scaled: 0xFF102030 with 168 (0xA8) becomes
    // 0xA8102030.
    return juce::Colour ((colour.getARGB() & 0x00ffffffu) | ((juce::uint32) alpha << 24));
}
} // namespace

QELControlField::QELControlField() = default;

QELControlField::~QELControlField() = default;

//==============================================================================
void QELControlField::readSkinProps (const SkinManager* skin, const juce::XmlElement* element,
                                     ControlFieldProperties& props)
{
    props = ControlFieldProperties();

    if (skin == nullptr || element == nullptr)
        return;

    if (isSkinAttributeSet (*element, "bounds"))
        props.bounds = parseIntRectangle (element->getStringAttribute ("bounds"));

    props.useAlpha = element->getBoolAttribute ("useAlpha");
    props.alphaDisabled = (float) element->getDoubleAttribute ("alphaDisabled", 0.66);

    for (auto* child : element->getChildIterator())
    {
        if (child->getTagName() != "Widget")
            continue;

        const auto name = child->getStringAttribute ("name");

        if (name == "field_control")
            readFieldProperties (child, props.field);
        else if (name == "label")
            QELLabelComponent::readSkinProps (skin, child, props.label);
        else if (name == "label2")
            QELLabelComponent::readSkinProps (skin, child, props.label2);
    }
}

std::unique_ptr<QELControlField> QELControlField::createFromProps (const ControlFieldProperties& props)
{
    auto field = std::make_unique<QELControlField>();
    field->applyProps (props);
    return field;
}

void QELControlField::applyProps (const ControlFieldProperties& newProps)
{
    props = newProps;

    // The frame fills the box where the skin leaves a size open; the box takes the record's
    // bounds below, so those are the sizes it will have.
    if (props.field.bounds.getWidth() == 0.0f)
        props.field.bounds.setWidth ((float) props.bounds.getWidth());

    if (props.field.bounds.getHeight() == 0.0f)
        props.field.bounds.setHeight ((float) props.bounds.getHeight());

    // Assigning deletes the labels of an earlier record, which also takes them out of the box, so
    // pointers from getCaptionLabel() or getValueLabel() do not outlive this call.
    captionLabel = makeLabel (props.label);
    valueLabel = makeLabel (props.label2);

    setBounds (props.bounds);
    // The record wins over values given to setDisabledAlpha() before.
    useAlpha = props.useAlpha;
    alphaDisabled = props.alphaDisabled;
    repaint();
}

std::unique_ptr<QELLabelComponent> QELControlField::makeLabel (const LabelStyle& style)
{
    auto label = QELLabelComponent::createFromProps (style);
    addAndMakeVisible (*label);
    return label;
}

void QELControlField::setDisabledAlpha (bool shouldUseAlpha, float alpha) noexcept
{
    useAlpha = shouldUseAlpha;
    alphaDisabled = alpha;
}

//==============================================================================
void QELControlField::enablementChanged()
{
    // Without the disabled alpha the field looks the same enabled or disabled.
    if (useAlpha)
        repaint();
}

void QELControlField::paint (juce::Graphics& g)
{
    // The colours are changed in a copy, so the stored ones return when the box is enabled again.
    auto field = props.field;

    if (useAlpha && ! isEnabled())
    {
        const auto alpha = toAlphaByte (alphaDisabled);
        field.fillColor = withAlphaByte (field.fillColor, alpha);
        field.strokeColor = withAlphaByte (field.strokeColor, alpha);
        field.dividerColor = withAlphaByte (field.dividerColor, alpha);
    }

    paintField (g, field);
}
