/*
 * Turns mouse, wheel and key input on a knob into parameter reports, and device values into a
 * pointer angle and a readout text. The angle is the state both directions share: a drag writes it
 * and then reports, a device value writes it through setValue(), normally held back during a drag,
 * and painting and getNormalisedValue() read it. The readout, name label and Global Mix toggle are
 * optional children, so the code checks for null before using them. Units, range and edit state
 * are handed only to a readout that already exists when they change.
 */
#include "widgets/QELRotaryKnob.h"

#include "widgets/KnobDragModel.h"
#include "widgets/ReadingOrderTraverser.h"

namespace
{
constexpr auto numberCharacters = "0123456789.-";
constexpr int maxReadoutLength = 100;

/** A value as 16 bits, its fraction dropped: 0 when it is not finite, else clamped to 0..65535. */
juce::uint16 toWord (double value)
{
    // The clamp below cannot catch NaN, since comparisons with NaN are false, and casting NaN to
    // an integer is undefined. Infinity also ends here and gives 0, not 65535.
    if (! std::isfinite (value))
        return 0;

    return (juce::uint16) juce::jlimit (0.0, 65535.0, value);
}
} // namespace

//==============================================================================
QELRotaryKnob::QELRotaryKnob()
{
    readoutAlpha = enabledAlpha;
    setBounds (0, 0, 0, 0);
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
}

QELRotaryKnob::~QELRotaryKnob()
{
    removeReadout();

    // The label holds a plain pointer to its mouse listener, so the knob takes itself off while
    // the label still exists.
    if (nameLabel != nullptr)
        nameLabel->removeMouseListener (this);

    nameLabel.reset();
    globalMixButton.reset();
}

//==============================================================================
void QELRotaryKnob::setReadoutProps (const ReadoutProperties& props)
{
    removeReadout();

    const auto& b = props.bounds;
    readout = std::make_unique<ZibFxReadout> (b.getX(), b.getY(), b.getWidth(), b.getHeight(), juce::String(),
                                              props.backgroundImage, &props.font, props.fontHeight, props.fontColour,
                                              props.justification, props.textRect);
    readout->addChangeListener (this);
    readout->setMinHorzScale (props.minHorzScale);
    readout->setAutoHide (props.hideUntilTyping);
    readout->setBackgroundColour (props.fieldColour);
    readout->setInputRestrictions (maxReadoutLength, numberCharacters);
    // A replacement readout inherits an earlier disableValueEntry(), which is why the flag lives
    // in the knob and not only in the readout.
    readout->setEditable (valueEntryEnabled);

    // Added without being made visible; showValueEditor() shows it when typing starts.
    if (props.hideUntilTyping)
        addChildComponent (*readout);
    else
        addAndMakeVisible (*readout);
}

void QELRotaryKnob::setReadout (juce::Rectangle<int> bounds, const juce::Image& image, const juce::Font& font,
                                float fontHeight, juce::Colour fontColour, int justification,
                                juce::Rectangle<int> textRect, float minHorzScale)
{
    ReadoutProperties props;
    props.bounds = bounds;
    props.backgroundImage = image;
    props.font = font;
    props.fontHeight = fontHeight;
    props.fontColour = fontColour;
    props.justification = justification;
    props.textRect = textRect;
    props.minHorzScale = minHorzScale;
    // Goes through the virtual setReadoutProps(), so a subclass that overrides that one also
    // shapes the readouts made here.
    setReadoutProps (props);
}

void QELRotaryKnob::removeReadout()
{
    if (readout == nullptr)
        return;

    // Listener and parent links are undone before the reset destroys the object they refer to.
    readout->removeChangeListener (this);
    removeChildComponent (readout.get());
    readout.reset();
}

float QELRotaryKnob::setSweepAngle (float degrees)
{
    // NaN counts as an empty sweep.
    const auto sweep = degrees > 0.0f ? juce::jmin (degrees, 360.0f) : 0.0f;
    // Half the sweep lies on each side of straight up: 270 degrees gives -2.356 to 2.356 radians,
    // and 400 is first cut to 360, giving -pi to pi. The current angle is not clamped again here;
    // the next setValue() or drag step brings it into the new sweep.
    maximumAngle = juce::degreesToRadians (sweep / 2.0f);
    minimumAngle = -maximumAngle;
    return minimumAngle;
}

void QELRotaryKnob::setAngle (float radians)
{
    angle = radians;
}

//==============================================================================
void QELRotaryKnob::setValue (float proportion, const juce::String&)
{
    // NaN fails the comparison and lands on 0, where a plain clamp would let it through to the
    // angle.
    const auto p = proportion > 0.0f ? juce::jmin (proportion, 1.0f) : 0.0f;
    // With the default sweep a proportion of 0.75 gives -2.356 + 4.712 * 0.75 = 1.178 radians,
    // 67.5 degrees to the right of straight up.
    const auto newAngle = minimumAngle + (maximumAngle - minimumAngle) * p;

    // An exact comparison is enough: the same proportion and sweep compute the same float, so a
    // repeated device value costs no repaint.
    if (newAngle == angle)
        return;

    setAngle (newAngle);
    repaint();
}

float QELRotaryKnob::getNormalisedValue() const
{
    const auto sweep = maximumAngle - minimumAngle;
    // The inverse of setValue(): 1.178 radians in the default sweep gives (1.178 + 2.356) / 4.712
    // = 0.75. The test keeps a sweep of 0 degrees from dividing by zero.
    return sweep > 0.0f ? (angle - minimumAngle) / sweep : 0.0f;
}

void QELRotaryKnob::setDisplayedValue (float proportion, const juce::String& text)
{
    // A value that is not a number leaves the knob where it was; its text is still shown.
    if (! std::isnan (proportion) && (isModifierActive() || ! drag.isDragging()))
        setValue (proportion, text);

    setDisplayText (text);
    // Runs after setDisplayText() because the title takes its value text back from the readout;
    // the other way round it would carry the previous value.
    updateAccessibleTitle();
}

void QELRotaryKnob::setDisplayText (const juce::String& text)
{
    if (disablingCharOn)
    {
        const auto hold = text.startsWithChar (disablingChar);
        // Decided afresh for each text, so the first text without the character enables the knob
        // again. An empty text does not start with it and counts as a release.
        setEnabled (! hold);

        // The tooltips swap only when the rule itself changes its mind, so that a knob disabled
        // by its parent or owner keeps its own tooltip.
        if (hold != heldByDisablingChar)
        {
            heldByDisablingChar = hold;

            // Has to be read before setTooltip() below replaces it; the release then puts this
            // text back.
            if (hold)
                savedTooltip = getTooltip();

            setTooltip (hold ? disabledTooltip : savedTooltip);
        }
    }

    if (readout != nullptr)
        readout->setValueText (text);
}

bool QELRotaryKnob::showValueEditor()
{
    // False also answers for keyPressed(): a knob without typed entry leaves Return unused, and
    // the key travels on to the parent.
    if (readout == nullptr || ! valueEntryEnabled)
        return false;

    if (readout->isAutoHide())
        readout->setVisible (true);

    // A field that takes the caption's place while typing (knobMini) hides the caption under it.
    readout->toFront (false);
    readout->showTextEditor();
    return true;
}

void QELRotaryKnob::createNameLabel (juce::Rectangle<int> bounds, juce::Colour colour, const juce::Font& font,
                                     int justification, float fontHeight)
{
    if (nameLabel != nullptr)
    {
        nameLabel->removeMouseListener (this);
        removeChildComponent (nameLabel.get());
        nameLabel.reset();
    }

    // A zero side is filled from the knob's size at this moment, so the knob needs its bounds
    // first. For a knob of 60 by 80, bounds of 0, 64, 0, 16 become 0, 64, 60, 16. The position is
    // kept, so a label that starts at x = 10 with zero width reaches 10 pixels past the knob's
    // right edge.
    if (bounds.getWidth() == 0)
        bounds.setWidth (getWidth());

    if (bounds.getHeight() == 0)
        bounds.setHeight (getHeight());

    nameLabel = std::make_unique<QELLabelComponent> (bounds.getX(), bounds.getY(), bounds.getWidth(),
                                                     bounds.getHeight(), "Label", juce::String(), font, fontHeight,
                                                     colour, juce::Justification (justification));
    // Routes the label's presses into mouseDown(), which tells them apart by the event's
    // component. The false leaves out events of components nested in the label.
    nameLabel->addMouseListener (this, false);
    nameLabel->setMinimumHorizontalScale (0.8f);
    nameLabel->setBorderSize (juce::BorderSize<int> (0));
    nameLabel->setMaxLineCount (2);
    addAndMakeVisible (*nameLabel);
}

void QELRotaryKnob::createGlobalMixButton (const juce::Drawable* offImage, const juce::Drawable* overImage,
                                           const juce::Drawable* onImage, juce::Rectangle<int> bounds)
{
    if (globalMixButton != nullptr)
    {
        globalMixButton->removeListener (this);
        removeChildComponent (globalMixButton.get());
        globalMixButton.reset();
    }

    globalMixButton = std::make_unique<QELDrawableButton> ("Global Mix", juce::DrawableButton::ImageStretched);
    globalMixButton->setImages (offImage, overImage, onImage, offImage, onImage, onImage, onImage, onImage);
    globalMixButton->setBounds (bounds);
    globalMixButton->setClickingTogglesState (true);
    // A toggled-on drawable button fills its background with this colour; transparent leaves just
    // the image.
    globalMixButton->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    globalMixButton->setAlwaysOnTop (true);
    // Registered so that a click arrives in buttonClicked() and is reported as the knob's own
    // companion change.
    globalMixButton->addListener (this);
    addAndMakeVisible (*globalMixButton);
}

void QELRotaryKnob::setKnobDrawables (const juce::Drawable* newBody, juce::Rectangle<float> newBodyRect,
                                      const juce::Drawable* newPointer, juce::Rectangle<float> newPointerRect)
{
    // A null drawing clears the earlier one, and painting then skips it. The caller keeps
    // ownership of what it passed in.
    body = newBody != nullptr ? newBody->createCopy() : nullptr;
    pointer = newPointer != nullptr ? newPointer->createCopy() : nullptr;
    bodyRect = newBodyRect;
    // Also the area in which mouseDown() starts a drag, so it matters even when the pointer
    // drawing is null.
    pointerRect = newPointerRect;
    repaint();
}

void QELRotaryKnob::setBackgroundImage (const juce::Image& image, juce::Rectangle<float> rect)
{
    backgroundImage = image;
    backgroundRect = rect;
}

void QELRotaryKnob::setBackgroundColour (juce::Colour colour)
{
    backgroundColour = colour;
    repaint();
}

void QELRotaryKnob::setDisablingChar (bool isOn, juce::juce_wchar character) noexcept
{
    // Just stored; the rule is applied by the next setDisplayText().
    disablingCharOn = isOn;
    disablingChar = character;
}

void QELRotaryKnob::setReadoutAlpha (float alpha)
{
    readoutAlpha = alpha;
    // Until this is set, enablementChanged() leaves the readout's component alpha as it is.
    readoutAlphaSet = true;
    // Called directly, with no change of the enabled state, because that is where the alpha is
    // applied.
    enablementChanged();
}

void QELRotaryKnob::disableValueEntry()
{
    // Also stops double clicks and Return, since both open the entry through showValueEditor().
    valueEntryEnabled = false;

    if (readout != nullptr)
        readout->setEditable (false);
}

void QELRotaryKnob::setLabelColour (juce::Colour colour)
{
    // While disabled the colour waits until the knob is enabled again.
    if (showsDisabledColours)
        enabledLabelColour = colour;
    else if (nameLabel != nullptr)
        nameLabel->setNormalTextColour (colour);
}

void QELRotaryKnob::setHidePointerWhenDisabled (bool shouldHide)
{
    hidePointerWhenDisabled = shouldHide;
    repaint();
}

juce::AffineTransform QELRotaryKnob::getPointerTransform (juce::Rectangle<float> source, juce::Rectangle<float> target,
                                                          float rotation)
{
    // The source must not be empty, as its sides are divisors below; paintBodyAndPointer() checks
    // this first.
    const auto w = source.getWidth(), h = source.getHeight();

    // Moves the drawing to the origin, turns it about its centre, stretches it, then moves it into
    // place. For a source of 0, 0, 20, 40 and a target of 10, 10, 40, 80 the centre 10, 20 stays
    // put in the turn, doubles to 20, 40 and lands on 30, 50, the target's centre. Turning comes
    // before stretching, so with uneven scales the turned drawing is what gets stretched.
    return juce::AffineTransform::translation (-source.getX(), -source.getY())
        .rotated (rotation, w / 2.0f, h / 2.0f)
        .scaled (target.getWidth() / w, target.getHeight() / h)
        .translated (target.getX(), target.getY());
}

//==============================================================================
void QELRotaryKnob::mouseDown (const juce::MouseEvent& event)
{
    // Disabled components still receive mouse events, so the handlers have to test for themselves.
    if (! isEnabled())
        return;

    if (event.mods.isRightButtonDown())
    {
        ControlGestures::sendSecondaryPress (*this);
        return;
    }

    const auto doubleClick = event.getNumberOfClicks() > 1;

    // Reached through the label's mouse listener. The return comes before drag.begin(), so the
    // drag events that follow a label press stop at the isDragging() test in mouseDrag().
    if (nameLabel != nullptr && event.eventComponent == nameLabel.get())
    {
        sendParamChange (doubleClick ? ParamChangeKind::doubleClick : ParamChangeKind::click, false, 0);
        return;
    }

    // A single press reports nothing here; if it brings the keyboard focus, focusGained() sends
    // the click.
    if (! doubleClick)
    {
        // The event may come from a child with coordinates of its own, while the pointer rectangle
        // is in the knob's.
        const auto position = event.getEventRelativeTo (this).getPosition();
        const auto x = (float) position.x, y = (float) position.y;

        // The left and top edges belong to the rectangle, the right and bottom ones do not: from
        // 10 to 50, x = 10 starts a drag and x = 50 does not.
        if (x >= pointerRect.getX() && y >= pointerRect.getY() && x < pointerRect.getRight()
            && y < pointerRect.getBottom())
        {
            drag.begin (position, angle);
        }

        return;
    }

    if (isComboHeld (comboPlain))
        sendParamChange (ParamChangeKind::doubleClick, false, 0);
    else
        showValueEditor();
}

void QELRotaryKnob::mouseDrag (const juce::MouseEvent& event)
{
    if (! isEnabled() || ! isEditEnabled())
        return;

    // Worked out for each event, so pressing or releasing the alternate keys takes effect in the
    // middle of a drag.
    const auto mode = KnobDragModel::modeForEvent (knobMode, isComboHeld (comboAlt));

    if (! drag.isDragging())
        return;

    const auto position = event.getEventRelativeTo (this).getPosition();
    const auto aimed = KnobDragModel::aimedAngle (mode, position, { getWidth() / 2, getHeight() / 2 }, drag,
                                                  isComboHeld (comboFine));
    // With the default sweep an aimed angle of 2.4 becomes 2.3561945. A following step aimed at
    // 2.5 clamps to the same angle and ends at the comparison below, so resting against an end
    // sends no repeated reports.
    const auto candidate = juce::jlimit (minimumAngle, maximumAngle, aimed);

    // Past an end the reference point stays where the end was reached, so the mouse has to
    // come back there before the knob turns again.
    if (candidate == angle)
        return;

    setAngle (candidate);
    // Each accepted step becomes the start of the next, so the fine keys act on the movement from
    // here on and not on the whole drag.
    drag.moveReference (position, candidate);
    // Sent after the angle is stored, because getSentValue() computes the value from it.
    sendParamChange (ParamChangeKind::continuousChange, false, 0);
    repaint();
}

void QELRotaryKnob::mouseUp (const juce::MouseEvent&)
{
    // From now on setDisplayedValue() may turn the knob again without an active modifier.
    drag.end();
}

void QELRotaryKnob::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // A child that passes the wheel on delivers the same event a second time.
    const auto stamp = event.eventTime.toMilliseconds();

    if (stamp != lastWheelTime)
    {
        lastWheelTime = stamp;

        if (isEnabled())
            ControlGestures::sendWheelStep (*this, wheel);
    }

    // A page that scrolls still sees the wheel.
    juce::Component::mouseWheelMove (event, wheel);
}

bool QELRotaryKnob::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    // True marks the key as used; the false returns further down let it travel on to the parent
    // component.
    if (ControlGestures::sendArrowStep (*this, key) || ControlGestures::sendModifierKey (*this, key))
        return true;

    if (ControlGestures::isLetterKey (key, 'G'))
    {
        if (globalMixButton == nullptr)
            return false;

        // Takes the path of a real click: the toggle flips and buttonClicked() reports it. The
        // click is posted as a message, so this happens after keyPressed() has returned.
        globalMixButton->triggerClick();
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::returnKey)
        return showValueEditor();

    return false;
}

void QELRotaryKnob::focusGained (FocusChangeType cause)
{
    // Focus that code moves by itself arrives with another cause and is not reported as a click.
    if (cause == focusChangedByMouseClick || cause == focusChangedByTabKey)
        sendParamChange (ParamChangeKind::click, false, 0);
}

std::unique_ptr<juce::ComponentTraverser> QELRotaryKnob::createKeyboardFocusTraverser()
{
    return ReadingOrderTraverser::createForStopIn (*this);
}

std::unique_ptr<juce::AccessibilityHandler> QELRotaryKnob::createAccessibilityHandler()
{
    // Just a role is given, with no value interface; the value text reaches assistive tools
    // through updateAccessibleTitle().
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::slider);
}

//==============================================================================
void QELRotaryKnob::enablementChanged()
{
    // Takes the parents into account, so disabling a whole page also switches the colours here.
    const auto enabled = isEnabled();

    if (readout != nullptr && valueEntryEnabled)
        readout->setEnabled (enabled);

    // A disabled knob keeps its surface and alpha: its caption, value and arc take the disabled
    // colour. The readout is a Component whose own setAlpha() is the alpha of its text.
    setAlpha (enabledAlpha);

    if (readoutAlphaSet && readout != nullptr)
        static_cast<juce::Component&> (*readout).setAlpha (readoutAlpha);

    showDisabledColours (! enabled);
    repaint();
}

void QELRotaryKnob::showDisabledColours (bool shouldShow)
{
    // Needed for more than speed: a second save while the disabled colour shows would store it as
    // the enabled colour, and the real one would be lost.
    if (shouldShow == showsDisabledColours)
        return;

    showsDisabledColours = shouldShow;

    if (shouldShow)
    {
        if (nameLabel != nullptr)
        {
            enabledLabelColour = nameLabel->findColour (juce::Label::textColourId);
            nameLabel->setNormalTextColour (disabledColour);
        }

        if (readout != nullptr)
        {
            enabledReadoutColour = readout->getTextColour();
            enabledReadoutColourOver = readout->getTextColourOver();
            readout->setTextColours (disabledColour, disabledColour);
        }

        return;
    }

    if (nameLabel != nullptr)
        nameLabel->setNormalTextColour (enabledLabelColour);

    if (readout != nullptr)
        readout->setTextColours (enabledReadoutColour, enabledReadoutColourOver);
}

void QELRotaryKnob::setDisabledColour (juce::Colour colour)
{
    if (colour == disabledColour)
        return;

    const auto shown = showsDisabledColours;
    // Goes back to the enabled colours first, since showDisabledColours() does nothing when the
    // state stays the same. The second call then saves them again and applies the new colour. On
    // an enabled knob both calls return at once and the colour is just stored.
    showDisabledColours (false);
    disabledColour = colour;
    showDisabledColours (shown);
    repaint();
}

void QELRotaryKnob::paint (juce::Graphics& g)
{
    // Painted from bottom to top; the child components are drawn after paint(), so the readout,
    // label and toggle lie over the overlay as well.
    paintBackground (g);
    paintBodyAndPointer (g);
    paintOverlay (g);
}

void QELRotaryKnob::paintBackground (juce::Graphics& g)
{
    if (! backgroundColour.isTransparent())
        g.fillAll (backgroundColour);

    if (backgroundImage.isValid() && ! g.isClipEmpty())
        g.drawImage (backgroundImage, backgroundRect, juce::RectanglePlacement::stretchToFit);
}

void QELRotaryKnob::paintBodyAndPointer (juce::Graphics& g)
{
    if (body != nullptr)
        body->drawWithin (g, bodyRect, juce::RectanglePlacement::stretchToFit, getAlpha());

    if (pointer == nullptr || (hidePointerWhenDisabled && ! isEnabled()))
        return;

    const auto source = pointer->getDrawableBounds();

    // An empty drawing would make getPointerTransform() divide by zero.
    if (source.isEmpty())
        return;

    pointer->draw (g, getAlpha(), getPointerTransform (source, pointerRect, angle));
}

void QELRotaryKnob::paintOverlay (juce::Graphics& g)
{
    if (overlayImage.isValid())
        g.drawImage (overlayImage, overlayRect, juce::RectanglePlacement::stretchToFit);
}

//==============================================================================
void QELRotaryKnob::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The readout is converted to its broadcaster base before comparing, as the two pointers must
    // refer to the same base object. The null test covers a callback that finds no readout.
    if (readout == nullptr || source != static_cast<juce::ChangeBroadcaster*> (readout.get()))
        return;

    const auto kind = readout->getChangeKind();

    // Other kinds of change from the readout end here. The report carries no number; a receiver
    // can ask getFloatValue() for the typed one.
    if (kind == ParamChangeKind::click || kind == ParamChangeKind::typedValue)
        sendParamChange (kind, false, 0);
}

void QELRotaryKnob::buttonClicked (juce::Button* button)
{
    if (button == globalMixButton.get())
        sendParamChange (ParamChangeKind::companionButton, false, 0);
}

void QELRotaryKnob::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);

    if (readout != nullptr)
        applyScaleToChild (*readout, apply);

    if (nameLabel != nullptr)
        applyScaleToChild (*nameLabel, apply);

    if (globalMixButton != nullptr)
        applyScaleToChild (*globalMixButton, apply);
}

//==============================================================================
void QELRotaryKnob::endTextEntry()
{
    if (readout != nullptr)
        readout->hideTextEditor();
}

bool QELRotaryKnob::isTextEntryActive() const
{
    return readout != nullptr && readout->isEditing();
}

void QELRotaryKnob::updateAccessibleTitle()
{
    // A changed value text runs this again through the setter; the second run changes nothing.
    QELEffectParam::setValueText (readout != nullptr ? readout->getValueText() : juce::String());
    // The qualified name runs the base version; a plain call would enter this override again
    // without end.
    QELEffectParam::updateAccessibleTitle();
}

void QELRotaryKnob::setValue (juce::uint16 position)
{
    // The empty braces supply the text argument and so select the overload that takes a
    // proportion; this one takes just a position.
    setValue (ControlGestures::positionToProportion (position), {});
}

juce::uint16 QELRotaryKnob::getValue() const
{
    const auto n = (double) getNormalisedValue();
    const auto low = getMinimum(), high = getMaximum();

    // A minimum and maximum that are both 0 count as no range, and the value then falls through to
    // the proportion below.
    if (getParamKind() == 1 && ! (low == 0.0f && high == 0.0f))
    {
        // The span counts the values from the minimum to the maximum, both included.
        const auto r = (double) (high - low + 1.0f) * n;
        return toWord (std::trunc (low < 0.0f ? r + 0.5 : low + r + 0.5));
    }

    // Straight up in a symmetric sweep is 0.5 and gives 32767; the right end gives 65534, so 65535
    // is not reached.
    return toWord (std::trunc (n * 65534.0));
}

void QELRotaryKnob::setSecondValue (juce::uint16 newValue)
{
    // Without notification, because a notified change would come back through buttonClicked() and
    // be reported as if the user had clicked.
    if (globalMixButton != nullptr)
        globalMixButton->setToggleState (newValue != 0, juce::dontSendNotification);
}

juce::uint16 QELRotaryKnob::getSecondValue() const
{
    return globalMixButton != nullptr && globalMixButton->getToggleState() ? 1 : 0;
}

float QELRotaryKnob::getFloatValue() const
{
    return readout != nullptr ? readout->getFloatValue() : 0.0f;
}

void QELRotaryKnob::showDeviceValue (juce::uint16, juce::uint16 position, const juce::String& text)
{
    // The device value itself is not needed: the position turns the knob and the text goes to the
    // readout.
    setDisplayedValue (ControlGestures::positionToProportion (position), text);
}

void QELRotaryKnob::modifierActiveChanged()
{
    updateAccessibleTitle();
    repaint();
}

void QELRotaryKnob::unitsChanged()
{
    if (readout != nullptr)
    {
        readout->setUnitsText (getUnitsText());
        readout->setUnitsInText (getUnitsText().isNotEmpty());
    }

    repaint();
}

void QELRotaryKnob::rangeChanged()
{
    if (readout != nullptr)
        readout->setNumericInput (true, true, isRangeDirty(), getMinimum(), getMaximum());
}

void QELRotaryKnob::modifierAssignableChanged()
{
    updateAccessibleTitle();
    repaint();
}

void QELRotaryKnob::editEnabledChanged()
{
    // Compared first so that the readout is called just when its state differs from the knob's.
    if (readout != nullptr && readout->isEditEnabled() != isEditEnabled())
        readout->setEditEnabled (isEditEnabled());
}

void QELRotaryKnob::refreshDisplay()
{
    // createNameLabel() does not fill in the parameter name, so a new label shows it after the
    // next call of this method.
    if (nameLabel != nullptr)
        nameLabel->setText (getParamName(), juce::dontSendNotification);
}
