/*
 * Draws a knob as discs with an arc, and turns drags, presses, the wheel and keys into parameter
 * reports. The value lives in angle; displayAngle is a separate figure for drawing, and both are
 * set in setAngles, which the drag and setProportion go through. A drag runs from mouseDown
 * through mouseDrag to mouseUp, and getValue reads the result back from angle. In the other
 * direction, showDeviceValue brings in the device's position and text, but leaves the angle to the
 * user while a drag is under way, unless a modifier is active.
 */
#include "widgets/QELFlatKnob.h"

#include "widgets/KnobDragModel.h"

namespace
{
/** The rectangle shrunk by the inset on every side, its width and height not below 0. */
juce::Rectangle<float> inset (juce::Rectangle<float> area, int amount)
{
    const auto d = (float) amount;
    // A width of 10 with an inset of 3 leaves 4; with an inset of 6 it leaves 0 instead of -2.
    return { area.getX() + d, area.getY() + d, juce::jmax (0.0f, area.getWidth() - 2.0f * d),
             juce::jmax (0.0f, area.getHeight() - 2.0f * d) };
}
} // namespace

//==============================================================================
QELFlatKnob::QELFlatKnob()
{
    setWantsKeyboardFocus (true);
}

QELFlatKnob::~QELFlatKnob() = default;

void QELFlatKnob::setLook (const Look& newLook)
{
    look = newLook;
    repaint();
}

void QELFlatKnob::setCaption (const Caption& newCaption)
{
    caption = newCaption;
    repaint();
}

void QELFlatKnob::setAngleRange (float lowest, float highest)
{
    minimumAngle = lowest;
    maximumAngle = highest;
    // The angle is kept, not the proportion: angle 1 in a range of -2 to 2 is 0.75 of the sweep,
    // but after a change to -1 to 1 it is the full sweep. An angle outside the new range moves to
    // the nearer end.
    setAngles (juce::jlimit (lowest, juce::jmax (lowest, highest), angle), angle);
}

void QELFlatKnob::createValueLabel (juce::Rectangle<int> rect, const juce::Font& font, juce::Colour colour,
                                    juce::Justification justification)
{
    if (valueLabel != nullptr)
        removeChildComponent (valueLabel.get());

    valueLabel = std::make_unique<juce::Label> ("Value");
    valueLabel->setBounds (rect);
    valueLabel->setFont (font);
    valueLabel->setColour (juce::Label::textColourId, colour);
    valueLabel->setJustificationType (justification);
    valueLabel->setBorderSize (juce::BorderSize<int> (0));
    addAndMakeVisible (*valueLabel);
    // A new juce::Label is not editable, so the current entry setting has to be applied to it.
    updateValueLabelEditing();
}

void QELFlatKnob::setValueEntryEnabled (bool shouldEnable)
{
    valueEntryEnabled = shouldEnable;
    updateValueLabelEditing();
}

void QELFlatKnob::updateValueLabelEditing()
{
    // Opens on a double click, not a single one; the last argument makes a loss of focus discard
    // the typed text.
    if (valueLabel != nullptr)
        valueLabel->setEditable (false, isEnabled() && valueEntryEnabled, true);
}

void QELFlatKnob::setDisablingChar (bool isOn, juce::juce_wchar character) noexcept
{
    // Takes effect at the next showDeviceValue, which compares the character with the start of the
    // text.
    disablingCharOn = isOn;
    disablingChar = character;
}

void QELFlatKnob::setProportion (float proportion)
{
    // Written as a test for greater than 0 so that a NaN also ends up as 0. With a range of -2 to
    // 2, 0.25 gives the angle -1.
    const auto p = proportion > 0.0f ? juce::jmin (proportion, 1.0f) : 0.0f;
    const auto newAngle = minimumAngle + (maximumAngle - minimumAngle) * p;
    setAngles (newAngle, newAngle);
    repaint();
}

void QELFlatKnob::setAngles (float newAngle, float aimedAngle)
{
    // Unlike the rotary knob's pointer, the arc shows at least a short stretch of the sweep.
    const auto sweep = maximumAngle - minimumAngle;
    // Capped at maximumAngle, so the shortest arc cannot run past the end of the sweep.
    const auto lowest = juce::jmin (minimumAngle + minimumArcShare * sweep, maximumAngle);
    angle = newAngle;
    // Only the drawn angle is raised to the shortest arc. At proportion 0, angle stays at
    // minimumAngle, so getNormalisedValue still gives 0.
    displayAngle = juce::jlimit (lowest, juce::jmax (lowest, maximumAngle), aimedAngle);
}

float QELFlatKnob::getNormalisedValue() const noexcept
{
    const auto sweep = maximumAngle - minimumAngle;
    // An empty or reversed range gives 0, which also avoids a division by zero.
    return sweep > 0.0f ? (angle - minimumAngle) / sweep : 0.0f;
}

//==============================================================================
void QELFlatKnob::updateHover (juce::Point<int> position)
{
    const auto over = caption.shown && caption.rect.contains (position);

    // Mouse moves arrive in quick succession; a repaint is needed only when the pointer enters or
    // leaves the caption.
    if (over == overCaption)
        return;

    overCaption = over;
    repaint();
}

void QELFlatKnob::mouseMove (const juce::MouseEvent& event)
{
    updateHover (event.getEventRelativeTo (this).getPosition());
}

void QELFlatKnob::mouseEnter (const juce::MouseEvent& event)
{
    updateHover (event.getEventRelativeTo (this).getPosition());
}

void QELFlatKnob::mouseExit (const juce::MouseEvent&)
{
    // A point outside any caption placed at non-negative coordinates, so the highlight goes out.
    updateHover ({ -1, -1 });
}

void QELFlatKnob::mouseDown (const juce::MouseEvent& event)
{
    if (! isEnabled())
    {
        sendParamChange (ParamChangeKind::click, false, 0);
        return;
    }

    grabKeyboardFocus();

    const auto position = event.getEventRelativeTo (this).getPosition();
    const auto doubleClick = event.getNumberOfClicks() > 1;

    // The value label's double click opens its editor; the knob leaves it to it.
    if (valueLabel != nullptr && valueLabel->getBounds().contains (position)
        && (valueLabel->isBeingEdited() || doubleClick))
        return;

    // A press the caption declines goes on to the knob test below, and is reported as a click if
    // it lies outside the knob.
    if (caption.shown && caption.rect.contains (position) && handleCaptionPress (doubleClick))
        return;

    // This tests the bounding rectangle, so the corners outside the drawn circle count as knob.
    if (! look.knobRect.contains (position.toFloat()))
    {
        sendParamChange (ParamChangeKind::click, false, 0);
        return;
    }

    if (doubleClick)
    {
        sendParamChange (ParamChangeKind::doubleClick, false, 0);
        return;
    }

    // The right button returns here whether or not the editor is asked for, so it does not start a
    // drag.
    if (event.mods.isRightButtonDown())
    {
        if (isModifierAssignable())
            sendParamChange (ParamChangeKind::openModifier, false, 0);

        return;
    }

    drag.begin (position, angle);
}

// Returns true when the press was used up. A double click asks for a reset unless a modifier
// drives the parameter; a single click asks for the modifier editor if one can be assigned. The
// other two cases return false and report nothing.
bool QELFlatKnob::handleCaptionPress (bool doubleClick)
{
    if (doubleClick && ! isModifierActive())
    {
        sendParamChange (ParamChangeKind::doubleClick, false, 0);
        return true;
    }

    if (! doubleClick && isModifierAssignable())
    {
        sendParamChange (ParamChangeKind::openModifier, false, 0);
        return true;
    }

    return false;
}

void QELFlatKnob::mouseDrag (const juce::MouseEvent& event)
{
    if (isModifierActive() || ! isEnabled())
        return;

    const auto mode = KnobDragModel::modeForEvent (knobMode, isComboHeld (comboAlt));

    // Presses that mouseDown handled as a click, a caption press or a right click did not call
    // drag.begin, so moving the mouse after them leaves the value alone.
    if (! drag.isDragging())
        return;

    const auto position = event.getEventRelativeTo (this).getPosition();
    const auto aimed = KnobDragModel::aimedAngle (mode, position, { getWidth() / 2, getHeight() / 2 }, drag,
                                                  isComboHeld (comboFine));

    // Unlike the rotary knob, the reference follows the pointer on every event and every event
    // is reported, even at an end of the sweep.
    setAngles (juce::jlimit (minimumAngle, juce::jmax (minimumAngle, maximumAngle), aimed), aimed);
    // The reference takes the limited angle, not the aimed one, so a pull beyond an end is not
    // carried into the next event.
    drag.moveReference (position, angle);
    sendParamChange (ParamChangeKind::continuousChange, false, 0);
    repaint();
}

void QELFlatKnob::mouseUp (const juce::MouseEvent&)
{
    // From here on showDeviceValue may move the arc again.
    drag.end();
}

void QELFlatKnob::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // As on every knob, the user's setting that turns the wheel off holds here too.
    if (isEnabled() && ! isModifierActive())
        ControlGestures::sendWheelStep (*this, wheel);

    // The JUCE base method passes the wheel on to the parent, whether or not a step was sent.
    juce::Component::mouseWheelMove (event, wheel);
}

bool QELFlatKnob::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    // The first helper that takes the key ends the search, so the modifier key is tried only if
    // the arrow step declined.
    if (ControlGestures::sendArrowStep (*this, key) || ControlGestures::sendModifierKey (*this, key))
        return true;

    if (key.getKeyCode() == juce::KeyPress::returnKey && valueLabel != nullptr && valueEntryEnabled)
    {
        valueLabel->showEditor();
        return true;
    }

    return false;
}

void QELFlatKnob::focusGained (FocusChangeType)
{
    repaint();
}

void QELFlatKnob::focusLost (FocusChangeType)
{
    repaint();
}

//==============================================================================
juce::Colour QELFlatKnob::pick (const ColourPair& pair) const
{
    // The true argument counts focus held by a child, so the knob keeps its focused colours while
    // the label's editor is open.
    return hasKeyboardFocus (true) ? pair.focused : pair.normal;
}

void QELFlatKnob::paint (juce::Graphics& g)
{
    // Painted from the bottom up: the shadow, the ring over it, then the inner disc, whose inset
    // decides how much of the ring stays visible.
    g.setColour (pick (look.shadow));
    g.fillEllipse (look.knobRect.translated (look.shadowOffset.x, look.shadowOffset.y));
    g.setColour (pick (look.ring));
    g.fillEllipse (inset (look.knobRect, look.ringInset));
    g.setColour (pick (look.innerDisc));
    g.fillEllipse (inset (look.knobRect, look.innerDiscInset));

    const auto centre = look.knobRect.getCentre();
    // A stroke is centred on its path, so half the thickness is taken off to keep the outer edge
    // at arcDiameter. Diameter 40 and thickness 6 give radius 17, and the stroke covers 14 to 20.
    const auto radius = look.arcDiameter / 2.0f - look.arcThickness / 2.0f;
    const juce::PathStrokeType stroke (look.arcThickness, juce::PathStrokeType::curved, juce::PathStrokeType::butt);

    juce::Path track;
    track.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, 0.0f, juce::MathConstants<float>::twoPi, true);
    g.setColour (look.track);
    g.strokePath (track, stroke);

    juce::Path arc;
    // JUCE measures these angles in radians, clockwise from the top.
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, minimumAngle, displayAngle, true);
    g.setColour (pick (look.valueArc));
    g.strokePath (arc, stroke);

    if (! caption.shown)
        return;

    // A font equal to a default-constructed one counts as not set: the context's font stays,
    // without fontHeight or the underline.
    if (caption.font != juce::Font())
    {
        auto font = caption.font.withHeight (caption.fontHeight);
        font.setUnderline (isModifierAssignable());
        g.setFont (font);
    }

    // Hovering alone does not light the caption; the parameter must also accept a modifier.
    const auto active = isModifierAssignable() && (isModifierActive() || overCaption);
    g.setColour (active ? caption.activeColour : caption.normalColour);
    // At most two lines, and the scale of 1.0 forbids squeezing the text horizontally.
    g.drawFittedText (caption.text, caption.rect, caption.justification.getFlags(), 2, 1.0f);
}

//==============================================================================
void QELFlatKnob::endTextEntry()
{
    // The true argument discards what was typed.
    if (valueLabel != nullptr)
        valueLabel->hideEditor (true);
}

juce::uint16 QELFlatKnob::getValue() const
{
    // Rounded to the nearest, where the rotary knob drops the fraction.
    const auto scaled = (double) getNormalisedValue() * 65534.0 + 0.5;
    // Proportion 0.25 gives 16383.5 + 0.5, so 16384; 1.0 gives 65534.5, truncated to 65534. The
    // result does not reach 65535.
    return (juce::uint16) juce::jlimit (0.0, 65534.0, std::trunc (scaled));
}

float QELFlatKnob::getFloatValue() const
{
    // Parsed from the shown text, not from the angle: "3.5 dB" gives 3.5, and text that does not
    // start with a number gives 0.
    return valueLabel != nullptr ? valueLabel->getText().getFloatValue() : 0.0f;
}

void QELFlatKnob::showDeviceValue (juce::uint16 deviceValue, juce::uint16 position, const juce::String& text)
{
    rawValue = deviceValue;

    // During a drag the incoming position would pull the arc away from the pointer, so it is
    // skipped. With a modifier active mouseDrag does nothing, and the position is always taken.
    if (isModifierActive() || ! drag.isDragging())
        setProportion (ControlGestures::positionToProportion (position));

    if (disablingCharOn)
        setEnabled (! text.startsWithChar (disablingChar));

    if (valueLabel != nullptr)
    {
        valueLabel->setText (text, juce::dontSendNotification);
        // Must follow setEnabled above, because editing depends on isEnabled.
        updateValueLabelEditing();
    }
}

void QELFlatKnob::modifierActiveChanged()
{
    QELEffectParam_Impl::modifierActiveChanged();
    // The caption's colour depends on this state.
    repaint();
}

void QELFlatKnob::modifierAssignableChanged()
{
    QELEffectParam_Impl::modifierAssignableChanged();
    repaint();
}

void QELFlatKnob::refreshDisplay()
{
    repaint();
}
