/*
 * Reads the look of a per-preset switch, then shows its number and the texts of its two halves in
 * child labels above a painted frame and ring picture. The labels exist only once applyStyle() has
 * built them, so a setter called earlier just stores its value. A change to either text of a half
 * rebuilds that half's whole line from the stored pair.
 */
#include "controls/PPFootSwitchCtrl.h"

#include "skin/SkinValues.h"

void readPPFootSwitchProperties (const SkinManager* skin, const juce::XmlElement* element, PPFootSwitchStyle& style)
{
    // Reset before the null test, so that a missing element leaves defaults and nothing from an
    // earlier read.
    style = PPFootSwitchStyle();

    if (element == nullptr)
        return;

    readSwitchFrame (*element, style);
    style.boundsLedRing = parseIntRectangle (element->getStringAttribute ("boundsLedRing"));

    for (auto* child : element->getChildWithTagNameIterator ("Widget"))
        readSwitchLabel (skin, *child,
                         { { "label", &style.label }, { "labelTap", &style.labelTap }, { "labelHold", &style.labelHold } });
}

//==============================================================================
PPFootSwitchCtrl::PPFootSwitchCtrl (const juce::String& buttonName) : juce::Button (buttonName) {}

PPFootSwitchCtrl::~PPFootSwitchCtrl() = default;

void PPFootSwitchCtrl::applyStyle (const PPFootSwitchStyle& newStyle)
{
    style = newStyle;
    replaceLabel (label, style.label);
    replaceLabel (labelTap, style.labelTap);
    replaceLabel (labelHold, style.labelHold);
    repaint();
}

void PPFootSwitchCtrl::replaceLabel (std::unique_ptr<QELLabelComponent>& slot, const LabelStyle& labelStyle)
{
    replaceSwitchLabel (*this, slot, labelStyle, true);
}

void PPFootSwitchCtrl::setSwitchNumber (juce::uint16 number)
{
    switchNumber = number;
    // The sum is made in int and cannot wrap: 0 gives "PP#1" and 65535 gives "PP#65536".
    setSwitchLabelText (label.get(), juce::String::formatted ("PP#%d", (int) number + 1));
}

void PPFootSwitchCtrl::setFirstText (const juce::String& newText, bool tap)
{
    (tap ? tapText1 : holdText1) = newText;
    setFunctionText (tap ? labelTap.get() : labelHold.get(), tap);
}

void PPFootSwitchCtrl::setSecondText (const juce::String& newText, bool tap)
{
    (tap ? tapText2 : holdText2) = newText;
    setFunctionText (tap ? labelTap.get() : labelHold.get(), tap);
}

void PPFootSwitchCtrl::setFunctionText (QELLabelComponent* lineLabel, bool tap)
{
    // Tap texts "A" and "B" give "TAP: A, B"; with the second one empty the line is "TAP: A, ".
    setSwitchLabelText (lineLabel, tap ? "TAP: " + tapText1 + ", " + tapText2 : "HOLD: " + holdText1 + ", " + holdText2);
}

void PPFootSwitchCtrl::setRingImage (const juce::String& name, const juce::Drawable* drawable)
{
    if (ringImage.replace (name, drawable))
        repaint();
}

void PPFootSwitchCtrl::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The frame is painted first so that the ring lies over it; the labels, being children, are
    // painted after both.
    paintSwitchFrame (g, getLocalBounds().toFloat(), style,
                      getSwitchLook (shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown, getToggleState()));
    ringImage.paint (g, style.boundsLedRing, getAlpha());
}

void PPFootSwitchCtrl::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);

    // The labels are null until the first applyStyle().
    for (auto* child : { label.get(), labelTap.get(), labelHold.get() })
        if (child != nullptr)
            applyScaleToChild (*child, apply);
}
