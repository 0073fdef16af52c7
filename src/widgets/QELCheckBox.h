#pragma once

#include "skin/QELResizableComponent.h"
#include "skin/SkinManager.h"

/** The look of a check box, read from a skin element by QELCheckBox::readSkinProps(). */
struct CheckBoxProperties
{
    /** A width of 0 asks for a width fitted to the caption. */
    juce::Rectangle<int> bounds;
    juce::String text;
    juce::String toolTip;
    juce::Font font;
    /** The caption's height in pixels, and the tick box's size. */
    int fontSize = 10;
    int maxLines = 1;
    int textJustify = juce::Justification::centredLeft;
    juce::Colour focusedOutlineColor { 0xFFD3D3D3 };
    /** The caption's colour and the square tick box's outline. */
    juce::Colour textColor { 0xFF000000 };
    /** The square tick box's fill. */
    juce::Colour buttonColor { 0xFFBBBBFF };
    juce::Colour tickColor { 0xFF000000 };
    juce::Colour tickDisabledColor { 0xFF555555 };
    /** The box draws its own square tick box instead of the look-and-feel's. */
    bool squareTickBox = false;
    bool leftTickBox = true;
    /** With the tick box on the right: right after the caption instead of at the right edge. */
    bool tickAfterText = false;
    /** The caption's opacity while disabled. */
    float disabledOpacity = 0.5f;
};

/**
    The skinned check box: a toggle button that draws its tick box (the look-and-feel's, or a
    square one of its own) left or right of its caption, sized from the font size. A click flips
    its state and tells the button's listeners, as any juce::ToggleButton does.

    The colours it paints with are the button's colours (ToggleButton::textColourId for the
    caption and the square box's outline, TextButton::buttonColourId for its fill,
    ToggleButton::tickColourId and tickDisabledColourId, TextEditor::focusedOutlineColourId
    for the focus frame), which the record-based constructor sets from the record.
*/
class QELCheckBox : public juce::ToggleButton,
                    public QELResizableComponent
{
public:
    /** A box with the caption, the record's colours and tooltip, and the record's bounds, its
        width fitted to the caption when the record's width is 0. */
    QELCheckBox (const juce::String& caption, const CheckBoxProperties& properties);

    /** A box with the caption whose record has the defaults but the font and its size; no
        bounds or colours are set. */
    QELCheckBox (const juce::String& caption, const juce::Font& font, int fontSize);

    ~QELCheckBox() override;

    /** Resets the record to its defaults and reads the element into it. Without "fontSize" the
        size is 0, and without "tickColor" the tick takes the text colour. */
    static void readSkinProps (const SkinManager* skin, const juce::XmlElement* element,
                               CheckBoxProperties& properties);

    /** A new box with the record's text as caption that wants keyboard focus; the caller owns it. */
    static std::unique_ptr<QELCheckBox> createFromProps (const CheckBoxProperties& properties);

    /** A new box read in one step from the element: the bounds, "text" (caption and name),
        "font", "fontSize", "disabledOpacity" (0.5) and, each only when given, "fontColor",
        "focusedOutlineColor", "buttonColor" and "tickColor". None without a skin or an
        element; the caller owns it. */
    static std::unique_ptr<QELCheckBox> createFromSkin (const SkinManager* skin, const juce::XmlElement* element);

    /** Sets the width to the tick box and the caption; x, y and height stay. */
    void fitWidthToText();

    /** The caption's opacity while disabled. */
    void setDisabledOpacity (float opacity);

    const CheckBoxProperties& getProperties() const noexcept { return properties; }

    /** Where the tick box and the caption go at the current size. */
    struct Layout
    {
        juce::Rectangle<float> tickBox;
        juce::Rectangle<int> caption;
    };

    Layout getLayout() const;

    /** The width that fits the tick box and the caption: the tick box's size rounded to the
        nearest integer plus the caption's width. */
    int getFittedWidth() const;

    //==============================================================================
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    float getTickBoxSize() const noexcept;
    int getCaptionWidth() const;

    CheckBoxProperties properties;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELCheckBox)
};
