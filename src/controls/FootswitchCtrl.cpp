/*
 * Draws a footswitch with two faces, an LCD view and a function view, and lets switches be dragged
 * onto one another. The style record supplies the frame, the fields, the labels and the two places
 * of the LED ring, and the view mode decides which of them show. A timer runs only while blinking
 * is on and changes a lit flag that painting reads. In a drag the source switch starts the
 * operation and shows a cursor for the modifier keys, while the target reports the drop to its
 * listener, with the mode taken from the keys held at that moment.
 */
#include "controls/FootswitchCtrl.h"

#include "skin/KR5ImageDepot.h"
#include "skin/SkinValues.h"

void readFootswitchProperties (const SkinManager* skin, const juce::XmlElement* element, FootswitchStyle& style)
{
    style = FootswitchStyle();

    if (element == nullptr)
        return;

    readSwitchFrame (*element, style);
    style.boundsLedRingLcd = parseIntRectangle (element->getStringAttribute ("boundsLedRingLcd"));
    style.boundsLedRingFunc = parseIntRectangle (element->getStringAttribute ("boundsLedRingFunc"));

    for (auto* child : element->getChildWithTagNameIterator ("Widget"))
        readSwitchLabel (skin, *child, { { "labelOverride", &style.labelOverride }, { "labelIndex", &style.labelIndex } });

    // The tag name tells which view a child belongs to: "Widget" for both, "Widget-LCD" and
    // "Widget-Function" for one each. A known label name under the wrong tag is not matched to its
    // style.
    for (auto* child : element->getChildWithTagNameIterator ("Widget-LCD"))
    {
        const auto name = child->getStringAttribute ("name");

        if (name == "fieldTap")
            readFieldProperties (child, style.fieldTap);
        else if (name == "fieldHold")
            readFieldProperties (child, style.fieldHold);
        else
            readSwitchLabel (skin, *child, { { "labelTap", &style.labelTap }, { "labelHold", &style.labelHold } });
    }

    for (auto* child : element->getChildWithTagNameIterator ("Widget-Function"))
        readSwitchLabel (skin, *child, { { "tagTap", &style.tagTap },
                                        { "tagHold", &style.tagHold },
                                        { "labelTapCategory", &style.labelTapCategory },
                                        { "labelTapFunction", &style.labelTapFunction },
                                        { "labelHoldCategory", &style.labelHoldCategory },
                                        { "labelHoldFunction", &style.labelHoldFunction } });
}

//==============================================================================
void FootswitchCtrl::DragListener::switchDropped (FootswitchCtrl*, FootswitchCtrl*, juce::uint8) {}

FootswitchCtrl::FootswitchCtrl (const juce::String& buttonName)
    : juce::Button (buttonName),
      imageDepot (KR5ImageDepot::getInstanceWithoutCreating())
{
}

FootswitchCtrl::~FootswitchCtrl()
{
    // Stopped here, while the members that the callback uses still exist.
    stopTimer();
}

// Ctrl alone moves and Shift alone copies. Neither key, or both together, means swap.
FootswitchCtrl::DragMode FootswitchCtrl::getDragMode (juce::ModifierKeys modifiers) noexcept
{
    const auto ctrl = modifiers.isCtrlDown(), shift = modifiers.isShiftDown();

    if (ctrl && ! shift)
        return moveDrag;

    if (shift && ! ctrl)
        return copyDrag;

    return swapDrag;
}

void FootswitchCtrl::applyStyle (const FootswitchStyle& newStyle)
{
    style = newStyle;

    // The last argument follows the LCD view: its two labels are shown and the six function labels
    // hidden. The override and index labels belong to both views, which is why showViewLabels()
    // leaves them alone.
    replaceLabel (labelOverride, style.labelOverride, true);
    replaceLabel (labelIndex, style.labelIndex, true);
    replaceLabel (tagTap, style.tagTap, false);
    replaceLabel (tagHold, style.tagHold, false);
    replaceLabel (labelTapCategory, style.labelTapCategory, false);
    replaceLabel (labelTapFunction, style.labelTapFunction, false);
    replaceLabel (labelHoldCategory, style.labelHoldCategory, false);
    replaceLabel (labelHoldFunction, style.labelHoldFunction, false);
    replaceLabel (labelTap, style.labelTap, true);
    replaceLabel (labelHold, style.labelHold, true);
    repaint();
}

void FootswitchCtrl::replaceLabel (std::unique_ptr<QELLabelComponent>& slot, const LabelStyle& labelStyle, bool visible)
{
    replaceSwitchLabel (*this, slot, labelStyle, visible);
}

void FootswitchCtrl::setViewMode (bool lcd)
{
    if (lcd == lcdView)
        return;

    lcdView = lcd;

    // The number sits inside the LED ring, whose place differs between the views, so the label
    // moves along with the ring that paintButton() draws.
    if (labelIndex != nullptr)
        labelIndex->setBounds (lcd ? style.boundsLedRingLcd : style.boundsLedRingFunc);

    showViewLabels();
    repaint();
}

void FootswitchCtrl::showViewLabels()
{
    for (auto* label : { labelTap.get(), labelHold.get() })
        if (label != nullptr)
            label->setVisible (lcdView);

    for (auto* label : { tagTap.get(), tagHold.get(), labelTapCategory.get(), labelTapFunction.get(),
                         labelHoldCategory.get(), labelHoldFunction.get() })
        if (label != nullptr)
            label->setVisible (! lcdView);
}

void FootswitchCtrl::setSwitchNumber (juce::uint16 number)
{
    switchNumber = number;
    // Switch numbers count from 0 and the label from 1, so switch 0 reads "1".
    setSwitchLabelText (labelIndex.get(), juce::String ((int) number + 1));
}

void FootswitchCtrl::setLcdText (const juce::String& newText, bool tap)
{
    setSwitchLabelText (tap ? labelTap.get() : labelHold.get(), newText);
}

void FootswitchCtrl::setCategoryText (const juce::String& newText, bool tap)
{
    setSwitchLabelText (tap ? labelTapCategory.get() : labelHoldCategory.get(), newText);
}

void FootswitchCtrl::setFunctionText (const juce::String& newText, bool tap)
{
    setSwitchLabelText (tap ? labelTapFunction.get() : labelHoldFunction.get(), newText);
}

void FootswitchCtrl::setOverrideText (const juce::String& newText)
{
    setSwitchLabelText (labelOverride.get(), newText);
}

void FootswitchCtrl::setRingImage (const juce::String& name, const juce::Drawable* drawable)
{
    if (ringImage.replace (name, drawable))
        repaint();
}

QELLabelComponent* FootswitchCtrl::getLabel (Label which) const noexcept
{
    switch (which)
    {
        case Label::tagTap:         return tagTap.get();
        case Label::tagHold:        return tagHold.get();
        case Label::tapCategory:    return labelTapCategory.get();
        case Label::tapFunction:    return labelTapFunction.get();
        case Label::holdCategory:   return labelHoldCategory.get();
        case Label::holdFunction:   return labelHoldFunction.get();
        case Label::switchOverride: return labelOverride.get();
        case Label::tap:            return labelTap.get();
        case Label::hold:           return labelHold.get();
        case Label::index:          break;
    }

    // The index label is the fallback: Label::index leaves the switch statement to get here, and
    // so would a value outside the enumeration.
    return labelIndex.get();
}

//==============================================================================
void FootswitchCtrl::setBlinking (bool on)
{
    // Repeating the current state must not restart the pattern, or a caller that sets it often
    // would hold the blinking at its first phase.
    if (on == blinking)
        return;

    blinking = on;

    if (on)
    {
        blinkPhase = 0;
        blinkCycle = 0;
        startTimer (100);
    }
    else
    {
        stopTimer();
    }

    repaint();
}

/*  Five ticks make a cycle: lit for three, dark for two, three times; the fourth cycle stays
    lit, so the pattern repeats every two seconds. */
void FootswitchCtrl::timerCallback()
{
    // The phase runs from 0 to 4 in steps of 100 ms. Counted from the start, tick 5 opens the
    // second cycle, tick 15 the steady fourth one, and tick 20 brings the count to 4, which the
    // branch below wraps to 0.
    if (++blinkPhase > 4)
    {
        ++blinkCycle;
        blinkPhase = 0;
    }

    bool lit;

    if (blinkCycle > 3)
    {
        blinkCycle = 0;
        lit = blinkPhase < 3;
    }
    else
    {
        lit = blinkCycle == 3 || blinkPhase < 3;
    }

    // Painting is requested only when the light changes. The steady cycle runs into the first
    // three ticks of the next, so eight ticks in a row, 15 to 22, need no new paint.
    if (lit != blinkOn)
    {
        blinkOn = lit;
        repaint();
    }
}

//==============================================================================
void FootswitchCtrl::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Blinking shows only on a switch that is toggled on, where it alternates between the down and
    // normal looks and overrides hover and press. A switch that is off keeps its usual look
    // although the timer runs.
    const auto look = blinking && getToggleState()
                          ? (blinkOn ? SwitchLook::down : SwitchLook::normal)
                          : getSwitchLook (shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown, getToggleState());

    paintSwitchFrame (g, getLocalBounds().toFloat(), style, look);

    if (lcdView)
    {
        paintField (g, style.fieldTap);
        paintField (g, style.fieldHold);
    }

    // The ring is painted after the frame and the fields and so lies over them. The labels are
    // child components and are painted later still.
    ringImage.paint (g, lcdView ? style.boundsLedRingLcd : style.boundsLedRingFunc, getAlpha());
}

//==============================================================================
void FootswitchCtrl::mouseDrag (const juce::MouseEvent& event)
{
    juce::Button::mouseDrag (event);

    // isEnabled() is false also while a parent is disabled.
    if (! isEnabled())
        return;

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);

    if (container == nullptr)
        return;

    // The container ignores the call while this switch's drag runs.
    if (event.mouseWasDraggedSinceMouseDown())
        container->startDragging (dragDescription, this, juce::ScaledImage(), false, nullptr, &event.source);

    // The keys are read again on each mouse move, so pressing or releasing Ctrl or Shift in
    // mid-drag changes the cursor with the next move.
    const auto mode = getDragMode (juce::ModifierKeys::currentModifiers);

    if (mode == dragMode)
        return;

    dragMode = mode;

    if (imageDepot == nullptr)
        return;

    const auto which = mode == moveDrag ? ImageDepot::GridCursor::move
                     : mode == copyDrag ? ImageDepot::GridCursor::copy
                                        : ImageDepot::GridCursor::swap;

    if (auto* modeCursor = imageDepot->getGridCursor (which))
        setMouseCursor (*modeCursor);
}

void FootswitchCtrl::mouseUp (const juce::MouseEvent& event)
{
    // A click may reach a listener that deletes this switch.
    const juce::Component::SafePointer<FootswitchCtrl> self (this);
    juce::Button::mouseUp (event);

    // The pointer has to be tested first, since dragMode may not be read once the switch has been
    // deleted.
    if (self == nullptr || dragMode == noDrag)
        return;

    // Back to the arrow, and forget the mode, so that the next drag shows its cursor again.
    dragMode = noDrag;
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

bool FootswitchCtrl::isInterestedInDragSource (const SourceDetails& details)
{
    // Only drags that carry the switches' own description are accepted, and a switch is no target
    // for itself.
    return details.description.toString() == dragDescription && details.sourceComponent.get() != this;
}

void FootswitchCtrl::itemDragEnter (const SourceDetails&)
{
    // The hover look marks the drop target, which gets no ordinary hover while the mouse button is
    // held on the source.
    setState (buttonOver);
}

void FootswitchCtrl::itemDragMove (const SourceDetails&)
{
    setState (buttonOver);
}

void FootswitchCtrl::itemDragExit (const SourceDetails&)
{
    setState (buttonNormal);
}

void FootswitchCtrl::itemDropped (const SourceDetails& details)
{
    auto* sourceComponent = details.sourceComponent.get();

    // Without a listener a drop has no effect, because the switches exchange nothing themselves.
    if (sourceComponent == this || dragListener == nullptr)
        return;

    // The mode comes from the keys at the time of the drop. The dragMode member would not serve,
    // as it is the source switch that keeps it up to date, not this one.
    const auto mode = getDragMode (juce::ModifierKeys::currentModifiers);
    // The source is passed as null when it was deleted during the drag or is not a footswitch, so
    // a listener has to check it before use.
    dragListener->switchDropped (dynamic_cast<FootswitchCtrl*> (sourceComponent), this, mode);
}

void FootswitchCtrl::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);

    // All ten labels are scaled, including those the current view hides, so that a later change of
    // view finds them at the right size. A style that has not been applied yet leaves null
    // entries, which are skipped.
    for (auto* label : { tagTap.get(), tagHold.get(), labelTapCategory.get(), labelTapFunction.get(),
                         labelHoldCategory.get(), labelHoldFunction.get(), labelOverride.get(), labelTap.get(),
                         labelHold.get(), labelIndex.get() })
        if (label != nullptr)
            applyScaleToChild (*label, apply);
}
