#pragma once

#include "controls/SwitchFrame.h"

/** The skin record of a per-preset switch button, read by readPPFootSwitchProperties().
    Numbers, colours and rectangles start at 0, the label styles at their defaults. */
struct PPFootSwitchStyle : public SwitchFrameStyle
{
    juce::Rectangle<int> boundsLedRing;
    LabelStyle label;     ///< "PP#" and the number
    LabelStyle labelTap;  ///< the tap half's line
    LabelStyle labelHold; ///< the hold half's line
};

/** Resets the style; with an element reads the frame attributes (readSwitchFrame()),
    "boundsLedRing" and the "Widget" children "label", "labelTap" and "labelHold" by their exact
    name. Other names are ignored. */
void readPPFootSwitchProperties (const SkinManager* skin, const juce::XmlElement* element, PPFootSwitchStyle& style);

/**
    One switch of the per-preset switch editor: a button that shows "PP#" with the switch
    number, a line for the tap half and one for the hold half, each "TAP: " or "HOLD: " followed
    by its two texts, and an LED-ring picture.
*/
class PPFootSwitchCtrl : public juce::Button,
                         public QELResizableComponent
{
public:
    /** An empty button; the editor names it "footswitch". */
    explicit PPFootSwitchCtrl (const juce::String& buttonName);
    ~PPFootSwitchCtrl() override;

    /** Copies the style and rebuilds the three labels from it, all visible. The bounds stay:
        the owner places the control. */
    void applyStyle (const PPFootSwitchStyle& newStyle);

    /** Replaces the label in the slot by a new, visible one of the style. */
    void replaceLabel (std::unique_ptr<QELLabelComponent>& slot, const LabelStyle& labelStyle);

    /** Stores the 0-based number; the name label shows "PP#" and number + 1. */
    void setSwitchNumber (juce::uint16 number);
    juce::uint16 getSwitchNumber() const noexcept { return switchNumber; }

    /** Stores the first text of the tap or hold half and refreshes that half's line. */
    void setFirstText (const juce::String& newText, bool tap);

    /** Stores the second text of the tap or hold half and refreshes that half's line. */
    void setSecondText (const juce::String& newText, bool tap);

    /** Writes "TAP: " + both tap texts, or "HOLD: " + both hold texts, separated by ", " (also
        when a text is empty), into the label; nothing when it is absent. */
    void setFunctionText (QELLabelComponent* label, bool tap);

    /** Shows a copy of the drawing as the LED ring when one is given and the name differs from
        the current picture's. */
    void setRingImage (const juce::String& name, const juce::Drawable* drawable);
    const juce::String& getRingImageName() const noexcept { return ringImage.name; }

    const PPFootSwitchStyle& getStyle() const noexcept { return style; }
    QELLabelComponent* getNameLabel() const noexcept { return label.get(); }
    QELLabelComponent* getTapLabel() const noexcept { return labelTap.get(); }
    QELLabelComponent* getHoldLabel() const noexcept { return labelHold.get(); }

    void applyScale (bool apply) override;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    PPFootSwitchStyle style;
    juce::uint16 switchNumber = 0;
    juce::String tapText1, tapText2, holdText1, holdText2;
    std::unique_ptr<QELLabelComponent> label, labelTap, labelHold;
    SwitchRingImage ringImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PPFootSwitchCtrl)
};
