/*
 * Shows a parameter as a text box with a caption and turns user input into parameter changes.
 * Mouse, wheel, key and focus events reach the control directly, while the readout and the label
 * report through changeListenerCallback(). Return opens the text editor, and the arrow keys go to
 * sendArrowKeyStep(). Values come back as finished text through showDeviceValue(), and the name
 * through refreshDisplay(). The two children exist only after create(), so the methods check for
 * them.
 */
#include "Z3ReadoutCtrl.h"

#include "skin/SkinValues.h"

void readZ3ReadoutCtrlProperties (const SkinManager* skin, const juce::XmlElement* element,
                                  Z3ReadoutCtrlProperties& props)
{
    props = Z3ReadoutCtrlProperties();

    if (skin == nullptr || element == nullptr)
        return;

    if (isSkinAttributeSet (*element, "bounds"))
        props.bounds = parseIntRectangle (element->getStringAttribute ("bounds"));

    forEachSkinWidget (*element,
                       [&] (const juce::String& name, const juce::XmlElement* child)
                       {
                           if (name == "readout")
                               ZibFxReadout::readSkinProps (skin, child, props.readout);
                           else if (name == "label")
                               QELLabelComponent::readSkinProps (skin, child, props.label);
                       });
}

//==============================================================================
Z3ReadoutCtrl::Z3ReadoutCtrl()
{
    setWantsKeyboardFocus (true);
}

Z3ReadoutCtrl::~Z3ReadoutCtrl()
{
    if (readout != nullptr)
        readout->removeChangeListener (this);

    if (label != nullptr)
        label->removeChangeListener (this);
}

std::unique_ptr<Z3ReadoutCtrl> Z3ReadoutCtrl::create (const Z3ReadoutCtrlProperties& props)
{
    auto control = std::make_unique<Z3ReadoutCtrl>();
    control->setBounds (props.bounds);

    control->readout = ZibFxReadout::createFromProps (props.readout);
    control->readout->addChangeListener (control.get());
    control->addAndMakeVisible (*control->readout);

    control->label = std::make_unique<QELLabelComponent>();
    QELLabelComponent::applyProps (*control->label, props.label);
    // This also covers components nested in the label, and it is how mouseDown() gets events that
    // did not start on the control itself.
    control->label->addMouseListener (control.get(), true);
    control->label->addChangeListener (control.get());
    control->addAndMakeVisible (*control->label);
    return control;
}

void Z3ReadoutCtrl::mouseDown (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;

    // Clicks on the control's own area are ignored. The label is tested separately because
    // isParentOf() is false for the component itself. A double click sends two changes: click for
    // the first press, then doubleClick for the second.
    if (label != nullptr && (event.eventComponent == label.get() || label->isParentOf (event.eventComponent)))
        sendParamChange (event.getNumberOfClicks() > 1 ? ParamChangeKind::doubleClick : ParamChangeKind::click, false, 0);
}

void Z3ReadoutCtrl::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // A reversed wheel flips the direction: a positive deltaY gives true normally and false when
    // reversed.
    if (isEnabled() && isEditableBox() && isWheelEnabled())
        sendParamChange (getWheelStepCommand ((wheel.deltaY > 0) != isWheelReversed()), false, 0);

    // JUCE's default handler passes the event to the parent, so an enclosing view can still
    // scroll, whether or not a step was sent.
    juce::Component::mouseWheelMove (event, wheel);
}

bool Z3ReadoutCtrl::keyPressed (const juce::KeyPress& key)
{
    // isEditableBox() also proves that the readout exists, which the Return branch below relies
    // on.
    if (! isEnabled() || ! isEditableBox())
        return false;

    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        readout->showTextEditor();
        // Returning false lets JUCE offer the key to the parent components as well.
        return false;
    }

    return sendArrowKeyStep (key);
}

void Z3ReadoutCtrl::focusGained (FocusChangeType cause)
{
    if (cause == focusChangedByMouseClick || cause == focusChangedByTabKey)
        sendParamChange (ParamChangeKind::click, false, 0);
}

void Z3ReadoutCtrl::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (label != nullptr && source == static_cast<juce::ChangeBroadcaster*> (label.get()))
    {
        sendParamChange (label->getChangeKind(), false, 0);
    }
    else if (readout != nullptr && source == static_cast<juce::ChangeBroadcaster*> (readout.get()))
    {
        const auto kind = readout->getChangeKind();

        // Only these two kinds of the readout are passed on, whereas the label's kind goes out
        // unfiltered.
        if (kind == ParamChangeKind::click || kind == ParamChangeKind::typedValue)
            sendParamChange (kind, false, 0);
    }
}

void Z3ReadoutCtrl::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);

    if (readout != nullptr)
        applyScaleToChild (*readout, apply);

    if (label != nullptr)
        applyScaleToChild (*label, apply);
}

void Z3ReadoutCtrl::endTextEntry()
{
    if (readout != nullptr)
        readout->hideTextEditor();
}

bool Z3ReadoutCtrl::isTextEntryActive() const
{
    return readout != nullptr && readout->isEditing();
}

void Z3ReadoutCtrl::getDisplayText (juce::String& text) const
{
    // Clearing first means the caller gets an empty text, not its old one, when there is no
    // readout.
    text.clear();

    if (readout != nullptr)
        readout->getDisplayText (text);
}

float Z3ReadoutCtrl::getFloatValue() const
{
    // A result of 0 can be a real value or stand for a missing readout.
    return readout != nullptr ? readout->getFloatValue() : 0.0f;
}

void Z3ReadoutCtrl::showDeviceValue (juce::uint16, juce::uint16, const juce::String& text)
{
    if (readout != nullptr)
        readout->setValueText (text);
}

void Z3ReadoutCtrl::refreshDisplay()
{
    if (label != nullptr)
        label->setText (getParamName(), juce::dontSendNotification);
}
