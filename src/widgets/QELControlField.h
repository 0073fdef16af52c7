#pragma once

#include "skin/FieldProperties.h"
#include "widgets/QELLabelComponent.h"

/** The skin side of a framed group box, read by QELControlField::readSkinProps(). */
struct ControlFieldProperties
{
    juce::Rectangle<int> bounds;
    bool useAlpha = false;
    float alphaDisabled = 0.66f;
    FieldProperties field; ///< the frame; a width or height of 0 takes the control's
    LabelStyle label;      ///< the caption
    LabelStyle label2;     ///< the second label
};

/**
    A framed group box: one background field (see FieldProperties) with a caption
    and a second label, both child labels that draw themselves.

    While the box or a parent is disabled and the disabled alpha is on, the field is drawn with
    the alpha byte of its fill, outline and divider colours replaced by the disabled alpha (so a
    field without a fill colour is filled black at that alpha); the gradient keeps its colours.
*/
class QELControlField : public juce::Component
{
public:
    /** An empty box: default record, no labels, disabled alpha off at 0.66. */
    QELControlField();
    ~QELControlField() override;

    /** Resets the record, then reads the element's attributes and its "Widget" children
        "field_control" (the field), "label" and "label2". Without a skin or an element only the
        reset happens. */
    static void readSkinProps (const SkinManager* skin, const juce::XmlElement* element,
                               ControlFieldProperties& props);

    /** A new box with the record applied; the caller owns it. */
    static std::unique_ptr<QELControlField> createFromProps (const ControlFieldProperties& props);

    /** Takes the record: the field (a width or height of 0 becomes the record's width or
        height), new caption and second labels, the bounds and the disabled alpha. */
    void applyProps (const ControlFieldProperties& props);

    /** Stores whether the disabled alpha is used, and its value, without repainting. */
    void setDisabledAlpha (bool shouldUseAlpha, float alpha) noexcept;

    QELLabelComponent* getCaptionLabel() const noexcept { return captionLabel.get(); }
    QELLabelComponent* getValueLabel() const noexcept { return valueLabel.get(); }
    const FieldProperties& getField() const noexcept { return props.field; }

    void enablementChanged() override;
    void paint (juce::Graphics& g) override;

private:
    std::unique_ptr<QELLabelComponent> makeLabel (const LabelStyle& style);

    ControlFieldProperties props;
    std::unique_ptr<QELLabelComponent> captionLabel, valueLabel;
    bool useAlpha = false;
    float alphaDisabled = 0.66f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELControlField)
};
