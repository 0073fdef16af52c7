/*
 * Shows an on/off parameter as one of two images with an optional caption, and can be built from a
 * skin element. Changes by the user, from the mouse or the keys, go through flip(), which reports
 * them with sendParamChange(); values from the device go through setToggleState(), which only
 * repaints, so they are not reported back. The over and down flags affect nothing but the caption
 * colour. Editing switched off blocks presses, while a disabled button also ignores keys.
 */
#include "widgets/QELToggleButton.h"

#include "skin/SkinValues.h"

namespace
{
/** The image of the attribute, or a null image when it is not set. */
juce::Image imageOf (const SkinManager& skin, const juce::XmlElement& element, const char* attributeName)
{
    // Leaves an unset attribute as a null image, which the constructor and paint() test for,
    // instead of asking the skin for an image without a name.
    if (! isSkinAttributeSet (element, attributeName))
        return {};

    return skin.getImage (element.getStringAttribute (attributeName));
}
} // namespace

//==============================================================================
QELToggleButton::QELToggleButton (juce::Rectangle<int> bounds, int imageX, int imageY, const juce::Image& offImage,
                                  const juce::Image& onImage)
    : juce::Component ("QELToggleButton"),
      imageOff (offImage),
      imageOn (onImage)
{
    // Without a usable size the button takes that of the off image, placed at (0, 0); without an
    // off image it stays empty, even when there is an on image.
    if (bounds.getWidth() <= 0 || bounds.getHeight() <= 0)
        bounds = imageOff.isValid() ? imageOff.getBounds() : juce::Rectangle<int>();

    setBounds (bounds);

    // The area that is drawn and clicked has the size of the off image, not of the button. With
    // bounds of 80 x 30, an image position of (10, 5) and an off image of 20 x 20, presses flip
    // only inside (10, 5, 20, 20).
    const auto imageSize = imageOff.isValid() ? imageOff.getBounds()
                         : imageOn.isValid()  ? imageOn.getBounds()
                                              : bounds.withZeroOrigin();
    buttonArea = { imageX, imageY, imageSize.getWidth(), imageSize.getHeight() };
}

QELToggleButton::~QELToggleButton() = default;

std::unique_ptr<QELToggleButton> QELToggleButton::createFromSkin (const SkinManager* skin,
                                                                  const juce::XmlElement* element)
{
    if (skin == nullptr || element == nullptr)
        return nullptr;

    const auto& e = *element;
    auto button = std::make_unique<QELToggleButton> (parseIntRectangle (e.getStringAttribute ("ctrlBounds")),
                                                     e.getIntAttribute ("positionBtnX"),
                                                     e.getIntAttribute ("positionBtnY"), imageOf (*skin, e, "imageOff"),
                                                     imageOf (*skin, e, "imageOn"));

    // Without a label font the button has no text at all.
    if (isSkinAttributeSet (e, "labelFont"))
    {
        const auto font = skin->getFont (e.getStringAttribute ("labelFont"));
        const auto justification = isSkinAttributeSet (e, "labelTextJustify")
                                     ? parseJustification (e.getStringAttribute ("labelTextJustify"))
                                     : (int) juce::Justification::centred;
        button->setLabel (parseIntRectangle (e.getStringAttribute ("labelTextRect")), justification, &font,
                          parseSkinColour (e.getStringAttribute ("labelFontColor")),
                          (float) e.getDoubleAttribute ("labelFontSize"), e.getStringAttribute ("text"));
    }

    const char* stateAttributes[] = { "labelFontColorOn", "labelFontColorOff", "labelFontColorOver",
                                      "labelFontColorDown" };

    // One state colour is enough to turn state colours on, and labelFontColor is then no longer
    // painted. With only the On and Down colours set, Off and Over use the On colour.
    if (std::any_of (std::begin (stateAttributes), std::end (stateAttributes),
                     [&e] (const char* name) { return isSkinAttributeSet (e, name); }))
    {
        // Each state colour the skin leaves out takes the on colour.
        const auto onColour = parseSkinColour (e.getStringAttribute ("labelFontColorOn"));
        const auto colourOr = [&e, onColour] (const char* name)
        { return isSkinAttributeSet (e, name) ? parseSkinColour (e.getStringAttribute (name)) : onColour; };

        button->setLabelStateColours (colourOr ("labelFontColorOff"), colourOr ("labelFontColorOver"),
                                      colourOr ("labelFontColorDown"), onColour);
    }

    button->setWantsKeyboardFocus (true);
    return button;
}

//==============================================================================
void QELToggleButton::setLabel (juce::Rectangle<int> area, int justification, const juce::Font* font,
                                juce::Colour colour, float height, const juce::String& text)
{
    // A zero width or height is filled in from the button's size at this moment, so the bounds
    // have to be set before; a later resize does not adjust the area.
    if (area.getWidth() == 0)
        area.setWidth (getWidth());

    if (area.getHeight() == 0)
        area.setHeight (getHeight());

    label.area = area;
    label.justification = justification;

    if (font != nullptr)
        label.font = *font;

    label.colour = colour;
    label.height = height;
    label.text = text;
    repaint();
}

void QELToggleButton::setLabelStateColours (juce::Colour normal, juce::Colour overColour, juce::Colour downColour,
                                            juce::Colour onColour)
{
    label.useStateColours = true;
    label.normalColour = normal;
    label.overColour = overColour;
    label.downColour = downColour;
    label.onColour = onColour;
    repaint();
}

void QELToggleButton::setTextColour (juce::Colour colour)
{
    label.colour = colour;
    repaint();
}

// Down wins over mouse-over, and both win over the on state: a button that is on and under the
// pointer shows the over colour until it is pressed.
juce::Colour QELToggleButton::getLabelColour() const
{
    if (! label.useStateColours)
        return label.colour;

    if (down)
        return label.downColour;

    if (over)
        return label.overColour;

    return on ? label.onColour : label.normalColour;
}

void QELToggleButton::setToggleState (bool shouldBeOn)
{
    if (on == shouldBeOn)
        return;

    on = shouldBeOn;
    repaint();
}

void QELToggleButton::flip()
{
    on = ! on;
    repaint();
    // Sent after the state has changed, so that whoever handles the report finds the new state.
    sendParamChange (ParamChangeKind::discreteChange, false, 0);
}

//==============================================================================
void QELToggleButton::setOver (bool isOver)
{
    over = isOver;

    if (label.useStateColours)
        repaint();
}

void QELToggleButton::setDown (bool isDown)
{
    down = isDown;

    if (label.useStateColours)
        repaint();
}

void QELToggleButton::mouseEnter (const juce::MouseEvent&)
{
    setOver (true);
}

void QELToggleButton::mouseExit (const juce::MouseEvent&)
{
    setOver (false);
}

void QELToggleButton::mouseDown (const juce::MouseEvent& event)
{
    if (! isEditEnabled())
        return;

    // Comes before the enabled test, so a disabled button still shows the down colour but reports
    // nothing.
    setDown (true);

    const auto inside = buttonArea.contains (event.getEventRelativeTo (this).getPosition());
    // A double click inside the image first flips and reports a discrete change; its second press
    // then reports only doubleClick and leaves the state alone. When isComboHeld() says no, the
    // second press is treated like a single one and flips again. The position does not matter for
    // a reset.
    const auto reset = event.getNumberOfClicks() > 1 && isComboHeld (comboPlain);

    if (! isEnabled())
        return;

    if (reset)
        sendParamChange (ParamChangeKind::doubleClick, false, 0);
    else if (event.mods.isRightButtonDown())
    {
        // A right press anywhere on the button ends here: without an assignable modifier it does
        // nothing, and it does not flip.
        if (isModifierAssignable())
            sendParamChange (ParamChangeKind::openModifier, false, 0);
    }
    else if (inside)
        flip();
}

void QELToggleButton::mouseUp (const juce::MouseEvent&)
{
    // Cleared whether or not editing is still on, so that switching it off during a press does not
    // leave the button down.
    down = false;

    if (isEditEnabled() && label.useStateColours)
        repaint();
}

void QELToggleButton::focusGained (FocusChangeType cause)
{
    // Focus given by code is not reported, only focus the user moved with the mouse or Tab.
    if (cause == focusChangedByMouseClick || cause == focusChangedByTabKey)
        sendParamChange (ParamChangeKind::click, false, 0);
}

void QELToggleButton::enablementChanged()
{
    setAlpha (isEnabled() ? enabledAlpha : disabledAlpha);
}

bool QELToggleButton::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        // Up switches on and Down off; pressing towards the state it has already is left to the parent.
        const auto wantsOn = code == juce::KeyPress::upKey;

        if (! arrowKeys || on == wantsOn)
            return false;

        flip();
        return true;
    }

    // Ctrl+M is left for others, and so is M itself while no modifier can be assigned; returning
    // false passes the key on.
    if ((code == 'M' || code == 'm') && ! key.getModifiers().isCtrlDown())
    {
        if (! isModifierAssignable())
            return false;

        sendParamChange (ParamChangeKind::openModifier, false, 0);
        return true;
    }

    if ((code == juce::KeyPress::returnKey && returnKey) || (code == juce::KeyPress::spaceKey && spaceKey))
    {
        flip();
        return true;
    }

    return false;
}

//==============================================================================
void QELToggleButton::paint (juce::Graphics& g)
{
    const auto& image = on ? imageOn : imageOff;

    // The whole image is stretched into the button area, so an on image of another size is scaled
    // to that of the off image.
    if (image.isValid())
        g.drawImage (image, buttonArea.getX(), buttonArea.getY(), buttonArea.getWidth(), buttonArea.getHeight(), 0, 0,
                     image.getWidth(), image.getHeight());

    if (label.text.isEmpty())
        return;

    g.setFont (label.font.withHeight (label.height));
    g.setColour (getLabelColour());
    g.drawFittedText (label.text, label.area, label.justification, 2, 1.0f);
}

//==============================================================================
void QELToggleButton::showDeviceValue (juce::uint16 deviceValue, juce::uint16, const juce::String&)
{
    setToggleState (deviceValue != 0);
}

bool QELToggleButton::isOnDragHandle (const juce::MouseEvent& event)
{
    return label.area.contains (event.getEventRelativeTo (this).getPosition());
}

void QELToggleButton::modifierActiveChanged()
{
    QELEffectParam_Impl::modifierActiveChanged();
    repaint();
}

void QELToggleButton::modifierAssignableChanged()
{
    QELEffectParam_Impl::modifierAssignableChanged();
    repaint();
}

void QELToggleButton::refreshDisplay()
{
    // Replaces the caption text that came from the skin; an empty parameter name leaves the button
    // without a caption.
    label.text = getParamName();
    repaint();
}
