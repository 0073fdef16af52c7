/*
 * Shows a level as a bar with a value text, a caption, a decorative line and an optional marker.
 * The reader fills a skin record, create() builds the child components from it, and the setters
 * then work on those children and on a kept copy of the meter style. Levels take one of two paths
 * in setMeterValue(): a decibel range, or a normalised bar with the caller's text. Changes from
 * the readout and the label come back through changeListenerCallback() and leave as parameter
 * changes. The marker and slot shape are painted by the control itself, so they lie beneath the
 * children.
 */
#include "Z3MeterCtrl.h"

#include "skin/SkinValues.h"

namespace
{
juce::uint8 alphaOf (float opacity)
{
    // Maps 0..1 to a byte with rounding, for example 0.2 to 51; values outside the range end at 0
    // or 255 before the cast could wrap them.
    return (juce::uint8) (opacity <= 0.0f ? 0 : (opacity >= 1.0f ? 255 : juce::roundToInt (opacity * 255.0f)));
}

juce::String decibelText (float decibels)
{
    return juce::String::formatted ("%.1f dB", decibels);
}
} // namespace

void readZ3MeterCtrlProperties (const SkinManager* skin, const juce::XmlElement* element, Z3MeterCtrlProperties& props)
{
    props = Z3MeterCtrlProperties();

    if (skin == nullptr || element == nullptr)
        return;

    if (isSkinAttributeSet (*element, "bounds"))
        props.bounds = parseIntRectangle (element->getStringAttribute ("bounds"));

    forEachSkinWidget (*element,
                       [&] (const juce::String& name, const juce::XmlElement* child)
                       {
                           if (name == "readout")
                               ZibFxReadout::readSkinProps (skin, child, props.readout);
                           else if (name == "slotMeter")
                               readShapeProperties (child, props.slotShape);
                           else if (name == "meter")
                               QELMeter::readSkinProps (child, props.meter);
                           else if (name == "label")
                               QELLabelComponent::readSkinProps (skin, child, props.label);
                           else if (name == "lineIndicator")
                               QELLine::readSkinProps (skin, child, props.line);
                       });
}

//==============================================================================
Z3MeterCtrl::~Z3MeterCtrl()
{
    // The children are still null on a control that was not made by create().
    if (readout != nullptr)
        readout->removeChangeListener (this);

    if (label != nullptr)
        label->removeChangeListener (this);
}

std::unique_ptr<Z3MeterCtrl> Z3MeterCtrl::create (const Z3MeterCtrlProperties& props)
{
    auto control = std::make_unique<Z3MeterCtrl>();
    control->setBounds (props.bounds);

    control->readout = ZibFxReadout::createFromProps (props.readout);
    control->readout->setEditable (false);
    control->readout->addChangeListener (control.get());
    control->addAndMakeVisible (*control->readout);

    // The copy is needed after construction: setMeterValue() reads its scale mode, setOpacity()
    // edits its colours and paint() takes the marker geometry from its bounds.
    control->meterProps = props.meter;
    control->slotShape = props.slotShape;
    control->meter = QELMeter::createFromProps (props.meter);
    control->addAndMakeVisible (*control->meter);

    control->label = QELLabelComponent::createFromProps (props.label);
    control->label->addMouseListener (control.get(), true);
    control->label->addChangeListener (control.get());
    control->addAndMakeVisible (*control->label);

    control->line = QELLine::createFromProps (props.line);
    // The line is added last and so lies over the other children; without this it would take the
    // clicks meant for them where they overlap.
    control->line->setInterceptsMouseClicks (false, false);
    control->addAndMakeVisible (*control->line);
    return control;
}

void Z3MeterCtrl::setMeterValue (float level, const juce::String& text)
{
    if (meter == nullptr)
        return;

    const auto mode = meterProps.scaleMode;

    // This relies on the order of the enum: a mode placed between these two counts as typed.
    const auto typed = mode >= MeterProperties::gainScale && mode <= MeterProperties::internalVuScale;

    // A level that is no number shows an empty bar, and a typed meter the floor of its range.
    if (! std::isfinite (level))
    {
        meter->setNormalizedLevel (0.0f);
        readout->setValueText (typed ? decibelText (rangeMin) : text);
    }
    else if (typed)
    {
        // The text shows the number that setLevel() returns, not the level passed in, and the
        // caller's text is unused here.
        readout->setValueText (decibelText (meter->setLevel (level, rangeMin, rangeMax)));
    }
    else
    {
        meter->setNormalizedLevel (level);
        readout->setValueText (text);
    }
}

void Z3MeterCtrl::setRange (float minimumDb, float maximumDb)
{
    rangeMin = minimumDb;
    rangeMax = maximumDb;

    if (meter != nullptr)
        meter->setLevel (0.0f, rangeMin, rangeMax);
}

void Z3MeterCtrl::setOpacity (float opacity)
{
    // NaN passes through jlimit() and would reach the rounding in alphaOf(), which has no
    // meaningful result for it.
    if (std::isnan (opacity))
        return;

    const auto alpha = alphaOf (juce::jlimit (0.0f, 1.0f, opacity));
    // The alpha is replaced, not multiplied, so repeated calls do not add up: setting 0.2 twice
    // still gives 51.
    meterProps.onColour = meterProps.onColour.withAlpha (alpha);
    meterProps.preClipOnColour = meterProps.preClipOnColour.withAlpha (alpha);
    meterProps.clipOnColour = meterProps.clipOnColour.withAlpha (alpha);

    if (meter != nullptr)
        meter->applyProps (meterProps);
}

void Z3MeterCtrl::setMarker (bool shown, juce::Colour colour)
{
    if (shown == markerShown && colour == markerColour)
        return;

    markerShown = shown;
    markerColour = colour;
    repaint();
}

void Z3MeterCtrl::setMarkerPosition (float position)
{
    // A position that is no number hides the marker, as position 0 does.
    if (! std::isfinite (position))
        position = 0.0f;

    // This comparison needs the replacement above: NaN never equals itself, so it would repaint on
    // every call.
    if (position == markerPosition)
        return;

    markerPosition = position;
    repaint();
}

void Z3MeterCtrl::paint (juce::Graphics& g)
{
    if (markerShown && markerPosition > 0.0f)
    {
        const auto& b = meterProps.bounds;
        // Counts rows up from the bottom: at height 100 and position 0.25 the line lies 25 rows
        // above the bottom edge. The minimum of 1 keeps a tiny position on the meter's last row
        // instead of just below it.
        const auto k = juce::jmax (1, juce::roundToInt ((float) b.getHeight() * markerPosition));
        g.setColour (markerColour);
        // The line sticks out 15 pixels on both sides of the meter, where the bar does not cover
        // it.
        g.fillRect (b.getX() - 15, b.getBottom() - k, b.getWidth() + 30, 1);
    }

    paintShape (g, slotShape);
}

void Z3MeterCtrl::focusGained (FocusChangeType cause)
{
    // Focus set directly by code is not reported, only focus the user gave by mouse or Tab.
    if (cause == focusChangedByMouseClick || cause == focusChangedByTabKey)
        sendParamChange (ParamChangeKind::click, false, 0);
}

void Z3MeterCtrl::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (label != nullptr && source == static_cast<juce::ChangeBroadcaster*> (label.get()))
    {
        sendParamChange (label->getChangeKind(), false, 0);
    }
    else if (readout != nullptr && source == static_cast<juce::ChangeBroadcaster*> (readout.get()))
    {
        const auto kind = readout->getChangeKind();

        // The label's kinds are passed on unfiltered, while the readout's other kinds stop here.
        if (kind == ParamChangeKind::click || kind == ParamChangeKind::typedValue)
            sendParamChange (kind, false, 0);
    }
}

void Z3MeterCtrl::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);
}

void Z3MeterCtrl::showDeviceValue (juce::uint16, juce::uint16, const juce::String& text)
{
    if (readout != nullptr)
        readout->setValueText (text);
}

void Z3MeterCtrl::refreshDisplay()
{
    // No notification is sent, so a new name does not look like an edit of the caption.
    if (label != nullptr)
        label->setText (getParamName(), juce::dontSendNotification);
}
