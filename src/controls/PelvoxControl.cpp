/*
 * Turns a skin record into a control whose round handle can be dragged over a picture, and keeps
 * the handle in step with two normalised values. The reader fills the record and create() applies
 * it, with setupHandle() building the handle that the other methods work on. Device values enter
 * through setParamValue() and the user's movements through mouseDrag(); both end in
 * setSpeakerPosition(), which turns a fraction into pixels of the travel rectangle. The dragging
 * flag, set on press and cleared on release, decides which side wins. Dragged fractions and device
 * values are kept in separate fields, so neither overwrites the other.
 */
#include "PelvoxControl.h"

#include "skin/SkinValues.h"

void readPelvoxControlProperties (const SkinManager* skin, const juce::XmlElement* element,
                                  PelvoxControlProperties& props)
{
    // The reset comes before the null check, so a call without a skin or an element still clears
    // what the record held before.
    props = PelvoxControlProperties();

    if (skin == nullptr || element == nullptr)
        return;

    props.bounds = parseIntRectangle (element->getStringAttribute ("bounds"));

    forEachSkinWidget (*element,
                       [&] (const juce::String& name, const juce::XmlElement* child)
                       {
                           if (name == "imageSpeaker")
                           {
                               props.imageBounds = parseIntRectangle (child->getStringAttribute ("imagePlacement"));
                               const auto imageName = child->getStringAttribute ("image");

                               // The match is case-sensitive and may be anywhere in the name. With
                               // neither ending present the record keeps its null image, and the
                               // control then paints no picture.
                               if (imageName.contains (".svg"))
                               {
                                   // The copy makes the record independent of the drawable that
                                   // the skin returned.
                                   if (auto* drawable = skin->getDrawable (imageName, false))
                                       props.image = drawable->createCopy();
                               }
                               else if (imageName.contains (".png"))
                               {
                                   // Wrapping the bitmap in a drawable lets setImage() and paint()
                                   // treat both kinds of picture alike.
                                   auto drawable = std::make_shared<juce::DrawableImage>();
                                   drawable->setImage (skin->getImage (imageName));
                                   props.image = drawable;
                               }
                           }
                           else if (name == "mic")
                           {
                               // The rectangle is in the control's own coordinates and limits the
                               // handle's centre, so the handle's edge may reach outside it by its
                               // radius.
                               props.travel = parseIntRectangle (child->getStringAttribute ("travel_bounds"));
                               props.colour = parseSkinColour (child->getStringAttribute ("color"));
                               props.ringDiameter = child->getIntAttribute ("diameter_ring");
                               props.centreDiameter = child->getIntAttribute ("diameter_center");
                               props.topIsZero = child->getBoolAttribute ("topIsZero");
                           }
                       });
}

//==============================================================================
std::unique_ptr<PelvoxControl> PelvoxControl::create (const PelvoxControlProperties& props)
{
    // The control copies the image, so the record may go away afterwards. No parameter is bound
    // here; until the ids are set, setParamValue() has nothing to match the device's parameters
    // with.
    auto control = std::make_unique<PelvoxControl>();
    control->setBounds (props.bounds);
    control->setImage (props.image.get(), props.imageBounds);
    control->setupHandle (props.colour, props.ringDiameter, props.centreDiameter, props.travel, props.topIsZero);
    return control;
}

void PelvoxControl::setImage (const juce::Drawable* drawable, juce::Rectangle<int> bounds)
{
    imageBounds = bounds;
    image = drawable != nullptr ? drawable->createCopy() : nullptr;
    repaint();
}

PelvoxControl::~PelvoxControl()
{
    // The handle's listener list holds a plain pointer to this control, so the registration is
    // withdrawn while both still exist.
    if (handle != nullptr)
        handle->removeMouseListener (this);
}

void PelvoxControl::setupHandle (juce::Colour colour, int ringDiameter, int centreDiameter, juce::Rectangle<int> newTravel,
                                 bool newTopIsZero)
{
    // Both fields must be stored before the setSpeakerPosition() calls at the end, which compute
    // the start position from them.
    travel = newTravel;
    topIsZero = newTopIsZero;

    if (handle != nullptr)
    {
        // The old handle is detached here and destroyed when the pointer is reassigned below.
        handle->removeMouseListener (this);
        removeChildComponent (handle.get());
    }

    handle = std::make_unique<RectTextButton> (juce::String());
    // The two extra pixels leave room for the ring's line: a ring of 20 gives a 22 by 22 button
    // with the ring from 1 to 21.
    handle->setBounds (0, 0, ringDiameter + 2, ringDiameter + 2);
    // The handle covers the control where the user presses, so its mouse events are routed to this
    // control's own mouse methods.
    handle->addMouseListener (this, true);

    const auto centre = handle->getLocalBounds().toFloat().getCentre();

    // The filled centre is added before the ring, and both go into all three states, so the handle
    // looks the same when hovered or pressed.
    for (auto type : { RectButtonShape::filledEllipse, RectButtonShape::outlinedEllipse })
    {
        RectButtonShape shape;
        const auto diameter = (float) (type == RectButtonShape::filledEllipse ? centreDiameter : ringDiameter);
        shape.type = type;
        shape.bounds = juce::Rectangle<float> (diameter, diameter).withCentre (centre);
        shape.colour = colour;
        shape.opacity = 1.0f;
        shape.lineThickness = 1.0f;

        for (auto state : { RectTextButton::normalState, RectTextButton::overState, RectTextButton::downState })
            handle->addShape (state, shape);
    }

    addAndMakeVisible (*handle);
    setSpeakerPosition (horizontal, 0.0f);
    setSpeakerPosition (vertical, 0.0f);
}

juce::Point<int> PelvoxControl::getHandleCentre() const noexcept
{
    return handle != nullptr ? handle->getBounds().getCentre() : juce::Point<int>();
}

void PelvoxControl::setSpeakerPosition (int axis, float position)
{
    // Changes one coordinate and keeps the other from the handle's present centre. An axis other
    // than horizontal counts as vertical.
    if (handle == nullptr)
        return;

    const auto v = juce::jlimit (0.0f, 1.0f, position);
    auto centre = handle->getBounds().getCentre();

    if (axis == horizontal)
    {
        centre.x = travel.getX() + juce::roundToInt ((float) travel.getWidth() * v);
    }
    else
    {
        const auto d = juce::roundToInt ((float) travel.getHeight() * v);
        // With a travel of y 10 and height 200, the value 0.25 gives d = 50: the centre goes to y
        // 60 when the top is zero, else to 210 - 50 = 160.
        centre.y = topIsZero ? travel.getY() + d : travel.getBottom() - d;
    }

    handle->setCentrePosition (centre);
}

void PelvoxControl::setParamValue (juce::uint16 parameterId, float newValue)
{
    // A value that arrives during a drag is dropped, not kept for later, so getDeviceValue() does
    // not change either.
    if (dragging)
        return;

    if (parameterId == getParamId())
    {
        // The value is stored as received; the clamping to 0..1 affects just the handle's place.
        xValue = newValue;
        setSpeakerPosition (horizontal, newValue);
    }
    else if (parameterId == getSecondaryParamId() && parameterId != noParam)
    {
        yValue = newValue;
        setSpeakerPosition (vertical, newValue);
    }
}

bool PelvoxControl::isOnHandle (const juce::MouseEvent& event) const
{
    // The mouse methods also receive presses on the control's own surface, which must not start or
    // continue a drag.
    return handle != nullptr && event.eventComponent == handle.get();
}

void PelvoxControl::mouseDown (const juce::MouseEvent& event)
{
    if (! isOnHandle (event))
        return;

    // Set on the press and not on the first movement, so that a device value cannot pull the
    // handle away from under the pointer.
    dragging = true;

    if (event.getNumberOfClicks() == 2)
        sendParamChange (ParamChangeKind::doubleClick, false, 0);
}

void PelvoxControl::mouseDrag (const juce::MouseEvent& event)
{
    if (! isOnHandle (event) || ! handle->isEnabled() || ! isEnabled())
        return;

    // Width and height are divisors below. An empty travel leaves the fractions as they were and
    // announces nothing.
    if (travel.getWidth() <= 0 || travel.getHeight() <= 0)
        return;

    // The event is relative to the handle, which itself moves during the drag, so the position is
    // converted to the control's coordinates, those of the travel rectangle.
    const auto mouse = event.getEventRelativeTo (this).getPosition();
    // Clamping first keeps the fraction in 0..1: with x 20 and width 100, a mouse at 45 gives 0.25
    // and one at 150 gives 1.
    xFraction = (float) (juce::jlimit (travel.getX(), travel.getRight(), mouse.x) - travel.getX()) / (float) travel.getWidth();
    yFraction = (float) (juce::jlimit (travel.getY(), travel.getBottom(), mouse.y) - travel.getY()) / (float) travel.getHeight();

    // Mirrors the rule in setSpeakerPosition(), so that the handle's centre lands under the
    // pointer: the bottom edge gives 0 here and is drawn at the bottom again.
    if (! topIsZero)
        yFraction = 1.0f - yFraction;

    setSpeakerPosition (horizontal, xFraction);
    setSpeakerPosition (vertical, yFraction);
    // Sent last and once for both axes, so an owner that asks getPosition() finds two new
    // fractions.
    sendParamChange (ParamChangeKind::continuousChange, false, 0);
}

void PelvoxControl::mouseUp (const juce::MouseEvent& event)
{
    // JUCE sends the release to the component that was pressed, also when the pointer has left it,
    // so the flag is cleared there too.
    if (isOnHandle (event))
        dragging = false;
}

void PelvoxControl::paint (juce::Graphics& g)
{
    // Just the picture is drawn here; the handle is a child component and is painted above it.
    if (image != nullptr)
        image->drawWithin (g, imageBounds.toFloat(), juce::RectanglePlacement::stretchToFit, getAlpha());
}
