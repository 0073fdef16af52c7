/*
 * Pairs an editable cab number with a caption and turns user input into parameter changes. The
 * number readout reports clicks and typed values to changeListenerCallback, which passes them on
 * or puts the device's text back. Wheel, arrow keys and focus send their changes directly. No
 * numeric value is stored: getValue and getFloatValue parse the displayed text each time, while
 * deviceText keeps the last text given to setValueText.
 */
#include "CabNumReadout.h"

void readCabNumReadoutProperties (const SkinManager* skin, const juce::XmlElement* element,
                                  CabNumReadoutProperties& props)
{
    readZ3ReadoutCtrlProperties (skin, element, props);
}

//==============================================================================
CabNumReadout::CabNumReadout()
{
    setWantsKeyboardFocus (true);
}

CabNumReadout::~CabNumReadout()
{
    // The readout must not keep a pointer to this listener.
    if (readout != nullptr)
        readout->removeChangeListener (this);
}

std::unique_ptr<CabNumReadout> CabNumReadout::create (const CabNumReadoutProperties& props)
{
    auto control = std::make_unique<CabNumReadout>();
    control->setBounds (props.bounds);
    control->setReadout (props.readout);
    control->setLabelStyle (props.label);
    return control;
}

void CabNumReadout::setReadout (const ZibFxReadoutProperties& props)
{
    // The old readout is detached first, because assigning the new one below destroys it.
    if (readout != nullptr)
    {
        readout->removeChangeListener (this);
        removeChildComponent (readout.get());
    }

    readout = ZibFxReadout::createFromProps (props);
    // With digits alone no minus sign can be typed, so a negative result of getFloatValue comes
    // from subtracting numberOffset.
    readout->setInputRestrictions (maxDigits, "0123456789");
    readout->addChangeListener (this);
    addAndMakeVisible (*readout);
}

void CabNumReadout::setLabelStyle (const LabelStyle& style)
{
    if (label != nullptr)
        removeChildComponent (label.get());

    label = QELLabelComponent::createFromProps (style);
    // Mouse events on the label go to the label itself; listening to it lets a right click there
    // reach mouseDown here.
    label->addMouseListener (this, true);
    addAndMakeVisible (*label);
}

void CabNumReadout::setValueText (const juce::String& text)
{
    // Kept even without a readout, and used to undo an entry that is not accepted.
    deviceText = text;

    if (readout != nullptr)
        readout->setValueText (text);
}

void CabNumReadout::mouseDown (const juce::MouseEvent& event)
{
    // A right click opens the modifier only when both conditions hold; otherwise it asks for the
    // context menu. Other buttons do nothing here.
    if (event.mods.isPopupMenu())
        sendParamChange (isRightClickModifier() && isModifierAssignable() ? ParamChangeKind::openModifier
                                                                          : ParamChangeKind::contextMenu,
                         false, 0);
}

void CabNumReadout::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (isWheelEnabled())
        sendParamChange (getWheelStepCommand ((wheel.deltaY > 0) != isWheelReversed()), false, 0);

    juce::Component::mouseWheelMove (event, wheel);
}

bool CabNumReadout::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        if (readout != nullptr)
            readout->showTextEditor();

        // Return counts as unused even after opening the editor, so parent components are still
        // offered it.
        return false;
    }

    return sendArrowKeyStep (key);
}

void CabNumReadout::focusGained (FocusChangeType cause)
{
    if (cause == focusChangedByMouseClick || cause == focusChangedByTabKey)
        sendParamChange (ParamChangeKind::click, false, 0);
}

void CabNumReadout::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (readout == nullptr || source != static_cast<juce::ChangeBroadcaster*> (readout.get()))
        return;

    const auto kind = readout->getChangeKind();

    // A typed 0 (or nothing) names no cab: the device never sees it, and its own number comes back.
    if (kind == ParamChangeKind::typedValue && getFloatValue() < 0.0f)
    {
        readout->setEnteredText (deviceText);
        readout->setValueText (deviceText);
        return;
    }

    // Other kinds of change stop here. The message carries 0 as its value, so the number itself
    // has to be read through getValue or getFloatValue.
    if (kind == ParamChangeKind::click || kind == ParamChangeKind::typedValue)
        sendParamChange (kind, false, 0);
}

void CabNumReadout::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);

    if (label != nullptr)
        applyScaleToChild (*label, apply);

    if (readout != nullptr)
        applyScaleToChild (*readout, apply);
}

bool CabNumReadout::isTextEntryActive() const
{
    return readout != nullptr && readout->isEditing();
}

juce::uint16 CabNumReadout::getValue() const
{
    // A negative number wraps round: -1 becomes 65535. A test for "no cab" therefore has to use
    // getFloatValue, where the sign survives.
    return (juce::uint16) (int) getFloatValue();
}

float CabNumReadout::getFloatValue() const
{
    if (readout == nullptr)
        return 0.0f;

    juce::String text;
    readout->getDisplayText (text);
    // Empty text parses as 0. If numberOffset is 1, a displayed "12" gives 11 and an empty display
    // gives -1.
    return (float) (text.getIntValue() - numberOffset);
}

void CabNumReadout::showDeviceValue (juce::uint16, juce::uint16, const juce::String& text)
{
    // Both numbers from the device are ignored; its text alone is shown.
    setValueText (text);
}

void CabNumReadout::refreshDisplay()
{
    // Renews the caption only; the number changes through setValueText.
    if (label != nullptr)
        label->setText (getParamName(), juce::dontSendNotification);
}
