/*
 * Builds image buttons from skin elements and adds a caption, a right-click menu and a parameter
 * value to the framework's button. There are two routes to a button: readSkinProps() and then
 * createFromProps() go through a record with layered images, while createFromSkin() reads single
 * images straight from the element. Presses, drags and releases must pass acceptsClick() before
 * the base class sees them; the caption colour is handled apart from that. A completed click ends
 * in clicked(), which shows the menu when one is due and starts the timer. The modal state that
 * the timer compares with is shared by all buttons of this class.
 */
#include "widgets/QELDrawableButton.h"

#include "skin/SkinValues.h"
#include "widgets/PopupMenuRunner.h"
#include "widgets/TablePopupMenus.h"

namespace
{
// Names must match exactly, case included; an empty or unknown one gives ImageRaw. The result is
// an int because the record stores it so, and the callers cast it back to ButtonStyle.
int parseButtonStyle (const juce::String& text)
{
    if (text == "ImageFitted")
        return juce::DrawableButton::ImageFitted;
    if (text == "ImageAboveTextLabel")
        return juce::DrawableButton::ImageAboveTextLabel;
    if (text == "ImageOnButtonBackground")
        return juce::DrawableButton::ImageOnButtonBackground;
    if (text == "ImageStretched")
        return juce::DrawableButton::ImageStretched;
    return juce::DrawableButton::ImageRaw;
}
} // namespace

QELDrawableButton::QELDrawableButton (const juce::String& name, ButtonStyle buttonStyle)
    : juce::DrawableButton (name, buttonStyle)
{
}

// Stacks the named pictures into one composite in list order. The slot is assigned at the very
// end, so the early returns keep its old content, while a text without a usable name still puts an
// empty composite there, not nullptr.
void QELDrawableButton::loadLayeredDrawable (const SkinManager* skin, const juce::String& text,
                                             std::unique_ptr<juce::Drawable>& slot)
{
    if (text.isEmpty() || skin == nullptr)
        return;

    juce::StringArray tokens;
    // Either separator splits, and the empty last argument turns quoting off: "a.png; b.svg" gives
    // "a.png" and " b.svg", whose leading space the trim below removes.
    tokens.addTokens (text, ",;", "");

    if (tokens.isEmpty())
        return;

    auto composite = std::make_unique<juce::DrawableComposite>();

    for (auto token : tokens)
    {
        token = token.trim();

        if (token.containsIgnoreCase (".svg"))
        {
            // The composite deletes its children, so it takes over the drawing; a null drawing is
            // skipped.
            if (auto* drawing = skin->getDrawable (token, true))
                composite->addAndMakeVisible (drawing);
        }
        else if (token.containsIgnoreCase (".png"))
        {
            auto image = std::make_unique<juce::DrawableImage>();
            image->setImage (skin->getImage (token));
            composite->addAndMakeVisible (image.release());
        }
    }

    // Fits the composite's box to its layers, so it has to come after the last one is added.
    composite->resetBoundingBoxToContentArea();
    slot = std::move (composite);
}

void QELDrawableButton::readSkinProps (const SkinManager* skin, const juce::XmlElement* element,
                                       DrawableButtonProperties& props)
{
    props = DrawableButtonProperties();

    if (skin == nullptr || element == nullptr)
        return;

    loadLayeredDrawable (skin, element->getStringAttribute ("imageNormal"), props.imageNormal);
    loadLayeredDrawable (skin, element->getStringAttribute ("imageOver"), props.imageOver);
    loadLayeredDrawable (skin, element->getStringAttribute ("imageDown"), props.imageDown);
    loadLayeredDrawable (skin, element->getStringAttribute ("imageNormalOn"), props.imageNormalOn);
    loadLayeredDrawable (skin, element->getStringAttribute ("imageOverOn"), props.imageOverOn);
    loadLayeredDrawable (skin, element->getStringAttribute ("imageDownOn"), props.imageDownOn);

    // Without "bounds" the element gives just a position; width and height stay 0 and come from
    // the normal image below, which is why the images are loaded first.
    if (isSkinAttributeSet (*element, "bounds"))
        props.bounds = parseIntRectangle (element->getStringAttribute ("bounds"));
    else
        props.bounds.setPosition (element->getIntAttribute ("positionX"), element->getIntAttribute ("positionY"));

    if (props.imageNormal != nullptr)
    {
        const auto imageBounds = props.imageNormal->getDrawableBounds();

        // Width and height are filled in separately and rounded to the nearest integer: a given
        // width of 40 with an image of 23.4 by 18 makes 40 by 18.
        if (props.bounds.getWidth() == 0)
            props.bounds.setWidth (juce::roundToInt (imageBounds.getWidth()));

        if (props.bounds.getHeight() == 0)
            props.bounds.setHeight (juce::roundToInt (imageBounds.getHeight()));
    }

    props.style = parseButtonStyle (element->getStringAttribute ("style"));
    props.toolTip = element->getStringAttribute ("toolTip");
    props.accessibilityLabel = element->getStringAttribute ("accessibilityLabel");
    props.useOpacity = element->getBoolAttribute ("useOpacity");
    // An absent opacity reads as 1.0, whereas a record that was only reset holds 0.
    props.opacityNormal = (float) element->getDoubleAttribute ("opacityNormal", 1.0);
    props.opacityDown = (float) element->getDoubleAttribute ("opacityDown", 1.0);
    props.opacityOver = (float) element->getDoubleAttribute ("opacityOver", 1.0);
}

std::unique_ptr<QELDrawableButton> QELDrawableButton::createFromProps (const DrawableButtonProperties& props)
{
    auto button = std::make_unique<QELDrawableButton> (juce::String(), (ButtonStyle) props.style);
    button->setBounds (props.bounds);
    // The slots run normal, over, down, disabled, then the same for the on state. The normal
    // images also serve as the disabled ones, because without those the framework draws the normal
    // image dimmed.
    button->setImages (props.imageNormal.get(), props.imageOver.get(), props.imageDown.get(), props.imageNormal.get(),
                       props.imageNormalOn.get(), props.imageOverOn.get(), props.imageDownOn.get(),
                       props.imageNormalOn.get());
    button->setTooltip (props.toolTip);
    button->setAccessibilityLabel (props.accessibilityLabel);
    button->setOpacities (props.useOpacity, props.opacityNormal, props.opacityDown, props.opacityOver);
    return button;
}

std::unique_ptr<QELDrawableButton> QELDrawableButton::createFromSkin (const SkinManager* skin,
                                                                     const juce::XmlElement* element,
                                                                     const juce::String& buttonName,
                                                                     juce::Button::Listener* listener,
                                                                     bool anyMouseButton)
{
    if (skin == nullptr || element == nullptr)
        return nullptr;

    const auto& e = *element;
    // Gives an owned image, or nullptr for an absent attribute, so that the fallbacks below can
    // tell an unset image from a set one.
    const auto imageOf = [skin, &e] (const char* attributeName) -> std::unique_ptr<juce::Drawable>
    {
        if (! isSkinAttributeSet (e, attributeName))
            return nullptr;

        const auto name = e.getStringAttribute (attributeName);

        // A drawing of the skin, or else an image (the missing-image picture when it has none).
        if (name.endsWithIgnoreCase (".svg"))
            if (auto* drawing = skin->getDrawable (name, true))
                return std::unique_ptr<juce::Drawable> (drawing);

        auto drawable = std::make_unique<juce::DrawableImage>();
        drawable->setImage (skin->getImage (name));
        return drawable;
    };

    // The button makes its own copies in setImages(), so these may go at the end of the function;
    // the up image is still needed for the size below.
    const auto up = imageOf ("upImage"), over = imageOf ("overImage"), down = imageOf ("downImage"),
               disabled = imageOf ("disabledImage");
    const auto upOn = imageOf ("upImageOn"), overOn = imageOf ("overImageOn"), downOn = imageOf ("downImageOn"),
               disabledOn = imageOf ("disabledImageOn");
    const auto either = [] (const std::unique_ptr<juce::Drawable>& first, const std::unique_ptr<juce::Drawable>& second)
    { return first != nullptr ? first.get() : second.get(); };

    // Absence is checked here because parseButtonStyle() would turn an empty text into ImageRaw,
    // not ImageStretched.
    const auto style = isSkinAttributeSet (e, "style") ? parseButtonStyle (e.getStringAttribute ("style"))
                                                       : (int) juce::DrawableButton::ImageStretched;
    auto button = std::make_unique<QELDrawableButton> (buttonName, (ButtonStyle) style);
    button->setImages (up.get(), over.get(), down.get(), either (disabled, down), either (upOn, up),
                       either (overOn, over), either (downOn, down), disabledOn.get());

    if (isSkinAttributeSet (e, "toolTip"))
        button->setTooltip (e.getStringAttribute ("toolTip"));

    auto bounds = readSkinBounds (e);
    // Rounds outward, unlike readSkinProps(): an up image reaching from 0 to 23.4 is 24 wide here
    // and 23 there.
    const auto upSize = up != nullptr ? up->getDrawableBounds().getSmallestIntegerContainer()
                                      : juce::Rectangle<int>();

    if (bounds.getWidth() == 0)
        bounds.setWidth (upSize.getWidth());

    if (bounds.getHeight() == 0)
        bounds.setHeight (upSize.getHeight());

    // The size must be set before setLabel(), which fills a caption width or height of 0 from the
    // button's current size.
    button->setBounds (bounds);

    if (listener != nullptr)
        button->addListener (listener);

    if (isSkinAttributeSet (e, "labelTextRect"))
    {
        const auto justification = isSkinAttributeSet (e, "labelTextJustify")
                                     ? parseJustification (e.getStringAttribute ("labelTextJustify"))
                                     : 0;
        const auto font = skin->getFont (e.getStringAttribute ("labelFont"));
        const auto colourOr = [&e] (const char* attributeName, juce::Colour fallback)
        {
            return isSkinAttributeSet (e, attributeName) ? parseSkinColour (e.getStringAttribute (attributeName))
                                                         : fallback;
        };
        const auto colour = colourOr ("labelFontColor", {});

        button->setLabel (parseIntRectangle (e.getStringAttribute ("labelTextRect")), juce::Justification (justification),
                          &font, colour, (float) e.getDoubleAttribute ("labelFontSize"));
        // Has to follow setLabel(), which resets all three colours to one. An absent over or down
        // colour falls back to the normal one.
        button->setLabelColours (colour, colourOr ("labelFontColorOver", colour), colourOr ("labelFontColorDown", colour));
    }

    button->setAcceptsRightClick (anyMouseButton);
    return button;
}

//==============================================================================
void QELDrawableButton::setOpacities (bool newUseOpacity, float newNormal, float newDown, float newOver)
{
    if (newUseOpacity == useOpacity && newNormal == opacityNormal && newDown == opacityDown && newOver == opacityOver)
        return;

    useOpacity = newUseOpacity;
    opacityNormal = juce::jlimit (0.0f, 1.0f, newNormal);
    opacityDown = juce::jlimit (0.0f, 1.0f, newDown);
    opacityOver = juce::jlimit (0.0f, 1.0f, newOver);
    // Puts the new opacity on the image now showing, without waiting for the next change of state.
    buttonStateChanged();
}

void QELDrawableButton::setLabel (juce::Rectangle<int> rectangle, juce::Justification justification,
                                  const juce::Font* font, juce::Colour colour, float fontHeight)
{
    if (rectangle.getWidth() == 0)
        rectangle.setWidth (getWidth());

    if (rectangle.getHeight() == 0)
        rectangle.setHeight (getHeight());

    labelColourNormal = labelColourOver = labelColourDown = colour;

    if (captionLabel == nullptr)
    {
        captionLabel = std::make_unique<juce::Label> ("label");
        // Lets clicks on the caption fall through to the button.
        captionLabel->setInterceptsMouseClicks (false, false);
        // The framework adds the image of a new state as a child when it swaps images, which would
        // otherwise cover the caption.
        captionLabel->setAlwaysOnTop (true);
        addAndMakeVisible (*captionLabel);
    }

    captionBounds = rectangle;
    captionFontHeight = fontHeight;
    captionLabel->setBounds (rectangle);

    // Without a font the label keeps the one it has, at that font's height.
    if (font != nullptr)
        captionLabel->setFont (font->withHeight (fontHeight));

    // The label repaints itself when its justification changes.
    captionLabel->setJustificationType (justification);
    captionLabel->setColour (juce::Label::textColourId, labelColourNormal);
}

void QELDrawableButton::setLabelColours (juce::Colour normal, juce::Colour over, juce::Colour down)
{
    if (normal == labelColourNormal && over == labelColourOver && down == labelColourDown)
        return;

    labelColourNormal = normal;
    labelColourOver = over;
    labelColourDown = down;

    // The colour for the current state is shown at once, so a button under the mouse does not wait
    // for the next mouse event.
    const auto state = getState();
    setCaptionColour (state == buttonDown ? down : state == buttonOver ? over : normal);
    repaint();
}

void QELDrawableButton::setCaptionColour (juce::Colour colour)
{
    if (captionLabel != nullptr)
        captionLabel->setColour (juce::Label::textColourId, colour);
}

void QELDrawableButton::setAcceptsRightClick (bool shouldAccept)
{
    acceptLeftClicks = true;
    acceptRightClicks = shouldAccept;
}

bool QELDrawableButton::acceptsClick (const juce::ModifierKeys& modifiers) const
{
    if (! isEditEnabled())
        return false;

    // With both accepted the modifiers are not looked at, so a middle click works too.
    if (acceptLeftClicks && acceptRightClicks)
        return true;

    if (acceptLeftClicks)
        return modifiers.isLeftButtonDown();

    return acceptRightClicks && modifiers.isRightButtonDown();
}

void QELDrawableButton::refreshEnabledState()
{
    // A disabled parent hides the button's own flag, which must not change: the button is
    // disabled either way, so it only needs to look at its state again.
    if (auto* parent = getParentComponent(); parent != nullptr && ! parent->isEnabled())
    {
        enablementChanged();
        return;
    }

    // setEnabled() ignores a value it already has, so the flag is flipped and put back to make the
    // framework send the change. The enabled state ends as it began.
    const auto enabled = isEnabled();
    setEnabled (! enabled);
    setEnabled (enabled);
}

//==============================================================================
void QELDrawableButton::mouseEnter (const juce::MouseEvent& event)
{
    setCaptionColour (labelColourOver);

    // Normal when disabled, hidden or blocked by a modal component, down while the keyboard
    // holds it, else over.
    juce::DrawableButton::mouseEnter (event);
}

void QELDrawableButton::mouseExit (const juce::MouseEvent& event)
{
    setCaptionColour (labelColourNormal);
    juce::DrawableButton::mouseExit (event);
}

void QELDrawableButton::mouseDown (const juce::MouseEvent& event)
{
    // The caption takes the pressed colour for a refused mouse button too; the base class sees
    // just the accepted presses.
    setCaptionColour (labelColourDown);

    if (acceptsClick (event.mods))
        juce::DrawableButton::mouseDown (event);
}

void QELDrawableButton::mouseDrag (const juce::MouseEvent& event)
{
    if (acceptsClick (event.mods))
        juce::DrawableButton::mouseDrag (event);
}

void QELDrawableButton::mouseUp (const juce::MouseEvent& event)
{
    if (! acceptsClick (event.mods))
        return;

    // Announced before the base class handles the release, since that is where clicked() and the
    // click listeners run. A release that makes no click, such as one outside the button, is
    // announced as well.
    if (notifyOnMouseUp)
        sendParamChange (ParamChangeKind::discreteChange, false, 0);

    juce::DrawableButton::mouseUp (event);
}

void QELDrawableButton::focusGained (FocusChangeType cause)
{
    // A refused mouse button can still bring the focus here. The base class is then left out and
    // the button takes its over look, as the mouse is on it.
    if (cause == focusChangedByMouseClick && ! acceptsClick (juce::ModifierKeys::getCurrentModifiers()))
    {
        setState (buttonOver);
        repaint();
        return;
    }

    juce::DrawableButton::focusGained (cause);
}

bool QELDrawableButton::keyPressed (const juce::KeyPress& key)
{
    // Space presses it as Return does, before the window's shortcut for Space sees the key.
    if (isEnabled() && key == juce::KeyPress (juce::KeyPress::spaceKey))
    {
        // The click is posted as a message, so clicked() runs after this method has returned.
        // Space with a modifier key held does not match and goes to the base class.
        triggerClick();
        return true;
    }

    return juce::DrawableButton::keyPressed (key);
}

void QELDrawableButton::clicked (const juce::ModifierKeys& modifiers)
{
    if (modifiers.isRightButtonDown() && menuTable != nullptr)
    {
        juce::PopupMenu menu;
        buildPopupMenuFromTable (menu, menuTable.get(), menuArgument);

        // Command items act through the command manager; the answer itself is not needed.
        juce::Component::SafePointer<QELDrawableButton> self (this);
        PopupMenuRunner::show (std::move (menu), juce::PopupMenu::Options().withTargetComponent (this));

        // The pointer turns null if the button was deleted before show() returned; starting the
        // timer would then touch a dead object.
        if (self == nullptr)
            return;
    }

    startTimer (100);
}

void QELDrawableButton::timerCallback()
{
    const auto blocked = isCurrentlyBlockedByAnotherModalComponent();

    // An equal state leaves the timer running. The shared value starts as true, so if the first
    // tick finds its button unblocked, it stores false, stops the timer and refreshes the button.
    if (blocked == lastSeenModalState)
        return;

    lastSeenModalState = blocked;
    stopTimer();
    // Makes the framework work out the button's state and image again while the enabled flag stays
    // as it is.
    enablementChanged();
}

void QELDrawableButton::buttonStateChanged()
{
    // The base class goes first: it picks the image for the state and sets that image's alpha
    // itself, which would overwrite an opacity set earlier.
    juce::DrawableButton::buttonStateChanged();

    auto* shown = getCurrentImage();

    // A disabled button keeps the alpha that the base class gave its image.
    if (shown == nullptr || ! isEnabled() || ! useOpacity)
        return;

    switch (getState())
    {
        case buttonDown: shown->setAlpha (opacityDown); break;
        case buttonOver: shown->setAlpha (opacityOver); break;
        case buttonNormal: shown->setAlpha (opacityNormal); break;
    }
}

void QELDrawableButton::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);
}

//==============================================================================
juce::uint16 QELDrawableButton::getValue() const
{
    // Hovering counts as well: buttonOver gives 1, just as buttonDown does.
    return getState() != buttonNormal ? 1 : 0;
}

void QELDrawableButton::showDeviceValue (juce::uint16 deviceValue, juce::uint16, const juce::String&)
{
    // Just zero or non-zero matters: 5 puts the button down, and getValue() then gives 1, not 5.
    setState (deviceValue != 0 ? buttonDown : buttonNormal);
}

void QELDrawableButton::refreshDisplay()
{
    // The text changes without telling the label's listeners, since this shows a value and is no
    // edit. Before setLabel() there is no caption and nothing happens.
    if (captionLabel != nullptr)
        captionLabel->setText (getValueText(), juce::dontSendNotification);
}
